# qx_add_library(<target> DEPS <libs...> [EXCLUDE <files...>])
#   A static library from every .cpp/.h in the calling folder and its
#   subfolders, so adding a class pair, or a feature folder, needs no edit here.
#   EXCLUDE leaves out files (absolute paths) that another target builds; their
#   headers stay on the include path.
function(qx_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(all_sources ${sources})
  if(ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${ARG_EXCLUDE})
  endif()
  add_library(${target} STATIC ${sources})
  # A feature's files live in a subfolder of their library, and are included
  # by their bare names from anywhere: every folder holding a header is on the
  # library's include path.
  set(include_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(file ${all_sources})
    if(file MATCHES "\\.h$")
      get_filename_component(dir ${file} DIRECTORY)
      list(APPEND include_dirs ${dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES include_dirs)
  target_include_directories(${target} PUBLIC ${include_dirs})
  target_link_libraries(${target} PUBLIC qx_build_config ${ARG_DEPS})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  qx_precompile_headers(${target})
  qx_unity_build(${target})
endfunction()

# Every test gets the offscreen platform and a pinned time zone. A suite's
# home, config, data, cache and runtime folders are made afresh by its test
# program for each run (cmake/QxTestMain.cpp), so no run sees the real home
# nor what another run left; the fuzz targets read and write no file.
function(qx_set_test_environment test)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;TZ=Asia/Shanghai;LANG=C.UTF-8;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu;QX_TEST_BINARY_DIR=${CMAKE_BINARY_DIR};QX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(QX_TEST_SANITIZER_ENVIRONMENT)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${QX_TEST_SANITIZER_ENVIRONMENT})
  endif()
  if(QX_SANITIZE)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED qx_sanitizer_reports)
  endif()
endfunction()

# qx_add_tests(LIBS <libs...> [LABELS <labels...>] [TIMEOUT <s>])
#   One test program per folder, tests_<folder>, made of every tst_*.cpp in the
#   calling folder: one link and one moc step instead of one per file. Each file
#   is a suite of its own and a CTest test of its own name that runs only that
#   suite, in a process of its own (`tests_orders tst_grablist`; further
#   arguments go to QTest, e.g. test function names). The files are compiled in
#   unity batches of QX_UNITY_BATCH_SIZE (1 when QX_UNITY_BUILD is off),
#   which put cmake/QxTestSuite.h before each file, so a name local to a file
#   (anonymous namespace, static) must not repeat within its folder.
#   Sets QX_TEST_PROGRAM in the caller to the program's target.
function(qx_add_tests)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  if(NOT tests)
    return()
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(program tests_${folder})
  add_executable(${program} ${CMAKE_SOURCE_DIR}/cmake/QxTestMain.cpp ${tests})
  target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
  target_link_libraries(${program} PRIVATE Qt6::Test ${ARG_LIBS})
  qx_use_test_precompiled_headers(${program})
  if(QX_UNITY_BUILD)
    set(batch ${QX_UNITY_BATCH_SIZE})
  else()
    set(batch 1)
  endif()
  set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch}
    UNITY_BUILD_CODE_BEFORE_INCLUDE "#include \"QxTestSuite.h\"")
  set(QX_TEST_PROGRAM ${program} PARENT_SCOPE)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    add_test(NAME ${name} COMMAND ${program} ${name})
    qx_set_test_environment(${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  endforeach()
endfunction()

# qx_client_module(<module> <loader> <definition>)
#   A part of the client built as a MODULE and loaded at run time by code in
#   the library <loader>: built beside the executable, where an installed
#   client looks for it too, and before <loader>, whose code also finds it in
#   the build tree through the compile definition <definition> (its path).
function(qx_client_module module loader definition)
  set_target_properties(${module} PROPERTIES
    PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/app)
  if(TARGET ${loader})
    add_dependencies(${loader} ${module})
    target_compile_definitions(${loader} PRIVATE ${definition}="$<TARGET_FILE:${module}>")
  endif()
endfunction()
