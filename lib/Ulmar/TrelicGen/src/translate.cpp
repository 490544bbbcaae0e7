// One function's walk: decoding its words, the labels of its branch targets and jump tables,
// and the instructions in order with the likely branches and return points between them.
#include "trelicgen/translate.h"

#include "trelicgen/c_generator.h"
#include "trelicgen/decoder/decoder.h"
#include "trelicgen/jump_table_analysis.h"

#include "translate_steps.h"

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

// MENDED: input the architecture leaves undefined, or that holds no code, is refused with a
// message: translated, a transfer in a delay slot would leave its outer target dead, and a
// function of no words would return at once as though it had run.
bool has_translatable_shape(const Function& function, const std::vector<Instruction>& instructions) {
    if (instructions.empty()) {
        fmt::print(stderr, "Function {} at 0x{:08X} has no code (0 bytes)\n", function.name, function.vram);
        return false;
    }
    // The bound is written i + 1 < size so that each instruction is paired with its successor; a
    // function of one instruction has no pair and passes.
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

// The words are held as the image stores them; the decoder takes big-endian words.
std::uint32_t instruction_word(std::uint32_t stored) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &stored, 4);
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

} // namespace

// Decodes the whole function first, because labels and jump tables must be known before the first
// line of the walk is written: a backward branch may target an instruction long since passed.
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
    // Key -1 holds text that goes ahead of the first instruction; the other keys looked up are
    // instruction indices, read by translate_instruction.
    if (const auto text = function.inserted_text.find(-1); text != function.inserted_text.end()) {
        output << "    " << text->second << "\n";
    }

    std::vector<Instruction> instructions;
    instructions.reserve(function.words.size());
    // An ordered set, so that the walk can follow it with a single iterator, and several branches
    // to one target still give one label.
    std::set<std::uint32_t> labels;
    for (std::size_t i = 0; i < function.words.size(); ++i) {
        const Instruction& instruction = instructions.emplace_back(
            Decoder::decode(instruction_word(function.words[i]), function.vram + static_cast<std::uint32_t>(i) * 4));
        // Only branches and plain jumps add labels at this point. The target of a jal is a
        // function, which call_step resolves by address instead.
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
    // The lw that reads a table entry is remembered by address, since translate_instruction turns
    // it into an addition. Each entry becomes a label, because the switch that jump_register
    // writes jumps to it.
    for (const JumpTable& table : jump_tables) {
        load_addresses.insert(table.lw_vram);
        labels.insert(table.entries.begin(), table.entries.end());
    }

    // The state keeps references to the local vectors and sets, so they must stay in place and
    // unchanged during the walk. The initialisers follow the member order of FunctionState. Its
    // end is exclusive: three words from 0x80001000 end at 0x8000100C.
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
        // Kept before the flag is replaced below: it says that the previous instruction was a
        // call, so this one is its delay slot and the return label follows it.
        const bool had_link = previous_link;
        // A likely branch runs its delay slot only when taken, and the taken path has its own copy
        // inside the braces. The path not taken meets this goto and jumps over the copy in place.
        // It precedes the label, so a jump straight to the delay slot still runs it.
        if (previous_likely) {
            generator.write_goto(fmt::format("skip_{}", likely_counter));
        }
        if (next_label != labels.end() && *next_label <= vram) {
            generator.write_label(label_name(*next_label));
            ++next_label;
        }
        if (relocs != nullptr && !relocs->empty()) {
            // The cursor only moves forward, which needs relocations sorted by address. It stops
            // on the last entry even if that lies before vram; instruction_reloc compares the
            // addresses and ignores it then.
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
        // Closes the jump over the delay slot. The counter moves on only after the goto and its
        // label have both used it, so that the two names agree.
        if (previous_likely) {
            output << "    ";
            generator.write_label(fmt::format("skip_{}", likely_counter));
            ++likely_counter;
        }
        // The call wrote its goto with this counter and translate_instruction has just written the
        // matching label, so the next call can take a new number.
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
