/*
 * invoice.c: an invoice on A4 from UTF-8 text, with runs of their own
 * formatting in its boxes, a link to pay, and the document's title and
 * author.
 *
 *     invoice [OUTPUT.rtf]
 *
 * WriteText starts a box with its first run; each WriteTextRun after it
 * appends a run with formatting of its own (bold, italic, underline, size,
 * colour, font) to that box, and WriteLinkRun a run that is a link.
 * SetDocumentInfo gives the documents that Create starts afterwards their
 * title, author and other properties, which readers show as the file's
 * own (a PDF made of it carries them).
 */
#include <stdio.h>

#include "vandrix.h"

enum { Left = 0, Width = 9638 }; /* the text width of A4 with 2 cm margins */

int main(int argc, char **argv) {
  const char *output = argc > 1 ? argv[1] : "invoice.rtf";
  SetOutputFormat(1);     /* the standard format */
  SetTextEncoding(65001); /* UTF-8 plain text */
  SetPageSize(11906, 16838);
  SetDocumentInfo(1, "Invoice 2026-0142");
  SetDocumentInfo(3, "Zoë Müller, Müller & Söhne");
  SetDocumentInfo(2, "Invoice for the printing of 500 catalogues");
  Create(output, 1134, 1134, 1134, 1134);

  uint16_t grey = GetColorID(90, 90, 90);
  uint16_t red = GetColorID(200, 30, 30);
  uint16_t blue = GetColorID(20, 60, 170);
  uint32_t pale = getrgbcolorid(235, 241, 250);

  /* The heading, and the seller in a run of its own size and colour. */
  WriteText(0, 1, 0, 0, 24, 0, 0, Left, 0, Width, 700, "Arial", "Invoice 2026-0142");
  WriteText(0, 0, 0, 0, 10, grey, 0, Left, 800, Width, 900, "Arial",
            "Müller & Söhne, Druckerei\nHauptstraße 12, 80331 München\n");
  WriteTextRun(0, 0, 1, 10, grey, NULL, "Invoice date: 31 December 2026");

  /* The lines of the invoice, and the total in bold. */
  WriteHorizLine(Left, 1900, Width, 0, 12700);
  WriteText(0, 0, 0, 0, 11, 0, 0, Left, 2000, 7000, 1200, "Arial",
            "500 catalogues, 48 pages, four colours\nDesign and proofs\nDelivery to Graz");
  WriteText(0, 0, 0, 1, 11, 0, 0, 7200, 2000, 2438, 1200, "Arial", "2 450,00 €\n380,00 €\n95,00 €");
  WriteHorizLine(Left, 3300, Width, 0, 12700);
  WriteText(0, 0, 0, 1, 12, 0, pale, 4800, 3400, 4838, 500, "Arial", "Total due: ");
  WriteTextRun(0, 1, 0, 12, 0, NULL, "2 925,00 €");

  /* A sentence with one coloured word, an italic note, and the link. */
  WriteText(0, 0, 0, 0, 11, 0, 0, Left, 4200, Width, 900, "Arial", "Please pay within ");
  WriteTextRun(0, 1, 0, 11, red, NULL, "14 days");
  WriteTextRun(0, 0, 0, 11, 0, NULL, " of the invoice date, by transfer or online: ");
  WriteLinkRun(1, 0, 0, 11, blue, NULL, "pay this invoice", "https://pay.example.com/invoice/2026-0142");
  WriteTextRun(0, 0, 0, 11, 0, NULL, ".");
  WriteText(0, 0, 1, 0, 9, grey, 0, Left, 5200, Width, 600, "Arial",
            "Note: the catalogues were printed on recycled paper; ");
  WriteTextRun(0, 0, 1, 9, grey, "Georgia", "thank you for your order.");
  Save();
  printf("wrote %s\n", output);
  return 0;
}
