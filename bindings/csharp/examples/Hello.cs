// The README's first host, in C#: run it where logo.png is; it writes hello.rtf.
//
//     mcs Hello.cs ../Vandrix.cs && mono Hello.exe      (Mono)
//     or add both files to a project of your own (.NET)
using System;

static class Hello
{
    static void Main()
    {
        Vandrix.SetOutputFormat(1);                                // the standard format
        Vandrix.Create("hello.rtf", 1134, 1134, 1134, 1134);       // margins in twips
        ushort blue = Vandrix.GetColorID(0, 0, 255);               // a colour-table index
        uint pale = Vandrix.getrgbcolorid(230, 240, 255);          // an RGB value
        Vandrix.WriteText(0, 1, 0, 2, 14, blue, (int)pale, 1000, 1000, 4000, 600, "Arial", "Hello");
        Vandrix.WriteHorizLine(1000, 1700, 4000, 0, 12700);        // 1 point: 12700 EMU
        Vandrix.WriteImage(1000, 2000, 1440, 1440, "logo.png", 2); // read at Save
        Vandrix.WritePage();
        Vandrix.Save();
        Console.WriteLine("wrote hello.rtf");
    }
}
