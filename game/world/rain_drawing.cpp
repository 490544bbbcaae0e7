// The rain's drawing, a view channel's callback: the streak drops in a grey of a quarter
// opacity from their cells of texture 64, then the drifting drops, bluish, from the whole
// of texture 69, each a screen rectangle. Nothing is drawn during a replay.
#include <bit>
#include <utility>

#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/world/rain.h"
#include "qev/translated_function.h"

namespace rain_drawing_cpp {

using namespace game::world::rain;
namespace kit = game::kit;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;

// Passes the four parts as floats to the graphics manager. The colour set here serves every
// rectangle that follows, so rain_draw calls it once before each pass rather than once a drop.
void prim_colour(uint8_t* rdram, trelic_context* ctx, float r, float g, float b, float a) {
    kit::GuestCall(rdram, ctx)
        .single(r)
        .single(g)
        .single(b)
        .single(a)
        .call_export(kit::guest_word(rdram, module_words::graphics_manager), gmgr_slot::set_prim_fill_color_f);
}

// Finds the instance through the table entry for the channel that rain_create filled, then walks
// the live drops twice, once for each kind. Nothing is moved here: positions, sizes and cells come
// from the last rain_stepDrops.
TRELIC_FUNC void rain_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    if (kit::guest_s16(rdram, replay_halfword) != 0 || s.u32(state::suspend) != 0) {
        return;
    }
    // MENDED: a channel past the instance table read a word after it as its instance.
    const uint32_t address = channel < instance_channels ? s.u32(state::instances + 4 * channel) : 0;
    // A 0 entry means that the channel has no rain.
    if (address == 0) {
        return;
    }
    const kit::GuestRecord r(rdram, address);
    if (r.u8(instance::enabled) == 0) {
        return;
    }
    const auto stat = [&](uint32_t slot, std::initializer_list<uint32_t> words) {
        kit::call_module_slot(rdram, ctx, module_words::render_state, slot, words);
    };
    stat(stat_slot::set_flags, {draw_state_set});
    stat(stat_slot::clear_flags, {draw_state_clear});
    // One pass over the live range, taking just the drops whose flag equals the argument.
    // Splitting the kinds lets each pass set its colour and texture once; those must be set before
    // the pass runs.
    const auto draw_kind = [&](uint16_t drifting) {
        for (int32_t i = 0; i < r.s32(instance::live_count); ++i) {
            const uint32_t at = address + instance::drops + static_cast<uint32_t>(i) * drop::bytes;
            if (kit::GuestRecord(rdram, at).u16(drop::drifting) == drifting) {
                module.call(rdram, ctx, rain_drawDrop_offset, {at});
            }
        }
    };
    const float grey = s.f32(state::streak_grey);
    prim_colour(rdram, ctx, grey, grey, grey, 0.25f);
    stat(stat_slot::set_texture_index, {streak_texture});
    draw_kind(0);
    prim_colour(rdram, ctx, s.f32(state::drift_red), s.f32(state::drift_green), 0.85f, 0.7f);
    stat(stat_slot::set_texture_index, {drift_texture});
    draw_kind(1);
}

// Draws one drop from the corners and cell that rain_moveDrop stored. Drifting drops ignore the
// stored cell and use the fixed coordinates set first.
TRELIC_FUNC void rain_drawDrop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord d(rdram, kit::Arguments(rdram, ctx).word(0));
    float u0 = 0.0f, u1 = 0.5f, v0 = 0.0f, v1 = 0.5f;
    if (d.u16(drop::drifting) == 0) {
        u0 = d.f32(drop::u);
        // A cell is an eighth across and a quarter down: a stored u of 0.25 spans 0.25 to 0.375.
        u1 = u0 + 0.125f;
        v0 = d.f32(drop::v);
        v1 = v0 + 0.25f;
        if (d.u16(drop::mirrored) != 0) {
            // Swapping the two ends flips the cell left to right, so one set of cells serves
            // slopes of both signs.
            std::swap(u0, u1);
        }
    }
    // The rectangle call takes whole pixels, so the fraction is dropped: 12.9 becomes 12. A
    // negative position keeps its bits through the unsigned cast.
    const auto pixel = [&](uint32_t field) { return static_cast<uint32_t>(game::engine::truncate_to_word(d.f32(field))); };
    // The argument order is both x, both y, both u, then both v, not corner by corner.
    kit::GuestCall(rdram, ctx)
        .word(pixel(drop::x0))
        .word(pixel(drop::x1))
        .word(pixel(drop::y0))
        .word(pixel(drop::y1))
        .single(u0)
        .single(u1)
        .single(v0)
        .single(v1)
        .call_export(kit::guest_word(rdram, module_words::render_state), stat_slot::draw_rect);
}

} // namespace rain_drawing_cpp
