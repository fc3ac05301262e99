/*
 * A host linked against the import library libvandrix.dll.a instead of
 * loading the DLL itself. It calls every function as the header declares
 * it, so the link needs each name that a C caller refers to (decorated on
 * 32-bit Windows), and then checks that each import the loader bound is
 * the DLL's export of that name (WriteImageOrdinal7: its ordinal 7). Run
 * with vandrix.dll beside it or in the current directory.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdio.h>

#include "vandrix.h"
#include "windows/imports.h"

typedef void (*any_function)(void);

/* The import address table slot of each function, under the name that the
 * import library gives it. */
#define BOUND(name, ordinal, slots, bytes, result_bits, named) extern any_function bound_##name __asm__(VANDRIX_IMPORT_SLOT(name, bytes));
VANDRIX_IMPORTS(BOUND)
#undef BOUND

int main(void) {
#define ENTRY(name, ordinal, slots, bytes, result_bits, named) {named ? #name : NULL, ordinal, &bound_##name},
  const struct {
    const char *name;
    WORD ordinal;
    any_function *slot;
  } imports[] = {VANDRIX_IMPORTS(ENTRY)};
#undef ENTRY
  HMODULE dll = GetModuleHandleA("vandrix.dll");
  FILE *picture = fopen("linked.png", "wb");
  size_t i;
  int failures = 0;

  if (!dll) {
    printf("FAIL vandrix.dll is not loaded\n");
    return 1;
  }
  for (i = 0; i < sizeof imports / sizeof imports[0]; ++i) {
    any_function exported = (any_function)GetProcAddress(dll, imports[i].name ? imports[i].name
                                                                              : (LPCSTR)(ULONG_PTR)imports[i].ordinal);
    if (!exported || *imports[i].slot != exported) {
      printf("FAIL the import of ordinal %u is not the DLL's export\n", imports[i].ordinal);
      ++failures;
    }
  }

  /* One call of each, in a document's order; what matters here is that
   * they link and return. */
  if (picture) fclose(picture);
  Create("linked.rtf", 1134, 1134, 1134, 1134);
  WriteText(0, 1, 0, 2, 14, GetColorID(0, 0, 255), 0, 1000, 1000, 4000, 600, "Arial", "linked");
  WriteRect(10, 20, 30, 40, 0, (int32_t)getrgbcolorid(255, 255, 255), 5);
  WriteHorizLine(1000, 1700, 4000, 0, 20);
  WriteVertLine(100, 200, 300, 0, 20);
  WriteImage(0, 0, 8, 6, "linked.png", 2);
  WriteWMF(1, 2, 3, 4, 5);
  WritePage();
  Save();
  if (SetOutputFormat(1) != 0) {
    printf("FAIL SetOutputFormat did not return the classic format in force\n");
    ++failures;
  }
  Open("linked.rtf", 0, 0, 0, 0, 1);
  WriteHorizLine(1000, 1700, 4000, 0, 20);
  Save();
  SetOutputFormat(0);
  if (SetTextEncoding(65001) != 1251 || SetTextEncoding(1251) != 65001) {
    printf("FAIL SetTextEncoding did not return the encoding in force\n");
    ++failures;
  }
  if (GetFileAttributesA("linked.rtf") == INVALID_FILE_ATTRIBUTES) {
    printf("FAIL no document written\n");
    ++failures;
  }
  printf("%s import library\n", failures ? "FAIL" : "ok  ");
  return failures ? 1 : 0;
}
