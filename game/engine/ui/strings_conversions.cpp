// Numbers to text and text to numbers: the formatter's integer field and its float
// with two fraction digits, the digit characters, and the reader of a field width.
#include "game/engine/ui/strings.h"

#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace game::engine::strings {

namespace {

/// The number of radix digits of the magnitude: 1 for 0.
uint32_t digit_count(uint32_t magnitude, uint32_t radix) {
    // MENDED: the game counted with a running 32-bit power of the radix, which wraps: from
    // 1,410,065,408 in decimal the count went wrong, and from 2^28 in hexadecimal and 2^31 in
    // binary the power reached 0 and the count never ended. The power is 64-bit here.
    uint32_t digits = 1;
    for (uint64_t power = radix; radix >= 2 && power <= magnitude; power *= radix) {
        ++digits;
    }
    return digits;
}

uint8_t digit_character(uint8_t* rdram, trelic_context* ctx, uint32_t digit) {
    return static_cast<uint8_t>(module.call(rdram, ctx, qzStrHexDigit_offset, {digit}).v0);
}

} // namespace

} // namespace game::engine::strings

namespace strings_conversions_cpp {

using namespace game::engine::strings;
using game::kit::guest_put_u8;
using game::kit::guest_s32;
using game::kit::guest_u8;
using game::kit::guest_word;

TRELIC_FUNC void qzStrFormatInt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t value = args.signed_word(0);
    const uint32_t radix = args.word(1) & 0xFFFFu;
    const uint32_t position_address = args.word(2);
    const uint32_t buffer = args.word(3);
    const int32_t width = args.signed_word(4);
    const bool left_aligned = args.word(5) != 0;
    const bool zero_padded = args.word(6) != 0;

    const bool negative = value < 0;
    uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    const uint32_t digits = digit_count(magnitude, radix);
    const uint32_t sign = negative ? 1u : 0u;
    const uint32_t field = width >= 1 ? static_cast<uint32_t>(width) : sign + digits;
    const auto position = static_cast<uint32_t>(guest_s32(rdram, position_address));

    // MENDED: no number has digits in a radix below 2 (the game's count never ended and its
    // division trapped); no caller passes one, and such a field is left blank.
    const bool has_digits = radix >= 2;
    // The field fills from its right end, one byte a step: digits least significant first.
    uint32_t digits_left = digits;
    uint32_t sign_left = sign;
    for (uint32_t step = 0; step < field; ++step) {
        const uint32_t to_fill = field - step;
        // Left-aligned, the number waits while it is shorter than the room left: the blanks
        // at the field's right end come first.
        const bool number_waits = left_aligned && sign_left + digits_left < to_fill;
        uint8_t byte = ' ';
        if (has_digits && !number_waits) {
            if (digits_left > 0) {
                byte = digit_character(rdram, ctx, magnitude % radix);
                magnitude /= radix;
                --digits_left;
            } else if (zero_padded && !left_aligned) {
                byte = negative && to_fill == 1 ? '-' : '0'; // the sign takes the leftmost byte
            } else if (sign_left != 0) {
                byte = '-'; // right beside the digits
                sign_left = 0;
            }
        }
        guest_put_u8(rdram, buffer + position + field - 1 - step, byte);
    }
    guest_word(rdram, position_address) = position + field;
}

TRELIC_FUNC void qzStrFormatFloat(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    float value = args.single();
    const uint32_t position_address = args.word();
    const uint32_t buffer = args.word();

    const bool negative = 0.0f > value;
    if (negative) {
        value = -value;
    }
    // Never negative: the value is positive now, and NaN or a value past the word's range
    // truncates to 0x7FFFFFFF.
    const int32_t whole = game::engine::truncate_to_word(value);
    const uint32_t integer_digits = digit_count(static_cast<uint32_t>(whole), 10);
    const uint32_t sign = negative ? 1u : 0u;
    const auto position = static_cast<uint32_t>(guest_s32(rdram, position_address));
    const uint32_t point = buffer + position + sign + integer_digits;
    guest_put_u8(rdram, point, '.');

    // Two fraction digits, cut off, never rounded (2.999 gives 2.99).
    float fraction = value - static_cast<float>(whole);
    for (uint32_t k = 0; k < 2; ++k) {
        const double scaled = static_cast<double>(fraction) * 10.0;
        const auto digit = static_cast<uint16_t>(game::engine::truncate_to_word(scaled));
        guest_put_u8(rdram, point + 1 + k, digit_character(rdram, ctx, digit));
        fraction = static_cast<float>(scaled - digit);
    }
    int32_t rest = whole;
    for (uint32_t k = 0; k < integer_digits; ++k) {
        guest_put_u8(rdram, point - 1 - k, digit_character(rdram, ctx, static_cast<uint32_t>(rest % 10)));
        rest /= 10;
    }
    if (negative) {
        guest_put_u8(rdram, buffer + position, '-');
    }
    guest_word(rdram, position_address) = position + sign + integer_digits + 3;
}

TRELIC_FUNC void qzStrHexDigit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = game::kit::Arguments(rdram, ctx).word(0) & 0xFFFFu;
    uint32_t character = ' ';
    if (value < 10) {
        character = '0' + value;
    } else if (value < 16) {
        character = 'a' + (value - 10);
    }
    game::kit::return_unsigned(ctx, character);
}

TRELIC_FUNC void qzStrDigitValue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto character = static_cast<uint8_t>(game::kit::Arguments(rdram, ctx).word(0));
    const bool digit = character >= '0' && character <= '9';
    game::kit::return_signed(ctx, digit ? character - '0' : 0);
}

TRELIC_FUNC void qzStrParseDecimal(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
    const auto length = static_cast<int32_t>(module.call(rdram, ctx, qzStrLen_offset, {text}).v0);
    // QUIRK: every byte counts as a digit, a non-digit as 0 ('1a2' reads 102); no sign, and the value wraps.
    uint32_t value = 0;
    for (int32_t i = 0; i < length; ++i) {
        value += module.call(rdram, ctx, qzStrDigitValue_offset, {guest_u8(rdram, text + static_cast<uint32_t>(i))}).v0;
        if (i != length - 1) {
            value *= 10;
        }
    }
    game::kit::return_signed(ctx, static_cast<int32_t>(value));
}

} // namespace strings_conversions_cpp
