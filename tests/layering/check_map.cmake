# Checks that the one-screen map of the house (docs/architecture.md) names
# every folder of the layer table in its table of floors, and no folder that
# the table lacks.
#
#   cmake -DROOT=<tree holding src/, tests/ and docs/> -P check_map.cmake

cmake_minimum_required(VERSION 3.18)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> -P check_map.cmake")
endif()

# The layer table's folders, read from the table itself.
file(READ "${ROOT}/tests/layering/check_layering.cmake" table)
string(REGEX MATCH "set\\(LAYERS\n([^)]*)\\)" _ "${table}")
string(REGEX MATCHALL "\"[^\"]+\"" quoted "${CMAKE_MATCH_1}")
set(layers "")
foreach(q ${quoted})
  string(REPLACE "\"" "" q "${q}")
  list(APPEND layers "${q}")
endforeach()

# The folders the map's floors name: backticked names in the rows of its
# first table.
file(STRINGS "${ROOT}/docs/architecture.md" rows REGEX "^\\| [a-z]")
set(named "")
foreach(row ${rows})
  string(REGEX MATCHALL "`[^`]+`" names "${row}")
  foreach(n ${names})
    string(REPLACE "`" "" n "${n}")
    list(APPEND named "${n}")
  endforeach()
endforeach()

set(faults 0)
foreach(layer ${layers})
  list(FIND named "${layer}" at)
  if(at EQUAL -1)
    message(NOTICE "map: docs/architecture.md names no floor for ${layer}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
foreach(n ${named})
  list(FIND layers "${n}" at)
  if(at EQUAL -1)
    message(NOTICE "map: docs/architecture.md names ${n}, which the layer table lacks")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s) in the map")
endif()
message(STATUS "map: every folder of the layer table stands on its floor")
