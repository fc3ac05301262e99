/* The scenarios: each one a document that the library must write exactly. */
#include "scenarios.h"

#include <stdio.h>
#include <string.h>

/* Writes an input file; every "\n" of `text` becomes CR LF. */
static void put_lines(const char *name, const char *text) {
  FILE *f = fopen(name, "wb");
  if (!f) return;
  for (; *text; ++text) {
    if (*text == '\n') fputc('\r', f);
    fputc(*text, f);
  }
  fclose(f);
}

static void put_bytes(const char *name, const unsigned char *data, size_t size) {
  FILE *f = fopen(name, "wb");
  if (!f) return;
  fwrite(data, 1, size, f);
  fclose(f);
}

#define EXPECT(condition) \
  do {                    \
    if (!(condition)) return "failed: " #condition; \
  } while (0)

/* A box with nothing but a font and a text. */
static void plain_box(const vandrix_api *api, const char *font, const char *text) {
  api->WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, font, text);
}

static const char *overview_road(const vandrix_api *api) {
  api->Create("report.rtf", 1134, 1134, 1134, 1134);
  EXPECT(api->GetColorID(0, 0, 255) == 1);
  EXPECT(api->WriteText(0, 1, 0, 2, 14, 1, 0, 1000, 1000, 4000, 600, "Arial", "Quarterly report") == 0);
  api->WriteHorizLine(1000, 1700, 4000, 0, 20);
  api->WritePage();
  api->Save();
  return 0;
}

static const char *colour_and_page(const vandrix_api *api) {
  api->Create("page.rtf", 1134, 1134, 1134, 1134);
  api->GetColorID(255, 0, 0);
  api->WritePage();
  api->Save();
  return 0;
}

/* Margins keep their low 16 bits; the first Create's content is discarded,
 * and so is what comes after Save. */
static const char *restart_and_margins(const vandrix_api *api) {
  api->GetColorID(1, 2, 3);
  api->Create("first.rtf", 1, 2, 3, 4);
  api->WritePage();
  api->GetColorID(9, 9, 9);
  plain_box(api, "Symbol", "lost");
  api->Create("margins.rtf", -1, 70000, 0, 65536);
  EXPECT(api->GetColorID(10, 20, 30) == 1);
  api->WritePage();
  api->Save();
  api->WritePage();
  api->Save();
  return 0;
}

static const char *empty_document(const vandrix_api *api) {
  put_lines("empty.rtf", "an older and longer file that the save replaces whole\n");
  api->Create("empty.rtf", 0, 0, 0, 0);
  api->Save();
  return 0;
}

static const char *text_boxes(const vandrix_api *api) {
  api->Create("boxes.rtf", 1134, 1134, 1134, 1134);
  api->WriteText(1, 1, 0, 2, 12, 2, 255, 100, 200, 300, 50, "Arial", "Total");
  api->WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  api->WriteText(0, 0, 1, 1, -3, 0, 16777215, -10, -20, 30, 40, "", "{\\b raw} \\'e9");
  api->WriteText(0, 0, 0, 3, 0, 0, 0, -2147483647 - 1, 2147483647, -1, 1, "arial", "");
  /* Only the low 16 bits of a flag count: 65536 is off, 65537 is on. */
  api->WriteText(65537, 65536, 65537, 65537, 1, 1, 0, 0, 0, 1, 1, 0, "flags");
  api->Save();
  return 0;
}

static const char *rectangles_and_lines(const vandrix_api *api) {
  api->Create("shapes.rtf", 1134, 1134, 1134, 1134);
  EXPECT(api->getrgbcolorid(255, 255, 255) == 16777215);
  EXPECT(api->getrgbcolorid(1, 2, 3) == 197121);
  EXPECT(api->getrgbcolorid(511, 256, -1) == 16711935);
  api->WriteHorizLine(100, 200, 500, 255, 300);
  api->WriteVertLine(100, 7000, 500, 0, 0);
  api->WriteRect(10, 20, 0, 0, 0, 0, 0);
  api->WriteRect(10, 20, -30, -40, 197121, 255, -5);
  api->WriteRect(2147483647, 0, 1, 0, 0, 0, 0);
  api->Save();
  return 0;
}

static const char *pictures(const vandrix_api *api) {
  static const unsigned char png[] = {137, 80, 78, 71};
  unsigned char all[256];
  int i;
  for (i = 0; i < 256; ++i) all[i] = (unsigned char)i;
  put_bytes("picture.png", png, sizeof png);
  put_bytes("bytes.wmf", all, sizeof all);
  put_bytes("empty.jpg", all, 0);
  api->Create("pictures.rtf", 1134, 1134, 1134, 1134);
  api->WriteImage(0, 0, 800, 600, "picture.png", 2);
  api->WriteImage(65535, -1, 65535, 65536, "bytes.wmf", 0);
  api->WriteImage(1, 2, 3, 4, "empty.jpg", 1);
  api->WriteImage(1, 2, 3, 4, "picture.png", 4);
  api->WriteImage(1, 2, 3, 4, "picture.png", 65539);
  api->WriteWMF(1, 2, 3, 4, 5);
  api->WritePage();
  api->Save();
  return 0;
}

static const char *font_table(const vandrix_api *api) {
  api->Create("fonts.rtf", 1134, 1134, 1134, 1134);
  plain_box(api, "Arial", "0");
  plain_box(api, "Times New Roman", "1");
  plain_box(api, "Arial", "0");
  plain_box(api, "Times New Roman", "2");
  plain_box(api, "Times New Roman", "1");
  plain_box(api, "Courier New", "3");
  api->Save();
  return 0;
}

static const char *colour_table(const vandrix_api *api) {
  api->Create("colours.rtf", 1134, 1134, 1134, 1134);
  EXPECT(api->GetColorID(255, 0, 0) == 1);
  EXPECT(api->GetColorID(0, 0, 255) == 2);
  EXPECT(api->GetColorID(255, 0, 0) == 1);
  EXPECT(api->GetColorID(0, 0, 255) == 3);
  EXPECT(api->GetColorID(0, 0, 255) == 2);
  EXPECT(api->GetColorID(0, 128, 0) == 4);
  EXPECT(api->GetColorID(300, 65541, -1) == 5);
  api->Save();
  return 0;
}

/* A document that this library wrote, opened, added to and saved. */
static const char *open_own_document(const vandrix_api *api) {
  put_lines("own.rtf",
            "{\\rtf1\\ansicpg1251\n{\\fonttbl\n{\\f0 Arial}\n}\n{\\colortbl;\n\\red255\\green0\\blue0;\n}\n"
            "\\margl1134\\margr1134\\margt1134\\margb1134\n\\page\n}\n");
  api->Open("own.rtf", 0, 0, 0, 0, 0);
  EXPECT(api->GetColorID(0, 0, 255) == 2);
  api->WritePage();
  api->Save();
  return 0;
}

/* A file without a colour table: the new one goes before the first group
 * after the font table. */
static const char *open_without_colours(const vandrix_api *api) {
  put_lines("nocolours.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n\\f0 Hello {\\b bold}\\par\n}\n");
  api->Open("nocolours.rtf", 0, 0, 0, 0, 0);
  api->GetColorID(255, 0, 0);
  api->Save();
  return 0;
}

/* The old text's fonts and colours keep their numbers; new ones follow. */
static const char *open_and_add(const vandrix_api *api) {
  put_lines("tables.rtf",
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}}\n"
            "{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\n"
            "\\f0 Hello {\\f1 big world}\\par\n}\n");
  api->Open("tables.rtf", 1, 2, 3, 4, 1);
  EXPECT(api->GetColorID(0, 0, 255) == 1);
  EXPECT(api->GetColorID(255, 0, 0) == 2); /* the document's own colours are all compared */
  plain_box(api, "Arial", "found");
  plain_box(api, "Courier New", "new");
  api->Save();
  return 0;
}

/* As a word processor writes it: families, character sets, panose data,
 * theme fonts, tinted colours and a colour twice. */
static const char *open_word_processor_document(const vandrix_api *api) {
  put_lines("word.rtf",
            "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505\n"
            "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset204\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
            "{\\f1\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}\n"
            "{\\f39\\fnil\\fcharset2\\fprq2{\\*\\panose 05040102010807070707}Wingdings 3;}"
            "{\\f40\\fmodern\\fcharset0\\fprq1 Courier New (W1){\\*\\falt Courier};}\n"
            "{\\flomajor\\f31500\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
            "{\\f7\\fswiss Arial;}}\n"
            "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\n"
            "\\ctint255\\cshade255\\red0\\green0\\blue0;\\red0\\green0\\blue255;;}\n"
            "{\\*\\generator Some Writer;}\\paperw11906\\margl3000\\margr3000\n"
            "\\pard\\plain \\f1\\cf2 Blue Arial {\\f39 wingdings} {\\f40\\cf4 courier}\\par\n"
            "{\\f31500\\cf3 theme}\\par\n}\n");
  api->Open("word.rtf", 0, 0, 0, 0, 65536);
  EXPECT(api->GetColorID(0, 0, 255) == 2);
  EXPECT(api->GetColorID(255, 255, 0) == 6);
  plain_box(api, "Arial", "f1");
  plain_box(api, "Wingdings 3", "f39");
  plain_box(api, "Verdana", "f31501");
  api->Save();
  return 0;
}

/* Open and save, three times over, each time adding a box. */
static const char *open_save_cycles(const vandrix_api *api) {
  int cycle;
  api->Create("cycles.rtf", 720, 720, 720, 720);
  api->GetColorID(0, 128, 0);
  plain_box(api, "Arial", "start");
  api->Save();
  for (cycle = 0; cycle < 3; ++cycle) {
    api->Open("cycles.rtf", 0, 0, 0, 0, 1);
    EXPECT(api->GetColorID(0, 128, 0) == 1);
    plain_box(api, "Arial", "again");
    api->Save();
  }
  return 0;
}

/* A document with no group after its header: the tables go after the
 * header line, the new content before the closing brace. */
static const char *open_pages_only(const vandrix_api *api) {
  api->Create("pages.rtf", 1, 1, 1, 1);
  api->WritePage();
  api->Save();
  api->Open("pages.rtf", 0, 0, 0, 0, 0);
  api->GetColorID(1, 1, 1);
  plain_box(api, "Arial", "inside");
  api->Save();
  return 0;
}

/* A picture that is missing at Save: the old file stays as it was. */
static const char *missing_picture(const vandrix_api *api) {
  put_lines("kept.rtf", "{\\rtf1 the old document\\par\n}\n");
  api->Create("kept.rtf", 0, 0, 0, 0);
  plain_box(api, "Arial", "never saved");
  api->WriteImage(0, 0, 10, 10, "missing.png", 2);
  api->Save();
  return "Save returned";
}

static const char *missing_picture_in_merge(const vandrix_api *api) {
  put_lines("merged.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\n{\\colortbl;\\red1\\green2\\blue3;}\nold text\\par\n}\n");
  api->Open("merged.rtf", 0, 0, 0, 0, 1);
  api->GetColorID(4, 5, 6);
  api->WriteImage(0, 0, 10, 10, "missing.png", 2);
  api->Save();
  return "Save returned";
}

/* Text at and above byte 128, in the text and in a font name, beside the
 * host's own control words and escapes; runs of 7-bit text long and short. */
static const char *eight_bit_text(const vandrix_api *api) {
  api->Create("text.rtf", 1134, 1134, 1134, 1134);
  plain_box(api, "Arial", "\316\362\367\270\362 \347\340 \352\342\340\360\362\340\353");
  plain_box(api, "\300\360\350\340\353", "{\\b bold} caf\\'e9 \\{x\\}");
  plain_box(api, "Arial", "\200 seven-bit run of more than eight bytes\377");
  plain_box(api, 0, "\240\240");
  api->Save();
  return 0;
}

/* The same calls in the standard format; the classic format is in force
 * before and again after. */
static const char *in_standard_format(const vandrix_api *api, const char *(*calls)(const vandrix_api *)) {
  const char *problem;
  int32_t before = api->SetOutputFormat(1), after;
  problem = calls(api);
  after = api->SetOutputFormat(0);
  if (problem) return problem;
  EXPECT(before == 0);
  EXPECT(after == 1);
  return 0;
}

#define STANDARD(calls) \
  static const char *standard_##calls(const vandrix_api *api) { return in_standard_format(api, calls); }
STANDARD(overview_road)
STANDARD(text_boxes)
STANDARD(rectangles_and_lines)
STANDARD(pictures)
STANDARD(font_table)
STANDARD(eight_bit_text)
STANDARD(open_and_add)
#undef STANDARD

const vandrix_scenario vandrix_scenarios[] = {
    {"overview_road", "report.rtf", 0, overview_road},
    {"colour_and_page", "page.rtf", 0, colour_and_page},
    {"restart_and_margins", "margins.rtf", 0, restart_and_margins},
    {"empty_document", "empty.rtf", 0, empty_document},
    {"text_boxes", "boxes.rtf", 0, text_boxes},
    {"rectangles_and_lines", "shapes.rtf", 0, rectangles_and_lines},
    {"pictures", "pictures.rtf", 0, pictures},
    {"font_table", "fonts.rtf", 0, font_table},
    {"colour_table", "colours.rtf", 0, colour_table},
    {"open_own_document", "own.rtf", 0, open_own_document},
    {"open_without_colours", "nocolours.rtf", 0, open_without_colours},
    {"open_and_add", "tables.rtf", 0, open_and_add},
    {"open_word_processor_document", "word.rtf", 0, open_word_processor_document},
    {"open_save_cycles", "cycles.rtf", 0, open_save_cycles},
    {"open_pages_only", "pages.rtf", 0, open_pages_only},
    {"eight_bit_text", "text.rtf", 0, eight_bit_text},
    {"standard_overview_road", "report.rtf", 0, standard_overview_road},
    {"standard_text_boxes", "boxes.rtf", 0, standard_text_boxes},
    {"standard_rectangles_and_lines", "shapes.rtf", 0, standard_rectangles_and_lines},
    {"standard_pictures", "pictures.rtf", 0, standard_pictures},
    {"standard_font_table", "fonts.rtf", 0, standard_font_table},
    {"standard_eight_bit_text", "text.rtf", 0, standard_eight_bit_text},
    {"standard_open_and_add", "tables.rtf", 0, standard_open_and_add},
    {"missing_picture", "kept.rtf", 2, missing_picture},
    {"missing_picture_in_merge", "merged.rtf", 2, missing_picture_in_merge},
};

const size_t vandrix_scenario_count = sizeof vandrix_scenarios / sizeof vandrix_scenarios[0];
