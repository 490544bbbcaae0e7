#include "trelicgen/translate.h"

#include "trelicgen/c_generator.h"
#include "trelicgen/decoder/decoder.h"
#include "trelicgen/jump_table_analysis.h"
#include "trelicgen/operation_tables.h"

#include <fmt/core.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>

namespace TrelicGen {

namespace {

using Decoder::Instruction;
using Id = Decoder::InstructionId;

// Section indices from here up are pseudo-sections, never searched for a call target.
constexpr std::uint16_t first_pseudo_section = 0xFFDC;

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
    const std::vector<Instruction>& instructions;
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
    const Instruction& instruction;
    InstructionReloc reloc;
    InstructionFields fields;
    std::size_t link_counter;
    std::size_t reloc_index;
    bool& wants_return_label;
    bool& was_likely_branch;
};

bool translate_instruction(FunctionState& state, std::size_t index, bool extra_indent, bool write_return_label,
                           std::size_t link_counter, std::size_t reloc_index, bool& wants_return_label,
                           bool& was_likely_branch);

std::string label_name(std::uint32_t address) {
    return fmt::format("L_{:08X}", address);
}
std::string after_label(std::size_t counter) {
    return fmt::format("after_{}", counter);
}

std::uint16_t remapped(const Context& context, std::uint16_t section) {
    const auto found = context.section_redirects.find(section);
    return found == context.section_redirects.end() ? section : found->second;
}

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
    if (result.kind == reloc_mips_26 || result.kind == reloc_mips_hi16 || result.kind == reloc_mips_lo16) {
        result.has_symbol = true;
        result.symbol_index = reloc.symbol_index;
    }
    const bool reference_relocatable =
        target < context.reference_sections.size() && context.reference_sections[target].relocatable;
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

bool delay_slot_step(InstructionStep& step, bool extra_indent) {
    const std::size_t next = step.index + 1;
    if (next >= step.state.instructions.size()) {
        return true;
    }
    std::size_t reloc_index = step.reloc_index;
    const std::vector<Reloc>* relocs = step.state.relocs();
    if (relocs != nullptr && reloc_index + 1 < relocs->size() &&
        (*relocs)[reloc_index].address < step.instruction.vram + 4) {
        ++reloc_index;
    }
    bool wants_return_label = false;
    bool was_likely_branch = false;
    return translate_instruction(step.state, next, extra_indent, false, step.link_counter, reloc_index,
                                 wants_return_label, was_likely_branch);
}

void link_step(InstructionStep& step) {
    if (step.wants_return_label) {
        step.state.output << "    ";
        step.state.generator.write_goto(after_label(step.link_counter));
    }
}

bool call_step(InstructionStep& step, std::uint32_t target, bool tail, bool indent) {
    FunctionState& state = step.state;
    const Context& context = state.context;
    Generator& generator = state.generator;
    std::ostream& output = state.output;

    if (step.reloc.present && step.reloc.section == section_index_event) {
        step.wants_return_label = !tail;
        if (indent) {
            output << "    ";
        }
        if (!delay_slot_step(step, false)) {
            return false;
        }
        output << "    ";
        generator.write_trigger_event(static_cast<std::uint32_t>(step.reloc.symbol_index));
        link_step(step);
        return true;
    }

    enum class CallKind { Function, Named, Lookup, Reference } kind = CallKind::Lookup;
    std::size_t callee = 0;
    std::string callee_name;
    if (!step.reloc.has_symbol) {
        const std::uint16_t section = step.reloc.present && step.reloc.section < first_pseudo_section
                                          ? step.reloc.section
                                          : state.function.section_index;
        switch (lookup_call_target(context, section, target, callee)) {
        case CallTargetLookup::UniqueTarget: kind = CallKind::Function; break;
        case CallTargetLookup::StaticTarget:
            kind = CallKind::Named;
            callee_name = fmt::format("static_{}_{:08X}", state.function.section_index, target);
            // Without a list for the section the call is still emitted: a back end that cannot
            // serve a named call reports it itself.
            if (state.function.section_index < state.static_functions.size()) {
                state.static_functions[state.function.section_index].push_back(target);
            }
            break;
        case CallTargetLookup::AmbiguousTarget:
            if (!context.lookup_every_call) {
                fmt::print(stderr,
                           "[Info] Ambiguous jal target 0x{:08X} in function {}, falling back to function lookup\n",
                           target, state.function.name);
            }
            kind = CallKind::Lookup;
            break;
        case CallTargetLookup::NoTarget:
            fmt::print(stderr, "No function found for jal target: 0x{:08X}\n", target);
            return false;
        }
    } else {
        if (step.reloc.kind != reloc_mips_26) {
            fmt::print(stderr, "Unsupported reloc type {} on jal instruction in {}\n", step.reloc.kind,
                       state.function.name);
            return false;
        }
        const bool is_import = step.reloc.section == section_index_import;
        // An import is bound by its index, so the index must name one. A game function is named
        // by its section and offset alone: its symbol index is read only for the addend check.
        const bool symbol_read = is_import || !context.accept_call_addends;
        const std::size_t table_size = is_import ? context.import_symbols.size() : context.reference_symbols.size();
        if (symbol_read && step.reloc.symbol_index >= table_size) {
            fmt::print(stderr, "Function {} calls symbol {} of section {}, which does not exist\n", state.function.name,
                       step.reloc.symbol_index, step.reloc.section);
            return false;
        }
        if (!context.accept_call_addends) {
            const std::uint32_t symbol_offset =
                is_import ? context.import_symbols[step.reloc.symbol_index].base.section_offset
                          : context.reference_symbols[step.reloc.symbol_index].section_offset;
            if (symbol_offset != step.reloc.offset) {
                fmt::print(stderr, "Function {} uses a MIPS_R_26 addend, which is not supported yet\n",
                           state.function.name);
                return false;
            }
        }
        kind = CallKind::Reference;
    }

    step.wants_return_label = !tail;
    if (indent) {
        output << "    ";
    }
    if (!delay_slot_step(step, false)) {
        return false;
    }
    output << "    ";
    switch (kind) {
    case CallKind::Function: generator.call_function(context, callee); break;
    case CallKind::Named: generator.call_named_function(callee_name); break;
    case CallKind::Lookup: generator.call_by_lookup(target); break;
    case CallKind::Reference:
        generator.call_reference_symbol(context, step.reloc.section, step.reloc.symbol_index, step.reloc.offset);
        break;
    }
    link_step(step);
    return true;
}

bool branch_step(InstructionStep& step, std::uint32_t target) {
    FunctionState& state = step.state;
    if (!state.inside(target)) {
        if (state.context.functions_at_address.contains(target)) {
            fmt::print("Tail call in {} to 0x{:08X}\n", state.function.name, target);
            if (!call_step(step, target, true, true)) {
                return false;
            }
            state.output << "    ";
            state.generator.write_return(state.context, state.function_index);
            return true;
        }
        fmt::print(stderr, "[Warn] Function {} is branching outside of the function (to 0x{:08X})\n",
                   state.function.name, target);
    }
    if (!delay_slot_step(step, true)) {
        return false;
    }
    state.output << "        ";
    state.generator.write_goto(label_name(target));
    if (step.wants_return_label) {
        state.output << "        ";
        state.generator.write_goto(after_label(step.link_counter));
    }
    return true;
}

bool conditional_branch(InstructionStep& step, const BranchOp& op) {
    FunctionState& state = step.state;
    state.output << "    ";
    state.generator.open_branch(op, step.fields);
    state.output << "    ";
    const std::uint32_t target = step.instruction.branch_target();
    if (!(op.link ? call_step(step, target, false, false) : branch_step(step, target))) {
        return false;
    }
    state.output << "    ";
    state.generator.close_branch();
    step.was_likely_branch = op.likely;
    return true;
}

bool jump(InstructionStep& step) {
    FunctionState& state = step.state;
    const Instruction& instruction = step.instruction;
    const std::uint32_t target = instruction.id == Id::J ? instruction.jump_target() : instruction.branch_target();
    if (target == instruction.vram) {
        state.output << "    ";
        state.generator.write_pause_self();
        return true;
    }
    if (!state.inside(target)) {
        if (!state.context.functions_at_address.contains(target)) {
            fmt::print(stderr, "Unhandled branch in {} at 0x{:08X} to 0x{:08X}\n", state.function.name,
                       instruction.vram, target);
            return false;
        }
        fmt::print("[Info] Tail call in {} to 0x{:08X}\n", state.function.name, target);
        if (!call_step(step, target, true, false)) {
            return false;
        }
        state.output << "    ";
        state.generator.write_return(state.context, state.function_index);
        return true;
    }
    // A failing delay slot fails the walk when it meets the same instruction in place.
    if (delay_slot_step(step, false)) {
        state.output << "    ";
        state.generator.write_goto(label_name(target));
        link_step(step);
    }
    return true;
}

bool jump_register(InstructionStep& step) {
    FunctionState& state = step.state;
    const Instruction& instruction = step.instruction;
    const std::uint32_t rs = instruction.rs();
    if (rs == 31) {
        if (delay_slot_step(step, false)) {
            state.output << "    ";
            state.generator.write_return(state.context, state.function_index);
            link_step(step);
        }
        return true;
    }
    for (const JumpTable& table : state.jump_tables) {
        if (table.jr_vram != instruction.vram) {
            continue;
        }
        if (!delay_slot_step(step, false)) {
            return false;
        }
        state.output << "    ";
        state.generator.open_switch(state.context, table, rs);
        for (std::size_t i = 0; i < table.entries.size(); ++i) {
            state.output << "        ";
            state.generator.write_switch_case(static_cast<std::uint32_t>(i), label_name(table.entries[i]));
        }
        state.output << "        ";
        state.generator.write_switch_error(instruction.vram, table.vram);
        state.output << "    ";
        state.generator.close_switch();
        return true;
    }
    fmt::print("[Info] Indirect tail call in {}\n", state.function.name);
    if (delay_slot_step(step, false)) {
        state.output << "    ";
        state.generator.call_by_register(rs);
        link_step(step);
    }
    state.output << "    ";
    state.generator.write_return(state.context, state.function_index);
    return true;
}

bool jump_and_link_register(InstructionStep& step) {
    FunctionState& state = step.state;
    const Instruction& instruction = step.instruction;
    if (instruction.rd() != 31) {
        fmt::print(stderr, "Invalid return address reg for jalr: f{}\n", instruction.rd());
        return false;
    }
    step.wants_return_label = true;
    if (delay_slot_step(step, false)) {
        state.output << "    ";
        state.generator.call_by_register(instruction.rs());
        link_step(step);
    }
    return true;
}

bool is_float_register_kind(OperandKind kind) {
    const auto value = static_cast<std::uint32_t>(kind);
    return value >= static_cast<std::uint32_t>(OperandKind::Fd) &&
           value <= static_cast<std::uint32_t>(OperandKind::FtDword);
}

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
    switch ((static_cast<std::uint32_t>(kind) - static_cast<std::uint32_t>(OperandKind::Fd)) % 3) {
    case 0: return fields.fd;
    case 1: return fields.fs;
    default: return fields.ft;
    }
}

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

std::string comment_text(const Instruction& instruction) {
    const bool is_jal = instruction.id == Id::Jal;
    return Decoder::instruction_text(instruction, [is_jal](std::uint32_t target) {
        return is_jal ? fmt::format("0x{:08X}", target) : label_name(target);
    });
}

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

// MENDED: input the architecture leaves undefined, or that holds no code, is refused with a
// message: translated, a transfer in a delay slot would leave its outer target dead, and a
// function of no words would return at once as though it had run.
bool has_translatable_shape(const Function& function, const std::vector<Instruction>& instructions) {
    if (instructions.empty()) {
        fmt::print(stderr, "Function {} at 0x{:08X} has no code (0 bytes)\n", function.name, function.vram);
        return false;
    }
    for (std::size_t i = 0; i + 1 < instructions.size(); ++i) {
        if (instructions[i].has_delay_slot() && instructions[i + 1].has_delay_slot()) {
            fmt::print(stderr,
                       "Function {} has a jump or branch ({}) at 0x{:08X} in the delay slot of another, which the "
                       "processor does not define\n",
                       function.name, Decoder::instruction_name(instructions[i + 1].id), instructions[i + 1].vram);
            return false;
        }
    }
    return true;
}

bool translate_instruction(FunctionState& state, std::size_t index, bool extra_indent, bool write_return_label,
                           std::size_t link_counter, std::size_t reloc_index, bool& wants_return_label,
                           bool& was_likely_branch) {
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

    InstructionStep step{state,
                         index,
                         instruction,
                         instruction_reloc(state, reloc_index, vram),
                         {},
                         link_counter,
                         reloc_index,
                         wants_return_label,
                         was_likely_branch};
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

    if (!handled && (id == Id::Add || id == Id::Addu)) {
        for (const JumpTable& table : state.jump_tables) {
            if (table.addu_vram == vram) {
                output << "    ";
                generator.declare_jump_table_addend(table, table.addend_reg);
                break;
            }
        }
    }

    if (!handled) {
        if (const auto binary = binary_op_table.find(id); binary != binary_op_table.end()) {
            const BinaryOp& op = binary->second;
            output << "    ";
            if (op.check_fr) {
                fr_check(state, op.output, fields);
                fr_check(state, op.operands.operands[0], fields);
                fr_check(state, op.operands.operands[1], fields);
            }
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

    if (write_return_label) {
        output << "    ";
        generator.write_label(after_label(link_counter));
    }
    return true;
}

// The words are held as the image stores them; the decoder takes big-endian words.
std::uint32_t instruction_word(std::uint32_t stored) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &stored, 4);
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

} // namespace

CallTargetLookup lookup_call_target(const Context& context, std::uint16_t section_index, std::uint32_t address,
                                    std::size_t& function_index) {
    // Reused by every lookup on the thread.
    thread_local std::vector<std::size_t> candidates;
    if (context.lookup_every_call) {
        return CallTargetLookup::AmbiguousTarget;
    }
    bool in_section = false;
    if (section_index < context.sections.size()) {
        const Section& section = context.sections[section_index];
        in_section = address >= section.ram_addr &&
                     static_cast<std::uint64_t>(address) < static_cast<std::uint64_t>(section.ram_addr) + section.size;
    }
    candidates.clear();
    const auto found = context.functions_at_address.find(address);
    if (found == context.functions_at_address.end()) {
        return in_section ? CallTargetLookup::StaticTarget : CallTargetLookup::NoTarget;
    }
    for (const std::size_t index : found->second) {
        const Function& function = context.functions[index];
        if (function.words.empty() && (function.vram >> 24) != 0x8F) {
            continue;
        }
        if (function.section_index == section_index) {
            function_index = index;
            return CallTargetLookup::UniqueTarget;
        }
        // Functions of other relocatable sections may lie anywhere at run time.
        if (function.section_index < context.sections.size() && !context.sections[function.section_index].relocatable) {
            candidates.push_back(index);
        }
    }
    if (in_section) {
        return CallTargetLookup::StaticTarget;
    }
    if (candidates.empty()) {
        return CallTargetLookup::NoTarget;
    }
    if (candidates.size() == 1) {
        function_index = candidates.front();
        return CallTargetLookup::UniqueTarget;
    }
    return CallTargetLookup::AmbiguousTarget;
}

bool translate_function(Generator& generator, const Context& context, std::size_t function_index, std::ostream& output,
                        std::span<std::vector<std::uint32_t>> static_functions, bool mark_reference_relocs) {
    const Function& function = context.functions[function_index];
    generator.begin_function(function.name, function_index);
    if (context.trace_output) {
        output << "    TRACE_ENTRY()\n";
    }
    if (function.empty_body) {
        generator.end_function();
        return true;
    }
    if (const auto text = function.inserted_text.find(-1); text != function.inserted_text.end()) {
        output << "    " << text->second << "\n";
    }

    std::vector<Instruction> instructions;
    instructions.reserve(function.words.size());
    std::set<std::uint32_t> labels;
    for (std::size_t i = 0; i < function.words.size(); ++i) {
        const Instruction& instruction = instructions.emplace_back(
            Decoder::decode(instruction_word(function.words[i]), function.vram + static_cast<std::uint32_t>(i) * 4));
        if (instruction.is_branch()) {
            labels.insert(instruction.branch_target());
        } else if (instruction.id == Id::J) {
            labels.insert(instruction.jump_target());
        }
    }

    if (!has_translatable_shape(function, instructions)) {
        output.clear();
        return false;
    }

    std::vector<JumpTable> jump_tables;
    if (!analyze_function(context, function, instructions, jump_tables)) {
        fmt::print(stderr, "Failed to analyze {}\n", function.name);
        output.clear();
        return false;
    }
    std::unordered_set<std::uint32_t> load_addresses;
    for (const JumpTable& table : jump_tables) {
        load_addresses.insert(table.lw_vram);
        labels.insert(table.entries.begin(), table.entries.end());
    }

    FunctionState state{generator,        context,
                        function,         function_index,
                        jump_tables,      load_addresses,
                        instructions,     output,
                        static_functions, mark_reference_relocs,
                        function.vram,    function.vram + static_cast<std::uint32_t>(function.words.size()) * 4};
    const std::vector<Reloc>* relocs = state.relocs();

    auto next_label = labels.begin();
    bool previous_likely = false;
    bool previous_link = false;
    std::size_t likely_counter = 0;
    std::size_t link_counter = 0;
    std::size_t reloc_index = 0;
    for (std::size_t i = 0; i < instructions.size(); ++i) {
        const std::uint32_t vram = instructions[i].vram;
        const bool had_link = previous_link;
        if (previous_likely) {
            generator.write_goto(fmt::format("skip_{}", likely_counter));
        }
        if (next_label != labels.end() && *next_label <= vram) {
            generator.write_label(label_name(*next_label));
            ++next_label;
        }
        if (relocs != nullptr && !relocs->empty()) {
            while (reloc_index + 1 < relocs->size() && (*relocs)[reloc_index].address < vram) {
                ++reloc_index;
            }
        }
        bool wants_return_label = false;
        bool was_likely_branch = false;
        if (!translate_instruction(state, i, false, had_link, link_counter, reloc_index, wants_return_label,
                                   was_likely_branch)) {
            fmt::print(stderr, "Error in trelicing {}, clearing output file\n", function.name);
            output.clear();
            return false;
        }
        if (previous_likely) {
            output << "    ";
            generator.write_label(fmt::format("skip_{}", likely_counter));
            ++likely_counter;
        }
        if (had_link) {
            ++link_counter;
        }
        previous_likely = was_likely_branch;
        previous_link = wants_return_label;
    }
    generator.end_function();
    return true;
}

bool translate_function(const Context& context, std::size_t function_index, std::ostream& output,
                        std::span<std::vector<std::uint32_t>> static_functions, bool mark_reference_relocs) {
    CGenerator generator(output);
    return translate_function(generator, context, function_index, output, static_functions, mark_reference_relocs);
}

std::string_view general_register_prefix(bool c_text) {
    return c_text ? "ctx->r" : "";
}

} // namespace TrelicGen
