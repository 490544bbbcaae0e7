#pragma once

#include "trelicgen/decoder/instruction_id.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A decoder for the VR4300's CPU instruction words. Fields that the architecture requires to be
// zero are checked: a word that breaks that rule decodes as Invalid. Three words decode as
// pseudo-instructions: the all-zero word as nop, beq with both registers r0 as b, and subu with
// rs = r0 as negu. No other alias is produced (beqz, bnez, move, not, bal and li decode as
// their base instructions), so the translator sees a single form of each of them.
namespace TrelicGen::Decoder {

// How an operand of an instruction is written in its text.
enum class OperandType : std::uint8_t {
    Rs,
    Rt,
    Rd,
    // The zero register, written as the first operand of the divide forms.
    ZeroRegister,
    Sa,
    // Signed 16-bit immediate, written in decimal.
    ImmSigned,
    // Unsigned 16-bit immediate, written in hexadecimal.
    ImmUnsigned,
    // Signed 16-bit offset and the base register rs: "16(sp)".
    BaseOffset,
    BranchTarget,
    JumpTarget,
    Fs,
    Ft,
    Fd,
    // Coprocessor 0 register in the rd field.
    Cop0Register,
    // FPU control register in the fs field.
    Cop1Control,
    // Coprocessor 2 register in the rd field (moves) or the rt field (loads and stores).
    Cop2Register,
    Cop2LoadStoreRegister,
    // Cache operation in the rt field.
    CacheOp,
    // jalr's link register: written only when it is not ra.
    JalrRd,
    SyscallCode,
    BreakCode,
    TrapCode,
};

enum InstructionFlag : std::uint32_t {
    // A conditional branch, b, a coprocessor branch or a branch-and-link: a PC-relative target.
    FlagBranch = 1U << 0,
    // j or jal: a target inside the current 256 MiB region.
    FlagJump = 1U << 1,
    // Writes the return address (jal, jalr, the branch-and-link forms).
    FlagLink = 1U << 2,
    // The delay-slot instruction runs only when the branch is taken.
    FlagLikely = 1U << 3,
    // Has a delay slot (every branch and jump, jr and jalr).
    FlagDelaySlot = 1U << 4,
    // Writes the general register named by rd or rt.
    FlagWritesRd = 1U << 5,
    FlagWritesRt = 1U << 6,
    // Transfers control through a register (jr, jalr).
    FlagRegisterJump = 1U << 7,
    FlagLoad = 1U << 8,
    FlagStore = 1U << 9,
    FlagFloat = 1U << 10,
};

struct InstructionInfo {
    std::string_view name;
    std::uint32_t flags = 0;
    std::uint8_t operand_count = 0;
    std::array<OperandType, 3> operands{};
};

const InstructionInfo& instruction_info(InstructionId id);
std::string_view instruction_name(InstructionId id);

struct Instruction {
    std::uint32_t word = 0;
    std::uint32_t vram = 0;
    InstructionId id = InstructionId::Invalid;

    constexpr std::uint32_t opcode() const { return word >> 26; }
    constexpr std::uint32_t rs() const { return (word >> 21) & 31U; }
    constexpr std::uint32_t rt() const { return (word >> 16) & 31U; }
    constexpr std::uint32_t rd() const { return (word >> 11) & 31U; }
    constexpr std::uint32_t sa() const { return (word >> 6) & 31U; }
    constexpr std::uint32_t function() const { return word & 63U; }
    // The float-register fields: fmt sits where rs is, ft where rt is, fs where rd is, fd
    // where sa is.
    constexpr std::uint32_t fmt() const { return rs(); }
    constexpr std::uint32_t ft() const { return rt(); }
    constexpr std::uint32_t fs() const { return rd(); }
    constexpr std::uint32_t fd() const { return sa(); }
    // The coprocessor register of the moves (bits 11-15).
    constexpr std::uint32_t cop_register() const { return rd(); }
    constexpr std::uint16_t immediate() const { return static_cast<std::uint16_t>(word & 0xFFFFU); }
    constexpr std::int32_t signed_immediate() const { return static_cast<std::int16_t>(word & 0xFFFFU); }
    constexpr std::uint32_t jump_index() const { return word & 0x03FFFFFFU; }

    const InstructionInfo& info() const { return instruction_info(id); }
    bool valid() const { return id != InstructionId::Invalid; }
    bool is_branch() const { return (info().flags & FlagBranch) != 0; }
    bool is_jump() const { return (info().flags & FlagJump) != 0; }
    bool is_likely() const { return (info().flags & FlagLikely) != 0; }
    bool has_delay_slot() const { return (info().flags & FlagDelaySlot) != 0; }
    bool writes_rd() const { return (info().flags & FlagWritesRd) != 0; }
    bool writes_rt() const { return (info().flags & FlagWritesRt) != 0; }

    // The address after the delay slot plus the scaled offset, for a branch.
    constexpr std::uint32_t branch_target() const {
        return vram + 4U + (static_cast<std::uint32_t>(signed_immediate()) << 2);
    }
    // The delay slot's 256 MiB region with the scaled index, for j and jal.
    constexpr std::uint32_t jump_target() const { return ((vram + 4U) & 0xF0000000U) | (jump_index() << 2); }
};

Instruction decode(std::uint32_t word, std::uint32_t vram);

// Text of one operand and of the whole instruction: the mnemonic, and when there are operands
// a tab and the operands separated by commas, registers by their ABI names. A branch or jump
// target is written by target_text when one is given, else as "0x" and lower-case hex. An
// Invalid word is written ".word 0x..." with its value.
std::string operand_text(const Instruction& instruction, OperandType operand,
                         const std::function<std::string(std::uint32_t)>& target_text = {});
std::string instruction_text(const Instruction& instruction,
                             const std::function<std::string(std::uint32_t)>& target_text = {});

std::string_view gpr_name(std::uint32_t reg);

} // namespace TrelicGen::Decoder
