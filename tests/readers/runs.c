/*
 * The host of the readers stage's runs and links (runs.py): one text box of
 * runs, each with formatting of its own, and a link with a target that
 * holds every character that could end the field, in UTF-8 mode.
 *
 *   vandrix_runs write FORMAT FILE    a new document
 *   vandrix_runs append FORMAT FILE   the box added to the document FILE
 *
 * The runs are runs.py's RUNS, in its order: keep the two alike.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"

static int box(void) {
  int red = GetColorID(255, 0, 0), blue = GetColorID(0, 0, 255);
  int failed = 0;
  WriteText(0, 0, 0, 0, 12, 0, 0, 600, 600, 9000, 1400, "Liberation Sans", "Plain ");
  failed |= WriteTextRun(0, 1, 0, 12, 0, "Liberation Sans", "Bold ");
  failed |= WriteTextRun(0, 0, 1, 10, blue, "Liberation Mono", "Italic ");
  failed |= WriteTextRun(1, 0, 0, 14, red, "Liberation Serif", "Under ");
  failed |= WriteTextRun(1, 1, 1, 18, red, "Liberation Sans", "Mixed caf\xC3\xA9 ");
  failed |= WriteLinkRun(1, 0, 0, 12, blue, "Liberation Sans", "Paynow",
                         "https://example.com/pay?id=7&q=\"a\\b{c}d\" \xC3\xA9");
  failed |= WriteTextRun(0, 0, 0, 12, 0, "Liberation Sans", " Tail");
  return failed;
}

int main(int argc, char **argv) {
  if (argc != 4 || (strcmp(argv[1], "write") != 0 && strcmp(argv[1], "append") != 0)) {
    fprintf(stderr, "usage: vandrix_runs write|append FORMAT FILE\n");
    return 2;
  }
  SetOutputFormat(atoi(argv[2]));
  SetTextEncoding(65001);
  if (strcmp(argv[1], "write") == 0) {
    Create(argv[3], 1134, 1134, 1134, 1134);
  } else {
    Open(argv[3], 0, 0, 0, 0, 0);
  }
  if (box() != 0) {
    fprintf(stderr, "vandrix_runs: a run was refused\n");
    return 1;
  }
  Save();
  return 0;
}
