/* languages: the boxes workload with other texts, to measure what the
 * host's text encoding costs: N text boxes, a rectangle and a line every 10
 * boxes and a page break every 100, then a save.
 *
 *   languages OUT N TEXT ENCODING [FORMAT]
 *
 * TEXT is "mixed", box i's text cycling through Latin, Cyrillic, Greek,
 * Chinese and emoji strings with the box's number, or "ascii", "Box " and
 * the number as the boxes workload writes it. ENCODING is the code page or
 * 65001 for UTF-8 (SetTextEncoding); FORMAT 0 the classic format (the
 * default), 1 the standard one. The mixed texts are UTF-8 and need 65001. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"
#include "workload.h"

/* The mixed texts: each a prefix before the number and a suffix after it,
 * in one script each: Latin with accents, Cyrillic, Greek, Chinese, and
 * emoji (characters past U+FFFF). */
static const char *const Prefix[5] = {"Box ", "Ящик ", "Κουτί ", "盒子 ", "Box "};
static const char *const Suffix[5] = {" déjà vu, naïve", " Привет", " Γειά", " 你好世界", " 😀🎉 party"};

/* PREFIX, the decimal of i and SUFFIX: a host's own formatting, kept cheap
 * so that the time measured is the library's. */
static void Text(char *text, const char *prefix, long i, const char *suffix)
{
    char digits[24];
    int n = 0;
    size_t p = strlen(prefix), s = strlen(suffix);
    do {
        digits[n++] = (char)('0' + i % 10);
        i /= 10;
    } while (i > 0);
    memcpy(text, prefix, p);
    for (int k = 0; k < n; k++)
        text[p + k] = digits[n - 1 - k];
    memcpy(text + p + n, suffix, s + 1);
}

int main(int argc, char **argv)
{
    if ((argc != 5 && argc != 6) || (strcmp(argv[3], "mixed") != 0 && strcmp(argv[3], "ascii") != 0)) {
        fprintf(stderr, "usage: languages OUT N mixed|ascii ENCODING [FORMAT]\n");
        return 2;
    }
    long n = atol(argv[2]);
    int mixed = strcmp(argv[3], "mixed") == 0;
    if (SetTextEncoding(atoi(argv[4])) < 0 || (mixed && atoi(argv[4]) != 65001)) {
        fprintf(stderr, "languages: encoding %s refused\n", argv[4]);
        return 2;
    }
    if (argc == 6)
        SetOutputFormat(atoi(argv[5]));
    Create(argv[1], MARGIN, MARGIN, MARGIN, MARGIN);

    uint16_t color[3];
    int32_t fill[3];
    for (int k = 0; k < 3; k++) {
        color[k] = GetColorID(TextRGB[k][0], TextRGB[k][1], TextRGB[k][2]);
        fill[k] = (int32_t)getrgbcolorid(FillRGB[k][0], FillRGB[k][1], FillRGB[k][2]);
    }
    int32_t line = (int32_t)getrgbcolorid(LineRGB[0], LineRGB[1], LineRGB[2]);

    char text[96];
    for (long i = 0; i < n; i++) {
        int k = (int)(i % 3), script = (int)(i % 5);
        if (mixed)
            Text(text, Prefix[script], i, Suffix[script]);
        else
            Text(text, "Box ", i, "");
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
