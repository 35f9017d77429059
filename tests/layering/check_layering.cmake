# Checks that includes between source folders point one way.
#
#   cmake -DROOT=<tree holding src/ and tests/> -P check_layering.cmake
#
# The table below is the one place where the order of the layers is written.
# A folder may include its own headers and those of every folder it reaches
# through the table; anything else is reported and fails the check. A test
# folder tests/<layer> may include what <layer> may, plus the shared test
# support, the test host and the application object. The table itself must
# not run in a circle.

cmake_minimum_required(VERSION 3.18)

# layer folder (relative to src/)  ->  the folders directly below it. Every
# row names only folders that the layer's files (or its tests) include, and
# none that another entry of the row reaches already.
set(LAYERS
  "pixel/base"
  "cmm"
  "cmm/screen"
  "pixel"
  "app"
  "application"
  "RPC"
  "processing"
  "compositing"
  "GPGPU"
  "gui/style"
  "gui/widgets"
  "gui/presets"
  "document"
  "scenegraph"
  "view/opengl"
  "view/viewport"
  "view"
  "gui/viewpanels"
  "workspace"
  "filters/records"
  "filters/fastLaplace"
  "filters/fastVexlor"
  "filters/shadowVexlor"
  "filters"
  "RPC/product"
  "gui/mainwindow"
  "gui"
  "resources"
)
set(BELOW_pixel/base "")
set(BELOW_cmm "pixel/base")
set(BELOW_cmm/screen "cmm")
set(BELOW_pixel "cmm")
set(BELOW_app "cmm")
set(BELOW_application "app")
set(BELOW_RPC "application;pixel")
set(BELOW_processing "pixel")
set(BELOW_GPGPU "app;pixel")
set(BELOW_gui/style "application")
set(BELOW_gui/widgets "gui/style;cmm/screen;pixel")
set(BELOW_gui/presets "gui/widgets;pixel")
set(BELOW_compositing "app;processing")
set(BELOW_document "compositing")
set(BELOW_scenegraph "document")
set(BELOW_view/opengl "app")
set(BELOW_view/viewport "view/opengl;processing;cmm/screen;gui/style")
set(BELOW_view "scenegraph;view/viewport;gui/widgets")
set(BELOW_gui/viewpanels "view")
set(BELOW_workspace "view")
# The filter modes share their option records and nothing else.
set(BELOW_filters/records "app;pixel")
set(BELOW_filters/fastLaplace "filters/records;processing")
set(BELOW_filters/fastVexlor "filters/records;GPGPU;processing")
set(BELOW_filters/shadowVexlor "filters/records;GPGPU")
set(BELOW_filters "filters/fastLaplace;filters/fastVexlor;filters/shadowVexlor;gui/presets;workspace")
set(BELOW_RPC/product "RPC;filters/records")
set(BELOW_gui/mainwindow "GPGPU;gui/widgets")
set(BELOW_gui "RPC/product;filters;gui/mainwindow;gui/viewpanels")
set(BELOW_resources "")

# Folders that are parts of one library: a test in a part's test folder is a
# test of the library and may include what the library reaches.
set(PARTS_OF_filters "filters/records;filters/fastLaplace;filters/fastVexlor;filters/shadowVexlor")
set(PARTS_OF_gui "gui/mainwindow")

# What every test program may include besides its layer's reach: the
# application object it may have to start.
set(TEST_EXTRA "application")

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> -P check_layering.cmake")
endif()

# Everything each layer reaches, itself included; a layer that reaches itself
# through another one is a circle in the table.
foreach(layer ${LAYERS})
  set(reach "")
  set(todo ${BELOW_${layer}})
  while(todo)
    list(POP_FRONT todo next)
    if(next STREQUAL layer)
      message(FATAL_ERROR "layer table runs in a circle through ${layer}")
    endif()
    if(NOT next IN_LIST reach)
      list(APPEND reach ${next})
      list(APPEND todo ${BELOW_${next}})
    endif()
  endwhile()
  list(APPEND reach ${layer})
  set(REACH_${layer} ${reach})
endforeach()

# The layer a path below src/ (or tests/) belongs to: the longest layer folder
# that is a prefix of it.
function(layer_of rel out)
  set(best "")
  set(bestlen 0)
  foreach(layer ${LAYERS})
    string(LENGTH "${layer}/" len)
    string(SUBSTRING "${rel}" 0 ${len} head)
    if(head STREQUAL "${layer}/" AND len GREATER bestlen)
      set(best ${layer})
      set(bestlen ${len})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(violations 0)
foreach(top src tests)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.cc")
  foreach(file ${files})
    file(RELATIVE_PATH rel "${ROOT}/${top}" "${file}")
    if(rel MATCHES "^layering/")
      continue()  # this check's own fixture
    endif()
    layer_of("${rel}" from)
    if(top STREQUAL "tests")
      foreach(library ${LAYERS})
        if(from IN_LIST PARTS_OF_${library})
          set(from ${library})
        endif()
      endforeach()
    endif()
    if(from STREQUAL "")
      if(top STREQUAL "src")
        message(NOTICE "layering: ${top}/${rel}: folder has no place in the layer table")
        math(EXPR violations "${violations} + 1")
      endif()
      continue()
    endif()
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" inc "${line}")
      if(NOT inc MATCHES "/")
        continue()  # a header beside the file
      endif()
      layer_of("${inc}" to)
      if(to STREQUAL "")
        continue()  # not a source folder (test support, test host, generated)
      endif()
      if(top STREQUAL "tests" AND to IN_LIST TEST_EXTRA)
        continue()
      endif()
      if(NOT to IN_LIST REACH_${from})
        message(NOTICE "layering: ${top}/${rel}: includes \"${inc}\" (${from} may not include ${to})")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the layer order")
endif()
message(STATUS "layering: every include follows the layer order")
