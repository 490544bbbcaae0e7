#pragma once

#include "trelicgen/context.h"
#include "trelicgen/decoder/instruction_id.h"
#include "trelicgen/operations.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The code emitter the translator drives: one call per construct of a MIPS function (an
// operation, a store, a label, a branch block, a call, a jump-table dispatch, a return and the
// few operations that end in the runtime). The translator decides what to emit; a back end only
// renders it, and records for itself what it could not render.
namespace TrelicGen {

// The values of one instruction, passed with every table-driven operation.
struct InstructionFields {
    std::uint32_t rd = 0;
    std::uint32_t rs = 0;
    std::uint32_t rt = 0;
    std::uint32_t sa = 0;
    std::uint32_t fd = 0;
    std::uint32_t fs = 0;
    std::uint32_t ft = 0;
    std::uint32_t fpu_control_reg = 0;
    std::uint16_t immediate = 0;
    // The relocation names a reference symbol and the caller asked for reference tagging.
    bool reloc_is_reference = false;
    // ELF MIPS relocation type: 0 none, 4 R_MIPS_26, 5 R_MIPS_HI16, 6 R_MIPS_LO16.
    std::uint8_t reloc_kind = 0;
    std::uint16_t reloc_section = 0;
    std::uint32_t reloc_offset = 0;
};

// The slots are fixed: the live back end's machine code and the C text back end implement
// them in this order. Owners destroy a back end through its own type.
class Generator {
public:
    virtual void write_binary_op(const BinaryOp& op, const InstructionFields& fields) = 0;
    virtual void write_unary_op(const UnaryOp& op, const InstructionFields& fields) = 0;
    virtual void write_store_op(const StoreOp& op, const InstructionFields& fields) = 0;
    virtual void begin_function(const std::string& name, std::size_t function_index) = 0;
    virtual void end_function() = 0;
    virtual void call_by_lookup(std::uint32_t vram) = 0;
    virtual void call_by_register(std::uint32_t reg) = 0;
    virtual void call_reference_symbol(const Context& context, std::uint16_t section_index, std::size_t symbol_index,
                                       std::uint32_t target_section_offset) = 0;
    virtual void call_function(const Context& context, std::size_t function_index) = 0;
    virtual void call_named_function(const std::string& name) = 0;
    virtual void write_goto(const std::string& label) = 0;
    virtual void write_label(const std::string& label) = 0;
    virtual void declare_jump_table_addend(const JumpTable& table, std::uint32_t reg) = 0;
    virtual void open_branch(const BranchOp& op, const InstructionFields& fields) = 0;
    virtual void close_branch() = 0;
    virtual void open_switch(const Context& context, const JumpTable& table, std::uint32_t reg) = 0;
    virtual void write_switch_case(std::uint32_t case_index, const std::string& label) = 0;
    virtual void write_switch_error(std::uint32_t vram, std::uint32_t table_vram) = 0;
    virtual void close_switch() = 0;
    virtual void write_return(const Context& context, std::size_t function_index) = 0;
    virtual void write_fr_check(std::uint32_t fpr) = 0;
    virtual void write_nan_check(std::uint32_t fpr, bool is_double) = 0;
    virtual void read_cop0_status(std::uint32_t rt) = 0;
    virtual void write_cop0_status(std::uint32_t rt) = 0;
    virtual void read_fpu_control(std::uint32_t rt) = 0;
    virtual void write_fpu_control(std::uint32_t rt) = 0;
    virtual void write_mul_div(Decoder::InstructionId id, std::uint32_t rs, std::uint32_t rt) = 0;
    virtual void write_syscall(std::uint32_t vram) = 0;
    virtual void write_break(std::uint32_t vram) = 0;
    virtual void write_pause_self() = 0;
    virtual void write_trigger_event(std::uint32_t event_index) = 0;
    virtual void write_comment(const std::string& text) = 0;

protected:
    Generator() = default;
    Generator(const Generator&) = default;
    Generator& operator=(const Generator&) = default;
    ~Generator() = default;
};

} // namespace TrelicGen
