// What a car does when its dynamics objects call back while the dynamics resolve its motion:
// the collider's hit filter (fall-out, water and ignored surfaces, smashable objects, ghost
// cars, and which wheel and body hits the dynamics may use), its crossing handler (objects
// smashed by driving through them), the body's report of another body's impact (camera
// shake, crash mark, wreck), and the point-in-models filter of the car's probes.
#include "game/car/camera.h"
#include "game/car/rumble.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/engine/objects/models.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_collision_callbacks_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace udyn = game::engine::dynamics;
namespace camm_slot = game::car::camera::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace smak_slot = game::effects::knockable_objects::slot;
namespace modl_slot = game::engine::models::slot;
namespace player_record = game::vehicle::player::record;

namespace {

// Surface codes of a material's low 12 bits.
constexpr uint32_t water_surface = 4;
constexpr uint32_t smashable_ground = 19;
constexpr uint32_t fall_out_surface = 20;
constexpr uint32_t ignored_surface_a = 26;
constexpr uint32_t ignored_surface_b = 29;
constexpr uint32_t material_bits = 0xFFF;

// Hit kinds beyond the dynamics' own.
constexpr int32_t smashable_ground_kind = 24;

// The contact state a wheel must have for its hits to reach the dynamics.
constexpr uint16_t wheel_in_contact = 5;
constexpr uint16_t first_contact_state = 1;
constexpr uint16_t holding = 2; // hold state: the dynamics hold the car
constexpr uint16_t kept_contacts_for_rest = 3;
constexpr int16_t never_marked = -1;
constexpr uint32_t shake_key = 18;
constexpr uint32_t body_pose = 6;
constexpr uint32_t pose_translation = 0x30;
constexpr uint32_t material_word = 0x50; // u32 of a DynHit: the material of what was hit
constexpr uint32_t entry_matrix = 0x30;  // of a model entry: the matrix into its frame

// The rumble of a smashed object: strength 0.5 for 0.3 seconds.
constexpr uint32_t rumble_strength_bits = 0x3F000000u;
constexpr uint32_t rumble_seconds_bits = 0x3E99999Au;

// Keeps the low 12 bits of the material word and asks the texture module for their kind, which is
// the code compared with the surface constants above.
uint32_t surface_code(uint8_t* rdram, trelic_context* ctx, uint32_t material) {
    return kit::call_module_slot(rdram, ctx, neighbours::texture_binding, text_slot::get_kind,
                                 {material & material_bits})
        .v0;
}

// Returns the callee's result word. For the two register slots that is an object, with 0 meaning
// there is nothing to smash; for the hit slot, nonzero means the object gave way.
uint32_t smak(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::knockable_objects, slot, words).v0;
}

void rumble(uint8_t* rdram, trelic_context* ctx, uint32_t owner) {
    kit::call_module_slot(
        rdram, ctx, neighbours::rumble, rumb_slot::request,
        {kit::guest_word(rdram, owner + player_record::index), rumble_strength_bits, rumble_seconds_bits, 0});
}

} // namespace

// The function never writes a positive verdict: it clears the accept field or leaves it as it
// stands. A case that rejects and then breaks still runs the later tests, which can only clear the
// field again.
TRELIC_FUNC void motn_filterCarHit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t filter = args.word(0);
    const uint32_t r = args.word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    // The filter record holds a pointer to the hit, so this follows one more indirection than the
    // other fields read from it.
    const kit::GuestRecord h(rdram, kit::guest_word(rdram, filter + udyn::filter_record::hit));
    const uint32_t key = h.u32(udyn::hit::key);
    const uint32_t o = c.u32(car::owner);
    const auto reject = [&] { kit::guest_put_u16(rdram, filter + udyn::filter_record::accept, 0); };
    uint32_t object = 0;

    switch (h.s32(udyn::hit::kind)) {
    // This kind names its surface by key, so the material is looked up in the owner's terrain set.
    // The terrain and smashable ground kinds below read it from the hit itself.
    case udyn::hit::collision_object_kind: {
        const uint32_t material = kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::surface_word,
                                                        {kit::guest_word(rdram, o + player_record::terrain_set), key})
                                      .v0;
        const uint32_t code = surface_code(rdram, ctx, material);
        if (code == fall_out_surface) {
            module.call(rdram, ctx, motn_fallOutOfWorld_offset, {r, h.address()});
            reject();
        } else if (code == ignored_surface_a || code == ignored_surface_b) {
            reject();
        } else if (code == water_surface) {
            module.call(rdram, ctx, motn_enterWater_offset, {r, h.address()});
            reject();
        }
        break;
    }
    case udyn::hit::display_object_kind:
        // The contact filter runs before the state test below, so it sees the very first touch as
        // well. The key is masked down to its object part for it and for the registration.
        module.call(rdram, ctx, motn_carContactFilter_offset, {r, filter, key & udyn::hit::key_object_mask});
        if (c.u16(car::state) == 0) {
            // The first touch of another object only moves the car out of its start state.
            c.set_u16(car::state, first_contact_state);
            return;
        }
        // The object is only looked up here; whether it breaks is decided after the switch, once
        // the velocity at the hit point is known.
        object = smak(rdram, ctx, smak_slot::register_display_object, {key & udyn::hit::key_object_mask});
        break;
    case udyn::hit::pass_through_kind:
        module.call(rdram, ctx, motn_enterWater_offset, {r, h.address()});
        reject();
        break;
    case udyn::hit::terrain_object_kind:
        // QUIRK: the step clears the last smash id to 0, which is also the reference of the
        // terrain's first placement's first part: every hit of that part is dropped.
        if (key == c.u32(car::last_smash_id)) {
            reject();
            return;
        }
        object = smak(rdram, ctx, smak_slot::register_terrain_object, {key & udyn::hit::key_object_mask});
        if (surface_code(rdram, ctx, h.u32(material_word)) == smashable_ground) {
            // The hit is finished first because its item point is handed on below. A hit already
            // marked 1 is not finished a second time.
            if (h.u16(game::engine::collision_queries::hit::finished) != 1) {
                kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::hit_finish,
                                      {h.address(), r + car::inverse_transform});
            }
            rumble(rdram, ctx, o);
            module.call(rdram, ctx, motn_touchTrackObject_offset,
                        {r, key, h.field_address(game::engine::collision_queries::hit::item_point)});
            // The ground is rejected as an obstacle, but a registered object still goes on to the
            // smash attempt after the switch.
            reject();
        }
        break;
    // No object is registered for this kind, so the smash attempt below is skipped and the whole
    // hit goes to the track object routine.
    case smashable_ground_kind:
        if (surface_code(rdram, ctx, h.u32(material_word)) == smashable_ground) {
            rumble(rdram, ctx, o);
            module.call(rdram, ctx, motn_hitTrackObject_offset, {r, h.address()});
            reject();
        }
        break;
    default: break;
    }

    // The velocity vector lies on the guest stack because both callees take it by guest address.
    // It is the velocity at the hit point, so the car's spin can count towards the smash.
    if (object != 0) {
        kit::GuestStackFrame frame(ctx, 12);
        const uint32_t velocity = frame.reserve(12);
        module.call(rdram, ctx, motn_hitPointVelocity_offset, {r, velocity, filter});
        // A zero result means the object held. It then stays an ordinary obstacle, and the tests
        // below decide whether the dynamics may use the hit.
        if (smak(rdram, ctx, smak_slot::hit, {object, velocity, o}) != 0) {
            // Remembering the key makes the terrain case above drop further hits of the part just
            // smashed.
            c.set_u32(car::last_smash_id, key);
            reject();
            return;
        }
    }
    const int32_t element = kit::guest_s32(rdram, filter + udyn::filter_record::element);
    // Elements from 0 up to the wheel count are wheels. A negative element or a larger one belongs
    // to the body and skips this test; the sign must be checked before the cast to an unsigned
    // index.
    if (element >= 0 && element < static_cast<int32_t>(car::wheel_count)) {
        if (kit::guest_u16(rdram, wheel_address(r, static_cast<uint32_t>(element)) + wheel::contact_state) !=
            wheel_in_contact) {
            reject();
            return;
        }
    }
    // A body hit, or one of a wheel in contact: dropped while the car settles back from three
    // or more kept contacts, when the hit's normal lies close to the ground normal.
    if (c.u16(car::previous_ground_wheel_count) >= kept_contacts_for_rest &&
        c.u16(car::ground_wheel_count) < kept_contacts_for_rest) {
        const float along = kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::dot,
                                                  {h.field_address(udyn::hit::normal), r + car::ground_normal})
                                .f0;
        // For unit vectors the dot product is the cosine of the angle between the normals. With a
        // limit of 0.7, a hit on near-level ground gives about 1 and is dropped, while one on an
        // upright wall gives about 0 and is kept.
        if (along > c.f32(car::wall_cos_limit)) {
            reject();
        }
    }
}

// Uses the same registration as the hit filter, but there is no verdict to give: a crossing either
// smashes the object or has no effect. Kinds other than the two below end the call.
TRELIC_FUNC void motn_onCarCrossing(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord crossing(rdram, args.word(0));
    const uint32_t r = args.word(1);
    const uint32_t key = crossing.u32(udyn::crossing_event::id);
    uint32_t object = 0;
    switch (crossing.u16(udyn::crossing_event::kind)) {
    case udyn::hit::display_object_kind:
        object = smak(rdram, ctx, smak_slot::register_display_object, {key & udyn::hit::key_object_mask});
        break;
    case udyn::hit::terrain_object_kind:
        object = smak(rdram, ctx, smak_slot::register_terrain_object, {key & udyn::hit::key_object_mask});
        break;
    default: return;
    }
    const kit::GuestRecord c = car_record(rdram, r);
    if (object != 0 &&
        smak(rdram, ctx, smak_slot::hit, {object, r + car::world_velocity, c.u32(car::owner)}) != 0) {
        // The key is stored under the same rule as in the filter, so a terrain part broken by a
        // crossing is not hit again as an obstacle.
        c.set_u32(car::last_smash_id, key);
    }
}

// Handles an impact in rising grades: any contact with another body shakes the camera and requests
// a hold, a hard one arms the crash mark, and a harder one may wreck the car.
TRELIC_FUNC void motn_onCarContactUpdate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord contact(rdram, args.word(0));
    const uint32_t r = args.word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    const uint32_t other_body = kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_collider_body,
                                                      {contact.u32(udyn::contact::collider)})
                                    .v0;
    // A collider with no body behind it is not another moving object, so it leaves no shake,
    // impact record or hold request.
    if (other_body == 0) {
        return;
    }
    // Closing contacts have a negative normal velocity, which is why the limits below are negated
    // and tested with less-than.
    const float approach = contact.f32(udyn::contact::normal_velocity);
    const uint32_t camera = kit::guest_word(rdram, c.u32(car::owner) + owner::camera);
    // A variadic call passes a float promoted to double, so the approach speed must go in as
    // double precision.
    kit::GuestCall shake(rdram, ctx, kit::GuestCall::Prototype::variadic);
    shake.word(camera).word(shake_key).word(1).double_precision(static_cast<double>(approach)).word(0);
    shake.call_export(kit::guest_word(rdram, neighbours::cameras), camm_slot::set_attributes);

    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::copy,
                          {r + car::impact_normal, contact.field_address(udyn::contact::other_local_normal)});
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::copy,
                          {r + car::impact_lever, contact.field_address(udyn::contact::other_lever)});
    // The contact solver returns early for a car with no body contacts unless this request is set,
    // so an impact reported here gets the car solved.
    c.set_u16(car::hold_request, 1);

    // With a mark constant of 0.5 and a threshold of 20, the approach must be below -10 to go on.
    // The negated comparison also turns away a NaN.
    if (c.s16(car::crash_arm) == never_marked ||
        !(approach < -(constant(rdram, state::crash_mark_impact) * c.f32(car::crash_threshold_a)))) {
        return;
    }
    kit::GuestStackFrame frame(ctx, 64);
    // Room for a 4x4 float matrix. Its fourth row, at 0x30, is the body's position, which the
    // wreck routine receives by address.
    const uint32_t pose = frame.reserve(64);
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_body_matrix,
                          {c.u32(car::dynamics_body), body_pose, pose});
    // This is reached only past the mark limit, so a wreck needs both limits exceeded. If they are
    // -10 and -8, an approach of -9 does neither. In battle, or outside the holding state, the car
    // is only marked.
    if (c.u16(car::hold_state) == holding &&
        approach < -(constant(rdram, state::wreck_impact) * c.f32(car::crash_threshold_b)) &&
        kit::guest_s32(rdram, globals::current_game_state) != globals::battle_game_state) {
        module.call(rdram, ctx, motn_wreckCar_offset, {r, pose + pose_translation, 0});
        module.call(rdram, ctx, motn_playRandomCue_offset, {});
        return;
    }
    c.set_u16(car::crash_arm, 1);
}

// Two parallel arrays come in: entries[i] is the model to test and words[i] the word to keep for
// it. The kept words are packed at the front of the output, which must have room for n of them.
TRELIC_FUNC void motn_collectPointInModels(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t point = args.word(0);
    const int32_t n = args.signed_word(1);
    const uint32_t words = args.word(2);
    const uint32_t entries = args.word(3);
    const uint32_t kept = args.word(4);
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t local = frame.reserve(12);
    uint32_t k = 0;
    // MENDED: the game counts in 16 bits, which never reaches a count above 32767 and then
    // walks on past the arrays; the count is taken whole.
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t entry = kit::guest_word(rdram, entries + 4 * static_cast<uint32_t>(i));
        if (entry == 0) {
            continue;
        }
        // The box test works in the model's own frame, so the point is first taken through the
        // entry's matrix. The result goes to a scratch vector, leaving the caller's point
        // unchanged for the next entry.
        kit::call_module_slot(rdram, ctx, neighbours::float_matrices, fmtx_slot::transform_point,
                              {entry + entry_matrix, local, point});
        kit::GuestCall inside(rdram, ctx);
        inside.single(kit::guest_f32(rdram, local))
            .single(kit::guest_f32(rdram, local + 4))
            .single(kit::guest_f32(rdram, local + 8))
            .word(entry);
        if (inside.call_export(kit::guest_word(rdram, neighbours::models), modl_slot::box_contains_point).v0 != 0) {
            // With three entries of which the first and third contain the point, words[0] and
            // words[2] land in kept[0] and kept[1], and 2 is returned.
            kit::guest_word(rdram, kept + 4 * k) = kit::guest_word(rdram, words + 4 * static_cast<uint32_t>(i));
            ++k;
        }
    }
    // With nothing found, or n at zero or below, the exclusion call is not made and any earlier
    // exclusions stay in force. The contact solver clears them with a zero count after its last
    // probe.
    if (k == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::set_dobj_exclusions, {k, kept});
    kit::return_unsigned(ctx, k);
}

} // namespace car_motion_collision_callbacks_cpp
