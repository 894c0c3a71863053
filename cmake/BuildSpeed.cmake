# What makes a build from scratch quick, measured on this project (README,
# "Build times"):
#
# - lld links the many test programs several times faster than the default
#   linker (QX_USE_LLD, on when ld.lld is installed).
# - Precompiled Qt headers (QX_PRECOMPILE_HEADERS) more than halve clang's time
#   per file, as parsing Qt's headers is most of it. g++'s precompiled header
#   is 240 MB and loading it costs 7-9 CPU-s, most of it system time, so g++
#   builds in unity batches (the default) go without it.
# - Debug information (QX_DEBUG_INFO, off unless asked for) makes g++ a sixth
#   slower per file and the objects several times larger; neither the tests
#   nor the demo read it. Turn it on to step through with a debugger.
# - Unity builds (QX_UNITY_BUILD) compile a library's files, and a test
#   folder's files, in batches of QX_UNITY_BATCH_SIZE, so Qt's headers are
#   parsed once per batch instead of once per file: parsing them is most of
#   g++'s time for a file of ours. A batch is one translation unit, so names
#   local to a file (an anonymous namespace, static) must not repeat within its
#   library or test folder.
# - One test program per test folder (qx_add_tests): one link and one moc
#   step for the folder instead of one per file.

option(QX_DEBUG_INFO "Full debug information (-g) in RelWithDebInfo builds" OFF)
if(NOT QX_DEBUG_INFO)
  string(REGEX REPLACE "(^| )-g( |$)" " " CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
endif()

option(QX_UNITY_BUILD "Compile each library's and each test folder's files in batches" ON)
set(QX_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of a unity build")

# The batches of a library (its files are collected by a glob, so a new file
# lands in a batch with no edit).
function(qx_unity_build target)
  if(QX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QX_UNITY_BATCH_SIZE})
  endif()
endfunction()

find_program(QX_LLD NAMES ld.lld)
option(QX_USE_LLD "Link with lld when it is installed" ON)
if(QX_USE_LLD AND QX_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT QX_DEBUG_INFO)
  set(qx_precompile_default ON)
else()
  set(qx_precompile_default OFF)
endif()
option(QX_PRECOMPILE_HEADERS "Precompile the common Qt headers per library and once for all tests"
       ${qx_precompile_default})

set(QX_PRECOMPILED_HEADER ${CMAKE_CURRENT_LIST_DIR}/QxPrecompiled.h)

# The precompiled header of a library (several files share it).
#
# g++'s header takes half a minute to make and 7-9 CPU-s to load, and a library
# in unity batches parses Qt's headers only a few times, so with g++ it goes
# without.
function(qx_precompile_headers target)
  if(QX_PRECOMPILE_HEADERS AND (CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT QX_UNITY_BUILD))
    target_precompile_headers(${target} PRIVATE ${QX_PRECOMPILED_HEADER})
  endif()
endfunction()

# A folder's test program compiles its files in unity batches too, so with
# g++ it goes without: a batch parses Qt's headers once, while loading g++'s
# precompiled header (240 MB) cost every file and every moc file 7-9 CPU-s,
# most of it system time. clang loads its precompiled header lazily, so its
# test programs share one, made by qx_test_pch with the compile definitions
# every test has (those of the Qt modules below). A definition that differs
# would make the compiler refuse it.
function(qx_use_test_precompiled_headers target)
  if(NOT QX_PRECOMPILE_HEADERS OR NOT (CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT QX_UNITY_BUILD))
    return()
  endif()
  if(NOT TARGET qx_test_pch)
    add_library(qx_test_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/QxPrecompiled.cpp)
    target_link_libraries(qx_test_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Svg)
    target_precompile_headers(qx_test_pch PRIVATE ${QX_PRECOMPILED_HEADER})
  endif()
  target_precompile_headers(${target} REUSE_FROM qx_test_pch)
endfunction()
