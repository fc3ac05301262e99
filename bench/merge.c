/* merge: opens an existing document, adds one text box, and saves it in
 * place. With N, the box's text colour is a new one, (N / 256 % 256, 128,
 * N % 256), which the colour table takes as a new entry while no earlier
 * merge has added it; without N it is (0, 128, 0), which only the first
 * merge into a document adds.
 *
 *   merge DOC [N] */
#include <stdio.h>
#include <stdlib.h>

#include "vandrix.h"

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: merge DOC [N]\n");
        return 2;
    }
    long n = argc == 3 ? atol(argv[2]) : 0;
    Open(argv[1], 0, 0, 0, 0, 0);
    uint16_t color = GetColorID((uint8_t)(n / 256 % 256), 128, (uint8_t)(n % 256));
    WriteText(0, 1, 0, 0, 12, color, (int32_t)getrgbcolorid(255, 255, 224), 1134, 1134, 4000,
              600, "Arial", "Appended box");
    Save();
    return 0;
}
