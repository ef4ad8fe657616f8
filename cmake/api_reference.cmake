# The C++ API reference, made by Doxygen (Debian's doxygen, scripts/deps/build.apt) from the
# public headers as they are staged (public_headers.cmake) and docs/api/mainpage.md, built
# with the project (target vextrane_api_reference) into BUILD/api/html and installed with the
# package as DOCDIR/api/. A warning of Doxygen (a broken reference, a bad command) fails the
# build. Without Doxygen the reference is left out, with a note.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "doxygen not found: the C++ API reference is not built (scripts/install-deps.sh installs it)")
  return()
endif()
get_property(public_paths GLOBAL PROPERTY VEXTRANE_PUBLIC_HEADER_PATHS)
set(VEXTRANE_API_STAGE ${vextrane_include_stage})
set(VEXTRANE_API_OUTPUT ${PROJECT_BINARY_DIR}/api)
set(VEXTRANE_API_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/api/mainpage.md)
set(VEXTRANE_API_INPUT "")
foreach(p ${public_paths} ${vextrane_include_stage}/vextrane/version.h)
  string(APPEND VEXTRANE_API_INPUT " \"${p}\"")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/docs/api/Doxyfile.in ${PROJECT_BINARY_DIR}/api/Doxyfile @ONLY)
set(api_stamp ${PROJECT_BINARY_DIR}/api/html/index.html)
add_custom_command(OUTPUT ${api_stamp}
  COMMAND ${DOXYGEN_EXECUTABLE} ${PROJECT_BINARY_DIR}/api/Doxyfile
  DEPENDS vextrane_headers ${CMAKE_CURRENT_BINARY_DIR}/vextrane_headers.stamp ${PROJECT_BINARY_DIR}/api/Doxyfile
          ${VEXTRANE_API_MAINPAGE}
  COMMENT "Making the C++ API reference (Doxygen)")
add_custom_target(vextrane_api_reference ALL DEPENDS ${api_stamp})
set(VEXTRANE_API_REFERENCE ${PROJECT_BINARY_DIR}/api/html)
