# Run by the staging target (stage_headers.cmake): copies every header of LIST from SOURCE to
# STAGE, those of PUBLIC as STAGE/PATH and the others as STAGE/internal/PATH, with their
# includes of the layer folders (LAYERS, separated by commas) rewritten to the staged names;
# writes STAGE/vextrane.h, which includes the public headers, and removes staged headers that
# are no longer the core's (version.h is configured beside them and kept).
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
file(READ ${LIST} headers)
file(READ ${PUBLIC} public)
string(REPLACE "," "|" LAYERS "${LAYERS}")

function(write_if_changed target text)
  set(old "")
  if(EXISTS ${target})
    file(READ ${target} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${target} "${text}")
  endif()
endfunction()

set(expected ${STAGE}/version.h ${STAGE}/vextrane.h)
foreach(h ${headers})
  file(READ ${SOURCE}/${h} text)
  string(REGEX REPLACE "#include \"(${LAYERS})/" "#include \"vextrane/internal/\\1/" text "${text}")
  foreach(p ${public})
    string(REPLACE "#include \"vextrane/internal/${p}\"" "#include \"vextrane/${p}\"" text "${text}")
  endforeach()
  if(h IN_LIST public)
    set(target ${STAGE}/${h})
  else()
    set(target ${STAGE}/internal/${h})
  endif()
  list(APPEND expected ${target})
  write_if_changed(${target} "${text}")
endforeach()

set(umbrella "#pragma once\n/// \\file\n/// The public C++ API of Vextrane, every header of it: include this, or the headers one by one.\n/// Headers under vextrane/internal/ are the core's own; they change without notice.\n")
foreach(p ${public})
  string(APPEND umbrella "#include \"vextrane/${p}\"\n")
endforeach()
string(APPEND umbrella "#include \"vextrane/version.h\"\n")
write_if_changed(${STAGE}/vextrane.h "${umbrella}")

file(GLOB_RECURSE staged ${STAGE}/*.h)
foreach(f ${staged})
  if(NOT f IN_LIST expected)
    file(REMOVE ${f})
  endif()
endforeach()
