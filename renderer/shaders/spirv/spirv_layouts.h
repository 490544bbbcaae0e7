#pragma once
// Where the id operands and the branch targets of a SPIR-V instruction lie, for the
// opcodes the renderer's specialisable modules use, and the walk over them that the
// module reader and the specialisation-constant optimiser share.
#include <cstdint>
#include <cstring>

namespace Vexo {

/// Opcodes' properties from the SPIR-V headers: whether an instruction of the opcode has
/// a result id, and a result type.
bool spirvHasResult(uint32_t opcode);
bool spirvHasResultType(uint32_t opcode);
/// The opcode's name in the SPIR-V grammar, or "Unknown" (table generated at build time).
const char* spirvOpcodeName(uint32_t opcode);

/// A run of operands inside an instruction, counted from its first word.
struct SpirvOperandLayout {
    static constexpr uint32_t All = 0xFFFFFFFFu; // up to the end of the instruction
    static constexpr uint32_t NoLiteral = 0xFFFFFFFFu;
    uint32_t firstWord = 0;
    uint32_t count = 0; // 0: no operands
    uint32_t stride = 1;
    uint32_t literalPosition = NoLiteral; // operand position (from 0) of a skipped literal
    bool literalIsString = false;
};

/// The id operands of an opcode (count 0 when it has none in the table).
SpirvOperandLayout spirvOperandLayout(uint32_t opcode);
/// The label operands of a merge or branch instruction (count 0 for any other opcode).
SpirvOperandLayout spirvBranchTargets(uint32_t opcode);

/// Calls `visit(position)` for each operand of the layout inside the instruction at
/// `instruction` of `wordCount` words. A string literal is measured within the
/// instruction, so a string without its terminating zero ends the walk.
template <typename Visit>
void walkSpirvOperands(const uint32_t* instruction, uint32_t wordCount, const SpirvOperandLayout& layout,
                       Visit&& visit) {
    uint32_t position = layout.firstWord;
    for (uint32_t counter = 0; counter < layout.count; counter++) {
        if (counter == layout.literalPosition) {
            if (!layout.literalIsString) {
                position += 1;
                continue;
            }
            if (position >= wordCount) {
                return;
            }
            const size_t room = size_t{wordCount - position} * 4;
            const size_t length = strnlen(reinterpret_cast<const char*>(instruction + position), room);
            if (length == room) {
                return;
            }
            position += static_cast<uint32_t>((length + 4) / 4);
            continue;
        }
        if (position >= wordCount) {
            return;
        }
        visit(position);
        position += layout.stride;
    }
}

} // namespace Vexo
