/*
 * The imports of a host linked against an import library, for the hosts
 * that do so (linked.c through mingw's libvandrix.dll.a, msvc_linked.c
 * through vandrix.lib): every export of include/vandrix.h, as
 * windows/export_table.h lists them, X(name, ordinal, slots, bytes, result_bits,
 * named), where `bytes` is what its arguments take on 32-bit Windows, in its
 * stdcall decoration, and `named` whether the DLL exports it by that name.
 * WriteImageOrdinal7 is ordinal 7, WriteImage again, which has no name in
 * the DLL: the import libraries import it by its ordinal.
 */
#ifndef VANDRIX_WINDOWS_IMPORTS_H
#define VANDRIX_WINDOWS_IMPORTS_H

#include "windows/export_table.h"

#define VANDRIX_IMPORTS(X) VANDRIX_EXPORTS(X)

/* The symbol of a function's import address table slot, as an import
 * library names it: decorated on 32-bit Windows, plain on x64. */
#if defined(__i386__)
#define VANDRIX_IMPORT_SLOT(name, bytes) "__imp__" #name "@" #bytes
#else
#define VANDRIX_IMPORT_SLOT(name, bytes) "__imp_" #name
#endif

#endif
