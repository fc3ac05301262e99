/*
 * A host built the way a user of the library builds one: by find_package,
 * by add_subdirectory or by pkg-config. It checks that the header it was
 * compiled with is the version its build system announced, then runs every
 * shared scenario that ends normally against the library it was linked
 * with, each in a new directory under the current one, and compares each
 * document with its reference.
 *
 *     host EXPECTED_DIR
 *
 * The build passes the announced version as HOST_VERSION_MAJOR, _MINOR and
 * _PATCH.
 */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vandrix.h>

#include "scenarios/scenarios.h"

#if VANDRIX_VERSION_MAJOR != HOST_VERSION_MAJOR || VANDRIX_VERSION_MINOR != HOST_VERSION_MINOR || \
    VANDRIX_VERSION_PATCH != HOST_VERSION_PATCH
#error "the build system announced another version than the header's"
#endif

static const vandrix_api library = {Create,        Open,          Save,       WritePage, WriteText,  WriteRect,
                                    WriteHorizLine, WriteVertLine, WriteImage, WriteWMF,  GetColorID, getrgbcolorid,
                                    SetOutputFormat, SetTextEncoding, SetPageSize, WriteTextRun, WriteLinkRun,
                                    SetDocumentInfo};

/* The whole file, or NULL; its size in *size. */
static char *read_file(const char *path, long *size) {
  FILE *f = fopen(path, "rb");
  char *bytes = NULL;
  if (f && fseek(f, 0, SEEK_END) == 0 && (*size = ftell(f)) >= 0 && fseek(f, 0, SEEK_SET) == 0 &&
      (bytes = malloc((size_t)*size + 1)) != NULL && fread(bytes, 1, (size_t)*size, f) != (size_t)*size) {
    free(bytes);
    bytes = NULL;
  }
  if (f) fclose(f);
  return bytes;
}

int main(int argc, char **argv) {
  char top[4096], expected_path[4096];
  size_t i;
  int failed = 0, ran = 0;
  if (argc != 2 || !getcwd(top, sizeof top)) {
    fprintf(stderr, "usage: host EXPECTED_DIR\n");
    return 2;
  }
  for (i = 0; i < vandrix_scenario_count; ++i) {
    const vandrix_scenario *s = &vandrix_scenarios[i];
    const char *problem;
    char *got, *want;
    long got_size = 0, want_size = 0;
    if (s->exit_code != 0) continue; /* those end the process: the native suite runs them */
    if ((mkdir(s->name, 0777) != 0 && access(s->name, W_OK) != 0) || chdir(s->name) != 0) {
      fprintf(stderr, "%s: cannot make its directory\n", s->name);
      return 2;
    }
    remove(s->document);
    problem = s->run(&library);
    snprintf(expected_path, sizeof expected_path, "%s/%s.rtf", argv[1], s->name);
    got = read_file(s->document, &got_size);
    want = read_file(expected_path, &want_size);
    if (problem) {
      printf("%s: %s\n", s->name, problem);
      ++failed;
    } else if (!got || !want || got_size != want_size || memcmp(got, want, (size_t)got_size) != 0) {
      printf("%s: %s differs from %s\n", s->name, s->document, expected_path);
      ++failed;
    }
    ++ran;
    free(got);
    free(want);
    if (chdir(top) != 0) return 2;
  }
  printf("vandrix %d.%d.%d: %d passed, %d failed\n", VANDRIX_VERSION_MAJOR, VANDRIX_VERSION_MINOR,
         VANDRIX_VERSION_PATCH, ran - failed, failed);
  return failed || ran == 0;
}
