# Fails when a library's link closure (CLOSURE, comma-separated) or the
# shared libraries a program linked against it needs (PROBE, read with
# READELF) name the widget toolkit or OpenGL.
#
# FORBIDDEN, when given, replaces what may not be linked (a regular
# expression over link items and needed libraries).
#
#   cmake -DLIBRARY=<name> -DCLOSURE=<a,b,...> -DPROBE=<program or empty> [-DFORBIDDEN=<regex>] -DREADELF=<readelf> -P check_linkage.cmake

cmake_minimum_required(VERSION 3.18)

set(kForbidden "Qt5::Widgets|Qt5::OpenGL|Qt5::OpenGLExtensions|OpenGL::|libQt5Widgets|libQt5OpenGL|libGL\\.|libGLX|libOpenGL|libEGL|libGLES")
if(FORBIDDEN)
  set(kForbidden "${FORBIDDEN}")
endif()

set(found "")
string(REPLACE "," ";" items "${CLOSURE}")
foreach(item ${items})
  if(item MATCHES "${kForbidden}")
    list(APPEND found "${item} (link interface)")
  endif()
endforeach()

if(PROBE)
  execute_process(COMMAND ${READELF} -d ${PROBE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "linkage: ${READELF} could not read ${PROBE}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
  foreach(line ${needed})
    string(REGEX REPLACE ".*\\[([^]]*)\\].*" "\\1" name "${line}")
    if(name MATCHES "${kForbidden}")
      list(APPEND found "${name} (needed at run time)")
    endif()
  endforeach()
endif()

if(found)
  list(JOIN found ", " text)
  message(FATAL_ERROR "linkage: ${LIBRARY} links ${text}")
endif()
if(FORBIDDEN)
  message(STATUS "linkage: ${LIBRARY} links nothing of ${FORBIDDEN}")
else()
  message(STATUS "linkage: ${LIBRARY} links neither widgets nor OpenGL")
endif()
