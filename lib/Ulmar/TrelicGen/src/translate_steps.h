#pragma once
// What the translation's files share: the state of one function's walk, the step of one
// instruction, and the steps that translate control transfers with their delay slots.
#include "trelicgen/decoder/decoder.h"
#include "trelicgen/jump_table_analysis.h"
#include "trelicgen/translate.h"

#include <fmt/core.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace TrelicGen {

constexpr std::uint8_t reloc_mips_26 = 4;
constexpr std::uint8_t reloc_mips_hi16 = 5;
constexpr std::uint8_t reloc_mips_lo16 = 6;

// Everything the steps of one function read.
struct FunctionState {
    Generator& generator;
    const Context& context;
    const Function& function;
    std::size_t function_index;
    const std::vector<JumpTable>& jump_tables;
    const std::unordered_set<std::uint32_t>& load_addresses;
    const std::vector<Decoder::Instruction>& instructions;
    std::ostream& output;
    std::span<std::vector<std::uint32_t>> static_functions;
    bool mark_reference_relocs;
    std::uint32_t start;
    std::uint32_t end;

    const std::vector<Reloc>* relocs() const {
        if (function.section_index >= context.sections.size()) {
            return nullptr;
        }
        return &context.sections[function.section_index].relocs;
    }
    bool inside(std::uint32_t address) const { return address >= start && address < end; }
};

// The relocation of one instruction as the calls and immediates see it.
struct InstructionReloc {
    // A relocation lies on the instruction (even one that leaves nothing to relocate).
    bool present = false;
    bool has_symbol = false;
    std::uint8_t kind = 0;
    std::uint16_t section = 0;
    std::uint32_t offset = 0;
    std::uint32_t symbol_index = 0;
};

struct InstructionStep {
    FunctionState& state;
    std::size_t index;
    const Decoder::Instruction& instruction;
    InstructionReloc reloc;
    InstructionFields fields;
    std::size_t link_counter;
    std::size_t reloc_index;
    bool& wants_return_label;
    bool& was_likely_branch;
};

// Translates the instruction at index of the walk, with its relocation and, for a transfer, its
// delay slot; false when it cannot be translated.
bool translate_instruction(FunctionState& state, std::size_t index, bool extra_indent, bool write_return_label,
                           std::size_t link_counter, std::size_t reloc_index, bool& wants_return_label,
                           bool& was_likely_branch);

inline std::string label_name(std::uint32_t address) {
    return fmt::format("L_{:08X}", address);
}
inline std::string after_label(std::size_t counter) {
    return fmt::format("after_{}", counter);
}

// The control transfers; each also translates the delay slot and, after a call, the goto to
// its return point. False when the function cannot be translated.
bool call_step(InstructionStep& step, std::uint32_t target, bool tail, bool indent);
bool conditional_branch(InstructionStep& step, const BranchOp& op);
bool jump(InstructionStep& step);
bool jump_register(InstructionStep& step);
bool jump_and_link_register(InstructionStep& step);

} // namespace TrelicGen
