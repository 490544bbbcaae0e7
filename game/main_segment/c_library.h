#pragma once
// Number conversion behind the formatted output (_Litob for integers, _Ldtob and
// _Genld for doubles) and small routines of the game's C library. Guest routines
// of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void _Litob(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void _Ldtob(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void _Genld(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

/// Guest addresses of the routines above.
constexpr uint32_t _Litob_address = 0x80018DF0u;
constexpr uint32_t _Ldtob_address = 0x80019600u;
constexpr uint32_t _Genld_address = 0x80019090u;
constexpr uint32_t lldiv_address = 0x80019B50u;
constexpr uint32_t ldiv_address = 0x80019C50u;
constexpr uint32_t bcmp_address = 0x80018CD0u;
constexpr uint32_t sqrtf_address = 0x80010050u;

namespace c_library {
// The host's C library owns these names.
[[gnu::noipa, gnu::used]] void lldiv(uint8_t* rdram, trelic_context* ctx);
[[gnu::noipa, gnu::used]] void ldiv(uint8_t* rdram, trelic_context* ctx);
[[gnu::noipa, gnu::used]] void bcmp(uint8_t* rdram, trelic_context* ctx);
[[gnu::noipa, gnu::used]] void sqrtf(uint8_t* rdram, trelic_context* ctx);

/// Calls one of the console library's 64-bit arithmetic helpers (such as __ll_div) on
/// (a, b), each passed as a register pair; the result comes back in v0:v1.
uint64_t call_64bit_helper(uint8_t* rdram, trelic_context* ctx, trelic_func_t* helper, uint64_t a, uint64_t b);
} // namespace c_library

/// The converters' tables in the game's initialised data (read, never written).
namespace digit_tables {
constexpr uint32_t lower_hex_digits = 0x80020F60u; // 16 characters, by digit value
constexpr uint32_t upper_hex_digits = 0x80020F74u;
constexpr uint32_t powers_of_ten = 0x80021950u;    // nine doubles: 10 to the power 2^i
constexpr uint32_t power_count = 9;
constexpr uint32_t hundred_million = 0x800218A8u;  // the double 1e8
constexpr uint32_t not_a_number_text = 0x80021998u; // three characters
constexpr uint32_t infinity_text = 0x8002199Cu;     // three characters
constexpr uint32_t zero_text = 0x800219A0u;         // "0"
} // namespace digit_tables

/// Result records of ldiv and lldiv (big-endian).
namespace division_result {
constexpr uint32_t quot = 0;
constexpr uint32_t ldiv_rem = 4;
constexpr uint32_t lldiv_rem = 8;
} // namespace division_result

/// The conversion and library routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& c_library_functions();

} // namespace game::main_segment
