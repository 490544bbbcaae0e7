// One conversion of the formatted output: takes its argument from the argument
// list, puts the prefix (sign, alternate-form prefix or a single character) into
// the prefix buffer and has the digits converted behind it.
#include "game/main_segment/c_library.h"
#include "game/main_segment/formatted_output.h"
#include "game/main_segment/formatted_output_field.h"
#include "game/main_segment/library_remnants.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace formatted_output_field_cpp {

using game::kit::guest_put_doubleword;
using game::kit::guest_put_u16;
using game::kit::guest_put_u8;
using game::kit::guest_word;

namespace {

namespace ms = game::main_segment;
namespace field = game::main_segment::print_field;
using field::ArgumentList;

/// The integer argument of d, i, o, u and x: 8 bytes under L, else a sign-extended word.
int64_t integer_argument(ArgumentList& list, uint8_t qualifier) {
    return qualifier == 'L' ? static_cast<int64_t>(list.doubleword()) : list.sign_extended_word();
}

} // namespace

TRELIC_FUNC void _Putfld(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord record(rdram, args.word(0));
    ArgumentList list(rdram, args.word(1));
    const auto conversion = static_cast<uint8_t>(args.word(2));
    const uint32_t prefix = args.word(3);

    for (uint32_t count : {field::lead_len, field::lead_zeros, field::body_len, field::body_zeros, field::tail_len,
                           field::tail_zeros}) {
        record.set_s32(count, 0);
    }
    const uint32_t flags = record.u32(field::flags);
    const uint8_t qualifier = record.u8(field::qualifier);
    const auto put_prefix = [&](uint8_t c) {
        const int32_t at = record.s32(field::lead_len);
        guest_put_u8(rdram, prefix + static_cast<uint32_t>(at), c);
        record.set_s32(field::lead_len, at + 1);
    };
    const auto set_value = [&](uint64_t value) {
        guest_put_doubleword(rdram, record.field_address(field::value), value);
    };
    const auto convert = [&](trelic_func_t* converter, uint8_t as) {
        record.set_u32(field::text, prefix + record.u32(field::lead_len));
        game::kit::GuestCall(rdram, ctx).word(record.address()).word(as).call(converter);
    };

    switch (conversion) {
    case 'd':
    case 'i': {
        int64_t value = integer_argument(list, qualifier);
        if (qualifier == 'h') {
            value = static_cast<int16_t>(value);
        }
        set_value(static_cast<uint64_t>(value));
        if (value < 0) {
            put_prefix('-');
        } else if (flags & field::flag_plus) {
            put_prefix('+');
        } else if (flags & field::flag_space) {
            put_prefix(' ');
        }
        convert(_Litob, conversion);
        break;
    }
    case 'o':
    case 'u':
    case 'x':
    case 'X': {
        auto value = static_cast<uint64_t>(integer_argument(list, qualifier));
        if (qualifier == 0) {
            value &= 0xFFFFFFFFu;
        } else if (qualifier == 'h') {
            value &= 0xFFFFu;
        } // with l the sign extension stays: a negative word prints as 64 bits
        set_value(value);
        if (flags & field::flag_alternate) {
            put_prefix('0');
            if (conversion == 'x' || conversion == 'X') {
                put_prefix(conversion);
            }
        }
        convert(_Litob, conversion);
        break;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G': {
        const uint64_t bits = list.doubleword();
        set_value(bits);
        if (bits >> 63) {
            put_prefix('-');
        } else if (flags & field::flag_plus) {
            put_prefix('+');
        } else if (flags & field::flag_space) {
            put_prefix(' ');
        }
        convert(_Ldtob, conversion);
        break;
    }
    case 'c':
        put_prefix(static_cast<uint8_t>(list.word()));
        break;
    case 's': {
        const uint32_t string = list.word();
        record.set_u32(field::text, string);
        int32_t length = static_cast<int32_t>(
            game::kit::GuestCall(rdram, ctx).word(string).call(ms::c_library::strlen).v0);
        const int32_t precision = record.s32(field::precision);
        if (precision >= 0 && precision < length) {
            length = precision;
        }
        record.set_s32(field::body_len, length);
        break;
    }
    case 'p':
        set_value(static_cast<uint64_t>(list.sign_extended_word()));
        convert(_Litob, 'x');
        break;
    case 'n': {
        const uint32_t target = list.word();
        const int32_t count = record.s32(field::nchar);
        if (qualifier == 'h') {
            guest_put_u16(rdram, target, static_cast<uint16_t>(count));
        } else if (qualifier == 'L') {
            guest_put_doubleword(rdram, target, static_cast<uint32_t>(count));
        } else {
            guest_word(rdram, target) = static_cast<uint32_t>(count);
        }
        break;
    }
    default: // '%' and any other character stand for themselves
        put_prefix(conversion);
        break;
    }
}

} // namespace formatted_output_field_cpp
