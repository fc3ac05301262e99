/* merge_floor: what the merge host's Save cannot do with less, in plain C.
 * It makes the same insertions into the same document as `merge DOC [N]`:
 * the entry of the text's colour, (N / 256 % 256, 128, N % 256) or without
 * N (0, 128, 0), before the closing brace of the colour table where the
 * table has no such entry yet; the text box, in the bytes that the classic
 * format writes for it, before the brace that closes the document. The old
 * bytes before the colour entry are written from the block read to find
 * the table, those between the two insertions are copied inside the kernel
 * (copy_file_range), and the document is replaced as Save replaces it: the
 * new file flushed, renamed over the document, and its directory flushed.
 *
 * Where the two places are is read from the layout of bench/gendoc.c's
 * documents (the colour table within the first MiB, the document closed
 * by its last three bytes, "}" CR LF), which is checked; finding them in
 * any document is Open's work, which this floor does not do.
 *
 *   merge_floor DOC [N] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(const char *what)
{
    perror(what);
    return 1;
}

static int write_all(int fd, const char *p, size_t n)
{
    while (n > 0) {
        ssize_t k = write(fd, p, n);
        if (k <= 0)
            return -1;
        p += k;
        n -= (size_t)k;
    }
    return 0;
}

static int copy_range(int from, off_t at, off_t end, int to)
{
    while (at < end) {
        ssize_t k = copy_file_range(from, &at, to, NULL, (size_t)(end - at), 0);
        if (k <= 0)
            return -1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: merge_floor DOC [N]\n");
        return 2;
    }
    const char *doc = argv[1];
    long n = argc == 3 ? atol(argv[2]) : 0;
    int in = open(doc, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(doc);
    struct stat st;
    if (fstat(in, &st) != 0)
        return fail(doc);
    off_t size = st.st_size;

    static char head[1 << 20];
    ssize_t got = pread(in, head, sizeof head - 1, 0);
    if (got < 0)
        return fail(doc);
    head[got] = '\0';
    char tail[3];
    const char *table = strstr(head, "{\\colortbl");
    const char *table_end = table ? strchr(table, '}') : NULL;
    if (!table_end || size < 3 || pread(in, tail, 3, size - 3) != 3 || memcmp(tail, "}\r\n", 3) != 0) {
        fprintf(stderr, "merge_floor: %s is not laid out as gendoc lays out a document\n", doc);
        return 1;
    }
    /* The colour's index, as readers count the entries: its own entry's,
     * or the one after the last entry for a new entry. */
    char entry[64];
    int entry_len = snprintf(entry, sizeof entry, "\\red%ld\\green128\\blue%ld;\r\n", n / 256 % 256, n % 256);
    entry[entry_len - 2] = '\0';
    const char *found = strstr(table, entry);
    int added = !found || found > table_end;
    entry[entry_len - 2] = '\r';
    int index = 0;
    for (const char *p = table; p < (added ? table_end : found); p++)
        index += *p == ';';

    /* The new file beside the document. */
    char path[4200], dir[4096];
    const char *slash = strrchr(doc, '/');
    int dirlen = slash ? (int)(slash - doc) : 1;
    snprintf(dir, sizeof dir, "%.*s", dirlen, slash ? doc : ".");
    snprintf(path, sizeof path, "%s/.merge_floor.tmp", dir);
    int out = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0)
        return fail(path);

    char box[512];
    int box_len = snprintf(box, sizeof box,
                           "\r\n\\pard\\plain\r\n{\\shp{\\*\\shpinst\\shpleft1134\\shptop1134\\shpright5134"
                           "\\shpbottom1734{\\shptxt{\\sp{\\sn fillColor}{\\sv 14745599}}{\\sp{\\sn fline}{\\sv 0}}"
                           "\\b\\fs24\\f0\\cf%d Appended box \\par}}}\r\n",
                           index);
    off_t from = 0;
    if (added) {
        from = table_end - head;
        if (write_all(out, head, (size_t)from) != 0 || write_all(out, entry, (size_t)entry_len) != 0)
            return fail(path);
    }
    if (copy_range(in, from, size - 3, out) != 0 || write_all(out, box, (size_t)box_len) != 0 ||
        write_all(out, tail, 3) != 0)
        return fail(path);

    /* The durable replace. */
    if (fsync(out) != 0 || close(out) != 0)
        return fail(path);
    if (rename(path, doc) != 0)
        return fail(doc);
    int d = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0 || fsync(d) != 0)
        return fail(dir);
    close(d);
    close(in);
    return 0;
}
