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

# layer folder (relative to src/), one per library, bottom first ->  the
# folders directly below it. Every row names only folders that the layer's
# files (or its tests) include, and none that another entry of the row
# reaches already; an entry no include uses fails the check, and so does an
# entry that stands after its row. src/CMakeLists.txt adds the folders in
# exactly this order.
set(LAYERS
  "resources"
  "base"
  "cmm"
  "cmm/screen"
  "pixel"
  "app"
  "application"
  "processing"
  "processing/modes"
  "compositing"
  "document"
  "scenegraph"
  "GPGPU"
  "filters/records"
  "filters/fastLaplace"
  "filters/fastVexlor"
  "filters/shadowVexlor"
  "filters"
  "RPC"
  "ui/style"
  "ui/widgets"
  "ui/presets"
  "view/opengl"
  "view/viewport"
  "view"
  "view/tools"
  "view/rulers"
  "view/window"
  "view/panels"
  "workspace"
  "plugin/filters"
  "plugin/params"
  "plugin/mainwindow"
  "plugin"
)
set(BELOW_resources "")
set(BELOW_base "")
set(BELOW_cmm "base")
set(BELOW_cmm/screen "cmm")
set(BELOW_pixel "cmm")
set(BELOW_app "cmm")
set(BELOW_application "app")
set(BELOW_processing "pixel")
# The blend modes stand on the operator frame; nothing of the framework
# reaches them.
set(BELOW_processing/modes "processing")
set(BELOW_compositing "processing/modes")
set(BELOW_document "app;compositing")
set(BELOW_scenegraph "document")
set(BELOW_GPGPU "pixel;app")
# The filter modes share their option records and nothing else; the
# headless calculation thread over them reaches no widget, view or workspace.
set(BELOW_filters/records "pixel;app")
set(BELOW_filters/fastLaplace "processing;filters/records")
set(BELOW_filters/fastVexlor "processing;GPGPU;filters/records")
set(BELOW_filters/shadowVexlor "GPGPU;filters/records")
set(BELOW_filters "filters/fastLaplace;filters/fastVexlor;filters/shadowVexlor")
set(BELOW_RPC "pixel;application")
# The widget kit: styles, widgets, preset files and panels; nothing of it
# reaches the image window, the product's top, the host bridge, the filters
# or the workspace.
set(BELOW_ui/style "application")
set(BELOW_ui/widgets "cmm/screen;pixel;ui/style")
set(BELOW_ui/presets "ui/widgets")
set(BELOW_view/opengl "base")
set(BELOW_view/viewport "cmm/screen;processing;ui/style;view/opengl")
set(BELOW_view "scenegraph;view/viewport")
# The image window over its rulers over its tools: the tools see the window
# only through the host interface they declare, the rulers and guides only
# through the same interface and the tools' own.
set(BELOW_view/tools "view/viewport")
set(BELOW_view/rulers "view/tools")
set(BELOW_view/window "ui/widgets;view/rulers")
# The view panels of the widget kit drive the image window.
set(BELOW_view/panels "view/window")
set(BELOW_workspace "view;view/window")
# The product's top stands above everything else: the filters in the image
# window over the headless filters, the preset panels and the workspace, the
# host's parameters and the main window's parts.
set(BELOW_plugin/filters "filters;ui/presets;workspace")
set(BELOW_plugin/params "filters/records;RPC")
set(BELOW_plugin/mainwindow "GPGPU;ui/widgets")
set(BELOW_plugin "view/panels;plugin/filters;plugin/params;plugin/mainwindow")

# Test folders whose program tests a library above the folder's own: a case
# of the detail-enhancement and the tone-correction cores and the GPU route of
# the prepress core run through the calculation thread, and the GPU start-up
# of the main window through the whole product. Such a test may include what
# that library reaches.
set(TESTS_OF_filters "filters/fastLaplace;filters/fastVexlor;filters/shadowVexlor")
set(TESTS_OF_plugin "plugin/mainwindow")
# The tools and the rulers run in a shown image window.
set(TESTS_OF_view/window "view/tools;view/rulers")

# What every test program may include besides its layer's reach: the
# application object it may have to start.
set(TEST_EXTRA "application")

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> -P check_layering.cmake")
endif()

# Every row stands after the folders it names.
set(seen_layers "")
foreach(layer ${LAYERS})
  foreach(below ${BELOW_${layer}})
    if(NOT below IN_LIST seen_layers)
      message(FATAL_ERROR "layer table: ${layer} names ${below}, which does not stand before it")
    endif()
  endforeach()
  list(APPEND seen_layers ${layer})
endforeach()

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
        if(from IN_LIST TESTS_OF_${library})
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
      elseif(NOT to STREQUAL from)
        # An edge of the table that this include uses.
        string(REPLACE "/" "|" key "${from}")
        list(APPEND USED_${key} ${to})
      endif()
    endforeach()
  endforeach()
endforeach()

# Every entry of the table is an include of the code: a layer names a folder
# only where one of its files, or one of its tests, includes a header of it.
foreach(layer ${LAYERS})
  string(REPLACE "/" "|" key "${layer}")
  foreach(below ${BELOW_${layer}})
    if(NOT below IN_LIST USED_${key})
      message(NOTICE "layering: ${layer} names ${below}, but none of its files includes a header of it")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

# The build adds the folders in the table's order, each once.
if(EXISTS "${ROOT}/src/CMakeLists.txt")
  file(STRINGS "${ROOT}/src/CMakeLists.txt" added REGEX "^[ \t]*add_subdirectory\\(")
  set(build_order "")
  foreach(line ${added})
    string(REGEX REPLACE "^[ \t]*add_subdirectory\\([ \t]*([^ \t)]*).*$" "\\1" dir "${line}")
    list(APPEND build_order ${dir})
  endforeach()
  if(NOT build_order STREQUAL LAYERS)
    list(JOIN build_order ", " got)
    list(JOIN LAYERS ", " want)
    message(NOTICE "layering: src/CMakeLists.txt adds ${got}; the table's order is ${want}")
    math(EXPR violations "${violations} + 1")
  endif()
endif()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} place(s) against the layer order")
endif()
message(STATUS "layering: every include follows the layer order")
