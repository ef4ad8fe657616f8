# The core's headers as its users include them: the public ones (public_headers.cmake) as
# <vextrane/core/error.h>, every other one as <vextrane/internal/drawing/engine.h>, and
# <vextrane/vextrane.h> including the public ones. The source tree keeps its own includes
# ("core/error.h", found from the source root by the project's own targets); the staged copies
# have them rewritten to those names, so that a host's build needs only the prefix folder on
# its include path and its own core/error.h cannot be taken for ours. The copies are made at
# build time and rewritten only when their source changed; a staged header that is no longer
# one of the core's is removed.
#
# vextrane_stage_headers(TARGET STAGE_DIR LAYER...): a target that stages the headers of the
# layer folders (without the Windows-only shells) into STAGE_DIR/vextrane/.
include(${CMAKE_CURRENT_LIST_DIR}/public_headers.cmake)
set(vextrane_stage_script ${CMAKE_CURRENT_LIST_DIR}/stage_headers_run.cmake)

function(vextrane_stage_headers target stage)
  set(headers)
  foreach(layer ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${layer}/*.h)
    list(FILTER found EXCLUDE REGEX "^(component/com|window/win32)/")
    list(APPEND headers ${found})
  endforeach()
  set(sources)
  foreach(h ${headers})
    list(APPEND sources ${PROJECT_SOURCE_DIR}/${h})
  endforeach()
  string(REPLACE ";" "," layer_pattern "${ARGN}")
  foreach(h ${vextrane_public_headers})
    if(NOT h IN_LIST headers)
      message(FATAL_ERROR "the public header ${h} is none of the core's headers")
    endif()
  endforeach()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.list)
  file(WRITE ${list_file}.new "${headers}")
  file(COPY_FILE ${list_file}.new ${list_file} ONLY_IF_DIFFERENT)
  set(public_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.public)
  file(WRITE ${public_file}.new "${vextrane_public_headers}")
  file(COPY_FILE ${public_file}.new ${public_file} ONLY_IF_DIFFERENT)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DSTAGE=${stage}/vextrane -DLIST=${list_file}
            -DPUBLIC=${public_file} "-DLAYERS=${layer_pattern}" -P ${vextrane_stage_script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${list_file} ${public_file} ${vextrane_stage_script}
    COMMENT "Staging the core's headers under vextrane/")
  add_custom_target(${target} DEPENDS ${stamp})
  set_property(GLOBAL PROPERTY VEXTRANE_STAGED_HEADERS ${headers})
  set(public_paths)
  foreach(h ${vextrane_public_headers})
    list(APPEND public_paths ${stage}/vextrane/${h})
  endforeach()
  set_property(GLOBAL PROPERTY VEXTRANE_PUBLIC_HEADER_PATHS ${stage}/vextrane/vextrane.h ${public_paths})
endfunction()
