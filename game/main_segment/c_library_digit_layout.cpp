// Lays out the significant digits of a double in %f or %e style: digits and the
// point go to the field's body, the digits after a leading "0." or the exponent go
// to its tail, and runs of zeros are only counted, never written.
#include "game/main_segment/c_library.h"
#include "game/main_segment/formatted_output_field.h"
#include "game/main_segment/library_remnants.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace c_library_digit_layout_cpp {

using game::kit::guest_put_u8;
using game::kit::guest_u8;

namespace {

namespace ms = game::main_segment;
namespace field = game::main_segment::print_field;

// Appends characters to the field's text and counts them as body or tail. Both parts share one run
// of memory, so all body characters must be written before the first tail character; a later body
// character would land behind the tail and shift the split between them. The record is held by
// reference and must outlive the writer.
class FieldWriter {
public:
    FieldWriter(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& record)
        : rdram_(rdram), ctx_(ctx), record_(record), text_(record.u32(field::text)) {}

    /// Characters written so far (body and tail follow each other in memory).
    uint32_t end() const { return text_ + static_cast<uint32_t>(body_ + tail_); }

    // The character is stored first and counted after, since end() depends on the counters.
    void body_char(uint8_t c) { guest_put_u8(rdram_, end(), c), ++body_; }
    void tail_char(uint8_t c) { guest_put_u8(rdram_, end(), c), ++tail_; }
    void body_digits(uint32_t from, int32_t count) { body_ += copy(from, count); }
    void tail_digits(uint32_t from, int32_t count) { tail_ += copy(from, count); }

    // The counters reach the record only here; until this call the record still holds its earlier
    // lengths.
    void finish(int32_t body_zeros, int32_t tail_zeros) const {
        record_.set_s32(field::body_len, body_);
        record_.set_s32(field::body_zeros, body_zeros);
        record_.set_s32(field::tail_len, tail_);
        record_.set_s32(field::tail_zeros, tail_zeros);
    }

private:
    int32_t copy(uint32_t from, int32_t count) {
        // Lets callers pass a count of zero or less when no digits are left, without testing for
        // it themselves.
        if (count <= 0) {
            return 0;
        }
        game::kit::GuestCall(rdram_, ctx_).word(end()).word(from).word(static_cast<uint32_t>(count)).call(
            ms::c_library::memcpy);
        return count;
    }

    uint8_t* rdram_;
    trelic_context* ctx_;
    const game::kit::GuestRecord& record_;
    uint32_t text_;
    int32_t body_ = 0;
    int32_t tail_ = 0;
};

} // namespace

// The digits stand for d.ddd times ten to the exponent: "1234" with exponent 3 is 1234, with
// exponent -1 it is 0.1234. Digits beyond the precision are cut here without rounding, so they
// must arrive already rounded.
TRELIC_FUNC void _Genld(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord record(rdram, args.word(0));
    auto conversion = static_cast<uint8_t>(args.word(1));
    uint32_t digits = args.word(2);
    int32_t significant = static_cast<int16_t>(args.word(3));
    int32_t exponent = static_cast<int16_t>(args.word(4));

    // Without any digits the value is laid out as the single digit "0", so the code below can
    // count on at least one.
    if (significant <= 0) {
        significant = 1;
        digits = ms::digit_tables::zero_text;
    }
    const uint32_t flags = record.u32(field::flags);
    const bool alternate = (flags & field::flag_alternate) != 0;
    const bool general = conversion == 'g' || conversion == 'G';
    int32_t precision = record.s32(field::precision);
    FieldWriter out(rdram, ctx, record);
    int32_t body_zeros = 0;
    int32_t tail_zeros = 0;

    // The g styles use fixed notation for exponents from -4 up to precision - 1. With precision 6,
    // 123456 (exponent 5) stays fixed, while exponent 6 goes to the e style.
    if (conversion == 'f' || (general && -4 <= exponent && exponent < precision)) {
        ++exponent; // digits in front of the point
        if (general) {
            // For g the precision counts significant digits. Cutting it to the digits present
            // drops trailing zeros unless the alternate flag is set; subtracting the digits before
            // the point then leaves the decimals. For 3.5 it goes from 6 to 2 to 1; for 1200 from
            // the digits "12" it would be -2 and is held at 0.
            if (!alternate && significant < precision) {
                precision = significant;
            }
            precision -= exponent;
            if (precision < 0) {
                precision = 0;
            }
        }
        if (exponent <= 0) {
            out.body_char('0');
            if (precision > 0 || alternate) {
                out.body_char('.');
            }
            // The zeros after the point may not exceed the precision. 0.00001 at two decimals has
            // four of them, is limited to two, and has no room left for digits: "0." and two
            // zeros.
            if (precision < -exponent) {
                exponent = -precision;
            }
            // 0.00123 at four decimals: the body is "0." with two counted zeros, two decimals
            // remain, and the tail gets "12".
            body_zeros = -exponent;
            precision += exponent;
            if (precision < significant) {
                significant = precision;
            }
            out.tail_digits(digits, significant);
            tail_zeros = precision - significant;
        } else if (significant < exponent) {
            // Fewer digits than places before the point. 1200 from "12" at two decimals gives body
            // "12" with two zeros, then tail "." with two zeros; the point has to be in the tail
            // because it follows counted zeros.
            out.body_digits(digits, significant);
            body_zeros = exponent - significant;
            if (precision > 0 || alternate) {
                out.tail_char('.');
            }
            tail_zeros = precision;
        } else {
            // The digits reach or pass the point, so zeros can occur only at the end and the body
            // holds everything: 12.5 at three decimals is "12.5" with two zeros.
            out.body_digits(digits, exponent);
            significant -= exponent;
            if (precision > 0 || alternate) {
                out.body_char('.');
            }
            if (precision < significant) {
                significant = precision;
            }
            out.body_digits(digits + static_cast<uint32_t>(exponent), significant);
            body_zeros = precision - significant;
        }
    } else {
        if (general) {
            if (significant < precision) {
                precision = significant;
            }
            // One of the significant digits stands before the point, so a precision of 2 leaves
            // one decimal; 0 would give -1 and is held at 0.
            --precision;
            if (precision < 0) {
                precision = 0;
            }
            conversion = conversion == 'g' ? 'e' : 'E';
        }
        out.body_char(guest_u8(rdram, digits));
        if (precision > 0 || alternate) {
            out.body_char('.');
        }
        if (precision > 0) {
            significant -= 1;
            if (significant > precision) {
                significant = precision;
            }
            out.body_digits(digits + 1, significant);
            body_zeros = precision - significant;
        }
        // The exponent belongs in the tail so that the body's zeros fall before it: 1.5 at three
        // decimals is "1.5", two zeros, "e+00".
        out.tail_char(conversion);
        if (exponent >= 0) {
            out.tail_char('+');
        } else {
            out.tail_char('-');
            exponent = -exponent;
        }
        // At least two exponent digits are written: 5 gives "05" and 123 gives "123". From 1000 on
        // the hundreds digit is written even when it is 0, so 1005 keeps its place values.
        if (exponent >= 1000) {
            out.tail_char(static_cast<uint8_t>('0' + exponent / 1000));
            exponent %= 1000;
            out.tail_char(static_cast<uint8_t>('0' + exponent / 100));
            exponent %= 100;
        } else if (exponent >= 100) {
            out.tail_char(static_cast<uint8_t>('0' + exponent / 100));
            exponent %= 100;
        }
        out.tail_char(static_cast<uint8_t>('0' + exponent / 10));
        out.tail_char(static_cast<uint8_t>('0' + exponent % 10));
    }
    out.finish(body_zeros, tail_zeros);

    // Zero padding applies only without left alignment. The lengths are read back from the record,
    // so finish must have run. With width 8, one lead character, body "1.5" and one counted zero,
    // the length is 5 and three lead zeros are set; a field that already fills its width is left
    // alone.
    if ((flags & (field::flag_zero | field::flag_left)) == field::flag_zero) {
        const int32_t length = record.s32(field::lead_len) + record.s32(field::body_len) + body_zeros +
                               record.s32(field::tail_len) + tail_zeros;
        if (length < record.s32(field::width)) {
            record.set_s32(field::lead_zeros, record.s32(field::width) - length);
        }
    }
}

} // namespace c_library_digit_layout_cpp
