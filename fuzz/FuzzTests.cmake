# Registers the fuzz targets of a separate fuzz build (cmake --preset fuzz) as
# CTest tests of this build, when that build has produced them. Each run works
# on a copy of the committed seed corpus so that the corpus stays as it is.
set(KOLTA_FUZZ_BUILD "${CMAKE_SOURCE_DIR}/build/fuzz/fuzz")
foreach(target protocol_fuzz)
  if(EXISTS "${KOLTA_FUZZ_BUILD}/${target}")
    add_test(NAME ${target}
             COMMAND "${CMAKE_SOURCE_DIR}/fuzz/run_fuzz.sh" "${KOLTA_FUZZ_BUILD}/${target}"
                     "${CMAKE_SOURCE_DIR}/fuzz/corpus" "${CMAKE_BINARY_DIR}/fuzz-runs/${target}" 60)
    set_tests_properties(${target} PROPERTIES LABELS fuzz TIMEOUT 200)
  endif()
endforeach()
