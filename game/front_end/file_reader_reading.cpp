// Reading the open file: what the buffer still holds is handed out first, whole
// 4096-byte pieces of the cartridge go straight to the destination, and the last piece
// goes through the buffer, whose rest serves the next reads. Writing does nothing.
#include <algorithm>

#include "game/front_end/file_reader.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace file_reader_reading_cpp {

using namespace game::front_end::file_reader;
namespace kit = game::kit;

constexpr auto piece = static_cast<int32_t>(state::buffer_bytes);

/// The buffer's bytes not handed out yet; 0 unless its counts lie inside it.
int32_t unread_bytes(const kit::GuestRecord& s) {
    const int32_t held = s.s32(state::buffer_held);
    const int32_t handed_out = s.s32(state::buffer_handed_out);
    // MENDED: counts outside the buffer made the hand-out copy from past its end.
    if (held < 0 || held > piece || handed_out < 0 || handed_out > held) {
        return 0;
    }
    return held - handed_out;
}

TRELIC_FUNC void filr_write(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_signed(ctx, 0);
}

TRELIC_FUNC void filr_read(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The descriptor is always the one file's.
    const kit::Arguments args(rdram, ctx);
    uint32_t destination = args.word(1);
    int32_t remaining = args.signed_word(2);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t data = s.u32(state::file_data);
    if (data == 0) {
        kit::return_signed(ctx, 0);
        return;
    }
    const uint32_t buffer = module.address_of(state::buffer);
    if (s.s32(state::buffer_held) != 0) {
        const int32_t handed_out = s.s32(state::buffer_handed_out);
        const int32_t count = std::max(0, std::min(remaining, unread_bytes(s)));
        kit::copy_guest_bytes(rdram, destination, buffer + static_cast<uint32_t>(handed_out),
                              static_cast<uint32_t>(count));
        s.set_s32(state::buffer_handed_out, handed_out + count);
        destination += static_cast<uint32_t>(count);
        remaining -= count;
        if (remaining <= 0) {
            kit::return_signed(ctx, 0);
            return;
        }
    }
    if (s.s32(state::buffer_held) != 0 && s.s32(state::buffer_handed_out) != s.s32(state::buffer_held)) {
        kit::return_signed(ctx, 1);
        return;
    }
    while (remaining > 0) {
        const uint32_t offset = s.u32(state::file_offset);
        s.set_u32(state::file_offset, offset + state::buffer_bytes);
        if (remaining > piece) {
            if ((destination & 1u) == 0) {
                kit::engine_copy_memory(rdram, ctx, destination, data + offset, state::buffer_bytes);
            } else {
                // MENDED: a destination left odd by the buffer's bytes made the cartridge
                // copy stop the game (its transfers need even addresses); such a piece
                // goes through the buffer instead.
                kit::engine_copy_memory(rdram, ctx, buffer, data + offset, state::buffer_bytes);
                kit::copy_guest_bytes(rdram, destination, buffer, state::buffer_bytes);
            }
            destination += state::buffer_bytes;
            remaining -= piece;
            continue;
        }
        // QUIRK: the last piece is read whole, past the file's end if need be: files carry no length.
        kit::engine_copy_memory(rdram, ctx, buffer, data + offset, state::buffer_bytes);
        s.set_s32(state::buffer_held, piece);
        s.set_s32(state::buffer_handed_out, remaining);
        kit::copy_guest_bytes(rdram, destination, buffer, static_cast<uint32_t>(remaining));
        remaining = 0;
    }
    kit::return_signed(ctx, 0);
}

} // namespace file_reader_reading_cpp
