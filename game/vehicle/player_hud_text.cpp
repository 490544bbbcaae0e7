#include "game/vehicle/player_hud_text.h"

#include <algorithm>

#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/player_calls.h"

namespace game::vehicle::player {

namespace {

/// The widest a 32-bit word prints in any of the word conversions: eleven octal digits,
/// a sign or prefix and its radix mark.
constexpr uint32_t widest_word = 13;
/// A double's conversions: the digits after the point unless given, and what the
/// exponent form adds to them (a sign, a digit, the point and "e+308").
constexpr uint32_t default_precision = 6;
constexpr uint32_t widest_exponent_form = 8;

bool is_flag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<uint32_t> longest_output(uint8_t* rdram, uint32_t format, uint32_t text_bytes, uint32_t double_digits) {
    // Its terminator first: the scan below then never reads past it.
    uint32_t length = 0;
    while (kit::guest_u8(rdram, format + length) != 0) {
        if (++length > text_bytes) {
            return std::nullopt;
        }
    }
    uint32_t total = 0;
    uint32_t at = format;
    const auto next = [&]() { return static_cast<char>(kit::guest_u8(rdram, at)); };
    while (next() != '\0') {
        if (next() != '%') {
            ++total;
            ++at;
            continue;
        }
        ++at;
        while (is_flag(next())) {
            ++at;
        }
        uint32_t width = 0;
        while (is_digit(next()) && width <= text_bytes) {
            width = 10 * width + static_cast<uint32_t>(next() - '0');
            ++at;
        }
        uint32_t precision = 0;
        const bool precise = next() == '.';
        if (precise) {
            ++at;
            while (is_digit(next()) && precision <= text_bytes) {
                precision = 10 * precision + static_cast<uint32_t>(next() - '0');
                ++at;
            }
        }
        while (next() == 'h' || next() == 'l') {
            ++at;
        }
        const char conversion = next();
        if (conversion == '\0') {
            return std::nullopt;
        }
        ++at;
        switch (conversion) {
        case '%':
            total += std::max(width, 1u);
            break;
        case 'c':
            total += std::max(width, 1u);
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            total += std::max({width, precision + 2, widest_word});
            break;
        case 'f':
        case 'F':
            if (double_digits == 0) {
                return std::nullopt;
            }
            total += std::max(width, 1 + double_digits + 1 + (precise ? precision : default_precision));
            break;
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            if (double_digits == 0) {
                return std::nullopt;
            }
            total += std::max(width, (precise ? precision : default_precision) + widest_exponent_form);
            break;
        default:
            return std::nullopt;
        }
        if (width > text_bytes || precision > text_bytes) {
            return std::nullopt;
        }
    }
    return total;
}

void format_hud_text(uint8_t* rdram, trelic_context* ctx, uint32_t buffer, uint32_t format,
                     std::initializer_list<uint32_t> words) {
    // MENDED: the game formatted the module data's formats into its stack buffer unchecked;
    // a format whose text could run past the buffer is not formatted.
    const std::optional<uint32_t> longest = longest_output(rdram, format, hud_text_bytes);
    if (!longest || *longest >= hud_text_bytes) {
        kit::guest_put_u8(rdram, buffer, 0);
        return;
    }
    kit::GuestCall print(rdram, ctx, kit::GuestCall::Prototype::variadic);
    print.word(buffer).word(format);
    for (const uint32_t word : words) {
        print.word(word);
    }
    print.call_export(kit::guest_word(rdram, module_words::strings), strg_slot::print);
}

} // namespace game::vehicle::player
