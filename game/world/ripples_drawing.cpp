// The ripples' drawing: a view channel's callback list runs the draw after the rain's;
// each live ripple is a square of half-size phase x size x 100 in its matrix's plane,
// textured with the whole of texture 125 and as opaque as its fade.
#include <cstdint>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/ripples.h"
#include "qev/translated_function.h"

namespace ripples_drawing_cpp {

using namespace game::world::ripples;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;

// Hooks a draw routine into a view channel, then draws the live records of the ripple pool as
// textured fans. ripl_attach registers ripl_draw's guest address in the channel's callback list;
// ripl_draw sets up the render state once and calls ripl_drawRipple with the address of each live
// record. The live flag, phase, size, fade and matrix it reads are written by the pool's spawn and
// update, and nothing is written back to them here.
uint32_t word(int32_t value) {
    return static_cast<uint32_t>(value);
}

TRELIC_FUNC void ripl_attach(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list = frame.reserve(4);
    // The get call reports the list through this cell. It starts at 0, so a call that stores
    // nothing reads as no list and the draw is not registered.
    kit::guest_word(rdram, list) = 0;
    kit::call_module_slot(rdram, ctx, module_words::channels, chan_slot::get, {channel, callback_list_key, list, 0});
    if (kit::guest_word(rdram, list) != 0) {
        kit::call_module_slot(rdram, ctx, module_words::callback_lists, cbck_slot::add,
                              {kit::guest_word(rdram, list), module.address_of(ripl_draw_offset), 0, word(draw_order)});
    }
}

TRELIC_FUNC void ripl_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t first = 0;
    // Finds the first live record before any render state is touched, so an empty pool costs only
    // this scan. With records 0 and 1 free and 2 live, first is 2. The bound is tested first, so
    // no record past the pool is read.
    while (first < pool_size && module.record(rdram, state::pool + first * ripple::bytes).u32(ripple::live) == 0) {
        ++first;
    }
    if (first == pool_size) {
        return;
    }
    const auto stat = [&](uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        kit::call_module_slot(rdram, ctx, module_words::render_state, slot, words);
    };
    // The push must come after the early return above, because the pop that pairs with it stands
    // only at the end.
    stat(stat_slot::push);
    stat(stat_slot::set_texture_index, {texture});
    stat(stat_slot::set_flags, {draw_state});
    for (uint32_t i = first; i < pool_size; ++i) {
        const uint32_t r = module.address_of(state::pool + i * ripple::bytes);
        // Live records need not be adjacent, since update frees them in place, so each one after
        // the first is tested again.
        if (kit::GuestRecord(rdram, r).u32(ripple::live) != 0) {
            module.call(rdram, ctx, ripl_drawRipple_offset, {r});
        }
    }
    stat(stat_slot::pop);
}

TRELIC_FUNC void ripl_drawRipple(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord r(rdram, kit::Arguments(rdram, ctx).word(0));
    // Phase 0.25 and size 1.5 give 37.5, truncated to 37. A ripple just spawned has phase 0 and so
    // no extent until its first update.
    const int32_t half = game::engine::truncate_to_word(r.f32(ripple::phase) * r.f32(ripple::size) * 100.0f);
    // A fade of 0.5 gives 127.5, truncated to 127. Update frees a ripple whose fade drops below 0,
    // so a live one yields no negative alpha.
    const int32_t alpha = game::engine::truncate_to_word(r.f32(ripple::fade) * 255.0f);
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    const auto fmtx = [&](uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        kit::call_module_slot(rdram, ctx, module_words::float_matrices, slot, words);
    };
    fmtx(fmtx_slot::sub_origin, {m, r.field_address(ripple::matrix)});
    fmtx(fmtx_slot::load, {m, 1});
    const auto dgeo = [&](uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        kit::call_module_slot(rdram, ctx, module_words::frame_vertices, slot, words);
    };
    dgeo(dgeo_slot::mark_fan);
    // Each row is x, y and the texture pair. The corners run round the edge, as a fan needs;
    // swapping two neighbours would fold the square over itself.
    const int32_t corners[4][4] = {{-half, -half, -corner_texel, -corner_texel},
                                   {half, -half, corner_texel, -corner_texel},
                                   {half, half, corner_texel, corner_texel},
                                   {-half, half, -corner_texel, corner_texel}};
    for (const auto& c : corners) {
        dgeo(dgeo_slot::add_vertex, {word(c[0]), word(c[1]), 0, word(c[2]), word(c[3]), 255, 255, 255, word(alpha)});
    }
    dgeo(dgeo_slot::draw_fan);
    fmtx(fmtx_slot::pop);
}

} // namespace ripples_drawing_cpp
