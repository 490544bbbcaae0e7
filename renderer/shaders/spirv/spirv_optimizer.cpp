/*
 * Specialises a SPIR-V module: writes given values into a copy of its words, folds what becomes
 * constant, drops the branches not taken and the values left without a use, then closes the gaps.
 * SpirvOptimizer::run takes one Specialisation through these steps. Until compact, instructions
 * stay at their word offsets and removed ones are overwritten with a marker, so the index tables
 * of the parsed shader, which is only read, keep fitting the copy. Removal works by reference
 * counts kept in the per-thread scratch: in-degrees for labels, out-degrees for results.
 */
#include "renderer/shaders/spirv/spirv_optimizer.h"

#include <cstdio>
#include <cstring>

#include "renderer/shaders/spirv/spirv_layouts.h"

#define SPV_ENABLE_UTILITY_CODE
#include <spirv/unified1/spirv.hpp11>

namespace Vexo {

namespace {

using spv::Op;
using Resolution = SpirvOptimizer::Resolution;

// Marks a removed instruction. It is tested on an instruction's first word, since operand words
// may hold the same bits.
constexpr uint32_t Deleted = 0xFFFFFFFFu;
constexpr uint32_t None = SpirvShader::None;
constexpr uint32_t HeaderWords = 5;
constexpr uint32_t BranchFirstWord = (2u << 16) | static_cast<uint32_t>(Op::OpBranch);
// Three words: the opcode, a selector and a default label, with no cases.
constexpr uint32_t SwitchFirstWord = (3u << 16) | static_cast<uint32_t>(Op::OpSwitch);

constexpr uint32_t op(Op value) {
    return static_cast<uint32_t>(value);
}

// Relies on the numeric run from OpBranch to OpUnreachable, which also holds the switch, the kill
// and the returns.
bool isTerminator(uint32_t opcode) {
    return opcode >= op(Op::OpBranch) && opcode <= op(Op::OpUnreachable);
}

bool fail(const char* message) {
    std::fputs(message, stderr);
    std::fflush(stderr);
    return false;
}

// The format must hold exactly one conversion, for an unsigned value.
bool fail(const char* format, uint32_t value) {
    std::fprintf(stderr, format, value);
    std::fflush(stderr);
    return false;
}

// Scratch kept per thread and reused from run to run: it grows to the largest module a
// thread specialises and is freed when the thread ends.
struct Scratch {
    // By instruction index: how many references from branches and merges a label still has.
    std::vector<uint32_t> inDegrees;
    // By instruction index: how many uses the instruction's result still has.
    std::vector<uint32_t> outDegrees;
    // By result id, unlike the two counts above.
    std::vector<Resolution> resolutions;
    std::vector<uint32_t> resultIds;
    std::vector<uint32_t> labelIds;
    std::vector<uint32_t> operandIds;
    std::vector<uint32_t> droppedVariables;
    std::vector<uint32_t> condition;
};

thread_local Scratch scratch;

// One run over the caller's copy of the module.
class Specialisation {
public:
    Specialisation(const SpirvShader& shader, std::vector<uint32_t>& data) : shader(shader), data(data) {}

    bool patch(const SpirvSpecConstant& constant);
    bool evaluate();
    void removeDeadDecorations();
    bool patchAllPhis();
    void compact(bool removeDeadCode);

private:
    // The pointer holds as long as `data` keeps its size, which it does until compact shrinks it.
    uint32_t* at(uint32_t index) { return data.data() + shader.instructions[index].wordIndex; }
    bool deleted(uint32_t index) { return at(index)[0] == Deleted; }
    uint32_t opcodeOf(uint32_t index) { return at(index)[0] & 0xFFFFu; }
    uint32_t wordCountOf(uint32_t index) { return at(index)[0] >> 16; }
    // The result id comes after the result type where there is one: word 2 for OpIAdd, word 1 for
    // OpLabel.
    uint32_t resultIdOf(uint32_t index) { return at(index)[spirvHasResultType(opcodeOf(index)) ? 2 : 1]; }
    // This wipes the word count too. A second erase would read a count of 65535 and run over the
    // instructions behind, so an instruction must be erased at most once.
    void erase(uint32_t index) {
        uint32_t* words = at(index);
        std::fill(words, words + wordCountOf(index), Deleted);
    }
    // Appends the instruction's id operands (as it reads now) to `list`.
    void appendOperands(uint32_t index, std::vector<uint32_t>& list) {
        const uint32_t* words = at(index);
        walkSpirvOperands(words, wordCountOf(index), spirvOperandLayout(opcodeOf(index)),
                          [&](uint32_t position) { list.push_back(words[position]); });
    }

    bool patchPhi(uint32_t phiIndex);
    void removeUnusedResults(std::vector<uint32_t>& ids);
    void removeUnreachableBlock(uint32_t labelId);
    void deleteFunction(uint32_t functionIndex, std::vector<uint32_t>& ids);
    Resolution fold(uint32_t index, uint32_t opcode);
    void resolveBranch(uint32_t index, uint32_t value);
    void resolveSwitch(uint32_t index, uint32_t value);

    const SpirvShader& shader;
    std::vector<uint32_t>& data;
};

// Turns a specialization constant into an ordinary one, the form that fold can read. An id the
// module doesn't declare counts as success, so one list of values can serve several modules. The
// same id given twice fails, because the second time the opcode is already an ordinary constant.
bool Specialisation::patch(const SpirvSpecConstant& constant) {
    if (constant.specId >= shader.specializations.size()) {
        return true;
    }
    const SpirvShader::Specialization& entry = shader.specializations[constant.specId];
    if (entry.constantIndex == None) {
        return true;
    }
    uint32_t* words = at(entry.constantIndex);
    const uint32_t opcode = words[0] & 0xFFFFu;
    const uint32_t count = words[0] >> 16;
    if (opcode == op(Op::OpSpecConstantTrue) || opcode == op(Op::OpSpecConstantFalse)) {
        // A boolean takes its value from the first word, which must be there.
        if (constant.values.empty()) {
            return fail("Optimization error. Value count for specialization constant %u differs from the expected "
                        "size.\n",
                        constant.specId);
        }
        const Op patched = constant.values[0] != 0 ? Op::OpConstantTrue : Op::OpConstantFalse;
        words[0] = (count << 16) | op(patched);
    } else if (opcode == op(Op::OpSpecConstant)) {
        if (count < 4) {
            return fail("Optimization error. Specialization constant has less words than expected.\n");
        }
        // Opcode, type and result id take three words and the value takes the rest: a 32-bit
        // constant has 4 words and needs 1 value, a 64-bit one has 5 and needs 2.
        if (constant.values.size() != count - 3) {
            return fail("Optimization error. Value count for specialization constant %u differs from the expected "
                        "size.\n",
                        constant.specId);
        }
        words[0] = (count << 16) | op(Op::OpConstant);
        std::memcpy(words + 3, constant.values.data(), constant.values.size() * sizeof(uint32_t));
    } else {
        return fail("Optimization error. Can't patch opCode %u.\n", opcode);
    }
    // The decoration is meant for specialization constants, and this is no longer one.
    erase(entry.decorationIndex);
    return true;
}

// Computes a result from the resolutions of its operands. evaluate calls it when no operand is
// Variable, so the values can be read without testing their states; a phi may still have an
// unsolved operand and tests for it. Opcodes without a case, such as float arithmetic and
// composites, come out Variable even when all their inputs are constant.
Resolution Specialisation::fold(uint32_t index, uint32_t opcode) {
    const uint32_t* words = at(index);
    const uint32_t count = wordCountOf(index);
    const std::vector<Resolution>& resolutions = scratch.resolutions;
    constexpr Resolution Variable{Resolution::Variable, 0};
    auto constant = [](uint32_t value) { return Resolution{Resolution::Constant, value}; };
    auto truth = [&](bool value) { return constant(value ? 1u : 0u); };
    const bool unary = count >= 4;
    const bool binary = count >= 5;

    switch (static_cast<Op>(opcode)) {
    case Op::OpConstantTrue:
        return constant(1);
    case Op::OpConstantFalse:
        return constant(0);
    case Op::OpConstant: {
        // Integers of 32 bits are tracked and every other type becomes Variable, which lets the
        // arithmetic below work on single words. Word 2 of an integer type is its width; `unary`
        // here tells that the literal in word 3 exists.
        const uint32_t type = shader.results[words[1]];
        const uint32_t* typeWords = at(type);
        const bool int32 = (typeWords[0] & 0xFFFFu) == op(Op::OpTypeInt) && (typeWords[0] >> 16) >= 3 &&
                           typeWords[2] == 32;
        return int32 && unary ? constant(words[3]) : Variable;
    }
    default:
        break;
    }

    // a and b: the values of the operands in words 3 and 4. Every folded opcode has id
    // operands there, which the reader checked; other opcodes may hold literals there,
    // which are read as nothing.
    auto resolutionAt = [&](uint32_t position) {
        return words[position] < resolutions.size() ? resolutions[words[position]] : Variable;
    };
    const uint32_t a = unary ? resolutionAt(3).value : 0;
    const uint32_t b = binary ? resolutionAt(4).value : 0;
    const auto sa = static_cast<int32_t>(a);
    const auto sb = static_cast<int32_t>(b);
    switch (static_cast<Op>(opcode)) {
    // An unsolved variable can occur because a loop's phi is reached before the value its back
    // edge brings. With several pairs left the phi is Variable, even if they all hold the same
    // constant.
    case Op::OpPhi:
        // One (variable, parent) pair left: the phi is its variable.
        return count == 5 && resolutionAt(3).state != Resolution::Unsolved ? resolutionAt(3) : Variable;
    case Op::OpSelect:
        if (count < 6) {
            return Variable;
        }
        // evaluate has asked for all three operands to be solved, so a select with a known
        // condition but a variable arm is not folded.
        return a != 0 ? resolutionAt(4) : resolutionAt(5);
    default:
        break;
    }

    if (unary) {
        switch (static_cast<Op>(opcode)) {
        case Op::OpBitcast:
            return constant(a);
        case Op::OpLogicalNot:
            return truth(a == 0);
        case Op::OpNot:
            return constant(~a);
        default:
            break;
        }
    }
    if (!binary) {
        return Variable;
    }
    switch (static_cast<Op>(opcode)) {
    case Op::OpIAdd:
        // Unsigned arithmetic wraps as the shader's 32-bit integers do: 0xFFFFFFFF + 1 gives 0.
        // The same bits serve signed operands.
        return constant(a + b);
    case Op::OpISub:
        return constant(a - b);
    case Op::OpIMul:
        return constant(a * b);
    case Op::OpUDiv:
        // MENDED: a division by zero has no value to fold; it is left to the device.
        return b == 0 ? Variable : constant(a / b);
    case Op::OpSDiv:
        // MENDED: nor has the one quotient that does not fit, INT_MIN / -1.
        if (b == 0 || (a == 0x80000000u && b == 0xFFFFFFFFu)) {
            return Variable;
        }
        return constant(static_cast<uint32_t>(sa / sb));
    case Op::OpLogicalEqual:
        return truth((a != 0) == (b != 0));
    case Op::OpLogicalNotEqual:
        return truth((a != 0) != (b != 0));
    case Op::OpLogicalOr:
        return truth((a | b) != 0);
    case Op::OpLogicalAnd:
        return truth(a != 0 && b != 0);
    case Op::OpIEqual:
        return truth(a == b);
    case Op::OpINotEqual:
        return truth(a != b);
    case Op::OpUGreaterThan:
        return truth(a > b);
    case Op::OpUGreaterThanEqual:
        return truth(a >= b);
    case Op::OpULessThan:
        return truth(a < b);
    case Op::OpULessThanEqual:
        return truth(a <= b);
    case Op::OpSGreaterThan:
        return truth(sa > sb);
    case Op::OpSGreaterThanEqual:
        return truth(sa >= sb);
    case Op::OpSLessThan:
        return truth(sa < sb);
    case Op::OpSLessThanEqual:
        return truth(sa <= sb);
    case Op::OpShiftRightLogical:
        // The mask keeps the shift below 32, since C++ leaves larger ones undefined: a shift by 33
        // becomes a shift by 1.
        return constant(a >> (b & 31));
    case Op::OpShiftRightArithmetic:
        // Shifting the signed value copies the sign bit: -8 shifted by 1 gives -4, not a large
        // positive number.
        return constant(static_cast<uint32_t>(sa >> (b & 31)));
    case Op::OpShiftLeftLogical:
        return constant(a << (b & 31));
    case Op::OpBitwiseOr:
        return constant(a | b);
    case Op::OpBitwiseXor:
        return constant(a ^ b);
    case Op::OpBitwiseAnd:
        return constant(a & b);
    default:
        return Variable;
    }
}

// Replaces a conditional branch on a known value with a plain one. The label not taken loses one
// reference, which may erase its block and whatever only that block led to. The taken label keeps
// its count, as the new branch still refers to it.
void Specialisation::resolveBranch(uint32_t index, uint32_t value) {
    uint32_t* words = at(index);
    const uint32_t taken = value != 0 ? words[2] : words[3];
    const uint32_t other = value != 0 ? words[3] : words[2];
    // Taken before any removal, because erasing this branch would wipe its word count.
    const uint32_t end = shader.instructions[index].wordIndex + wordCountOf(index);
    removeUnreachableBlock(other);
    if (deleted(index)) {
        return; // the branch closed a block it made unreachable itself (a loop's back edge)
    }
    // MENDED: the merge opening the selection is the instruction just before the branch, not an operand like one.
    uint32_t replaced = index;
    if (index > 0 && !deleted(index - 1) && opcodeOf(index - 1) == op(Op::OpSelectionMerge) &&
        wordCountOf(index - 1) >= 2) {
        replaced = index - 1;
        removeUnreachableBlock(at(replaced)[1]);
    }
    uint32_t* out = at(replaced);
    const uint32_t start = shader.instructions[replaced].wordIndex;
    out[0] = BranchFirstWord;
    out[1] = taken;
    // Words up to the end of the old branch become gaps: a merge of 3 words and a branch of 4
    // leave a 2-word branch and 5 marked words. The new branch then stands at the merge's index,
    // and the old index reads as deleted.
    std::fill(data.data() + start + 2, data.data() + end, Deleted);
}

// Narrows a switch on a known value to a single target. It remains a switch, with only a default
// label, because the OpSelectionMerge in front is left in place and SPIR-V wants a conditional
// branch or a switch right after it.
void Specialisation::resolveSwitch(uint32_t index, uint32_t value) {
    uint32_t* words = at(index);
    const uint32_t count = wordCountOf(index);
    uint32_t target = words[2];
    if (count >= 4) {
        uint32_t match = None;
        // Pairs of literal and label start at word 3. With value 2 and cases 1 to A and 2 to B, A
        // loses a reference here, the default loses one below, and B becomes the target. Without a
        // match the default stays the target.
        for (uint32_t pair = 3; pair + 1 < count; pair += 2) {
            if (words[pair] == value) {
                match = words[pair + 1];
            } else {
                removeUnreachableBlock(words[pair + 1]);
            }
        }
        if (match != None) {
            removeUnreachableBlock(words[2]);
            target = match;
        }
    }
    if (deleted(index)) {
        return; // the switch closed a block it made unreachable itself
    }
    words[0] = SwitchFirstWord;
    words[1] = shader.defaultSwitchOpConstantInt;
    words[2] = target;
    std::fill(words + 3, words + count, Deleted);
    // The new selector is one more use of the replacement constant; uncounted, the release of
    // another use could erase it under this switch.
    scratch.outDegrees[shader.results[shader.defaultSwitchOpConstantInt]]++;
}

// Walks the module in the reader's order, giving each result a resolution and cutting the control
// flow wherever a condition turns out constant. For example, a constant patched to 3 and compared
// with 3 by OpIEqual resolves to 1, and the branch on it then goes to its first label. The order
// must put operands before their users, phis excepted, or the run fails.
bool Specialisation::evaluate() {
    std::vector<Resolution>& resolutions = scratch.resolutions;
    for (uint32_t index : shader.instructionOrder) {
        if (deleted(index)) {
            continue;
        }
        const uint32_t opcode = opcodeOf(index);
        if (spirvHasResult(opcode)) {
            const bool phi = opcode == op(Op::OpPhi);
            // Edges cut so far must leave the phi before it is resolved, as it can fold only when
            // a single pair remains.
            if (phi && !patchPhi(index)) {
                return false;
            }
            const uint32_t* words = at(index);
            const SpirvOperandLayout layout = phi ? SpirvOperandLayout{3, SpirvOperandLayout::All, 2}
                                                  : spirvOperandLayout(opcode);
            bool variable = false;
            uint32_t unsolved = None;
            walkSpirvOperands(words, wordCountOf(index), layout, [&](uint32_t position) {
                // The first variable or unsolved operand settles the outcome. An unsolved operand
                // behind a variable one therefore raises no error: the result is Variable either
                // way.
                if (variable || unsolved != None) {
                    return;
                }
                const uint32_t state = resolutions[words[position]].state;
                if (state == Resolution::Unsolved && !phi) {
                    unsolved = words[position];
                } else if (state == Resolution::Variable) {
                    variable = true;
                }
            });
            if (unsolved != None) {
                return fail("Error in resolution of the operations. Operand %u was not solved.\n", unsolved);
            }
            resolutions[resultIdOf(index)] = variable ? Resolution{Resolution::Variable, 0} : fold(index, opcode);
            continue;
        }
        if (opcode != op(Op::OpBranchConditional) && opcode != op(Op::OpSwitch)) {
            continue;
        }
        // A branch needs its condition and two labels, a switch its selector and default.
        const uint32_t leastCount = opcode == op(Op::OpBranchConditional) ? 4 : 3;
        // An instruction too short for its operands is left as it stands.
        if (wordCountOf(index) < leastCount) {
            continue;
        }
        const uint32_t conditionId = at(index)[1];
        const Resolution condition = resolutions[conditionId];
        // The choice depends on something known only when the shader runs, so both ways stay.
        if (condition.state != Resolution::Constant) {
            continue;
        }
        if (opcode == op(Op::OpBranchConditional)) {
            resolveBranch(index, condition.value);
        } else {
            resolveSwitch(index, condition.value);
        }
        // The rewritten instruction no longer reads its condition. Giving back that use may erase
        // the comparison and, through it, the constants it compared.
        scratch.condition.assign(1, conditionId);
        removeUnusedResults(scratch.condition);
    }
    return true;
}

// Removes the pairs of a phi whose parent block is gone or no longer branches to the phi's block,
// since SPIR-V wants exactly one pair for each predecessor. The variables dropped lose a use and
// may be erased with it.
bool Specialisation::patchPhi(uint32_t phiIndex) {
    uint32_t label = None;
    // The phi's own block is the one opened by the nearest live label before it in module order.
    for (uint32_t index = phiIndex; index >= 1; index--) {
        if (!deleted(index) && opcodeOf(index) == op(Op::OpLabel)) {
            label = at(index)[1];
            break;
        }
    }
    if (label == None) {
        return fail("Unable to find a label before OpPhi.\n");
    }
    std::vector<uint32_t>& dropped = scratch.droppedVariables;
    dropped.clear();
    uint32_t* words = at(phiIndex);
    const uint32_t oldCount = wordCountOf(phiIndex);
    uint32_t newCount = 3;
    for (uint32_t pair = 3; pair + 1 < oldCount; pair += 2) {
        const uint32_t variable = words[pair];
        const uint32_t parent = words[pair + 1];
        const uint32_t parentIndex = shader.results[parent];
        bool keep = false;
        // A parent whose label was erased went with its whole block, so its pair is dropped
        // without a search.
        if (!deleted(parentIndex)) {
            // The parent's terminator must still lead to this block.
            for (uint32_t index = parentIndex; index < shader.instructions.size(); index++) {
                if (deleted(index)) {
                    continue;
                }
                const uint32_t opcode = opcodeOf(index);
                if (!isTerminator(opcode)) {
                    continue;
                }
                const uint32_t* terminator = at(index);
                const uint32_t count = wordCountOf(index);
                if (opcode == op(Op::OpBranch)) {
                    keep = count >= 2 && terminator[1] == label;
                } else if (opcode == op(Op::OpBranchConditional)) {
                    keep = count >= 4 && (terminator[2] == label || terminator[3] == label);
                } else if (opcode == op(Op::OpSwitch)) {
                    for (uint32_t position = 2; position < count; position += 2) {
                        keep = keep || terminator[position] == label;
                    }
                }
                break;
            }
        }
        if (keep) {
            // Kept pairs slide down inside the same instruction. newCount never passes `pair`, so
            // no pair is overwritten before it has been read.
            words[newCount] = variable;
            words[newCount + 1] = parent;
            newCount += 2;
        } else {
            dropped.push_back(variable);
        }
    }
    // A phi of two pairs has 7 words; with one pair dropped it has 5, and the last 2 become a gap.
    words[0] = (newCount << 16) | op(Op::OpPhi);
    std::fill(words + newCount, words + oldCount, Deleted);
    removeUnusedResults(dropped);
    return true;
}

// Erases everything from the OpFunction through its OpFunctionEnd and adds the operands to the
// caller's work list. Calls in the body thus release the functions they name, which may go in
// turn.
void Specialisation::deleteFunction(uint32_t functionIndex, std::vector<uint32_t>& ids) {
    // MENDED: a function nothing calls goes whole: its body left behind would not be a module.
    for (uint32_t index = functionIndex; index < shader.instructions.size(); index++) {
        if (deleted(index)) {
            continue;
        }
        const bool end = opcodeOf(index) == op(Op::OpFunctionEnd);
        appendOperands(index, ids);
        erase(index);
        if (end) {
            return;
        }
    }
}

// Takes one use away for each entry in `ids`, so an id listed twice loses two. A result whose
// count falls to zero is erased and its own operands join the list, which carries the removal up
// the chain of definitions. The list is empty on return.
void Specialisation::removeUnusedResults(std::vector<uint32_t>& ids) {
    std::vector<uint32_t>& outDegrees = scratch.outDegrees;
    while (!ids.empty()) {
        const uint32_t id = ids.back();
        ids.pop_back();
        const uint32_t definition = id < shader.results.size() ? shader.results[id] : None;
        // The test for zero keeps the count from wrapping, and leaves alone a result that had no
        // uses to begin with.
        if (definition == None || deleted(definition) || outDegrees[definition] == 0) {
            continue;
        }
        if (--outDegrees[definition] != 0) {
            continue;
        }
        // Erasing the OpFunction alone would leave a body without its opening instruction.
        if (opcodeOf(definition) == op(Op::OpFunction)) {
            deleteFunction(definition, ids);
            continue;
        }
        appendOperands(definition, ids);
        erase(definition);
    }
}

// Takes one reference from a label and erases its block when none is left. The labels that block
// referred to, merge targets included, then lose a reference each, so a whole region can go from
// one call. A block that something else still refers to stays.
void Specialisation::removeUnreachableBlock(uint32_t labelId) {
    std::vector<uint32_t>& labels = scratch.labelIds;
    std::vector<uint32_t>& operands = scratch.operandIds;
    std::vector<uint32_t>& inDegrees = scratch.inDegrees;
    labels.assign(1, labelId);
    operands.clear();
    while (!labels.empty()) {
        const uint32_t id = labels.back();
        labels.pop_back();
        const uint32_t label = id < shader.results.size() ? shader.results[id] : None;
        if (label == None || inDegrees[label] == 0) {
            continue;
        }
        if (--inDegrees[label] != 0) {
            continue;
        }
        // A block runs from its label through its terminator, in module order.
        for (uint32_t index = label; index < shader.instructions.size(); index++) {
            if (deleted(index)) {
                continue;
            }
            const uint32_t opcode = opcodeOf(index);
            if (opcode == op(Op::OpFunctionEnd)) {
                break; // a block without a terminator ends with its function
            }
            // Labels and operands must be read out before erase wipes them.
            const uint32_t* words = at(index);
            walkSpirvOperands(words, wordCountOf(index), spirvBranchTargets(opcode),
                              [&](uint32_t position) { labels.push_back(words[position]); });
            appendOperands(index, operands);
            erase(index);
            if (isTerminator(opcode)) {
                break;
            }
        }
    }
    // Operands are released once all blocks are gone. Definitions inside those blocks are already
    // marked deleted and are passed over; those outside may now lose their last use.
    removeUnusedResults(operands);
}

// Decorations name their target in word 1 and must not outlive it, since the id would have no
// definition left. This has to run after evaluate, which does the erasing.
void Specialisation::removeDeadDecorations() {
    for (uint32_t index : shader.decorations) {
        if (deleted(index)) {
            continue;
        }
        // MENDED: a decoration too short to name its target names nothing, never a word past it.
        const uint32_t id = wordCountOf(index) >= 2 ? at(index)[1] : None;
        const uint32_t target = id < shader.results.size() ? shader.results[id] : None;
        if (target != None && deleted(target)) {
            erase(index);
        }
    }
}

// A phi that evaluate has passed may lose a parent later, when a branch further on, such as a
// loop's back edge, is resolved. Checking all of them again catches those. Without dead code
// removal this is the one pass over the phis.
bool Specialisation::patchAllPhis() {
    for (uint32_t index : shader.phis) {
        if (!deleted(index) && !patchPhi(index)) {
            return false;
        }
    }
    return true;
}

// Moves the live instructions together and cuts the tail off. The header's 5 words stay as they
// are, and ids are not renumbered, so the id bound in it still holds. Afterwards the shader's word
// offsets no longer match `data`, so no other step may follow.
void Specialisation::compact(bool removeDeadCode) {
    uint32_t write = HeaderWords;
    for (uint32_t index = 0; index < shader.instructions.size(); index++) {
        if (deleted(index)) {
            continue;
        }
        const uint32_t count = wordCountOf(index);
        const uint32_t opcode = opcodeOf(index);
        // Source and name records don't affect execution. Dropping all the names also removes
        // those whose target was erased.
        if (count == 0 || (removeDeadCode && (opcode == op(Op::OpSource) || opcode == op(Op::OpName) ||
                                              opcode == op(Op::OpMemberName)))) {
            continue;
        }
        // Source and destination may overlap, which memmove allows. `write` never passes the
        // instruction being read, so nothing is overwritten before it has moved.
        std::memmove(data.data() + write, at(index), count * sizeof(uint32_t));
        write += count;
    }
    data.resize(write);
}

} // namespace

// Patching comes first because evaluate folds ordinary constants and treats an unpatched
// specialization constant as Variable. Without RemoveDeadCode the values are written in but
// nothing is folded and no branch is resolved. On false, optimizedData holds a partly edited
// module that must not be used.
bool SpirvOptimizer::run(const SpirvShader& shader, const SpirvSpecConstant* specConstants,
                         uint32_t specConstantCount, std::vector<uint32_t>& optimizedData, uint8_t options) {
    const bool removeDeadCode = (options & RemoveDeadCode) != 0;
    // The scratch still holds the state of this thread's previous run, so the resolutions and both
    // counts are set afresh. The counts are copies because removal lowers them, while the shader's
    // own must stay whole for the next run.
    scratch.resolutions.assign(shader.results.size(), Resolution{});
    scratch.inDegrees.assign(shader.instructionInDegrees.begin(), shader.instructionInDegrees.end());
    scratch.outDegrees.assign(shader.instructionOutDegrees.begin(), shader.instructionOutDegrees.end());
    optimizedData.assign(shader.words, shader.words + shader.wordCount);

    Specialisation specialisation(shader, optimizedData);
    for (uint32_t i = 0; i < specConstantCount; i++) {
        if (!specialisation.patch(specConstants[i])) {
            return false;
        }
    }
    if (removeDeadCode) {
        // MENDED: the switch replacement constant is held through the walk: no removal deletes it before its switch.
        const uint32_t replacement = shader.defaultSwitchOpConstantInt;
        const uint32_t replacementIndex = replacement != None ? shader.results[replacement] : None;
        if (replacementIndex != None) {
            scratch.outDegrees[replacementIndex]++;
        }
        if (!specialisation.evaluate()) {
            return false;
        }
        // Released without removing it: a constant nothing used from the start stays, as
        // every unused constant does.
        if (replacementIndex != None) {
            scratch.outDegrees[replacementIndex]--;
        }
        specialisation.removeDeadDecorations();
    }
    // Must come before compact, as the search for labels and terminators goes through the shader's
    // offsets.
    if (!specialisation.patchAllPhis()) {
        return false;
    }
    specialisation.compact(removeDeadCode);
    return true;
}

} // namespace Vexo
