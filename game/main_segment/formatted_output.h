#pragma once
// The game's sprintf and the formatted-output engine behind it: _Printf walks the
// format and emits each field's pieces through an output routine, _Putfld turns one
// argument into a field, proutSprintf appends pieces to a buffer. Guest routines of
// the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void proutSprintf(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void _Printf(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void _Putfld(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

/// Guest addresses of the routines above.
constexpr uint32_t proutSprintf_address = 0x8000FFD0u;
constexpr uint32_t _Printf_address = 0x80016F80u;
constexpr uint32_t _Putfld_address = 0x80016910u;
constexpr uint32_t sprintf_address = 0x8000FFF4u;

namespace c_library {
// The host's own sprintf owns the C name.
[[gnu::noipa, gnu::used]] void sprintf(uint8_t* rdram, trelic_context* ctx);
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

/// The formatted-output routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& formatted_output_functions();

} // namespace game::main_segment
