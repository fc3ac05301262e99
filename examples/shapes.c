/*
 * shapes.c: rectangles and lines.
 *
 *     shapes [OUTPUT.rtf]
 *
 * Line and fill colours are RGB values; line widths are in EMU, 12700 to
 * the point. The document is in the standard format, in which word
 * processors draw rectangles and lines as such.
 */
#include <stdio.h>

#include "vandrix.h"

#define POINT 12700 /* EMU */

int main(int argc, char **argv) {
  const char *output = argc > 1 ? argv[1] : "shapes.rtf";
  int i;
  SetOutputFormat(1);
  SetPageSize(11906, 16838); /* A4; positions count from the margins */
  Create(output, 1134, 1134, 1134, 1134);

  int32_t black = (int32_t)getrgbcolorid(0, 0, 0), navy = (int32_t)getrgbcolorid(0, 0, 128);
  WriteRect(0, 0, 4000, 2000, navy, (int32_t)getrgbcolorid(220, 230, 250), 2 * POINT);
  WriteRect(5000, 0, 4000, 2000, (int32_t)getrgbcolorid(192, 0, 0), (int32_t)getrgbcolorid(255, 235, 235), 4 * POINT);
  WriteText(0, 1, 0, 2, 12, 0, 0, 200, 700, 3600, 600, "Arial", "A rectangle");

  /* Lines of growing width, and a grid. */
  for (i = 0; i < 5; ++i) WriteHorizLine(0, 2600 + i * 300, 9000, black, (i + 1) * POINT / 2);
  for (i = 0; i <= 6; ++i) WriteVertLine(i * 1500, 4400, 2000, navy, POINT);
  for (i = 0; i <= 4; ++i) WriteHorizLine(0, 4400 + i * 500, 9000, navy, POINT);
  Save();
  printf("wrote %s\n", output);
  return 0;
}
