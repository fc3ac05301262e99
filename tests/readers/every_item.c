/*
 * every_item.c: the host vandrix_every_item, which writes documents of every
 * kind of item in the classic format, for the readers stage (written.py).
 *
 *     vandrix_every_item write DIR                      writes the set of documents into DIR
 *     vandrix_every_item append FILE NEWPAGE FONT TEXT  opens FILE, adds one text box, saves
 *
 * The set covers every kind of item: text boxes in each style, rectangles,
 * lines, a picture, page breaks (one, two in a row, one before anything
 * else), text in code page 1251 with characters the host escapes, and a
 * document opened and added to twice. The checks read what to expect from
 * the documents themselves, so a document added here is checked as it is.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"

/* A 4 x 4 red PNG. */
static const unsigned char red_png[] = {
    137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 4, 0, 0, 0, 4, 8, 2, 0, 0, 0, 38,
    147, 9, 41, 0, 0, 0, 16, 73, 68, 65, 84, 120, 218, 99, 56, 33, 39, 7, 71, 12, 196, 113, 0, 177, 99, 16,
    65, 211, 74, 204, 13, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130};

static char path_buffer[4096];

static const char *in_dir(const char *dir, const char *name) {
  snprintf(path_buffer, sizeof path_buffer, "%s/%s", dir, name);
  return path_buffer;
}

/* A plain box: left-aligned Arial at 11 points. */
static void plain_box(int left, int top, const char *text) {
  WriteText(0, 0, 0, 0, 11, 0, 0, left, top, 9000, 500, "Arial", text);
}

static void styles(const char *dir) {
  static const struct {
    int underline, bold, italic, alignment, size;
    const char *font, *text;
  } boxes[] = {
      {0, 1, 0, 2, 20, "Arial", "Centred bold title"},
      {0, 0, 1, 0, 12, "Times New Roman", "Italic serif line"},
      {1, 0, 0, 1, 12, "Courier New", "Underlined and right aligned"},
      {1, 1, 1, 0, 9, "Arial", "Small underlined bold italic print"},
      {0, 0, 0, 0, 0, NULL, "Default font at the default size"},
      {0, 0, 0, 0, 28, "Times New Roman", "Large serif"},
  };
  size_t i;
  uint16_t red, green;
  Create(in_dir(dir, "styles.rtf"), 1134, 1134, 1134, 1134);
  red = GetColorID(192, 0, 0);
  green = GetColorID(0, 128, 0);
  for (i = 0; i < sizeof boxes / sizeof boxes[0]; ++i) {
    WriteText(boxes[i].underline, boxes[i].bold, boxes[i].italic, boxes[i].alignment, boxes[i].size,
              i % 2 ? red : green, i == 0 ? (int32_t)getrgbcolorid(220, 230, 250) : 0, 0, (int32_t)(i * 900), 9000,
              800, boxes[i].font, boxes[i].text);
  }
  WriteRect(0, 6000, 4000, 1500, (int32_t)getrgbcolorid(0, 0, 128), (int32_t)getrgbcolorid(255, 250, 210), 30);
  WriteText(0, 0, 0, 0, 11, 0, 0, 200, 6200, 3600, 500, "Arial", "Text over a rectangle");
  WriteHorizLine(0, 7800, 9000, 0, 20);
  WriteVertLine(4500, 8000, 2000, (int32_t)getrgbcolorid(192, 0, 0), 10);
  WriteImage(5000, 6000, 1440, 1440, in_dir(dir, "red.png"), 2);
  WriteText(0, 0, 0, 0, 11, 0, 0, 5000, 7600, 4000, 500, "Arial", "Beside the picture");
  Save();
}

/* Four pages; the third has nothing on it, between two page breaks. */
static void pages(const char *dir) {
  Create(in_dir(dir, "pages.rtf"), 1134, 1134, 1134, 1134);
  plain_box(0, 0, "First page heading");
  plain_box(0, 5000, "First page, further down");
  WritePage();
  plain_box(0, 0, "Second page heading");
  WritePage();
  WritePage();
  plain_box(0, 0, "Fourth page after an empty one");
  Save();
}

/* A page break before anything else: the first page is empty. */
static void leading_break(const char *dir) {
  Create(in_dir(dir, "leading-break.rtf"), 1134, 1134, 1134, 1134);
  WritePage();
  plain_box(0, 0, "Alone on the second page");
  Save();
}

/* Text in the document's code page, and characters RTF treats specially,
 * escaped by the host as it must. */
static void text(const char *dir) {
  Create(in_dir(dir, "text.rtf"), 1134, 1134, 1134, 1134);
  /* "Отчёт за квартал: выручка растёт" in code page 1251. */
  WriteText(0, 1, 0, 0, 14, 0, 0, 0, 0, 9000, 600, "Times New Roman",
            "\316\362\367\270\362 \347\340 \352\342\340\360\362\340\353: "
            "\342\373\360\363\367\352\340 \360\340\361\362\270\362");
  plain_box(0, 800, "Braces \\{kept\\}, a back\\\\slash and 50\\'25 off");
  WriteText(0, 0, 0, 0, 11, 0, 0, 0, 1600, 9000, 2000, "Times New Roman",
            "A long paragraph wraps inside its box: the host gives the width, and the reader breaks "
            "the lines where the words no longer fit, so that every word of this sentence still "
            "appears, in order, on the page.");
  WriteText(0, 0, 0, 0, 11, 0, 0, 0, 4000, 9000, 1000, "Arial",
            "Control words from the host: {\\b bold}, {\\i italic}, and a line\\line break.");
  Save();
}

/* A document of vandrix's own, opened and added to twice: once on a new
 * page, once on the same page. */
static void reopened(const char *dir) {
  const char *path = in_dir(dir, "reopened.rtf");
  Create(path, 1134, 1134, 1134, 1134);
  plain_box(0, 0, "Written first");
  Save();
  Open(path, 0, 0, 0, 0, 1);
  WriteText(0, 1, 0, 0, 12, GetColorID(0, 0, 160), 0, 0, 0, 9000, 500, "Courier New", "Added on a new page");
  Save();
  Open(path, 0, 0, 0, 0, 0);
  plain_box(0, 1000, "Added on the same page");
  Save();
}

static int write_set(const char *dir) {
  FILE *f = fopen(in_dir(dir, "red.png"), "wb");
  if (!f || fwrite(red_png, 1, sizeof red_png, f) != sizeof red_png || fclose(f) != 0) {
    fprintf(stderr, "vandrix_every_item: cannot write %s\n", path_buffer);
    return 1;
  }
  styles(dir);
  pages(dir);
  leading_break(dir);
  text(dir);
  reopened(dir);
  return 0;
}

/* The box that is added to a document another program wrote, in a font and
 * a colour that the document may not have yet. */
static int append(const char *path, int new_page, const char *font, const char *text) {
  Open(path, 0, 0, 0, 0, new_page);
  WriteText(0, 1, 0, 0, 14, GetColorID(0, 96, 0), 0, 0, 2000, 9000, 700, font, text);
  Save();
  return 0;
}

int main(int argc, char **argv) {
  if (argc == 3 && strcmp(argv[1], "write") == 0) return write_set(argv[2]);
  if (argc == 6 && strcmp(argv[1], "append") == 0) return append(argv[2], atoi(argv[3]), argv[4], argv[5]);
  fprintf(stderr, "usage: vandrix_every_item write DIR | vandrix_every_item append FILE NEWPAGE FONT TEXT\n");
  return 2;
}
