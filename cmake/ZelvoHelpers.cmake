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
# OPENCL: the program's cases compile OpenCL programs on PoCL. They wait for
# the test that fills the run's shared kernel cache (the fixture
# OpenCLPrograms, tests/GPGPU) and start from a copy of it.
# FONTS: the program's cases draw text: the minimal platform with its fonts.
function(zelvo_test_dir name)
  cmake_parse_arguments(ZT "OPENCL;FONTS" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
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
  if(ZT_OPENCL)
    set(fixture FIXTURES_REQUIRED OpenCLPrograms)
    target_compile_definitions(${name} PRIVATE ZELVO_SHARED_POCL_CACHE_DIR="${ZELVO_SHARED_POCL_CACHE_DIR}")
  endif()
  set(platform minimal)
  if(ZT_FONTS)
    set(platform minimal:enable_fonts)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ZELVO_NONINTERACTIVE=1"
               ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:${platform}"
               ${fixture})
endfunction()

# Pixel and maths code: blend terms and conversions are fixed bit for bit in
# single precision, so silent promotions to double and narrowing float
# conversions are reported.
function(zelvo_pixel_warnings target)
  target_compile_options(${target} PRIVATE -Wdouble-promotion -Wfloat-conversion)
endfunction()
