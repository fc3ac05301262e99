/*
 * A host as Microsoft's tools make it: compiled for the MSVC ABI (clang
 * --target=i686-pc-windows-msvc or x86_64-pc-windows-msvc) and linked by
 * lld-link, which reads import libraries as link.exe does, against
 * vandrix.lib and a kernel32.lib made from kernel32.def. There is no C
 * runtime here (no MSVC headers or libraries on this machine), so nothing
 * else is linked: the entry point calls the library and ends with
 * ExitProcess, its exit code the number of checks that failed. Each import
 * must be the DLL's own export of that name or ordinal, and the calls must
 * return what the header says. Run with vandrix.dll beside it or in the
 * current directory; it writes msvc_linked.rtf there.
 */
#include <stdint.h>

#include "vandrix.h"
#include "windows/imports.h"

typedef void (*any_function)(void);

__declspec(dllimport) void *__stdcall GetModuleHandleA(const char *name);
__declspec(dllimport) any_function __stdcall GetProcAddress(void *module, const char *name);
__declspec(dllimport) unsigned long __stdcall GetFileAttributesA(const char *name);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);

#define BOUND(name, ordinal, slots, bytes, result_bits, named) extern any_function bound_##name __asm__(VANDRIX_IMPORT_SLOT(name, bytes));
VANDRIX_IMPORTS(BOUND)
#undef BOUND

#define ENTRY(name, ordinal, slots, bytes, result_bits, named) {named ? #name : 0, ordinal, &bound_##name},
static const struct {
  const char *name;
  uint16_t ordinal;
  any_function *slot;
} imports[] = {VANDRIX_IMPORTS(ENTRY)};
#undef ENTRY

void entry(void) {
  void *dll = GetModuleHandleA("vandrix.dll");
  unsigned failures = 0, i;
  if (!dll) ExitProcess(100);
  for (i = 0; i < sizeof imports / sizeof imports[0]; ++i) {
    any_function by_ordinal = GetProcAddress(dll, (const char *)(uintptr_t)imports[i].ordinal);
    if (!by_ordinal || *imports[i].slot != by_ordinal) ++failures;
    if (imports[i].name && GetProcAddress(dll, imports[i].name) != by_ordinal) ++failures;
  }
  failures += SetTextEncoding(65001) != 1251;
  failures += SetTextEncoding(1251) != 65001;
  failures += SetOutputFormat(1) != 0;
  failures += SetPageSize(1439, 16838) != -1;
  failures += SetDocumentInfo(9, "unknown field") != -1;
  failures += Create("msvc_linked.rtf", 1134, 1134, 1134, 1134) != 0;
  failures += GetColorID(0, 0, 255) != 1;
  failures += getrgbcolorid(1, 2, 3) != 1 + 2 * 256 + 3 * 65536;
  failures += WriteText(0, 1, 0, 2, 14, 1, 0, 1000, 1000, 4000, 600, "Arial", "linked by lld-link") != 0;
  failures += WriteRect(10, 20, 30, 40, 0, 255, 5) != 0;
  failures += WriteHorizLine(1000, 1700, 4000, 0, 20) != 0;
  failures += WriteVertLine(100, 200, 300, 0, 20) != 0;
  WriteWMF(1, 2, 3, 4, 5);
  failures += WritePage() != 0;
  failures += Save() != 0;
  failures += Open("msvc_linked.rtf", 0, 0, 0, 0, 1) != 0;
  failures += Save() != 0;
  failures += SetOutputFormat(0) != 1;
  failures += GetFileAttributesA("msvc_linked.rtf") == 0xFFFFFFFFul;
  ExitProcess(failures);
}
