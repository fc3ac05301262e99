# Cross-build for 32-bit Windows with mingw-w64 (Debian's g++-mingw-w64-i686).
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VANDRIX_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Prefix of the mingw-w64 tools")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
