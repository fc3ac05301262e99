/*
 * pages.c: a document of several pages.
 *
 *     pages [OUTPUT.rtf]
 *
 * Each page break starts a new page; the boxes after it are placed on that
 * page, from its own top margin.
 */
#include <stdio.h>

#include "vandrix.h"

int main(int argc, char **argv) {
  const char *output = argc > 1 ? argv[1] : "pages.rtf";
  int page;
  char title[64];
  SetOutputFormat(1);
  SetPageSize(11906, 16838); /* A4; positions count from the margins */
  Create(output, 1134, 1134, 1134, 1134);
  uint16_t grey = GetColorID(96, 96, 96);
  for (page = 1; page <= 3; ++page) {
    if (page > 1) WritePage();
    snprintf(title, sizeof title, "Chapter %d", page);
    WriteText(0, 1, 0, 0, 20, 0, (int32_t)getrgbcolorid(230, 240, 255), 0, 0, 9600, 800, "Arial", title);
    WriteText(0, 0, 0, 0, 12, 0, 0, 0, 1100, 9600, 3000, "Times New Roman",
              "Every page has a title box at the same place, measured from the page's top margin.");
    snprintf(title, sizeof title, "Page %d of 3", page);
    WriteText(0, 0, 0, 1, 9, grey, 0, 0, 14000, 9600, 400, "Arial", title);
  }
  Save();
  printf("wrote %s\n", output);
  return 0;
}
