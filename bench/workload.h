/* The layout of the boxes workload, shared by the hosts and kept in step
 * with the peers in peers/: box i sits in a grid of 10 x 10 boxes per page,
 * every tenth box closes a row that gets a rectangle and a line, and every
 * hundredth box closes a page. */
#ifndef BENCH_WORKLOAD_H
#define BENCH_WORKLOAD_H

#include <string.h>

#define MARGIN 1134
#define BOX_W 900
#define BOX_H 600
#define COL_STEP 1000
#define ROW_STEP 1400

static const char *const FontNames[3] = {"Arial", "Times New Roman", "Courier New"};
/* Text colours (colour-table entries) and fills (RGB), by i % 3. */
static const int TextRGB[3][3] = {{0, 0, 0}, {200, 30, 30}, {30, 30, 200}};
static const int FillRGB[3][3] = {{255, 255, 224}, {224, 255, 224}, {224, 240, 255}};
static const int LineRGB[3] = {64, 64, 64};

/* prefix, the decimal of i, suffix: a host's own formatting, kept cheap so
 * that the time measured is the library's. */
static inline void NumberedText(char *text, const char *prefix, long i, const char *suffix)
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

static inline int BoxLeft(long i) { return MARGIN + (int)(i % 10) * COL_STEP; }
static inline int BoxTop(long i) { return MARGIN + (int)((i / 10) % 10) * ROW_STEP; }

#endif
