// The flare, on the channel's draw list in a one-player race: its strength falls off
// with the sun's distance from the screen point (138, 104) and with the share of the
// sun hidden; each of the six elements shows while it is within its own reach, once
// towards that point and once mirrored away from it at half size.
#include <bit>

#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/world/glare.h"
#include "qev/translated_function.h"

namespace glare_flare_cpp {

using namespace game::world::glare;
namespace kit = game::kit;
namespace stat_slot = game::engine::render_state::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace math_slot = game::engine::scalar_math::slot;
using game::engine::truncate_to_word;

/// The screen point the flare lines up with.
constexpr float centre_x = 138.0f, centre_y = 104.0f;
/// The edges past which an element is not drawn (the right one comes from the data).
constexpr float clip_left = 22.0f, clip_bottom = 16.0f, clip_top = 223.0f;
/// The render-state word's texture bits all set: no texture.
constexpr uint32_t no_texture_bits = 4095;

float square_root(uint8_t* rdram, trelic_context* ctx, float value) {
    return kit::GuestCall(rdram, ctx)
        .single(value)
        .call_export(kit::guest_word(rdram, module_words::scalar_math), math_slot::sqrt)
        .f0;
}

void stat(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    kit::call_module_slot(rdram, ctx, module_words::render_state, slot, words);
}

// The sun record must be filled beforehand: glar_locateSun leaves the screen point and visible,
// glar_testOcclusion the visible fraction. One intensity is worked out for the whole flare, then
// an alpha, place and size per element, which glar_drawElement turns into rectangles.
TRELIC_FUNC void glar_drawFlare(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord sun = module.record(rdram, state::sun);
    const float f = sun.f32(sun::visible_fraction);
    // These exits come before the push, so they owe no pop. A fraction of 0 leaves visible alone,
    // so glar_testOcclusion goes on sampling and the flare can come back.
    if (kit::guest_s32(rdram, players) != 1 || kit::guest_s32(rdram, current_game_state) != race_state ||
        kit::guest_s32(rdram, glare_enabled) == 0 || sun.s16(sun::visible) == 0 || f == 0.0f) {
        return;
    }
    const float sx = sun.f32(sun::screen_x), sy = sun.f32(sun::screen_y);
    const float dx = sx - centre_x, dy = sy - centre_y;
    // The squared distance is weighted by f: with the sun 50 to the right of the centre, q is 2500
    // in full view but 500 when f is 0.2, so a mostly hidden sun keeps its flare further out.
    const float q = f * (dx * dx + dy * dy);
    const float reach = sun.f32(sun::reach);
    if (q > reach * reach) {
        // Clearing visible also makes glar_testOcclusion return early, so the fraction keeps its
        // last value until glar_locateSun sets visible again.
        sun.set_u16(sun::visible, 0);
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    // q is at most reach squared here, so a nonzero reach keeps the root's argument from going
    // negative: reach 100 and q 2500 give the root of 0.75, about 0.87.
    float intensity = square_root(rdram, ctx, 1.0f - q / (reach * reach));
    if (static_cast<double>(intensity) > kit::guest_f64(rdram, s.field_address(state::intensity_cap))) {
        intensity = s.f32(state::capped_intensity);
    }
    // Applied after the cap, so a partly hidden sun dims a capped flare too: f of 0.25 halves it.
    intensity = intensity * square_root(rdram, ctx, f);

    // The loop below skips elements with continue and never returns, so the pop at the end is
    // reached whatever is drawn.
    stat(rdram, ctx, stat_slot::push);
    stat(rdram, ctx, stat_slot::set_flags, {s.u32(state::draw_set_bits)});
    stat(rdram, ctx, stat_slot::clear_flags, {s.u32(state::draw_clear_bits)});
    const float spread = sun.f32(sun::spread);
    for (uint32_t n = 0; n < element::count; ++n) {
        const kit::GuestRecord e = module.record(rdram, state::elements + n * element::bytes);
        const float along = e.f32(element::position);
        // The offset points from the sun to the centre: sun at x 188, along 0.5, spread 1 and f 1
        // give ox -25, so the pair lands at x 163 and 213.
        const float ox = (centre_x - sx) * along * spread * f;
        const float oy = (centre_y - sy) * along * spread * f;
        const float element_reach = e.f32(element::reach);
        if (q > element_reach * element_reach) {
            continue;
        }
        float a = 1.0f - q / (element_reach * element_reach);
        if (static_cast<double>(a) < kit::guest_f64(rdram, s.field_address(state::strength_floor))) {
            a = s.f32(state::floored_strength);
        }
        // glar_drawElement reads its alpha from the record, so this store must precede both calls;
        // it replaces the alpha glar_set put there.
        e.set_f32(element::alpha, intensity * a);
        // A weaker element is drawn larger: f and a both 1 give a factor of 1, both 0.5 give 1.75.
        const float size = spread * e.f32(element::size) * (2.0f - f * a);
        module.call(kit::GuestCall(rdram, ctx).word(e.address()).single(sx + ox).single(sy + oy).single(size),
                    glar_drawElement_offset);
        module.call(kit::GuestCall(rdram, ctx).word(e.address()).single(sx - ox).single(sy - oy).single(size * 0.5f),
                    glar_drawElement_offset);
    }
    stat(rdram, ctx, stat_slot::pop);
}

TRELIC_FUNC void glar_drawElement(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const kit::GuestRecord e(rdram, args.word());
    const float x = args.single(), y = args.single(), s = args.single();
    // s is half the side. An element wholly past an edge is dropped, one that overlaps it keeps
    // its full size: x 10 with s 10 ends at 20, short of 22, while s 15 reaches 25 and is drawn.
    if (x + s < clip_left || x - s > module.cells(rdram).f32(state::clip_right) || y + s < clip_bottom ||
        y - s > clip_top) {
        return;
    }
    const int16_t texture = e.s16(element::texture);
    if (texture == no_texture) {
        stat(rdram, ctx, stat_slot::set_flags, {no_texture_bits});
    } else {
        stat(rdram, ctx, stat_slot::set_texture_index, {static_cast<uint32_t>(static_cast<int32_t>(texture))});
    }
    kit::GuestCall(rdram, ctx)
        .single(e.f32(element::colour))
        .single(e.f32(element::colour + 4))
        .single(e.f32(element::colour + 8))
        .single(e.f32(element::alpha))
        .call_export(kit::guest_word(rdram, module_words::geometry), geom_slot::set_color);
    const float t = e.s16(element::wide_steps) != 0 ? 2.0f : 1.0f;
    kit::GuestCall(rdram, ctx)
        .signed_word(truncate_to_word(x - s))
        .signed_word(truncate_to_word(x + s))
        .signed_word(truncate_to_word(y - s))
        .signed_word(truncate_to_word(y + s))
        .single(0.0f)
        .single(t)
        .single(0.0f)
        .single(t)
        .call_export(kit::guest_word(rdram, module_words::render_state), stat_slot::draw_rect);
}

} // namespace glare_flare_cpp
