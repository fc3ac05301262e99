/*
 * A Windows host of vandrix.dll, as a customer's program would be: it loads
 * the DLL with LoadLibraryA, finds its functions with GetProcAddress and
 * calls them through __stdcall pointers with 32-bit arguments.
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
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <psapi.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "scenarios/scenarios.h"

/* ------------------------------------------------------------------------
 * The export table: every function, its ordinal and its argument slots.
 * Ordinal 7 is WriteImage a second time, exported without a name.
 */
typedef struct export_entry {
  const char *name;
  WORD ordinal;
  int slots;
} export_entry;

static const export_entry exports_table[] = {
    {"WriteWMF", 1, 5},        {"WriteVertLine", 2, 5}, {"WriteText", 3, 13},      {"WriteRect", 4, 7},
    {"WriteImage", 5, 6},      {"WritePage", 6, 0},     {NULL, 7, 6},              {"WriteHorizLine", 8, 5},
    {"Save", 9, 0},            {"Open", 10, 6},         {"getrgbcolorid", 11, 3}, {"GetColorID", 12, 3},
    {"Create", 13, 5},         {"SetOutputFormat", 14, 1},
};
#define EXPORT_COUNT (sizeof exports_table / sizeof exports_table[0])

static const char *const allowed_imports[] = {"KERNEL32.dll", "USER32.dll", "msvcrt.dll"};
#define ALLOWED_IMPORTS (sizeof allowed_imports / sizeof allowed_imports[0])

typedef void (*any_function)(void);

static any_function resolve(HMODULE dll, LPCSTR name_or_ordinal) {
  return (any_function)GetProcAddress(dll, name_or_ordinal);
}

static LPCSTR by_ordinal(WORD ordinal) { return (LPCSTR)(ULONG_PTR)ordinal; }

static int failures;

static void fail(const char *what, const char *detail) {
  printf("FAIL %s: %s\n", what, detail);
  fflush(stdout);
  ++failures;
}

/* ------------------------------------------------------------------------
 * Checks on the loaded image.
 */
static const IMAGE_DATA_DIRECTORY *directory(HMODULE dll, int which) {
  const BYTE *base = (const BYTE *)dll;
  const IMAGE_NT_HEADERS32 *nt = (const IMAGE_NT_HEADERS32 *)(base + ((const IMAGE_DOS_HEADER *)base)->e_lfanew);
  return &nt->OptionalHeader.DataDirectory[which];
}

static void check_export_directory(HMODULE dll) {
  const BYTE *base = (const BYTE *)dll;
  const IMAGE_EXPORT_DIRECTORY *ed =
      (const IMAGE_EXPORT_DIRECTORY *)(base + directory(dll, IMAGE_DIRECTORY_ENTRY_EXPORT)->VirtualAddress);
  const DWORD *names = (const DWORD *)(base + ed->AddressOfNames);
  const WORD *name_ordinals = (const WORD *)(base + ed->AddressOfNameOrdinals);
  size_t named = 0, i, j;
  char detail[160];
  for (i = 0; i < EXPORT_COUNT; ++i)
    if (exports_table[i].name) ++named;
  if (ed->Base != 1 || ed->NumberOfFunctions != EXPORT_COUNT || ed->NumberOfNames != named) {
    snprintf(detail, sizeof detail, "ordinal base %lu, %lu entries, %lu names; want 1, %u, %u",
             (unsigned long)ed->Base, (unsigned long)ed->NumberOfFunctions, (unsigned long)ed->NumberOfNames,
             (unsigned)EXPORT_COUNT, (unsigned)named);
    fail("export table", detail);
    return;
  }
  for (i = 0; i < ed->NumberOfNames; ++i) {
    const char *name = (const char *)(base + names[i]);
    WORD ordinal = (WORD)(name_ordinals[i] + ed->Base);
    int known = 0;
    for (j = 0; j < EXPORT_COUNT; ++j)
      if (exports_table[j].name && strcmp(exports_table[j].name, name) == 0 && exports_table[j].ordinal == ordinal)
        known = 1;
    if (!known) {
      snprintf(detail, sizeof detail, "name %s at ordinal %u", name, ordinal);
      fail("export table", detail);
    }
  }
}

static void check_imports(HMODULE dll) {
  const BYTE *base = (const BYTE *)dll;
  const IMAGE_IMPORT_DESCRIPTOR *d =
      (const IMAGE_IMPORT_DESCRIPTOR *)(base + directory(dll, IMAGE_DIRECTORY_ENTRY_IMPORT)->VirtualAddress);
  int seen[ALLOWED_IMPORTS] = {0};
  size_t i;
  for (; d->Name; ++d) {
    const char *name = (const char *)(base + d->Name);
    int allowed = 0;
    for (i = 0; i < ALLOWED_IMPORTS; ++i)
      if (lstrcmpiA(name, allowed_imports[i]) == 0) allowed = seen[i] = 1;
    if (!allowed) fail("imports", name);
  }
  if (directory(dll, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT)->Size != 0) fail("imports", "a delay-load table");
  for (i = 0; i < ALLOWED_IMPORTS; ++i)
    if (!seen[i]) fail("imports, missing", allowed_imports[i]);
}

static void check_ordinals(HMODULE dll) {
  size_t i;
  char detail[160];
  for (i = 0; i < EXPORT_COUNT; ++i) {
    const export_entry *e = &exports_table[i];
    any_function by_number = resolve(dll, by_ordinal(e->ordinal));
    char decorated[64];
    if (!by_number) {
      snprintf(detail, sizeof detail, "ordinal %u does not resolve", e->ordinal);
      fail("ordinals", detail);
      continue;
    }
    if (e->name && resolve(dll, e->name) != by_number) {
      snprintf(detail, sizeof detail, "%s and ordinal %u lead to different addresses", e->name, e->ordinal);
      fail("ordinals", detail);
    }
    /* Only the plain names are exported. */
    if (e->name) {
      snprintf(decorated, sizeof decorated, "%s@%d", e->name, e->slots * 4);
      if (resolve(dll, decorated)) fail("decorated name exported", decorated);
      snprintf(decorated, sizeof decorated, "_%s@%d", e->name, e->slots * 4);
      if (resolve(dll, decorated)) fail("decorated name exported", decorated);
    }
  }
  if (resolve(dll, by_ordinal(5)) != resolve(dll, by_ordinal(7))) fail("ordinals", "5 and 7 lead to different addresses");
  if (resolve(dll, by_ordinal(EXPORT_COUNT + 1))) fail("ordinals", "an ordinal past the last one resolves");
}

/* ------------------------------------------------------------------------
 * A call that counts the bytes its callee removes from the stack: it pushes
 * `count` slots of `args`, the last one first, calls `fn`, stores the result
 * in *result and returns the difference of the stack pointer across the
 * call. A stdcall function removes 4 bytes per slot, a cdecl one none.
 */
extern int call_counting_pops(any_function fn, const uint32_t *args, int count, uint32_t *result);
__asm__(
    ".text\n"
    ".globl _call_counting_pops\n"
    "_call_counting_pops:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 12(%ebp), %esi\n"
    "  movl 16(%ebp), %ecx\n"
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz 2f\n"
    "  pushl -4(%esi,%ecx,4)\n"
    "  decl %ecx\n"
    "  jmp 1b\n"
    "2:\n"
    "  movl %esp, %edi\n"
    "  call *8(%ebp)\n"
    "  movl 20(%ebp), %ecx\n"
    "  movl %eax, (%ecx)\n"
    "  movl %esp, %eax\n"
    "  subl %edi, %eax\n"
    "  leal -12(%ebp), %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");

static int32_t __cdecl weigh_cdecl(int32_t a, int32_t b, int32_t c) { return a + 10 * b + 100 * c; }
static int32_t __stdcall weigh_stdcall(int32_t a, int32_t b, int32_t c) { return a + 10 * b + 100 * c; }

/* The counter itself, on two functions whose conventions are known. */
static void check_pop_counter(void) {
  static const uint32_t args[] = {1, 2, 3};
  uint32_t result = 0;
  int removed = call_counting_pops((any_function)weigh_cdecl, args, 3, &result);
  if (removed != 0 || (int32_t)result != weigh_cdecl(1, 2, 3)) fail("stack counter", "wrong on a cdecl function");
  removed = call_counting_pops((any_function)weigh_stdcall, args, 3, &result);
  if (removed != 12 || (int32_t)result != weigh_stdcall(1, 2, 3)) fail("stack counter", "wrong on a stdcall function");
}

/* ------------------------------------------------------------------------
 * Helpers for the cases.
 */
static int read_whole(const char *path, char **data, long *size) {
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

/* 0 when the two files hold the same bytes, else a line saying where not. */
static const char *compare_files(const char *actual, const char *expected) {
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

static void put_file(const char *name, const char *bytes) {
  FILE *f = fopen(name, "wb");
  if (f) {
    fputs(bytes, f);
    fclose(f);
  }
}

static int contains(const char *path, const char *needle) {
  char *data = NULL;
  long size = 0;
  int found;
  if (!read_whole(path, &data, &size)) return 0;
  found = strstr(data, needle) != NULL;
  free(data);
  return found;
}

#define EXPECT(condition)                             \
  do {                                                \
    if (!(condition)) return "failed: " #condition; \
  } while (0)

static HMODULE library;

static any_function ordinal_function(WORD ordinal) { return resolve(library, by_ordinal(ordinal)); }

static int slots_of(WORD ordinal) {
  size_t i;
  for (i = 0; i < EXPORT_COUNT; ++i)
    if (exports_table[i].ordinal == ordinal) return exports_table[i].slots;
  return -1;
}

/* ------------------------------------------------------------------------
 * The cases that only a Windows host has. Each runs in the empty current
 * directory of its child process. `document` names the file that a fatal
 * case must leave as it was: the case copies it to <document>.before first,
 * or leaves no such copy when the document did not exist.
 */

/* Every ordinal called with the stack counter: each removes its slots. */
static const char *stdcall_everywhere(const vandrix_api *api) {
  static char detail[96];
  uint32_t doc = (uint32_t)(uintptr_t) "calls.rtf", pic = (uint32_t)(uintptr_t) "calls.png";
  uint32_t font = (uint32_t)(uintptr_t) "Arial", text = (uint32_t)(uintptr_t) "stack";
  struct {
    WORD ordinal;
    uint32_t args[13];
  } calls[] = {
      {14, {1}},
      {13, {doc, 1134, 1134, 1134, 1134}},
      {12, {0, 0, 255}},
      {11, {1, 2, 3}},
      {3, {0, 1, 0, 2, 14, 1, 0, 1000, 1000, 4000, 600, font, text}},
      {4, {10, 20, 30, 40, 0, 255, 5}},
      {8, {1000, 1700, 4000, 0, 20}},
      {2, {100, 200, 300, 0, 20}},
      {5, {0, 0, 800, 600, pic, 2}},
      {7, {1, 2, 3, 4, pic, 1}},
      {1, {1, 2, 3, 4, 5}},
      {6, {0}},
      {9, {0}},
      {10, {doc, 1, 2, 3, 4, 65537}},
      {9, {0}},
      {14, {0}},
  };
  size_t i;
  uint32_t result;
  (void)api;
  put_file("calls.png", "\x89PNG");
  for (i = 0; i < sizeof calls / sizeof calls[0]; ++i) {
    int slots = slots_of(calls[i].ordinal);
    int removed = call_counting_pops(ordinal_function(calls[i].ordinal), calls[i].args, slots, &result);
    if (removed != 4 * slots) {
      snprintf(detail, sizeof detail, "ordinal %u removed %d bytes of %d", calls[i].ordinal, removed, 4 * slots);
      return detail;
    }
  }
  EXPECT(contains("calls.rtf", "89504E47"));
  return NULL;
}

/* Only the low 16 bits of Open's new-page flag count: documents opened with
 * each flag, compared with the one opened with `same_as`. */
static const char *open_flag_bits(const vandrix_api *api) {
  static const struct {
    int32_t flag, same_as;
  } flags[] = {{0, 0}, {1, 1}, {65536, 0}, {65537, 1}, {-65535, 1}};
  static char name[32], twin[32], detail[160];
  const char *problem;
  size_t i;
  for (i = 0; i < sizeof flags / sizeof flags[0]; ++i) {
    snprintf(name, sizeof name, "flag%ld.rtf", (long)flags[i].flag);
    put_file(name, "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\r\nold text\\par\r\n}\r\n");
    api->Open(name, 0, 0, 0, 0, flags[i].flag);
    api->Save();
  }
  EXPECT(compare_files("flag0.rtf", "flag1.rtf") != NULL);
  for (i = 0; i < sizeof flags / sizeof flags[0]; ++i) {
    snprintf(name, sizeof name, "flag%ld.rtf", (long)flags[i].flag);
    snprintf(twin, sizeof twin, "flag%ld.rtf", (long)flags[i].same_as);
    if ((problem = compare_files(name, twin)) != NULL) {
      snprintf(detail, sizeof detail, "%s against %s: %s", name, twin, problem);
      return detail;
    }
  }
  return NULL;
}

/* Open shares the document for reading and writing: it opens a file that
 * another program holds open in a compatible way, and quietly fails on one
 * held open without write sharing. */
static const char *open_shared_document(const vandrix_api *api) {
  static const struct {
    DWORD access, share;
    int opens;
  } holders[] = {
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 1},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 1},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 1},
      {GENERIC_READ, FILE_SHARE_READ, 0},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, 0},
  };
  static char detail[96];
  size_t i;
  for (i = 0; i < sizeof holders / sizeof holders[0]; ++i) {
    HANDLE holder;
    uint16_t id;
    put_file("held.rtf", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\r\nold text\\par\r\n}\r\n");
    holder = CreateFileA("held.rtf", holders[i].access, holders[i].share, NULL, OPEN_EXISTING, 0, NULL);
    if (holder == INVALID_HANDLE_VALUE) return "the holder could not open the document";
    api->Create("unused.rtf", 0, 0, 0, 0);
    api->Open("held.rtf", 0, 0, 0, 0, 0);
    /* With the imported colour at index 1 a new colour gets 2; after a
     * failed Open the table is the empty one of Create. */
    id = api->GetColorID(9, 9, 9);
    CloseHandle(holder);
    api->Save();
    if ((id == 2) != holders[i].opens || contains("held.rtf", "\\red9\\green9\\blue9") != holders[i].opens) {
      snprintf(detail, sizeof detail, "holder %u: colour id %u, %s", (unsigned)i, id,
               holders[i].opens ? "expected the document opened" : "expected the open to fail");
      return detail;
    }
  }
  return NULL;
}

/* A picture that another program has open for writing, sharing it for
 * reading, is still embedded: the library shares it for writing too. */
static const char *picture_held_for_writing(const vandrix_api *api) {
  HANDLE holder;
  put_file("held.png", "\x89PNG");
  holder = CreateFileA("held.png", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (holder == INVALID_HANDLE_VALUE) return "the holder could not open the picture";
  api->Create("picture.rtf", 0, 0, 0, 0);
  api->WriteImage(0, 0, 8, 6, "held.png", 2);
  api->Save();
  CloseHandle(holder);
  EXPECT(contains("picture.rtf", "89504E47}}}}}"));
  return NULL;
}

/* A hidden document stays hidden when the save replaces it. */
static const char *hidden_document(const vandrix_api *api) {
  put_file("hidden.rtf", "old");
  EXPECT(SetFileAttributesA("hidden.rtf", FILE_ATTRIBUTE_HIDDEN));
  api->Create("hidden.rtf", 0, 0, 0, 0);
  api->Save();
  EXPECT(GetFileAttributesA("hidden.rtf") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT(!contains("hidden.rtf", "old"));
  return NULL;
}

/* Documents that cannot be written: the save ends the process with the
 * error number, and the document is left as it was. */
static const char *read_only_document(const vandrix_api *api) {
  put_file("readonly.rtf", "{\\rtf1 kept\\par\r\n}\r\n");
  EXPECT(CopyFileA("readonly.rtf", "readonly.rtf.before", FALSE));
  EXPECT(SetFileAttributesA("readonly.rtf", FILE_ATTRIBUTE_READONLY));
  api->Create("readonly.rtf", 0, 0, 0, 0);
  api->WritePage();
  api->Save();
  return "Save returned";
}

static const char *document_is_a_directory(const vandrix_api *api) {
  EXPECT(CreateDirectoryA("folder.rtf", NULL));
  api->Create("folder.rtf", 0, 0, 0, 0);
  api->Save();
  return "Save returned";
}

static const char *directory_missing(const vandrix_api *api) {
  api->Create("absent\\missing.rtf", 0, 0, 0, 0);
  api->Save();
  return "Save returned";
}

static const char *opened_then_read_only(const vandrix_api *api) {
  put_file("locked.rtf", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\r\nold text\\par\r\n}\r\n");
  EXPECT(CopyFileA("locked.rtf", "locked.rtf.before", FALSE));
  api->Open("locked.rtf", 0, 0, 0, 0, 1);
  EXPECT(SetFileAttributesA("locked.rtf", FILE_ATTRIBUTE_READONLY));
  api->Save();
  return "Save returned";
}

/* An existing document is replaced so that it keeps what it was: its
 * attributes and its creation time, which a move into place would lose.
 * Of what was set, what the file system holds is compared: Wine keeps the
 * system attribute but not "not content indexed", nor a creation time. */
static const char *replaced_document_keeps_its_file(const vandrix_api *api) {
  const DWORD kept = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  HANDLE file;
  FILETIME made = {0x2A69C000u, 0x01D6F3A0u}, created = {0, 0}, after = {0, 0};
  DWORD attributes, before;
  put_file("kept.rtf", "old");
  file = CreateFileA("kept.rtf", FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT(file != INVALID_HANDLE_VALUE);
  EXPECT(SetFileTime(file, &made, NULL, NULL));
  CloseHandle(file);
  file = CreateFileA("kept.rtf", FILE_READ_ATTRIBUTES, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT(file != INVALID_HANDLE_VALUE);
  EXPECT(GetFileTime(file, &created, NULL, NULL));
  CloseHandle(file);
  EXPECT(SetFileAttributesA("kept.rtf", FILE_ATTRIBUTE_ARCHIVE | kept));
  before = GetFileAttributesA("kept.rtf");
  EXPECT(before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_SYSTEM));
  api->Create("kept.rtf", 0, 0, 0, 0);
  api->WritePage();
  api->Save();
  EXPECT(!contains("kept.rtf", "old") && contains("kept.rtf", "\\page"));
  attributes = GetFileAttributesA("kept.rtf");
  EXPECT(attributes != INVALID_FILE_ATTRIBUTES && (attributes & kept) == (before & kept));
  file = CreateFileA("kept.rtf", FILE_READ_ATTRIBUTES, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT(file != INVALID_HANDLE_VALUE);
  EXPECT(GetFileTime(file, &after, NULL, NULL));
  CloseHandle(file);
  if (created.dwLowDateTime == made.dwLowDateTime && created.dwHighDateTime == made.dwHighDateTime) {
    EXPECT(after.dwLowDateTime == made.dwLowDateTime && after.dwHighDateTime == made.dwHighDateTime);
  } else {
    printf("win_replaced_document_keeps_its_file: the file system does not hold a creation time that is set "
           "(Wine's files have their Linux birth time): the creation time is not compared\n");
  }
  return NULL;
}

/* A document of more than 2 GiB from this 32-bit process: the items go to
 * disk as they come, so the process's memory stays within 16 MiB of what it
 * held before, and the file's size and its last bytes are right past the
 * offsets that a 32-bit number holds. The memory is read after every call
 * as well as at the end: Wine keeps no peak of private memory (its "peak"
 * is what the process holds when asked), so the highest reading stands for
 * the peak there. */
static const char *document_over_2_gib(const vandrix_api *api) {
  static char text[(1 << 20) - 4096];
  PROCESS_MEMORY_COUNTERS before, now;
  SIZE_T highest;
  LARGE_INTEGER size;
  HANDLE file;
  char tail[3];
  DWORD got = 0, started;
  long long written = 0;
  int i;
  memset(text, 'g', sizeof text - 1);
  EXPECT(K32GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before));
  highest = before.PagefileUsage;
  started = GetTickCount();
  api->Create("big.rtf", 0, 0, 0, 0);
  for (i = 0; written <= (2200ll << 20); ++i) {
    text[0] = (char)('a' + i % 26);
    api->WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, "Arial", text);
    written += sizeof text;
    EXPECT(K32GetProcessMemoryInfo(GetCurrentProcess(), &now, sizeof now));
    if (now.PagefileUsage > highest) highest = now.PagefileUsage;
  }
  api->Save();
  EXPECT(K32GetProcessMemoryInfo(GetCurrentProcess(), &now, sizeof now));
  if (now.PagefileUsage > highest) highest = now.PagefileUsage;
  if (now.PeakPagefileUsage > highest) highest = now.PeakPagefileUsage;
  file = CreateFileA("big.rtf", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT(file != INVALID_HANDLE_VALUE);
  EXPECT(GetFileSizeEx(file, &size) && size.QuadPart > written);
  size.QuadPart -= 3;
  EXPECT(SetFilePointerEx(file, size, NULL, FILE_BEGIN) && ReadFile(file, tail, 3, &got, NULL) && got == 3);
  CloseHandle(file);
  DeleteFileA("big.rtf");
  EXPECT(memcmp(tail, "}\r\n", 3) == 0);
  printf("%s: %lld bytes of items in %lu ms; highest private memory %lu KiB, %lu KiB before the document\n",
         "win_document_over_2_gib", written, (unsigned long)(GetTickCount() - started),
         (unsigned long)(highest >> 10), (unsigned long)(before.PagefileUsage >> 10));
  EXPECT(highest - before.PagefileUsage <= (16u << 20));
  return NULL;
}

static const vandrix_scenario windows_cases[] = {
    {"win_stdcall_everywhere", "calls.rtf", 0, stdcall_everywhere},
    {"win_open_flag_bits", "flag0.rtf", 0, open_flag_bits},
    {"win_open_shared_document", "held.rtf", 0, open_shared_document},
    {"win_picture_held_for_writing", "picture.rtf", 0, picture_held_for_writing},
    {"win_hidden_document", "hidden.rtf", 0, hidden_document},
    {"win_read_only_document", "readonly.rtf", ERROR_ACCESS_DENIED, read_only_document},
    {"win_document_is_a_directory", "folder.rtf", ERROR_ACCESS_DENIED, document_is_a_directory},
    {"win_directory_missing", "absent\\missing.rtf", ERROR_PATH_NOT_FOUND, directory_missing},
    {"win_opened_then_read_only", "locked.rtf", ERROR_ACCESS_DENIED, opened_then_read_only},
    {"win_replaced_document_keeps_its_file", "kept.rtf", 0, replaced_document_keeps_its_file},
    {"win_document_over_2_gib", "big.rtf", 0, document_over_2_gib},
};
#define WINDOWS_CASES (sizeof windows_cases / sizeof windows_cases[0])

/* Case numbers run through the shared scenarios, then the Windows cases. */
static const vandrix_scenario *case_at(size_t n) {
  if (n < vandrix_scenario_count) return &vandrix_scenarios[n];
  if (n < vandrix_scenario_count + WINDOWS_CASES) return &windows_cases[n - vandrix_scenario_count];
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
#define RESOLVE(field) api.field = (__typeof__(api.field))resolve(library, #field)
  RESOLVE(Create);
  RESOLVE(Open);
  RESOLVE(Save);
  RESOLVE(WritePage);
  RESOLVE(WriteText);
  RESOLVE(WriteRect);
  RESOLVE(WriteHorizLine);
  RESOLVE(WriteVertLine);
  RESOLVE(WriteImage);
  RESOLVE(WriteWMF);
  RESOLVE(GetColorID);
  RESOLVE(getrgbcolorid);
  RESOLVE(SetOutputFormat);
#undef RESOLVE
  problem = c->run(&api);
  if (problem) {
    printf("%s: %s\n", c->name, problem);
    fflush(stdout);
    return 1;
  }
  return 0;
}

/* ------------------------------------------------------------------------
 * The parent: the message box of a child's fatal end.
 */
typedef struct message_box {
  HWND window;
  char caption[64], text[128], button[32];
  int buttons, icons, owned;
} message_box;

typedef struct box_search {
  DWORD process;
  HWND found;
} box_search;

static BOOL CALLBACK find_box(HWND window, LPARAM param) {
  box_search *search = (box_search *)param;
  DWORD process = 0;
  char cls[16];
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  if (!GetClassNameA(window, cls, sizeof cls) || strcmp(cls, "#32770") != 0) return TRUE;
  search->found = window;
  return FALSE;
}

static BOOL CALLBACK count_controls(HWND control, LPARAM param) {
  message_box *box = (message_box *)param;
  char cls[16];
  if (!GetClassNameA(control, cls, sizeof cls)) return TRUE;
  if (lstrcmpiA(cls, "Button") == 0 && IsWindowVisible(control)) {
    ++box->buttons;
    GetWindowTextA(control, box->button, sizeof box->button);
  } else if (lstrcmpiA(cls, "Static") == 0 && (GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
             SendMessageA(control, STM_GETICON, 0, 0) != 0) {
    ++box->icons;
  }
  return TRUE;
}

/* Reads the box of `process` once it is up with its text; 0 if not yet. */
static int read_box(DWORD process, message_box *box) {
  box_search search = {process, NULL};
  EnumWindows(find_box, (LPARAM)&search);
  if (!search.found) return 0;
  memset(box, 0, sizeof *box);
  box->window = search.found;
  if (!GetDlgItemTextA(search.found, 0xFFFF, box->text, sizeof box->text)) return 0;
  GetWindowTextA(search.found, box->caption, sizeof box->caption);
  box->owned = GetWindow(search.found, GW_OWNER) != NULL;
  EnumChildWindows(search.found, count_controls, (LPARAM)box);
  return 1;
}

/* 0 when `box` is the library's fatal message for `code`. */
static const char *check_box(const message_box *box, int code) {
  static char detail[256];
  char want[32];
  const char *address;
  int i;
  snprintf(want, sizeof want, "Runtime error %3d at ", code);
  address = box->text + strlen(want);
  if (strncmp(box->text, want, strlen(want)) != 0 || strlen(address) != 8) goto wrong;
  for (i = 0; i < 8; ++i)
    if (!strchr("0123456789ABCDEF", address[i])) goto wrong;
  if (strcmp(box->caption, "Error") != 0) return "the caption is not \"Error\"";
  if (box->buttons != 1 || strcmp(box->button, "OK") != 0) return "the box has not one OK button";
  if (box->icons != 0) return "the box shows an icon";
  if (box->owned) return "the box has an owner window";
  return NULL;
wrong:
  snprintf(detail, sizeof detail, "the box says \"%s\"", box->text);
  return detail;
}

/* ------------------------------------------------------------------------
 * The parent: running one case in a child.
 */
static char self_path[MAX_PATH], dll_path[MAX_PATH], expected_dir[MAX_PATH], work_dir[MAX_PATH];

static void empty_directory(const char *dir) {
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

/* Names of scratch files that a save left in `dir`, or "". */
static const char *scratch_files(const char *dir) {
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
  size_t n, cases = vandrix_scenario_count + WINDOWS_CASES;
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
  check_export_directory(dll);
  check_imports(dll);
  check_ordinals(dll);
  check_pop_counter();
  printf("%s the DLL's tables, ordinals and the stack counter\n", failures ? "FAIL" : "ok  ");
  FreeLibrary(dll);

  for (n = 0; n < cases; ++n) run_case(n);
  printf("%d failure%s in %u cases\n", failures, failures == 1 ? "" : "s", (unsigned)cases);
  return failures ? 1 : 0;
}
