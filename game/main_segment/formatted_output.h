#pragma once
// The game's sprintf and the formatted-output engine behind it: _Printf walks the
// format and emits each field's pieces through an output routine, _Putfld turns one
// argument into a field, proutSprintf appends pieces to a buffer. Guest routines of
// the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The formatted-output routines at their guest addresses, for the main segment's function table.
#define FORMATTED_OUTPUT_ROUTINES(routine) \
    routine(proutSprintf, 0x8000FFD0u)     \
    routine(_Putfld, 0x80016910u)          \
    routine(_Printf, 0x80016F80u)
KIT_DECLARE_ROUTINES(FORMATTED_OUTPUT_ROUTINES)

// The game's sprintf, whose C name the host's own library owns.
#define FORMATTED_OUTPUT_HOST_NAMED_ROUTINES(routine) routine(sprintf, 0x8000FFF4u)

namespace game::main_segment {

KIT_FIXED_ROUTINES(formatted_output_functions, FORMATTED_OUTPUT_ROUTINES)

namespace c_library {
KIT_DECLARE_HOST_NAMED_ROUTINES(FORMATTED_OUTPUT_HOST_NAMED_ROUTINES)
KIT_FIXED_ROUTINES(output_functions, FORMATTED_OUTPUT_HOST_NAMED_ROUTINES)
} // namespace c_library

/// The engine's tables in the game's initialised data (read, never written).
namespace print_tables {
constexpr uint32_t qualifier_letters = 0x80021710u; // h, l, L and a terminator
constexpr uint32_t flag_characters = 0x80021714u;   // five characters and a terminator
constexpr uint32_t flag_bits = 0x8002171Cu;         // six words, paired with those characters
constexpr uint32_t spaces = 0x80020F10u;            // the width fill
constexpr uint32_t zeros = 0x80020F34u;             // the zero fill
constexpr uint32_t fill_run = 32;                   // characters in each fill run
} // namespace print_tables

} // namespace game::main_segment
