/* tables: the font and colour registries at sizes past what hosts use.
 *
 *   tables colours OUT N      N GetColorID calls in a new document, cycling
 *                             through 65535 colours (the table's room), then
 *                             a save
 *   tables fonts OUT N        N text boxes, each in a font of its own name,
 *                             in a new document, then a save
 *   tables open DOC           opens DOC, which takes over its tables, looks
 *                             up a colour and the font "a", and ends
 *                             without saving */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"
#include "workload.h"

int main(int argc, char **argv)
{
    if (argc < 3 || (strcmp(argv[1], "open") != 0 && argc != 4)) {
        fprintf(stderr, "usage: tables colours|fonts OUT N, tables open DOC\n");
        return 2;
    }
    const char *mode = argv[1];
    if (strcmp(mode, "open") == 0) {
        Open(argv[2], 0, 0, 0, 0, 0);
        uint16_t color = GetColorID(1, 2, 3);
        WriteText(0, 0, 0, 0, 10, color, 0, 1134, 1134, 900, 600, "a", "x");
        return 0;
    }
    long n = atol(argv[3]);
    Create(argv[2], 1134, 1134, 1134, 1134);
    if (strcmp(mode, "colours") == 0) {
        unsigned long sum = 0;
        for (long i = 0; i < n; i++) {
            long c = i % 65535;
            sum += GetColorID((int32_t)(c % 256), (int32_t)(c / 256), 7);
        }
        if (sum == 0)
            fprintf(stderr, "tables: no colour\n");
    } else if (strcmp(mode, "fonts") == 0) {
        char name[32];
        for (long i = 0; i < n; i++) {
            NumberedText(name, "Font ", i, "");
            WriteText(0, 0, 0, 0, 10, 0, 0, 1134, 1134, 900, 600, name, "x");
        }
    } else {
        fprintf(stderr, "tables: unknown mode %s\n", mode);
        return 2;
    }
    Save();
    return 0;
}
