# Registers the fuzz targets of this build as CTest tests. Each run works on
# a copy of the committed seed corpus so that the corpus stays as it is.
# The message decoders get the longest run: every byte from the network passes them.
set(KOLTA_FUZZ_SECONDS_protocol_fuzz 60)
foreach(target protocol_fuzz settings_fuzz music_fuzz server_message_fuzz version_fuzz)
  set(seconds 30)
  if(DEFINED KOLTA_FUZZ_SECONDS_${target})
    set(seconds ${KOLTA_FUZZ_SECONDS_${target}})
  endif()
  add_test(NAME ${target}
           COMMAND "${CMAKE_SOURCE_DIR}/fuzz/run_fuzz.sh" $<TARGET_FILE:${target}>
                   "${CMAKE_SOURCE_DIR}/fuzz/corpus/${target}"
                   "${CMAKE_BINARY_DIR}/fuzz-runs/${target}" ${seconds})
  set_tests_properties(${target} PROPERTIES LABELS fuzz TIMEOUT 200)
endforeach()
