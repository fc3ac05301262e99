// The README's first host, in Pascal: run it where logo.png is; it writes
// hello.rtf.
//
//     fpc -Fu.. hello.pas               (Free Pascal; -Fl the library's folder)
//     or add ..\vandrix.pas to a Delphi project
program hello;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

uses
  vandrix;

var
  Blue: UInt16;
  Pale: UInt32;
begin
  SetOutputFormat(1);                                     // the standard format
  Create('hello.rtf', 1134, 1134, 1134, 1134);            // margins in twips
  Blue := GetColorID(0, 0, 255);                          // a colour-table index
  Pale := getrgbcolorid(230, 240, 255);                   // an RGB value
  WriteText(0, 1, 0, 2, 14, Blue, Pale, 1000, 1000, 4000, 600, 'Arial', 'Hello');
  WriteHorizLine(1000, 1700, 4000, 0, 12700);             // 1 point: 12700 EMU
  WriteImage(1000, 2000, 1440, 1440, 'logo.png', 2);      // read at Save
  WritePage;
  Save;
  WriteLn('wrote hello.rtf');
end.
