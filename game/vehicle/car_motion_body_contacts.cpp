// The body contact recorder: every contact the car's collider reports during a dynamics step
// enters the car's table of body contacts (a contact of the same kind and id takes over its
// entry once the contact solver has run), the other party is classified (a human's car, an
// AI car, terrain, an object, water), the contact's response factor is adjusted, and the
// feedback starts: collision sound, rumble, camera shake, the car presentation's reaction and
// the car's crash.
#include <algorithm>
#include <cmath>

#include "game/car/camera.h"
#include "game/car/car_audio.h"
#include "game/car/rumble.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_body_contacts_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace udyn = game::engine::dynamics;
namespace camm_slot = game::car::camera::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace rumb_slot = game::car::rumble::slot;

namespace {

constexpr uint32_t material_bits = 0xFFF;
constexpr uint32_t party_word = 0x0C;     // of the other party: face index, or display object id
constexpr uint32_t party_position = 0x14; // f32[3] of the other party, for the car presentation
constexpr uint32_t party_crash = 0x3C;    // f32 of the other party
constexpr uint32_t party_material = 0x50; // of the other party: the material's low 12 bits
constexpr uint32_t cosine_term = 0x6C;    // f32 of the contact: the crash threshold's cosine

// The surface record of the car module.
constexpr uint32_t surface_reacts = 0x0C;   // s16: the presentation reacts to body hits
constexpr uint32_t surface_sound = 0x12;    // s16: collision sound id
constexpr uint32_t surface_no_crash = 0x15; // u8: objects never crash the car

constexpr uint16_t human_car = 1;
constexpr uint16_t ai_car = 2;
constexpr uint16_t other_car = 3;
constexpr uint16_t first_body_kind = 4;
constexpr uint16_t kinds_end = 12;
// With this value in crash_arm the recorder still stores the contact and plays the feedback, but
// skips the crash test.
constexpr int16_t no_crash_check = -1;
constexpr uint16_t holding = 2;
// The hold lives in a module cell and not in the car record, so a sound started by one car also
// silences the others while the cell is nonzero.
constexpr uint8_t crash_sound_frames = 20;
constexpr uint32_t shake_key = 18;
constexpr uint32_t body_pose = 6;
constexpr uint32_t pose_translation = 0x30;

kit::CallResult rumble(uint8_t* rdram, trelic_context* ctx, uint32_t owner_record, float strength, float seconds) {
    // The port comes from the owner record, and the two floats travel as their bit patterns
    // because the call takes words.
    return kit::call_module_slot(
        rdram, ctx, neighbours::rumble, rumb_slot::request,
        {kit::guest_word(rdram, owner_record + owner::port), bits(strength), bits(seconds), 0});
}

/// The collision sound of the surface; true when it played.
bool collision_sound(uint8_t* rdram, trelic_context* ctx, uint32_t surface, float strength) {
    // The signed 16-bit id is widened with its sign, so -1 reaches the audio module as -1 and not
    // as 65535.
    const auto sound = static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, surface + surface_sound)));
    return kit::call_module_slot(rdram, ctx, neighbours::car_audio, caud_slot::play_collision, {sound, bits(strength)})
               .v0 != 0;
}

uint32_t surface_class(uint8_t* rdram, trelic_context* ctx, uint32_t material) {
    return kit::call_module_slot(rdram, ctx, neighbours::texture_binding, text_slot::get_kind,
                                 {material & material_bits})
        .v0;
}

/// The body's position now, read from the dynamics into `pose`: where a wreck starts.
uint32_t body_position(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t pose) {
    // The dynamics writes a matrix into the buffer, and the returned address points inside it, at
    // the translation. The caller's buffer must hold 64 bytes and stay reserved for as long as the
    // position is used.
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_body_matrix,
                          {kit::guest_word(rdram, r + car::dynamics_body), body_pose, pose});
    return pose + pose_translation;
}

void wreck(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t position) {
    module.call(rdram, ctx, motn_wreckCar_offset, {r, position, 0});
    module.call(rdram, ctx, motn_playRandomCue_offset, {});
}

} // namespace

// Stores the contact first, so even the paths that return early leave an entry behind. It then
// finds the surface from the other party's kind, gives the feedback and tests for a crash. The
// solver is influenced through the restitution written back into the contact. A negative normal
// velocity means the bodies are closing, which is why thresholds are negated in the comparisons.
TRELIC_FUNC void motn_recordBodyContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord contact(rdram, args.word(0));
    const uint32_t r = args.word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord party(rdram, contact.u32(udyn::contact::hit));
    const uint32_t o = c.u32(car::owner);
    const float v = contact.f32(udyn::contact::normal_velocity);
    const int32_t kind = contact.s32(udyn::contact::element);
    const uint16_t id = contact.u16(udyn::contact::end_point);
    uint32_t surface = 0;

    // A negative count is read as an empty table, so the loop and the index below start from zero.
    const auto count = static_cast<uint32_t>(std::max<int16_t>(c.s16(car::body_contact_count), 0));
    uint32_t i = count;
    // Matching entries are looked up only while there are no point contacts; otherwise i stays at
    // count and the contact is appended, even if its kind and id are already present.
    if (c.s16(car::point_contact_count) == 0) {
        for (uint32_t j = 0; j < count; ++j) {
            const kit::GuestRecord e(rdram, r + car::body_contacts + body_contact::size * j);
            if (int32_t{e.s16(body_contact::kind)} == kind && e.u16(body_contact::id) == id) {
                i = j;
                break;
            }
        }
    }
    // MENDED: the game wrote a 27th distinct contact past the table into the crash arm and
    // the point contacts; a full table gives its last entry to the newest contact.
    if (i >= car::body_contact_capacity) {
        // With 26 entries stored, i goes from 26 to 25. It then differs from count, so the count
        // is not raised past the capacity further down.
        i = car::body_contact_capacity - 1;
    }
    const kit::GuestRecord e(rdram, r + car::body_contacts + body_contact::size * i);
    e.set_u16(body_contact::kind, static_cast<uint16_t>(kind));
    e.set_u16(body_contact::id, id);
    // Class and index are cleared because a reused entry may still describe a car from an earlier
    // contact; the switch below fills them in for display objects only.
    e.set_u16(body_contact::car_class, 0);
    e.set_u16(body_contact::car_index, 0);
    e.set_u32(body_contact::party, party.u32(udyn::hit::kind));
    e.set_f32(body_contact::impact, v);
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::copy,
                          {e.field_address(body_contact::vector), contact.field_address(udyn::contact::normal)});
    // True only for an appended entry; a contact that took over an existing one leaves the count
    // alone.
    if (i == count) {
        c.set_u16(car::body_contact_count, static_cast<uint16_t>(i + 1));
    }

    switch (party.s32(udyn::hit::kind)) {
    case udyn::hit::display_object_kind: {
        surface = surface_class(rdram, ctx, party.u32(party_material));
        const uint32_t object = party.u32(party_word) & udyn::hit::key_object_mask;
        const uint32_t player = kit::call_module_slot(rdram, ctx, module.address_of(state::player_module),
                                                      plyr_slot::find_by_display_object, {object})
                                    .v0;
        // A failed lookup stores 0xFFFF here for the moment; the driver lookup below overwrites it
        // if that module is present.
        e.set_u16(body_contact::car_index, static_cast<uint16_t>(player));
        if (static_cast<int32_t>(player) == -1) {
            // This class stays when there is no driver module or no driver owns the object, and it
            // gets the object treatment in the crash test, not the car one.
            e.set_u16(body_contact::car_class, other_car);
            if (kit::guest_word(rdram, neighbours::ai_drivers) != 0) {
                const uint32_t driver = kit::call_module_slot(rdram, ctx, neighbours::ai_drivers,
                                                              aimd_slot::find_driver_by_object, {object})
                                            .v0;
                e.set_u16(body_contact::car_index, static_cast<uint16_t>(driver));
                if (static_cast<int32_t>(driver) != -1) {
                    e.set_u16(body_contact::car_class, ai_car);
                }
            }
        } else {
            e.set_u16(body_contact::car_class, human_car);
        }
        const uint16_t car_class = e.u16(body_contact::car_class);
        if (car_class == human_car || car_class == ai_car) {
            // No rebound against a human's or an AI car.
            contact.set_f32(udyn::contact::restitution, 0.0f);
        }
        // Only state 0 is moved to 1; a car in any other state keeps it through the contact.
        if (c.u16(car::state) == 0) {
            c.set_u16(car::state, 1);
        }
        break;
    }
    case udyn::hit::collision_object_kind: {
        // For this kind the party word is a face index, so the material has to be asked from the
        // terrain, using the collision number of the car's owner.
        const uint32_t material =
            kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::surface_word,
                                  {kit::guest_word(rdram, o + owner::collision_number), party.u32(party_word)})
                .v0;
        surface = surface_class(rdram, ctx, material);
        break;
    }
    // Returns straight away: the entry remains in the table, but there is no sound, rumble, shake
    // or crash.
    case udyn::hit::pass_through_kind: contact.set_f32(udyn::contact::restitution, -0.5f); return;
    case udyn::hit::terrain_object_kind: {
        kit::GuestStackFrame frame(ctx, 8);
        const uint32_t props = frame.reserve(4);
        kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::get_placement_props,
                              {party.u32(party_word) & udyn::hit::key_object_mask, 4, props, 0});
        surface = surface_class(rdram, ctx, party.u32(party_material));
        break;
    }
    default: {
        // Anything else answers no faster than the car's response limit allows.
        const float t = -c.f32(car::response_limit);
        // With a limit of 5 and v at -20, t is -5 and the restitution is multiplied by 0.25, so
        // the rebound speed is the one a hit at 5 would give. Slower contacts keep their
        // restitution.
        if (v < t) {
            contact.set_f32(udyn::contact::restitution, contact.f32(udyn::contact::restitution) * (t / v));
        }
        break;
    }
    }

    // For kinds that set no surface above, class 0 is looked up.
    const uint32_t s =
        kit::call_module_slot(rdram, ctx, module.address_of(state::car_module), cara_slot::get_surface, {surface}).v0;
    const uint16_t k = e.u16(body_contact::kind);
    // Kinds from 12 upwards are recorded and get no feedback.
    if (k >= kinds_end) {
        return;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    // Kinds 0 to 3 are also wheel indices. Such contacts give feedback only when that wheel is
    // marked off the ground, and they never reach the crash test.
    if (k < first_body_kind) {
        if (kit::guest_u16(rdram, wheel_address(r, k) + wheel::off_ground) != 0) {
            // The hold is tested first, so no sound is requested while it runs, and it is set only
            // if the sound really played. The factor of -2 makes a closing speed of -10 a strength
            // of 20.
            if (cells.u8(state::crash_sound_hold) == 0 && collision_sound(rdram, ctx, s, v * -2.0f)) {
                cells.set_u8(state::crash_sound_hold, crash_sound_frames);
            }
            rumble(rdram, ctx, o, v / 40.0f, 0.5f);
        }
        return;
    }

    const uint32_t camera = kit::guest_word(rdram, o + owner::camera);
    // The callee takes variable arguments, so the velocity is passed as a double, as C promotes a
    // float there; the order and types of the words must match what the camera module reads.
    kit::GuestCall shake(rdram, ctx, kit::GuestCall::Prototype::variadic);
    shake.word(camera).word(shake_key).word(1).word(s).double_precision(static_cast<double>(v)).word(0);
    shake.call_export(kit::guest_word(rdram, neighbours::cameras), camm_slot::set_attributes);

    // The car's reaction depends on the surface alone, not on the impact speed, and its rumble has
    // a fixed strength.
    if (kit::guest_s16(rdram, s + surface_reacts) != 0) {
        kit::call_module_slot(rdram, ctx, module.address_of(state::car_module), cara_slot::add_spark,
                              {kit::guest_word(rdram, o + owner::car_object), party.field_address(party_position)});
        rumble(rdram, ctx, o, 0.4f, 0.5f);
    }
    // Same hold as for the wheels, but the rumble is tied to the sound: while the hold runs, or if
    // no sound plays, this rumble is left out too.
    if (cells.u8(state::crash_sound_hold) == 0 && collision_sound(rdram, ctx, s, -v)) {
        rumble(rdram, ctx, o, constant(rdram, state::contact_rumble_factor) * std::fabs(v), 0.25f);
        cells.set_u8(state::crash_sound_hold, crash_sound_frames);
    }

    // A cheap first test: contacts that are too slow leave before the square root and the
    // threshold are worked out, with restitution and crash_arm untouched.
    if (c.s16(car::crash_arm) == no_crash_check ||
        !(v < -(constant(rdram, state::crash_check_factor) * c.f32(car::crash_threshold_a)))) {
        return;
    }
    const float cosine = contact.f32(cosine_term);
    // The sine belonging to the contact's cosine. A cosine of 1 gives 0 and leaves only the first
    // part of the threshold; a cosine of 0.6 gives 0.8 and adds 0.8 of the second part.
    const float q = math_of(rdram, ctx, math_slot::sqrt, 1.0f - cosine * cosine);
    const float k15 = constant(rdram, state::crash_scale);
    const float threshold = c.f32(car::crash_threshold_b) * k15 + (c.f32(car::crash_threshold_c) * k15) * q;
    const bool battle = kit::guest_s32(rdram, globals::current_game_state) == globals::battle_game_state;
    // Reserved on the guest stack at this level because both wreck calls below read the position
    // out of it.
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t pose = frame.reserve(64);
    const uint16_t car_class = e.u16(body_contact::car_class);
    if (car_class == human_car || car_class == ai_car) {
        const uint32_t position = body_position(rdram, ctx, r, pose);
        // Against another car the wreck needs the holding state as well as the speed, and is ruled
        // out in battle. Every other car contact that gets this far only arms the crash.
        if (c.u16(car::hold_state) == holding && v < -threshold && !battle) {
            wreck(rdram, ctx, r, position);
            return;
        }
        c.set_u16(car::crash_arm, 1);
        return;
    }
    // Here the holding state is not asked for. Instead the other party's own value must be under
    // the limit and the surface must allow crashes; battle rules the wreck out here too.
    if (v < -threshold && party.f32(party_crash) < constant(rdram, state::object_crash_limit) &&
        kit::guest_u8(rdram, s + surface_no_crash) == 0 && !battle) {
        wreck(rdram, ctx, r, body_position(rdram, ctx, r, pose));
        return;
    }
    // The hit was hard enough for the first test but did not wreck the car: the rebound is removed
    // and the crash armed. The car branch needs no such line, since its restitution was cleared
    // during classification.
    contact.set_f32(udyn::contact::restitution, 0.0f);
    c.set_u16(car::crash_arm, 1);
}

} // namespace car_motion_body_contacts_cpp
