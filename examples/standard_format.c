/*
 * standard_format.c: the same page in the classic and in the standard
 * format.
 *
 *     standard_format [CLASSIC.rtf [STANDARD.rtf]]
 *
 * SetOutputFormat chooses the format of the documents that Create and Open
 * start afterwards, and returns the one in force before. The classic
 * format (0, the default) is what earlier versions wrote, byte for byte;
 * the standard format (1) writes the drawing objects as the RTF format
 * describes them, so that word processors show fills, outlines, lines and
 * pictures. Text at or above byte 128 is written as \'hh in it.
 */
#include <stdio.h>

#include "vandrix.h"

static void page(const char *output) {
  SetPageSize(11906, 16838); /* A4; positions count from the margins */
  Create(output, 1134, 1134, 1134, 1134);
  WriteText(0, 1, 0, 0, 16, GetColorID(0, 0, 160), (int32_t)getrgbcolorid(255, 220, 0), 0, 0, 5000, 800, "Arial",
            "A filled box, blue text");
  WriteRect(5600, 0, 3000, 1500, (int32_t)getrgbcolorid(0, 150, 0), (int32_t)getrgbcolorid(0, 200, 255), 38100);
  WriteHorizLine(0, 2000, 8600, (int32_t)getrgbcolorid(255, 0, 255), 25400);
  /* "Привет" in code page 1251. */
  WriteText(0, 0, 0, 0, 14, 0, 0, 0, 2400, 5000, 600, "Times New Roman", "\317\360\350\342\345\362");
  Save();
}

int main(int argc, char **argv) {
  const char *classic = argc > 1 ? argv[1] : "standard_format-classic.rtf";
  const char *standard = argc > 2 ? argv[2] : "standard_format.rtf";
  int32_t before = SetOutputFormat(0); /* 0: no host has changed it yet */
  page(classic);
  SetOutputFormat(1);
  page(standard);
  SetOutputFormat(before);
  printf("wrote %s and %s\n", classic, standard);
  return 0;
}
