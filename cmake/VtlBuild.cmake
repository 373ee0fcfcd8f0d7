# Build helpers shared by every module: sanitizers, tests, fuzz targets.

if(VTL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VTL_TSAN)
  if(VTL_SANITIZE OR VTL_FUZZ)
    message(FATAL_ERROR "VTL_TSAN cannot be combined with VTL_SANITIZE or VTL_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(VTL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VTL_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Libraries get coverage instrumentation; the fuzz programs add the libFuzzer driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VTL_TESTS AND NOT VTL_FUZZ)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# A module keeps its src/ folder private: its libraries name it PRIVATE, and only the module's own tests and
# fuzz targets see it besides.
function(_vtl_include_own_src name)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
endfunction()

# vtl_add_test(<name> SOURCES <files...> [LIBS <targets...>] [INCLUDES <dirs...>] [ENV <VAR=value...>]
#              [TSAN])
# One GoogleTest program; each of its cases becomes a CTest test, labelled with the top folder of its
# module (app, outside, pdfwriter, ...). The target tests_<label> builds every test program of a label, so
# `cmake --build <dir> --target tests_app` and `ctest -L app` build and run one part of the suite. TSAN
# labels the cases <module>-tsan and adds the program to tests_tsan: the ThreadSanitizer run of
# scripts/test builds tests_tsan beside tests_app and runs both.
function(vtl_add_test name)
  if(NOT VTL_TESTS OR VTL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "TSAN" "" "SOURCES;LIBS;INCLUDES;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The helpers every module's tests share, and the main with its hang watchdog (platform/testkit).
  list(APPEND T_LIBS vtltestkit vtltestmain)
  target_include_directories(${name} PRIVATE ${T_INCLUDES})
  _vtl_include_own_src(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    VTL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VTL_BIN_DIR="${VTL_BIN_DIR}"
    VTL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests")
  # Each test runs under env(1) with the whole environment list: a list-valued ENVIRONMENT property does
  # not survive test discovery intact.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "/usr/bin/env;QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;${T_ENV}")
  file(RELATIVE_PATH module ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" label "${module}")
  # One label only: a list does not survive test discovery. `ctest -L <module>` (a pattern) still finds
  # the cases labelled <module>-tsan.
  set(test_label ${label})
  if(T_TSAN)
    set(test_label ${label}-tsan)
    set_property(GLOBAL APPEND PROPERTY VTL_TESTS_tsan ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${test_label})
  set_property(GLOBAL APPEND PROPERTY VTL_TEST_LABELS ${label})
  set_property(GLOBAL APPEND PROPERTY VTL_TESTS_${label} ${name})
endfunction()

# Makes the target tests_<label> for every label of vtl_add_test.
function(vtl_finish_tests)
  get_property(labels GLOBAL PROPERTY VTL_TEST_LABELS)
  list(REMOVE_DUPLICATES labels)
  foreach(label IN LISTS labels)
    get_property(programs GLOBAL PROPERTY VTL_TESTS_${label})
    add_custom_target(tests_${label})
    add_dependencies(tests_${label} ${programs})
  endforeach()
  # The test programs that also run under ThreadSanitizer (vtl_add_test's TSAN).
  get_property(programs GLOBAL PROPERTY VTL_TESTS_tsan)
  add_custom_target(tests_tsan)
  if(programs)
    add_dependencies(tests_tsan ${programs})
  endif()
endfunction()

# vtl_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [INCLUDES <dirs...>] [CORPUS <dir>])
# With VTL_FUZZ a libFuzzer program; otherwise a plain program that replays the seed corpus, run as a test,
# so every build checks that the target compiles and that its seeds pass.
function(vtl_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(VTL_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(VTL_TESTS)
    add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
  else()
    return()
  endif()
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${F_INCLUDES})
  _vtl_include_own_src(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(corpus "")
  if(F_CORPUS)
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS})
  endif()
  if(NOT VTL_FUZZ AND corpus)
    add_test(NAME ${name}.replay COMMAND ${name} ${corpus})
  endif()
  set_property(GLOBAL APPEND PROPERTY VTL_FUZZERS "${name}|$<TARGET_FILE:${name}>|${corpus}")
endfunction()

# Writes fuzz/fuzzers.txt (name|program|corpus per line) for scripts/fuzz, and a target that builds them all.
function(vtl_finish_fuzzers)
  get_property(fuzzers GLOBAL PROPERTY VTL_FUZZERS)
  set(lines "")
  set(targets "")
  foreach(entry IN LISTS fuzzers)
    string(APPEND lines "${entry}\n")
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 target)
    list(APPEND targets ${target})
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/fuzzers.txt CONTENT "${lines}")
  add_custom_target(fuzzers)
  if(targets)
    add_dependencies(fuzzers ${targets})
  endif()
endfunction()

# vtl_export_only(<target> <symbols...>): the shared library exports exactly these symbols.
function(vtl_export_only target)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  set(globals "")
  foreach(sym IN LISTS ARGN)
    string(APPEND globals "    ${sym};\n")
  endforeach()
  file(WRITE ${map} "{\n  global:\n${globals}  local: *;\n};\n")
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# Every target defined in `dir` and the folders below it.
function(vtl_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vtl_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
