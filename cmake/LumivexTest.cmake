# lv_add_test(NAME <name> LABEL <folder> SOURCES <files...> LIBS <targets...> [GUI])
# Builds one GoogleTest program and registers each of its tests with CTest.
# GUI programs link the test support (tests/support) and its main, which
# opens the display and makes GLib criticals fatal; the others use
# GoogleTest's own main and need no display.
find_package(GTest REQUIRED)
include(GoogleTest)

# What every test program is compiled with (the same for all of them, so that
# they can share their precompiled headers).
function(lv_test_settings target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    LV_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    LV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_compile_options(${target} PRIVATE -pthread)
  # g++ 12 at -O3 (the Release build) reports out-of-bounds copies inside
  # std::string's own inlined code (operator+ of a literal and a temporary,
  # assignment of a literal) that cannot happen. The tests build strings that
  # way on nearly every page, and AddressSanitizer checks them where it
  # matters; the program's code is written around it and keeps these
  # warnings, as the tests do in every other build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      "$<$<CONFIG:Release>:-Wno-stringop-overflow;-Wno-array-bounds;-Wno-restrict>")
  endif()
  # In the sanitizer build (CI's) the test files are not optimised: they
  # compile in half the time, and the program's code they call keeps -O1.
  if(LV_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# The headers every test file compiles, precompiled once for all programs:
# GoogleTest's, and for the GUI programs GoogleTest's and GTK's.
if(LV_PCH)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/lv_test_pch.cpp CONTENT "// precompiled headers only\n")
  add_library(lv_test_pch OBJECT ${CMAKE_BINARY_DIR}/lv_test_pch.cpp)
  lv_test_settings(lv_test_pch)
  target_link_libraries(lv_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(lv_test_pch PRIVATE <gtest/gtest.h>)
  add_library(lv_test_gui_pch OBJECT ${CMAKE_BINARY_DIR}/lv_test_pch.cpp)
  lv_test_settings(lv_test_gui_pch)
  target_link_libraries(lv_test_gui_pch PRIVATE GTest::gtest PkgConfig::GTK2)
  target_precompile_headers(lv_test_gui_pch PRIVATE <gtest/gtest.h> <gtk/gtk.h>)
endif()

function(lv_add_test)
  cmake_parse_arguments(T "GUI" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  lv_test_settings(${T_NAME})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} lv_test_support GTest::gtest)
    if(LV_PCH)
      target_precompile_headers(${T_NAME} REUSE_FROM lv_test_gui_pch)
    endif()
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    if(LV_PCH)
      target_precompile_headers(${T_NAME} REUSE_FROM lv_test_pch)
    endif()
  endif()
  # GUI tests share one virtual display and take the focus: run them one at
  # a time. Their chain is the longest of the whole run, so the next of them
  # starts whenever the display is free (the highest cost goes first). GTK
  # keeps caches for the life of the process, so leak reports would be noise
  # there.
  set(props LABELS ${T_LABEL} TIMEOUT 300)
  if(T_GUI)
    list(APPEND props RESOURCE_LOCK display COST 1000 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
