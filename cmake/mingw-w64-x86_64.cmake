# Cross-build for 64-bit Windows with mingw-w64 (Debian's g++-mingw-w64-x86-64).
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANDRIX_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Prefix of the mingw-w64 tools")

set(CMAKE_C_COMPILER ${VANDRIX_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${VANDRIX_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${VANDRIX_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${VANDRIX_MINGW_PREFIX}-dlltool)

# Headers and libraries come from the cross sysroot only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VANDRIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
