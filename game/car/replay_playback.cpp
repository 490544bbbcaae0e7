// Playing a frame back: the entry whose run covers the frame goes into the controller
// module's ports with the buttons of the frame before, so that button edges read as they
// did in the race, and the frame's recorded duration becomes the frame time.
#include "game/car/replay.h"
#include "game/engine/ui/controller.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace replay_playback_cpp {

using namespace game::car::replay;
namespace kit = game::kit;

uint32_t entry_at(uint32_t entries, int32_t index) {
    return entries + entry::size * static_cast<uint32_t>(index);
}

/// Plays one frame to `count` ports (port p from `arrays[p]`).
void play(uint8_t* rdram, trelic_context* ctx, uint32_t count) {
    constexpr uint32_t arrays[] = {buffer::pad0_entries, buffer::pad1_entries};
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord b(rdram, kit::Arguments(rdram, ctx).word(0));
    const int32_t c = b.s32(buffer::entry_index);
    const int32_t frame = b.s32(buffer::frame_index);
    const auto run_length = [&](int32_t index) {
        return static_cast<int32_t>(b.u8(buffer::run_lengths + static_cast<uint32_t>(index)));
    };
    // The entry whose buttons the frame before showed; the first frame has none.
    const bool first_frame = frame == 0;
    int32_t previous = c;
    if (!first_frame) {
        const int32_t m = s.s32(state::run_remaining);
        previous = m == run_length(c) ? c - 1 : c;
        s.set_s32(state::run_remaining, m - 1);
    } else {
        s.set_s32(state::run_remaining, run_length(c) - 1);
    }
    if (s.s32(state::run_remaining) < 0) {
        b.set_s32(buffer::entry_index, c + 1);
        s.set_s32(state::run_remaining, run_length(c + 1));
    }
    kit::guest_put_f32(rdram, main_data::frame_time,
                       static_cast<float>(b.u8(buffer::frame_millis + static_cast<uint32_t>(frame))) / 1000.0f);
    for (uint32_t p = 0; p < count; ++p) {
        const uint32_t now = entry_at(arrays[p], c);
        const uint32_t before = first_frame ? 0u : b.u16(entry_at(arrays[p], previous) + entry::buttons);
        kit::call_module_slot(rdram, ctx, neighbour_words::controller, game::engine::controller::slot::set_raw,
                              {p, before, b.u16(now + entry::buttons),
                               static_cast<uint32_t>(static_cast<int32_t>(b.s8(now + entry::stick_x))),
                               static_cast<uint32_t>(static_cast<int32_t>(b.s8(now + entry::stick_y)))});
    }
}

TRELIC_FUNC void rply_playOnePlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play(rdram, ctx, 1);
}

TRELIC_FUNC void rply_playTwoPlayers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play(rdram, ctx, 2);
}

} // namespace replay_playback_cpp
