/* picture: embeds one picture file, then saves.
 *
 *   picture OUT PICTURE */
#include <stdio.h>

#include "vandrix.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: picture OUT PICTURE\n");
        return 2;
    }
    Create(argv[1], 1134, 1134, 1134, 1134);
    WriteImage(0, 0, 8000, 6000, argv[2], 1);
    Save();
    return 0;
}
