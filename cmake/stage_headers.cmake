# The core's headers as its users include them: <vextrane/core/error.h>. The source tree keeps
# its own includes ("core/error.h", found from the source root by the project's own targets);
# the staged copies have them rewritten to "vextrane/core/error.h", so that a host's build
# needs only the prefix folder on its include path and its own core/error.h cannot be taken
# for ours. The copies are made at build time and rewritten only when their source changed.
#
# vextrane_stage_headers(TARGET STAGE_DIR LAYER...): a target that stages the headers of the
# layer folders (without the Windows-only shells) into STAGE_DIR/vextrane/.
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
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.list)
  file(WRITE ${list_file}.new "${headers}")
  file(COPY_FILE ${list_file}.new ${list_file} ONLY_IF_DIFFERENT)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DSTAGE=${stage}/vextrane -DLIST=${list_file}
            "-DLAYERS=${layer_pattern}" -P ${vextrane_stage_script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${list_file} ${vextrane_stage_script}
    COMMENT "Staging the core's headers under vextrane/")
  add_custom_target(${target} DEPENDS ${stamp})
  set_property(GLOBAL PROPERTY VEXTRANE_STAGED_HEADERS ${headers})
endfunction()
