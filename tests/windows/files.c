/*
 * Files for the Windows host's cases and its parent: read whole, compared,
 * written, searched (by 8-bit names, and by UTF-16 names through the wide
 * functions), and the work directories emptied and looked through for
 * scratch files.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "windows/host.h"

/* Gives the cases and the parent their file access, with failures returned as values and not
   counted here. Both whole-file readers allocate one byte more than the file and put a zero there,
   so the text searches can run on the buffer; the caller frees it, and only after a result of 1.
   The comparing and listing functions return NULL or an empty string when all is well, and
   otherwise text in a static buffer that the next call of the same function overwrites. Cleaning a
   directory goes through the wide functions and works depth first. */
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

/* The expected file is read first, so when both are missing the message names that one. */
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
  /* Stops at the first difference or at the end of the shorter file. If 5 bytes are the start of
     7, i ends at 5, which is still below one length and so counts as a difference. */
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

/* The search ends at the first zero byte in the file. A file that cannot be read counts as not
   containing the text. */
int contains(const char *path, const char *needle) {
  char *data = NULL;
  long size = 0;
  int found;
  if (!read_whole(path, &data, &size)) return 0;
  found = strstr(data, needle) != NULL;
  free(data);
  return found;
}

int read_whole_w(const wchar_t *path, char **data, long *size) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  LARGE_INTEGER length;
  DWORD got = 0;
  if (file == INVALID_HANDLE_VALUE) return 0;
  /* The allocation comes last, so a failure here leaves nothing to free. The limit of 1 GiB keeps
     the size within the DWORD and the long used below. */
  if (!GetFileSizeEx(file, &length) || length.QuadPart > (1 << 30) ||
      !(*data = (char *)malloc((size_t)length.QuadPart + 1))) {
    CloseHandle(file);
    return 0;
  }
  if (!ReadFile(file, *data, (DWORD)length.QuadPart, &got, NULL) || got != (DWORD)length.QuadPart) {
    CloseHandle(file);
    free(*data);
    return 0;
  }
  CloseHandle(file);
  (*data)[got] = 0;
  *size = (long)got;
  return 1;
}

int contains_w(const wchar_t *path, const char *needle) {
  char *data = NULL;
  long size = 0;
  int found;
  if (!read_whole_w(path, &data, &size)) return 0;
  found = strstr(data, needle) != NULL;
  free(data);
  return found;
}

int put_file_w(const wchar_t *name, const char *bytes) {
  HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD wrote = 0, size = (DWORD)strlen(bytes);
  int done;
  if (file == INVALID_HANDLE_VALUE) return 0;
  done = WriteFile(file, bytes, size, &wrote, NULL) && wrote == size;
  /* CloseHandle stands first so that the handle is closed even after a failed write. */
  return CloseHandle(file) && done;
}

/* Names are compared exactly, case included, and must not repeat in the list, because the final
   test compares the number of entries found with count. A subdirectory counts as an entry too. */
const char *directory_holds_only(const wchar_t *const *names, size_t count) {
  static char detail[MAX_PATH * 3];
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"*", &found);
  size_t seen = 0, i;
  if (search == INVALID_HANDLE_VALUE) return "the directory cannot be listed";
  do {
    int known = 0;
    if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
    for (i = 0; i < count; ++i)
      if (wcscmp(found.cFileName, names[i]) == 0) known = 1;
    if (!known) {
      int n = snprintf(detail, sizeof detail, "an unexpected file, UTF-16");
      const wchar_t *c;
      /* Each code unit takes 5 characters, as in " 00E9", and the margin of 8 leaves room for one
         more with its terminator. */
      for (c = found.cFileName; *c && n > 0 && (size_t)n < sizeof detail - 8; ++c)
        n += snprintf(detail + n, sizeof detail - (size_t)n, " %04X", (unsigned)*c);
      FindClose(search);
      return detail;
    }
    ++seen;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  if (seen != count) {
    snprintf(detail, sizeof detail, "%u of the %u files expected", (unsigned)seen, (unsigned)count);
    return detail;
  }
  return NULL;
}

/* By the wide functions, so that names that the ANSI code page cannot
 * spell go too. */
static void empty_wide_directory(const wchar_t *dir) {
  wchar_t pattern[MAX_PATH + 4], path[2 * MAX_PATH];
  WIN32_FIND_DATAW found;
  HANDLE search;
  /* A path of 260 units, the two of the pattern and the terminator make 263, which fits the 264 of
     pattern. */
  if (wcslen(dir) > MAX_PATH) return;
  wcscpy(pattern, dir);
  wcscat(pattern, L"\\*");
  search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
    /* Counts the separator; the >= keeps one place for the terminator. An entry with a longer path
       is left where it is. */
    if (wcslen(dir) + 1 + wcslen(found.cFileName) >= sizeof path / sizeof path[0]) continue;
    wcscpy(path, dir);
    wcscat(path, L"\\");
    wcscat(path, found.cFileName);
    /* A read-only file cannot be deleted until that attribute is cleared. The test below uses the
       attributes found by the search, so this call does not affect it. */
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      /* RemoveDirectoryW takes only an empty directory, so the contents go first. */
      empty_wide_directory(path);
      RemoveDirectoryW(path);
    } else {
      DeleteFileW(path);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void empty_directory(const char *dir) {
  wchar_t wide[MAX_PATH + 1];
  /* The length of -1 converts the terminator too. A path that does not fit gives 0, and nothing is
     removed. */
  if (MultiByteToWideChar(CP_ACP, 0, dir, -1, wide, MAX_PATH + 1) > 0) empty_wide_directory(wide);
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
    /* Each name is followed by a space. Once the buffer is full the text is cut short, and further
       names add nothing. */
    snprintf(names + used, sizeof names - used, "%s ", found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

