// Scalar and cursor reads that work on RAM and ROM addresses alike.
#include "game/main_segment/file_slots.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/memory_copy.h"
#include "qev/translated_function.h"

using game::kit::copy_guest_bytes;
using game::kit::guest_put_u8;
using game::kit::guest_u8;
using game::kit::guest_word;

namespace game::main_segment {

void copy_to_ram(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t count) {
    if (!is_ram_address(source)) {
        kit::GuestCall(rdram, ctx).word(destination).word(source).word(count).call(qzMemCopy_address);
        return;
    }
    copy_guest_bytes(rdram, destination, source, count);
}

uint64_t read_scalar(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t size) {
    if (size != 1 && size != 2 && size != 4 && size != 8) {
        return 0;
    }
    uint32_t from = address;
    // QUIRK: a 1-byte ROM scalar goes through the even-only ROM copy, which stops the game, as the game does.
    // ROM bytes come through a local buffer; 8-aligned so the copy can use one DMA.
    kit::GuestStackFrame frame(ctx, 8);
    if (!is_ram_address(address)) {
        from = frame.reserve(8, 8);
        copy_to_ram(rdram, ctx, from, address, size);
    }
    uint64_t value = 0;
    for (uint32_t i = 0; i < size; ++i) {
        value = (value << 8) | guest_u8(rdram, from + i);
    }
    return value;
}

} // namespace game::main_segment

namespace scalar_reads_cpp {

using namespace game::main_segment;

TRELIC_FUNC void qzReadScalar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    game::kit::return_doubleword(ctx, read_scalar(rdram, ctx, args.word(0), args.word(1)));
}

TRELIC_FUNC void qzCursorRead(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const uint32_t cursor_address = args.word(1);
    const uint32_t size = args.word(2);
    const uint32_t cursor = guest_word(rdram, cursor_address);
    if (size >= 9) {
        copy_to_ram(rdram, ctx, destination, cursor, size);
    } else if (size == 1 || size == 2 || size == 4 || size == 8) {
        const uint64_t value = read_scalar(rdram, ctx, cursor, size);
        for (uint32_t i = 0; i < size; ++i) {
            guest_put_u8(rdram, destination + i, static_cast<uint8_t>(value >> (8 * (size - 1 - i))));
        }
    }
    guest_word(rdram, cursor_address) = cursor + size;
}

} // namespace scalar_reads_cpp
