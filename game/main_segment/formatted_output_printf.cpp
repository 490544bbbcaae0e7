// The formatted-output engine: walks the format, reads flags, width, precision and
// qualifier of each conversion, has _Putfld build the field and emits its pieces
// through the caller's output routine (a guest function). Fills come from the
// game's constant runs of spaces and zeros, so no fill is ever built in memory.
#include "game/main_segment/c_library.h"
#include "game/main_segment/formatted_output.h"
#include "game/main_segment/formatted_output_field.h"
#include "game/main_segment/library_remnants.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

using game::kit::guest_put_u8;
using game::kit::guest_u8;
using game::kit::guest_word;

namespace formatted_output_printf_cpp {
namespace {

namespace ms = game::main_segment;
namespace field = game::main_segment::print_field;
namespace tables = game::main_segment::print_tables;

/// Width and precision stop growing once they reach this.
constexpr int32_t number_cap = 999;

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// Carries the output routine's state word from call to call: each non-zero result becomes the
// first argument of the next call. The record is held by reference and must outlive the emitter.
class Emitter {
public:
    Emitter(uint8_t* rdram, trelic_context* ctx, uint32_t routine, uint32_t state, const game::kit::GuestRecord& record)
        : rdram_(rdram), ctx_(ctx), routine_(routine), state_(state), record_(record) {}

    /// False once the output routine has failed.
    bool put(uint32_t source, int32_t count) {
        // A zero or negative count succeeds without a call, so callers can pass empty pieces
        // unchecked.
        if (count <= 0) {
            return true;
        }
        const uint32_t next = game::kit::GuestCall(rdram_, ctx_)
                                  .word(state_)
                                  .word(source)
                                  .word(static_cast<uint32_t>(count))
                                  .call(routine_)
                                  .v0;
        // Zero means failure: the state and nchar stay as the last accepted piece left them.
        if (next == 0) {
            return false;
        }
        state_ = next;
        record_.set_s32(field::nchar, record_.s32(field::nchar) + count);
        return true;
    }

    // Sends full runs and then the remainder, since one call can take at most fill_run characters
    // from the constant run. Two and a half runs go out as three calls; a count of zero or less
    // emits nothing and succeeds.
    bool fill(uint32_t run, int32_t count) {
        for (; count > 0; count -= static_cast<int32_t>(tables::fill_run)) {
            if (!put(run, count < static_cast<int32_t>(tables::fill_run) ? count : static_cast<int32_t>(tables::fill_run))) {
                return false;
            }
        }
        return true;
    }

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t routine_;
    uint32_t state_;
    const game::kit::GuestRecord& record_;
};

/// Address of `c` in a zero-terminated table, or 0.
/// MENDED: the terminator never matches, so a format cut off inside a conversion is not read past its end.
uint32_t find_in_table(uint8_t* rdram, trelic_context* ctx, uint32_t table, uint8_t c) {
    // strchr counts the terminator as part of the string and would return its address here, which
    // callers would take for a match.
    if (c == 0) {
        return 0;
    }
    return game::kit::GuestCall(rdram, ctx).word(table).word(c).call(ms::c_library::strchr).v0;
}

/// Emits one finished field: fill, prefix, zeros, body, zeros, tail, zeros (fill last when left-justified).
bool emit_field(uint8_t* rdram, Emitter& out, const game::kit::GuestRecord& record, uint32_t prefix) {
    const int32_t lead_len = record.s32(field::lead_len);
    const int32_t lead_zeros = record.s32(field::lead_zeros);
    const int32_t body_len = record.s32(field::body_len);
    const int32_t body_zeros = record.s32(field::body_zeros);
    const int32_t tail_len = record.s32(field::tail_len);
    const int32_t tail_zeros = record.s32(field::tail_zeros);
    // What remains of the width is padding: width 6 with a prefix of 1 and a body of 2 leaves 3
    // spaces. It goes negative when the pieces are wider than the field, and fill then emits
    // nothing.
    const int32_t width =
        record.s32(field::width) - (lead_len + lead_zeros + body_len + body_zeros + tail_len + tail_zeros);
    record.set_s32(field::width, width);
    const bool left = (record.u32(field::flags) & field::flag_left) != 0;
    const uint32_t text = record.u32(field::text);
    // The && chain sets the output order and stops at the first failed piece. Body and tail are
    // adjacent in the text, with body_zeros inserted between them: text "1ab" with body_len 1,
    // body_zeros 3 and tail_len 2 comes out as "1000ab".
    return (left || out.fill(tables::spaces, width)) && out.put(prefix, lead_len) &&
           out.fill(tables::zeros, lead_zeros) && out.put(text, body_len) && out.fill(tables::zeros, body_zeros) &&
           out.put(text + static_cast<uint32_t>(body_len), tail_len) && out.fill(tables::zeros, tail_zeros) &&
           (!left || out.fill(tables::spaces, width));
}

} // namespace

// Takes the output routine, its first state word, the format and the address of the variable
// arguments. Each pass of the main loop handles one literal stretch and the conversion after it.
TRELIC_FUNC void _Printf(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t routine = args.word(0);
    const uint32_t state = args.word(1);
    uint32_t format = args.word(2);

    game::kit::GuestStackFrame frame(ctx, field::record_bytes + field::prefix_buffer_bytes + 16);
    const game::kit::GuestRecord record(rdram, frame.reserve(field::record_bytes, 8));
    const uint32_t prefix = frame.reserve(field::prefix_buffer_bytes);
    // The argument cursor lives in guest memory because _Putfld receives its address too. Both
    // work on the same word, so a '*' taken here moves the cursor on before _Putfld runs.
    const uint32_t list = frame.reserve(4);
    guest_word(rdram, list) = args.word(3);
    record.set_s32(field::nchar, 0);

    Emitter out(rdram, ctx, routine, state, record);
    // Every exit returns the characters accepted so far, also after a failed output call.
    const auto finish = [&] { game::kit::return_signed(ctx, record.s32(field::nchar)); };
    const auto take_word = [&] { return static_cast<int32_t>(field::ArgumentList(rdram, list).word()); };
    const auto read_number = [&] {
        int32_t number = 0;
        for (; is_digit(guest_u8(rdram, format)); ++format) {
            // The cap is tested before the multiplication, so the result can pass it but never
            // exceeds 9989 (998 followed by a 9). Further digits are still skipped, and no digits
            // at all give 0.
            if (number < number_cap) {
                number = number * 10 + (guest_u8(rdram, format) - '0');
            }
        }
        return number;
    };

    for (;;) {
        const uint32_t literal = format;
        while (guest_u8(rdram, format) != '%' && guest_u8(rdram, format) != 0) {
            ++format;
        }
        // The literal goes out before the end test, so text after the last conversion is not lost.
        // Adjacent conversions give an empty literal, which put accepts.
        if (!out.put(literal, static_cast<int32_t>(format - literal)) || guest_u8(rdram, format) == 0) {
            return finish();
        }
        ++format;

        uint32_t flags = 0;
        for (uint32_t found; (found = find_in_table(rdram, ctx, tables::flag_characters, guest_u8(rdram, format))) != 0;
             ++format) {
            // The match's offset in flag_characters selects a 4-byte mask in the parallel table:
            // offset 2 reads flag_bits + 8. Repeated flags change nothing, as the masks are ORed.
            flags |= guest_word(rdram, tables::flag_bits + 4 * (found - tables::flag_characters));
        }

        int32_t width = 0;
        if (guest_u8(rdram, format) == '*') {
            width = take_word();
            // A negative width argument means left justification: -8 becomes width 8 with
            // flag_left set.
            if (width < 0) {
                width = -width;
                flags |= field::flag_left;
            }
            ++format;
        } else {
            width = read_number();
        }

        // -1 stands for no precision, which differs from 0: a '.' without digits gives 0 through
        // read_number.
        int32_t precision = -1;
        if (guest_u8(rdram, format) == '.') {
            ++format;
            if (guest_u8(rdram, format) == '*') {
                precision = take_word(); // a negative one stays: no precision
                ++format;
            } else {
                precision = read_number();
            }
        }

        uint8_t qualifier = 0;
        if (find_in_table(rdram, ctx, tables::qualifier_letters, guest_u8(rdram, format)) != 0) {
            qualifier = guest_u8(rdram, format++);
            // The record has a single byte for the qualifier, so "ll" is folded into 'L'.
            if (qualifier == 'l' && guest_u8(rdram, format) == 'l') {
                qualifier = 'L';
                ++format;
            }
        }

        const uint8_t conversion = guest_u8(rdram, format);
        if (conversion == 0) {
            return finish(); // the format ended inside a conversion
        }
        // These fields are set anew for each conversion; emit_field has replaced the previous
        // width with its padding count. nchar is left alone because it runs through the whole
        // call.
        record.set_u32(field::flags, flags);
        record.set_s32(field::width, width);
        record.set_s32(field::precision, precision);
        record.set_u8(field::qualifier, qualifier);
        // The result comes back through the record and the prefix buffer, not the return value.
        // The conversion character is passed on unchecked, including the second '%' of "%%".
        game::kit::GuestCall(rdram, ctx).word(record.address()).word(list).word(conversion).word(prefix).call(_Putfld);
        if (!emit_field(rdram, out, record, prefix)) {
            return finish();
        }
        ++format;
    }
}

// The output routine that sprintf hands to _Printf. Its state is the current write position, so
// returning the position after the copied bytes makes the next piece follow directly: 5 bytes at
// position p return p + 5. It adds no terminator.
TRELIC_FUNC void proutSprintf(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t position = args.word(0);
    const uint32_t count = args.word(2);
    game::kit::GuestCall(rdram, ctx).word(position).word(args.word(1)).word(count).call(
        game::main_segment::c_library::memcpy);
    game::kit::return_unsigned(ctx, position + count);
}

} // namespace formatted_output_printf_cpp

namespace game::main_segment::c_library {

void sprintf(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The register arguments go to their home slots, so the variable arguments
    // continue without a gap into the caller's stack words.
    const auto sp = static_cast<uint32_t>(ctx->r29);
    const gpr registers[4] = {ctx->r4, ctx->r5, ctx->r6, ctx->r7};
    // The four slots cover sp to sp + 15; under the MIPS o32 convention the caller's fifth
    // argument word is at sp + 16.
    for (uint32_t i = 0; i < 4; ++i) {
        guest_word(rdram, sp + 4 * i) = static_cast<uint32_t>(registers[i]);
    }
    const uint32_t destination = static_cast<uint32_t>(registers[0]);
    // The variable arguments start at sp + 8, after the destination and format slots. With three
    // of them, the first two come from the home slots and the third from the caller's stack at sp
    // + 16.
    const auto written = static_cast<int32_t>(kit::GuestCall(rdram, ctx)
                                                  .word(proutSprintf_address)
                                                  .word(destination)
                                                  .word(static_cast<uint32_t>(registers[1]))
                                                  .word(sp + 8)
                                                  .call(_Printf)
                                                  .v0);
    // The terminator is written here and not counted in the result: 5 characters put the zero at
    // destination + 5, and an empty format puts it at the destination itself. The buffer therefore
    // needs one byte more than the text.
    if (written >= 0) {
        guest_put_u8(rdram, destination + static_cast<uint32_t>(written), 0);
    }
    kit::return_signed(ctx, written);
}

} // namespace game::main_segment::c_library
