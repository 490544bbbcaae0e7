// The formatted print: plain bytes are copied, and each percent directive (flags '-'
// then '0', a width, a precision that is read past) converts the next argument of the
// caller's o32 argument words. The position in the buffer is a guest word, since the
// conversions advance it through its address.
#include "game/engine/ui/strings.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::engine::strings {

namespace {

constexpr uint32_t radix_binary = 2;
constexpr uint32_t radix_decimal = 10;
constexpr uint32_t radix_hexadecimal = 16;

/// Room for a width's digits: further left a digit adds a multiple of 10^32, which
/// is 0 in the reader's 32-bit value, so the last 32 digits give the whole run's width.
constexpr uint32_t width_digits_kept = 32;

bool is_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

/// One walk over a format: the caller's arguments, the buffer and the guest cells.
class Formatter {
public:
    Formatter(uint8_t* rdram, trelic_context* ctx, kit::ArgumentList& arguments, uint32_t buffer, uint32_t format,
              uint32_t position_address, uint32_t width_text)
        : rdram_(rdram), ctx_(ctx), arguments_(arguments), buffer_(buffer), format_(format),
          position_address_(position_address), width_text_(width_text) {}

    void run() {
        kit::guest_word(rdram_, position_address_) = 0;
        bool in_directive = false;
        for (uint8_t byte = kit::guest_u8(rdram_, format_); byte != 0; byte = next_byte()) {
            if (in_directive) {
                const Step step = directive_step(byte);
                if (step == Step::end_walk) {
                    break;
                }
                in_directive = step == Step::stay_open;
            } else if (byte == '%') {
                in_directive = true;
                width_ = -1;
                left_aligned_ = false;
                zero_padded_ = false;
            } else {
                put(byte);
            }
        }
        kit::guest_put_u8(rdram_, buffer_ + position(), 0);
    }

private:
    enum class Step { converted, stay_open, end_walk };

    /// One byte of an open directive, with the bytes its flags, width and precision take.
    Step directive_step(uint8_t byte) {
        if (byte == '-') {
            left_aligned_ = true;
            byte = next_byte();
            if (byte == 0) {
                return Step::end_walk;
            }
        }
        if (byte == '0') {
            zero_padded_ = true;
            byte = next_byte();
        }
        if (byte == 0) {
            return Step::end_walk;
        }
        if (byte >= '1' && byte <= '9') {
            byte = read_width();
            if (byte == 0) {
                return Step::end_walk;
            }
        }
        if (byte == '.') {
            // The precision is accepted and ignored.
            do {
                byte = next_byte();
            } while (is_digit(byte));
            if (byte == 0) {
                return Step::end_walk;
            }
        }
        return convert(byte) ? Step::converted : Step::stay_open;
    }

    /// Takes the run of digits at the current byte as the width; gives the byte after it.
    uint8_t read_width() {
        uint32_t run = 0;
        while (is_digit(kit::guest_u8(rdram_, format_ + index_ + run))) {
            ++run;
        }
        const uint32_t kept = run < width_digits_kept ? run : width_digits_kept;
        for (uint32_t k = 0; k < kept; ++k) {
            kit::guest_put_u8(rdram_, width_text_ + k, kit::guest_u8(rdram_, format_ + index_ + run - kept + k));
        }
        kit::guest_put_u8(rdram_, width_text_ + kept, 0);
        width_ = static_cast<int32_t>(module.call(rdram_, ctx_, qzStrParseDecimal_offset, {width_text_}).v0);
        index_ += run;
        return kit::guest_u8(rdram_, format_ + index_);
    }

    /// Converts the next argument by the letter; false for a byte that is no conversion,
    /// which writes nothing and leaves the directive open (a second '%' among them).
    bool convert(uint8_t letter) {
        switch (letter) {
        case 'x': put_integer(radix_hexadecimal); return true;
        case 'd': put_integer(radix_decimal); return true;
        case 'b': put_integer(radix_binary); return true;
        case 'f': {
            // The caller passes a double at the next 8-byte-aligned argument word; the
            // conversion takes a float, and no width or flag.
            const auto value = static_cast<float>(arguments_.double_precision());
            kit::GuestCall call(rdram_, ctx_);
            module.call(call.single(value).word(position_address_).word(buffer_), qzStrFormatFloat_offset);
            return true;
        }
        case 's': {
            const uint32_t text = arguments_.word();
            for (uint32_t at = text; kit::guest_u8(rdram_, at) != 0; ++at) {
                put(kit::guest_u8(rdram_, at));
            }
            return true;
        }
        case 'c': put(static_cast<uint8_t>(arguments_.word())); return true;
        default: return false;
        }
    }

    void put_integer(uint32_t radix) {
        const uint32_t value = arguments_.word();
        module.call(rdram_, ctx_, qzStrFormatInt_offset,
                    {value, radix, position_address_, buffer_, static_cast<uint32_t>(width_), left_aligned_ ? 1u : 0u,
                     zero_padded_ ? 1u : 0u});
    }

    uint8_t next_byte() { return kit::guest_u8(rdram_, format_ + ++index_); }
    uint32_t position() const { return kit::guest_word(rdram_, position_address_); }
    void put(uint8_t byte) {
        const uint32_t at = position();
        kit::guest_put_u8(rdram_, buffer_ + at, byte);
        kit::guest_word(rdram_, position_address_) = at + 1;
    }

    uint8_t* rdram_;
    trelic_context* ctx_;
    kit::ArgumentList& arguments_;
    uint32_t buffer_;
    uint32_t format_;
    uint32_t position_address_;
    uint32_t width_text_;
    uint32_t index_ = 0;
    int32_t width_ = -1;
    bool left_aligned_ = false;
    bool zero_padded_ = false;
};

} // namespace

} // namespace game::engine::strings

namespace strings_formatter_cpp {

using namespace game::engine::strings;

TRELIC_FUNC void qzStrPrintf(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Every argument after the format travels in the argument words, as for any variadic routine.
    game::kit::ArgumentList arguments(rdram, ctx, game::kit::ArgumentList::Prototype::variadic);
    const uint32_t buffer = arguments.word();
    const uint32_t format = arguments.word();
    game::kit::GuestStackFrame frame(ctx, 4 + width_digits_kept + 1);
    const uint32_t position_address = frame.reserve(4);
    const uint32_t width_text = frame.reserve(width_digits_kept + 1, 1);
    Formatter(rdram, ctx, arguments, buffer, format, position_address, width_text).run();
}

} // namespace strings_formatter_cpp
