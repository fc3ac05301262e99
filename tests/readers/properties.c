/*
 * properties.c: the host vandrix_properties, which gives a document its
 * eight properties, for the readers stage (properties.py) to find in the
 * metadata that LibreOffice's PDF and pandoc show.
 *
 *     vandrix_properties list                    prints the table
 *     vandrix_properties new FORMAT ENCODING FILE
 *     vandrix_properties opened FORMAT ENCODING FILE
 *
 * FORMAT is 0 (classic) or 1 (standard), ENCODING 65001 (UTF-8) or 1251.
 * `new` writes the new document FILE, `opened` opens FILE and adds to it;
 * either way every property of the table is set first, in that encoding,
 * and one text box is written. `list` prints one line per property,
 * tab-separated:
 *
 *     field  utf8  cp1251
 *
 * where field is SetDocumentInfo's number and utf8 and cp1251 the bytes
 * that this host hands the library in each encoding, in hexadecimal: the
 * same characters, but for the characters that code page 1251 lacks.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"

/* Each property in UTF-8 and in code page 1251. The UTF-8 ones have
 * characters of several scripts, RTF's special characters among them; the
 * 1251 ones are the characters that the code page has. */
static const struct {
  const char *utf8, *cp1251;
} values[] = {
    {"Invoice \xE2\x84\x96 7 \xD0\xA1\xD1\x87\xD1\x91\xD1\x82", "Invoice \xB9 7 \xD1\xF7\xB8\xF2"},
    {"Payment {due} in 30 days", "Payment {due} in 30 days"},
    {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", "\xC7\xEE\xFF \xC0\xED\xE3"},
    {"The back\\slash manager", "The back\\slash manager"},
    {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D Ltd", "\xCE\xCE\xCE \xD0\xEE\xEC\xE0\xF8\xEA\xE0"},
    {"Invoices \xE4\xB8\xAD\xE6\x96\x87", "\xD1\xF7\xE5\xF2\xE0"},
    {"invoice, payment, \xC3\xA9t\xC3\xA9", "invoice, payment, \xF1\xF7\xB8\xF2"},
    {"A comment with a tab\tand more", "A comment with a tab\tand more"},
};

#define COUNT ((int)(sizeof values / sizeof values[0]))

static void hex(const char *s) {
  for (; *s; ++s) printf("%02x", (unsigned char)*s);
}

int main(int argc, char **argv) {
  int i, format, encoding;
  if (argc == 2 && strcmp(argv[1], "list") == 0) {
    for (i = 0; i < COUNT; ++i) {
      printf("%d\t", i + 1);
      hex(values[i].utf8);
      printf("\t");
      hex(values[i].cp1251);
      printf("\n");
    }
    return 0;
  }
  if (argc != 5 || (strcmp(argv[1], "new") != 0 && strcmp(argv[1], "opened") != 0)) {
    fprintf(stderr, "usage: vandrix_properties list | new|opened FORMAT ENCODING FILE\n");
    return 2;
  }
  format = atoi(argv[2]);
  encoding = atoi(argv[3]);
  SetOutputFormat(format);
  SetTextEncoding(encoding);
  for (i = 0; i < COUNT; ++i) {
    if (SetDocumentInfo(i + 1, encoding == 65001 ? values[i].utf8 : values[i].cp1251) != 0) return 1;
  }
  if (strcmp(argv[1], "new") == 0) {
    Create(argv[4], 1134, 1134, 1134, 1134);
  } else {
    Open(argv[4], 0, 0, 0, 0, 0);
  }
  WriteText(0, 0, 0, 0, 12, 0, 0, 1134, 1134, 6000, 600, "Arial", "The document's properties");
  Save();
  printf("wrote %s\n", argv[4]);
  return 0;
}
