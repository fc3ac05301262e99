/*
 * What the parts of the Windows host share; host.c says what the host does.
 *
 *   exports.c        the DLL's export and import tables, its ordinals, the
 *                    calls by slots (the stack counter on 32-bit Windows),
 *                    and the functions resolved by name
 *   files.c          reading, writing and comparing files, and the work
 *                    directories
 *   windows_cases.c  the cases that only a Windows host has
 *   message_box.c    the message box of a child's fatal end, found and read
 *   host.c           the cases run one by one in child processes, and main
 */
#ifndef VANDRIX_WINDOWS_HOST_H
#define VANDRIX_WINDOWS_HOST_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "scenarios/scenarios.h"

/* host.c: a failure of the run, printed at once and counted. */
extern int failures;
void fail(const char *what, const char *detail);

/* exports.c */
typedef void (*any_function)(void);
any_function resolve(HMODULE dll, LPCSTR name_or_ordinal);
LPCSTR by_ordinal(WORD ordinal);
/* The DLL's tables and ordinals, and on 32-bit Windows the stack counter
 * on two functions whose conventions are known: each problem is a
 * failure. */
void check_dll(HMODULE dll);
#if defined(__i386__)
/* Calls `fn` with `count` 32-bit slots of `args`, the last one pushed
 * first; stores the result in *result and returns the bytes that the
 * callee removed from the stack: 4 a slot for stdcall, none for cdecl. */
int call_counting_pops(any_function fn, const uintptr_t *args, int count, uintptr_t *result);
#else
/* Calls `fn` with `count` 64-bit slots of `args` (at most 13) in x64's one
 * convention and returns what it left in the result register. */
uintptr_t call_with_slots(any_function fn, const uintptr_t *args, int count);
#endif
/* The argument slots of the export at `ordinal`, and the bits of its
 * result (0 for none); -1 for no such export. */
int slots_of(WORD ordinal);
int result_bits_of(WORD ordinal);
/* The DLL as the child loaded it, its functions by ordinal, and all of
 * them by name: 0 when one does not resolve. */
extern HMODULE library;
any_function ordinal_function(WORD ordinal);
int resolve_api(HMODULE dll, vandrix_api *api);

/* files.c */
int read_whole(const char *path, char **data, long *size);
/* 0 when the two files hold the same bytes, else a line saying where not. */
const char *compare_files(const char *actual, const char *expected);
void put_file(const char *name, const char *bytes);
int contains(const char *path, const char *needle);
void empty_directory(const char *dir);
/* The same by UTF-16 names, through the wide functions. */
int read_whole_w(const wchar_t *path, char **data, long *size);
int contains_w(const wchar_t *path, const char *needle);
int put_file_w(const wchar_t *name, const char *bytes);
/* 0 when the current directory holds exactly the files `names`, else a
 * line that names (in UTF-16 code units) the first other file, or says
 * how many of them are there. */
const char *directory_holds_only(const wchar_t *const *names, size_t count);
/* Names of scratch files that a save left in `dir`, or "". */
const char *scratch_files(const char *dir);

/* windows_cases.c: each as a scenario whose run returns 0 or a problem. */
extern const vandrix_scenario windows_cases[];
extern const size_t windows_case_count;

/* message_box.c */
typedef struct message_box {
  HWND window;
  char caption[64], text[128], button[32];
  int buttons, icons, owned;
} message_box;
/* Reads the box of `process` once it is up with its text; 0 if not yet. */
int read_box(DWORD process, message_box *box);
/* 0 when `box` is the library's fatal message for `code`. */
const char *check_box(const message_box *box, int code);

/* For the cases: the problem that ends one. */
#define EXPECT(condition)                             \
  do {                                                \
    if (!(condition)) return "failed: " #condition; \
  } while (0)

#endif
