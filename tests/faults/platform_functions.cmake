# Lists the functions of the platform layer that the library's objects
# define (what the POSIX backend defines), for the fault-injection build:
#
#   cmake -DNM=nm -DOBJECTS="a.o|b.o|..." -DOUT=DIR -P platform_functions.cmake
#
# writes DIR/faults/platform_functions.h, an X-macro of each function's
# name and symbol, VANDRIX_PLATFORM_FUNCTIONS(X), and DIR/platform_wraps.txt,
# the linker's --wrap option for each symbol, so that every call that
# another object makes to one of them goes to faulty_platform.cpp instead.
cmake_minimum_required(VERSION 3.16)
string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} --defined-only -g ${objects} OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read the library's objects")
endif()
# The code symbols of functions directly in vandrix::platform: the mangled
# name goes on with the function's name, its length first, then "E".
string(REGEX MATCHALL "[0-9a-f]+ T _ZN7vandrix8platform[0-9]+[A-Za-z_][A-Za-z0-9_]*" found "${listed}")

set(header "// Made by tests/faults/platform_functions.cmake from the library's objects:\n")
string(APPEND header "// every function of vandrix::platform, by its name and its symbol.\n#pragma once\n\n")
string(APPEND header "#define VANDRIX_PLATFORM_FUNCTIONS(X)")
set(wraps "")
set(names "")
foreach(line ${found})
  string(REGEX REPLACE "^[0-9a-f]+ T " "" symbol "${line}")
  string(REGEX MATCH "^_ZN7vandrix8platform([0-9]+)" prefix "${symbol}")
  set(length ${CMAKE_MATCH_1})
  string(LENGTH "${prefix}" start)
  string(SUBSTRING "${symbol}" ${start} ${length} name)
  math(EXPR after "${start} + ${length}")
  string(SUBSTRING "${symbol}" ${after} 1 end)
  if(NOT end STREQUAL "E")
    continue()  # in a namespace inside vandrix::platform
  endif()
  if(name IN_LIST names)
    message(FATAL_ERROR "vandrix::platform::${name} is overloaded: the wrapper cannot tell the two apart")
  endif()
  list(APPEND names ${name})
  string(APPEND header " \\\n  X(${name}, \"${symbol}\")")
  string(APPEND wraps "--wrap=${symbol}\n")
endforeach()
if(NOT names)
  message(FATAL_ERROR "no object defines a function of vandrix::platform")
endif()
string(APPEND header "\n")

# Written only when changed, so that nothing is rebuilt for nothing.
file(CONFIGURE OUTPUT ${OUT}/faults/platform_functions.h CONTENT "${header}" @ONLY)
file(CONFIGURE OUTPUT ${OUT}/platform_wraps.txt CONTENT "${wraps}" @ONLY)
