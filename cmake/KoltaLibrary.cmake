# Every source folder is one library. Its headers are reachable only through a
# per-library include root that holds links to the folder itself and nothing
# else; a library sees another folder's headers only by naming it in DEPENDS,
# so an include that reaches up the layers fails to compile.

set(KOLTA_WARNINGS -Wall -Wextra)
if(KOLTA_WERROR)
  list(APPEND KOLTA_WARNINGS -Werror)
  # GCC 12 optimising at -O3 reports array bounds inside RapidJSON's readers
  # and overlapping or overflowing copies inside std::string that are not
  # there (the sanitised tests would find real ones); they stay warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND KOLTA_WARNINGS -Wno-error=array-bounds -Wno-error=restrict -Wno-error=stringop-overflow)
  endif()
endif()

if(KOLTA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Compile options for the tests and their helpers (the libraries whose name
# ends in _testing) and for the libraries marked QUICK. The sanitised test
# build leaves them unoptimised: optimising GoogleTest's and Beast's templates
# under both sanitizers costs two to three times the compile, and their own
# code is not what a test waits on. QUICK marks the network libraries, which
# are little more than Beast's templates: what of Beast a test does wait on
# (deflate, masking, the UTF-8 check) is compiled once and optimised in
# common/asio. The rest of the code under test stays optimised, so the
# simulation and the drawing run at their speed.
set(KOLTA_TEST_CODE_OPTIONS "" CACHE STRING "Compile options for the tests, their helpers and the QUICK libraries")

# kolta_include_root(<target> <folder>) links <folder> into the target's own include root.
function(kolta_include_root target folder)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${folder}")
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${rel}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${root}/${rel}")
    file(CREATE_LINK "${folder}" "${root}/${rel}" SYMBOLIC COPY_ON_ERROR)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# kolta_library(<name> SOURCES ... DEPENDS ... [TESTS ...] [TEST_DEPENDS ...] [QUICK])
# makes the static library kolta_<name> from the calling folder. DEPENDS names
# other kolta libraries (without prefix) or imported targets. A name ending in
# _testing marks a library of test helpers; QUICK one compiled like them.
function(kolta_library name)
  cmake_parse_arguments(ARG "NO_LEAK_CHECK;QUICK" "" "SOURCES;DEPENDS;TESTS;TEST_DEPENDS;TEST_LABELS" ${ARGN})
  set(target kolta_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${KOLTA_WARNINGS})
  if(name MATCHES "_testing$" OR ARG_QUICK)
    target_compile_options(${target} PRIVATE ${KOLTA_TEST_CODE_OPTIONS})
  endif()
  kolta_include_root(${target} "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(dep IN LISTS ARG_DEPENDS)
    if(TARGET kolta_${dep})
      target_link_libraries(${target} PUBLIC kolta_${dep})
    else()
      target_link_libraries(${target} PUBLIC ${dep})
    endif()
  endforeach()
  if(KOLTA_BUILD_TESTS AND ARG_TESTS)
    set(extra "")
    if(ARG_NO_LEAK_CHECK)
      set(extra NO_LEAK_CHECK)
    endif()
    kolta_test(${name} SOURCES ${ARG_TESTS} DEPENDS ${target} ${ARG_TEST_DEPENDS} LABELS ${ARG_TEST_LABELS} ${extra})
  endif()
endfunction()

# kolta_test(<name> SOURCES ... DEPENDS ... [LABELS ...] [NO_LEAK_CHECK]) makes
# <name>_test and registers each of its GoogleTest cases with CTest.
# NO_LEAK_CHECK is for tests that run the GL driver or SDL on a display:
# Mesa's llvmpipe keeps its worker threads alive at exit and LeakSanitizer
# crashes while scanning them, and SDL's D-Bus connection keeps a buffer.
# AddressSanitizer's other checks stay on.
function(kolta_test name)
  cmake_parse_arguments(ARG "NO_LEAK_CHECK" "" "SOURCES;DEPENDS;LABELS" ${ARGN})
  set(asan "ASAN_OPTIONS=detect_leaks=1")
  if(ARG_NO_LEAK_CHECK)
    set(asan "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set(target ${name}_test)
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${KOLTA_WARNINGS} ${KOLTA_TEST_CODE_OPTIONS})
  foreach(dep IN LISTS ARG_DEPENDS)
    if(TARGET kolta_${dep})
      target_link_libraries(${target} PRIVATE kolta_${dep})
    else()
      target_link_libraries(${target} PRIVATE ${dep})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
  set(labels unit ${ARG_LABELS})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${labels}"
               ENVIRONMENT "${asan};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0;SDL_AUDIODRIVER=dummy")
endfunction()
