/*
 * merge_host DOCUMENT: opens an existing RTF document, adds a page break, a
 * colour and a text box in a font of its own, and saves: the merge, run by a
 * plain host, for tools that watch a whole process (valgrind).
 */
#include <stdio.h>

#include "vandrix.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: merge_host DOCUMENT\n");
    return 1;
  }
  Open(argv[1], 0, 0, 0, 0, 1);
  uint16_t green = GetColorID(0, 128, 0);
  WriteText(0, 1, 0, 0, 12, green, getrgbcolorid(240, 255, 240), 1134, 1134, 6000, 600, "Verdana",
            "Added by merge_host");
  WriteText(0, 0, 0, 0, 11, 0, 0, 1134, 1900, 6000, 600, "Arial", "In a font the document has");
  Save();
  printf("merged %s\n", argv[1]);
  return 0;
}
