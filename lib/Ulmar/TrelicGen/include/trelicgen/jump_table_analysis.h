#pragma once

#include "trelicgen/context.h"
#include "trelicgen/decoder/decoder.h"
#include "trelicgen/operations.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Finds the jump tables of a function before it is translated: a linear pass over its
// instructions follows how lui/addiu/addu (or a GOT load) build a table address and how an
// entry loaded from it reaches a jr; then each table is placed in the code image and sized by
// reading entries until one falls outside the function or the next table begins.
namespace TrelicGen {

// What is known about one general register, or about one stack slot.
struct RegisterTrace {
    std::uint32_t lui_value = 0;
    std::uint32_t addiu_value = 0;
    std::uint32_t addu_vram = 0;
    std::uint8_t addend_reg = 0;
    std::uint32_t got_offset = 0;
    bool has_lui = false;
    bool has_addiu = false;
    bool has_addend = false;
    bool has_got_offset = false;
    std::uint32_t loaded_lw_vram = 0;
    std::uint32_t loaded_addu_vram = 0;
    std::uint32_t loaded_address = 0;
    std::uint8_t loaded_addend_reg = 0;
    bool has_loaded_address = false;
    bool has_loaded_got_entry = false;

    void reset() { *this = RegisterTrace{}; }
};

// Applies one instruction to the traces, appending a table when a jr goes through a loaded
// entry. False when a $sp-relative lw or sw has an unaligned or negative offset (the message
// is printed).
bool trace_instruction(const Decoder::Instruction& instruction, std::vector<JumpTable>& jump_tables,
                       std::array<RegisterTrace, 32>& register_traces, std::vector<RegisterTrace>& stack_slots,
                       bool has_got);

// Traces the whole function and sizes its tables, appending them to jump_tables in address
// order. False, with the message printed, when the trace fails or a table has no entry.
bool analyze_function(const Context& context, const Function& function,
                      std::span<const Decoder::Instruction> instructions, std::vector<JumpTable>& jump_tables);

} // namespace TrelicGen
