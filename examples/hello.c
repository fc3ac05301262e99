/*
 * hello.c: the smallest document, one text box.
 *
 *     hello [OUTPUT.rtf]
 */
#include <stdio.h>

#include "vandrix.h"

int main(int argc, char **argv) {
  const char *output = argc > 1 ? argv[1] : "hello.rtf";
  SetPageSize(11906, 16838); /* A4; positions count from the margins */
  Create(output, 1134, 1134, 1134, 1134); /* margins in twips: 2 cm */
  /* Bold, centred, 20 points, in a box 9000 x 800 twips at the top left margin corner. */
  WriteText(0, 1, 0, 2, 20, 0, 0, 0, 0, 9000, 800, "Arial", "Hello from vandrix");
  Save();
  printf("wrote %s\n", output);
  return 0;
}
