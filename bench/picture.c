/* picture: embeds one picture file, then saves; in the output format
 * FORMAT (0 the classic one, the default; 1 the standard one).
 *
 *   picture OUT PICTURE [FORMAT] */
#include <stdio.h>
#include <stdlib.h>

#include "vandrix.h"

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: picture OUT PICTURE [FORMAT]\n");
        return 2;
    }
    if (argc == 4)
        SetOutputFormat(atoi(argv[3]));
    Create(argv[1], 1134, 1134, 1134, 1134);
    WriteImage(0, 0, 8000, 6000, argv[2], 1);
    Save();
    return 0;
}
