# The Windows library: vandrix.dll at the top of the build tree, exporting
# the functions and ordinals of src/vandrix.def, with the C++ runtime and
# libgcc linked in so that it needs only KERNEL32, USER32 and msvcrt. Beside
# it: the import library libvandrix.dll.a and a copy of the .def file.
set(VANDRIX_DEF ${PROJECT_SOURCE_DIR}/src/vandrix.def)

target_sources(vandrix PRIVATE ${VANDRIX_DEF})
set_target_properties(vandrix PROPERTIES
  PREFIX ""
  OUTPUT_NAME vandrix
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS ${VANDRIX_DEF})
target_link_options(vandrix PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--kill-at)
target_link_libraries(vandrix PRIVATE user32)

# The linker's own import library names the functions without their
# decorations, which a caller of a __stdcall function does not look for;
# dlltool writes one that keeps them and imports by the plain names.
if(NOT CMAKE_DLLTOOL)
  find_program(CMAKE_DLLTOOL NAMES ${VANDRIX_MINGW_PREFIX}-dlltool dlltool REQUIRED)
endif()
add_custom_command(TARGET vandrix POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} -k -d ${VANDRIX_DEF} -D $<TARGET_FILE_NAME:vandrix>
          -l $<TARGET_LINKER_FILE:vandrix>
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VANDRIX_DEF} ${CMAKE_BINARY_DIR}/vandrix.def
  VERBATIM)
