/* boxes: writes N text boxes, a rectangle and a line every 10 boxes and a
 * page break every 100, then saves; in the output format FORMAT (0 the
 * classic one, the default; 1 the standard one).
 *
 *   boxes OUT N [FORMAT] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"
#include "write_boxes.h"

/* "Box " and the number. */
static void BoxText(char *text, long i) { NumberedText(text, "Box ", i, ""); }

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: boxes OUT N [FORMAT]\n");
        return 2;
    }
    long n = atol(argv[2]);
    if (argc == 4)
        SetOutputFormat(atoi(argv[3]));
    Create(argv[1], MARGIN, MARGIN, MARGIN, MARGIN);

    WriteBoxes(n, BoxText);
    return 0;
}
