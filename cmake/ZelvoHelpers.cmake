# One static library per source folder. Every .cpp/.h directly in the folder
# (and in the listed subfolders) belongs to it, so adding a file needs no edit here.
function(zelvo_library name)
  cmake_parse_arguments(ZL "" "" "SUBDIRS;LIBS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub ${ZL_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ZL_LIBS})
endfunction()

# One GoogleTest executable per test folder; every .cpp in it is a test source.
#
# PLATFORM: the Qt platform the cases run on, "minimal" unless given
# ("minimal:enable_fonts" for cases that lay out or draw text). With
# "xcb" they run on the X display of `make test`'s xvfb-run, for what needs a
# real window system (activation, popups, the pointer); the program then
# also points the session bus at an address that fails at once (see below),
# from tests/support/XcbTestPlatform.cpp, since a second variable cannot go
# into ENVIRONMENT.
#
# OPENCL: the program's cases compile OpenCL programs on PoCL. They wait for
# the test that fills the run's shared kernel cache (the fixture
# OpenCLPrograms, tests/GPGPU) and start from a copy of it.
#
# ON_DISPLAY: a GoogleTest filter naming the cases that, though the program
# itself runs on "minimal", start processes showing windows on the X display
# and read back their focus or pixels. They take the display's lock like the
# xcb programs, so a window activated by another test cannot steal focus
# from them; the program's other cases run unlocked.
#
# TWO_SCREENS: a GoogleTest filter naming the cases of an xcb program that
# need a display of two screens, the second one 800 x 600 at 16 bits. They
# run in one test entry of their own on a display of their own, and the
# program's other cases without them.
function(zelvo_test_dir name)
  cmake_parse_arguments(ZT "OPENCL" "PLATFORM;ON_DISPLAY;TWO_SCREENS" "LIBS" ${ARGN})
  if(NOT ZT_PLATFORM)
    set(ZT_PLATFORM minimal)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(ZT_PLATFORM STREQUAL "xcb")
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/XcbTestPlatform.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ZT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tools)
  # Every property value here must be a single list element: the discovery
  # script splits PROPERTIES at each semicolon, so a second variable in
  # ENVIRONMENT became a property name of its own and never reached the test.
  # The interface tests then ran on the display of xvfb-run, where the
  # accessibility bridge asks for the session bus; with no bus, libdbus forks
  # to start one and the child of a sanitized, threaded process can block in
  # the allocator before exec, leaving the test waiting for the bus for ever.
  # The minimal platform needs no display and no bus (offscreen would do too,
  # but its screens outlive each application and count as leaks).
  set(fixture)
  # Cases on the X display share its one pointer: they run one at a time.
  if(ZT_PLATFORM STREQUAL "xcb")
    set(fixture RESOURCE_LOCK x-display-pointer)
  endif()
  if(ZT_OPENCL)
    list(APPEND fixture FIXTURES_REQUIRED OpenCLPrograms)
    target_compile_definitions(${name} PRIVATE ZELVO_SHARED_POCL_CACHE_DIR="${ZELVO_SHARED_POCL_CACHE_DIR}")
  endif()
  if(ZT_ON_DISPLAY)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ZT_ON_DISPLAY}"
      PROPERTIES ENVIRONMENT "ZELVO_NONINTERACTIVE=1"
                 ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:${ZT_PLATFORM}"
                 ${fixture})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ZT_ON_DISPLAY}"
      PROPERTIES ENVIRONMENT "ZELVO_NONINTERACTIVE=1"
                 ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:${ZT_PLATFORM}"
                 RESOURCE_LOCK x-display-pointer ${fixture})
  elseif(ZT_TWO_SCREENS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ZT_TWO_SCREENS}"
      PROPERTIES ENVIRONMENT "ZELVO_NONINTERACTIVE=1"
                 ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:${ZT_PLATFORM}"
                 ${fixture})
    # Two xvfb-run -a started at once can pick the same display number and
    # one of them then fails to connect: the displays of their own start
    # one at a time, from a number of their own.
    add_test(NAME ${name}.TwoScreens
             COMMAND xvfb-run -n 120 -a -s "-screen 0 1600x1200x24 -screen 1 800x600x16"
                     $<TARGET_FILE:${name}> --gtest_filter=${ZT_TWO_SCREENS})
    set_tests_properties(${name}.TwoScreens PROPERTIES ENVIRONMENT "ZELVO_NONINTERACTIVE=1"
                         RESOURCE_LOCK x-display-of-its-own)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ZELVO_NONINTERACTIVE=1"
                 ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:${ZT_PLATFORM}"
                 ${fixture})
  endif()
endfunction()

# Pixel and maths code: blend terms and conversions are fixed bit for bit in
# single precision, so silent promotions to double and narrowing float
# conversions are reported.
function(zelvo_pixel_warnings target)
  target_compile_options(${target} PRIVATE -Wdouble-promotion -Wfloat-conversion)
endfunction()
