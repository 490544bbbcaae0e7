// The control transfers: calls and their targets, branches, jumps and jump-register dispatch,
// each with its delay slot.
#include "trelicgen/translate.h"

#include "trelicgen/decoder/decoder.h"
#include "trelicgen/jump_table_analysis.h"

#include "translate_steps.h"

#include <fmt/core.h>

#include <cstdio>
#include <string>

namespace TrelicGen {

namespace {

using Decoder::Instruction;
using Id = Decoder::InstructionId;

// Section indices from here up are pseudo-sections, never searched for a call target.
constexpr std::uint16_t first_pseudo_section = 0xFFDC;

// Writes a copy of the next instruction at the point where the transfer needs its effect. The walk
// still translates that instruction in place later. A transfer that is the last word has no slot
// to copy, which counts as success.
bool delay_slot_step(InstructionStep& step, bool extra_indent) {
    const std::size_t next = step.index + 1;
    if (next >= step.state.instructions.size()) {
        return true;
    }
    std::size_t reloc_index = step.reloc_index;
    const std::vector<Reloc>* relocs = step.state.relocs();
    // Moves to the slot's own relocation if the cursor is still on the transfer or before it. For
    // a transfer at 0x80001000, an entry at 0x80001000 is passed over, while one at 0x80001004 is
    // already right and is kept.
    if (relocs != nullptr && reloc_index + 1 < relocs->size() &&
        (*relocs)[reloc_index].address < step.instruction.vram + 4) {
        ++reloc_index;
    }
    // The copy's flags go into locals, so that it cannot disturb those of the transfer. It is also
    // told to write no return label, since the walk writes that one and a label may be defined
    // only once in a function.
    bool wants_return_label = false;
    bool was_likely_branch = false;
    return translate_instruction(step.state, next, extra_indent, false, step.link_counter, reloc_index,
                                 wants_return_label, was_likely_branch);
}

// Jumps past the delay slot in place, which has already run as a copy before the call. The walk
// writes the label once it has translated that slot, using the same counter.
void link_step(InstructionStep& step) {
    if (step.wants_return_label) {
        step.state.output << "    ";
        step.state.generator.write_goto(after_label(step.link_counter));
    }
}

} // namespace

// Settles the callee first, then writes the delay slot, the call and the goto to the return point,
// in that order. With tail set there is no return point, and the caller must write the return
// itself. An error in finding the callee is thus reported before the slot or the call is written.
bool call_step(InstructionStep& step, std::uint32_t target, bool tail, bool indent) {
    FunctionState& state = step.state;
    const Context& context = state.context;
    Generator& generator = state.generator;
    std::ostream& output = state.output;

    // An event is raised by its symbol index, so target plays no part and no function is looked
    // up. This must come before the symbol checks below, which know only imports and reference
    // symbols.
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
    // Without a symbol the callee is found by address. The relocation's section is searched if it
    // is a real one; with no relocation, or with a pseudo-section such as 0xFFDC, the caller's own
    // section is searched.
    if (!step.reloc.has_symbol) {
        const std::uint16_t section = step.reloc.present && step.reloc.section < first_pseudo_section
                                          ? step.reloc.section
                                          : state.function.section_index;
        switch (lookup_call_target(context, section, target, callee)) {
        case CallTargetLookup::UniqueTarget: kind = CallKind::Function; break;
        // The address lies in the section but no usable function of that section starts there, so
        // a name is made up from the numbers: a caller in section 3 and target 0x80001234 give
        // static_3_80001234. The address is also listed for the caller of the translation, once
        // per call, so it may occur repeatedly.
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
            // With lookup_every_call set, lookup_call_target gives this answer for each call on
            // purpose, so the message would only be noise.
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
        // Must come before the addend check, which indexes the same table with this number.
        if (symbol_read && step.reloc.symbol_index >= table_size) {
            fmt::print(stderr, "Function {} calls symbol {} of section {}, which does not exist\n", state.function.name,
                       step.reloc.symbol_index, step.reloc.section);
            return false;
        }
        // The addend is the distance between the symbol and the relocation's offset. A symbol at
        // 0x100 with a relocation offset of 0x108 means an addend of 8, and the function is
        // refused unless the context accepts such calls.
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
    // The processor runs the delay slot before the first instruction of the callee, and compilers
    // often load an argument there, so its copy has to come ahead of the call.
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

namespace {

// Writes the body of a taken branch, between the braces that conditional_branch opens and closes.
// The delay slot is copied into the body so that it runs before the goto leaves it.
bool branch_step(InstructionStep& step, std::uint32_t target) {
    FunctionState& state = step.state;
    if (!state.inside(target)) {
        // A branch to the start of another function is a tail call: the callee is called and this
        // function then returns, as the callee's own return would have gone straight to this
        // function's caller.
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

} // namespace

bool conditional_branch(InstructionStep& step, const BranchOp& op) {
    FunctionState& state = step.state;
    state.output << "    ";
    // The condition is opened before the delay slot is written, because the slot may change a
    // register that the branch compares, and the processor compares first. When the branch is not
    // taken, control passes the closing brace and meets the slot in place.
    state.generator.open_branch(op, step.fields);
    state.output << "    ";
    const std::uint32_t target = step.instruction.branch_target();
    // A branch that links is a call even if its target lies inside the function, so it goes
    // through the callee lookup and gets a return point.
    if (!(op.link ? call_step(step, target, false, false) : branch_step(step, target))) {
        return false;
    }
    state.output << "    ";
    state.generator.close_branch();
    // Tells the walk to jump over the delay slot in place, which a likely branch must not run when
    // it is not taken.
    step.was_likely_branch = op.likely;
    return true;
}

bool jump(InstructionStep& step) {
    FunctionState& state = step.state;
    const Instruction& instruction = step.instruction;
    // The two forms encode their target differently: J replaces the low 28 bits of the address,
    // while a branch adds a signed offset to it.
    const std::uint32_t target = instruction.id == Id::J ? instruction.jump_target() : instruction.branch_target();
    // A jump to itself is an idle loop, so a pause is written instead of a goto that would spin
    // for ever.
    if (target == instruction.vram) {
        state.output << "    ";
        state.generator.write_pause_self();
        return true;
    }
    // Leaving the function is possible only as a tail call to a known function start; no label
    // exists for another outside address, so the translation fails.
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
    // Register 31 holds the return address by convention, so a jump through it is the function's
    // return. The delay slot comes first, as it often restores the stack pointer.
    if (rs == 31) {
        if (delay_slot_step(step, false)) {
            state.output << "    ";
            state.generator.write_return(state.context, state.function_index);
            link_step(step);
        }
        return true;
    }
    // The analysis recorded the address of the jr that dispatches each table, and that address
    // alone ties this instruction to its table.
    for (const JumpTable& table : state.jump_tables) {
        if (table.jr_vram != instruction.vram) {
            continue;
        }
        // The slot runs whichever case is chosen, so it is written once, ahead of the switch.
        if (!delay_slot_step(step, false)) {
            return false;
        }
        state.output << "    ";
        state.generator.open_switch(state.context, table, rs);
        // The case number is the entry's position, so repeated entries are harmless: entries
        // 0x80001000, 0x80001020 and 0x80001000 make cases 0 and 2 both go to L_80001000.
        // translate_function has put each entry among the labels.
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
    // A jump through a register that is neither a return nor a table dispatch is taken to leave
    // the function: the address is called, and the return follows.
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
    // The scheme of return labels needs no link register value, but only the usual register 31 is
    // accepted as the link; a jalr that names another one is refused.
    if (instruction.rd() != 31) {
        fmt::print(stderr, "Invalid return address reg for jalr: f{}\n", instruction.rd());
        return false;
    }
    // Has to be set before link_step, which writes the goto to the return point only if it finds
    // the flag set.
    step.wants_return_label = true;
    if (delay_slot_step(step, false)) {
        state.output << "    ";
        state.generator.call_by_register(instruction.rs());
        link_step(step);
    }
    return true;
}

// Prefers a function of the given section, then an unlisted one inside that section, and only then
// a function of another section. function_index is written only with UniqueTarget; for the other
// results the caller's value is left as it was.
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
        // The end is computed in 64 bits because a section may reach the top of the address space:
        // 0xFFFFF000 plus 0x1000 would wrap to 0 in 32 bits, and no address would be below it.
        in_section = address >= section.ram_addr &&
                     static_cast<std::uint64_t>(address) < static_cast<std::uint64_t>(section.ram_addr) + section.size;
    }
    // The vector lives as long as the thread, so it still holds the candidates of an earlier
    // lookup.
    candidates.clear();
    const auto found = context.functions_at_address.find(address);
    if (found == context.functions_at_address.end()) {
        return in_section ? CallTargetLookup::StaticTarget : CallTargetLookup::NoTarget;
    }
    for (const std::size_t index : found->second) {
        const Function& function = context.functions[index];
        // A function without words is passed over unless the top byte of its address is 0x8F: one
        // at 0x8F000400 stays in the running, one at 0x80000400 does not.
        if (function.words.empty() && (function.vram >> 24) != 0x8F) {
            continue;
        }
        // A match in the section ends the search at once, whatever candidates from other sections
        // were collected before it.
        if (function.section_index == section_index) {
            function_index = index;
            return CallTargetLookup::UniqueTarget;
        }
        // Functions of other relocatable sections may lie anywhere at run time.
        if (function.section_index < context.sections.size() && !context.sections[function.section_index].relocatable) {
            candidates.push_back(index);
        }
    }
    // Sections can share addresses, so a function of another section at this address does not
    // stand for the code this section holds there. The candidates are dropped in favour of a
    // static function.
    if (in_section) {
        return CallTargetLookup::StaticTarget;
    }
    if (candidates.empty()) {
        return CallTargetLookup::NoTarget;
    }
    // With one candidate the call is bound directly; with two or more, which one is meant cannot
    // be told at this stage, and call_step turns the call into a lookup.
    if (candidates.size() == 1) {
        function_index = candidates.front();
        return CallTargetLookup::UniqueTarget;
    }
    return CallTargetLookup::AmbiguousTarget;
}

} // namespace TrelicGen
