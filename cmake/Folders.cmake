# Builds one static library from every .cpp file of a source folder. A folder with no sources
# yet becomes an interface library, so the dependency graph can be declared before the code lands.
function(lw_library folder)
  set(name lw_${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  set(deps)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "::")
      list(APPEND deps ${dep})
    else()
      list(APPEND deps lw_${dep})
    endif()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${deps} Threads::Threads)
    target_compile_definitions(${name} PUBLIC
      LW_VERSION="${PROJECT_VERSION}"
      LW_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} LW_VERSION_MINOR=${PROJECT_VERSION_MINOR}
      LW_VERSION_PATCH=${PROJECT_VERSION_PATCH} LW_VERSION_TWEAK=${PROJECT_VERSION_TWEAK})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${deps} Threads::Threads)
  endif()
endfunction()

# One test program per tests/ folder, linked with the library of the same name (and any extra
# libraries given). Each test case becomes its own ctest entry.
function(lw_test folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(name test_${folder})
  add_executable(${name} ${sources})
  set(libs)
  foreach(dep IN ITEMS ${folder} ${ARGN})
    if(dep MATCHES "::")
      list(APPEND libs ${dep})
    else()
      list(APPEND libs lw_${dep})
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE
    LW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LW_PROGRAM_DIR="${LW_PROGRAM_DIR}"
    LW_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
