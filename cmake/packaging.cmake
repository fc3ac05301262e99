# What a user of the library gets from `cmake --install`: the header, the
# shared library (on Windows the DLL and its import libraries), the CMake
# package `vandrix` (find_package(vandrix), target vandrix::vandrix) with
# its version file, vandrix.pc for pkg-config, and the bindings for other
# languages under share/vandrix/bindings.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The ELF library is named for its ABI: libvandrix.so.MAJOR is the SONAME,
# libvandrix.so.MAJOR.MINOR.PATCH the file, libvandrix.so the name to link.
if(NOT WIN32)
  set_target_properties(vandrix PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
endif()

if(NOT VANDRIX_INSTALL)
  return()
endif()

set(VANDRIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vandrix)

install(TARGETS vandrix EXPORT vandrixTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/vandrix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# On Windows vandrix.dll goes to bin/ and its import libraries to lib/:
# libvandrix.dll.a for mingw's linker, beside it vandrix.lib for
# Microsoft's and the .def file both were made from. The 32-bit and the
# 64-bit build each install into a prefix of their own (docs/windows.md).
if(WIN32)
  install(FILES ${VANDRIX_MSVC_IMPORT_LIBRARY} ${VANDRIX_DEF} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

install(EXPORT vandrixTargets NAMESPACE vandrix:: DESTINATION ${VANDRIX_CMAKE_DIR})
# The build tree is a package too: find_package(vandrix) with vandrix_DIR
# set to it uses the library where it was built.
export(EXPORT vandrixTargets NAMESPACE vandrix:: FILE ${PROJECT_BINARY_DIR}/vandrixTargets.cmake)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vandrixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vandrixConfig.cmake
  INSTALL_DESTINATION ${VANDRIX_CMAKE_DIR})
# Within a major version the C interface only grows.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vandrixConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/vandrixConfig.cmake
  ${PROJECT_BINARY_DIR}/vandrixConfigVersion.cmake
  DESTINATION ${VANDRIX_CMAKE_DIR})

# vandrix.pc finds its prefix from where it lies, so that a tree installed
# with --prefix, or moved afterwards, still describes itself.
set(VANDRIX_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(VANDRIX_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(VANDRIX_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(VANDRIX_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH vandrix_pc_up /${VANDRIX_PC_DIR} /)
  string(REGEX REPLACE "/$" "" vandrix_pc_up "${vandrix_pc_up}")
  set(VANDRIX_PC_PREFIX "\${pcfiledir}/${vandrix_pc_up}")
  set(VANDRIX_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(VANDRIX_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/vandrix.pc.in ${PROJECT_BINARY_DIR}/vandrix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vandrix.pc DESTINATION ${VANDRIX_PC_DIR})

# The bindings, as they are in the sources: the Python package (pip install
# PREFIX/share/vandrix/bindings/python), Vandrix.cs, vandrix.pas and
# vandrix.bas, each with its example.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/bindings/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vandrix/bindings
  PATTERN __pycache__ EXCLUDE
  PATTERN *.egg-info EXCLUDE
  PATTERN build EXCLUDE
  PATTERN dist EXCLUDE)
