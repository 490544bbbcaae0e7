// The frame-rate meter of the developer tools: the rate of each frame goes into a ring of
// 30 samples, and the meter shows the highest of them with a mark saying whether this
// frame's rate rose or fell against the previous frame's.
#include <bit>
#include <cstdint>

#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/game_flow.h"
#include "qev/translated_function.h"

namespace game_flow_frame_rate_cpp {

using namespace game::race::game_flow;
using game::kit::call_module_slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;

constexpr uint32_t meter_font = 3;
constexpr uint32_t meter_x = 140;
constexpr uint32_t meter_y = 200;
constexpr uint32_t text_bytes = 128;

// Gives the offset of a sample in the module's data, for use with the record s; it is not an
// address. Samples are 4-byte floats, so index 3 lies 12 bytes in.
uint32_t sample_cell(int32_t index) {
    return state::frame_rates + 4 * static_cast<uint32_t>(index);
}

// The next position in the ring: 28 gives 29, and 29 wraps to 0. The start value -1 of
// previous_sample gives 0.
int32_t advanced(int32_t index) {
    return index + 1 == static_cast<int32_t>(frame_rate_samples) ? 0 : index + 1;
}

float highest_sample(const game::kit::GuestRecord& s) {
    float highest = 0.0f;
    bool any = false;
    for (uint32_t i = 0; i < frame_rate_samples; ++i) {
        const float sample = s.f32(state::frame_rates + 4 * i);
        // A zero marks a cell not filled yet and is passed over. With no filled cell the result
        // stays 0.
        if (sample != 0.0f && (!any || sample > highest)) {
            highest = sample;
            any = true;
        }
    }
    return highest;
}

// Returns the offset of the mark's text, which the caller turns into an address. If the last rate
// was 28 and this one is 30, the rising mark is chosen; equal rates, or no earlier sample, give
// the unchanged mark.
uint32_t trend_mark(const game::kit::GuestRecord& s, float sample) {
    const int32_t previous = s.s32(state::previous_sample);
    if (previous != -1) {
        const float before = s.f32(sample_cell(previous));
        if (sample > before) {
            return state::mark_rising;
        }
        if (sample < before) {
            return state::mark_falling;
        }
    }
    return state::mark_unchanged;
}

// Records a sample and draws the meter in one go, so the ring advances only on frames where the
// meter is shown.
TRELIC_FUNC void game_drawFrameRate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    float frame_time = call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::get_frame_time).f0;
    // Times below the floor are replaced before the division, so a very short frame cannot put an
    // extreme rate into the ring, where it would stay the highest for 30 samples.
    if (frame_time < s.f32(state::meter_floor)) {
        frame_time = s.f32(state::meter_floor_time);
    }
    const float sample = 1.0f / frame_time;
    const int32_t index = s.s32(state::frame_rate_index);
    // Stored before the search, so this frame's rate can itself be the highest shown.
    s.set_f32(sample_cell(index), sample);
    const float highest = highest_sample(s);
    const uint32_t mark = trend_mark(s, sample);
    // Both positions move together, with previous_sample one behind: after the first call they are
    // 1 and 0, and when the index wraps to 0 the other is 29. trend_mark has to run before this
    // step, while previous_sample still names the last frame's rate.
    s.set_s32(state::frame_rate_index, advanced(index));
    s.set_s32(state::previous_sample, advanced(s.s32(state::previous_sample)));

    game::kit::GuestStackFrame frame(ctx, text_bytes);
    const uint32_t text = frame.reserve(text_bytes);
    // The rate goes as a double because a variable argument list carries floats in that form.
    game::kit::GuestCall(rdram, ctx, game::kit::GuestCall::Prototype::variadic)
        .word(text)
        .word(module.address_of(state::meter_format))
        .double_precision(static_cast<double>(highest))
        .word(module.address_of(mark))
        .call_export(game::kit::guest_word(rdram, slot_words::strings), strg_slot::print);

    call_module_slot(rdram, ctx, slot_words::font, font_slot::set, {meter_font});
    call_module_slot(rdram, ctx, slot_words::font, font_slot::set_colour, {0, 0, 0, 255});
    game::kit::GuestCall(rdram, ctx)
        .double_precision(1.0)
        .double_precision(1.0)
        .call_export(game::kit::guest_word(rdram, slot_words::font), font_slot::set_scale);
    call_module_slot(rdram, ctx, slot_words::font, font_slot::print, {meter_x, meter_y, text});
    // The text buffer belongs to the stack frame above, which is still alive when the font is
    // flushed.
    call_module_slot(rdram, ctx, slot_words::font, font_slot::flush);
}

} // namespace game_flow_frame_rate_cpp
