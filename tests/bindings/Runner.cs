// Runs one shared scenario through the C# binding.
//
//     mono runner.exe SCRIPT NAME
//
// Makes the calls of scenario NAME of SCRIPT (tests/scenarios/scenarios.txt,
// whose head says the format) in the current directory, through the class
// Vandrix, strings as zero-terminated byte arrays. Exits 1, saying which,
// when a result is not the expected one or when a fatal scenario runs to its
// end.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;

static class Runner
{
    // A line's tokens: bare words, or strings with their escapes undone
    // (marked by a leading '"' so that they stay apart from words).
    static List<byte[]> Tokens(byte[] line)
    {
        var tokens = new List<byte[]>();
        int i = 0;
        while (i < line.Length)
        {
            if (line[i] == ' ') { i++; continue; }
            var token = new List<byte>();
            if (line[i] == '"')
            {
                token.Add((byte)'"');
                for (i++; line[i] != '"'; i++)
                {
                    if (line[i] != '\\') { token.Add(line[i]); continue; }
                    byte c = line[++i];
                    if (c == 'x') { token.Add(Convert.ToByte(((char)line[i + 1]).ToString() + (char)line[i + 2], 16)); i += 2; }
                    else token.Add(c == 'r' ? (byte)'\r' : c == 'n' ? (byte)'\n' : c);
                }
                i++;
            }
            else
            {
                for (; i < line.Length && line[i] != ' '; i++) token.Add(line[i]);
            }
            tokens.Add(token.ToArray());
        }
        return tokens;
    }

    static string Word(byte[] token) { return System.Text.Encoding.ASCII.GetString(token); }

    static bool IsLine(List<byte[]> tokens, string first, string second)
    {
        return tokens.Count > 1 && Word(tokens[0]) == first && Word(tokens[1]) == second;
    }

    static List<List<byte[]>> ScenarioLines(List<List<byte[]>> lines, string name)
    {
        var body = new List<List<byte[]>>();
        int start = lines.FindIndex(t => IsLine(t, "scenario", name));
        for (int i = start + 1; i < lines.Count && Word(lines[i][0]) != "scenario"; i++)
        {
            if (Word(lines[i][0]) == "calls") body.AddRange(ScenarioLines(lines, Word(lines[i][1])));
            else body.Add(lines[i]);
        }
        return body;
    }

    // A string argument: its bytes and the zero that ends them.
    static object Argument(byte[] token)
    {
        if (token[0] != '"') return Word(token) == "null" ? null : (object)int.Parse(Word(token));
        var bytes = new byte[token.Length];
        Array.Copy(token, 1, bytes, 0, token.Length - 1);
        return bytes;
    }

    static int Main(string[] args)
    {
        var lines = File.ReadAllBytes(args[0]).Aggregate(new List<List<byte>> { new List<byte>() }, (all, b) =>
        {
            if (b == '\n') all.Add(new List<byte>()); else if (b != '\r') all[all.Count - 1].Add(b);
            return all;
        }).Where(l => l.Count > 0 && l[0] != '#').Select(l => Tokens(l.ToArray())).Where(t => t.Count > 0).ToList();
        var head = lines.First(t => IsLine(t, "scenario", args[1]));
        foreach (var tokens in ScenarioLines(lines, args[1]))
        {
            if (Word(tokens[0]) == "file")
            {
                var name = (byte[])Argument(tokens[1]);
                var data = (byte[])Argument(tokens[2]);
                File.WriteAllBytes(System.Text.Encoding.UTF8.GetString(name, 0, name.Length - 1), data.Take(data.Length - 1).ToArray());
                continue;
            }
            int count = tokens.Count;
            long? expected = null;
            if (count > 2 && Word(tokens[count - 2]) == "=") { expected = long.Parse(Word(tokens[count - 1])); count -= 2; }
            var arguments = tokens.Skip(1).Take(count - 1).Select(Argument).ToArray();
            // The overload of byte arrays, the exports' own.
            var method = typeof(Vandrix).GetMethods(BindingFlags.Public | BindingFlags.Static).Single(m =>
                m.Name == Word(tokens[0]) && m.GetParameters().Length == arguments.Length &&
                m.GetParameters().All(p => p.ParameterType != typeof(string)));
            object result = method.Invoke(null, arguments);
            if (expected != null && Convert.ToInt64(result) != expected)
            {
                Console.WriteLine("failed: {0} returned {1}", string.Join(" ", tokens.Select(Word)), result);
                return 1;
            }
        }
        if (Word(head[3]) != "0")
        {
            Console.WriteLine("failed: the scenario ran to its end");
            return 1;
        }
        return 0;
    }
}
