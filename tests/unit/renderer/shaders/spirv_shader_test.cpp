// The SPIR-V module reader on spirv-as fixtures and hand-made headers: what it refuses
// and with which line, the SpecId table, the degrees of the instruction graph and an
// evaluation order that puts every instruction after what it depends on.
#include "renderer/shaders/spirv/spirv_shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "renderer/shaders/spirv/spirv_layouts.h"
#include "support/spirv_fixture.h"

namespace spirv_shader_test {
namespace {

using spirv_fixture::fragment;
using Vexo::SpirvShader;

constexpr uint32_t OpLabel = 248, OpBranch = 249, OpSelectionMerge = 247, OpPhi = 245;

// Parses `words` (of `byteCount` bytes, all of them by default) and returns what the
// reader printed.
std::string parseMessage(SpirvShader& shader, const std::vector<uint32_t>& words, size_t byteCount = SIZE_MAX,
                         bool* parsed = nullptr) {
    testing::internal::CaptureStderr();
    const bool result = shader.parse(words.data(), byteCount == SIZE_MAX ? words.size() * 4 : byteCount);
    const std::string message = testing::internal::GetCapturedStderr();
    if (parsed != nullptr) {
        *parsed = result;
    }
    return message;
}

std::vector<uint32_t> header(uint32_t version = 0x10500, uint32_t bound = 1) {
    return {0x07230203u, version, 0, bound, 0};
}

TEST(SpirvShader, RefusesHeadersAndInstructionWalksItCannotRead) {
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        size_t byteCount;
        const char* message; // empty: accepted
    };
    std::vector<uint32_t> withInstruction = header(0x10500, 4);
    const std::vector<Case> cases = {
        {"header only", header(), 20, ""},
        {"19 bytes", header(), 19, "Not enough words in SPIR-V.\n"},
        {"bad magic", {0x03022307u, 0x10000, 0, 1, 0}, 20, "Invalid SPIR-V Magic Number on header.\n"},
        {"SPIR-V 1.6", header(0x10600), 20, ""},
        {"past SPIR-V 1.6", header(0x10601), 20,
         "SPIR-V Version is too new for the library. Max version for the library is 0x10600.\n"},
        // OpTypeVoid %1 with a word count of 0 would never advance the walk.
        {"word count 0", {0x07230203u, 0x10000, 0, 4, 0, 0x00000013u, 1}, 28,
         "SPIR-V Parsing error. Invalid word count 0 of the instruction at word 5.\n"},
        // OpTypeInt of four words with only three left in the module.
        {"instruction past the end", {0x07230203u, 0x10000, 0, 4, 0, 0x00040015u, 1, 32}, 32,
         "SPIR-V Parsing error. Invalid word count 4 of the instruction at word 5.\n"},
        {"result id past the bound", {0x07230203u, 0x10000, 0, 4, 0, 0x00020013u, 4}, 28,
         "SPIR-V Parsing error. Invalid Result ID: 4.\n"},
        // OpUndef of two words as the last instruction: its result id would be the word
        // after the module, which here holds a valid id, so reading it would pass.
        {"typed result in two words at the end", {0x07230203u, 0x10000, 0, 4, 0, 0x00020001u, 1, 3}, 28,
         "SPIR-V Parsing error. Invalid word count 2 of the instruction at word 5.\n"},
        {"id bound past SPIR-V's limit", header(0x10000, 0x400000), 20,
         "SPIR-V Parsing error. Invalid ID bound: 4194304.\n"},
    };
    for (const Case& c : cases) {
        SpirvShader shader;
        bool parsed = false;
        EXPECT_EQ(parseMessage(shader, c.words, c.byteCount, &parsed), c.message) << c.name;
        EXPECT_EQ(parsed, std::string(c.message).empty()) << c.name;
    }

    SpirvShader empty;
    ASSERT_TRUE(empty.parse(header().data(), 20));
    EXPECT_TRUE(empty.instructions.empty());
    EXPECT_TRUE(empty.instructionOrder.empty());
    EXPECT_TRUE(empty.specializations.empty());
    EXPECT_EQ(empty.defaultSwitchOpConstantInt, SpirvShader::None);
}

TEST(SpirvShader, RefusesWhatTheOptimiserCannotWorkOn) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a boolean specialisation constant", fragment("", "%20 = OpSpecConstantTrue %5\n", "%30 = OpLabel\nOpReturn\n"),
         "OpSpecConstantTrue is not supported yet.\n"},
        {"a switch with no integer constant to select on",
         // The preamble's integer constants are left out by starting from a module of its own.
         "OpCapability Shader\nOpMemoryModel Logical GLSL450\nOpEntryPoint Fragment %1 \"main\"\n"
         "OpExecutionMode %1 OriginUpperLeft\n%3 = OpTypeVoid\n%4 = OpTypeFunction %3\n%6 = OpTypeInt 32 0\n"
         "%20 = OpSpecConstant %6 0\n%1 = OpFunction %3 None %4\n%30 = OpLabel\nOpSelectionMerge %31 None\n"
         "OpSwitch %20 %31\n%31 = OpLabel\nOpReturn\nOpFunctionEnd\n",
         "Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction automatically "
         "is not supported yet.\n"},
        {"an operand nothing defines", fragment("", "", "%30 = OpLabel\nOpStore %2 %99\nOpReturn\n"),
         "SPIR-V Parsing error. Result 99 is not valid.\n"},
        {"a phi carrying a value around a loop",
         fragment("", "",
                  "%30 = OpLabel\nOpBranch %31\n"
                  "%31 = OpLabel\n%40 = OpPhi %6 %9 %30 %41 %32\nOpLoopMerge %33 %32 None\nOpBranch %32\n"
                  "%32 = OpLabel\n%41 = OpIAdd %6 %40 %10\n%42 = OpULessThan %5 %41 %11\n"
                  "OpBranchConditional %42 %31 %33\n"
                  "%33 = OpLabel\nOpReturn\n"),
         "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly from loop "
         "operations).\n"},
    };
    for (const Case& c : cases) {
        const auto words = spirv_tools::assemble(c.text);
        ASSERT_TRUE(words) << c.name;
        SpirvShader shader;
        bool parsed = true;
        EXPECT_EQ(parseMessage(shader, *words, SIZE_MAX, &parsed), c.message) << c.name;
        EXPECT_FALSE(parsed) << c.name;
    }
}

TEST(SpirvShader, ASixtyFourBitConstantThatComesFirstIsTheSwitchReplacement) {
    const auto words = spirv_tools::assemble(
        "OpCapability Shader\nOpCapability Int64\nOpMemoryModel Logical GLSL450\nOpEntryPoint Fragment %1 \"main\"\n"
        "OpExecutionMode %1 OriginUpperLeft\n%3 = OpTypeVoid\n%4 = OpTypeFunction %3\n%14 = OpTypeInt 64 0\n"
        "%15 = OpConstant %14 7\n%6 = OpTypeInt 32 0\n%16 = OpConstant %6 3\n%1 = OpFunction %3 None %4\n"
        "%30 = OpLabel\nOpSelectionMerge %31 None\nOpSwitch %16 %31\n%31 = OpLabel\nOpReturn\nOpFunctionEnd\n");
    ASSERT_TRUE(words);
    SpirvShader shader;
    ASSERT_EQ(parseMessage(shader, *words), "");
    EXPECT_EQ(shader.defaultSwitchOpConstantInt, 15u);
}

TEST(SpirvShader, TheSpecIdTableReachesTheLargestSpecIdWithGapsMarkedNone) {
    const auto words = spirv_tools::assemble(fragment("OpDecorate %20 SpecId 3\nOpDecorate %21 SpecId 1\n",
                                                      "%20 = OpSpecConstant %6 5\n%21 = OpSpecConstant %6 6\n",
                                                      "%30 = OpLabel\nOpReturn\n"));
    ASSERT_TRUE(words);
    SpirvShader shader;
    ASSERT_EQ(parseMessage(shader, *words), "");
    ASSERT_EQ(shader.specializations.size(), 4u);
    for (uint32_t unused : {0u, 2u}) {
        EXPECT_EQ(shader.specializations[unused].constantIndex, SpirvShader::None);
        EXPECT_EQ(shader.specializations[unused].decorationIndex, SpirvShader::None);
    }
    const SpirvShader::Specialization& three = shader.specializations[3];
    EXPECT_EQ(shader.opcodeOf(three.constantIndex), 50u); // OpSpecConstant
    EXPECT_EQ(shader.instructionWords(three.constantIndex)[2], 20u);
    EXPECT_EQ(shader.instructionWords(three.decorationIndex)[1], 20u);
    EXPECT_EQ(shader.instructionWords(shader.specializations[1].constantIndex)[2], 21u);
    EXPECT_EQ(shader.decorations.size(), 3u); // the output's location too
    EXPECT_EQ(shader.defaultSwitchOpConstantInt, 9u);
}

// A selection whose merge block has an OpPhi.
const char* selectionBody = "%30 = OpLabel\n%40 = OpIEqual %5 %9 %10\nOpSelectionMerge %33 None\n"
                            "OpBranchConditional %40 %31 %32\n"
                            "%31 = OpLabel\nOpBranch %33\n"
                            "%32 = OpLabel\nOpBranch %33\n"
                            "%33 = OpLabel\n%41 = OpPhi %6 %10 %31 %11 %32\nOpStore %2 %41\nOpReturn\n";

TEST(SpirvShader, TheOrderPutsEveryInstructionAfterWhatItDependsOnAndTiesInModuleOrder) {
    const auto words = spirv_tools::assemble(fragment("", "", selectionBody));
    ASSERT_TRUE(words);
    SpirvShader shader;
    ASSERT_EQ(parseMessage(shader, *words), "");
    const size_t count = shader.instructions.size();
    ASSERT_EQ(shader.instructionOrder.size(), count);
    std::vector<size_t> rank(count);
    for (size_t i = 0; i < count; i++) {
        rank[shader.instructionOrder[i]] = i;
    }
    // Every edge goes forward in the order.
    for (uint32_t from = 0; from < count; from++) {
        for (uint32_t node = shader.instructions[from].adjacentListIndex; node != SpirvShader::None;
             node = shader.listNodes[node].nextListIndex) {
            EXPECT_LT(rank[from], rank[shader.listNodes[node].instructionIndex]) << "edge from " << from;
        }
    }
    // Instructions that depend on nothing come first, in module order.
    std::vector<uint32_t> roots;
    for (uint32_t i = 0; i < count; i++) {
        if (shader.instructionInDegrees[i] == 0) {
            roots.push_back(i);
        }
    }
    EXPECT_TRUE(std::equal(roots.begin(), roots.end(), shader.instructionOrder.begin()));

    const auto indexOf = [&](uint32_t id) { return shader.results[id]; };
    // The merge label is named by the merge and both branches; the OpPhi comes after its
    // parents' labels.
    EXPECT_EQ(shader.instructionInDegrees[indexOf(33)], 3u);
    EXPECT_EQ(shader.instructionInDegrees[indexOf(31)], 1u);
    EXPECT_LT(rank[indexOf(31)], rank[indexOf(41)]);
    EXPECT_LT(rank[indexOf(32)], rank[indexOf(41)]);
    // A value's out-degree counts its users: the constant 1 is the comparison's and the phi's.
    EXPECT_EQ(shader.instructionOutDegrees[indexOf(10)], 2u);
    // The output variable is used by the entry point, its decoration and the store.
    EXPECT_EQ(shader.instructionOutDegrees[indexOf(2)], 3u);
    EXPECT_EQ(shader.phis, std::vector<uint32_t>{indexOf(41)});
    EXPECT_EQ(shader.opcodeOf(indexOf(33)), OpLabel);
    EXPECT_EQ(shader.opcodeOf(indexOf(33) - 1), OpBranch);
    EXPECT_EQ(shader.opcodeOf(indexOf(40) + 1), OpSelectionMerge);
    EXPECT_EQ(shader.opcodeOf(indexOf(41)), OpPhi);
}

TEST(SpirvShader, OpcodeNamesComeFromTheGrammar) {
    EXPECT_STREQ(Vexo::spirvOpcodeName(245), "OpPhi");
    EXPECT_STREQ(Vexo::spirvOpcodeName(48), "OpSpecConstantTrue");
    EXPECT_STREQ(Vexo::spirvOpcodeName(4421), "OpSubgroupBallotKHR");
    EXPECT_STREQ(Vexo::spirvOpcodeName(0xFFFE), "Unknown");
}

} // namespace
} // namespace spirv_shader_test
