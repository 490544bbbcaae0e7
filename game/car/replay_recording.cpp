// Recording a frame: its duration as whole milliseconds, and the pads' input run-length
// encoded, an entry standing for itself and up to 254 repeats. With two players one entry
// index covers both pads, and either pad's change starts the next entry.
#include "game/car/replay.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/controller.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace replay_recording_cpp {

using namespace game::car::replay;
namespace kit = game::kit;

struct Input {
    int8_t x;
    int8_t y;
    uint16_t buttons;
    bool operator==(const Input&) const = default;
};

/// The frame's duration as the byte the buffer keeps: 255 past the ceiling, else the
/// low byte of the whole milliseconds, 0 stored as 1.
uint8_t millis_byte(float seconds, float ceiling) {
    if (seconds > ceiling) {
        return 255;
    }
    // QUIRK: a time the console cannot convert to a word (NaN, or past its range) gives the
    // conversion's invalid result 0x7FFFFFFF, whose low byte is 255.
    const auto byte = static_cast<uint8_t>(game::engine::truncate_to_word(seconds * 1000.0f) & 0xFF);
    return byte == 0 ? 1 : byte;
}

Input read_pad(uint8_t* rdram, trelic_context* ctx, uint32_t port) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t buttons = frame.reserve(2, 2);
    const uint32_t x = frame.reserve(1, 1);
    const uint32_t y = frame.reserve(1, 1);
    kit::call_module_slot(rdram, ctx, neighbour_words::controller, game::engine::controller::slot::get_raw,
                          {port, buttons, x, y});
    // START is never recorded: playback must not pause the race it shows.
    return {kit::guest_s8(rdram, x), kit::guest_s8(rdram, y),
            static_cast<uint16_t>(kit::guest_u16(rdram, buttons) & ~entry::unrecorded_buttons)};
}

Input entry_at(const kit::GuestRecord& b, uint32_t entries, int32_t index) {
    const uint32_t at = entries + entry::size * static_cast<uint32_t>(index);
    return {b.s8(at + entry::stick_x), b.s8(at + entry::stick_y), b.u16(at + entry::buttons)};
}

void put_entry(const kit::GuestRecord& b, uint32_t entries, int32_t index, const Input& input) {
    const uint32_t at = entries + entry::size * static_cast<uint32_t>(index);
    b.set_u8(at + entry::stick_x, static_cast<uint8_t>(input.x));
    b.set_u8(at + entry::stick_y, static_cast<uint8_t>(input.y));
    b.set_u16(at + entry::buttons, input.buttons);
}

/// Records one frame of `count` pads (pad p's entries in `arrays[p]`); `last_entry` is
/// the highest entry index the layout holds.
void record(uint8_t* rdram, trelic_context* ctx, uint32_t ceiling_cell, uint32_t count, int32_t last_entry) {
    constexpr uint32_t arrays[] = {buffer::pad0_entries, buffer::pad1_entries};
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord b(rdram, kit::Arguments(rdram, ctx).word(0));
    const uint32_t frame = static_cast<uint32_t>(b.s32(buffer::frame_index));
    b.set_u8(buffer::frame_millis + frame,
             millis_byte(kit::guest_f32(rdram, main_data::frame_time), s.f32(ceiling_cell)));
    Input inputs[2];
    for (uint32_t p = 0; p < count; ++p) {
        inputs[p] = read_pad(rdram, ctx, p);
    }
    const int32_t index = b.s32(buffer::entry_index);
    const auto put_all = [&](int32_t at) {
        for (uint32_t p = 0; p < count; ++p) {
            put_entry(b, arrays[p], at, inputs[p]);
        }
        b.set_u8(buffer::run_lengths + static_cast<uint32_t>(at), 0);
    };
    // QUIRK: only the module's first recording starts fresh; a later one in the same load
    // compares its first frame with the entry the last recording left at index 0.
    if (s.u8(state::new_entry_pending) != 0) {
        put_all(index);
        s.set_u8(state::new_entry_pending, 0);
        return;
    }
    bool unchanged = true;
    for (uint32_t p = 0; p < count; ++p) {
        unchanged = unchanged && entry_at(b, arrays[p], index) == inputs[p];
    }
    const uint32_t run = buffer::run_lengths + static_cast<uint32_t>(index);
    if (unchanged && b.u8(run) != buffer::longest_run) {
        b.set_u8(run, static_cast<uint8_t>(b.u8(run) + 1));
        return;
    }
    if (index == last_entry) {
        b.set_s32(buffer::entry_index, index + 1);
        s.set_u8(state::replay_full, 1);
        return;
    }
    b.set_s32(buffer::entry_index, index + 1);
    put_all(index + 1);
}

TRELIC_FUNC void rply_recordOnePlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    record(rdram, ctx, state::one_player_ceiling, 1, buffer::max_entries_one_player - 1);
}

TRELIC_FUNC void rply_recordTwoPlayers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    record(rdram, ctx, state::two_player_ceiling, 2, buffer::max_entries_two_players - 1);
}

} // namespace replay_recording_cpp
