# Writes a C++ source and header that hold SPIR-V modules as arrays of 32-bit words.
# -DOUTPUT_CPP=<file.cpp> -DOUTPUT_H=<file.h> -DHEADER=<include path>
# -DNAMESPACE=<c++ namespace> -DMODULES=<name=file.spv|...>
string(REPLACE "|" ";" modules "${MODULES}")
set(declarations "")
set(definitions "")
foreach(entry ${modules})
  string(REGEX MATCH "^([^=]+)=(.*)$" matched "${entry}")
  set(name ${CMAKE_MATCH_1})
  set(file ${CMAKE_MATCH_2})
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR remainder "${digits} % 8")
  if(digits EQUAL 0 OR NOT remainder EQUAL 0)
    message(FATAL_ERROR "${file} is not a whole number of SPIR-V words")
  endif()
  # SPIR-V files are little-endian words here (glslc writes the host's order).
  string(REGEX REPLACE "([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])"
         "0x\\4\\3\\2\\1u," words "${hex}")
  string(APPEND declarations "std::span<const uint32_t> ${name}();\n")
  string(APPEND definitions
    "const uint32_t ${name}_words[] = {${words}};\n"
    "} // namespace\n"
    "std::span<const uint32_t> ${name}() { return ${name}_words; }\n"
    "namespace {\n")
endforeach()
file(WRITE ${OUTPUT_H}.tmp
  "#pragma once\n"
  "// Generated at build time from GLSL (glslc, spirv-opt, spirv-val); do not edit.\n"
  "#include <cstdint>\n#include <span>\n\n"
  "namespace ${NAMESPACE} {\n\n${declarations}\n} // namespace ${NAMESPACE}\n")
file(WRITE ${OUTPUT_CPP}.tmp
  "// Generated at build time from GLSL (glslc, spirv-opt, spirv-val); do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace ${NAMESPACE} {\nnamespace {\n${definitions}} // namespace\n} // namespace ${NAMESPACE}\n")
foreach(output ${OUTPUT_H} ${OUTPUT_CPP})
  file(COPY_FILE ${output}.tmp ${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${output}.tmp)
endforeach()
