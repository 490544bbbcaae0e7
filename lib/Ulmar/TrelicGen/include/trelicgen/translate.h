#pragma once

#include "trelicgen/context.h"
#include "trelicgen/generator.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

// Translation of one MIPS function of a context into calls on a Generator: decoding, the
// jump-table analysis, labels at every branch target, and the walk over the instructions with
// their delay slots, likely branches, calls and the return points after them.
namespace TrelicGen {

enum class CallTargetLookup : std::uint8_t {
    NoTarget = 0,
    UniqueTarget = 1,
    StaticTarget = 2,
    AmbiguousTarget = 3,
};

// The callee of a jal from section_index to address; function_index is set for UniqueTarget.
CallTargetLookup lookup_call_target(const Context& context, std::uint16_t section_index, std::uint32_t address,
                                    std::size_t& function_index);

// True when the whole function was translated. Text that only a text back end needs goes to
// output; static_functions has one list per section index, into which calls to addresses of a
// section where no function starts are recorded. mark_reference_relocs is the reloc_is_reference
// of relocations that keep a reference symbol.
bool translate_function(Generator& generator, const Context& context, std::size_t function_index, std::ostream& output,
                        std::span<std::vector<std::uint32_t>> static_functions, bool mark_reference_relocs);

// The same translation written as C source text to output.
bool translate_function(const Context& context, std::size_t function_index, std::ostream& output,
                        std::span<std::vector<std::uint32_t>> static_functions, bool mark_reference_relocs);

// The prefix of general registers in C text: "ctx->r" when asked for, else empty.
std::string_view general_register_prefix(bool c_text);

} // namespace TrelicGen
