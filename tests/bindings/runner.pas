// Runs one shared scenario through the Pascal binding.
//
//     runner SCRIPT NAME
//
// Makes the calls of scenario NAME of SCRIPT (tests/scenarios/scenarios.txt,
// whose head says the format) in the current directory, through the unit
// vandrix, strings as PAnsiChar. Exits 1, saying which, when a result is not
// the expected one or when a fatal scenario runs to its end.
program runner;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

uses
  Classes, SysUtils, vandrix;

type
  // A token: a bare word, or a string with its escapes undone.
  TToken = record
    Text: AnsiString;
    IsString: Boolean;
  end;
  TLine = array of TToken;

var
  Lines: array of TLine;

function Tokens(const Line: AnsiString): TLine;
var
  i: Integer;
  Token: TToken;
begin
  Result := nil;
  i := 1;
  while i <= Length(Line) do
  begin
    if Line[i] = ' ' then begin Inc(i); Continue; end;
    Token.Text := '';
    Token.IsString := Line[i] = '"';
    if Token.IsString then
    begin
      Inc(i);
      while Line[i] <> '"' do
      begin
        if Line[i] = '\' then
        begin
          Inc(i);
          case Line[i] of
            'x': begin Token.Text := Token.Text + AnsiChar(StrToInt('$' + Copy(Line, i + 1, 2))); Inc(i, 2); end;
            'r': Token.Text := Token.Text + #13;
            'n': Token.Text := Token.Text + #10;
          else
            Token.Text := Token.Text + Line[i];
          end;
        end
        else
          Token.Text := Token.Text + Line[i];
        Inc(i);
      end;
      Inc(i);
    end
    else
      while (i <= Length(Line)) and (Line[i] <> ' ') do
      begin
        Token.Text := Token.Text + Line[i];
        Inc(i);
      end;
    SetLength(Result, Length(Result) + 1);
    Result[High(Result)] := Token;
  end;
end;

procedure ReadScript(const FileName: string);
var
  Stream: TFileStream;
  Text, Line: AnsiString;
  i, Start: Integer;
begin
  Stream := TFileStream.Create(FileName, fmOpenRead);
  SetLength(Text, Stream.Size);
  if Length(Text) > 0 then Stream.ReadBuffer(Text[1], Length(Text));
  Stream.Free;
  Start := 1;
  for i := 1 to Length(Text) + 1 do
    if (i > Length(Text)) or (Text[i] = #10) then
    begin
      Line := Copy(Text, Start, i - Start);
      if (Length(Line) > 0) and (Line[Length(Line)] = #13) then SetLength(Line, Length(Line) - 1);
      Start := i + 1;
      if (Length(Line) = 0) or (Line[1] = '#') or (Length(Tokens(Line)) = 0) then Continue;
      SetLength(Lines, Length(Lines) + 1);
      Lines[High(Lines)] := Tokens(Line);
    end;
end;

function HeadOf(const Name: AnsiString): Integer;
begin
  for Result := 0 to High(Lines) do
    if (Lines[Result][0].Text = 'scenario') and (Lines[Result][1].Text = Name) then Exit;
  Result := -1;
end;

function Str(const Token: TToken): PAnsiChar;
begin
  if Token.IsString then Result := PAnsiChar(Token.Text) else Result := nil;
end;

procedure WriteInput(const Name, Data: AnsiString);
var
  Stream: TFileStream;
begin
  Stream := TFileStream.Create(string(Name), fmCreate);
  if Length(Data) > 0 then Stream.WriteBuffer(Data[1], Length(Data));
  Stream.Free;
end;

// Makes the call of one line; False when its result is not the expected one.
function Call(const Line: TLine): Boolean;
var
  Count: Integer;
  Result_: Int64;
  A: array[1..13] of Int32;
  i: Integer;
  Name: AnsiString;
begin
  Count := Length(Line);
  if (Count > 2) and (Line[Count - 2].Text = '=') then Dec(Count, 2);
  for i := 1 to Count - 1 do
    if not Line[i].IsString and (Line[i].Text <> 'null') then A[i] := StrToInt(string(Line[i].Text)) else A[i] := 0;
  Name := Line[0].Text;
  Result_ := 0;
  if Name = 'SetOutputFormat' then Result_ := SetOutputFormat(A[1])
  else if Name = 'SetTextEncoding' then Result_ := SetTextEncoding(A[1])
  else if Name = 'SetPageSize' then Result_ := SetPageSize(A[1], A[2])
  else if Name = 'Create' then Result_ := vandrix.Create(Str(Line[1]), A[2], A[3], A[4], A[5])
  else if Name = 'Open' then Result_ := Open(Str(Line[1]), A[2], A[3], A[4], A[5], A[6])
  else if Name = 'Save' then Result_ := Save
  else if Name = 'WritePage' then Result_ := WritePage
  else if Name = 'WriteText' then
    Result_ := WriteText(A[1], A[2], A[3], A[4], A[5], A[6], A[7], A[8], A[9], A[10], A[11], Str(Line[12]), Str(Line[13]))
  else if Name = 'WriteRect' then Result_ := WriteRect(A[1], A[2], A[3], A[4], A[5], A[6], A[7])
  else if Name = 'WriteHorizLine' then Result_ := WriteHorizLine(A[1], A[2], A[3], A[4], A[5])
  else if Name = 'WriteVertLine' then Result_ := WriteVertLine(A[1], A[2], A[3], A[4], A[5])
  else if Name = 'WriteImage' then Result_ := WriteImage(A[1], A[2], A[3], A[4], Str(Line[5]), A[6])
  else if Name = 'WriteWMF' then WriteWMF(A[1], A[2], A[3], A[4], A[5])
  else if Name = 'GetColorID' then Result_ := GetColorID(A[1], A[2], A[3])
  else if Name = 'getrgbcolorid' then Result_ := getrgbcolorid(A[1], A[2], A[3])
  else
  begin
    WriteLn('failed: no export ', Name);
    Exit(False);
  end;
  Result := (Count = Length(Line)) or (Result_ = StrToInt64(string(Line[Length(Line) - 1].Text)));
  if not Result then
  begin
    Write('failed:');
    for i := 0 to High(Line) do Write(' ', Line[i].Text);
    WriteLn(' returned ', Result_);
  end;
end;

// Runs the lines of a scenario, each `calls` as the lines it names.
function Run(const Name: AnsiString): Boolean;
var
  i: Integer;
begin
  Result := True;
  i := HeadOf(Name) + 1;
  while Result and (i <= High(Lines)) and (Lines[i][0].Text <> 'scenario') do
  begin
    if Lines[i][0].Text = 'calls' then Result := Run(Lines[i][1].Text)
    else if Lines[i][0].Text = 'file' then WriteInput(Lines[i][1].Text, Lines[i][2].Text)
    else Result := Call(Lines[i]);
    Inc(i);
  end;
end;

var
  Head: Integer;
begin
  ReadScript(ParamStr(1));
  Head := HeadOf(AnsiString(ParamStr(2)));
  if Head < 0 then
  begin
    WriteLn('failed: no scenario ', ParamStr(2));
    Halt(1);
  end;
  if not Run(AnsiString(ParamStr(2))) then Halt(1);
  if Lines[Head][3].Text <> '0' then
  begin
    WriteLn('failed: the scenario ran to its end');
    Halt(1);
  end;
end.
