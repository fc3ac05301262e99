/* gendoc: writes an RTF document of about SIZE bytes, laid out the way this
 * library writes one: a header line, a font table, a colour table, a margins
 * line, then pages of text paragraphs, text boxes, rectangles and lines, and
 * the closing brace.
 *
 *   gendoc OUT SIZE */
#include <stdio.h>
#include <stdlib.h>

#include "workload.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: gendoc OUT SIZE\n");
        return 2;
    }
    FILE *f = fopen(argv[1], "wb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    long long size = atoll(argv[2]);
    static char buf[1 << 20];
    setvbuf(f, buf, _IOFBF, sizeof buf);

    fprintf(f, "{\\rtf1\\ansicpg1251\r\n{\\fonttbl\r\n");
    for (int k = 0; k < 3; k++)
        fprintf(f, "{\\f%d %s}\r\n", k, FontNames[k]);
    fprintf(f, "}\r\n{\\colortbl;\r\n");
    for (int k = 0; k < 3; k++)
        fprintf(f, "\\red%d\\green%d\\blue%d;\r\n", TextRGB[k][0], TextRGB[k][1], TextRGB[k][2]);
    fprintf(f, "}\r\n\\margl%d\\margr%d\\margt%d\\margb%d\r\n", MARGIN, MARGIN, MARGIN, MARGIN);

    int line = LineRGB[0] + 256 * LineRGB[1] + 65536 * LineRGB[2];
    for (long i = 0; ftell(f) < size - 512; i++) {
        int k = (int)(i % 3);
        int fill = FillRGB[k][0] + 256 * FillRGB[k][1] + 65536 * FillRGB[k][2];
        int left = BoxLeft(i), top = BoxTop(i);
        if (i % 10 == 0)
            fprintf(f, "{\\pard\\b\\cf%d Section %ld, in which the boxes of row %ld are listed\\par}\r\n",
                    k + 1, i / 10, (i / 10) % 10);
        fprintf(f,
                "{\\shp{\\*\\shpinst\\shpleft%d\\shptop%d\\shpright%d\\shpbottom%d{\\shptxt"
                "{\\sp{\\sn fillColor}{\\sv %d}}{\\sp{\\sn fline}{\\sv 0}}%s\\b\\fs20\\f%d\\cf%d Box %ld \\par}}}\r\n",
                left, top, left + BOX_W, top + BOX_H, fill, k == 1 ? "\\qr" : k == 2 ? "\\qc" : "", k,
                k + 1, i);
        if (i % 10 == 9)
            fprintf(f,
                    "{\\shp{\\*\\shpinst\\shpleft%d\\shptop%d\\shpright%d\\shpbottom%d{\\shptxt"
                    "{\\sp{\\sn fillColor}{\\sv 16777215}}{\\sp{\\sn lineColor}{\\sv %d}}"
                    "{\\sp{\\sn lineWidth}{\\sv 20}}}}}\r\n",
                    MARGIN, top + BOX_H + 100, MARGIN + 10 * COL_STEP, top + BOX_H + 100, line);
        if (i % 100 == 99)
            fprintf(f, "\\page\r\n");
    }
    fprintf(f, "}\r\n");
    if (fclose(f) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
