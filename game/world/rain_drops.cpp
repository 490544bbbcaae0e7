// The drops: the intensity sets how many are live (trunc(intensity x 100)); a new drop
// starts somewhere in the rectangle's lower half at a random depth, drifting with the
// chance the mix gives. Each step falls, sweeps with the view's turn and sway, streams
// outward from the centre and comes nearer as the view moves forward; a streak drop's cell
// follows the slope of its step. A drop that leaves the rectangle or its depth range
// starts again.
#include <algorithm>
#include <cmath>

#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/world/rain.h"
#include "qev/translated_function.h"

namespace rain_drops_cpp {

using namespace game::world::rain;
namespace kit = game::kit;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;

float random(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, module_words::scalar_math, math_slot::random).f0;
}

// Only the low 16 bits of the returned word are taken as the height.
float screen_height(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t h =
        kit::call_module_slot(rdram, ctx, module_words::graphics_manager, gmgr_slot::get_screen_height).v0;
    return static_cast<float>(static_cast<uint16_t>(h));
}

// Drops lie one after another from instance::drops. The index must stay below the 100 that the
// intensity clamp allows.
uint32_t drop_at(uint32_t address, int32_t i) {
    return address + instance::drops + static_cast<uint32_t>(i) * drop::bytes;
}

TRELIC_FUNC void rain_setIntensity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t address = args.word();
    const float mix = args.single();
    // The clamp also bounds the drop index: at most 100 drops are live.
    const float intensity = std::clamp(args.single(), 0.0f, 1.0f);
    const kit::GuestRecord r(rdram, address);
    const int32_t n = game::engine::truncate_to_word(intensity * 100.0f);
    // New drops take the mix stored so far; fewer only shortens the live range.
    for (int32_t i = r.s32(instance::live_count); i < n; ++i) {
        module.call(rdram, ctx, rain_spawnDrop_offset, {address, drop_at(address, i)});
    }
    // Stored after the loop, which starts from the old count.
    r.set_s32(instance::live_count, n);
    r.set_f32(instance::intensity, intensity);
    r.set_f32(instance::mix, mix);
}

// Fills a drop's record in place, for a newly live drop and for one that rain_stepDrops restarts.
// The instance's rectangle, centre and size must already be set, as the start position is taken
// from them.
TRELIC_FUNC void rain_spawnDrop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    const kit::GuestRecord d(rdram, args.word(1));
    const bool drifting = random(rdram, ctx) <= r.f32(instance::mix);
    d.set_u16(drop::drifting, drifting ? 1 : 0);
    d.set_u16(drop::mirrored, 0);
    const float x0 = r.f32(instance::rectangle) + r.f32(instance::width) * random(rdram, ctx);
    d.set_f32(drop::x0, x0);
    d.set_f32(drop::x1, x0 + 2.0f);
    // The start lies between the centre and half a height beyond it, on the side of larger y.
    // rain_moveDrop lowers y for a fall, so the drop has that half and the other one to cross.
    const float y0 = r.f32(instance::centre + 4) + r.f32(instance::height) * 0.5f * random(rdram, ctx);
    d.set_f32(drop::y0, y0);
    d.set_f32(drop::y1, y0 + 2.0f);
    // A random value of 0.5 gives a depth of 5.5; values from 0 to 1 span the 1 to 10 that
    // rain_dropOutside accepts.
    d.set_f32(drop::depth, random(rdram, ctx) * 9.0f + 1.0f);
    // A streak drop keeps a velocity of 0, and rain_stepDrops does not read it for that kind.
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    if (drifting) {
        const float h = screen_height(rdram, ctx);
        // Taking 0.5 from the random value centres the drift on 0, so it goes either way. The two
        // screen components grow with the screen height; the depth component does not.
        velocity[0] = h * 2.5f * (random(rdram, ctx) - 0.5f);
        velocity[1] = module.cells(rdram).f32(state::drift_vertical) * h * 7.5f * (random(rdram, ctx) - 0.5f);
        velocity[2] = (random(rdram, ctx) - 0.5f) * 7.5f;
    }
    for (uint32_t k = 0; k < 3; ++k) {
        d.set_f32(drop::velocity + 4 * k, velocity[k]);
    }
}

// Works out the step shared by all drops once, then restarts or moves each live drop. The velocity
// of a drifting drop is added on top of the shared step.
TRELIC_FUNC void rain_stepDrops(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t address = args.word();
    const float speed = args.single();
    const float turn_rate = args.single();
    const float sway = args.single();
    const kit::GuestRecord r(rdram, address);
    const kit::GuestRecord s = module.cells(rdram);
    const float dt = kit::guest_f32(rdram, frame_seconds);
    const float h = screen_height(rdram, ctx);
    // These steps scale with the frame time and, on screen, with the screen height. At a height of
    // 240 and a frame of 1/60 second, the fall is 240 x 7.5 / 60 = 30 pixels for a drop at scale
    // 1.
    const float shift = dt * h * turn_rate;
    const float fall = dt * h * 7.5f;
    const float approach = dt * speed;
    const float sway_step = dt * h * sway;
    // Only forward motion is weighted by the depth factor; a speed of 0 gives a depth step of 0.
    const float depth_step = speed > 0.0f ? s.f32(state::depth_factor) * approach : approach;
    const float zoom = approach * 30.0f;
    for (int32_t i = 0; i < r.s32(instance::live_count); ++i) {
        const uint32_t at = drop_at(address, i);
        // The test comes before the move, so a drop that left in the last step is restarted now
        // and first moves in the next one.
        if (module.call(rdram, ctx, rain_dropOutside_offset, {address, at}).v0 != 0) {
            module.call(rdram, ctx, rain_spawnDrop_offset, {address, at});
            continue;
        }
        const kit::GuestRecord d(rdram, at);
        // A streak drop takes the shared steps unchanged.
        float b = sway_step, c = fall, e = depth_step;
        if (d.u16(drop::drifting) != 0) {
            b = (d.f32(drop::velocity) * dt + sway_step) * 1.5f;
            c = s.f32(state::drift_fall) * (d.f32(drop::velocity + 4) * dt + fall);
            e = d.f32(drop::velocity + 8) * dt + depth_step;
        }
        module.call(kit::GuestCall(rdram, ctx).word(address).word(at).single(shift).single(b).single(c).single(zoom).single(e),
                    rain_moveDrop_offset);
    }
}

// Moves one drop and derives its scale, cell and far corner. The screen steps shrink with depth,
// so near drops move faster and are larger than far ones.
TRELIC_FUNC void rain_moveDrop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word());
    const kit::GuestRecord d(rdram, args.word());
    const float a = args.single();
    const float b = args.single();
    const float c = args.single();
    const float zoom = args.single();
    const float depth_step = args.single();
    const kit::GuestRecord s = module.cells(rdram);
    const float x0 = d.f32(drop::x0);
    const float y0 = d.f32(drop::y0);
    // The offset from the centre as a share of the rectangle, about -0.5 to 0.5 inside it.
    // Multiplied by the zoom it pushes the drop away from the centre, and the more so the farther
    // out it is.
    const float nx = (x0 - r.f32(instance::centre)) / r.f32(instance::width);
    const float ny = (y0 - r.f32(instance::centre + 4)) / r.f32(instance::height);
    const float depth = d.f32(drop::depth) - depth_step;
    d.set_f32(drop::depth, depth);
    // A depth of 4 gives a scale of 0.25. At 1 or nearer the scale is held at 1, which also keeps
    // a depth of 0 out of the division.
    const float scale = depth > 1.0f ? 1.0f / depth : 1.0f;
    d.set_f32(drop::scale, scale);
    const float dx = a + b * scale + nx * scale * zoom;
    // Positive dy lowers y, hence the subtraction when the position is stored.
    const float dy = c * scale - ny * scale * zoom;
    // A nearly vertical step would make the slope huge or divide by 0, so it takes a fixed cell:
    // column 7, row 3 of the grid used below.
    if (std::fabs(dx) < s.f32(state::least_step)) {
        d.set_f32(drop::u, 0.8828125f);
        d.set_f32(drop::v, 0.765625f);
    } else {
        const float slope = dy / dx;
        d.set_u16(drop::mirrored, slope < 0.0f ? 1 : 0);
        // A slope steeper than every threshold keeps the cell it had.
        for (uint32_t j = 0; j < slope_cells; ++j) {
            // The first threshold above the slope wins, so the table must rise for its later
            // entries to be reached.
            if (std::fabs(slope) < s.f32(state::slope_thresholds + 4 * j)) {
                // Cells are 16 texels square, eight to a row, entered one texel in. Cell 10 is
                // column 2, row 1: u is 33/128 and v is 17/64.
                d.set_f32(drop::u, static_cast<float>(j % 8) * 16.0f / 128.0f + 1.0f / 128.0f);
                d.set_f32(drop::v, static_cast<float>(j / 8) * 16.0f / 64.0f + 1.0f / 64.0f);
                break;
            }
        }
    }
    const float moved_x = x0 + dx;
    const float moved_y = y0 - dy;
    // At a scale of 0.25 a streak drop is 8 pixels square and a drifting one 4.
    const float size = d.u16(drop::drifting) != 0 ? 16.0f : 32.0f;
    d.set_f32(drop::x0, moved_x);
    d.set_f32(drop::y0, moved_y);
    d.set_f32(drop::x1, moved_x + scale * size);
    d.set_f32(drop::y1, moved_y + scale * size);
}

// Returns 1 when the drop lies wholly past an edge of the rectangle or its depth is out of range.
// A drop that overlaps or touches an edge stays, as does one at a depth of exactly 1 or 10.
TRELIC_FUNC void rain_dropOutside(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    const kit::GuestRecord d(rdram, args.word(1));
    const float depth = d.f32(drop::depth);
    const bool outside = d.f32(drop::y1) < r.f32(instance::rectangle + 8) ||
                         r.f32(instance::rectangle + 12) < d.f32(drop::y0) ||
                         d.f32(drop::x1) < r.f32(instance::rectangle) || r.f32(instance::rectangle + 4) < d.f32(drop::x0) ||
                         depth < 1.0f || depth > 10.0f;
    kit::return_unsigned(ctx, outside ? 1 : 0);
}

} // namespace rain_drops_cpp
