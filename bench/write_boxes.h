/* The calls of the boxes workload, for the hosts that make them through
 * the library (boxes, languages): the layout of workload.h. */
#ifndef BENCH_WRITE_BOXES_H
#define BENCH_WRITE_BOXES_H

#include <stdint.h>

#include "vandrix.h"
#include "workload.h"

/* The workload's calls after Create: n boxes, box i's text made by
 * text(buffer, i), then Save. */
static inline void WriteBoxes(long n, void (*text)(char *buffer, long i))
{
    uint16_t color[3];
    int32_t fill[3];
    for (int k = 0; k < 3; k++) {
        color[k] = GetColorID(TextRGB[k][0], TextRGB[k][1], TextRGB[k][2]);
        fill[k] = (int32_t)getrgbcolorid(FillRGB[k][0], FillRGB[k][1], FillRGB[k][2]);
    }
    int32_t line = (int32_t)getrgbcolorid(LineRGB[0], LineRGB[1], LineRGB[2]);

    char buffer[96];
    for (long i = 0; i < n; i++) {
        int k = (int)(i % 3);
        text(buffer, i);
        WriteText(0, 1, 0, k, 10, color[k], fill[k], BoxLeft(i), BoxTop(i), BOX_W, BOX_H,
                  FontNames[k], buffer);
        if (i % 10 == 9) {
            int top = BoxTop(i);
            WriteRect(MARGIN - 50, top - 50, 10 * COL_STEP, BOX_H + 100, line, fill[0], 10);
            WriteHorizLine(MARGIN, top + BOX_H + 100, 10 * COL_STEP, line, 20);
        }
        if (i % 100 == 99)
            WritePage();
    }
    Save();
}

#endif
