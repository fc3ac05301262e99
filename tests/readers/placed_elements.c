/*
 * placed_elements.c: the host vandrix_placed_elements, which writes elements
 * in either output format, each with its place and colour, for the readers
 * stage (elements.py) to find on the pages that LibreOffice and AbiWord show.
 *
 *     vandrix_placed_elements write FORMAT DIR    writes DIR/elements.rtf and DIR/pages.rtf
 *     vandrix_placed_elements append FORMAT FILE  opens FILE, adds a box, a line and a picture, saves
 *     vandrix_placed_elements newpage FORMAT FILE opens FILE with NewPage, adds a box, saves
 *
 * FORMAT is 0 (classic) or 1 (standard). Beside each document it writes
 * NAME.txt, one line per element that a reader should show, tab-separated:
 *
 *     element  page  kind  left  top  right  bottom  red  green  blue  text
 *
 * where kind says how the element is seen: "text" (pdftotext finds the text
 * on the page), "fill" (its colour covers the inside of the box), "outline"
 * (its colour runs along the box's edges), "line" (its colour runs along
 * the segment), "ink" (its colour is somewhere in the box: coloured text).
 * The edges are in twips from the page's top left margin corner, as the
 * host gave them. Every element has a colour of its own.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"

/* A 4 x 4 PNG of the colour 200, 30, 30. */
static const unsigned char red_png[] = {
    137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 4, 0, 0, 0, 4, 8, 2, 0, 0, 0, 38,
    147, 9, 41, 0, 0, 0, 16, 73, 68, 65, 84, 120, 218, 99, 56, 33, 39, 7, 71, 12, 196, 113, 0, 177, 99, 16,
    65, 211, 74, 204, 13, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130};

static FILE *manifest;
static int page;

static void element(const char *name, const char *kind, int left, int top, int right, int bottom, int r, int g,
                    int b, const char *text) {
  fprintf(manifest, "%s\t%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n", name, page, kind, left, top, right, bottom, r, g, b,
          text ? text : "");
}

static char path[8192];

static const char *in_dir(const char *dir, const char *name) {
  snprintf(path, sizeof path, "%s/%s", dir, name);
  return path;
}

static int start_manifest(const char *document) {
  char name[4096];
  size_t n = strlen(document);
  snprintf(name, sizeof name, "%.*s.txt", (int)(n > 4 ? n - 4 : n), document);
  manifest = fopen(name, "w");
  page = 1;
  return manifest != NULL;
}

static int write_picture(const char *file) {
  FILE *f = fopen(file, "wb");
  return f && fwrite(red_png, 1, sizeof red_png, f) == sizeof red_png && fclose(f) == 0;
}

/* A filled text box with coloured text. */
static void text_box(const char *name, int left, int top, int width, int height, int fill_r, int fill_g, int fill_b,
                     const char *text) {
  uint16_t blue = GetColorID(0, 0, 255);
  WriteText(0, 1, 0, 0, 16, blue, (int32_t)getrgbcolorid(fill_r, fill_g, fill_b), left, top, width, height, "Arial",
            text);
  element(name, "text", left, top, left + width, top + height, 0, 0, 0, text);
  element("text colour", "ink", left, top, left + width, top + height, 0, 0, 255, 0);
  element("text box fill", "fill", left, top, left + width, top + height, fill_r, fill_g, fill_b, 0);
}

static void picture(const char *file, int left, int top, int size) {
  WriteImage(left, top, size, size, file, 2);
  element("picture", "fill", left, top, left + size, top + size, 200, 30, 30, 0);
}

static void horizontal_line(int left, int top, int length) {
  WriteHorizLine(left, top, length, (int32_t)getrgbcolorid(255, 0, 255), 25400);
  element("horizontal line", "line", left, top, left + length, top, 255, 0, 255, 0);
}

/* The nine elements of one page: a filled text box with coloured text, a
 * filled and outlined rectangle, a horizontal and a vertical line, a
 * picture and a text in code page 1251. */
static int elements(const char *dir) {
  const char *document = in_dir(dir, "elements.rtf");
  if (!start_manifest(document)) return 1;
  Create(document, 1134, 1134, 1134, 1134);
  text_box("text", 0, 0, 4500, 900, 255, 220, 0, "Filled box blue text");
  WriteRect(5500, 0, 3000, 1500, (int32_t)getrgbcolorid(0, 150, 0), (int32_t)getrgbcolorid(0, 200, 255), 38100);
  element("rectangle fill", "fill", 5500, 0, 8500, 1500, 0, 200, 255, 0);
  element("rectangle outline", "outline", 5500, 0, 8500, 1500, 0, 150, 0, 0);
  horizontal_line(0, 2200, 8500);
  WriteVertLine(9400, 0, 3000, (int32_t)getrgbcolorid(255, 140, 0), 25400);
  element("vertical line", "line", 9400, 0, 9400, 3000, 255, 140, 0, 0);
  picture(in_dir(dir, "red.png"), 0, 2600, 1440);
  /* "Отчёт за квартал" in code page 1251. */
  WriteText(0, 0, 0, 0, 14, 0, 0, 2000, 2800, 6000, 700, "Times New Roman",
            "\316\362\367\270\362 \347\340 \352\342\340\360\362\340\353");
  element("1251 text", "text", 2000, 2800, 8000, 3500, 0, 0, 0, "\320\236\321\202\321\207\321\221\321\202 "
          "\320\267\320\260 \320\272\320\262\320\260\321\200\321\202\320\260\320\273");
  Save();
  return fclose(manifest) != 0;
}

/* Two pages: a filled box on each, after a page break. */
static int pages(const char *dir) {
  const char *document = in_dir(dir, "pages.rtf");
  if (!start_manifest(document)) return 1;
  Create(document, 1134, 1134, 1134, 1134);
  text_box("page one", 0, 0, 5000, 900, 255, 220, 0, "First page");
  WritePage();
  page = 2;
  text_box("page two", 0, 1000, 5000, 900, 120, 230, 120, "Second page after a break");
  Save();
  return fclose(manifest) != 0;
}

/* A box, a line and a picture added to a document of another program's,
 * below its text on its first page. */
static int append(const char *file) {
  char dir[4096];
  const char *slash = strrchr(file, '/');
  snprintf(dir, sizeof dir, "%.*s", slash ? (int)(slash - file) : 1, slash ? file : ".");
  if (!write_picture(in_dir(dir, "red.png")) || !start_manifest(file)) return 1;
  Open(file, 0, 0, 0, 0, 0);
  text_box("added text", 0, 6000, 5000, 900, 255, 220, 0, "Added by vandrix");
  horizontal_line(0, 7200, 8000);
  picture(in_dir(dir, "red.png"), 6000, 6000, 1440);
  Save();
  return fclose(manifest) != 0;
}

/* One box on the new page that Open starts. No manifest: the page is the
 * last one, wherever the old text ends. */
static int new_page(const char *file) {
  Open(file, 0, 0, 0, 0, 1);
  WriteText(0, 1, 0, 0, 16, 0, 0, 0, 0, 5000, 900, "Arial", "Added on a new page");
  Save();
  return 0;
}

int main(int argc, char **argv) {
  if (argc == 4 && (strcmp(argv[2], "0") == 0 || strcmp(argv[2], "1") == 0)) {
    SetOutputFormat(atoi(argv[2]));
    if (strcmp(argv[1], "write") == 0) {
      if (!write_picture(in_dir(argv[3], "red.png"))) {
        fprintf(stderr, "vandrix_placed_elements: cannot write %s\n", path);
        return 1;
      }
      return elements(argv[3]) || pages(argv[3]);
    }
    if (strcmp(argv[1], "append") == 0) return append(argv[3]);
    if (strcmp(argv[1], "newpage") == 0) return new_page(argv[3]);
  }
  fprintf(stderr, "usage: vandrix_placed_elements write FORMAT DIR | vandrix_placed_elements append|newpage FORMAT FILE\n");
  return 2;
}
