# Build conventions shared by every module.

# Warnings are errors everywhere.
add_compile_options(-Wall -Wextra -Werror)

if(QUAVLET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QUAVLET_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUAVLET_FUZZ needs clang (libFuzzer)")
  endif()
  # UBSan's alignment and pointer-overflow checks are left out of the
  # fuzzers' build. Each is an integer comparison that libFuzzer's
  # comparison tracing turns into a call, and what it tells the fuzzer is
  # only an address: together they made half to three quarters of all
  # traced comparisons (every member read through a pointer, every pointer
  # step). The sanitizer build keeps every check, and tools/run-fuzzers
  # replays each target's final corpus through that build's replay
  # binary, so every input the fuzzer kept is checked by the full set.
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link
                      -fno-sanitize=alignment,pointer-overflow
                      -fno-omit-frame-pointer -fno-sanitize-recover=all
                      -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_LIST_DIR}/fuzz-coverage-ignore.txt)
  add_link_options(-fsanitize=address,undefined)
endif()

# Environment every test runs in: no display, no sound device, a private
# Windows directory and runtime directory inside the build tree.
set(QUAVLET_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${QUAVLET_TEST_HOME}/windows ${QUAVLET_TEST_HOME}/runtime ${QUAVLET_TEST_HOME}/config
     ${QUAVLET_TEST_HOME}/data ${QUAVLET_TEST_HOME}/cache)
file(CHMOD ${QUAVLET_TEST_HOME}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(QUAVLET_SMALL_SOUNDFONT /usr/share/sounds/sf2/TimGM6mb.sf2)
set(QUAVLET_TEST_ENV
  QT_QPA_PLATFORM=offscreen
  QUAVLET_AUDIO=none
  QUAVLET_SOUNDFONT=${QUAVLET_SMALL_SOUNDFONT}
  QUAVLET_WINDIR=${QUAVLET_TEST_HOME}/windows
  XDG_RUNTIME_DIR=${QUAVLET_TEST_HOME}/runtime
  XDG_CONFIG_HOME=${QUAVLET_TEST_HOME}/config
  XDG_DATA_HOME=${QUAVLET_TEST_HOME}/data
  XDG_CACHE_HOME=${QUAVLET_TEST_HOME}/cache
  QUAVLET_SOURCE_DIR=${CMAKE_SOURCE_DIR}
  QUAVLET_BIN_DIR=${QUAVLET_BIN_DIR}
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  # The sanitizers split their options at blanks and colons; a quoted value
  # keeps a source folder that holds either.
  LSAN_OPTIONS=suppressions=\"${CMAKE_SOURCE_DIR}/tools/lsan.supp\":print_suppressions=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
if(QUAVLET_SANITIZE)
  # Instrumented code runs several times slower: the end-to-end window tests
  # (a whole install from the diskettes, say) get a longer limit per test
  # function than Qt Test's five minutes.
  list(APPEND QUAVLET_TEST_ENV QTEST_FUNCTION_TIMEOUT=1200000)
endif()

# A launcher that runs a command in the test environment.
set(QUAVLET_TEST_LAUNCHER ${CMAKE_BINARY_DIR}/test-env)
set(_launcher "#!/bin/sh\n# Generated: runs a test in the test environment.\n")
foreach(assignment ${QUAVLET_TEST_ENV})
  string(APPEND _launcher "export '${assignment}'\n")
endforeach()
string(APPEND _launcher "exec \"$@\"\n")
file(WRITE ${QUAVLET_TEST_LAUNCHER} "${_launcher}")
file(CHMOD ${QUAVLET_TEST_LAUNCHER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(GoogleTest)

# quavlet_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# A GoogleTest executable whose tests ctest discovers one by one.
function(quavlet_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(QUAVLET_FUZZ)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           INSTALL_RPATH "$ORIGIN;$ORIGIN/../bin")
  # Discovered tests cannot carry a list-valued ENVIRONMENT property, so
  # they run (and are discovered) through a launcher that sets it.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${QUAVLET_TEST_LAUNCHER})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()

# quavlet_add_qttest(NAME SOURCES a.cpp LIBS lib1)
# A Qt Test executable run on the offscreen platform.
function(quavlet_add_qttest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(QUAVLET_FUZZ)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           INSTALL_RPATH "$ORIGIN;$ORIGIN/../bin" AUTOMOC ON)
  # Window tests keep the pictures they take of their windows here.
  target_compile_definitions(${name} PRIVATE QUAVLET_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUAVLET_TEST_ENV}")
endfunction()

# quavlet_add_benchmark(NAME SOURCES a.cpp LIBS lib1)
# A Google Benchmark executable; built, never run by ctest.
function(quavlet_add_benchmark name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(QUAVLET_FUZZ OR QUAVLET_SANITIZE)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
                                           INSTALL_RPATH "$ORIGIN;$ORIGIN/../bin")
endfunction()

# quavlet_add_fuzz_target(NAME SOURCES fuzz.cpp LIBS lib1 CORPUS dir [MAX_LEN n])
# With QUAVLET_FUZZ: a libFuzzer binary in <build>/fuzz/, run by
# tools/run-fuzzers on a copy of its seed corpus. MAX_LEN caps the inputs
# libFuzzer makes (the seeds still replay whole in the normal builds): for
# formats whose real files are small, the many-times-larger inputs a
# corpus would otherwise grow to only slow every run down. Without it,
# libFuzzer's own choice (4096 bytes or the largest seed).
# Otherwise: the same entry point linked with a small driver that feeds it
# every file of the seed corpus, registered as a ctest test, so the seeds
# are replayed by the normal and the sanitizer build.
set_property(GLOBAL PROPERTY QUAVLET_FUZZ_TARGETS "")
file(REMOVE ${CMAKE_BINARY_DIR}/fuzz-targets.txt.new)
function(quavlet_add_fuzz_target name)
  cmake_parse_arguments(T "" "CORPUS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT T_MAX_LEN)
    set(T_MAX_LEN 0)
  endif()
  if(NOT T_CORPUS)
    message(FATAL_ERROR "fuzz target ${name} needs a CORPUS directory")
  endif()
  get_filename_component(corpus ${T_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(QUAVLET_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    # One line per target: name, input cap (0: libFuzzer's choice), corpus
    # (the rest of the line, so it may hold blanks).
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt.new "${name} ${T_MAX_LEN} ${corpus}\n")
    set_property(GLOBAL APPEND PROPERTY QUAVLET_FUZZ_TARGETS ${name})
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/fuzz_replay_main.cpp)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name}_seeds COMMAND ${name} ${corpus})
    set_tests_properties(${name}_seeds PROPERTIES ENVIRONMENT "${QUAVLET_TEST_ENV}")
  endif()
endfunction()

function(quavlet_finish_fuzz_targets)
  get_property(targets GLOBAL PROPERTY QUAVLET_FUZZ_TARGETS)
  add_custom_target(fuzz_all)
  if(targets)
    add_dependencies(fuzz_all ${targets})
  endif()
  if(EXISTS ${CMAKE_BINARY_DIR}/fuzz-targets.txt.new)
    file(RENAME ${CMAKE_BINARY_DIR}/fuzz-targets.txt.new ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
  else()
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "")
  endif()
endfunction()
