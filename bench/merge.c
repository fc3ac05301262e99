/* merge: opens an existing document, adds one colour and one text box, and
 * saves it in place.
 *
 *   merge DOC */
#include <stdio.h>

#include "vandrix.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: merge DOC\n");
        return 2;
    }
    Open(argv[1], 0, 0, 0, 0, 0);
    uint16_t color = GetColorID(0, 128, 0);
    WriteText(0, 1, 0, 0, 12, color, (int32_t)getrgbcolorid(255, 255, 224), 1134, 1134, 4000,
              600, "Arial", "Appended box");
    Save();
    return 0;
}
