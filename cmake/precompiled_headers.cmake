# Precompiled headers: the standard library headers most files include, parsed once a
# library instead of once a file, with the third-party headers a library leans on.
# Parsing headers is most of the compile time of a typical file here (about half of
# it in the fuzz build's instrumented clang compile).
#
#   vantor_precompile_headers(<target> [<third-party header> ...])
#
# Only the standard library and third-party headers belong here: CMake makes the
# precompiled header a system header, and a system header's warnings are not reported,
# so our own headers listed here would lose their warnings. A listed header is seen by
# every file of the target before its own first line: a file that has to define a
# macro first (VK_ENABLE_BETA_EXTENSIONS before volk.h), and a C file of a C++ library,
# opt out with the source property SKIP_PRECOMPILE_HEADERS.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, which shows an include a
# file forgot.

set(vantor_standard_precompiled_headers
  <algorithm> <array> <atomic> <bit> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <functional> <limits> <map> <memory> <mutex> <optional> <span> <string>
  <string_view> <thread> <unordered_map> <utility> <vector>)

# Clang builds only (the fuzz build): GCC 12 loses the system-header mark of a
# precompiled header's lines, so its optimiser's false alarms inside libstdc++
# (array-bounds on a moved std::string) surface as errors under -Werror.
function(vantor_precompile_headers target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${target} PRIVATE ${vantor_standard_precompiled_headers} ${ARGN})
  endif()
endfunction()
