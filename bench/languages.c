/* languages: the boxes workload with other texts, to measure what the
 * host's text encoding costs: N text boxes, a rectangle and a line every 10
 * boxes and a page break every 100, then a save.
 *
 *   languages OUT N TEXT ENCODING [FORMAT]
 *
 * TEXT is "mixed", box i's text cycling through Latin, Cyrillic, Greek,
 * Chinese and emoji strings with the box's number; "scripts", cycling
 * through Greek, Cyrillic, Chinese, Japanese, Polish and German, a number
 * in each; or "ascii", "Box " and the number as the boxes workload writes
 * it. ENCODING is the code page or 65001 for UTF-8 (SetTextEncoding);
 * FORMAT 0 the classic format (the default), 1 the standard one. The mixed
 * and scripts texts are UTF-8 and need 65001. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"
#include "write_boxes.h"

/* The mixed texts: each a prefix before the number and a suffix after it,
 * in one script each: Latin with accents, Cyrillic, Greek, Chinese, and
 * emoji (characters past U+FFFF). */
static const char *const Prefix[5] = {"Box ", "Ящик ", "Κουτί ", "盒子 ", "Box "};
static const char *const Suffix[5] = {" déjà vu, naïve", " Привет", " Γειά", " 你好世界", " 😀🎉 party"};

/* The scripts texts: Greek, Cyrillic, Chinese, Japanese (kana and kanji),
 * Polish and German, each with the box's number inside. */
static const char *const ScriptPrefix[6] = {"Κουτί ", "Ящик ", "盒子 ", "箱 ", "Pudełko ", "Kästchen "};
static const char *const ScriptSuffix[6] = {" Καλημέρα κόσμε", " Привет, мир", " 你好世界", " こんにちは世界",
                                            " zażółć gęślą jaźń", " Grüße aus Köln"};

static void MixedText(char *text, long i) { NumberedText(text, Prefix[i % 5], i, Suffix[i % 5]); }
static void ScriptsText(char *text, long i) { NumberedText(text, ScriptPrefix[i % 6], i, ScriptSuffix[i % 6]); }
static void AsciiText(char *text, long i) { NumberedText(text, "Box ", i, ""); }

int main(int argc, char **argv)
{
    if ((argc != 5 && argc != 6) ||
        (strcmp(argv[3], "mixed") != 0 && strcmp(argv[3], "scripts") != 0 && strcmp(argv[3], "ascii") != 0)) {
        fprintf(stderr, "usage: languages OUT N mixed|scripts|ascii ENCODING [FORMAT]\n");
        return 2;
    }
    long n = atol(argv[2]);
    int ascii = strcmp(argv[3], "ascii") == 0;
    if (SetTextEncoding(atoi(argv[4])) < 0 || (!ascii && atoi(argv[4]) != 65001)) {
        fprintf(stderr, "languages: encoding %s refused\n", argv[4]);
        return 2;
    }
    if (argc == 6)
        SetOutputFormat(atoi(argv[5]));
    Create(argv[1], MARGIN, MARGIN, MARGIN, MARGIN);

    WriteBoxes(n, ascii ? AsciiText : strcmp(argv[3], "mixed") == 0 ? MixedText : ScriptsText);
    return 0;
}
