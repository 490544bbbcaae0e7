# Unity batches for a library: neighbouring source files are compiled as one
# translation unit, so the headers they share (the standard library, the runtime's
# and the renderer's own) are parsed once a batch instead of once a file. Parsing
# headers is most of a typical library file's compile time.
#
#   vantor_unity_batches(<target>)
#
# Thirty-two files a batch build the libraries in about a tenth less compile time than
# sixteen: most of a file's time is still the headers it shares with its neighbours.
# Editing one file recompiles its batch; -DVANTOR_UNITY_LIBRARIES=OFF suits long
# work on a few files.
# A file in a batch sees the names of the files before it, so file-local names
# (anonymous namespaces, static functions and variables, macros, using-directives)
# must not clash or leak: a library that takes batches keeps them unique per file
# and undefines its macros at the file's end. A file that cannot be batched opts
# out with the source property SKIP_UNITY_BUILD_INCLUSION.
# -DVANTOR_UNITY_LIBRARIES=OFF builds every library and benchmark file on its own, which shows a
# file that leans on a name or include of its batch neighbours.
option(VANTOR_UNITY_LIBRARIES "Compile library and benchmark sources in unity batches" ON)
# Each test program is one translation unit but game_engine_tests, the engine's tests,
# which is two batches (tests/CMakeLists.txt says why); for work on a few test files,
# -DVANTOR_UNITY_TESTS=OFF compiles them file by file, so an edit recompiles one file,
# and a test file that leans on its neighbours' names or includes shows. CI keeps the
# default.
option(VANTOR_UNITY_TESTS "Compile each test program as one translation unit" ON)

function(vantor_unity_batches target)
  if(VANTOR_UNITY_LIBRARIES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
endfunction()
