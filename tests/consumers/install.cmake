# Installs the build tree into PREFIX, as a user's `cmake --install` does,
# and checks what lands there: the header, the CMake package, vandrix.pc, the
# bindings and the shared library, its name chain and SONAME taken from the
# header's version, and exactly the functions the header declares as its
# exports.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DCONFIG=... -DSOURCE_DIR=... -DVERSION=... -P install.cmake
cmake_minimum_required(VERSION 3.16)

set(problems "")
macro(problem text)
  string(APPEND problems "  ${text}\n")
endmacro()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --config ${CONFIG}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

string(REGEX MATCH "^([0-9]+)" major "${VERSION}")
set(lib ${PREFIX}/lib)
foreach(file include/vandrix.h lib/cmake/vandrix/vandrixConfig.cmake
        lib/cmake/vandrix/vandrixConfigVersion.cmake lib/cmake/vandrix/vandrixTargets.cmake
        lib/pkgconfig/vandrix.pc lib/libvandrix.so.${VERSION})
  if(NOT EXISTS ${PREFIX}/${file})
    problem("${file} is not installed")
  endif()
endforeach()

# The bindings, byte for byte as in the sources.
foreach(file python/pyproject.toml python/setup.py python/vandrix/__init__.py python/vandrix/_library.py
        csharp/Vandrix.cs pascal/vandrix.pas vb/vandrix.bas logo.png)
  if(NOT EXISTS ${PREFIX}/share/vandrix/bindings/${file})
    problem("share/vandrix/bindings/${file} is not installed")
  else()
    file(SHA256 ${PREFIX}/share/vandrix/bindings/${file} installed_hash)
    file(SHA256 ${SOURCE_DIR}/bindings/${file} source_hash)
    if(NOT installed_hash STREQUAL source_hash)
      problem("share/vandrix/bindings/${file} differs from bindings/${file}")
    endif()
  endif()
endforeach()

# libvandrix.so -> libvandrix.so.MAJOR -> libvandrix.so.MAJOR.MINOR.PATCH
foreach(link_target "libvandrix.so;libvandrix.so.${major}" "libvandrix.so.${major};libvandrix.so.${VERSION}")
  list(GET link_target 0 link)
  list(GET link_target 1 target)
  if(NOT IS_SYMLINK ${lib}/${link})
    problem("lib/${link} is not a symbolic link")
  else()
    file(READ_SYMLINK ${lib}/${link} points_to)
    if(NOT points_to STREQUAL target)
      problem("lib/${link} points to ${points_to}, not ${target}")
    endif()
  endif()
endforeach()

find_program(READELF NAMES readelf REQUIRED)
find_program(NM NAMES nm REQUIRED)
execute_process(COMMAND ${READELF} -d ${lib}/libvandrix.so.${VERSION} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT dynamic MATCHES "Library soname: \\[libvandrix\\.so\\.${major}\\]")
  problem("the SONAME is not libvandrix.so.${major}")
endif()

# Three lists that must agree: the functions the header declares, the
# names the linker's version script exports, and what the library exports.
file(READ ${SOURCE_DIR}/include/vandrix.h header)
string(REGEX MATCHALL "VANDRIX_CALL [A-Za-z]+\\(" declared "${header}")
list(TRANSFORM declared REPLACE "VANDRIX_CALL ([A-Za-z]+)\\(" "\\1")
file(READ ${SOURCE_DIR}/src/exports.map map)
string(REGEX MATCH "global:([^}]*)local:" _ "${map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" mapped "${CMAKE_MATCH_1}")
execute_process(COMMAND ${NM} -D --defined-only ${lib}/libvandrix.so.${VERSION} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
string(REGEX MATCHALL "[0-9a-fA-F]+ [A-Za-z] [^\n]+" exported "${symbols}")
list(TRANSFORM exported REPLACE "^[0-9a-fA-F]+ [A-Za-z] " "")
foreach(names declared mapped exported)
  list(SORT ${names})
endforeach()
list(LENGTH declared count)
if(count EQUAL 0)
  problem("the header declares no function")
endif()
if(NOT mapped STREQUAL declared)
  problem("src/exports.map exports ${mapped}, the header declares ${declared}")
endif()
if(NOT exported STREQUAL declared)
  problem("the installed library exports ${exported}, the header declares ${declared}")
endif()

if(problems)
  message(FATAL_ERROR "the installed tree under ${PREFIX}:\n${problems}")
endif()
message(STATUS "installed vandrix ${VERSION} under ${PREFIX}: ${count} exports")
