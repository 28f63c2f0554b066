# tesmaru_layer(NAME DIR) builds every .cpp under DIR (recursively) into the static
# library NAME. Sources are globbed so that adding a file needs no CMake edit; the
# CONFIGURE_DEPENDS flag makes the build notice new files.
function(tesmaru_layer name)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  get_target_property(_type ${name} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  else()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
  endif()
endfunction()

# tesmaru_link(NAME VIS libs...) links whether NAME is a static or an interface library.
function(tesmaru_link name)
  get_target_property(_type ${name} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# tesmaru_test_suite(NAME DIR libs...) builds every .cpp under DIR into one GoogleTest
# executable and registers each test case with CTest.
function(tesmaru_test_suite name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TESMARU_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TESMARU_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TESMARU_BIN=${PROJECT_BINARY_DIR}/bin")
endfunction()
