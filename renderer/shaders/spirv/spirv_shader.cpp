/*
 * Reads a SPIR-V module into index tables and a dependency graph, in three passes that parse runs
 * in order. The first pass cuts the word stream into instructions and records which one defines
 * each result id. The second needs that table complete, because it turns every id it looks up into
 * a graph edge and some ids are defined later in the module. The third counts the edges and
 * derives the evaluation order from them. Instructions refer to each other by index and edges are
 * linked lists inside one shared vector, so growing the vectors breaks no reference. The first
 * failing check prints its reason and ends the parse.
 */
#include "renderer/shaders/spirv/spirv_shader.h"

#include <algorithm>
#include <cstdio>

#include "renderer/shaders/spirv/spirv_layouts.h"

#define SPV_ENABLE_UTILITY_CODE
#include <spirv/unified1/spirv.hpp11>

namespace Vexo {

namespace {

using spv::Op;

// The words are read in the host's byte order, so a module stored the other way round shows
// 0x03022307 here and is refused.
constexpr uint32_t MagicNumber = 0x07230203u;
constexpr uint32_t NewestVersion = 0x10600u; // SPIR-V 1.6
constexpr uint32_t HeaderWords = 5;
// MENDED: SPIR-V's universal limit on the id bound: tables indexed by id or SpecId never grow past it.
constexpr uint32_t LargestBound = 0x3FFFFFu;

constexpr uint32_t op(Op value) {
    return static_cast<uint32_t>(value);
}

bool within(uint32_t opcode, uint32_t first, uint32_t last) {
    return opcode >= first && opcode <= last;
}

// An allow list: the ranges include both ends and rest on the opcode numbers fixed by the SPIR-V
// standard, so OpPhi to OpUnreachable also takes in the merges, OpLabel, the branches, OpSwitch
// and the returns. Of the specialisation constant opcodes only OpSpecConstant passes;
// OpSpecConstantTrue, OpSpecConstantFalse, OpSpecConstantComposite and OpSpecConstantOp make
// processInstructions refuse the module.
bool supportedOpcode(uint32_t opcode) {
    if (within(opcode, op(Op::OpTypeVoid), op(Op::OpTypeStruct)) ||
        within(opcode, op(Op::OpImageSampleImplicitLod), op(Op::OpImage)) ||
        within(opcode, op(Op::OpSNegate), op(Op::OpSMulExtended)) ||
        within(opcode, op(Op::OpLogicalEqual), op(Op::OpFUnordGreaterThanEqual)) ||
        within(opcode, op(Op::OpShiftRightLogical), op(Op::OpBitCount)) ||
        within(opcode, op(Op::OpPhi), op(Op::OpUnreachable))) {
        return true;
    }
    switch (static_cast<Op>(opcode)) {
    case Op::OpUndef:
    case Op::OpSource:
    case Op::OpName:
    case Op::OpMemberName:
    case Op::OpExtension:
    case Op::OpExtInstImport:
    case Op::OpExtInst:
    case Op::OpMemoryModel:
    case Op::OpEntryPoint:
    case Op::OpExecutionMode:
    case Op::OpCapability:
    case Op::OpTypePointer:
    case Op::OpTypeFunction:
    case Op::OpConstantTrue:
    case Op::OpConstantFalse:
    case Op::OpConstant:
    case Op::OpConstantComposite:
    case Op::OpConstantNull:
    case Op::OpSpecConstant:
    case Op::OpFunction:
    case Op::OpFunctionParameter:
    case Op::OpFunctionEnd:
    case Op::OpFunctionCall:
    case Op::OpVariable:
    case Op::OpLoad:
    case Op::OpStore:
    case Op::OpAccessChain:
    case Op::OpDecorate:
    case Op::OpMemberDecorate:
    case Op::OpVectorShuffle:
    case Op::OpCompositeConstruct:
    case Op::OpCompositeExtract:
    case Op::OpCompositeInsert:
    case Op::OpCopyObject:
    case Op::OpTranspose:
    case Op::OpSampledImage:
    case Op::OpImageQuerySizeLod:
    case Op::OpImageQueryLevels:
    case Op::OpConvertFToU:
    case Op::OpConvertFToS:
    case Op::OpConvertSToF:
    case Op::OpConvertUToF:
    case Op::OpBitcast:
    case Op::OpAny:
    case Op::OpAll:
    case Op::OpDPdx:
    case Op::OpDPdy:
    case Op::OpFwidth:
    case Op::OpCopyLogical:
        return true;
    default:
        return false;
    }
}

// The result is false in both overloads, so a caller can print and leave in one return statement.
// A call with the message alone picks this overload, which prints a percent sign as it stands.
bool fail(const char* message) {
    std::fputs(message, stderr);
    std::fflush(stderr);
    return false;
}

template <typename... Args>
bool fail(const char* format, Args... args) {
    std::fprintf(stderr, format, args...);
    std::fflush(stderr);
    return false;
}

} // namespace

// The result of parse is dropped here. After a refusal instructionOrder is empty, because
// sortInstructions fills it only once every check has passed.
SpirvShader::SpirvShader(const uint32_t* moduleWords, uint64_t byteCount) {
    parse(moduleWords, byteCount);
}

void SpirvShader::clear() {
    words = nullptr;
    wordCount = 0;
    instructions.clear();
    instructionInDegrees.clear();
    instructionOutDegrees.clear();
    instructionOrder.clear();
    results.clear();
    specializations.clear();
    decorations.clear();
    phis.clear();
    listNodes.clear();
    defaultSwitchOpConstantInt = None;
}

// Clearing first lets one object be parsed again without edges or ids of the previous module. The
// passes are joined by && because each relies on what the one before has checked and filled in.
bool SpirvShader::parse(const uint32_t* moduleWords, uint64_t byteCount) {
    clear();
    words = moduleWords;
    // Bytes after the last whole word are ignored: 22 bytes give 5 words.
    wordCount = byteCount / 4;
    return parseWords() && processInstructions() && sortInstructions();
}

uint32_t SpirvShader::addToList(uint32_t instructionIndex, uint32_t nextListIndex) {
    listNodes.push_back(ListNode{instructionIndex, nextListIndex});
    return static_cast<uint32_t>(listNodes.size() - 1);
}

// An edge means that `to` is evaluated after `from`. The new node goes to the head of the list, so
// a walk meets the edges in the reverse of the order they were added.
void SpirvShader::addEdge(uint32_t from, uint32_t to) {
    instructions[from].adjacentListIndex = addToList(to, instructions[from].adjacentListIndex);
}

uint32_t SpirvShader::definitionOf(uint32_t id) const {
    return id < results.size() ? results[id] : None;
}

bool SpirvShader::parseWords() {
    if (wordCount < HeaderWords) {
        return fail("Not enough words in SPIR-V.\n");
    }
    if (words[0] != MagicNumber) {
        return fail("Invalid SPIR-V Magic Number on header.\n");
    }
    if (words[1] > NewestVersion) {
        return fail("SPIR-V Version is too new for the library. Max version for the library is 0x%X.\n",
                    NewestVersion);
    }
    const uint32_t bound = words[3];
    // Checked before anything is allocated, since the bound sizes the tables below. Ids must stay
    // under it: with a bound of 100, results has 100 entries and 99 is the largest id accepted.
    if (bound > LargestBound) {
        return fail("SPIR-V Parsing error. Invalid ID bound: %u.\n", bound);
    }
    const size_t reserve = bound;
    instructions.reserve(reserve);
    listNodes.reserve(reserve);
    results.assign(bound, None);
    uint64_t position = HeaderWords;
    while (position < wordCount) {
        // The low half of an instruction's first word is the opcode and the high half its length
        // including that word: 0x00040015 is opcode 21, OpTypeInt, with 4 words.
        const uint32_t opcode = words[position] & 0xFFFFu;
        const uint32_t count = words[position] >> 16;
        const bool hasResult = spirvHasResult(opcode);
        // With a result type, word 1 is the type and word 2 the result id, so at least 3 words are
        // needed; without one the result id is word 1. A length of 0 would leave position where it
        // is and the loop would never end.
        const bool hasType = spirvHasResultType(opcode);
        // MENDED: an instruction that stalls the walk, runs past the module or lacks its result id is refused.
        const uint32_t leastCount = hasResult ? (hasType ? 3u : 2u) : 1u;
        if (count < leastCount || position + count > wordCount) {
            return fail("SPIR-V Parsing error. Invalid word count %u of the instruction at word %llu.\n", count,
                        static_cast<unsigned long long>(position));
        }
        const uint32_t index = static_cast<uint32_t>(instructions.size());
        if (hasResult) {
            const uint32_t id = words[position + (hasType ? 2 : 1)];
            if (id >= bound) {
                return fail("SPIR-V Parsing error. Invalid Result ID: %u.\n", id);
            }
            results[id] = index;
        }
        if (opcode == op(Op::OpDecorate) || opcode == op(Op::OpMemberDecorate)) {
            decorations.push_back(index);
        } else if (opcode == op(Op::OpPhi)) {
            phis.push_back(index);
        }
        instructions.push_back(Instruction{static_cast<uint32_t>(position), None});
        position += count;
    }
    return true;
}

bool SpirvShader::processInstructions() {
    bool hasSwitch = false;
    for (uint32_t index = 0; index < instructions.size(); index++) {
        const uint32_t* instruction = instructionWords(index);
        const uint32_t opcode = instruction[0] & 0xFFFFu;
        const uint32_t count = instruction[0] >> 16;
        if (!supportedOpcode(opcode)) {
            return fail("%s is not supported yet.\n", spirvOpcodeName(opcode));
        }
        if (spirvHasResultType(opcode)) {
            const uint32_t typeId = instruction[1];
            if (typeId >= results.size()) {
                return fail("SPIR-V Parsing error. Invalid Type ID: %u.\n", typeId);
            }
            const uint32_t typeIndex = results[typeId];
            if (typeIndex == None) {
                return fail("SPIR-V Parsing error. Result %u is not valid.\n", typeId);
            }
            // The type counts as a dependency like an operand does, so a type's out-degree
            // includes the instructions whose result has that type.
            addEdge(typeIndex, index);
            if (opcode == op(Op::OpConstant) && defaultSwitchOpConstantInt == None &&
                opcodeOf(typeIndex) == op(Op::OpTypeInt)) {
                // This keeps the constant's result id, not its instruction index or value. The
                // first match stays, as later ones find the field already set.
                defaultSwitchOpConstantInt = instruction[2];
            }
        }

        bool operandsValid = true;
        walkSpirvOperands(instruction, count, spirvOperandLayout(opcode), [&](uint32_t position) {
            // Returning ends only this callback, not the walk, so the flag skips the remaining
            // operands and keeps the output to one message.
            if (!operandsValid) {
                return;
            }
            const uint32_t operand = instruction[position];
            if (operand >= results.size()) {
                operandsValid = fail("SPIR-V Parsing error. Invalid Operand ID: %u.\n", operand);
            } else if (results[operand] == None) {
                operandsValid = fail("SPIR-V Parsing error. Result %u is not valid.\n", operand);
            } else {
                addEdge(results[operand], index);
            }
        });
        if (!operandsValid) {
            return false;
        }

        switch (static_cast<Op>(opcode)) {
        case Op::OpPhi:
            // From word 3 on, the words are pairs of a value and the parent label it arrives from:
            // a 7-word OpPhi has its parents in words 4 and 6. The edge starts at the label, which
            // puts the OpPhi after its incoming blocks.
            for (uint32_t pair = 3; pair + 1 < count; pair += 2) {
                const uint32_t parent = instruction[pair + 1];
                const uint32_t parentIndex = definitionOf(parent);
                if (parentIndex == None) {
                    return fail("SPIR-V Parsing error. Invalid Parent ID: %u.\n", parent);
                }
                addEdge(parentIndex, index);
            }
            break;
        case Op::OpSwitch:
            hasSwitch = true;
            [[fallthrough]];
        case Op::OpLoopMerge:
        case Op::OpSelectionMerge:
        case Op::OpBranch:
        case Op::OpBranchConditional: {
            bool targetsValid = true;
            // Here the edge runs from the instruction to the label, the reverse of an operand
            // edge, so a label's in-degree counts the merges and branches that name it.
            walkSpirvOperands(instruction, count, spirvBranchTargets(opcode), [&](uint32_t position) {
                if (!targetsValid) {
                    return;
                }
                const uint32_t target = definitionOf(instruction[position]);
                if (target == None) {
                    targetsValid = fail("SPIR-V Parsing error. Invalid Operand ID: %u.\n", instruction[position]);
                } else {
                    addEdge(index, target);
                }
            });
            if (!targetsValid) {
                return false;
            }
            break;
        }
        case Op::OpDecorate:
            // The SpecId literal is word 3, hence the minimum of 4 words. The decoration normally
            // precedes the constant it names, which works because results is already complete.
            if (count >= 4 && instruction[2] == static_cast<uint32_t>(spv::Decoration::SpecId)) {
                const uint32_t target = definitionOf(instruction[1]);
                if (target == None) {
                    return fail("SPIR-V Parsing error. Invalid Operand ID: %u.\n", instruction[1]);
                }
                const uint32_t specId = instruction[3];
                if (specId >= LargestBound) {
                    return fail("SPIR-V Parsing error. Invalid SpecId: %u.\n", specId);
                }
                if (specializations.size() <= specId) {
                    // Gaps stay at None: if only SpecIds 0 and 3 occur, the table has 4 entries
                    // and entries 1 and 2 name no instruction.
                    specializations.resize(size_t{specId} + 1);
                }
                specializations[specId] = Specialization{target, index};
            }
            break;
        default:
            break;
        }
    }
    // Checked after the loop, so a module without OpSwitch needs no integer OpConstant.
    if (hasSwitch && defaultSwitchOpConstantInt == None) {
        return fail("Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction "
                    "automatically is not supported yet.\n");
    }
    return true;
}

bool SpirvShader::sortInstructions() {
    const size_t count = instructions.size();
    instructionInDegrees.assign(count, 0);
    instructionOutDegrees.assign(count, 0);
    for (uint32_t index = 0; index < count; index++) {
        // Edges count as often as they occur: an instruction using one value for both operands
        // adds 2 to that value's out-degree and 2 to its own in-degree.
        for (uint32_t node = instructions[index].adjacentListIndex; node != None; node = listNodes[node].nextListIndex) {
            instructionOutDegrees[index]++;
            instructionInDegrees[listNodes[node].instructionIndex]++;
        }
    }

    // The sort counts this copy down to zero; instructionInDegrees must keep the full counts.
    std::vector<uint32_t> remaining = instructionInDegrees;
    std::vector<uint32_t> stack;
    std::vector<uint32_t> order;
    order.reserve(count);
    for (uint32_t index = 0; index < count; index++) {
        if (remaining[index] == 0) {
            stack.push_back(index);
        }
    }
    while (!stack.empty()) {
        const uint32_t index = stack.back();
        stack.pop_back();
        order.push_back(index);
        for (uint32_t node = instructions[index].adjacentListIndex; node != None; node = listNodes[node].nextListIndex) {
            const uint32_t target = listNodes[node].instructionIndex;
            // Pushed only when the last incoming edge is used up, so each instruction enters the
            // order once, after everything it depends on.
            if (--remaining[target] == 0) {
                stack.push_back(target);
            }
        }
    }
    // Instructions on a cycle, or reachable from one, never get down to zero and are missing from
    // the order. A loop counter does this: its OpPhi needs the increment and the increment needs
    // the OpPhi.
    if (order.size() < count) {
        return fail("Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly "
                    "from loop operations).\n");
    }

    // The level is the longest dependency path to the instruction; the order by level
    // then index does not depend on the stack's order above.
    std::vector<uint32_t> levels(count, 0);
    // Going through the topological order makes levels[index] final before it is passed on. An
    // OpTypeInt gets level 0, a constant of that type 1, and an addition of such constants 2.
    for (uint32_t index : order) {
        for (uint32_t node = instructions[index].adjacentListIndex; node != None; node = listNodes[node].nextListIndex) {
            uint32_t& level = levels[listNodes[node].instructionIndex];
            level = std::max(level, levels[index] + 1);
        }
    }
    instructionOrder.resize(count);
    for (uint32_t index = 0; index < count; index++) {
        instructionOrder[index] = index;
    }
    // Every edge leads to a higher level, so sorting by level keeps dependencies first. The
    // indices start ascending and the sort is stable, which leaves equal levels in module order.
    std::stable_sort(instructionOrder.begin(), instructionOrder.end(),
                     [&](uint32_t a, uint32_t b) { return levels[a] < levels[b]; });
    return true;
}

} // namespace Vexo
