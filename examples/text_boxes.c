/*
 * text_boxes.c: text boxes in every style, with text colours and fills.
 *
 *     text_boxes [OUTPUT.rtf]
 *
 * Text colours are colour-table indexes (GetColorID); fills are RGB values
 * (getrgbcolorid). The document is in the standard format, so that word
 * processors show the fills.
 */
#include <stdio.h>

#include "vandrix.h"

int main(int argc, char **argv) {
  const char *output = argc > 1 ? argv[1] : "text_boxes.rtf";
  SetOutputFormat(1);
  SetPageSize(11906, 16838); /* A4; positions count from the margins */
  Create(output, 1134, 1134, 1134, 1134);

  uint16_t navy = GetColorID(0, 0, 128), red = GetColorID(192, 0, 0), green = GetColorID(0, 112, 0);
  int32_t pale_blue = (int32_t)getrgbcolorid(220, 230, 250), pale_yellow = (int32_t)getrgbcolorid(255, 245, 200);

  /* Underline, bold, italic, alignment (0 left, 1 right, 2 centred), size in points. */
  WriteText(0, 1, 0, 2, 22, navy, pale_blue, 0, 0, 9600, 900, "Arial", "Centred, bold, on a pale blue fill");
  WriteText(0, 0, 1, 0, 14, red, 0, 0, 1200, 9600, 600, "Times New Roman", "Italic serif in red, no fill");
  WriteText(1, 0, 0, 1, 14, green, pale_yellow, 0, 2000, 9600, 600, "Courier New", "Underlined and right-aligned");
  WriteText(1, 1, 1, 0, 10, 0, 0, 0, 2800, 9600, 500, "Arial", "Small underlined bold italic print");
  /* The host's text may carry RTF of its own; it escapes \, { and } itself. */
  WriteText(0, 0, 0, 0, 12, 0, pale_yellow, 0, 3500, 9600, 1100, "Times New Roman",
            "Control words from the host: {\\b bold}, {\\i italic}, {\\ul underlined}, a line\\line "
            "break and braces \\{ \\}.");
  Save();
  printf("wrote %s\n", output);
  return 0;
}
