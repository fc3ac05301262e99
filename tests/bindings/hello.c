/* The host of the README ("A host"), in C: what each binding's example of
 * bindings/<language>/examples/ must write, byte for byte. It runs where
 * logo.png is and writes hello.rtf. */
#include "vandrix.h"

int main(void) {
  SetOutputFormat(1);                                     /* the standard format */
  Create("hello.rtf", 1134, 1134, 1134, 1134);           /* margins in twips */
  uint16_t blue = GetColorID(0, 0, 255);                  /* a colour-table index */
  uint32_t pale = getrgbcolorid(230, 240, 255);           /* an RGB value */
  WriteText(0, 1, 0, 2, 14, blue, pale, 1000, 1000, 4000, 600, "Arial", "Hello");
  WriteHorizLine(1000, 1700, 4000, 0, 12700);            /* 1 point: 12700 EMU */
  WriteImage(1000, 2000, 1440, 1440, "logo.png", 2);      /* read at Save */
  WritePage();
  Save();
  return 0;
}
