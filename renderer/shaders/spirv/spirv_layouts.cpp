/*
 * Maps a SPIR-V opcode to the words of its instruction that hold ids, so that callers can follow
 * uses and branch edges without knowing the shape of each instruction. Two lookups are kept apart:
 * spirvOperandLayout gives the value and type ids an instruction reads, spirvBranchTargets the
 * labels it refers to. Word 0 holds the word count and opcode, so operands start at word 1, or at
 * word 3 where a result type and a result id come first. The functions depend on the opcode alone
 * and keep no state.
 */
#include "renderer/shaders/spirv/spirv_layouts.h"

#define SPV_ENABLE_UTILITY_CODE
#include <spirv/unified1/spirv.hpp11>

namespace Vexo {

namespace {

using spv::Op;

// Both ends are included, so this relies on the numeric order of the opcodes in the SPIR-V
// grammar.
bool within(uint32_t opcode, Op first, Op last) {
    return opcode >= static_cast<uint32_t>(first) && opcode <= static_cast<uint32_t>(last);
}

SpirvOperandLayout ids(uint32_t firstWord, uint32_t count, uint32_t stride = 1,
                       uint32_t literalPosition = SpirvOperandLayout::NoLiteral, bool literalIsString = false) {
    return SpirvOperandLayout{firstWord, count, stride, literalPosition, literalIsString};
}

} // namespace

bool spirvHasResult(uint32_t opcode) {
    bool hasResult = false;
    bool hasResultType = false;
    spv::HasResultAndType(static_cast<Op>(opcode), &hasResult, &hasResultType);
    return hasResult;
}

bool spirvHasResultType(uint32_t opcode) {
    bool hasResult = false;
    bool hasResultType = false;
    spv::HasResultAndType(static_cast<Op>(opcode), &hasResult, &hasResultType);
    return hasResultType;
}

// The result type in word 1 is not part of a layout. An opcode without a case gives count 0, so a
// walk over it sees no uses: it needs a row here before its operands can be counted.
SpirvOperandLayout spirvOperandLayout(uint32_t opcode) {
    constexpr uint32_t All = SpirvOperandLayout::All;
    if (within(opcode, Op::OpIAdd, Op::OpSMulExtended) || within(opcode, Op::OpIEqual, Op::OpFUnordGreaterThanEqual) ||
        within(opcode, Op::OpShiftRightLogical, Op::OpBitwiseAnd)) {
        return ids(3, 2);
    }
    switch (static_cast<Op>(opcode)) {
    case Op::OpVectorShuffle:
    case Op::OpCompositeInsert:
    case Op::OpSampledImage:
    case Op::OpImageQuerySizeLod:
    case Op::OpLogicalEqual:
    case Op::OpLogicalNotEqual:
    case Op::OpLogicalOr:
    case Op::OpLogicalAnd:
        return ids(3, 2);
    case Op::OpTypePointer:
    case Op::OpLoad:
    case Op::OpCompositeExtract:
    case Op::OpCopyObject:
    case Op::OpTranspose:
    case Op::OpImage:
    case Op::OpImageQueryLevels:
    case Op::OpConvertFToU:
    case Op::OpConvertFToS:
    case Op::OpConvertSToF:
    case Op::OpConvertUToF:
    case Op::OpBitcast:
    case Op::OpSNegate:
    case Op::OpFNegate:
    case Op::OpAny:
    case Op::OpAll:
    case Op::OpLogicalNot:
    case Op::OpNot:
    case Op::OpBitReverse:
    case Op::OpBitCount:
    case Op::OpDPdx:
    case Op::OpDPdy:
    case Op::OpFwidth:
    case Op::OpCopyLogical:
        return ids(3, 1);
    case Op::OpImageSampleImplicitLod:
    case Op::OpImageSampleExplicitLod:
    case Op::OpImageSampleProjImplicitLod:
    case Op::OpImageSampleProjExplicitLod:
    case Op::OpImageFetch:
    case Op::OpImageRead:
        // Image and coordinate, then the image operands mask at position 2 (word 5), which is a
        // bit set and not an id, then the ids that the mask calls for.
        return ids(3, All, 1, 2);
    case Op::OpImageSampleDrefImplicitLod:
    case Op::OpImageSampleDrefExplicitLod:
    case Op::OpImageSampleProjDrefImplicitLod:
    case Op::OpImageSampleProjDrefExplicitLod:
    case Op::OpImageGather:
    case Op::OpImageDrefGather:
        // The depth reference or gather component comes before the mask and moves it to position 3
        // (word 6).
        return ids(3, All, 1, 3);
    case Op::OpImageWrite:
        return ids(1, All, 1, 3);
    case Op::OpConstantComposite:
    case Op::OpFunctionCall:
    case Op::OpAccessChain:
    case Op::OpCompositeConstruct:
        return ids(3, All);
    case Op::OpExtInst:
        return ids(3, All, 1, 1);
    case Op::OpEntryPoint:
        // The name starts at word 3 and the interface ids follow it: "main" with its zero is 5
        // bytes, so 2 words, and the ids begin at word 5.
        return ids(2, All, 1, 1, true);
    case Op::OpTypeStruct:
    case Op::OpTypeFunction:
        return ids(2, All);
    case Op::OpPhi:
        // Operands are (variable, parent label) pairs; the stride visits the variables and steps
        // over the parents.
        return ids(3, All, 2);
    case Op::OpExecutionMode:
    case Op::OpDecorate:
    case Op::OpMemberDecorate:
    case Op::OpBranchConditional:
    case Op::OpSwitch:
    case Op::OpReturnValue:
        return ids(1, 1);
    case Op::OpStore:
        return ids(1, 2);
    case Op::OpTypeVector:
    case Op::OpTypeImage:
    case Op::OpTypeSampledImage:
    case Op::OpTypeRuntimeArray:
        return ids(2, 1);
    case Op::OpTypeArray:
        return ids(2, 2);
    case Op::OpSelect:
    case Op::OpBitFieldSExtract:
    case Op::OpBitFieldUExtract:
        return ids(3, 3);
    case Op::OpBitFieldInsert:
        return ids(3, 4);
    case Op::OpFunction:
    case Op::OpVariable:
        return ids(4, 1);
    default:
        return {};
    }
}

SpirvOperandLayout spirvBranchTargets(uint32_t opcode) {
    switch (static_cast<Op>(opcode)) {
    case Op::OpLoopMerge:
        return ids(1, 2);
    case Op::OpSelectionMerge:
    case Op::OpBranch:
        return ids(1, 1);
    case Op::OpBranchConditional:
        return ids(2, 2);
    case Op::OpSwitch:
        // The default label is in word 2, then come (literal, label) pairs, so labels lie at 2, 4,
        // 6. This holds for literals of one word.
        return ids(2, SpirvOperandLayout::All, 2);
    default:
        return {};
    }
}

} // namespace Vexo
