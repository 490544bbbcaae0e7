#pragma once
// Small SPIR-V fragment modules for the reader and optimiser tests, written as spirv-as
// text with numbered ids (kept by the assembler), so that a fixture and the module it
// should become name the same ids. Ids 1 to 19 are the preamble's:
//   %1 the entry function   %2 the uint output   %3 void   %4 void()   %5 bool
//   %6 uint   %7 float   %8 pointer to output uint   %9 %10 %11 the uint constants 0 1 2
//   %12 int   %13 the float constant 1
#include <cstdint>
#include <string>
#include <vector>

#include "renderer/shaders/spirv/spirv_shader.h"
#include "spirv_tools.h"

namespace spirv_fixture {

inline constexpr const char* preambleConstants = "%9 = OpConstant %6 0\n%10 = OpConstant %6 1\n%11 = OpConstant %6 2\n";

/// `constants` replaces the three uint constants (a specialised module may have lost
/// some); `debug` keeps OpSource and OpName.
inline std::string preamble(const std::string& decorations, const std::string& constants = preambleConstants,
                            bool debug = true) {
    return std::string("OpCapability Shader\n"
                       "OpMemoryModel Logical GLSL450\n"
                       "OpEntryPoint Fragment %1 \"main\" %2\n"
                       "OpExecutionMode %1 OriginUpperLeft\n") +
           (debug ? "OpSource GLSL 450\nOpName %1 \"main\"\n" : "") + "OpDecorate %2 Location 0\n" + decorations +
           "%3 = OpTypeVoid\n"
           "%4 = OpTypeFunction %3\n"
           "%5 = OpTypeBool\n"
           "%6 = OpTypeInt 32 0\n"
           "%7 = OpTypeFloat 32\n"
           "%8 = OpTypePointer Output %6\n"
           "%2 = OpVariable %8 Output\n" +
           constants +
           "%12 = OpTypeInt 32 1\n"
           "%13 = OpConstant %7 1\n";
}

/// A fragment module: the preamble, more global declarations, then the entry function's
/// body (from its first label to before OpFunctionEnd) and any further functions.
inline std::string fragment(const std::string& decorations, const std::string& globals, const std::string& body,
                            const std::string& functions = "") {
    return preamble(decorations) + globals + "%1 = OpFunction %3 None %4\n" + body + "OpFunctionEnd\n" + functions;
}

/// What a fragment should become once specialised with dead code removed: no debug
/// instructions, the given uint constants.
inline std::string specialised(const std::string& decorations, const std::string& constants,
                               const std::string& globals, const std::string& body,
                               const std::string& functions = "") {
    return preamble(decorations, constants, false) + globals + "%1 = OpFunction %3 None %4\n" + body +
           "OpFunctionEnd\n" + functions;
}

/// The instructions of a module after its header, each as its words.
inline std::vector<std::vector<uint32_t>> instructionsOf(const std::vector<uint32_t>& words) {
    std::vector<std::vector<uint32_t>> instructions;
    for (size_t position = 5; position < words.size();) {
        const uint32_t count = words[position] >> 16;
        if (count == 0 || position + count > words.size()) {
            break;
        }
        instructions.emplace_back(words.begin() + long(position), words.begin() + long(position + count));
        position += count;
    }
    return instructions;
}

inline uint32_t opcodeOf(const std::vector<uint32_t>& instruction) {
    return instruction[0] & 0xFFFFu;
}

} // namespace spirv_fixture
