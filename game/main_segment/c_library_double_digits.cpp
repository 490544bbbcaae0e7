// Significant decimal digits of a double: the value is scaled by powers of ten from
// the game's table to a few integer digits, then taken eight digits at a time and
// rounded to the precision; _Genld lays the digits out.
#include "game/main_segment/c_library.h"
#include "game/main_segment/formatted_output_field.h"
#include "game/main_segment/library_remnants.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace c_library_double_digits_cpp {

using game::kit::guest_f64;
using game::kit::guest_put_u8;
using game::kit::guest_u8;
using game::kit::guest_word;

namespace {

namespace ms = game::main_segment;
namespace field = game::main_segment::print_field;

constexpr uint32_t digit_buffer_bytes = 32;
// At eight digits a step, 19 takes three steps (19, 11, 3), so at most 24 digits and the '0' in
// front of them go into the 32-byte buffer.
constexpr int32_t most_generated_digits = 19;
constexpr int32_t digits_per_step = 8;

// Entry `bit` stands for ten to the power 2^bit, so an exponent is applied by its set bits: 12
// uses entries 2 and 3, that is 10^4 and 10^8.
double power_of_ten(uint8_t* rdram, uint32_t bit) {
    return guest_f64(rdram, ms::digit_tables::powers_of_ten + 8 * bit);
}

bool is_general(uint8_t conversion) {
    return conversion == 'g' || conversion == 'G';
}

} // namespace

// Takes the field record and the conversion character. Finite values become a digit string, a
// count of digits kept and the decimal exponent of the first digit, which go to _Genld; infinity
// and NaN are copied straight into the field's text.
TRELIC_FUNC void _Ldtob(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord record(rdram, args.word(0));
    const auto conversion = static_cast<uint8_t>(args.word(1));
    const uint32_t value_address = record.field_address(field::value);

    double x = guest_f64(rdram, value_address);
    int32_t precision = record.s32(field::precision);
    // A negative precision means none was given and becomes 6. The settled value goes back into
    // the record, which _Genld receives too.
    if (precision < 0) {
        precision = 6;
    } else if (precision == 0 && is_general(conversion)) {
        precision = 1;
    }
    record.set_s32(field::precision, precision);

    game::kit::GuestStackFrame frame(ctx, digit_buffer_bytes + 16);
    const uint32_t buffer = frame.reserve(digit_buffer_bytes);
    const uint32_t quotient_record = frame.reserve(8);

    // The top halfword holds the sign, the 11 exponent bits and the highest four fraction bits.
    const uint16_t high = record.u16(field::value);
    const uint32_t biased_exponent = (high & 0x7FF0u) >> 4;
    int32_t exponent = 0;
    int32_t significant = 0;
    // One byte stays free in front of the digits for a carry out of the first one.
    uint32_t digits = buffer + 1;

    // An exponent of all ones marks infinity when the fraction is zero and NaN otherwise, so all
    // 52 fraction bits are tested. This path sets the body length itself and skips _Genld.
    if (biased_exponent == 0x7FF) {
        const bool fraction_bits = (high & 0x000Fu) != 0 || record.u16(field::value + 2) != 0 ||
                                   record.u16(field::value + 4) != 0 || record.u16(field::value + 6) != 0;
        const uint32_t text = fraction_bits ? ms::digit_tables::not_a_number_text : ms::digit_tables::infinity_text;
        game::kit::GuestCall(rdram, ctx).word(record.u32(field::text)).word(text).word(3).call(ms::c_library::memcpy);
        record.set_s32(field::body_len, 3);
        return;
    }

    if (biased_exponent != 0) { // zero and subnormal values print as zero
        // Overwrites the exponent of the value stored in the record, leaving its magnitude in [1,
        // 2). x was loaded earlier and keeps the full value.
        record.set_u16(field::value, static_cast<uint16_t>((high & 0x800Fu) | 0x3FF0u));
        // Gives e with |x| < 2^e. For 1000.0 the biased exponent is 1032, so e is 10, and the
        // estimate below becomes 3 - 4 = -1.
        exponent = static_cast<int32_t>(biased_exponent) - 1022;
        if (x < 0.0) {
            x = -x; // the sign is in the prefix already
        }
        // log10(2) ~ 0.30103, started a little low so the scaled value keeps its leading digits.
        exponent = exponent * 30103 / 100000 - 4;
        if (exponent < 0) {
            // Rounded up to a multiple of four: -1 gives n = 4, and 1000.0 is scaled to 10000000,
            // eight integer digits.
            const auto n = static_cast<uint32_t>(-exponent + 3) & ~3u;
            exponent = -static_cast<int32_t>(n);
            for (uint32_t bit = 0; bit < ms::digit_tables::power_count && (n >> bit) != 0; ++bit) {
                if ((n >> bit) & 1u) {
                    x *= power_of_ten(rdram, bit);
                }
            }
        } else if (exponent > 0) {
            // Rounded down to a multiple of four, so the quotient still has at most eight integer
            // digits. 1e20 gives 16 and is scaled to 10000.
            exponent &= ~3;
            double factor = 1.0;
            for (uint32_t bit = 0; bit < ms::digit_tables::power_count && (exponent >> bit) != 0; ++bit) {
                if ((exponent >> bit) & 1) {
                    factor *= power_of_ten(rdram, bit);
                }
            }
            x /= factor;
        }

        // With 'f' the digits before the decimal point come on top of the precision, so the count
        // grows with the exponent. A tiny value can bring it to zero or below, and then no digits
        // are generated.
        int32_t generate = precision + (conversion == 'f' ? exponent + 10 : 6);
        if (generate > most_generated_digits) {
            generate = most_generated_digits;
        }
        // This '0' is what a carry turns into '1' when every kept digit is a 9.
        guest_put_u8(rdram, buffer, '0');
        uint32_t p = buffer + 1;
        const double step_scale = guest_f64(rdram, ms::digit_tables::hundred_million);
        // Each pass takes the integer part as a group of eight digits and scales the fraction up
        // for the next. It also stops early once x is exactly zero.
        while (generate > 0 && x > 0.0) {
            int32_t lo = trelic::truncate_to<int32_t>(x);
            generate -= digits_per_step;
            if (generate > 0) {
                x = (x - lo) * step_scale;
            }
            int32_t k = digits_per_step;
            // Digits come out lowest first, so the group is filled from its right end. For 1234,
            // slots 7 down to 4 get 4, 3, 2, 1 and the loop after this puts '0' in slots 3 to 0.
            while (lo != 0 && k > 0) {
                game::kit::GuestCall(rdram, ctx).word(quotient_record).signed_word(lo).word(10).call(
                    ms::c_library::ldiv);
                lo = static_cast<int32_t>(guest_word(rdram, quotient_record + ms::division_result::quot));
                const auto digit = static_cast<int32_t>(guest_word(rdram, quotient_record + ms::division_result::ldiv_rem));
                guest_put_u8(rdram, p + --k, static_cast<uint8_t>('0' + digit));
            }
            while (k > 0) {
                guest_put_u8(rdram, p + --k, '0');
            }
            p += digits_per_step;
        }

        int32_t generated = static_cast<int32_t>(p - (buffer + 1));
        digits = buffer + 1;
        // The first digit of the first group counts 10^7, and each leading zero skipped lowers
        // that by one. 1000.0 has exponent -4 here and ends at 3.
        exponent += 7;
        // Bounded by the digits written: with none there is nothing to skip.
        while (generated > 0 && guest_u8(rdram, digits) == '0') {
            ++digits;
            --generated;
            --exponent;
        }

        // Digits to keep: with 'f' the precision plus the exponent + 1 integer digits, with 'e'
        // one digit plus the precision, otherwise the precision alone. 1000.0 at precision 2 with
        // 'f' keeps 2 + 3 + 1 = 6.
        significant = precision + (conversion == 'f' ? exponent + 1 : (conversion == 'e' || conversion == 'E') ? 1 : 0);
        if (generated < significant) {
            significant = generated;
        }
        if (significant > 0) {
            // The first digit left out decides the rounding. Rounding up strips trailing 9s and
            // raises the digit before them: 12996 cut to four digits becomes 13. Otherwise only
            // trailing zeros are stripped.
            const uint8_t drop =
                (significant < generated && guest_u8(rdram, digits + significant) >= '5') ? '9' : '0';
            int32_t n = significant - 1;
            while (n >= 0 && guest_u8(rdram, digits + n) == drop) {
                --significant;
                --n;
            }
            if (drop == '9') {
                // n = -1 turns the 0 in front of the digits into 1.
                const uint32_t at = digits + static_cast<uint32_t>(n);
                guest_put_u8(rdram, at, static_cast<uint8_t>(guest_u8(rdram, at) + 1));
            }
            // Every kept digit was a 9, so the number is now the single 1 in front of them, one
            // decimal place higher: 9996 cut to three digits becomes 1 with exponent 4 instead of
            // 3.
            if (n < 0) {
                --digits;
                ++significant;
                ++exponent;
            }
        } else if (significant == 0 && generated > 0 && guest_u8(rdram, digits) >= '5') {
            // The first digit itself is dropped: it still carries into the 0 in front of it.
            --digits;
            // 0.75 at precision 0 with 'f' has exponent -1 and keeps no digits; its 7 rounds up,
            // which leaves the digit 1 with exponent 0.
            guest_put_u8(rdram, digits, '1');
            significant = 1;
            ++exponent;
        }
    }

    game::kit::GuestCall(rdram, ctx)
        .word(record.address())
        .word(conversion)
        .word(digits)
        .signed_word(static_cast<int16_t>(significant))
        .signed_word(static_cast<int16_t>(exponent))
        .call(_Genld);
}

} // namespace c_library_double_digits_cpp
