// One instruction's translation: its relocation, the float-register checks, and the
// generator call of its operation, or of the control transfer it is.
#include "trelicgen/decoder/decoder.h"
#include "trelicgen/operation_tables.h"

#include "translate_steps.h"

#include <fmt/core.h>

#include <cstdio>
#include <string>

namespace TrelicGen {

namespace {

using Decoder::Instruction;
using Id = Decoder::InstructionId;

// Follows a redirect once: the section found is not looked up again, and one without a redirect
// comes back unchanged.
std::uint16_t remapped(const Context& context, std::uint16_t section) {
    const auto found = context.section_redirects.find(section);
    return found == context.section_redirects.end() ? section : found->second;
}

// Looks only at the entry the caller's cursor stands on. If its address is not exactly vram, the
// default result with present false comes back, and the instruction is translated with its plain
// immediate.
InstructionReloc instruction_reloc(const FunctionState& state, std::size_t reloc_index, std::uint32_t vram) {
    InstructionReloc result;
    const std::vector<Reloc>* relocs = state.relocs();
    if (relocs == nullptr || reloc_index >= relocs->size() || (*relocs)[reloc_index].address != vram) {
        return result;
    }
    const Context& context = state.context;
    const Reloc& reloc = (*relocs)[reloc_index];
    const std::uint16_t target = reloc.target_section;
    result.present = true;
    if (!reloc.reference_symbol) {
        // The bounds test must come before the index into sections, since the target comes from
        // the relocation and may name a section the context does not have.
        const bool relocatable = target != section_index_absolute && target < context.sections.size() &&
                                 context.sections[target].relocatable;
        if (relocatable) {
            result.kind = reloc.type;
            result.offset = reloc.target_section_offset;
            result.section = remapped(context, target);
        } else {
            // Already at its final address: nothing to relocate, but the jal it may be on still
            // searches the section it names.
            result.section = target;
        }
        return result;
    }
    result.kind = reloc.type;
    result.offset = reloc.target_section_offset;
    // Only these three kinds carry a symbol on. For another kind has_symbol stays false and
    // symbol_index stays 0, while kind and offset are still passed along.
    if (result.kind == reloc_mips_26 || result.kind == reloc_mips_hi16 || result.kind == reloc_mips_lo16) {
        result.has_symbol = true;
        result.symbol_index = reloc.symbol_index;
    }
    const bool reference_relocatable =
        target < context.reference_sections.size() && context.reference_sections[target].relocatable;
    // Event and import targets are excluded first: they lie outside the reference sections, so
    // they would otherwise count as not relocatable and lose their symbol. A jal relocation keeps
    // its kind even for a fixed section, because call_step needs it to choose the reference call.
    if (target != section_index_event && target != section_index_import &&
        !context.reference_sections_always_relocatable &&
        (target == section_index_absolute || !reference_relocatable) &&
        (result.kind == reloc_mips_hi16 || result.kind == reloc_mips_lo16)) {
        // The base section never moves, so the immediate already holds its address.
        result.kind = 0;
        result.has_symbol = false;
    }
    result.section = remapped(context, target);
    return result;
}

// A range test on the enumerators, so it depends on the order in which OperandKind declares them:
// a float kind placed outside Fd to FtDword would go unchecked.
bool is_float_register_kind(OperandKind kind) {
    const auto value = static_cast<std::uint32_t>(kind);
    return value >= static_cast<std::uint32_t>(OperandKind::Fd) &&
           value <= static_cast<std::uint32_t>(OperandKind::FtDword);
}

// The same range cut short at FtDouble: kinds after it, up to FtDword, are float registers but get
// no NaN check.
bool is_nan_checked_kind(OperandKind kind) {
    const auto value = static_cast<std::uint32_t>(kind);
    return value >= static_cast<std::uint32_t>(OperandKind::Fd) &&
           value <= static_cast<std::uint32_t>(OperandKind::FtDouble);
}

bool is_double_kind(OperandKind kind) {
    const auto value = static_cast<std::uint32_t>(kind);
    return value >= static_cast<std::uint32_t>(OperandKind::FdDouble) &&
           value <= static_cast<std::uint32_t>(OperandKind::FtDouble);
}

// The register of a float-register kind: the kinds cycle fd, fs, ft from Fd on.
std::uint32_t float_register(OperandKind kind, const InstructionFields& fields) {
    // A kind four places after Fd gives 4 % 3 = 1 and so selects fs, whatever width it stands for.
    // Call it only for kinds that is_float_register_kind accepts, as the subtraction is unsigned.
    switch ((static_cast<std::uint32_t>(kind) - static_cast<std::uint32_t>(OperandKind::Fd)) % 3) {
    case 0: return fields.fd;
    case 1: return fields.fs;
    default: return fields.ft;
    }
}

// Does nothing for an operand that is not a float register, so callers can pass each operand of an
// operation without testing its kind first.
void fr_check(FunctionState& state, OperandKind kind, const InstructionFields& fields) {
    if (is_float_register_kind(kind)) {
        state.generator.write_fr_check(float_register(kind, fields));
    }
}

void nan_check(FunctionState& state, OperandKind kind, const InstructionFields& fields) {
    if (is_nan_checked_kind(kind)) {
        state.generator.write_nan_check(float_register(kind, fields), is_double_kind(kind));
    }
}

// A jal target is shown as a plain address, such as 0x80001000, since it is a function and has no
// label in this one. Other targets appear as the label the goto uses, such as L_80001000.
std::string comment_text(const Instruction& instruction) {
    const bool is_jal = instruction.id == Id::Jal;
    return Decoder::instruction_text(instruction, [is_jal](std::uint32_t target) {
        return is_jal ? fmt::format("0x{:08X}", target) : label_name(target);
    });
}

// Serves only to choose the message for an instruction that no table handles.
bool is_trap(Id id) {
    switch (id) {
    case Id::Tge:
    case Id::Tgeu:
    case Id::Tlt:
    case Id::Tltu:
    case Id::Teq:
    case Id::Tne:
    case Id::Tgei:
    case Id::Tgeiu:
    case Id::Tlti:
    case Id::Tltiu:
    case Id::Teqi:
    case Id::Tnei: return true;
    default: return false;
    }
}

} // namespace

// Runs twice for a delay slot: once from delay_slot_step, as a copy ahead of the transfer's
// effect, and once from the walk, in place, for code that reaches it by falling through or by a
// label. Text inserted at that index is therefore written both times.
bool translate_instruction(FunctionState& state, std::size_t index, bool extra_indent, bool write_return_label,
                           std::size_t link_counter, std::size_t reloc_index, bool& wants_return_label,
                           bool& was_likely_branch) {
    // Cleared first because most instructions never touch them; the step below holds references to
    // both, and the transfer functions set them through it for the walk to read.
    wants_return_label = false;
    was_likely_branch = false;
    const Instruction& instruction = state.instructions[index];
    const std::uint32_t vram = instruction.vram;
    Id id = instruction.id;
    Generator& generator = state.generator;
    std::ostream& output = state.output;

    if (const auto text = state.function.inserted_text.find(static_cast<std::int32_t>(index));
        text != state.function.inserted_text.end()) {
        output << "    " << text->second << "\n";
        if (extra_indent) {
            output << "    ";
        }
    }
    output << "    ";
    generator.write_comment(fmt::format("0x{:08X}: {}", vram, comment_text(instruction)));

    // The load from a jump table leaves the entry's address in its register: the dispatch
    // selects the case from it.
    if (state.load_addresses.contains(vram)) {
        id = Id::Addiu;
    }

    // The fields start empty because they take the kind, section and offset from the relocation
    // that this initialiser works out; they are filled in right after.
    InstructionStep step{state,
                         index,
                         instruction,
                         instruction_reloc(state, reloc_index, vram),
                         {},
                         link_counter,
                         reloc_index,
                         wants_return_label,
                         was_likely_branch};
    // The values are matched to the members by position, so their order must follow
    // InstructionFields. The symbol flag is set only when the caller asked for reference
    // relocations to be marked.
    step.fields = InstructionFields{instruction.rd(),        instruction.rs(),
                                    instruction.rt(),        instruction.sa(),
                                    instruction.fd(),        instruction.fs(),
                                    instruction.ft(),        instruction.cop_register(),
                                    instruction.immediate(), step.reloc.has_symbol && state.mark_reference_relocs,
                                    step.reloc.kind,         step.reloc.section,
                                    step.reloc.offset};
    const InstructionFields& fields = step.fields;

    if (extra_indent) {
        output << "    ";
    }

    // An id outside the switch leaves handled false and goes on to the operation tables. ok
    // carries the result of the control transfers alone; the other cases that fail return at once.
    bool handled = true;
    bool ok = true;
    switch (id) {
    case Id::J:
    case Id::B: ok = jump(step); break;
    case Id::Jal: ok = call_step(step, instruction.jump_target(), false, false); break;
    case Id::Jr: ok = jump_register(step); break;
    case Id::Jalr: ok = jump_and_link_register(step); break;
    case Id::Mult:
    case Id::Multu:
    case Id::Dmult:
    case Id::Dmultu:
    case Id::Div:
    case Id::Divu:
    case Id::Ddiv:
    case Id::Ddivu:
        output << "    ";
        generator.write_mul_div(id, fields.rs, fields.rt);
        break;
    // The return is written right after the system call, so the instructions that follow run only
    // if a label leads to them.
    case Id::Syscall:
        output << "    ";
        generator.write_syscall(vram);
        output << "    ";
        generator.write_return(state.context, state.function_index);
        break;
    case Id::Break:
        output << "    ";
        generator.write_break(vram);
        break;
    case Id::Nop: output << "\n"; break;
    case Id::Mfc0:
    case Id::Mtc0:
        // Of the cop0 registers only 12, the status register, has generator calls, so a move to or
        // from another one ends the translation.
        if (fields.rd != 12) {
            fmt::print(stderr, "Unhandled cop0 register in {}: {}\n", id == Id::Mfc0 ? "mfc0" : "mtc0", fields.rd);
            return false;
        }
        output << "    ";
        if (id == Id::Mfc0) {
            generator.read_cop0_status(fields.rt);
        } else {
            generator.write_cop0_status(fields.rt);
        }
        break;
    case Id::Cfc1:
    case Id::Ctc1:
        // Register 31 is the floating-point control and status register, the only one the two
        // generator calls stand for.
        if (fields.fpu_control_reg != 31) {
            fmt::print(stderr, "Invalid FP control register for {}: {}\n", id == Id::Cfc1 ? "cfc1" : "ctc1",
                       fields.fpu_control_reg);
            return false;
        }
        output << "    ";
        if (id == Id::Cfc1) {
            generator.read_fpu_control(fields.rt);
        } else {
            generator.write_fpu_control(fields.rt);
        }
        break;
    default: handled = false; break;
    }
    if (handled && !ok) {
        return false;
    }

    // This addition puts a jump table's index into the address. The addend is declared before the
    // addition is written, since the addition may overwrite addend_reg. handled stays false on
    // purpose, so that the table lookup below still writes the addition.
    if (!handled && (id == Id::Add || id == Id::Addu)) {
        for (const JumpTable& table : state.jump_tables) {
            if (table.addu_vram == vram) {
                output << "    ";
                generator.declare_jump_table_addend(table, table.addend_reg);
                break;
            }
        }
    }

    // The lookups use id, not instruction.id, so a load from a jump table is found as Addiu. The
    // first table that holds the id decides.
    if (!handled) {
        if (const auto binary = binary_op_table.find(id); binary != binary_op_table.end()) {
            const BinaryOp& op = binary->second;
            output << "    ";
            // The output register is checked along with both inputs, because the check concerns
            // which register is named and not what it holds.
            if (op.check_fr) {
                fr_check(state, op.output, fields);
                fr_check(state, op.operands.operands[0], fields);
                fr_check(state, op.operands.operands[1], fields);
            }
            // Only the inputs are checked for NaN, as the output has no result yet. The line break
            // then puts the operation on a line of its own.
            if (op.check_nan) {
                nan_check(state, op.operands.operands[0], fields);
                nan_check(state, op.operands.operands[1], fields);
                output << "\n"
                       << "    ";
            }
            generator.write_binary_op(op, fields);
            handled = true;
        } else if (const auto unary = unary_op_table.find(id); unary != unary_op_table.end()) {
            const UnaryOp& op = unary->second;
            output << "    ";
            if (op.check_fr) {
                fr_check(state, op.output, fields);
                fr_check(state, op.input, fields);
            }
            if (op.check_nan) {
                nan_check(state, op.input, fields);
                output << "\n"
                       << "    ";
            }
            generator.write_unary_op(op, fields);
            handled = true;
        } else if (const auto branch = branch_op_table.find(id); branch != branch_op_table.end()) {
            if (!conditional_branch(step, branch->second)) {
                return false;
            }
            handled = true;
        } else if (const auto store = store_op_table.find(id); store != store_op_table.end()) {
            const StoreOp& op = store->second;
            output << "    ";
            // Of the stores, SDC1 alone gets the fr check, on the register whose value it writes.
            if (op.kind == StoreOpKind::SDC1) {
                fr_check(state, op.value, fields);
            }
            generator.write_store_op(op, fields);
            handled = true;
        }
    }
    if (!handled) {
        if (is_trap(instruction.id)) {
            // MENDED: gcc checks every division with a teq by default, so a mod built with gcc's
            // defaults meets this refusal: the message says where and what to change.
            fmt::print(stderr,
                       "Unhandled instruction: {} in {} at 0x{:08X}: the mod's code must be built without trap "
                       "instructions (e.g. gcc's -mno-check-zero-division)\n",
                       Decoder::instruction_name(instruction.id), state.function.name, vram);
        } else {
            fmt::print(stderr, "Unhandled instruction: {}\n", Decoder::instruction_name(instruction.id));
        }
        return false;
    }

    // The walk asks for this label on the instruction after a call. It comes after the delay slot
    // in place, so the goto written behind the call skips a second run of that slot.
    if (write_return_label) {
        output << "    ";
        generator.write_label(after_label(link_counter));
    }
    return true;
}

} // namespace TrelicGen
