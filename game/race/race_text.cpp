#include "game/race/race_text.h"

#include <algorithm>

#include "game/engine/ui/strings.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/race/race.h"

namespace game::race::race {

namespace {

/// Room for what a word conversion adds to its digits: a sign, or a radix prefix.
constexpr uint32_t sign_or_prefix = 2;

/// The digits of a word in a base (of its magnitude for a signed conversion).
uint32_t digits(uint32_t word, uint32_t base, bool is_signed) {
    uint64_t magnitude = word;
    if (is_signed && static_cast<int32_t>(word) < 0) {
        magnitude = 0x100000000ull - word;
    }
    uint32_t count = 1;
    while (magnitude >= base) {
        magnitude /= base;
        ++count;
    }
    return count;
}
uint32_t base_of(char conversion) {
    switch (conversion) {
    case 'o':
        return 8;
    case 'x':
    case 'X':
        return 16;
    case 'b':
        return 2;
    default:
        return 10;
    }
}

bool is_flag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
/// Where a text argument can stand: the console's 8 MiB of RAM.
constexpr uint32_t ram_start = 0x80000000u;
constexpr uint32_t ram_bytes = 8u << 20;

/// The length of the terminated text at `address`, none past `limit`.
std::optional<uint32_t> text_length(uint8_t* rdram, uint32_t address, uint32_t limit) {
    uint32_t length = 0;
    while (kit::guest_u8(rdram, address + length) != 0) {
        if (++length > limit) {
            return std::nullopt;
        }
    }
    return length;
}

} // namespace

std::optional<uint32_t> longest_text(uint8_t* rdram, uint32_t format, std::span<const uint32_t> words, uint32_t limit) {
    // Its terminator first: the scan below then never reads past it.
    if (!text_length(rdram, format, limit)) {
        return std::nullopt;
    }
    uint32_t total = 0;
    size_t argument = 0;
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
        while (is_digit(next()) && width <= limit) {
            width = 10 * width + static_cast<uint32_t>(next() - '0');
            ++at;
        }
        uint32_t precision = 0;
        const bool precise = next() == '.';
        if (precise) {
            ++at;
            while (is_digit(next()) && precision <= limit) {
                precision = 10 * precision + static_cast<uint32_t>(next() - '0');
                ++at;
            }
        }
        while (next() == 'h' || next() == 'l') {
            ++at;
        }
        const char conversion = next();
        if (conversion == '\0' || width > limit || precision > limit) {
            return std::nullopt;
        }
        ++at;
        if (conversion == '%') {
            total += std::max(width, 1u);
            continue;
        }
        if (argument == words.size()) {
            return std::nullopt;
        }
        const uint32_t word = words[argument++];
        switch (conversion) {
        case 'c':
            total += std::max(width, 1u);
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'b':
            total += std::max(width, std::max(precision, digits(word, base_of(conversion), conversion == 'd' ||
                                                                                           conversion == 'i')) +
                                             sign_or_prefix);
            break;
        case 's': {
            // A word that is no address of the console's RAM is not measured: the format
            // has taken a word meant for another conversion.
            if (word < ram_start || word - ram_start >= ram_bytes - limit) {
                return std::nullopt;
            }
            const std::optional<uint32_t> length = text_length(rdram, word, limit);
            if (!length) {
                return std::nullopt;
            }
            total += std::max(width, *length);
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return total;
}

void format_text(uint8_t* rdram, trelic_context* ctx, uint32_t buffer, uint32_t format,
                 std::initializer_list<uint32_t> words) {
    // MENDED: the game formatted the module data's formats and texts into its stack buffers
    // unchecked; a text that could run past its buffer is not formatted.
    const std::optional<uint32_t> longest =
        longest_text(rdram, format, std::span<const uint32_t>(words.begin(), words.size()), text_bytes);
    if (!longest || *longest >= text_bytes) {
        kit::guest_put_u8(rdram, buffer, 0);
        return;
    }
    kit::GuestCall print(rdram, ctx, kit::GuestCall::Prototype::variadic);
    print.word(buffer).word(format);
    for (const uint32_t word : words) {
        print.word(word);
    }
    print.call_export(kit::guest_word(rdram, slot_words::strings), engine::strings::slot::print);
}

} // namespace game::race::race
