Attribute VB_Name = "HelloExample"
' The README's first host, in VBA or VB6: import it with vandrix.bas, put
' logo.png in the current folder (CurDir) and run Hello; it writes hello.rtf
' there.
Option Explicit

Public Sub Hello()
    Dim Blue As Integer, Pale As Long
    SetOutputFormat 1                                      ' the standard format
    Create "hello.rtf", 1134, 1134, 1134, 1134             ' margins in twips
    Blue = GetColorID(0, 0, 255)                           ' a colour-table index
    Pale = getrgbcolorid(230, 240, 255)                    ' an RGB value
    WriteText 0, 1, 0, 2, 14, Blue, Pale, 1000, 1000, 4000, 600, "Arial", "Hello"
    WriteHorizLine 1000, 1700, 4000, 0, 12700              ' 1 point: 12700 EMU
    WriteImage 1000, 2000, 1440, 1440, "logo.png", 2       ' read at Save
    WritePage
    Save
End Sub
