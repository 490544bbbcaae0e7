#pragma once

#include "trelicgen/generator.h"

#include <ostream>
#include <string>

// The back end that writes a translated function as C source text: a function of rdram and the
// register file ctx with the locals hi, lo, result and c1cs, built from the register views and
// macros of the translated-code interface (MEM_W, ADD32, RELOC_HI16 and the rest).
namespace TrelicGen {

// The function name and infix operator of a two-operand operation; either may be empty.
void get_op_text(BinaryOpKind kind, std::string& function_name, std::string& infix);

class CGenerator final : public Generator {
public:
    explicit CGenerator(std::ostream& output) : output_(&output) {}

    // The text of an operand of the instruction wrapped by the transform.
    static void format_operand(OperandKind kind, UnaryOpKind transform, const InstructionFields& fields,
                               std::string& out);
    // output_text is used only by the unaligned loads, which merge into the output's value.
    static void format_binary_expr(BinaryOpKind kind, const BinaryOperands& operands, const InstructionFields& fields,
                                   const std::string& output_text, std::string& out);
    // Throws std::runtime_error for a relocation other than HI16 or LO16.
    static void format_reloc(const InstructionFields& fields, std::string& out);

    void write_binary_op(const BinaryOp& op, const InstructionFields& fields) override;
    void write_unary_op(const UnaryOp& op, const InstructionFields& fields) override;
    void write_store_op(const StoreOp& op, const InstructionFields& fields) override;
    void begin_function(const std::string& name, std::size_t function_index) override;
    void end_function() override;
    void call_by_lookup(std::uint32_t vram) override;
    void call_by_register(std::uint32_t reg) override;
    void call_reference_symbol(const Context& context, std::uint16_t section_index, std::size_t symbol_index,
                               std::uint32_t target_section_offset) override;
    void call_function(const Context& context, std::size_t function_index) override;
    void call_named_function(const std::string& name) override;
    void write_goto(const std::string& label) override;
    void write_label(const std::string& label) override;
    void declare_jump_table_addend(const JumpTable& table, std::uint32_t reg) override;
    void open_branch(const BranchOp& op, const InstructionFields& fields) override;
    void close_branch() override;
    void open_switch(const Context& context, const JumpTable& table, std::uint32_t reg) override;
    void write_switch_case(std::uint32_t case_index, const std::string& label) override;
    void write_switch_error(std::uint32_t vram, std::uint32_t table_vram) override;
    void close_switch() override;
    void write_return(const Context& context, std::size_t function_index) override;
    void write_fr_check(std::uint32_t fpr) override;
    void write_nan_check(std::uint32_t fpr, bool is_double) override;
    void read_cop0_status(std::uint32_t rt) override;
    void write_cop0_status(std::uint32_t rt) override;
    void read_fpu_control(std::uint32_t rt) override;
    void write_fpu_control(std::uint32_t rt) override;
    void write_mul_div(Decoder::InstructionId id, std::uint32_t rs, std::uint32_t rt) override;
    void write_syscall(std::uint32_t vram) override;
    void write_break(std::uint32_t vram) override;
    void write_pause_self() override;
    void write_trigger_event(std::uint32_t event_index) override;
    void write_comment(const std::string& text) override;

private:
    void write(const std::string& text);

    std::ostream* output_;
};

} // namespace TrelicGen
