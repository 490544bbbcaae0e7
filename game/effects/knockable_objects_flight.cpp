// The frame's pass over the records: release requests are carried out, every knocked
// display object flies a frame (moved by its velocity, turned by its spin, pulled by
// the image's fall) and its swept segment is tested against the track: a slow landing on
// a floor-like surface ends the flight there, any other contact bounces it back with
// 0.4 of its speed and damped spins. The two repeat guards run down.
#include <bit>
#include <cmath>

#include "game/effects/knockable_objects.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace knockable_objects_flight_cpp {

using namespace game::effects::knockable_objects;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace scen_slot = game::world::scene::slot;
namespace scene_record = game::world::scene::scene_record;

constexpr uint32_t track_kinds = 9; // the terrain's geometry and its objects
constexpr float restitution = 0.4f;
constexpr float floor_cosine = 0.75f;
constexpr float resting_speed_sq = 0.5f;
constexpr float contact_spin_z = -0.5f;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

float frame_seconds(uint8_t* rdram) {
    return kit::guest_f32(rdram, frame_time);
}

TRELIC_FUNC void smak_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // The count is read again after every call.
    for (int32_t i = 0; i < s.s32(state::record_count); ++i) {
        const kit::GuestRecord r = module.record(rdram, state::pool + static_cast<uint32_t>(i) * object::bytes);
        if (r.u8(object::release_pending) != 0) {
            module.call(rdram, ctx, smak_releaseObject_offset, {r.address()});
        } else if (r.u8(object::active) != 0 && r.u8(object::is_display) != 0) {
            module.call(rdram, ctx, smak_moveObject_offset, {r.address()});
        }
    }
    // QUIRK: the guards are not held at 0; they keep falling until a hit re-arms them.
    const float dt = frame_seconds(rdram);
    s.set_f32(state::guard_128, s.f32(state::guard_128) - dt);
    s.set_f32(state::guard_246, s.f32(state::guard_246) - dt);
}

/// Turns m about its x, y and z axes by the record's spins over dt, in that order.
void turn(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, uint32_t m, float dt) {
    for (uint32_t k = 0; k < 3; ++k) {
        kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::rotate,
                              {m, bits(r.f32(object::spin + 4 * k) * dt), static_cast<uint32_t>('x' + k)});
    }
}

void store_matrix(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, uint32_t m) {
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix,
                          {r.u32(object::display), 0, m});
}

TRELIC_FUNC void smak_moveObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord r(rdram, kit::Arguments(rdram, ctx).word(0));
    const float dt = frame_seconds(rdram);
    kit::GuestStackFrame frame(ctx, 88);
    const uint32_t m = frame.reserve(64);
    const uint32_t start = frame.reserve(12);
    const uint32_t end = frame.reserve(12);
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix,
                          {r.u32(object::display), 0, m});
    for (uint32_t k = 0; k < 3; ++k) {
        const float before = kit::guest_f32(rdram, m + 48 + 4 * k);
        kit::guest_put_f32(rdram, start + 4 * k, before);
        const float after = before + r.f32(object::velocity + 4 * k) * dt;
        kit::guest_put_f32(rdram, m + 48 + 4 * k, after);
        kit::guest_put_f32(rdram, end + 4 * k, after);
    }
    const int32_t contact = static_cast<int32_t>(module.call(rdram, ctx, smak_collideObject_offset,
                                                             {r.address(), start, end, m})
                                                     .v0);
    if (contact == 0) {
        turn(rdram, ctx, r, m, dt);
        store_matrix(rdram, ctx, r, m);
    }
    // Also after a landing released the record.
    r.set_f32(object::velocity + 8, r.f32(object::velocity + 8) + module.cells(rdram).f32(state::fall) * dt);
    for (uint32_t k = 0; k < 3; ++k) {
        r.set_u32(object::position + 4 * k, kit::guest_word(rdram, start + 4 * k));
    }
}

TRELIC_FUNC void smak_collideObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    const uint32_t start = args.word(1);
    const uint32_t end = args.word(2);
    const uint32_t m = args.word(3);
    if (r.u8(object::is_display) == 0) {
        kit::return_signed(ctx, -1);
        return;
    }
    const float dt = frame_seconds(rdram);
    kit::GuestStackFrame frame(ctx, hit_record::bytes + 12);
    const uint32_t hit = frame.reserve(hit_record::bytes);
    const uint32_t up = frame.reserve(12);
    const uint32_t scene =
        game::kit::export_slot(rdram, game::kit::guest_word(rdram, module_words::scene), scen_slot::scene_record);
    const auto key = static_cast<int32_t>(kit::GuestRecord(rdram, scene).s8(scene_record::terrain_id));
    // Display objects (kind bit 2) are not among the kinds, so the one ignored has no effect.
    const uint32_t found =
        kit::call_module_slot(rdram, ctx, module_words::collision, isct_slot::sweep_nearest,
                              {start, end, 0, track_kinds, r.u32(object::display), static_cast<uint32_t>(key), hit})
            .v0;
    if (found == 0) {
        kit::return_signed(ctx, 0);
        return;
    }
    const float spin_factor = module.cells(rdram).f32(state::contact_spin);
    r.set_f32(object::spin, r.f32(object::spin) * spin_factor);
    r.set_f32(object::spin + 4, r.f32(object::spin + 4) * spin_factor);
    r.set_f32(object::spin + 8, r.f32(object::spin + 8) * contact_spin_z);
    kit::guest_put_f32(rdram, up, 0.0f);
    kit::guest_put_f32(rdram, up + 4, 0.0f);
    kit::guest_put_f32(rdram, up + 8, 1.0f);
    const float c =
        kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::dot, {up, hit + hit_record::normal}).f0;
    const float vx = r.f32(object::velocity), vy = r.f32(object::velocity + 4);
    if (std::fabs(c) > floor_cosine && vx * vx + vy * vy < resting_speed_sq) {
        for (uint32_t k = 0; k < 3; ++k) {
            kit::guest_word(rdram, m + 48 + 4 * k) = kit::guest_word(rdram, hit + hit_record::point + 4 * k);
        }
        turn(rdram, ctx, r, m, dt);
        store_matrix(rdram, ctx, r, m);
        // It stays where it landed.
        module.call(rdram, ctx, smak_releaseObject_offset, {r.address()});
    } else {
        kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::vec3_bounce,
                              {r.field_address(object::velocity), hit + hit_record::normal, bits(restitution)});
        for (uint32_t k = 0; k < 3; ++k) {
            kit::guest_word(rdram, m + 48 + 4 * k) = kit::guest_word(rdram, start + 4 * k);
        }
        turn(rdram, ctx, r, m, dt);
        store_matrix(rdram, ctx, r, m);
    }
    kit::return_signed(ctx, 1);
}

} // namespace knockable_objects_flight_cpp
