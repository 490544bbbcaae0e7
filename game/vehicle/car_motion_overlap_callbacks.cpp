// What the car does when the dynamics find one of its probe points, or its body, overlapping
// another party, and whether that overlap stays a solid contact: special terrain surfaces
// (fall-out, ignored, water), other cars, water bodies and the track's objects, which may
// topple or break when the car hits them fast enough. A wheel's probe point is never solid,
// but on track 8 within three stretches of the course.
#include "game/car/rumble.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_overlap_callbacks_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace udyn = game::engine::dynamics;
namespace rumb_slot = game::car::rumble::slot;
namespace smak_slot = game::effects::knockable_objects::slot;

namespace {

// The kind lookup takes only the low 12 bits of a material word, so 0x3013 is looked up as 0x013.
constexpr uint32_t material_bits = 0xFFF;
constexpr uint32_t water_surface = 4;
constexpr uint32_t toppling_surface = 19;
constexpr uint32_t fall_out_surface = 20;
constexpr uint32_t ignored_surface_a = 26;
constexpr uint32_t ignored_surface_b = 29;

// What this word holds depends on the record's kind, so the kind has to be tested before the word
// is used.
constexpr uint32_t party_word = 0x0C;     // of the other party: face index, or object id
constexpr uint32_t party_points = 0x20;   // the other party's hit point data
constexpr uint32_t party_fraction = 0x2C; // f32 of the other party
constexpr uint32_t party_broken = 0x4C;   // u16 of the other party: 1 once broken
constexpr uint32_t party_material = 0x50; // of the other party: the material's low 12 bits

// Probe points 0 to 3 belong to the wheels; an element of 4 or more is another part of the car.
constexpr int32_t last_wheel_point = 3;
constexpr int32_t solid_track = 8;
constexpr float first_window_high = 4960.0f;

// Masks the word itself, so callers may pass a whole surface word or material word.
uint32_t surface_class(uint8_t* rdram, trelic_context* ctx, uint32_t material) {
    return kit::call_module_slot(rdram, ctx, neighbours::texture_binding, text_slot::get_kind,
                                 {material & material_bits})
        .v0;
}

uint32_t smak(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::knockable_objects, slot, words).v0;
}

// Selects where the hit velocity comes from: a probe point includes the car's turning at that
// point, while the body uses the car's body velocity alone.
enum class Overlap { probe_point, body };

/// The steps both callbacks share: the party's own rule, then the breaking of a knockable
/// object. False when the callback ends there.
bool react_to_party(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& q, uint32_t r, Overlap overlap) {
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord party(rdram, q.u32(udyn::filter_record::hit));
    const uint32_t o = c.u32(car::owner);
    // Nothing in react_to_party sets accept to 1, so a party that no rule matches keeps the value
    // the record came in with.
    const auto not_solid = [&] { q.set_u16(udyn::filter_record::accept, 0); };
    // Stays 0 for terrain surfaces and pass-through parties, which therefore end before the
    // breaking step.
    uint32_t knockable = 0;

    switch (party.s32(udyn::hit::kind)) {
    case udyn::hit::collision_object_kind: {
        // The party gives only a face index, so the surface word comes from the terrain the owner
        // is currently on; a stale collision number would read another terrain's face.
        const uint32_t material =
            kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::surface_word,
                                  {kit::guest_word(rdram, o + owner::collision_number), party.u32(party_word)})
                .v0;
        const uint32_t surface = surface_class(rdram, ctx, material);
        if (surface == fall_out_surface) {
            module.call(rdram, ctx, motn_fallOutOfWorld_offset, {r, party.address()});
            not_solid();
        } else if (surface == ignored_surface_a || surface == ignored_surface_b) {
            not_solid();
        } else if (surface == water_surface) {
            module.call(rdram, ctx, motn_enterWater_offset, {r, party.address()});
            not_solid();
        }
        break;
    }
    case udyn::hit::display_object_kind: {
        const uint32_t id = party.u32(party_word) & udyn::hit::key_object_mask;
        // The filter callback gets the whole filter record as well as the masked object id.
        module.call(rdram, ctx, motn_carContactFilter_offset, {r, q.address(), id});
        knockable = smak(rdram, ctx, smak_slot::register_display_object, {id});
        break;
    }
    // Handled like a water surface, but the kind alone decides it and no surface is looked up.
    case udyn::hit::pass_through_kind:
        module.call(rdram, ctx, motn_enterWater_offset, {r, party.address()});
        not_solid();
        break;
    case udyn::hit::terrain_object_kind:
        // QUIRK: a cleared last smash id (0) also matches the first placement's first part.
        if (party.u32(party_word) == c.u32(car::last_smash_id)) {
            not_solid();
            return false;
        }
        // Registered before the surface test, so an object on any surface can still reach the
        // breaking step.
        knockable =
            smak(rdram, ctx, smak_slot::register_terrain_object, {party.u32(party_word) & udyn::hit::key_object_mask});
        if (surface_class(rdram, ctx, party.u32(party_material)) == toppling_surface) {
            // A party already marked broken skips only this call; the rumble and the touch
            // handling still run for it.
            if (party.u16(party_broken) != 1) {
                kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::hit_finish,
                                      {party.address(), r + car::inverse_transform});
            }
            // Guest calls pass 32-bit words, so 0.5 and 0.3 travel as their bit patterns.
            kit::call_module_slot(rdram, ctx, neighbours::rumble, rumb_slot::request,
                                  {kit::guest_word(rdram, o + owner::port), bits(0.5f), bits(0.3f), 0});
            module.call(rdram, ctx, motn_touchTrackObject_offset,
                        {r, party.u32(party_word), party.field_address(party_points)});
            not_solid();
        }
        break;
    default: break;
    }

    // Zero means there is nothing to knock over, so accept stays as the switch left it.
    if (knockable == 0) {
        return true;
    }
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t velocity = frame.reserve(12);
    if (overlap == Overlap::probe_point) {
        const auto k = static_cast<uint32_t>(q.s32(udyn::filter_record::element));
        const float fraction = party.f32(party_fraction);
        // Picks which end of the probe motn_hitPointVelocity will use. Kind 2 goes by the
        // fraction: 0.2 gives 1, the b end, and 0.5 or more gives 0, the a end. Other kinds leave
        // sub_index alone.
        switch (c.u16(car::probe_kinds + 2 * k)) {
        case 0: q.set_u16(udyn::filter_record::sub_index, 0); break;
        case 1: q.set_u16(udyn::filter_record::sub_index, 1); break;
        case 2: q.set_u16(udyn::filter_record::sub_index, fraction < 0.5f ? 1 : 0); break;
        default: break;
        }
        // Has to follow the switch, because the callee reads sub_index back from the same record.
        module.call(rdram, ctx, motn_hitPointVelocity_offset, {r, velocity, q.address()});
    } else {
        kit::call_module_slot(rdram, ctx, neighbours::float_matrices, fmtx_slot::transform_vector,
                              {r + car::transform, velocity, r + car::body_velocity});
    }
    // A nonzero answer lets the car through and remembers the object, so the next overlap with it
    // takes the early exit in the terrain object case.
    if (smak(rdram, ctx, smak_slot::hit, {knockable, velocity, o}) != 0) {
        not_solid();
        c.set_u32(car::last_smash_id, party.u32(party_word));
    }
    return true;
}

/// Track 8's three stretches where a wheel's overlap stays solid.
bool in_solid_window(uint8_t* rdram, float progress) {
    // Both ends are excluded, so a progress of exactly 4960 lies outside the first stretch.
    const auto within = [&](float low, float high) { return low < progress && progress < high; };
    return within(constant(rdram, state::solid_window_1_low), first_window_high) ||
           within(constant(rdram, state::solid_window_2_low), constant(rdram, state::solid_window_2_high)) ||
           within(constant(rdram, state::solid_window_3_low), constant(rdram, state::solid_window_3_high));
}

} // namespace

TRELIC_FUNC void motn_probePointOverlap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord q(rdram, args.word(0));
    const uint32_t r = args.word(1);
    if (!react_to_party(rdram, ctx, q, r, Overlap::probe_point)) {
        return;
    }
    // Runs after react_to_party and overrides its answer for wheel points: accept is cleared, then
    // set again only on track 8 inside a stretch. Points above 3 keep what react_to_party left.
    if (q.s32(udyn::filter_record::element) <= last_wheel_point) {
        q.set_u16(udyn::filter_record::accept, 0);
        if (kit::guest_s32(rdram, globals::current_track) == solid_track &&
            in_solid_window(rdram, kit::guest_f32(rdram, r + car::track_distance))) {
            q.set_u16(udyn::filter_record::accept, 1);
        }
    }
}

TRELIC_FUNC void motn_bodyOverlap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // The result is dropped because the body has no wheel rule to apply afterwards.
    react_to_party(rdram, ctx, kit::GuestRecord(rdram, args.word(0)), args.word(1), Overlap::body);
}

// Adds the turning at the probe point to the car's own motion, then turns the sum by the car's
// transform. With angular velocity (0, 0, 2), point (1, 0, 0) and body velocity (0, 10, 0), the
// cross product is (0, 2, 0) and the sum (0, 12, 0).
TRELIC_FUNC void motn_hitPointVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const uint32_t out = args.word(1);
    const kit::GuestRecord q(rdram, args.word(2));
    const auto k = static_cast<uint32_t>(q.s32(udyn::filter_record::element));
    // Zero selects the a end and every other value the b end, so sub_index must be set before the
    // call.
    const uint32_t point =
        probe_address(r, k) + (q.s16(udyn::filter_record::sub_index) == 0 ? probe_point::a : probe_point::b);
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t t = frame.reserve(12);
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::cross, {t, r + car::angular_velocity, point});
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::add, {t, t, r + car::body_velocity});
    kit::call_module_slot(rdram, ctx, neighbours::float_matrices, fmtx_slot::transform_vector,
                          {r + car::transform, out, t});
}

} // namespace car_motion_overlap_callbacks_cpp
