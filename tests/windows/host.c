/*
 * A Windows host of vandrix.dll, as a customer's program would be: it loads
 * the DLL with LoadLibraryA, finds its functions with GetProcAddress and
 * calls them through function pointers of the header's types (__stdcall on
 * 32-bit Windows). Built 32-bit it loads the 32-bit DLL, built 64-bit the
 * 64-bit one: a DLL of the other kind does not load (error 193).
 *
 *   host.exe DLL EXPECTED-DIR WORK-DIR
 *
 * checks the DLL's export and import tables and its ordinals, then runs
 * every case in a child process of its own (host.exe --case N DLL), in an
 * empty directory WORK-DIR\<case name>: the shared scenarios, byte for byte
 * against EXPECTED-DIR\<name>.rtf, and the cases below that only a Windows
 * host has. A child that ends through the library's fatal path shows a
 * message box; this parent finds it, checks it and presses OK, as a user
 * would, and then checks the exit code and that the document is as it was.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "windows/host.h"

int failures;

void fail(const char *what, const char *detail) {
  printf("FAIL %s: %s\n", what, detail);
  fflush(stdout);
  ++failures;
}

/* Case numbers run through the shared scenarios, then the Windows cases. */
static const vandrix_scenario *case_at(size_t n) {
  if (n < vandrix_scenario_count) return &vandrix_scenarios[n];
  if (n < vandrix_scenario_count + windows_case_count) return &windows_cases[n - vandrix_scenario_count];
  return NULL;
}

static int is_windows_case(size_t n) { return n >= vandrix_scenario_count; }

/* ------------------------------------------------------------------------
 * The child: one case, with the functions resolved by name.
 */
static int run_child(size_t n, const char *dll_path) {
  const vandrix_scenario *c = case_at(n);
  vandrix_api api;
  const char *problem;
  if (!c) return 1;
  library = LoadLibraryA(dll_path);
  if (!library) {
    printf("cannot load %s: error %lu\n", dll_path, (unsigned long)GetLastError());
    return 1;
  }
  if (!resolve_api(library, &api)) {
    printf("%s: a function of the DLL does not resolve by its name\n", c->name);
    return 1;
  }
  problem = c->run(&api);
  if (problem) {
    printf("%s: %s\n", c->name, problem);
    fflush(stdout);
    return 1;
  }
  return 0;
}

/* ------------------------------------------------------------------------
 * The parent: running one case in a child, pressing OK on its message box.
 */
static char self_path[MAX_PATH], dll_path[MAX_PATH], expected_dir[MAX_PATH], work_dir[MAX_PATH];

/* A guard against a child that never ends, not a measure of speed. */
#define HANG_GUARD_MS 120000u

static void run_case(size_t n) {
  const vandrix_scenario *c = case_at(n);
  char dir[MAX_PATH + 64], command[3 * MAX_PATH], document[2 * MAX_PATH], reference[2 * MAX_PATH];
  char detail[2 * MAX_PATH];
  STARTUPINFOA startup;
  PROCESS_INFORMATION child;
  message_box box;
  int box_seen = 0;
  DWORD started, code = 0;
  const char *problem;
  int failures_before = failures;

  snprintf(dir, sizeof dir, "%s\\%s", work_dir, c->name);
  CreateDirectoryA(dir, NULL);
  empty_directory(dir);
  snprintf(command, sizeof command, "\"%s\" --case %u \"%s\"", self_path, (unsigned)n, dll_path);
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, dir, &startup, &child)) {
    snprintf(detail, sizeof detail, "cannot start a child: error %lu", (unsigned long)GetLastError());
    fail(c->name, detail);
    return;
  }
  started = GetTickCount();
  while (WaitForSingleObject(child.hProcess, 10) == WAIT_TIMEOUT) {
    if (!box_seen && read_box(child.dwProcessId, &box)) {
      box_seen = 1;
      /* Pressing OK, as the user would. */
      PostMessageA(box.window, WM_COMMAND, IDOK, 0);
    }
    if (GetTickCount() - started > HANG_GUARD_MS) {
      TerminateProcess(child.hProcess, 255);
      fail(c->name, box_seen ? "the process did not end after its message box" : "the child did not end");
      break;
    }
  }
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  if ((int)code != c->exit_code) {
    snprintf(detail, sizeof detail, "exit code %lu, expected %d", (unsigned long)code, c->exit_code);
    fail(c->name, detail);
  }
  if (c->exit_code != 0) {
    if (!box_seen) fail(c->name, "no message box before the end");
    else if ((problem = check_box(&box, c->exit_code)) != NULL) fail(c->name, problem);
  } else if (box_seen) {
    snprintf(detail, sizeof detail, "unexpected message box \"%s\"", box.text);
    fail(c->name, detail);
  }

  snprintf(document, sizeof document, "%s\\%s", dir, c->document);
  if (!is_windows_case(n)) {
    snprintf(reference, sizeof reference, "%s\\%s.rtf", expected_dir, c->name);
    if ((problem = compare_files(document, reference)) != NULL) fail(c->name, problem);
  } else if (c->exit_code != 0) {
    /* Left as it was: the copy taken before, or still no file at all. */
    snprintf(reference, sizeof reference, "%s.before", document);
    if (GetFileAttributesA(reference) != INVALID_FILE_ATTRIBUTES) {
      if ((problem = compare_files(document, reference)) != NULL) fail(c->name, problem);
    } else {
      DWORD attributes = GetFileAttributesA(document);
      if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        fail(c->name, "a document was written");
    }
  }
  problem = scratch_files(dir);
  if (*problem) {
    snprintf(detail, sizeof detail, "scratch files left: %s", problem);
    fail(c->name, detail);
  }
  if (failures == failures_before) printf("ok   %s\n", c->name);
  fflush(stdout);
}

static int full_path(const char *path, char *out) {
  DWORD n = GetFullPathNameA(path, MAX_PATH, out, NULL);
  return n > 0 && n < MAX_PATH;
}

int main(int argc, char **argv) {
  size_t n, cases = vandrix_scenario_count + windows_case_count;
  HMODULE dll;

  if (argc == 4 && strcmp(argv[1], "--case") == 0) return run_child((size_t)strtoul(argv[2], NULL, 10), argv[3]);
  if (argc != 4) {
    fprintf(stderr, "usage: host DLL EXPECTED-DIR WORK-DIR\n");
    return 2;
  }
  if (!GetModuleFileNameA(NULL, self_path, sizeof self_path) || !full_path(argv[1], dll_path) ||
      !full_path(argv[2], expected_dir) || !full_path(argv[3], work_dir)) {
    fprintf(stderr, "a path is too long\n");
    return 2;
  }
  CreateDirectoryA(work_dir, NULL);

  dll = LoadLibraryA(dll_path);
  if (!dll) {
    printf("FAIL load: %s, error %lu\n", dll_path, (unsigned long)GetLastError());
    return 1;
  }
  check_dll(dll);
#if defined(__i386__)
  printf("%s the DLL's tables, ordinals and the stack counter\n", failures ? "FAIL" : "ok  ");
#else
  printf("%s the DLL's tables and ordinals\n", failures ? "FAIL" : "ok  ");
#endif
  FreeLibrary(dll);

  for (n = 0; n < cases; ++n) run_case(n);
  printf("%d failure%s in %u cases\n", failures, failures == 1 ? "" : "s", (unsigned)cases);
  return failures ? 1 : 0;
}
