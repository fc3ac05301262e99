/* gentables: writes an RTF document whose tables are larger than any host
 * would make them, for the tables workload: a font table of N entries
 * "{\fK a;}", K counting from 0 to 65535 over and over; a colour table of N
 * entries; or one font entry whose name is SIZE bytes long. Each document
 * is the table, one line of text and the closing brace.
 *
 *   gentables OUT fonts N
 *   gentables OUT colours N
 *   gentables OUT name SIZE */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc != 4 || (strcmp(argv[2], "fonts") != 0 && strcmp(argv[2], "colours") != 0 &&
                      strcmp(argv[2], "name") != 0)) {
        fprintf(stderr, "usage: gentables OUT fonts|colours|name N\n");
        return 2;
    }
    FILE *f = fopen(argv[1], "wb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    long long n = atoll(argv[3]);
    static char buf[1 << 20];
    setvbuf(f, buf, _IOFBF, sizeof buf);

    fprintf(f, "{\\rtf1\\ansi\\ansicpg1251\r\n");
    if (strcmp(argv[2], "fonts") == 0) {
        fprintf(f, "{\\fonttbl");
        for (long long i = 0; i < n; i++)
            fprintf(f, "{\\f%lld a;}", i % 65536);
        fprintf(f, "}\r\n");
    } else if (strcmp(argv[2], "colours") == 0) {
        fprintf(f, "{\\colortbl;");
        for (long long i = 1; i < n; i++)
            fprintf(f, "\\red%lld\\green%lld\\blue%lld;", i % 256, (i / 256) % 256, (i / 65536) % 256);
        fprintf(f, "}\r\n");
    } else {
        fprintf(f, "{\\fonttbl{\\f0 ");
        static char name[1 << 16];
        memset(name, 'a', sizeof name);
        for (long long left = n; left > 0; left -= (long long)sizeof name)
            fwrite(name, 1, left < (long long)sizeof name ? (size_t)left : sizeof name, f);
        fprintf(f, ";}}\r\n");
    }
    fprintf(f, "\\pard\\plain Text of the document.\\par\r\n}\r\n");
    if (fclose(f) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
