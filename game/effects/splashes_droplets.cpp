// Splashes started, animated and ended: a splash takes a droplet sprite per table entry
// (as many as the sprite effects have free), each moving out from the centre in a ring
// while it rises and falls and fades; while the splash is younger than two clock units
// it drops a ripple ring now and then around its centre, and then it is free again.
#include <bit>

#include "game/effects/splashes.h"
#include "game/effects/sprite_effects.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/ripples.h"
#include "qev/translated_function.h"

namespace splashes_droplets_cpp {

using namespace game::effects::splashes;
namespace kit = game::kit;
namespace fxfx = game::effects::sprite_effects;
namespace fxfx_slot = fxfx::slot;
namespace fxfx_key = fxfx::key;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace ripl_slot = game::world::ripples::slot;

// Drives five splash records through one shared table of ten droplets, with a record's active flag
// deciding whether it can be taken, animated or cleared. Spawning fills a record and stores its
// sprite handles; the update then works out each position afresh from the splash's age on the game
// clock, so no movement accumulates between frames. Sprite parameters travel as variadic key
// lists, opened by sprite_keys and closed by send. One matrix on the guest stack serves the
// droplets and ripple rings in turn.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Opens a key list with the sprite's handle in front. The caller appends keys with their values
// and must finish with send, since the list carries no count and only the end key closes it.
// Fractional values go in as doubles, as C's variadic calls promote them.
kit::GuestCall sprite_keys(uint8_t* rdram, trelic_context* ctx, uint32_t sprite) {
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(sprite);
    return call;
}

void send(uint8_t* rdram, kit::GuestCall& call) {
    call.signed_word(fxfx_key::end);
    call.call_export(kit::guest_word(rdram, module_words::sprite_effects), fxfx_slot::set_params);
}

float math(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float value) {
    return kit::GuestCall(rdram, ctx).single(value).call_export(kit::guest_word(rdram, module_words::scalar_math), slot).f0;
}

float random(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, module_words::scalar_math, math_slot::random).f0;
}

TRELIC_FUNC void spla_spawn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t matrix = args.word(0);
    const float size = std::bit_cast<float>(args.word(1));
    const int32_t ripples = args.signed_word(2);
    uint32_t taken = 0;
    for (uint32_t i = 0; i < state::splash_count && taken == 0; ++i) {
        const kit::GuestRecord r = module.record(rdram, state::splashes + i * splash::bytes);
        if (r.s32(splash::active) == 0) {
            taken = r.address();
        }
    }
    // With all five splashes active the request is dropped here, before any record or sprite is
    // touched.
    if (taken == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord r(rdram, taken);
    const kit::GuestRecord s = module.cells(rdram);
    // This also sets the centre: splash::centre, 0x30, is row 3 of the matrix at offset 0. Later
    // frames read it from the record, not from the caller's matrix.
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::copy, {taken + splash::matrix, matrix});
    r.set_f32(splash::size, size);
    const double flat = static_cast<double>(s.f32(state::sprite_size) * size);
    for (uint32_t i = 0; i < droplet_count; ++i) {
        const uint32_t h =
            kit::call_module_slot(rdram, ctx, module_words::sprite_effects, fxfx_slot::find_free).v0 & 0xFFu;
        // Stored even when it is 255: the record still holds handles from its previous splash, and
        // the update would otherwise move sprites that may since have gone to another effect.
        r.set_u32(splash::sprites + 4 * i, h);
        // Without a free sprite the droplet stays unseen for the whole splash.
        if (h == no_sprite) {
            continue;
        }
        kit::call_module_slot(rdram, ctx, module_words::sprite_effects, fxfx_slot::init_slot, {h, droplet_sprite_type});
        kit::GuestCall shape = sprite_keys(rdram, ctx, h);
        shape.signed_word(fxfx_key::lifetime)
            .double_precision(static_cast<double>(s.f32(state::droplets + i * droplet::bytes + droplet::life)))
            .signed_word(fxfx_key::size)
            .double_precision(flat)
            .double_precision(flat)
            .double_precision(static_cast<double>(size));
        send(rdram, shape);
        kit::GuestCall texture = sprite_keys(rdram, ctx, h);
        texture.signed_word(fxfx_key::texture).word(i % 2 == 0 ? even_texture : odd_texture);
        send(rdram, texture);
    }
    const double now = static_cast<double>(kit::guest_f32(rdram, game_clock));
    r.set_s32(splash::active, 1);
    kit::guest_put_f64(rdram, r.field_address(splash::start_time), now);
    // Counting from the start makes the first ring wait for the gap as well, instead of dropping
    // in the first frame.
    kit::guest_put_f64(rdram, r.field_address(splash::last_ripple), now);
    r.set_s32(splash::ripples, ripples);
    kit::return_unsigned(ctx, taken);
}

/// Places droplet `i` of splash `r` at its age.
void place_droplet(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, uint32_t i, double age,
                   uint32_t m) {
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord d = module.record(rdram, state::droplets + i * droplet::bytes);
    const uint32_t h = r.u32(splash::sprites + 4 * i);
    const float life = d.f32(droplet::life);
    // A droplet past its life is left alone, since its sprite was given the same lifetime at
    // spawn. Age equal to life still passes, so t can reach exactly 1.
    if (age > static_cast<double>(life) || h == no_sprite) {
        return;
    }
    const auto t = static_cast<float>(age / static_cast<double>(life));
    // The root runs the height arc ahead of the outward motion: at t = 0.25, q is already 0.5, so
    // half the arc is covered in a quarter of the life.
    const float q = t > 0.0f ? math(rdram, ctx, math_slot::sqrt, t) : 0.0f;
    kit::GuestCall fade = sprite_keys(rdram, ctx, h);
    // The square keeps the droplet solid early and fades it late: the factor is 0.75 at half its
    // life and 0 at the end.
    fade.signed_word(fxfx_key::alpha_factor).double_precision(1.0 - static_cast<double>(t * t));
    send(rdram, fade);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    // The angle depends on the index alone, so each droplet keeps one direction throughout.
    // Droplet 0 gets angle 0 and droplet 5 gets K8F4 itself, as 2 * K8F4 * 0.5.
    const float a = 2.0f * s.f32(state::ring_angle) * (static_cast<float>(i) / 10.0f);
    const float size = r.f32(splash::size);
    const float centre_x = r.f32(splash::centre), centre_y = r.f32(splash::centre + 4),
                centre_z = r.f32(splash::centre + 8);
    kit::guest_put_f32(rdram, m + 48,
                       centre_x + size * (d.f32(droplet::spread) * math(rdram, ctx, math_slot::sin, a) * t));
    kit::guest_put_f32(rdram, m + 52,
                       centre_y + size * (d.f32(droplet::spread + 4) * math(rdram, ctx, math_slot::cos, a) * t));
    kit::guest_put_f32(rdram, m + 56,
                       centre_z + size * (d.f32(droplet::height) *
                                          math(rdram, ctx, math_slot::sin, s.f32(state::arc) * q)));
    kit::call_module_slot(rdram, ctx, module_words::sprite_effects, fxfx_slot::set_matrix, {h, m});
}

/// Drops a ripple ring at a random spot around the splash's centre.
void drop_ripple(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, uint32_t m) {
    const kit::GuestRecord s = module.cells(rdram);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    const float size = r.f32(splash::size);
    const float r1 = random(rdram, ctx);
    // Subtracting a half centres the spread: a random value of 0.5 lands on the centre, while 0.25
    // lands a quarter of the splash's size to the negative side.
    kit::guest_put_f32(rdram, m + 48, r.f32(splash::centre) + size * (r1 - 0.5f));
    const float r2 = random(rdram, ctx);
    kit::guest_put_f32(rdram, m + 52, r.f32(splash::centre + 4) + size * (r2 - 0.5f));
    kit::guest_put_f32(rdram, m + 56, r.f32(splash::centre + 8) + 1.0f);
    const float r3 = random(rdram, ctx);
    const float ring = size * (s.f32(state::ring_base) + s.f32(state::ring_scale) * r3);
    // A ring the ripples have no room for is lost.
    kit::call_module_slot(rdram, ctx, module_words::ripples, ripl_slot::spawn, {m, bits(ring)});
}

TRELIC_FUNC void spla_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const double now = static_cast<double>(kit::guest_f32(rdram, game_clock));
    const double gap = kit::guest_f64(rdram, module.address_of(state::ripple_gap));
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    for (uint32_t k = 0; k < state::splash_count; ++k) {
        const kit::GuestRecord r = module.record(rdram, state::splashes + k * splash::bytes);
        if (r.s32(splash::active) == 0) {
            continue;
        }
        const double age = now - kit::guest_f64(rdram, r.field_address(splash::start_time));
        // Droplets are placed before the age test below, so the frame that ends the splash still
        // moves those whose life has not passed.
        for (uint32_t i = 0; i < droplet_count; ++i) {
            place_droplet(rdram, ctx, r, i, age, m);
        }
        if (age < splash_life) {
            // At most one ring drops per splash in a frame. The timer restarts from now, so a long
            // frame is not made up for with extra rings.
            if (now - kit::guest_f64(rdram, r.field_address(splash::last_ripple)) > gap &&
                r.s32(splash::ripples) != 0) {
                drop_ripple(rdram, ctx, r, m);
                kit::guest_put_f64(rdram, r.field_address(splash::last_ripple), now);
            }
        } else {
            // The sprites free themselves when their lifetimes pass.
            r.set_s32(splash::active, 0);
        }
    }
}

TRELIC_FUNC void spla_clearAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t k = 0; k < state::splash_count; ++k) {
        const kit::GuestRecord r = module.record(rdram, state::splashes + k * splash::bytes);
        if (r.s32(splash::active) == 0) {
            continue;
        }
        r.set_s32(splash::active, 0);
        // Freeing the record alone would leave the sprites showing until their lifetimes pass, so
        // each one held is switched off by hand.
        for (uint32_t i = 0; i < droplet_count; ++i) {
            const uint32_t h = r.u32(splash::sprites + 4 * i);
            if (h != no_sprite) {
                kit::GuestCall stop = sprite_keys(rdram, ctx, h);
                stop.signed_word(fxfx_key::active).word(0);
                send(rdram, stop);
            }
        }
    }
}

} // namespace splashes_droplets_cpp
