// Integer digits of a formatted field: octal, decimal or hexadecimal, built from
// the right in a local buffer with digit characters from the game's tables.
#include "game/main_segment/c_library.h"
#include "game/main_segment/formatted_output_field.h"
#include "game/main_segment/library_remnants.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace c_library_integer_digits_cpp {

using game::kit::guest_doubleword;
using game::kit::guest_put_u8;
using game::kit::guest_u8;

namespace {

namespace ms = game::main_segment;
namespace field = game::main_segment::print_field;

/// 22 octal digits are the most a 64-bit value needs.
constexpr uint32_t digit_buffer_bytes = 24;

} // namespace

// Builds the digits of the record's 64-bit value, copies them to the field's text, then works out
// the leading zeros. lead_zeros is written only when zeros are added, so the value it had on entry
// otherwise stands and counts in the width sum. No sign is written here.
TRELIC_FUNC void _Litob(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord record(rdram, args.word(0));
    const auto conversion = static_cast<uint8_t>(args.word(1));

    const uint32_t table =
        conversion == 'X' ? ms::digit_tables::upper_hex_digits : ms::digit_tables::lower_hex_digits;
    // Conversions other than octal and hexadecimal use base 10, and only 'X' selects the
    // upper-case table.
    const uint64_t base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;

    uint64_t value = guest_doubleword(rdram, record.field_address(field::value));
    // Negating as unsigned also covers the lowest value: -2^63 becomes 2^63, which a signed
    // negation could not hold.
    if ((conversion == 'd' || conversion == 'i') && static_cast<int64_t>(value) < 0) {
        value = 0 - value;
    }
    const int32_t precision = record.s32(field::precision);

    game::kit::GuestStackFrame frame(ctx, digit_buffer_bytes + 24);
    const uint32_t buffer = frame.reserve(digit_buffer_bytes);
    const uint32_t quotient_record = frame.reserve(16, 8);
    // i is the index of the leftmost digit written so far. It starts one past the end, so the
    // digit count is 24 - i.
    uint32_t i = digit_buffer_bytes;
    // Zero with precision 0 yields no digits at all; with another precision it yields a single
    // '0'.
    if (value != 0 || precision != 0) {
        // The first digit uses the unsigned helpers because the value may have its top bit set.
        // One division by at least 8 brings it below 2^61, which the signed lldiv in the loop can
        // take. 255 in hexadecimal gives 'f' here with 15 left, then 'f' again with 0 left.
        const uint64_t last = ms::c_library::call_64bit_helper(rdram, ctx, __ull_rem_trelic, value, base);
        guest_put_u8(rdram, buffer + --i, guest_u8(rdram, table + static_cast<uint32_t>(last)));
        uint64_t rest = ms::c_library::call_64bit_helper(rdram, ctx, __ull_div_trelic, value, base);
        // Once below 2^63 the rest divides as a signed number.
        while (static_cast<int64_t>(rest) > 0 && i > 0) {
            game::kit::GuestCall(rdram, ctx).word(quotient_record).doubleword(rest).doubleword(base).call(
                ms::c_library::lldiv);
            // One lldiv call supplies both the new rest and the next digit, read back from the
            // record on the guest stack.
            rest = guest_doubleword(rdram, quotient_record + ms::division_result::quot);
            const uint64_t digit = guest_doubleword(rdram, quotient_record + ms::division_result::lldiv_rem);
            guest_put_u8(rdram, buffer + --i, guest_u8(rdram, table + static_cast<uint32_t>(digit)));
        }
    }

    const auto body_len = static_cast<int32_t>(digit_buffer_bytes - i);
    record.set_s32(field::body_len, body_len);
    game::kit::GuestCall(rdram, ctx)
        .word(record.u32(field::text))
        .word(buffer + i)
        .word(static_cast<uint32_t>(body_len))
        .call(ms::c_library::memcpy);

    // A precision larger than the digit count is made up with zeros: 42 at precision 5 gets three.
    // A negative precision never gets here.
    if (body_len < precision) {
        record.set_s32(field::lead_zeros, precision - body_len);
    }
    const uint32_t flags = record.u32(field::flags);
    // The zero flag fills the width only when no precision was given and the field is not
    // left-aligned. Width 8 with a one-character prefix and two digits leaves room for 8 - 1 - 0 -
    // 2 = 5 zeros.
    if (precision < 0 && (flags & (field::flag_zero | field::flag_left)) == field::flag_zero) {
        const int32_t room = record.s32(field::width) - record.s32(field::lead_len) - record.s32(field::lead_zeros) -
                             body_len;
        if (room > 0) {
            record.set_s32(field::lead_zeros, record.s32(field::lead_zeros) + room);
        }
    }
}

} // namespace c_library_integer_digits_cpp
