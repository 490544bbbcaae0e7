// Division with quotient and remainder. The correction step comes from compilers
// that rounded negative quotients down; the console's divide truncates, so it only
// fires for a negative quotient with a positive remainder.
#include <limits>

#include "game/main_segment/c_library.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

using game::kit::guest_put_doubleword;

namespace game::main_segment::c_library {

// Calls a guest routine on two 64-bit operands, each passed as a doubleword, and joins the result
// from v0, the high word, and v1, the low word.
uint64_t call_64bit_helper(uint8_t* rdram, trelic_context* ctx, trelic_func_t* helper, uint64_t a, uint64_t b) {
    const kit::CallResult r = kit::GuestCall(rdram, ctx).doubleword(a).doubleword(b).call(helper);
    // v0 is widened before the shift; shifted as a 32-bit value its bits would be lost.
    return (static_cast<uint64_t>(r.v0) << 32) | r.v1;
}

// The result is a record in guest memory: argument 0 is its address, which is also what the
// routine returns, so the operands start at argument 1.
void ldiv(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t result_address = args.word(0);
    const int32_t numerator = args.signed_word(1);
    const int32_t denominator = args.signed_word(2);
    // Tested before the host division, which C++ leaves undefined in both cases: -2147483648 / -1
    // would be 2147483648, one more than an int32_t holds.
    if (denominator == 0 || (denominator == -1 && numerator == std::numeric_limits<int32_t>::min())) {
        do_break(ldiv_address); // the console's divide trap
    }
    int32_t quot = numerator / denominator;
    int32_t rem = numerator - denominator * quot;
    // 7 / -2 truncates to -3 remainder 1 and leaves here as -2 remainder 3; -7 / 2 stays at -3
    // remainder -1. In both, denominator * quot + rem still gives the numerator.
    if (quot < 0 && rem > 0) {
        ++quot;
        rem -= denominator;
    }
    const kit::GuestRecord record(rdram, result_address);
    record.set_s32(division_result::quot, quot);
    record.set_s32(division_result::ldiv_rem, rem);
    kit::return_unsigned(ctx, result_address);
}

void lldiv(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t result_address = args.word(0);
    // Doublewords start at even argument words, so word 1 is skipped after the result address.
    const uint64_t numerator = args.doubleword(2);
    const uint64_t denominator = args.doubleword(4);
    auto quot = static_cast<int64_t>(call_64bit_helper(rdram, ctx, __ll_div_trelic, numerator, denominator));
    // The remainder is the numerator less the product multiplied back, taken in unsigned
    // arithmetic so that it wraps instead of overflowing.
    auto rem = static_cast<int64_t>(
        numerator - call_64bit_helper(rdram, ctx, __ll_mul_trelic, denominator, static_cast<uint64_t>(quot)));
    if (quot < 0 && rem > 0) {
        ++quot;
        rem = static_cast<int64_t>(static_cast<uint64_t>(rem) - denominator);
    }
    guest_put_doubleword(rdram, result_address + division_result::quot, static_cast<uint64_t>(quot));
    guest_put_doubleword(rdram, result_address + division_result::lldiv_rem, static_cast<uint64_t>(rem));
    kit::return_unsigned(ctx, result_address);
}

} // namespace game::main_segment::c_library
