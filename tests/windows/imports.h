/*
 * The seventeen imports of a host linked against an import library, for the
 * hosts that do so (linked.c through mingw's libvandrix.dll.a, msvc_linked.c
 * through vandrix.lib): X(name, ordinal, bytes, named), where `bytes` is
 * what its arguments take on 32-bit Windows, in its stdcall decoration, and
 * `named` whether the DLL exports it by that name. WriteImageOrdinal7 is
 * ordinal 7, WriteImage again, which has no name in the DLL: the import
 * libraries import it by its ordinal.
 */
#ifndef VANDRIX_WINDOWS_IMPORTS_H
#define VANDRIX_WINDOWS_IMPORTS_H

#define VANDRIX_IMPORTS(X)                                                                             \
  X(WriteWMF, 1, 20, 1) X(WriteVertLine, 2, 20, 1) X(WriteText, 3, 52, 1) X(WriteRect, 4, 28, 1)       \
  X(WriteImage, 5, 24, 1) X(WritePage, 6, 0, 1) X(WriteImageOrdinal7, 7, 24, 0) X(WriteHorizLine, 8, 20, 1) \
  X(Save, 9, 0, 1) X(Open, 10, 24, 1) X(getrgbcolorid, 11, 12, 1) X(GetColorID, 12, 12, 1)             \
  X(Create, 13, 20, 1) X(SetOutputFormat, 14, 4, 1) X(SetTextEncoding, 15, 4, 1) X(SetPageSize, 16, 8, 1) \
  X(SetDocumentInfo, 19, 8, 1)

/* The symbol of a function's import address table slot, as an import
 * library names it: decorated on 32-bit Windows, plain on x64. */
#if defined(__i386__)
#define VANDRIX_IMPORT_SLOT(name, bytes) "__imp__" #name "@" #bytes
#else
#define VANDRIX_IMPORT_SLOT(name, bytes) "__imp_" #name
#endif

#endif
