/*
 * languages.c: one page in a dozen languages, from UTF-8 text.
 *
 *     languages [OUTPUT.rtf]
 *
 * SetTextEncoding(65001) makes the host's strings UTF-8 plain text for the
 * documents that Create and Open start afterwards, until their Save: the
 * library escapes "\", "{" and "}", writes a line feed as a line break and
 * a tab as a tab, and writes every character beyond ASCII so that readers
 * show it whatever the document's code page. Readers draw a script that
 * the named font lacks in a font of their own that has it.
 */
#include <stdio.h>

#include "vandrix.h"

/* Each box: the language's name, a line feed, a sentence in it. */
static const struct {
  int right_to_left;
  const char *text;
} boxes[] = {
    {0, "English\nThe quick brown fox jumps over the lazy dog."},
    {0, "Français\nOù est la forêt ? Ça coûte 5 € à Noël."},
    {0, "Deutsch\nGrößere Straßen führen über die Brücke."},
    {0, "Polski\nZażółć gęślą jaźń w Łodzi."},
    {0, "Türkçe\nİstanbul'da ılık bir gün, Şişli'de çay."},
    {0, "Ελληνικά\nΚαλημέρα κόσμε, ελληνικά γράμματα."},
    {0, "Русский\nСъешь же ещё этих мягких французских булок."},
    {0, "中文\n你好，世界。中文排版测试。"},
    {0, "日本語\nこんにちは、世界。かなと漢字。"},
    {1, "עברית\nשלום עולם, מה שלומך היום"},
    {1, "العربية\nمرحبا بالعالم، كيف حالك؟"},
    {0, "Emoji\nA smile 😀, a party 🎉 and a globe 🌍."},
};

int main(int argc, char **argv) {
  const char *output = argc > 1 ? argv[1] : "languages.rtf";
  int i;
  SetOutputFormat(1);     /* the standard format */
  SetTextEncoding(65001); /* UTF-8, for the document that Create starts now */
  SetPageSize(11906, 16838); /* A4; positions count from the margins */
  Create(output, 1134, 1134, 1134, 1134);

  uint16_t navy = GetColorID(0, 0, 128);
  int32_t pale_blue = (int32_t)getrgbcolorid(230, 238, 250);
  WriteText(0, 1, 0, 2, 20, navy, 0, 0, 0, 9638, 700, "Arial", "One page, twelve languages");
  /* Two columns of six boxes, 4700 twips wide, inside the margins;
   * right-to-left scripts aligned right (Alignment 1). Their paragraphs
   * stay left-to-right, so a sentence ends in a letter here, not in a
   * neutral "?" that would stand at its right. */
  for (i = 0; i < (int)(sizeof boxes / sizeof boxes[0]); ++i) {
    int32_t left = (i % 2) * 4938, top = 1100 + (i / 2) * 1500;
    WriteText(0, 0, 0, boxes[i].right_to_left ? 1 : 0, 13, 0, pale_blue, left, top, 4700, 1200, "Arial",
              boxes[i].text);
  }
  /* Plain text: braces and backslashes need no escape, and a tab is a tab. */
  WriteText(0, 0, 0, 0, 11, navy, 0, 0, 10300, 9638, 600, "Courier New",
            "Plain text:\t{braces}, a back\\slash and \\par stay as they are.");
  Save();
  SetTextEncoding(1251); /* back to the default for later documents */
  printf("wrote %s\n", output);
  return 0;
}
