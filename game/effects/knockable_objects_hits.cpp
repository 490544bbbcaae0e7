// A car's hit on an object's record: too slow a touch lets the record go, two models are
// guarded against repeats, a counted hit sounds, may be taken over by the model's own
// handler, rumbles the hitting player and then knocks the object into a tumble or, past
// the shatter speed, breaks it into debris with its effect and explosion.
#include <bit>
#include <cmath>

#include "game/car/car_audio.h"
#include "game/car/rumble.h"
#include "game/effects/knockable_objects.h"
#include "game/effects/particle_effects.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/debris.h"
#include "game/world/explosions.h"
#include "qev/translated_function.h"

namespace knockable_objects_hits_cpp {

using namespace game::effects::knockable_objects;
namespace kit = game::kit;
namespace caud_slot = game::car::car_audio::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dobj_key = game::engine::display_objects::get_key;
namespace terr_slot = game::engine::terrain::slot;
namespace piec_slot = game::world::debris::slot;
namespace expl_slot = game::world::explosions::slot;

// Each hit starts in smak_hit, which reads the record that the acquire step filled, weighs the
// hit's speed against the model's parameters and answers with a code from 0 to 3. It hands a
// counted hit on through the module's own call to smak_knockObject or smak_shatterObject, with the
// speed passed as raw float bits. Knocking writes velocity and spin into the record, while
// shattering hands the object to the debris module and marks the record for release. The hit flag
// is set after either one has run, so a second hit on the same record ends early.
constexpr int32_t effect_size_key = 0x1003;
constexpr float rumble_strength = 0.5f;
constexpr float rumble_duration = 0.3f;
// Factor on the given velocity: a component of 10 leaves as 15.
constexpr float knock_spread = 1.5f;
// Above this speed, and not at it, an upright object also spins about its first two axes.
constexpr float tumble_speed = 8.0f;

// Guest calls carry plain words, so a float argument travels as its bit pattern: 0.5f goes as
// 0x3F000000, not as the integer 0.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

/// The model's SmakParams, 0 when the model is not loaded or has none.
uint32_t params_of(uint8_t* rdram, trelic_context* ctx, int32_t model_id) {
    const uint32_t m = kit::engine_asset_get(rdram, ctx, model_type, static_cast<uint32_t>(model_id));
    return m != 0 ? kit::GuestRecord(rdram, m).u32(model::params) : 0;
}

/// A repeat guard's verdict: true when the hit is refused; an accepted hit arms it.
bool guarded(const kit::GuestRecord& s, uint32_t timer, uint32_t least_speed, float speed, float cooldown) {
    // A refusal leaves the timer as it was, so touches during the cooldown do not prolong it, and
    // a hit below the least speed does not start it.
    if (s.f32(timer) > 0.0f || speed < s.f32(least_speed)) {
        return true;
    }
    s.set_f32(timer, cooldown);
    return false;
}

// Arguments are the record, the velocity vector's address and the hitting owner or 0. Returns 0
// when the hit does not count, 1 when it was already handled, refused by a guard, taken by the
// handler or met an object that is not solid, and 2 or 3 for a solid display or terrain object.
TRELIC_FUNC void smak_hit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t velocity = args.word(1);
    const uint32_t owner = args.word(2);
    // Address 0 is what acquiring answers when it gives no record, so that result can be passed
    // straight in.
    if (address == 0 || kit::GuestRecord(rdram, address).u8(object::active) == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord r(rdram, address);
    // The flag is cleared when a record is taken anew, so until then later hits answer 1 with no
    // sound, rumble or new knock.
    if (r.u8(object::hit) != 0) {
        kit::return_unsigned(ctx, 1);
        return;
    }
    const int32_t model_id = r.s32(object::model_id);
    const uint32_t p_address = params_of(rdram, ctx, model_id);
    if (p_address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord p(rdram, p_address);
    const float speed =
        kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::length, {velocity}).f0;
    if (speed < p.f32(params::min_speed)) {
        // The record is marked here, not freed: smak_releaseObject is what clears active and this
        // flag.
        r.set_u8(object::release_pending, 1);
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    // The guard runs for its own model alone, because && stops at a different id. It must stay
    // behind the minimum speed test, or a touch too slow to count would start the cooldown.
    if ((model_id == guarded_model_a &&
         guarded(s, state::guard_128, state::least_speed_128, speed, p.f32(params::cooldown))) ||
        (model_id == guarded_model_b &&
         guarded(s, state::guard_246, state::least_speed_246, speed, p.f32(params::cooldown)))) {
        kit::return_unsigned(ctx, 1);
        return;
    }
    kit::call_module_slot(rdram, ctx, module_words::car_audio, caud_slot::play_object_hit,
                          {static_cast<uint32_t>(model_id), bits(speed), r.field_address(object::position)});
    // A nonzero answer from the handler ends the hit here: the sound has played, but there is no
    // rumble, knock or shatter, and this routine leaves the hit flag unset.
    if (const uint32_t handler = p.u32(params::on_hit); handler != 0) {
        const uint32_t taken =
            kit::GuestCall::call_with_words(rdram, ctx, handler, {address, bits(speed), velocity, owner}).v0;
        if (taken != 0) {
            r.set_u8(object::release_pending, 1);
            kit::return_unsigned(ctx, 1);
            return;
        }
    }
    // Without an owner there is no player whose pad could rumble, and reading its player field
    // would go through address 0.
    if (owner != 0) {
        kit::call_module_slot(rdram, ctx, module_words::rumble, rumb_slot::request,
                              {kit::GuestRecord(rdram, owner).u32(owner_player), bits(rumble_strength),
                               bits(rumble_duration), bits(0.0f)});
    }
    // The comparison is strict: with a shatter speed of 20, a hit at 20 still knocks and one at
    // 20.5 shatters.
    module.call(rdram, ctx, speed > p.f32(params::shatter_speed) ? smak_shatterObject_offset : smak_knockObject_offset,
                {address, bits(speed), velocity});
    r.set_u8(object::hit, 1);
    // The answer is chosen by solid first, so a terrain object with solid 0 gives 1 and not 3.
    const int32_t solid = p.s32(params::solid);
    kit::return_unsigned(ctx, solid == 0 ? 1u : (r.u8(object::is_display) == 1 ? 2u : 3u));
}

/// A random sign and size in (-1, 1): two draws of the shared generator, the first
/// giving the sign.
float random_spin(uint8_t* rdram, trelic_context* ctx) {
    const float u = kit::call_module_slot(rdram, ctx, module_words::scalar_math, math_slot::random).f0;
    const float w = kit::call_module_slot(rdram, ctx, module_words::scalar_math, math_slot::random).f0;
    // Maps the second draw from 0..1 to -1..1, so this value already carries a sign, and the first
    // draw decides whether it is kept or flipped. With u = 0.75 and w = 0.25 the result is -0.5;
    // with u = 0.25 it is 0.5.
    const float r = 2.0f * (w - 0.5f);
    return 2.0f * (u - 0.5f) > 0.0f ? r : -r;
}

// Sets the record's velocity and spin from the hit and moves nothing itself. Spin about the third
// axis is set on every knock; the other two components keep their old values when the hit is slow
// and the object upright.
TRELIC_FUNC void smak_knockObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    const float speed = std::bit_cast<float>(args.word(1));
    const uint32_t velocity = args.word(2);
    const float a = std::fabs(speed);
    kit::GuestStackFrame frame(ctx, 80);
    const uint32_t m = frame.reserve(64);
    const uint32_t scaled = frame.reserve(12);
    // A terrain record has no display object: it counts as upright.
    float up_z = 1.0f;
    if (r.u8(object::is_display) != 0) {
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix,
                              {r.u32(object::display), 0, m});
        // Offset 40 is row 2, column 2 of the 4x4 float matrix (4 * (2 * 4 + 2)). It is 1 for an
        // unscaled upright object and falls towards 0 as the object tips over.
        up_z = kit::guest_f32(rdram, m + 40);
    }
    kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::scale, {scaled, velocity, bits(knock_spread)});
    kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::copy,
                          {r.field_address(object::velocity), scaled});
    // The lift comes after the copy, which would otherwise overwrite it. It grows with the speed's
    // size: at speed 10 and a knock_lift of 0.2 it adds 2.
    r.set_f32(object::velocity + 8, r.f32(object::velocity + 8) + a * module.cells(rdram).f32(state::knock_lift));
    if (speed > tumble_speed || up_z < 0.5f) {
        // Half the speed bounds the spin: at speed 10 each component lies within 5 of zero.
        r.set_f32(object::spin, a * 0.5f * random_spin(rdram, ctx));
        r.set_f32(object::spin + 4, a * 0.5f * random_spin(rdram, ctx));
    }
    r.set_f32(object::spin + 8, a * 0.5f * random_spin(rdram, ctx));
}

// Works from the record alone, so matrix and scale are fetched first, while the object still
// stands, and the effect, the explosion and the debris all follow from them.
TRELIC_FUNC void smak_shatterObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    const float speed = std::bit_cast<float>(args.word(1));
    const uint32_t velocity = args.word(2);
    // smak_hit tests this too, but the model's handler runs between that test and this call.
    if (r.u8(object::active) == 0) {
        return;
    }
    const uint32_t p_address = params_of(rdram, ctx, r.s32(object::model_id));
    if (p_address == 0) {
        return;
    }
    const kit::GuestRecord p(rdram, p_address);
    const uint32_t display = r.u32(object::display);
    const bool is_display = r.u8(object::is_display) != 0;
    kit::GuestStackFrame frame(ctx, 80);
    const uint32_t m = frame.reserve(64);
    const uint32_t v = frame.reserve(12);
    const uint32_t scale_out = frame.reserve(4);
    float scale = 0.0f;
    if (is_display) {
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix, {display, 0, m});
        // The getter answers through guest memory, so the word is set to 0 first and then read
        // back as the scale.
        kit::guest_put_f32(rdram, scale_out, 0.0f);
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get,
                              {display, dobj_key::radius, scale_out, dobj_key::end});
        scale = kit::guest_f32(rdram, scale_out);
    } else {
        const uint32_t t = kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::get_placement, {display}).v0;
        kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::get_part_matrix, {display, 0, m});
        scale = t != 0 ? kit::guest_f32(rdram, t + terrain_object::scale) : 0.0f;
    }
    const float effect_scale = p.f32(params::effect_scale);
    // An id of -1 means the model has no effect, and -1 from the start call means that none could
    // be started. Either way the explosion and debris still follow.
    if (const int32_t effect = p.s32(params::effect_id); effect != -1) {
        const auto e = static_cast<int32_t>(
            kit::call_module_slot(rdram, ctx, module_words::particle_effects, upfx_slot::start,
                                  {static_cast<uint32_t>(effect)})
                .v0);
        if (e != -1) {
            const auto index = static_cast<uint32_t>(e);
            kit::call_module_slot(rdram, ctx, module_words::particle_effects, upfx_slot::set_matrix, {index, m});
            const double size = static_cast<double>(scale * effect_scale);
            // Floats go as doubles in a variadic list. The same size is given for three axes, and
            // the zero word closes the list.
            kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
                .word(index)
                .signed_word(effect_size_key)
                .double_precision(size)
                .double_precision(size)
                .double_precision(size)
                .word(0)
                .call_export(kit::guest_word(rdram, module_words::particle_effects), upfx_slot::set_params);
            kit::call_module_slot(rdram, ctx, module_words::particle_effects, upfx_slot::restart, {index});
        }
    }
    if (p.u8(params::explode) != 0) {
        // The position is row 3 of the matrix, which begins at byte 48 (3 * 16).
        kit::call_module_slot(rdram, ctx, module_words::explosions, expl_slot::spawn,
                              {m + 48, bits(effect_scale * scale)});
    }
    const float spread = p.f32(params::debris_speed_scale);
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_put_f32(rdram, v + 4 * k, kit::guest_f32(rdram, velocity + 4 * k) * spread);
    }
    // Added after the scaling, so debris_lift is not multiplied by debris_speed_scale: 4 * 0.5 + 3
    // gives 5.
    kit::guest_put_f32(rdram, v + 8, kit::guest_f32(rdram, v + 8) + p.f32(params::debris_lift));
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(0)
        .word(3)
        .double_precision(static_cast<double>(p.f32(params::cooldown)))
        .word(1)
        .word(0)
        .word(5)
        .word(3)
        .word(2)
        .word(0)
        .word(0)
        .call_export(kit::guest_word(rdram, module_words::debris), piec_slot::set_params);
    // Both values grow linearly with the speed: a base of 2 and 0.5 per unit of speed give 7 at
    // speed 10.
    const float a = p.f32(params::debris_a) + p.f32(params::debris_a_per_speed) * speed;
    const float b = p.f32(params::debris_b) + p.f32(params::debris_b_per_speed) * speed;
    kit::call_module_slot(rdram, ctx, module_words::debris,
                          is_display ? piec_slot::shatter_object : piec_slot::shatter_instance,
                          {display, p.u32(params::debris_kind), v, bits(a), bits(b), p.u32(params::solid)});
    // The record stays active for now, so smak_hit can still set its hit flag after this returns.
    r.set_u8(object::release_pending, 1);
}

} // namespace knockable_objects_hits_cpp
