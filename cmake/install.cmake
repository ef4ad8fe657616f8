# Installing the core for C++ hosts: the library, its staged headers under include/vextrane/
# (the public API there, the core's own headers under include/vextrane/internal/), the CMake
# package (find_package(Vextrane) gives the target Vextrane::core) and the API reference as
# DOCDIR/api/ (share/doc/Vextrane/api/index.html) when it was built.
include(CMakePackageConfigHelpers)
set(vextrane_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Vextrane)

install(TARGETS vextrane_core EXPORT VextraneTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${vextrane_include_stage}/vextrane DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
if(VEXTRANE_API_REFERENCE)
  install(DIRECTORY ${VEXTRANE_API_REFERENCE}/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/api)
endif()
install(EXPORT VextraneTargets NAMESPACE Vextrane:: DESTINATION ${vextrane_cmake_dir})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VextraneConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VextraneConfig.cmake INSTALL_DESTINATION ${vextrane_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VextraneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VextraneConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/VextraneConfigVersion.cmake
        DESTINATION ${vextrane_cmake_dir})
if(TARGET vextrane)
  install(TARGETS vextrane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
