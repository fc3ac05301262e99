"""The README's first host, in Python: run it where logo.png is; it writes hello.rtf."""
import vandrix

vandrix.SetOutputFormat(1)                                  # the standard format
vandrix.Create("hello.rtf", 1134, 1134, 1134, 1134)         # margins in twips
blue = vandrix.GetColorID(0, 0, 255)                        # a colour-table index
pale = vandrix.getrgbcolorid(230, 240, 255)                 # an RGB value
vandrix.WriteText(0, 1, 0, 2, 14, blue, pale, 1000, 1000, 4000, 600, "Arial", "Hello")
vandrix.WriteHorizLine(1000, 1700, 4000, 0, 12700)          # 1 point: 12700 EMU
vandrix.WriteImage(1000, 2000, 1440, 1440, "logo.png", 2)   # read at Save
vandrix.WritePage()
vandrix.Save()
print(f"wrote hello.rtf with {vandrix.library_path}")
