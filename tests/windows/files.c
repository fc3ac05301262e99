/*
 * Files for the Windows host's cases and its parent: read whole, compared,
 * written, searched, and the work directories emptied and looked through
 * for scratch files.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "windows/host.h"

int read_whole(const char *path, char **data, long *size) {
  FILE *f = fopen(path, "rb");
  long n;
  if (!f) return 0;
  fseek(f, 0, SEEK_END);
  n = ftell(f);
  fseek(f, 0, SEEK_SET);
  *data = (char *)malloc((size_t)n + 1);
  if (!*data || fread(*data, 1, (size_t)n, f) != (size_t)n) {
    fclose(f);
    free(*data);
    return 0;
  }
  (*data)[n] = 0;
  *size = n;
  fclose(f);
  return 1;
}

const char *compare_files(const char *actual, const char *expected) {
  static char detail[MAX_PATH + 80];
  char *a = NULL, *e = NULL;
  long na = 0, ne = 0, i;
  if (!read_whole(expected, &e, &ne)) {
    snprintf(detail, sizeof detail, "cannot read %s", expected);
    return detail;
  }
  if (!read_whole(actual, &a, &na)) {
    free(e);
    snprintf(detail, sizeof detail, "cannot read %s", actual);
    return detail;
  }
  for (i = 0; i < na && i < ne && a[i] == e[i]; ++i) {
  }
  if (i < na || i < ne)
    snprintf(detail, sizeof detail, "%ld bytes, %ld expected; the first difference is at offset %ld", na, ne, i);
  free(a);
  free(e);
  return i < na || i < ne ? detail : NULL;
}

void put_file(const char *name, const char *bytes) {
  FILE *f = fopen(name, "wb");
  if (f) {
    fputs(bytes, f);
    fclose(f);
  }
}

int contains(const char *path, const char *needle) {
  char *data = NULL;
  long size = 0;
  int found;
  if (!read_whole(path, &data, &size)) return 0;
  found = strstr(data, needle) != NULL;
  free(data);
  return found;
}

void empty_directory(const char *dir) {
  char pattern[MAX_PATH + 4], path[2 * MAX_PATH];
  WIN32_FIND_DATAA found;
  HANDLE search;
  snprintf(pattern, sizeof pattern, "%s\\*", dir);
  search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0) continue;
    snprintf(path, sizeof path, "%s\\%s", dir, found.cFileName);
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      empty_directory(path);
      RemoveDirectoryA(path);
    } else {
      DeleteFileA(path);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

const char *scratch_files(const char *dir) {
  static char names[256];
  char pattern[MAX_PATH + 16];
  WIN32_FIND_DATAA found;
  HANDLE search;
  names[0] = 0;
  snprintf(pattern, sizeof pattern, "%s\\.vandrix-*", dir);
  search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    size_t used = strlen(names);
    snprintf(names + used, sizeof names - used, "%s ", found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

