# What both mingw-w64 toolchain files share: the tools of the prefix that
# the file sets (VANDRIX_MINGW_PREFIX), and a search confined to its sysroot.
set(CMAKE_SYSTEM_NAME Windows)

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
