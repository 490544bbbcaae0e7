# The build's gates: warnings as errors (the CI build), sanitizers over the whole
# build, and the instrumented clang build of the fuzz targets under fuzz/.

option(VANTOR_WERROR "Treat compiler warnings as errors (tools/test.sh turns this on)" OFF)
set(VANTOR_SANITIZE "" CACHE STRING
    "Sanitizers for the whole build: address (address and undefined behaviour) or thread")
set_property(CACHE VANTOR_SANITIZE PROPERTY STRINGS "" address thread)
option(VANTOR_FUZZ "Build the libFuzzer targets under fuzz/ (clang; implies address and undefined)" OFF)

# A finding stops the process, so that a test or a fuzz run fails on it instead of
# printing a report nobody reads.
set(vantor_undefined_sanitizer -fsanitize=undefined -fno-sanitize-recover=undefined)

if(VANTOR_SANITIZE STREQUAL "address")
  set(vantor_sanitizer_flags -fsanitize=address ${vantor_undefined_sanitizer} -fno-omit-frame-pointer)
elseif(VANTOR_SANITIZE STREQUAL "thread")
  set(vantor_sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT VANTOR_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VANTOR_SANITIZE is \"${VANTOR_SANITIZE}\": use address, thread or leave it empty")
endif()

if(VANTOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VANTOR_FUZZ needs clang (CC=clang CXX=clang++); tools/fuzz.sh configures it")
  endif()
  if(NOT VANTOR_SANITIZE STREQUAL "")
    message(FATAL_ERROR "VANTOR_FUZZ brings its own sanitizers; leave VANTOR_SANITIZE empty")
  endif()
  # Every library the targets link carries the coverage the fuzzer steers by; only
  # the targets themselves link libFuzzer's main (fuzz/CMakeLists.txt).
  set(vantor_sanitizer_flags -fsanitize=address ${vantor_undefined_sanitizer} -fno-omit-frame-pointer)
  add_compile_options(-fsanitize=fuzzer-no-link)
  # The fuzz build is made anew on every CI run: no optimisation and line tables (enough
  # for symbolized reports) build it in far less time than -O2 -g, and in a third less
  # than -O1; the instrumentation, not the code, sets the targets' pace (a run at -O0
  # executes about as many inputs as one at -O1 in its time).
  add_compile_options(-O0 -gline-tables-only)
  # clang has no noipa (TRELIC_FUNC): its entries are never patched in a fuzz run.
  add_compile_options(-Wno-unknown-attributes)
endif()

if(vantor_sanitizer_flags)
  add_compile_options(${vantor_sanitizer_flags})
  add_link_options(${vantor_sanitizer_flags})
endif()

if(VANTOR_WERROR)
  if(vantor_sanitizer_flags AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 warns falsely inside libstdc++ once sanitizers instrument it (stream
    # moves, std::regex), so warnings stay warnings in a sanitized GCC build.
    message(STATUS "VANTOR_WERROR is left off in a sanitized GCC build")
  else()
    add_compile_options(-Werror)
  endif()
endif()
