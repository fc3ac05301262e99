# The Windows library: vandrix.dll at the top of the build tree, 32-bit or
# 64-bit as the toolchain file chooses (cmake/mingw-w64-i686.cmake,
# cmake/mingw-w64-x86_64.cmake), exporting the functions and ordinals of
# src/vandrix.def, with the C++ runtime and libgcc linked in so that it
# needs only KERNEL32, USER32 and msvcrt. Beside it: the .def it was linked
# with, the import library libvandrix.dll.a for mingw's linker and
# vandrix.lib for Microsoft's.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VANDRIX_WIN64 ON)
  set(VANDRIX_LLVM_MACHINE i386:x86-64)
else()
  set(VANDRIX_WIN64 OFF)
  set(VANDRIX_LLVM_MACHINE i386)
endif()

# A .def file of 32-bit stdcall names ("Name@bytes"), as this build links
# with it: on 32-bit Windows as it is, on x64 without the decorations, since
# x64 has one calling convention and decorates nothing. The names, the
# ordinals and the NONAME stay: one file says what both DLLs export. Written
# only when it changes, so that the DLL is not linked again for nothing.
function(vandrix_target_def input output)
  file(READ ${input} text)
  if(VANDRIX_WIN64)
    get_filename_component(from ${input} NAME)
    string(REGEX REPLACE "\n;[^\n]*" "" text "\n${text}")
    string(REGEX REPLACE "([A-Za-z_][A-Za-z0-9_]*)@[0-9]+" "\\1" text "${text}")
    set(text "; The x64 form of ${from}, made by cmake/windows.cmake: the same names and\n; ordinals, without the stdcall decorations that x64 does not have.${text}")
  endif()
  file(WRITE ${output}.new "${text}")
  configure_file(${output}.new ${output} COPYONLY)
  file(REMOVE ${output}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endfunction()

set(VANDRIX_DEF ${CMAKE_BINARY_DIR}/vandrix.def)
vandrix_target_def(${PROJECT_SOURCE_DIR}/src/vandrix.def ${VANDRIX_DEF})

target_sources(vandrix PRIVATE ${VANDRIX_DEF})
set_target_properties(vandrix PROPERTIES
  PREFIX ""
  OUTPUT_NAME vandrix
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS ${VANDRIX_DEF})
target_link_options(vandrix PRIVATE -static -static-libgcc -static-libstdc++)
if(NOT VANDRIX_WIN64)
  # The 32-bit names are exported plain, without their "@bytes".
  target_link_options(vandrix PRIVATE -Wl,--kill-at)
endif()
target_link_libraries(vandrix PRIVATE user32)

# The import libraries come from the .def file, not from the linker. On
# 32-bit Windows the linker's own would name the functions without their
# decorations, which a caller of a __stdcall function does not look for;
# dlltool -k writes one whose symbols keep them and that imports by the
# plain names. vandrix.lib is the same for Microsoft's linker, in the short
# import format that its own lib.exe writes, made by LLVM's dlltool (Debian's
# llvm package).
if(NOT CMAKE_DLLTOOL)
  find_program(CMAKE_DLLTOOL NAMES ${VANDRIX_MINGW_PREFIX}-dlltool dlltool REQUIRED)
endif()
find_program(VANDRIX_LLVM_DLLTOOL
  NAMES llvm-dlltool llvm-dlltool-19 llvm-dlltool-18 llvm-dlltool-17 llvm-dlltool-16 llvm-dlltool-15 llvm-dlltool-14
  DOC "LLVM's dlltool, which makes vandrix.lib (Debian's llvm package)")
if(NOT VANDRIX_LLVM_DLLTOOL)
  message(FATAL_ERROR "llvm-dlltool not found: it makes vandrix.lib, the import library for Microsoft's linker "
                      "(Debian's llvm package; or set VANDRIX_LLVM_DLLTOOL)")
endif()
add_custom_command(TARGET vandrix POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} -k -d ${VANDRIX_DEF} -D $<TARGET_FILE_NAME:vandrix>
          -l $<TARGET_LINKER_FILE:vandrix>
  COMMAND ${VANDRIX_LLVM_DLLTOOL} -m ${VANDRIX_LLVM_MACHINE} -k -d ${VANDRIX_DEF} -D $<TARGET_FILE_NAME:vandrix>
          -l ${CMAKE_BINARY_DIR}/vandrix.lib
  VERBATIM)
set(VANDRIX_MSVC_IMPORT_LIBRARY ${CMAKE_BINARY_DIR}/vandrix.lib)
