# lv_add_test(NAME <name> LABEL <folder> SOURCES <files...> LIBS <targets...> [GUI])
# Builds one GoogleTest program and registers each of its tests with CTest.
# GUI programs link the test support (tests/support) and its main, which
# opens the display and makes GLib criticals fatal; the others use
# GoogleTest's own main and need no display.
find_package(GTest REQUIRED)
include(GoogleTest)

function(lv_add_test)
  cmake_parse_arguments(T "GUI" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    LV_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    LV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} lv_test_support GTest::gtest)
    lv_precompile(${T_NAME} <gtest/gtest.h> <gtk/gtk.h>)
  else()
    lv_precompile(${T_NAME} <gtest/gtest.h>)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  # GUI tests share one virtual display and take the focus: run them one at
  # a time. GTK keeps caches for the life of the process, so leak reports
  # would be noise there.
  set(props LABELS ${T_LABEL} TIMEOUT 300)
  if(T_GUI)
    list(APPEND props RESOURCE_LOCK display ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
