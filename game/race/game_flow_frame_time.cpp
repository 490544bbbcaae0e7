// The frame step every timer of the game subtracts: the graphics manager's raw frame time
// held between the debug menu's lower limit and the module's ceiling, then either capped or
// cut to whole milliseconds (at most 255 of them), and never left at zero or below.
#include <cstdint>

#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/race/game_flow.h"
#include "qev/translated_function.h"
#include "trelic/abi.h"

namespace game_flow_frame_time_cpp {

using namespace game::race::game_flow;
using game::kit::guest_word;
namespace gmgr_slot = game::engine::graphics_manager::slot;

TRELIC_FUNC void game_updateFrameTime(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const float raw =
        game::kit::call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::get_frame_time).f0;
    const float lowest = game::kit::guest_f32(rdram, globals::minimum_frame_step);
    float step = raw;
    if (lowest > raw) {
        step = lowest;
    } else if (const float ceiling = s.f32(state::frame_time_ceiling); raw > ceiling) {
        step = ceiling;
    }

    const float cap = s.f32(state::frame_step_cap);
    if (step > cap && cap > lowest) {
        step = cap;
    } else {
        int32_t milliseconds = trelic::truncate_to_word(step * 1000.0f);
        // QUIRK: a negative step counts as -1 ms, whose low byte gives 255 ms; only the low
        // byte is kept, so steps of 256 ms and more wrap.
        if (milliseconds < 0) {
            milliseconds = -1;
        }
        step = static_cast<float>(milliseconds & 0xFF) / 1000.0f;
    }
    if (!(step > 0.0f)) {
        guest_word(rdram, globals::frame_time) = s.u32(state::default_frame_step);
        return;
    }
    game::kit::guest_put_f32(rdram, globals::frame_time, step);
}

} // namespace game_flow_frame_time_cpp
