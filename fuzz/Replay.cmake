# The replay of every fuzz target in the ordinary build: a small main feeds each seed and each
# kept crash input to the target's entry point, as the test fuzz_replay_NAME.
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
foreach(name IN LISTS LW_FUZZ_TARGETS)
  add_executable(replay_${name} ${CMAKE_CURRENT_LIST_DIR}/fuzz_${name}.cpp ${CMAKE_CURRENT_LIST_DIR}/ReplayMain.cpp)
  target_link_libraries(replay_${name} PRIVATE lw_${LW_FUZZ_LIBRARY_${name}})
  set_target_properties(replay_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-replay)
  add_test(NAME fuzz_replay_${name}
           COMMAND replay_${name} ${CMAKE_CURRENT_LIST_DIR}/seeds/${LW_FUZZ_SEEDS_${name}}
                   ${CMAKE_CURRENT_LIST_DIR}/crashes/${name})
  set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 300)
endforeach()
