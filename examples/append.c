/*
 * append.c: opening an existing document and adding to it.
 *
 *     append [OUTPUT.rtf]
 *
 * Writes a one-page document, then opens it again twice: once to add a
 * box on the same page, once to add a page. Open takes over the document's
 * fonts and colours, so the same font and colour come back with the same
 * numbers, and keeps every byte of the old document.
 */
#include <stdio.h>

#include "vandrix.h"

int main(int argc, char **argv) {
  const char *output = argc > 1 ? argv[1] : "append.rtf";
  SetOutputFormat(1);

  SetPageSize(11906, 16838); /* A4; positions count from the margins */

  Create(output, 1134, 1134, 1134, 1134);
  WriteText(0, 1, 0, 0, 16, GetColorID(0, 0, 128), 0, 0, 0, 9600, 700, "Arial", "Written first");
  Save();

  Open(output, 0, 0, 0, 0, 0); /* NewPage 0: on the same page */
  WriteText(0, 0, 0, 0, 12, GetColorID(0, 0, 128), (int32_t)getrgbcolorid(255, 245, 200), 0, 1000, 9600, 600,
            "Arial", "Added by a second Open, in the same font and colour");
  Save();

  Open(output, 0, 0, 0, 0, 1); /* NewPage 1: on a new page */
  WriteText(0, 1, 0, 0, 16, GetColorID(192, 0, 0), 0, 0, 0, 9600, 700, "Times New Roman", "Added on a new page");
  Save();
  printf("wrote %s\n", output);
  return 0;
}
