// Texts between ASCII and the Controller Pak's character set: space, digits, capitals and
// fourteen punctuation characters from the module's table; the pak's texts end at a 0 code.
#include "game/engine/ui/controller.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace controller_pak_names_cpp {

using namespace game::engine::controller;
using game::kit::Arguments;

namespace {

uint8_t table_entry(uint8_t* rdram, uint32_t index) { return module.cells(rdram).u8(state::pak_char_table + index); }

/// The first entry of the punctuation table that is `c`, or the table's size.
uint32_t table_position(uint8_t* rdram, uint8_t c) {
    uint32_t index = 0;
    while (index < state::pak_char_table_size && table_entry(rdram, index) != c) {
        ++index;
    }
    return index;
}

} // namespace

TRELIC_FUNC void qzContAsciiToPakChar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto c = static_cast<uint8_t>(Arguments(rdram, ctx).word(0));
    uint8_t code = pak_char::above_letters;
    if (c < ' ') {
        code = pak_char::end;
    } else if (c == ' ') {
        code = pak_char::space;
    } else if (c < '0') {
        const uint32_t position = table_position(rdram, c);
        code = position < state::pak_char_table_size ? static_cast<uint8_t>(pak_char::first_table + position)
                                                     : pak_char::not_in_table;
    } else if (c <= '9') {
        code = static_cast<uint8_t>(c - '0' + pak_char::first_digit);
    } else if (c <= 'Z') {
        // QUIRK: ':' to '@' run on below 'A' into the codes of '3' to '9', as the game's subtraction does.
        code = static_cast<uint8_t>(c - 'A' + pak_char::first_letter);
    }
    game::kit::return_unsigned(ctx, code);
}

TRELIC_FUNC void qzContPakCharToAscii(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto code = static_cast<uint8_t>(Arguments(rdram, ctx).word(0));
    uint8_t c = pak_char::unknown_ascii;
    if (code == pak_char::space) {
        c = ' ';
    } else if (code >= pak_char::first_digit && code < pak_char::first_letter) {
        c = static_cast<uint8_t>(code - pak_char::first_digit + '0');
    } else if (code >= pak_char::first_letter && code < pak_char::first_table) {
        c = static_cast<uint8_t>(code - pak_char::first_letter + 'A');
    } else if (code >= pak_char::first_table && code <= pak_char::last_table) {
        c = table_entry(rdram, code - pak_char::first_table);
    }
    game::kit::return_unsigned(ctx, c);
}

TRELIC_FUNC void qzContEncodePakName(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const uint32_t source = args.word(1);
    const int32_t count = args.signed_word(2);
    // The source is read up to its end; the field is filled with 0 from there.
    bool ended = false;
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t at = static_cast<uint32_t>(k);
        uint8_t code = 0;
        if (!ended) {
            const uint8_t c = game::kit::guest_u8(rdram, source + at);
            ended = c == 0;
            code = ended ? 0 : static_cast<uint8_t>(module.call(rdram, ctx, qzContAsciiToPakChar_offset, {c}).v0);
        }
        game::kit::guest_put_u8(rdram, destination + at, code);
    }
}

TRELIC_FUNC void qzContPakToAsciiString(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const uint32_t source = args.word(1);
    const int32_t count = args.signed_word(2);
    bool ended = false;
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t at = static_cast<uint32_t>(k);
        uint8_t c = 0;
        if (!ended) {
            const uint8_t code = game::kit::guest_u8(rdram, source + at);
            ended = code == pak_char::end;
            c = ended ? 0 : static_cast<uint8_t>(module.call(rdram, ctx, qzContPakCharToAscii_offset, {code}).v0);
        }
        game::kit::guest_put_u8(rdram, destination + at, c);
    }
    // One byte past the field: the text's terminator.
    game::kit::guest_put_u8(rdram, destination + static_cast<uint32_t>(count), 0);
}

} // namespace controller_pak_names_cpp
