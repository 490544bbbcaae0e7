#pragma once
// Number conversion behind the formatted output (_Litob for integers, _Ldtob and
// _Genld for doubles) and small routines of the game's C library. Guest routines
// of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The conversion routines at their guest addresses, for the main segment's function table.
#define C_LIBRARY_ROUTINES(routine) \
    routine(_Litob, 0x80018DF0u)    \
    routine(_Genld, 0x80019090u)    \
    routine(_Ldtob, 0x80019600u)
KIT_DECLARE_ROUTINES(C_LIBRARY_ROUTINES)

// The library routines whose C names the host's library owns.
#define C_LIBRARY_HOST_NAMED_ROUTINES(routine) \
    routine(sqrtf, 0x80010050u)                \
    routine(bcmp, 0x80018CD0u)                 \
    routine(lldiv, 0x80019B50u)                \
    routine(ldiv, 0x80019C50u)

namespace game::main_segment {

KIT_FIXED_ROUTINES(c_library_functions, C_LIBRARY_ROUTINES)

namespace c_library {
KIT_DECLARE_HOST_NAMED_ROUTINES(C_LIBRARY_HOST_NAMED_ROUTINES)
KIT_FIXED_ROUTINES(arithmetic_functions, C_LIBRARY_HOST_NAMED_ROUTINES)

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

} // namespace game::main_segment
