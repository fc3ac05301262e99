/* boxes: writes N text boxes, a rectangle and a line every 10 boxes and a
 * page break every 100, then saves; in the output format FORMAT (0 the
 * classic one, the default; 1 the standard one).
 *
 *   boxes OUT N [FORMAT] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"
#include "workload.h"

/* "Box " and the decimal of i: a host's own formatting, kept cheap so that
 * the time measured is the library's. */
static void BoxText(char *text, long i)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = (char)('0' + i % 10);
        i /= 10;
    } while (i > 0);
    memcpy(text, "Box ", 4);
    for (int k = 0; k < n; k++)
        text[4 + k] = digits[n - 1 - k];
    text[4 + n] = 0;
}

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

    uint16_t color[3];
    int32_t fill[3];
    for (int k = 0; k < 3; k++) {
        color[k] = GetColorID(TextRGB[k][0], TextRGB[k][1], TextRGB[k][2]);
        fill[k] = (int32_t)getrgbcolorid(FillRGB[k][0], FillRGB[k][1], FillRGB[k][2]);
    }
    int32_t line = (int32_t)getrgbcolorid(LineRGB[0], LineRGB[1], LineRGB[2]);

    char text[32];
    for (long i = 0; i < n; i++) {
        int k = (int)(i % 3);
        BoxText(text, i);
        WriteText(0, 1, 0, k, 10, color[k], fill[k], BoxLeft(i), BoxTop(i), BOX_W, BOX_H,
                  FontNames[k], text);
        if (i % 10 == 9) {
            int top = BoxTop(i);
            WriteRect(MARGIN - 50, top - 50, 10 * COL_STEP, BOX_H + 100, line, fill[0], 10);
            WriteHorizLine(MARGIN, top + BOX_H + 100, 10 * COL_STEP, line, 20);
        }
        if (i % 100 == 99)
            WritePage();
    }
    Save();
    return 0;
}
