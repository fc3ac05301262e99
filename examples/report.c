/*
 * report.c: a two-page report written with vandrix.
 *
 * A host program in plain C that uses nothing but the public header and the
 * library. It writes the small PNG picture it embeds, then the document:
 *
 *     report [OUTPUT.rtf [PICTURE.png [FORMAT]]]
 *
 * FORMAT is the output format, 0 the classic one (the default) or 1 the
 * standard one.
 *
 * Units are twips (1440 to the inch); an A4 page is 11906 x 16838.
 */
#include <stdio.h>
#include <stdlib.h>

#include "vandrix.h"

/* A 16 x 16 colour gradient. */
static const unsigned char gradient_png[] = {
    137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 16, 0, 0, 0, 16, 8, 2, 0,
    0, 0, 144, 145, 104, 54, 0, 0, 1, 150, 73, 68, 65, 84, 120, 218, 21, 209, 225, 24, 133, 49, 8,
    134, 225, 15, 97, 8, 67, 8, 97, 8, 33, 132, 48, 132, 16, 134, 240, 32, 132, 16, 66, 8, 33, 12,
    225, 236, 244, 187, 187, 235, 173, 190, 239, 99, 124, 204, 15, 249, 88, 31, 250, 97, 31, 251,
    195, 63, 206, 7, 31, 241, 145, 31, 245, 209, 31, 247, 227, 251, 6, 99, 48, 7, 50, 88, 3, 29,
    216, 96, 15, 124, 112, 6, 12, 98, 144, 131, 26, 244, 224, 142, 7, 38, 99, 50, 39, 50, 89, 19,
    157, 216, 100, 79, 124, 114, 38, 76, 98, 146, 147, 154, 244, 228, 206, 7, 132, 33, 76, 65, 132,
    37, 168, 96, 194, 22, 92, 56, 2, 66, 8, 41, 148, 208, 194, 149, 7, 22, 99, 49, 23, 178, 88, 11,
    93, 216, 98, 47, 124, 113, 22, 44, 98, 145, 139, 90, 244, 226, 174, 7, 148, 161, 76, 69, 148,
    165, 168, 98, 202, 86, 92, 57, 10, 74, 40, 169, 148, 210, 202, 213, 7, 140, 97, 76, 67, 140,
    101, 168, 97, 198, 54, 220, 56, 6, 70, 24, 105, 148, 209, 198, 181, 7, 54, 99, 51, 55, 178, 89,
    27, 221, 216, 102, 111, 124, 115, 54, 108, 98, 147, 155, 218, 244, 230, 238, 7, 156, 225, 76,
    71, 156, 229, 168, 99, 206, 118, 220, 57, 14, 78, 56, 233, 148, 211, 206, 245, 7, 14, 227, 48,
    15, 114, 88, 7, 61, 216, 97, 31, 252, 112, 14, 28, 226, 144, 135, 58, 244, 225, 158, 7, 254,
    207, 121, 231, 126, 7, 124, 39, 121, 75, 190, 216, 47, 200, 27, 253, 154, 255, 21, 144, 80, 208,
    112, 223, 235, 191, 96, 4, 51, 144, 96, 5, 26, 88, 176, 3, 15, 78, 252, 219, 35, 200, 160, 130,
    14, 110, 60, 144, 140, 100, 38, 146, 172, 68, 19, 75, 118, 226, 201, 201, 255, 240, 72, 50, 169,
    164, 147, 155, 15, 20, 163, 152, 133, 20, 171, 208, 194, 138, 93, 120, 113, 234, 31, 37, 138,
    44, 170, 232, 226, 214, 3, 205, 104, 102, 35, 205, 106, 180, 177, 102, 55, 222, 156, 254, 7,
    143, 38, 155, 106, 186, 185, 253, 192, 101, 92, 230, 69, 46, 235, 162, 23, 187, 236, 139, 95,
    206, 253, 175, 25, 151, 188, 212, 165, 47, 247, 242, 3, 106, 225, 144, 16, 1, 126, 169, 115, 0,
    0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130
};

static int write_picture(const char *path) {
  FILE *f = fopen(path, "wb");
  if (!f) return 0;
  fwrite(gradient_png, 1, sizeof gradient_png, f);
  return fclose(f) == 0;
}

int main(int argc, char **argv) {
  const char *output = argc > 1 ? argv[1] : "report.rtf";
  const char *picture = argc > 2 ? argv[2] : "report-picture.png";
  if (!write_picture(picture)) {
    fprintf(stderr, "cannot write %s\n", picture);
    return 1;
  }

  SetOutputFormat(argc > 3 ? atoi(argv[3]) : 0);
  SetPageSize(11906, 16838); /* A4; positions count from the margins */
  Create(output, 1134, 1134, 1134, 1134); /* 2 cm margins */

  /* Text colours are colour-table indexes; shape colours are RGB values. */
  uint16_t navy = GetColorID(0, 0, 128);
  uint16_t red = GetColorID(192, 0, 0);
  uint16_t grey = GetColorID(96, 96, 96);
  uint32_t pale_blue = getrgbcolorid(220, 230, 250);
  uint32_t pale_yellow = getrgbcolorid(255, 250, 210);
  uint32_t dark_blue = getrgbcolorid(0, 0, 128);
  uint32_t black = getrgbcolorid(0, 0, 0);

  /* Page 1: a title, a framed summary, a picture and a table of figures. */
  WriteText(0, 1, 0, 2, 20, navy, pale_blue, 0, 0, 9638, 700, "Arial", "Quarterly report");
  WriteHorizLine(0, 850, 9638, dark_blue, 30);
  WriteText(0, 0, 1, 0, 11, grey, 0, 0, 1066, 6000, 500, "Times New Roman",
            "Prepared for the board, third quarter");
  WriteImage(7866, 966, 1700, 1700, picture, 2);

  WriteRect(0, 2966, 9638, 1600, dark_blue, pale_yellow, 15);
  WriteText(0, 1, 0, 0, 12, 0, 0, 166, 3116, 9300, 400, "Arial", "Summary");
  WriteText(0, 0, 0, 0, 11, 0, 0, 166, 3566, 9300, 900, "Times New Roman",
            "Sales grew by 12 % over the quarter. Costs stayed flat, and the new plant "
            "came on line in August.");

  const char *labels[] = {"July", "August", "September"};
  const char *figures[] = {"1 204", "1 388", "1 517"};
  for (int row = 0; row < 3; ++row) {
    int top = 5066 + row * 500;
    WriteText(0, 0, 0, 0, 11, 0, 0, 166, top, 3000, 400, "Arial", labels[row]);
    WriteText(0, row == 2, 0, 1, 11, row == 2 ? red : 0, 0, 3166, top, 2000, 400, "Courier New", figures[row]);
    WriteHorizLine(0, top + 450, 5300, black, 5);
  }
  WriteVertLine(3066, 5016, 1500, black, 5);

  WritePage();

  /* Page 2: notes, underlined and right-aligned text, and a boxed remark. */
  WriteText(1, 1, 0, 0, 16, navy, 0, 0, 0, 9638, 600, "Arial", "Notes");
  WriteText(0, 0, 0, 0, 11, 0, 0, 0, 766, 9638, 1200, "Times New Roman",
            "RTF control words may be embedded by the host: {\\b bold}, {\\i italic} "
            "and a line\\line break.");
  WriteRect(0, 2166, 4000, 1000, red, getrgbcolorid(255, 235, 235), 20);
  WriteText(0, 0, 1, 2, 12, red, 0, 100, 2366, 3800, 600, "Arial", "Figures are unaudited.");
  WriteText(0, 0, 0, 1, 9, grey, 0, 0, 13866, 9638, 400, "Arial", "Page 2");

  Save();
  printf("wrote %s\n", output);
  return 0;
}
