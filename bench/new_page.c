/* new_page: times Open of documents whose last bytes are nested groups,
 * {\rtf1\ansi Hello, then text, then "{" x m and "}" x m, then "}": the
 * groups are NESTED KiB of the SIZE KiB (all of it without :NESTED). For
 * each document, the median wall time of Open over ROUNDS rounds after a
 * warm-up: with NewPage 0, and with NewPage 1 in the classic and in the
 * standard format (the one that reads whether the old body ends its last
 * paragraph). Each Open is dropped unsaved by a Create that writes nothing.
 * The documents are written in DIR and left there. Prints a Markdown table.
 *
 *   new_page DIR ROUNDS SIZE[:NESTED]... */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "vandrix.h"

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static int compare(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

static int write_document(const char *path, long size, long nested)
{
    static const char head[] = "{\\rtf1\\ansi Hello";
    long m = (nested - (long)strlen(head) - 1) / 2;
    if (m < 0) m = 0;
    long text = size - (long)strlen(head) - 1 - 2 * m;
    FILE *f = fopen(path, "wb");
    if (!f) return 0;
    fputs(head, f);
    for (long i = 0; i < text; ++i) fputc(i % 64 == 63 ? ' ' : 'x', f);
    for (long i = 0; i < m; ++i) fputc('{', f);
    for (long i = 0; i < m; ++i) fputc('}', f);
    fputc('}', f);
    return fclose(f) == 0;
}

/* NewPage 0; NewPage 1 classic; NewPage 1 standard. */
static const int Formats[3] = {1, 0, 1}, NewPages[3] = {0, 1, 1};

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: new_page DIR ROUNDS SIZE[:NESTED]...\n");
        return 2;
    }
    int rounds = atoi(argv[2]);
    if (rounds < 1 || rounds > 100) rounds = 1;
    printf("| KiB | of them nested groups | NewPage 0 s | NewPage 1, classic s | NewPage 1, standard s |\n");
    printf("| ---: | ---: | ---: | ---: | ---: |\n");
    for (int k = 3; k < argc; ++k) {
        long size = atol(argv[k]), nested = size;
        const char *colon = strchr(argv[k], ':');
        if (colon) nested = atol(colon + 1);
        char path[4096], unused[4096];
        snprintf(path, sizeof path, "%s/nested-%ld-%ld.rtf", argv[1], size, nested);
        snprintf(unused, sizeof unused, "%s/unused.rtf", argv[1]);
        if (!write_document(path, size * 1024, nested * 1024)) {
            perror(path);
            return 1;
        }
        double medians[3];
        for (int way = 0; way < 3; ++way) {
            double times[101];
            SetOutputFormat(Formats[way]);
            for (int r = 0; r <= rounds; ++r) {
                double started = now();
                Open(path, 0, 0, 0, 0, NewPages[way]);
                times[r] = now() - started;
                Create(unused, 0, 0, 0, 0);
            }
            qsort(times + 1, rounds, sizeof times[0], compare);
            medians[way] = times[1 + rounds / 2];
        }
        printf("| %ld | %ld | %.3f | %.3f | %.3f |\n", size, nested, medians[0], medians[1], medians[2]);
        fflush(stdout);
    }
    return 0;
}
