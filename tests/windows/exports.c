/*
 * The DLL as a loader sees it: its export table (every function, its
 * ordinal, its argument slots and the bits of its result), its imports,
 * its ordinals and the plain names that lead to them, the functions called
 * by their slots (on 32-bit Windows with the bytes each removes from the
 * stack), and the functions resolved by name for a case.
 */
#include <stdio.h>
#include <string.h>

#include "windows/export_table.h"
#include "windows/host.h"

/* The export table, as include/vandrix.h declares it (windows/export_table.h is
 * written from it at build time): every function, its ordinal, its argument
 * slots and the bits of its result (0 for none). Ordinal 7 is WriteImage a
 * second time, exported without a name.
 */
typedef struct export_entry {
  const char *name;
  WORD ordinal;
  int slots, result_bits;
} export_entry;

#define ROW(name, ordinal, slots, bytes, result_bits, named) {named ? #name : NULL, ordinal, slots, result_bits},
static const export_entry exports_table[] = {VANDRIX_EXPORTS(ROW)};
#undef ROW
#define EXPORT_COUNT (sizeof exports_table / sizeof exports_table[0])

/* The highest ordinal of the table: the length of the DLL's export address
 * table, in which an ordinal that the table has not is an empty entry. */
static WORD highest_ordinal(void) {
  WORD highest = 0;
  size_t i;
  for (i = 0; i < EXPORT_COUNT; ++i)
    if (exports_table[i].ordinal > highest) highest = exports_table[i].ordinal;
  return highest;
}

/* The list works both ways: an import outside it is a failure, and so is an entry of it that the
   DLL does not import. */
static const char *const allowed_imports[] = {"KERNEL32.dll", "USER32.dll", "msvcrt.dll"};
#define ALLOWED_IMPORTS (sizeof allowed_imports / sizeof allowed_imports[0])

/* Takes a name or a value made by by_ordinal, and gives NULL when the DLL has no such export. The
   result has a placeholder type, so cast it to the function's real type before a direct call. */
any_function resolve(HMODULE dll, LPCSTR name_or_ordinal) {
  return (any_function)GetProcAddress(dll, name_or_ordinal);
}

/* GetProcAddress reads a pointer whose high part is zero as an ordinal held in the low word. The
   WORD parameter keeps the value in that range. */
LPCSTR by_ordinal(WORD ordinal) { return (LPCSTR)(ULONG_PTR)ordinal; }

static const IMAGE_DATA_DIRECTORY *directory(HMODULE dll, int which) {
  const BYTE *base = (const BYTE *)dll;
  /* The headers of this host's own kind: a DLL of the other kind does not load. */
  const IMAGE_NT_HEADERS *nt = (const IMAGE_NT_HEADERS *)(base + ((const IMAGE_DOS_HEADER *)base)->e_lfanew);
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
  if (ed->Base != 1 || ed->NumberOfFunctions != highest_ordinal() || ed->NumberOfNames != named) {
    snprintf(detail, sizeof detail, "ordinal base %lu, %lu entries, %lu names; want 1, %u, %u",
             (unsigned long)ed->Base, (unsigned long)ed->NumberOfFunctions, (unsigned long)ed->NumberOfNames,
             (unsigned)highest_ordinal(), (unsigned)named);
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
  /* The descriptors carry no count; one with a zero Name ends them. */
  for (; d->Name; ++d) {
    const char *name = (const char *)(base + d->Name);
    int allowed = 0;
    /* One match sets both flags: this import is allowed, and this entry of the list has been seen.
       The comparison ignores case, as DLL names do on Windows. */
    for (i = 0; i < ALLOWED_IMPORTS; ++i)
      if (lstrcmpiA(name, allowed_imports[i]) == 0) allowed = seen[i] = 1;
    if (!allowed) fail("imports", name);
  }
  /* Delay-loaded DLLs are listed in a directory of their own, which the loop above does not reach. */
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
    /* Only the plain names are exported (and on x64 there are no others). */
    if (e->name) {
      snprintf(decorated, sizeof decorated, "%s@%d", e->name, e->slots * 4);
      if (resolve(dll, decorated)) fail("decorated name exported", decorated);
      snprintf(decorated, sizeof decorated, "_%s@%d", e->name, e->slots * 4);
      if (resolve(dll, decorated)) fail("decorated name exported", decorated);
    }
  }
  if (resolve(dll, by_ordinal(5)) != resolve(dll, by_ordinal(7))) fail("ordinals", "5 and 7 lead to different addresses");
  for (i = 1; i <= (size_t)highest_ordinal() + 1; ++i) {
    if (slots_of((WORD)i) < 0 && resolve(dll, by_ordinal((WORD)i))) {
      snprintf(detail, sizeof detail, "ordinal %u, which the table has not, resolves", (unsigned)i);
      fail("ordinals", detail);
    }
  }
}

#if defined(__i386__)
/* The stack counter: it pushes `count` slots of `args`, the last one
 * first, calls `fn`, stores the result in *result and returns the
 * difference of the stack pointer across the call. */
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

/* Each argument has its own weight, so a wrong order shows in the result: 1, 2, 3 give 321, while
   the reverse order would give 123. */
static int32_t __cdecl weigh_cdecl(int32_t a, int32_t b, int32_t c) { return a + 10 * b + 100 * c; }
static int32_t __stdcall weigh_stdcall(int32_t a, int32_t b, int32_t c) { return a + 10 * b + 100 * c; }

/* The counter itself, on two functions whose conventions are known. */
static void check_pop_counter(void) {
  static const uintptr_t args[] = {1, 2, 3};
  uintptr_t result = 0;
  int removed = call_counting_pops((any_function)weigh_cdecl, args, 3, &result);
  if (removed != 0 || (int32_t)result != weigh_cdecl(1, 2, 3)) fail("stack counter", "wrong on a cdecl function");
  removed = call_counting_pops((any_function)weigh_stdcall, args, 3, &result);
  if (removed != 12 || (int32_t)result != weigh_stdcall(1, 2, 3)) fail("stack counter", "wrong on a stdcall function");
}

#else
/* x64 has one convention: the first four slots in registers, the others on
 * the stack, which the caller cleans up. A function reads as many slots as
 * it has arguments, each 32-bit one in the low half of its slot, so that
 * one type of pointer calls them all. */
typedef uintptr_t (*thirteen_slots)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                    uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);

uintptr_t call_with_slots(any_function fn, const uintptr_t *args, int count) {
  uintptr_t a[13] = {0};
  int i;
  for (i = 0; i < count && i < 13; ++i) a[i] = args[i];
  return ((thirteen_slots)fn)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                                a[12]);
}
#endif

void check_dll(HMODULE dll) {
  check_export_directory(dll);
  check_imports(dll);
  check_ordinals(dll);
#if defined(__i386__)
  check_pop_counter();
#endif
}

/* Set by the child when it loads the DLL. ordinal_function needs it set first, while the parent's
   checks take their handle as a parameter. */
HMODULE library;

any_function ordinal_function(WORD ordinal) { return resolve(library, by_ordinal(ordinal)); }

int slots_of(WORD ordinal) {
  size_t i;
  for (i = 0; i < EXPORT_COUNT; ++i)
    if (exports_table[i].ordinal == ordinal) return exports_table[i].slots;
  return -1;
}

int result_bits_of(WORD ordinal) {
  size_t i;
  for (i = 0; i < EXPORT_COUNT; ++i)
    if (exports_table[i].ordinal == ordinal) return exports_table[i].result_bits;
  return -1;
}

int resolve_api(HMODULE dll, vandrix_api *api) {
#define RESOLVE(field) \
  if (!(api->field = (__typeof__(api->field))resolve(dll, #field))) return 0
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
  RESOLVE(SetTextEncoding);
  RESOLVE(SetPageSize);
  RESOLVE(WriteTextRun);
  RESOLVE(WriteLinkRun);
  RESOLVE(SetDocumentInfo);
#undef RESOLVE
  return 1;
}
