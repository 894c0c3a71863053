# Sanitizer builds and the fuzz targets' engine.
#
# QX_SANITIZE (e.g. "address,undefined") instruments every target, in a build
# folder of its own (scripts/test.sh uses build-sanitize, with clang):
#
#     cmake -S . -B build-sanitize -DCMAKE_CXX_COMPILER=clang++ -DQX_SANITIZE=address,undefined
#
# Such a build is made for running the tests, not for stepping through: it
# compiles at -O1 with line tables only (enough for the reports' stack traces),
# which is much quicker to build and link than full debug information. Any
# fault ends the process. Reports go to <build>/sanitizer-reports, so a fault in
# a process that a test starts (the service, the client) is caught too: the
# test "sanitizer_reports", which CTest runs after the others, fails and prints
# them.
#
# With clang, a sanitized build also links the fuzz targets with libFuzzer
# (QX_FUZZ_ENGINE "libfuzzer"); otherwise they link a small driver that only
# replays their corpus ("replay"). See fuzz/CMakeLists.txt.

set(QX_SANITIZE "" CACHE STRING "Sanitizers for every target (-fsanitize=...), e.g. address,undefined")

set(QX_FUZZ_ENGINE "replay")
set(QX_TEST_SANITIZER_ENVIRONMENT "")

if(QX_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(qx_line_tables -gline-tables-only)
  else()
    set(qx_line_tables -g1)
  endif()
  add_compile_options(-O1 ${qx_line_tables} -fno-omit-frame-pointer
                      -fsanitize=${QX_SANITIZE} -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QX_SANITIZE})

  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
    check_cxx_source_compiles(
      "#include <cstdint>
       #include <cstddef>
       extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }"
      QX_HAVE_LIBFUZZER)
    unset(CMAKE_REQUIRED_FLAGS)
    if(QX_HAVE_LIBFUZZER)
      set(QX_FUZZ_ENGINE "libfuzzer")
    endif()
  endif()

  set(QX_SANITIZER_REPORT_DIR ${CMAKE_BINARY_DIR}/sanitizer-reports)
  set(qx_report_options "log_path=${QX_SANITIZER_REPORT_DIR}/report:log_exe_name=1")
  # new_delete_type_mismatch: the web engine inside Qt frees objects through a
  # base without a virtual destructor; that is Qt's, not ours, and it is the
  # only check switched off. Leaks that are the system libraries' own (caches
  # kept until exit) are suppressed in sanitizer-suppressions.txt.
  set(QX_TEST_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=${qx_report_options}:new_delete_type_mismatch=0:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
    "UBSAN_OPTIONS=${qx_report_options}:print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/sanitizer-suppressions.txt:print_suppressions=0")
endif()

# Every test of a sanitized build requires this fixture: CTest clears the
# reports before the first test and checks them after the last one.
function(qx_add_sanitizer_report_tests)
  if(NOT QX_SANITIZE)
    return()
  endif()
  add_test(NAME sanitizer_reports_clear
           COMMAND ${CMAKE_COMMAND} -E rm -rf ${QX_SANITIZER_REPORT_DIR})
  add_test(NAME sanitizer_reports
           COMMAND ${CMAKE_COMMAND} -DDIR=${QX_SANITIZER_REPORT_DIR}
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckSanitizerReports.cmake)
  set_tests_properties(sanitizer_reports_clear PROPERTIES FIXTURES_SETUP qx_sanitizer_reports)
  set_tests_properties(sanitizer_reports PROPERTIES FIXTURES_CLEANUP qx_sanitizer_reports)
endfunction()
