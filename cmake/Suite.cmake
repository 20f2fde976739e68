# Build helpers shared by every directory.

set(SUITE_WARNINGS -Wall -Wextra)
# GCC 12 reports false -Wrestrict warnings inside libstdc++'s string operator+ when optimising
# (GCC bug 105329); they point into the standard headers, not at our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND SUITE_WARNINGS -Wno-restrict)
endif()
set(SUITE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

if(SUITE_SANITIZE)
  add_compile_options(${SUITE_SANITIZER_FLAGS})
  add_link_options(${SUITE_SANITIZER_FLAGS})
endif()

# The thread build: every object of ours instrumented; Qt and the system libraries are not, so the
# reports that lie wholly inside them are suppressed by file (testing/tsan.supp).
if(SUITE_SANITIZE_THREAD)
  if(SUITE_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: use the tsan preset")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/LocalSymbols.map>")
endif()

# The fuzz build: everything instrumented for libFuzzer's coverage and checked by the sanitizers;
# only the fuzz targets link libFuzzer itself.
if(SUITE_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (libFuzzer): use the fuzz preset")
  endif()
  add_compile_options(${SUITE_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(${SUITE_SANITIZER_FLAGS})
endif()

# Environment every test runs with: no display needed, sanitizers strict, system-library
# leaks suppressed by file. The runtime of GCC 12 takes a dynamic TLS block that happens to start
# 16 bytes into a page for a pre-2.25 glibc one and reads a bogus range from before it, which
# crashes the leak check at exit; intercept_tls_get_addr=0 keeps it from reading such blocks.
# ThreadSanitizer ends a child forked by a threaded process once it starts a thread; the children
# that tests start through QProcess only run until their exec, so die_after_fork=0.
set(SUITE_TEST_ENV
  QT_QPA_PLATFORM=offscreen
  QTWEBENGINE_DISABLE_SANDBOX=1
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0
  LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/testing/lsan.supp:print_suppressions=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=${CMAKE_SOURCE_DIR}/testing/tsan.supp
)
# Tests that run Qt WebEngine: its own sized deletes mismatch at teardown, which ASan cannot
# suppress by library; its leaks are suppressed by library in lsan.supp.
set(SUITE_WEB_TEST_ENV ${SUITE_TEST_ENV})
list(TRANSFORM SUITE_WEB_TEST_ENV REPLACE "^(ASAN_OPTIONS=.*)$" "\\1:new_delete_type_mismatch=0")

# suite_library(<name> [QT] [WEB_TESTS | WEB_PAGES] [LIBS ...])
# One static library from the .cpp files of the calling directory; its public headers sit at the
# directory's root. Tests in tests/*.cpp become one GoogleTest executable <name>_tests; with
# WEB_TESTS they run Qt WebEngine, all in one process; with WEB_PAGES some show Qt WebEngine pages,
# each test on its own, in the environment of the WebEngine tests.
function(suite_library name)
  cmake_parse_arguments(ARG "QT;WEB_TESTS;WEB_PAGES" "" "LIBS;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A program's headers are named from app/ ("wayfarn/ui/shell/CMainFrame.h"), so that an include
  # says which program and folder it reads; base/ headers are named bare.
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/app/" inApp)
  if(inApp EQUAL 0)
    set(includeRoot ${CMAKE_SOURCE_DIR}/app)
  else()
    set(includeRoot ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT sources)
    # Headers only, so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${includeRoot})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includeRoot})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(BUILD_TESTING AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    if(ARG_WEB_TESTS)
      suite_tests(${name}_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests LIBS ${name} ${ARG_TEST_LIBS}
                  ENV ${SUITE_WEB_TEST_ENV} ONE_PROCESS)
    elseif(ARG_WEB_PAGES)
      suite_tests(${name}_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests LIBS ${name} ${ARG_TEST_LIBS}
                  ENV ${SUITE_WEB_TEST_ENV})
    else()
      suite_tests(${name}_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests LIBS ${name} ${ARG_TEST_LIBS})
    endif()
  endif()
endfunction()

# A test's time limit; the thread build runs several times slower.
if(SUITE_SANITIZE_THREAD)
  set(SUITE_TEST_TIMEOUT 600)
  set(SUITE_TEST_TIMEOUT_ONE_PROCESS 1500)
else()
  set(SUITE_TEST_TIMEOUT 120)
  set(SUITE_TEST_TIMEOUT_ONE_PROCESS 300)
endif()

# suite_tests(<target> DIR <dir> LIBS ... [ENV ...] [ONE_PROCESS]): a GoogleTest executable from
# <dir>/*.cpp, run in ENV (default SUITE_TEST_ENV); ctest runs each test on its own, or with
# ONE_PROCESS all of them in one run that shares what is costly to start (a WebEngine process).
function(suite_tests target)
  cmake_parse_arguments(ARG "ONE_PROCESS" "DIR" "LIBS;ENV" ${ARGN})
  if(NOT ARG_ENV)
    set(ARG_ENV ${SUITE_TEST_ENV})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${SUITE_WARNINGS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} suite_testsupport GTest::gtest_main GTest::gmock)
  if(SUITE_SANITIZE_THREAD)
    target_link_libraries(${target} PRIVATE suite_tsanfilter)
  endif()
  target_precompile_headers(${target} REUSE_FROM suite_testsupport)
  target_compile_definitions(${target} PRIVATE
    SUITE_TEST_DATA="${ARG_DIR}/data" SUITE_BIN_DIR="${SUITE_BIN_DIR}")
  # gtest_discover_tests passes only the first item of a list property on, so the environment
  # goes through env(1), which also covers the discovery run.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "env;${ARG_ENV}")
  # Each test is labelled with its executable, so that a run can pick executables (the tsan preset).
  if(ARG_ONE_PROCESS)
    add_test(NAME ${target} COMMAND env ${ARG_ENV} $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES TIMEOUT ${SUITE_TEST_TIMEOUT_ONE_PROCESS} LABELS ${target})
  else()
    # The slowest test takes about 30 s (a logger download at the wire rate); a hung one is stopped
    # well before it eats the run's time.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${SUITE_TEST_TIMEOUT} LABELS ${target})
  endif()
endfunction()

# suite_program(<Name> SOURCES ... LIBS ...): the executable <out>/bin/<Name>/<Name>.
function(suite_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  set_target_properties(${name} PROPERTIES
    AUTOMOC ON
    RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR}/${name}
    # The same run path built and installed: a path that CMake changes at install time ends in an
    # empty entry in the build, which would search the current folder.
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/../${SUITE_MODULE_INSTALL_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # Installed as <prefix>/<Name>/<Name>; web/ adds the page assets beside it, desktop/ the entries.
  install(TARGETS ${name} RUNTIME DESTINATION ${name})
  set_property(GLOBAL APPEND PROPERTY SUITE_PROGRAMS ${name})
  if(BUILD_TESTING)
    add_test(NAME smoke.${name}
      COMMAND ${CMAKE_SOURCE_DIR}/testing/smoke-test.sh $<TARGET_FILE:${name}> ${PROJECT_VERSION})
    set_tests_properties(smoke.${name} PROPERTIES ENVIRONMENT "${SUITE_TEST_ENV}" TIMEOUT 60)
  endif()
endfunction()

# suite_benchmark(<name> SOURCES ... LIBS ...): a Google Benchmark executable in <out>/benchmarks.
function(suite_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark suite_tempfolder)
endfunction()
