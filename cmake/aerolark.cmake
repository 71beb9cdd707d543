# Helpers that keep every folder's CMakeLists short: a library is the .cpp files
# of one folder, a test program is the .cpp files of one tests/ folder.

# aerolark_sources(OUT <dir...>): the .cpp files of the folders, not of their
# subfolders.
function(aerolark_sources out)
  set(srcs)
  foreach(dir ${ARGN})
    file(GLOB dir_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# aerolark_library(NAME DIR <dir...> [DEPS <targets...>])
function(aerolark_library name)
  cmake_parse_arguments(A "" "" "DIR;DEPS" ${ARGN})
  aerolark_sources(srcs ${A_DIR})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# aerolark_test(NAME DIR <tests dir...> [DEPS <targets...>])
# One GoogleTest program per tests/ folder (and the folders that mirror its
# source's subfolders); each test case is its own CTest test.
function(aerolark_test name)
  cmake_parse_arguments(A "" "" "DIR;DEPS" ${ARGN})
  aerolark_sources(srcs ${A_DIR})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "AEROLARK_SOURCE_DIR=${CMAKE_SOURCE_DIR};AEROLARK_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
