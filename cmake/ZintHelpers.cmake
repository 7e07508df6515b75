# zint_add_test(<name> SOURCES ... LIBS ... [WORKDIR dir] [TIMEOUT s])
# One test program is one ctest test; on the Windows build ctest runs it under Wine.
# Each program is built into a folder of its own (<binary dir>/<name>.run/, also its working
# folder unless WORKDIR says otherwise): the program reads and writes its data files
# beside its executable, and ctest runs programs side by side, so no two may share one.
# Helpers a test starts from beside itself go to ZINT_TEST_FOLDER_<name>.
function(zint_add_test name)
  cmake_parse_arguments(A "" "WORKDIR;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  # ".run": a build made before programs had folders holds a file named <name> there.
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name}.run)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  set(ZINT_TEST_FOLDER_${name} ${folder} PARENT_SCOPE)
  if(NOT A_WORKDIR)
    set(A_WORKDIR ${folder})
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY ${A_WORKDIR})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "ZINT_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZINT_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# zint_add_fuzz(<name> SOURCES ... LIBS ... [CORPUS dir] [SECONDS n])
# Native only. With clang a libFuzzer target that ctest runs for a bounded time;
# otherwise a corpus replayer so the target still builds and its corpus still runs.
function(zint_add_fuzz name)
  if(NOT ZINT_NATIVE)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_RUNS)
    set(A_RUNS 20000)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  if(ZINT_HAVE_LIBFUZZER)
    # The libraries carry coverage already (-fsanitize=fuzzer-no-link); this adds
    # libFuzzer's driver. As a test it replays the corpus and then makes a fixed number
    # of inputs from a fixed seed, starting from an empty folder of its own, so every
    # run tries the same inputs whatever the machine's speed or load; the time limit
    # only catches an input that hangs. Open-ended fuzzing is scripts/fuzz.sh.
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME ${name}
             COMMAND sh ${CMAKE_SOURCE_DIR}/fuzz/run_fuzz.sh ${CMAKE_CURRENT_BINARY_DIR}/${name}-work
                     $<TARGET_FILE:${name}> ${A_CORPUS} --
                     -seed=1 -runs=${A_RUNS} -reload=0 -max_len=65536 -rss_limit_mb=2048
                     -timeout=60 -print_final_stats=0)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME ${name} COMMAND ${name} ${A_CORPUS})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
endfunction()

# zint_add_bench(<name> SOURCES ... LIBS ...): native Google Benchmark programs (not run by ctest).
function(zint_add_bench name)
  if(NOT ZINT_NATIVE OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()
