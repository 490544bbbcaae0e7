// The specialisation-constant optimiser on spirv-as fixtures: each fixture is specialised
// and compared instruction for instruction with the module it should become, and
// spirv-val judges the result. Covers the patch, folding, branch and switch resolution,
// block and definition removal, the OpPhi repair, compaction and every refusal.
#include "renderer/shaders/spirv/spirv_optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/spirv_fixture.h"

namespace spirv_optimizer_test {
namespace {

using spirv_fixture::fragment;
using spirv_fixture::instructionsOf;
using spirv_fixture::opcodeOf;
using spirv_fixture::specialised;
using Vexo::SpirvOptimizer;
using Vexo::SpirvShader;
using Vexo::SpirvSpecConstant;

constexpr uint32_t OpBranchConditional = 250, OpSwitch = 251, OpFunction = 54, OpName = 5, OpSource = 3,
                   OpStore = 62;

struct Specialised {
    bool succeeded = false;
    std::vector<uint32_t> words;
    std::string message; // standard error
};

// Reads the module and specialises it; a module the reader refuses fails the test.
Specialised specialise(const std::vector<uint32_t>& module, const std::vector<SpirvSpecConstant>& constants,
                       uint8_t options = SpirvOptimizer::RemoveDeadCode) {
    SpirvShader shader;
    EXPECT_TRUE(shader.parse(module.data(), module.size() * 4));
    Specialised result;
    testing::internal::CaptureStderr();
    result.succeeded = SpirvOptimizer::run(shader, constants.data(), uint32_t(constants.size()), result.words, options);
    result.message = testing::internal::GetCapturedStderr();
    if (result.succeeded) {
        // Whole words, at least the header, and the header (id bound included) unchanged.
        EXPECT_GE(result.words.size(), 5u);
        EXPECT_TRUE(std::equal(module.begin(), module.begin() + 5, result.words.begin()));
    }
    return result;
}

std::vector<uint32_t> assembled(const std::string& text) {
    auto words = spirv_tools::assemble(text);
    EXPECT_TRUE(words.has_value());
    return words.value_or(std::vector<uint32_t>{});
}

// The instructions of `words` equal those of the module the text assembles to.
testing::AssertionResult becomes(const std::vector<uint32_t>& words, const std::string& expectedText) {
    const std::vector<uint32_t> expected = assembled(expectedText);
    if (instructionsOf(words) == instructionsOf(expected)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "specialised:\n"
                                       << spirv_tools::disassemble(words) << "expected:\n"
                                       << spirv_tools::disassemble(expected);
}

SpirvSpecConstant constantValue(uint32_t id, uint32_t value) {
    return SpirvSpecConstant{id, {value}};
}

// Two selections: on the SpecId 0 constant against 1, then, in the first one's merge
// block, on the OpPhi that merges 1 (from the true block) or 2 (from the false one).
const std::string phiSelections = fragment(
    "OpDecorate %20 SpecId 0\n", "%20 = OpSpecConstant %6 7\n",
    "%30 = OpLabel\n%40 = OpIEqual %5 %20 %10\nOpSelectionMerge %33 None\nOpBranchConditional %40 %31 %32\n"
    "%31 = OpLabel\nOpBranch %33\n"
    "%32 = OpLabel\nOpBranch %33\n"
    "%33 = OpLabel\n%41 = OpPhi %6 %10 %31 %11 %32\n%42 = OpIEqual %5 %41 %10\nOpSelectionMerge %35 None\n"
    "OpBranchConditional %42 %34 %35\n"
    "%34 = OpLabel\nOpStore %2 %41\nOpBranch %35\n"
    "%35 = OpLabel\nOpReturn\n");

TEST(SpirvOptimizer, WithoutRecordsOrOptionsTheModuleComesOutByteForByte) {
    const std::vector<uint32_t> module = assembled(phiSelections);
    const Specialised result = specialise(module, {}, 0);
    ASSERT_TRUE(result.succeeded);
    EXPECT_EQ(result.words, module);
}

TEST(SpirvOptimizer, RemovingDeadCodeWithoutRecordsOnlyStripsTheDebugInstructions) {
    const std::vector<uint32_t> module = assembled(phiSelections + "OpMemberName %3 0 \"never\"\n");
    const Specialised result = specialise(module, {});
    ASSERT_TRUE(result.succeeded);
    std::vector<std::vector<uint32_t>> expected = instructionsOf(module);
    std::erase_if(expected, [](const std::vector<uint32_t>& instruction) {
        return opcodeOf(instruction) == OpSource || opcodeOf(instruction) == OpName || opcodeOf(instruction) == 6;
    });
    EXPECT_EQ(instructionsOf(result.words), expected);
}

TEST(SpirvOptimizer, ConstantSelectionsBecomeBranchesAndThePhiTakesTheValueThatIsLeft) {
    struct Case {
        uint32_t value;
        const char* constants; // the uint constants still used
        const char* body;
    };
    const Case cases[] = {
        // True: the branch to %31 stands where the merge stood and %32 is gone; the phi
        // keeps the pair of %31, so it is 1 and the second selection goes to %34. The
        // constant 2 lost its last use with the dropped pair.
        {1, "%9 = OpConstant %6 0\n%10 = OpConstant %6 1\n",
         "%30 = OpLabel\nOpBranch %31\n%31 = OpLabel\nOpBranch %33\n"
         "%33 = OpLabel\n%41 = OpPhi %6 %10 %31\nOpBranch %34\n"
         "%34 = OpLabel\nOpStore %2 %41\nOpBranch %35\n%35 = OpLabel\nOpReturn\n"},
        // False: the phi is 2, the second selection goes straight to its merge, and the
        // phi, the store and the comparison go with their last uses.
        {7, "%9 = OpConstant %6 0\n",
         "%30 = OpLabel\nOpBranch %32\n%32 = OpLabel\nOpBranch %33\n"
         "%33 = OpLabel\nOpBranch %35\n%35 = OpLabel\nOpReturn\n"},
    };
    const std::vector<uint32_t> module = assembled(phiSelections);
    for (const Case& c : cases) {
        const Specialised result = specialise(module, {constantValue(0, c.value)});
        ASSERT_TRUE(result.succeeded) << result.message;
        // The SpecId decoration is gone and the constant stays, used or not.
        EXPECT_TRUE(becomes(result.words, specialised("", c.constants,
                                                      "%20 = OpConstant %6 " + std::to_string(c.value) + "\n",
                                                      c.body)))
            << "value " << c.value;
        EXPECT_EQ(spirv_tools::validationErrors(result.words), "") << "value " << c.value;
    }
}

TEST(SpirvOptimizer, ASwitchOnAConstantSelectsTheMatchingCaseOrTheDefault) {
    const std::string module = fragment(
        "OpDecorate %20 SpecId 0\n", "%20 = OpSpecConstant %6 0\n",
        "%30 = OpLabel\nOpSelectionMerge %33 None\nOpSwitch %20 %32 1 %31 2 %34\n"
        "%31 = OpLabel\nOpStore %2 %10\nOpBranch %33\n"
        "%34 = OpLabel\nOpStore %2 %11\nOpBranch %33\n"
        "%32 = OpLabel\nOpBranch %33\n"
        "%33 = OpLabel\nOpReturn\n");
    struct Case {
        uint32_t value;
        const char* constants;
        const char* blocks; // what is left between the switch and the merge block
        const char* target;
    };
    const Case cases[] = {
        {2, "%9 = OpConstant %6 0\n%11 = OpConstant %6 2\n", "%34 = OpLabel\nOpStore %2 %11\nOpBranch %33\n", "%34"},
        {5, "%9 = OpConstant %6 0\n", "%32 = OpLabel\nOpBranch %33\n", "%32"},
    };
    for (const Case& c : cases) {
        const Specialised result = specialise(assembled(module), {constantValue(0, c.value)});
        ASSERT_TRUE(result.succeeded) << result.message;
        // The merge stays; the switch selects on the first integer constant with no cases.
        EXPECT_TRUE(becomes(result.words,
                            specialised("", c.constants, "%20 = OpConstant %6 " + std::to_string(c.value) + "\n",
                                        std::string("%30 = OpLabel\nOpSelectionMerge %33 None\nOpSwitch %9 ") +
                                            c.target + "\n" + c.blocks + "%33 = OpLabel\nOpReturn\n")))
            << "value " << c.value;
        EXPECT_EQ(spirv_tools::validationErrors(result.words), "") << "value " << c.value;
    }
}

TEST(SpirvOptimizer, TheSwitchReplacementSurvivesLosingItsLastUseBeforeTheSwitchResolves) {
    // The constant 0 (the replacement) is used only in the block that the first selection
    // drops; the switch, deeper in the graph, resolves after that.
    const std::string module = fragment(
        "OpDecorate %20 SpecId 0\n", "%20 = OpSpecConstant %6 0\n",
        "%30 = OpLabel\n%40 = OpIEqual %5 %20 %10\nOpSelectionMerge %33 None\nOpBranchConditional %40 %31 %32\n"
        "%31 = OpLabel\nOpBranch %33\n"
        "%32 = OpLabel\nOpStore %2 %9\nOpBranch %33\n"
        "%33 = OpLabel\n%41 = OpIAdd %6 %20 %10\n%42 = OpIAdd %6 %41 %10\nOpSelectionMerge %35 None\n"
        "OpSwitch %42 %35 3 %34\n"
        "%34 = OpLabel\nOpStore %2 %10\nOpBranch %35\n"
        "%35 = OpLabel\nOpReturn\n");
    const Specialised result = specialise(assembled(module), {constantValue(0, 1)});
    ASSERT_TRUE(result.succeeded) << result.message;
    EXPECT_EQ(spirv_tools::validationErrors(result.words), "");
    EXPECT_TRUE(becomes(result.words,
                        specialised("", spirv_fixture::preambleConstants, "%20 = OpConstant %6 1\n",
                                    "%30 = OpLabel\nOpBranch %31\n%31 = OpLabel\nOpBranch %33\n"
                                    "%33 = OpLabel\nOpSelectionMerge %35 None\nOpSwitch %9 %34\n"
                                    "%34 = OpLabel\nOpStore %2 %10\nOpBranch %35\n%35 = OpLabel\nOpReturn\n")));
}

TEST(SpirvOptimizer, AFunctionWhoseLastCallIsRemovedGoesWhole) {
    const std::string module = fragment(
        "OpDecorate %20 SpecId 0\n", "%20 = OpSpecConstant %6 0\n",
        "%30 = OpLabel\n%40 = OpIEqual %5 %20 %10\nOpSelectionMerge %33 None\nOpBranchConditional %40 %31 %33\n"
        "%31 = OpLabel\n%45 = OpFunctionCall %3 %50\nOpBranch %33\n"
        "%33 = OpLabel\nOpReturn\n",
        "%50 = OpFunction %3 None %4\n%51 = OpLabel\nOpStore %2 %11\nOpReturn\nOpFunctionEnd\n");
    const Specialised result = specialise(assembled(module), {constantValue(0, 0)});
    ASSERT_TRUE(result.succeeded) << result.message;
    EXPECT_EQ(spirv_tools::validationErrors(result.words), "");
    const auto instructions = instructionsOf(result.words);
    EXPECT_EQ(std::count_if(instructions.begin(), instructions.end(),
                            [](const auto& instruction) { return opcodeOf(instruction) == OpFunction; }),
              1);
}

TEST(SpirvOptimizer, OnlyTheInstructionBeforeTheBranchCountsAsItsMerge) {
    // The addition's result id, three words before the branch, reads like the first word
    // of an OpSelectionMerge (0x000300F7); the branch has no merge of its own.
    const std::string module = fragment(
        "", "%15 = OpConstantTrue %5\n",
        "%30 = OpLabel\n%196855 = OpIAdd %6 %10 %10\nOpBranchConditional %15 %31 %32\n"
        "%31 = OpLabel\nOpReturn\n%32 = OpLabel\nOpReturn\n");
    const Specialised result = specialise(assembled(module), {});
    ASSERT_TRUE(result.succeeded) << result.message;
    // The condition went with its last use.
    EXPECT_TRUE(becomes(result.words, specialised("", spirv_fixture::preambleConstants, "",
                                                  "%30 = OpLabel\n%196855 = OpIAdd %6 %10 %10\nOpBranch %31\n"
                                                  "%31 = OpLabel\nOpReturn\n")));
}

// Which block of a selection is left: the true block stores 1 (%10), the false one 2 (%11).
enum class Kept { TrueBlock, FalseBlock, Both };

TEST(SpirvOptimizer, FoldsIntegerArithmeticByValueButNotDivisionsWithoutAValue) {
    struct Case {
        const char* name;
        const char* globals;
        const char* condition; // defines %40, the selection's condition
        Kept kept;
    };
    const Case cases[] = {
        {"6 / 3 == 2", "%21 = OpConstant %6 6\n%22 = OpConstant %6 3\n",
         "%39 = OpUDiv %6 %21 %22\n%40 = OpIEqual %5 %39 %11\n", Kept::TrueBlock},
        {"unsigned division by zero", "%21 = OpConstant %6 6\n", "%39 = OpUDiv %6 %21 %9\n%40 = OpIEqual %5 %39 %9\n",
         Kept::Both},
        {"signed division by zero", "%21 = OpConstant %12 6\n%22 = OpConstant %12 0\n",
         "%39 = OpSDiv %12 %21 %22\n%40 = OpIEqual %5 %39 %22\n", Kept::Both},
        {"INT_MIN / -1", "%21 = OpConstant %12 -2147483648\n%22 = OpConstant %12 -1\n",
         "%39 = OpSDiv %12 %21 %22\n%40 = OpIEqual %5 %39 %21\n", Kept::Both},
        {"-7 / 2 == -3", "%21 = OpConstant %12 -7\n%22 = OpConstant %12 2\n%23 = OpConstant %12 -3\n",
         "%39 = OpSDiv %12 %21 %22\n%40 = OpIEqual %5 %39 %23\n", Kept::TrueBlock},
        {"shift by the low five bits", "%21 = OpConstant %6 33\n",
         "%39 = OpShiftLeftLogical %6 %10 %21\n%40 = OpIEqual %5 %39 %11\n", Kept::TrueBlock},
        {"arithmetic shift keeps the sign", "%21 = OpConstant %12 -8\n%22 = OpConstant %12 1\n%23 = OpConstant %12 -4\n",
         "%39 = OpShiftRightArithmetic %12 %21 %22\n%40 = OpIEqual %5 %39 %23\n", Kept::TrueBlock},
        {"logical shift brings in zeros", "%21 = OpConstant %12 -8\n%22 = OpConstant %12 1\n%23 = OpConstant %12 -4\n",
         "%39 = OpShiftRightLogical %12 %21 %22\n%40 = OpIEqual %5 %39 %23\n", Kept::FalseBlock},
        {"signed compare: -1 < 0", "%21 = OpConstant %12 -1\n%22 = OpConstant %12 0\n",
         "%40 = OpSLessThan %5 %21 %22\n", Kept::TrueBlock},
        {"signed compare: -1 >= 0", "%21 = OpConstant %12 -1\n%22 = OpConstant %12 0\n",
         "%40 = OpSGreaterThanEqual %5 %21 %22\n", Kept::FalseBlock},
        {"unsigned compare: 0xFFFFFFFF > 0", "%21 = OpConstant %6 4294967295\n",
         "%40 = OpUGreaterThan %5 %21 %9\n", Kept::TrueBlock},
        {"a select of constants", "%15 = OpConstantTrue %5\n",
         "%39 = OpSelect %6 %15 %11 %9\n%40 = OpUGreaterThan %5 %39 %10\n", Kept::TrueBlock},
        {"a select on false", "%15 = OpConstantFalse %5\n",
         "%39 = OpSelect %6 %15 %11 %9\n%40 = OpUGreaterThan %5 %39 %10\n", Kept::FalseBlock},
        {"a float comparison stays", "", "%40 = OpFOrdLessThan %5 %13 %13\n", Kept::Both},
    };
    for (const Case& c : cases) {
        const std::string module =
            fragment("", c.globals,
                     std::string("%30 = OpLabel\n") + c.condition +
                         "OpSelectionMerge %33 None\nOpBranchConditional %40 %31 %32\n"
                         "%31 = OpLabel\nOpStore %2 %10\nOpBranch %33\n%32 = OpLabel\nOpStore %2 %11\nOpBranch %33\n"
                         "%33 = OpLabel\nOpReturn\n");
        const Specialised result = specialise(assembled(module), {});
        ASSERT_TRUE(result.succeeded) << c.name << ": " << result.message;
        const auto instructions = instructionsOf(result.words);
        const bool branchLeft = std::any_of(instructions.begin(), instructions.end(), [](const auto& instruction) {
            return opcodeOf(instruction) == OpBranchConditional;
        });
        std::vector<uint32_t> stored;
        for (const auto& instruction : instructions) {
            if (opcodeOf(instruction) == OpStore) {
                stored.push_back(instruction[2]);
            }
        }
        const std::vector<uint32_t> expected = c.kept == Kept::TrueBlock    ? std::vector<uint32_t>{10}
                                               : c.kept == Kept::FalseBlock ? std::vector<uint32_t>{11}
                                                                            : std::vector<uint32_t>{10, 11};
        EXPECT_EQ(branchLeft, c.kept == Kept::Both) << c.name;
        EXPECT_EQ(stored, expected) << c.name;
        EXPECT_EQ(spirv_tools::validationErrors(result.words), "") << c.name;
    }
}

TEST(SpirvOptimizer, AFloatSpecialisationConstantIsPatchedButStaysVariable) {
    const std::string module = fragment(
        "OpDecorate %20 SpecId 2\n", "%20 = OpSpecConstant %7 0.5\n",
        "%30 = OpLabel\n%40 = OpFOrdLessThan %5 %20 %13\nOpSelectionMerge %33 None\nOpBranchConditional %40 %31 %33\n"
        "%31 = OpLabel\nOpStore %2 %10\nOpBranch %33\n%33 = OpLabel\nOpReturn\n");
    const Specialised result = specialise(assembled(module), {constantValue(2, 0x40000000u)}); // 2.0
    ASSERT_TRUE(result.succeeded) << result.message;
    EXPECT_TRUE(becomes(
        result.words,
        specialised("", spirv_fixture::preambleConstants, "%20 = OpConstant %7 2\n",
                    "%30 = OpLabel\n%40 = OpFOrdLessThan %5 %20 %13\nOpSelectionMerge %33 None\n"
                    "OpBranchConditional %40 %31 %33\n%31 = OpLabel\nOpStore %2 %10\nOpBranch %33\n"
                    "%33 = OpLabel\nOpReturn\n")));
}

TEST(SpirvOptimizer, ReportsWhatItCannotSpecialise) {
    const std::string body = "%30 = OpLabel\nOpStore %2 %20\nOpReturn\n";
    const std::vector<uint32_t> onConstant = assembled(fragment("OpDecorate %10 SpecId 0\n", "%20 = OpConstant %6 3\n", body));
    const std::vector<uint32_t> specConstant =
        assembled(fragment("OpDecorate %20 SpecId 0\n", "%20 = OpSpecConstant %6 3\n", body));
    // The same constant cut to three words; the freed word holds a one-word instruction.
    std::vector<uint32_t> shortConstant = specConstant;
    for (size_t i = 5; i + 3 < shortConstant.size(); i++) {
        if (shortConstant[i] == 0x00040032u && shortConstant[i + 2] == 20) {
            shortConstant[i] = 0x00030032u;
            shortConstant[i + 3] = 0x00010038u; // OpFunctionEnd
        }
    }
    // An OpPhi with no label before it.
    const std::vector<uint32_t> phiFirst = assembled(
        fragment("", "", "%41 = OpPhi %6 %10 %30\n%30 = OpLabel\nOpStore %2 %41\nOpReturn\n"));
    // A use of a value whose block is removed before the value is reached.
    const std::vector<uint32_t> lostOperand = assembled(fragment(
        "", "%15 = OpConstantTrue %5\n",
        "%30 = OpLabel\nOpSelectionMerge %33 None\nOpBranchConditional %15 %33 %32\n"
        "%32 = OpLabel\n%43 = OpIAdd %6 %10 %10\n%44 = OpIAdd %6 %43 %10\n%45 = OpIAdd %6 %44 %10\nOpBranch %33\n"
        "%33 = OpLabel\n%46 = OpIAdd %6 %45 %10\nOpStore %2 %46\nOpReturn\n"));
    struct Case {
        const char* name;
        const std::vector<uint32_t>* module;
        std::vector<SpirvSpecConstant> constants;
        uint8_t options;
        const char* message;
    };
    const Case cases[] = {
        {"SpecId on a plain constant", &onConstant, {constantValue(0, 1)}, 1, "Optimization error. Can't patch opCode 43.\n"},
        {"a constant of three words", &shortConstant, {constantValue(0, 1)}, 1,
         "Optimization error. Specialization constant has less words than expected.\n"},
        {"two values for one word", &specConstant, {{0, {1, 2}}}, 1,
         "Optimization error. Value count for specialization constant 0 differs from the expected size.\n"},
        {"no values", &specConstant, {{0, {}}}, 0,
         "Optimization error. Value count for specialization constant 0 differs from the expected size.\n"},
        {"a phi before any label", &phiFirst, {}, 0, "Unable to find a label before OpPhi.\n"},
        {"an operand whose block is gone", &lostOperand, {}, 1,
         "Error in resolution of the operations. Operand 45 was not solved.\n"},
    };
    for (const Case& c : cases) {
        const Specialised result = specialise(*c.module, c.constants, c.options);
        EXPECT_FALSE(result.succeeded) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
    // A SpecId the module does not use is passed over in silence.
    const Specialised unused = specialise(specConstant, {constantValue(9, 1)});
    EXPECT_TRUE(unused.succeeded);
    EXPECT_EQ(unused.message, "");
}

} // namespace
} // namespace spirv_optimizer_test
