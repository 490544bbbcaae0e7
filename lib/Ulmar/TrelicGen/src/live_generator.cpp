// The live back end's functions and control flow: entries and returns, calls, gotos and
// labels, branches and switch dispatch, and the linking that makes the code block.
#include "trelicgen/live_generator.h"

#include "trelicgen/translate.h"

#include "live_generator_state.h"

#include <asmjit/x86.h>
#include <fmt/format.h>

#include <cstring>
#include <memory>
#include <utility>

namespace TrelicGen {

using namespace asmjit;

// Emits a set of functions into one assembler and links them into a single executable block.
// Function labels last for the whole block, while named labels and pending jump tables belong to
// the function being written and are settled by end_function. Calls that leave the block go
// through pointer slots that the set_..._target methods fill in later. Unsupported input marks the
// shared state as failed, and finish then gives back an output without code.
void LiveGeneratorOutput::set_reference_call_target(std::size_t n, TranslatedFunction function) {
    *reference_calls[n].second = reinterpret_cast<std::uintptr_t>(function);
}

// One import can be called from several places, each with a slot of its own, so the whole range
// under the index is written. An index that nobody calls has an empty range and changes nothing.
// The code reads its slot at every call, so a new target takes effect without touching the code.
void LiveGeneratorOutput::set_import_target(std::uint64_t import_index, TranslatedFunction function) {
    const auto [first, last] = import_calls.equal_range(import_index);
    for (auto site = first; site != last; ++site) {
        *site->second = reinterpret_cast<std::uintptr_t>(function);
    }
}

LiveGenerator::LiveGenerator(std::size_t function_count, LiveGeneratorInputs inputs)
    : state_(std::make_unique<State>(function_count, std::move(inputs))) {}

// Defaulted here, where State is a complete type, as destroying the owned pointer requires.
LiveGenerator::~LiveGenerator() = default;

bool LiveGenerator::failed() const {
    return state_->error;
}

void LiveGenerator::begin_function(const std::string& name, std::size_t function_index) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    s.function_name = name;
    // A label can be bound only once, so a second begin for the same index is refused along with
    // an index out of range.
    if (function_index >= s.function_labels.size() || s.function_begun[function_index]) {
        s.fail();
        return;
    }
    // finish reads this flag to check that called functions exist and to decide which entries get
    // an address.
    s.function_begun[function_index] = true;
    a.align(AlignMode::kCode, 16);
    a.bind(s.function_labels[function_index]);
    // Five pushes leave the stack 16-byte aligned for the calls the body makes.
    a.push(x86::rbx);
    a.push(x86::r12);
    a.push(x86::r13);
    a.push(x86::r14);
    a.push(x86::r15);
    a.mov(ram, x86::rdi);
    a.mov(ctx_reg, x86::rsi);
    // Writing eax clears the top of rax, so this adds positive 0x80000000; as an immediate of the
    // add it would be sign-extended and subtract instead. With ram at rdram + 0x80000000, the
    // sign-extended address 0xFFFFFFFF80001000 plus ram wraps round to rdram + 0x1000.
    a.mov(x86::eax, 0x80000000U);
    a.add(ram, x86::rax);
    if (const auto hook = s.inputs.hooks_at_entry.find(function_index); hook != s.inputs.hooks_at_entry.end()) {
        s.hook_call(hook->second);
    }
}

// Each return gets its own hook call and epilogue. The hook has to come first, while the frame and
// the saved registers are still in place.
void LiveGenerator::write_return(const Context& /*context*/, std::size_t function_index) {
    State& s = *state_;
    if (const auto hook = s.inputs.hooks_at_return.find(function_index); hook != s.inputs.hooks_at_return.end()) {
        s.hook_call(hook->second);
    }
    s.epilogue();
}

// Closes the function's name scope. Gotos and switches may name labels that are written later, so
// only here can it be told whether each one was bound.
void LiveGenerator::end_function() {
    State& s = *state_;
    for (const auto& [name, label] : s.labels) {
        if (!label.bound) {
            // A goto to a label the function never wrote.
            s.fail();
        }
    }
    for (PendingJumpTable& table : s.jump_tables) {
        FinishedJumpTable finished;
        for (const std::string& name : table.names) {
            const auto found = s.labels.find(name);
            if (found == s.labels.end() || !found->second.bound) {
                s.fail();
                // Clearing the partial list makes the size test below drop this table.
                finished.labels.clear();
                break;
            }
            finished.labels.push_back(found->second.label);
        }
        if (finished.labels.size() == table.names.size()) {
            // Moving the pointer leaves the array where it is, which matters because open_switch
            // has already put its address into the code.
            finished.table = std::move(table.table);
            s.finished_jump_tables.push_back(std::move(finished));
        }
    }
    s.jump_tables.clear();
    s.labels.clear();
    // Covers a body that runs off its end without a return of its own.
    s.epilogue();
}

// Emits two calls: the first asks get_function for the address that belongs to vram, the second
// calls what came back in rax. The argument setup between them must therefore leave rax alone.
void LiveGenerator::call_by_lookup(std::uint32_t vram) {
    State& s = *state_;
    s.a().mov(x86::edi, vram);
    if (!s.call_host(s.inputs.get_function)) {
        return;
    }
    s.rdram_ctx_arguments();
    s.a().call(x86::rax);
}

void LiveGenerator::call_by_register(std::uint32_t reg) {
    State& s = *state_;
    // Register 0 reads as zero; for the others only the low 32 bits are passed as the address.
    if (reg == 0) {
        s.a().xor_(x86::edi, x86::edi);
    } else {
        s.a().mov(x86::edi, gpr_low_mem(reg));
    }
    if (!s.call_host(s.inputs.get_function)) {
        return;
    }
    s.rdram_ctx_arguments();
    s.a().call(x86::rax);
}

// Emits an indirect call through a new slot, which holds a placeholder target until the output's
// setters replace it. Imports are found again by symbol index, references by their position in
// reference_calls.
void LiveGenerator::call_reference_symbol(const Context& /*context*/, std::uint16_t section_index,
                                          std::size_t symbol_index, std::uint32_t target_section_offset) {
    State& s = *state_;
    const bool import = section_index == section_index_import;
    std::uintptr_t* slot = s.new_slot(import ? unresolved_import_target : unresolved_reference_target);
    if (import) {
        s.import_calls.emplace(symbol_index, slot);
    } else {
        // The key packs the offset above the section: offset 0x1234 in section 5 gives
        // 0x0000123400000005.
        s.reference_calls.emplace_back((static_cast<std::uint64_t>(target_section_offset) << 32) | section_index, slot);
    }
    s.rdram_ctx_arguments();
    // The slot's address, not its content, goes into the code, so the slot must stay put for as
    // long as the code can run.
    s.a().mov(x86::r11, reinterpret_cast<std::uint64_t>(slot));
    s.a().call(x86::qword_ptr(x86::r11));
}

// A direct call inside the block. The callee may be written later, since the assembler fills in
// the distance once the label is bound; the call is recorded so that finish can refuse a callee
// that was never begun.
void LiveGenerator::call_function(const Context& /*context*/, std::size_t function_index) {
    State& s = *state_;
    if (function_index >= s.function_labels.size()) {
        s.fail();
        return;
    }
    s.rdram_ctx_arguments();
    s.a().call(s.function_labels[function_index]);
    s.function_calls.emplace_back(function_index, s.function_labels[function_index]);
}

void LiveGenerator::call_named_function(const std::string& /*name*/) {
    state_->fail();
}

// The label may still be unwritten: the jump is completed when write_label binds it, and
// end_function fails if that never happens.
void LiveGenerator::write_goto(const std::string& label) {
    State& s = *state_;
    s.a().jmp(s.named(label).label);
}

void LiveGenerator::write_label(const std::string& label) {
    State& s = *state_;
    NamedLabel& named = s.named(label);
    // A second label of the same name changes nothing: gotos keep reaching the first.
    if (!named.bound) {
        s.a().bind(named.label);
        named.bound = true;
    }
}

// Nothing to keep here, because open_switch recovers the offset by subtracting the table's address
// from the register.
void LiveGenerator::declare_jump_table_addend(const JumpTable& /*table*/, std::uint32_t /*reg*/) {}

// Emits a compare and a jump that skips the body when the condition is false; close_branch binds
// the place it skips to. Only one branch can be open at a time, so branches do not nest.
void LiveGenerator::open_branch(const BranchOp& op, const InstructionFields& fields) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    const UnaryOpKind first_mod = op.operands.transforms[0];
    const OperandKind first = op.operands.operands[0];
    const OperandKind second = op.operands.operands[1];
    if (s.open_branch || (first_mod != UnaryOpKind::Plain && first_mod != UnaryOpKind::Signed64) ||
        op.operands.transforms[1] != UnaryOpKind::Plain || is_word_view(first) || is_word_view(second) ||
        fields.reloc_kind != 0) {
        s.fail();
        return;
    }
    const bool is_signed = first_mod == UnaryOpKind::Signed64;
    x86::CondCode jump_when_false = x86::CondCode::kNotEqual;
    // Each case picks the opposite condition, because the jump is taken when the body must not
    // run. For a signed Lt with -1 and 5, the greater-or-equal jump is not taken and the body
    // runs; unsigned, -1 is the largest value and the body is skipped.
    switch (op.comparison) {
    case BinaryOpKind::Eq: jump_when_false = x86::CondCode::kNotEqual; break;
    case BinaryOpKind::Ne: jump_when_false = x86::CondCode::kEqual; break;
    case BinaryOpKind::Lt: jump_when_false = is_signed ? x86::CondCode::kSignedGE : x86::CondCode::kUnsignedGE; break;
    case BinaryOpKind::Le: jump_when_false = is_signed ? x86::CondCode::kSignedGT : x86::CondCode::kUnsignedGT; break;
    case BinaryOpKind::Gt: jump_when_false = is_signed ? x86::CondCode::kSignedLE : x86::CondCode::kUnsignedLE; break;
    case BinaryOpKind::Ge: jump_when_false = is_signed ? x86::CondCode::kSignedLT : x86::CondCode::kUnsignedLT; break;
    default: s.fail(); return;
    }
    if (!s.load_int(x86::rax, first, fields, x86::r9) || !s.load_int(x86::rcx, second, fields, x86::r9)) {
        return;
    }
    a.cmp(x86::rax, x86::rcx);
    const Label skip = a.newLabel();
    a.j(jump_when_false, skip);
    s.open_branch = skip;
}

// Closing when nothing is open is a failure, so open and close must come in pairs.
void LiveGenerator::close_branch() {
    State& s = *state_;
    if (!s.open_branch) {
        s.fail();
        return;
    }
    s.a().bind(*s.open_branch);
    s.open_branch.reset();
}

// Emits the whole dispatch. The register holds the table's address plus four times the case index,
// so subtracting the address leaves the byte offset, which is checked and then scaled to a table
// of 8-byte code addresses. With the table at 0x80100000 and 0xFFFFFFFF80100008 in the register,
// the offset is 8 and the jump reads byte 16, the third slot.
void LiveGenerator::open_switch(const Context& context, const JumpTable& table, std::uint32_t reg) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    PendingJumpTable pending;
    for (const std::uint32_t target : table.entries) {
        // These names must match the function's labels letter for letter; target 0x80100040
        // becomes L_80100040.
        pending.names.push_back(fmt::format("L_{:08X}", target));
    }
    const std::size_t count = table.entries.size();
    // The array is filled in by finish, but its address goes into the code now. An empty table
    // still gets one slot, which is never read because the range check below rejects every offset.
    pending.table = std::make_unique<std::uint64_t[]>(count == 0 ? 1 : count);
    const std::uint64_t table_memory = reinterpret_cast<std::uint64_t>(pending.table.get());

    if (reg == 0) {
        a.xor_(x86::eax, x86::eax);
    } else {
        a.mov(x86::rax, gpr_mem(reg));
    }
    // A relocatable section's address is read from memory when the switch runs, so the code holds
    // no fixed table address for it.
    if (table.section_index < context.sections.size() && context.sections[table.section_index].relocatable) {
        std::size_t index = table.section_index;
        if (!s.inputs.section_index_translation.empty()) {
            if (index >= s.inputs.section_index_translation.size()) {
                s.fail();
                return;
            }
            // Only the low 16 bits of a translated entry are the section index.
            index = static_cast<std::size_t>(s.inputs.section_index_translation[index] & 0xFFFF);
        }
        if (s.inputs.local_section_addresses == nullptr) {
            s.fail();
            return;
        }
        a.mov(x86::rcx, reinterpret_cast<std::uint64_t>(s.inputs.local_section_addresses + index));
        a.movsxd(x86::rcx, x86::dword_ptr(x86::rcx));
        // The table's distance from its section's start holds wherever the section is loaded.
        const std::uint32_t within = table.vram - context.sections[table.section_index].ram_addr;
        if (within != 0) {
            a.add(x86::rcx, static_cast<std::int32_t>(within));
        }
        a.sub(x86::rax, x86::rcx);
    } else {
        // Sign-extended to 64 bits, so that it cancels against a register holding a sign-extended
        // address.
        a.mov(x86::rcx, static_cast<std::int64_t>(static_cast<std::int32_t>(table.vram)));
        a.sub(x86::rax, x86::rcx);
    }
    const Label error_site = a.newLabel();
    // An offset between two entries would read across two dispatch slots.
    a.test(x86::al, 3);
    a.jnz(error_site);
    // The unsigned test catches both ends: an offset below the table wraps to a huge value. With
    // three entries the limit is 12, so 0, 4 and 8 pass.
    a.cmp(x86::rax, static_cast<std::int32_t>(4 * count));
    a.jae(error_site);
    // The error path is only noted here; finish writes it after the function bodies, out of the
    // way of normal execution.
    s.switch_error_sites.push_back(SwitchErrorSite{s.function_name, table.jr_vram, table.vram, error_site});
    // Guest entries are 4 bytes wide and dispatch slots 8, so the offset doubles.
    a.add(x86::rax, x86::rax);
    a.mov(x86::rcx, table_memory);
    a.jmp(x86::qword_ptr(x86::rcx, x86::rax));
    s.jump_tables.push_back(std::move(pending));
}

// open_switch has already emitted the dispatch and its error exit, so the cases, the error and the
// close add no code.
void LiveGenerator::write_switch_case(std::uint32_t /*case_index*/, const std::string& /*label*/) {}
void LiveGenerator::write_switch_error(std::uint32_t /*vram*/, std::uint32_t /*table_vram*/) {}
void LiveGenerator::close_switch() {}
void LiveGenerator::write_fr_check(std::uint32_t /*fpr*/) {}
void LiveGenerator::write_nan_check(std::uint32_t /*fpr*/, bool /*is_double*/) {}
void LiveGenerator::write_comment(const std::string& /*text*/) {}

// Checks, places and links everything, then hands ownership to the output. It can succeed once at
// most, since placing the code ends the compiler's life even if it fails. good is set as the last
// step, so an early exit leaves it unset.
LiveGeneratorOutput LiveGenerator::finish() {
    State& s = *state_;
    LiveGeneratorOutput output;
    if (!s.compiler_alive || s.error) {
        return output;
    }
    x86::Assembler& a = s.a();
    // A call to a function that was never begun targets an unbound label and cannot be linked.
    for (const auto& [index, label] : s.function_calls) {
        if (!s.function_begun[index]) {
            return output;
        }
    }
    if (!s.switch_error_sites.empty()) {
        if (s.inputs.switch_error == nullptr) {
            return output;
        }
        const Label end = a.newLabel();
        for (const SwitchErrorSite& site : s.switch_error_sites) {
            a.bind(site.site);
            // The code embeds this pointer, so the name is copied to the heap and owned by the
            // output, away from the generator's own strings.
            auto name = std::make_unique<char[]>(site.function_name.size() + 1);
            std::memcpy(name.get(), site.function_name.c_str(), site.function_name.size() + 1);
            a.mov(x86::rdi, reinterpret_cast<std::uint64_t>(name.get()));
            output.string_literals.push_back(std::move(name));
            a.mov(x86::esi, site.jr_address);
            a.mov(x86::edx, site.table_address);
            s.call_host(s.inputs.switch_error);
            // If the handler returns, the guest function returns to its caller through the shared
            // epilogue.
            a.jmp(end);
        }
        // Every function has the same frame, so one epilogue serves all sites.
        a.bind(end);
        s.epilogue();
        s.switch_error_sites.clear();
    }
    void* executable = place_code(s.code, output.code_size);
    s.compiler_alive = false;
    if (executable == nullptr) {
        output.string_literals.clear();
        return output;
    }
    output.code = CodeBlock(executable);
    const auto address_of = [&](const Label& label) {
        return reinterpret_cast<std::uint64_t>(executable) + s.code.labelOffsetFromBase(label);
    };
    // Indexed like the function labels; a function that was never begun stays null.
    output.functions.assign(s.function_labels.size(), nullptr);
    for (std::size_t i = 0; i < s.function_labels.size(); ++i) {
        if (s.function_begun[i]) {
            output.functions[i] = reinterpret_cast<TranslatedFunction>(address_of(s.function_labels[i]));
        }
    }
    s.function_labels.clear();
    output.reference_calls = std::move(s.reference_calls);
    output.import_calls = std::move(s.import_calls);
    // The output takes over the storage the slot pointers and the code point into, so it has to
    // outlive any use of the functions.
    output.call_slots = std::move(s.slot_chunks);
    // Absolute addresses exist only once the code is placed, so the dispatch slots are filled
    // here, in the order of each table's entries.
    for (FinishedJumpTable& table : s.finished_jump_tables) {
        for (std::size_t j = 0; j < table.labels.size(); ++j) {
            table.table[j] = address_of(table.labels[j]);
        }
        output.jump_tables.push_back(std::move(table.table));
    }
    s.finished_jump_tables.clear();
    s.error = false;
    output.good = true;
    return output;
}

bool translate_function_live(LiveGenerator& generator, const Context& context, std::size_t function_index,
                             std::ostream& output, std::span<std::vector<std::uint32_t>> static_functions,
                             bool mark_reference_relocs) {
    return translate_function(generator, context, function_index, output, static_functions, mark_reference_relocs);
}

} // namespace TrelicGen
