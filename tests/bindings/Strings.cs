// The C# binding's string overloads: a string is encoded as SetTextEncoding
// says (a code page, or UTF-8 for 65001), for the document that Create
// started, and writes what the same text as bytes writes.
//
//     mono strings.exe      (in a directory of its own: it writes documents)
using System;
using System.IO;
using System.Linq;
using System.Text;

static class Strings
{
    static int passed, failed;

    static byte[] Z(byte[] bytes) { return bytes.Concat(new byte[] { 0 }).ToArray(); }

    static byte[] FromStrings(string name, string font, string text)
    {
        Vandrix.Create(name, 0, 0, 0, 0);
        Vandrix.WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, font, text);
        Vandrix.Save();
        return File.ReadAllBytes(name);
    }

    static byte[] FromBytes(string name, byte[] font, byte[] text)
    {
        Vandrix.Create(Z(Encoding.ASCII.GetBytes(name)), 0, 0, 0, 0);
        Vandrix.WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, Z(font), Z(text));
        Vandrix.Save();
        return File.ReadAllBytes(name);
    }

    static void Check(string what, bool good)
    {
        if (good) passed++; else failed++;
        Console.WriteLine("{0} {1}", good ? "ok" : "FAILED", what);
    }

    static int Main()
    {
        var cases = new[] {
            new { CodePage = 1251, Font = "Шрифт", Text = "Привет" },
            new { CodePage = 1252, Font = "Garamond Ü", Text = "café" },
            new { CodePage = 1253, Font = "Γραμματοσειρά", Text = "Καλημέρα" },
            new { CodePage = 65001, Font = "Noto Sans 日本", Text = "Привет, 世界" },
        };
        foreach (var c in cases)
        {
            Vandrix.SetTextEncoding(c.CodePage);
            Encoding encoding = c.CodePage == 65001 ? Encoding.UTF8 : Encoding.GetEncoding(c.CodePage);
            byte[] expected = FromBytes("bytes.rtf", encoding.GetBytes(c.Font), encoding.GetBytes(c.Text));
            Check("strings in " + c.CodePage, FromStrings("strings.rtf", c.Font, c.Text).SequenceEqual(expected));
        }

        // The document keeps the encoding that it started with.
        Vandrix.SetTextEncoding(65001);
        byte[] utf8 = FromBytes("utf8.rtf", Encoding.ASCII.GetBytes("Arial"), Encoding.UTF8.GetBytes("Привет"));
        Vandrix.Create("kept.rtf", 0, 0, 0, 0);
        Check("SetTextEncoding returns the choice before it", Vandrix.SetTextEncoding(1252) == 65001);
        Vandrix.WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, "Arial", "Привет");
        Vandrix.Save();
        Check("a document keeps its encoding", File.ReadAllBytes("kept.rtf").SequenceEqual(utf8));

        // A code page that the library refuses changes nothing.
        Check("a refused code page returns -1", Vandrix.SetTextEncoding(12345) == -1);
        Vandrix.SetTextEncoding(65001);
        Vandrix.Create("報告.rtf", 0, 0, 0, 0);
        Vandrix.Save();
        Check("a UTF-8 file name", File.Exists("報告.rtf"));
        Console.WriteLine("{0} passed, {1} failed", passed, failed);
        return failed == 0 ? 0 : 1;
    }
}
