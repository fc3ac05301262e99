/*
 * languages.c: the host vandrix_languages, which writes a table of strings
 * in many scripts, in UTF-8 mode, for the readers stage (languages.py) to
 * find in what LibreOffice and AbiWord show.
 *
 *     vandrix_languages list                    prints the table
 *     vandrix_languages new FORMAT FILE [N]     writes the new document FILE
 *     vandrix_languages opened FORMAT FILE [N]  opens FILE and adds to it
 *
 * FORMAT is 0 (classic) or 1 (standard). The document gets every string of
 * the table (or only the Nth, counting from 0) in a text box of its own on
 * the page it starts on, then a page break, then the same boxes on the next
 * page. `list` prints one line per string, tab-separated:
 *
 *     name  font  text
 *
 * where font is the name the string's box asks for and text the string's
 * UTF-8 bytes in hexadecimal, exactly as this host hands them to the
 * library (so that a tab or a backslash in it needs no escape of its own).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"

/* The strings, each with the font its box names: Arial and Times New Roman
 * stand for Liberation Sans and Serif, the others are Debian's Noto fonts,
 * and the font named in Chinese is one that the stage's fontconfig file
 * maps to DejaVu Sans Mono, so that the page shows whether the reader read
 * its name. The text is plain text: the library escapes "\", "{" and "}"
 * and writes the tab as a tab. */
static const struct {
  const char *name, *font, *text;
} strings[] = {
    {"Greek", "Arial", "Καλημέρα κόσμε, ελληνικά γράμματα"},
    {"Chinese", "Noto Sans CJK SC", "中文排版测试：你好，世界"},
    {"Japanese", "Noto Sans CJK JP", "日本語のテキスト、ひらがなとカタカナ"},
    {"emoji", "Arial", "Emoji 😀 and 🎉 (surrogate pairs)"},
    {"déjà vu", "Arial", "déjà vu"},
    {"Cyrillic", "Arial", "Съешь же ещё этих мягких французских булок"},
    {"French", "Times New Roman", "Où est la forêt ? Ça coûte 5 € à Noël."},
    {"German", "Times New Roman", "Größe, Straße, Übermaß und Äpfel"},
    {"Polish", "Times New Roman", "Zażółć gęślą jaźń, Łódź"},
    {"Turkish", "Times New Roman", "İstanbul'da ılık bir gün: Şişli, Ağrı"},
    {"Hebrew", "Noto Sans Hebrew", "שלום עולם"},
    {"Arabic", "Noto Naskh Arabic", "مرحبا بالعالم"},
    {"special characters", "Courier New", "A back\\slash, {braces} and \\{both}"},
    {"tab", "Courier New", "before\tafter the tab"},
    {"font named in Chinese", "中文黑体", "In a font named in Chinese"},
};

#define COUNT ((int)(sizeof strings / sizeof strings[0]))

/* The boxes of one page, one under the other from `top`. */
static void boxes(int first, int last, int top) {
  int i;
  for (i = first; i <= last; ++i) {
    WriteText(0, 0, 0, 0, 12, 0, 0, 0, top + (i - first) * 560, 9600, 520, strings[i].font, strings[i].text);
  }
}

static void list(void) {
  int i;
  const unsigned char *p;
  for (i = 0; i < COUNT; ++i) {
    printf("%s\t%s\t", strings[i].name, strings[i].font);
    for (p = (const unsigned char *)strings[i].text; *p; ++p) printf("%02x", *p);
    putchar('\n');
  }
}

int main(int argc, char **argv) {
  int opened, first = 0, last = COUNT - 1;
  if (argc == 2 && strcmp(argv[1], "list") == 0) {
    list();
    return 0;
  }
  if ((argc != 4 && argc != 5) || (strcmp(argv[1], "new") != 0 && strcmp(argv[1], "opened") != 0) ||
      (strcmp(argv[2], "0") != 0 && strcmp(argv[2], "1") != 0)) {
    fprintf(stderr, "usage: vandrix_languages list | vandrix_languages new|opened FORMAT FILE [N]\n");
    return 2;
  }
  if (argc == 5) {
    first = last = atoi(argv[4]);
    if (first < 0 || first >= COUNT) {
      fprintf(stderr, "vandrix_languages: no string %s\n", argv[4]);
      return 2;
    }
  }
  opened = strcmp(argv[1], "opened") == 0;
  SetOutputFormat(atoi(argv[2]));
  if (SetTextEncoding(65001) != 1251) {
    fprintf(stderr, "vandrix_languages: SetTextEncoding did not take UTF-8\n");
    return 1;
  }
  if (opened) {
    Open(argv[3], 0, 0, 0, 0, 0); /* the same page, below the document's own text */
    boxes(first, last, 2000);
  } else {
    Create(argv[3], 1134, 1134, 1134, 1134);
    boxes(first, last, 0);
  }
  WritePage();
  boxes(first, last, 0);
  Save();
  return 0;
}
