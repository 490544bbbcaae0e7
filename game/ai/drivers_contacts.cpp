// AI cars in contact: the body callback the dynamics calls for each AI body during its
// step (grip lost for a while, the scrape sound, a hard hit by the best human's car that
// wrecks the AI car, the body read back), and at the last AI body of the step the pass
// that finds AI cars overlapping each other by a box test and pushes them apart with a
// spin, sparks and the crash sound; the contact callback that silences contacts while the
// callbacks are suspended; and export 15, which marks human cars an AI body touches.
#include <algorithm>
#include <cmath>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/front_end/selection.h"
#include "game/kit/guest_arguments.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/vehicle/player.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace drivers_contacts_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace cara_slot = game::car::car::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace plyr_slot = game::vehicle::player::slot;

namespace {

// Seconds-style hold written to state::scrape_cooldown by play_scrape; aimd_bodyStepCallback
// starts no new scrape while that cell is above 0.
constexpr float scrape_hold = 10.0f;
constexpr float crash_hold = 1.0f;
// Strict bound on both the distance along the track and the distance across it before
// aimd_checkAiContacts pays for the box test.
constexpr float pair_reach = 5.0f;
// Compared with the human_distance of the first car of a pair only; at or beyond it the pair gets
// neither spark nor sound.
constexpr float effects_reach = 25.0f;
constexpr uint32_t crash_kind = 2;
constexpr uint32_t object_id_bits = 0x00FFFFFFu;
constexpr uint32_t body_object_word = 0xC;
constexpr uint32_t silenced_field = 10;

// Both clearances must exceed the limit, so one low axle is enough to count as grounded. With dt =
// 0.02 the limit is 0.06: clearances of 0.07 and 0.05 are not airborne. The comparison is strict,
// so a car exactly at the limit passes neither this test nor touches_road.
bool airborne(const kit::GuestRecord& r, float dt) {
    return r.f32(driver::rear_clearance) > 3.0f * dt && r.f32(driver::front_clearance) > 3.0f * dt;
}

// Both flags are only raised here, never cleared. The hit flag is what later selects the driver
// for aimd_afterMove in the last callback of the step, so it has to be set before that loop runs.
void mark_hit(const kit::GuestRecord& r, float dt) {
    r.set_u8(driver::hit, 1);
    if (airborne(r, dt)) {
        r.set_u8(driver::airborne_hit, 1);
    }
}

// Refreshes the driver's copies from its body after a contact. The pose is written at the very
// start of the record, which is why other routines here pass the driver's address itself as a
// matrix. World velocity is not among the values refreshed.
void read_body_back(uint8_t* rdram, trelic_context* ctx, uint32_t d) {
    const uint32_t b = kit::guest_word(rdram, d + driver::body);
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_vector,
              {b, body::local_velocity, d + driver::local_velocity});
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_vector,
              {b, body::angular_velocity, d + driver::angular_velocity});
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_matrix, {b, body::pose, d});
}

void play_scrape(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t handle = module.address_of(state::scrape_sound);
    slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle, {handle});
    const float factor = slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
    kit::GuestCall play(rdram, ctx);
    play.word(handle).word(sound::scrape).word(sound::top_priority).single(s.f32(state::scrape_volume) * factor);
    play.single(1.0f);
    slot_call(play, module_words::sound_manager, sndm_slot::play_handle);
    // The hold starts whatever the play call returns, unlike the crash sound, whose hold depends
    // on the result.
    s.set_f32(state::scrape_cooldown, scrape_hold);
}

// A destroyed car is left out of pairing, and so is one that is neither near nor under outside
// control. Either of those two flags keeps an undestroyed car in.
bool skipped_in_pairs(const kit::GuestRecord& r) {
    return r.s16(driver::destroyed_state) != 0 || (r.s16(driver::near) == 0 && r.s16(driver::outside_control) == 0);
}

float segment_width(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r) {
    const uint32_t segment = segment_of(rdram, ctx, r.u32(driver::track_pos));
    // MENDED: a car off the track data read the width through a null segment; it has no
    // width then, so only the distance along the track separates the pair.
    return segment == 0 ? 0.0f : kit::guest_f32(rdram, segment + tdta::segment::width);
}

/// The world velocity turned into the car's own axes, handed to its body.
void settle_local_velocity(uint8_t* rdram, trelic_context* ctx, uint32_t d, uint32_t inverse) {
    // The inverse of the car's pose takes world axes to car axes. The caller's 64-byte scratch
    // matrix is overwritten on each call, so one buffer serves both cars of a pair.
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::invert_rigid, {inverse, d});
    mtx_rotate_vector(rdram, ctx, inverse, d + driver::local_velocity, d + driver::world_velocity);
    const Vec3 v = load_vec3(rdram, d + driver::local_velocity);
    // The setter takes the three components as words, so they are read back and passed as raw
    // float bits instead of as an address.
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::set_body_vector,
              {kit::guest_word(rdram, d + driver::body), body::local_velocity, bits(v.x), bits(v.y), bits(v.z)});
}

/// The player index of the object a body contact points at, -1 for none.
int32_t contact_player(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t i) {
    // Follows contact to other body to object word, and keeps the low 24 bits of that word as the
    // key for the player lookup.
    const uint32_t contact = slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_contact, {b, i}).v0;
    const uint32_t other = kit::guest_word(rdram, contact);
    const uint32_t object = kit::guest_word(rdram, other + body_object_word) & object_id_bits;
    // The cast to signed turns a returned word of 0xFFFFFFFF into the -1 that callers compare
    // against.
    return static_cast<int32_t>(
        neighbours.call(rdram, ctx, state::player_module, plyr_slot::find_by_display_object, {object}).v0);
}

// The lookup returns the address of a word that holds the record's address, hence the second read.
// The bumped mark is set only while bump_armed is exactly 1.
void bump(uint8_t* rdram, trelic_context* ctx, int32_t player) {
    const uint32_t entry =
        neighbours.call(rdram, ctx, state::player_module, plyr_slot::player_of_channel, {static_cast<uint32_t>(player)})
            .v0;
    const uint32_t v = kit::guest_word(rdram, entry);
    if (kit::guest_s16(rdram, v + player_field::bump_armed) == 1) {
        kit::guest_put_u16(rdram, v + player_field::bumped, 1);
    }
}

} // namespace

// Runs once per AI body, with the driver as its second argument. Suspending the callbacks skips
// only the contact response: the count below still rises, so the closing pass over all drivers
// still happens on the last body.
TRELIC_FUNC void aimd_bodyStepCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(1);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    const float dt = frame_time(rdram);
    if (s.s32(state::callbacks_suspended) == 0) {
        const float count = slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_float,
                                      {r.u32(driver::body), body::contact_count_property})
                                .f0;
        const auto touches = static_cast<int16_t>(trelic::truncate_to_word(count));
        if (touches != 0) {
            // The hold time grows with forward speed, within 0.5 to 1.5 times the base time. At
            // half the scale speed g is 0.5 * 1.5 = 0.75; standing still or rolling backwards
            // gives 0.5; at full scale speed or above it is 1.5.
            const float ratio = r.f32(driver::forward_speed) / s.f32(state::contact_grip_speed_scale);
            float g = static_cast<float>(static_cast<double>(ratio) * 1.5);
            if (static_cast<double>(g) < 0.5) {
                g = 0.5f;
            } else if (static_cast<double>(g) > 1.5) {
                g = 1.5f;
            }
            // Taking the maximum means a new, weaker contact cannot shorten a longer grip loss
            // already running.
            r.set_f32(driver::grip_loss_timer,
                      std::max(r.f32(driver::grip_loss_timer), s.f32(state::contact_grip_loss_time) * g));
            mark_hit(r, dt);
            // The human check must stay the left operand: it can wreck the car as a side effect,
            // and has to run even while the scrape sound is held back. A result of 1 also keeps
            // the scrape silent.
            if (call_own(rdram, ctx, aimd_checkHumanContact_offset, d).v0 == 0 &&
                s.f32(state::scrape_cooldown) <= 0.0f) {
                play_scrape(rdram, ctx);
            }
            read_body_back(rdram, ctx, d);
        }
    }
    s.set_s32(state::body_callbacks, s.s32(state::body_callbacks) + 1);
    // Equality holds for just one callback as the count climbs, so the work below runs once, after
    // each driver's body has been handled. It relies on the count starting from 0 for the step.
    if (s.s32(state::body_callbacks) != s.s32(state::driver_count)) {
        return;
    }
    // Order matters here. The pair pass changes velocities and raises hit flags, the first loop
    // then runs aimd_afterMove on the hit drivers, and only when all of those are done does the
    // second loop push each driver's state to its body.
    module.call(rdram, ctx, aimd_checkAiContacts_offset, {});
    const int32_t drivers = driver_count(rdram);
    for (int32_t i = 0; i < drivers; ++i) {
        const uint32_t other = driver_address(static_cast<uint32_t>(i));
        const kit::GuestRecord o(rdram, other);
        if (o.u8(driver::hit) != 0 && o.s16(driver::respawn_state) == 0 && o.s16(driver::destroyed_state) == 0) {
            call_own(rdram, ctx, aimd_afterMove_offset, other);
        }
    }
    for (int32_t i = 0; i < drivers; ++i) {
        call_own(rdram, ctx, aimd_pushStateToBody_offset, driver_address(static_cast<uint32_t>(i)));
    }
}

// Decides whether the best human's car wrecks this driver and returns 1 if so, 0 otherwise. With
// no best human the answer is 0, even when the rule makes every contact wreck.
TRELIC_FUNC void aimd_checkHumanContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    const bool every_contact_wrecks =
        kit::guest_s32(rdram, game::tracks::track_module::race_kind) != 2 &&
        kit::guest_u8(rdram, game::front_end::selection::race_setup::contact_rule_option) == 2;
    const uint32_t human = s.u32(state::best_human);
    if (human == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t car = kit::guest_word(rdram, human + rank_node::car);
    const Vec3 c = load_vec3(rdram, car + car_object_field::world_velocity);
    const Vec3 own = load_vec3(rdram, d + driver::world_velocity);
    const Vec3 w = {c.x - own.x, c.y - own.y, c.z - own.z};
    const float hard = s.f32(state::hard_hit_factor) * s.f32(state::speed_threshold_factor);
    // Squares are compared to avoid a root, and a relative speed equal to the limit is not hard
    // enough. With factors 20 and 1.5 the limit is 30: a difference of (18, 24, 0) gives 900 <=
    // 900, so the car survives.
    if (!every_contact_wrecks && w.x * w.x + w.y * w.y + w.z * w.z <= hard * hard) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // The wrecked car takes over the human car's velocity outright.
    store_vec3(rdram, d + driver::world_velocity, c);
    // Only state 0 moves to 1, so a wreck already in a later state is not started again, though
    // the routine still returns 1.
    if (r.s16(driver::destroyed_state) == 0) {
        r.set_u16(driver::destroyed_state, static_cast<uint16_t>(1));
    }
    kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void aimd_checkAiContacts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t count = driver_count(rdram);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t a = driver_address(static_cast<uint32_t>(i));
        const kit::GuestRecord ra(rdram, a);
        if (skipped_in_pairs(ra)) {
            continue;
        }
        // Starting at i + 1 visits each pair once and never pairs a car with itself; the lower
        // index is always the first car passed on.
        for (int32_t j = i + 1; j < count; ++j) {
            const uint32_t b = driver_address(static_cast<uint32_t>(j));
            const kit::GuestRecord rb(rdram, b);
            if (skipped_in_pairs(rb)) {
                continue;
            }
            // Written as a negated "less than" so that a distance that is not a number also skips
            // the pair.
            if (!(std::fabs(rb.f32(driver::track_distance) - ra.f32(driver::track_distance)) < pair_reach)) {
                continue;
            }
            // Lateral positions are scaled by half the width of the first car's segment. For
            // laterals -0.25 and 0.5 on a width of 12, across is 0.75 * 12 * 0.5 = 4.5, which is
            // under 5, so the boxes are tested.
            const float across = (rb.f32(driver::track_lateral) - ra.f32(driver::track_lateral)) *
                                 segment_width(rdram, ctx, ra) * 0.5f;
            if (std::fabs(across) < pair_reach && module.call(rdram, ctx, aimd_carsOverlap_offset, {a, b}).v0 == 1) {
                module.call(rdram, ctx, aimd_resolveAiContact_offset, {a, b});
            }
        }
    }
}

// One box test only asks whether the second car's sample points lie in the first car's box, so a
// corner of a poking into b would be missed; the swapped call covers that case and runs only if
// the first finds nothing.
TRELIC_FUNC void aimd_carsOverlap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t a = args.word(0);
    const uint32_t b = args.word(1);
    const bool touches = module.call(rdram, ctx, aimd_boxTouches_offset, {a, b}).v0 != 0 ||
                         module.call(rdram, ctx, aimd_boxTouches_offset, {b, a}).v0 != 0;
    kit::return_unsigned(ctx, touches ? 1 : 0);
}

// Takes b's sample points from b's axes to the world and then into a's axes, where a's box is
// aligned and plain range checks suffice. Returns 1 as soon as one point is inside.
TRELIC_FUNC void aimd_boxTouches(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t a = args.word(0);
    const uint32_t b = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    constexpr uint32_t sample_bytes = 12 * state::box_sample_count;
    kit::GuestStackFrame frame(ctx, sample_bytes + 64);
    const uint32_t points = frame.reserve(sample_bytes);
    const uint32_t inverse = frame.reserve(64);
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::invert_rigid, {inverse, a});
    for (uint32_t k = 0; k < state::box_sample_count; ++k) {
        const uint32_t p = points + 12 * k;
        // Each sample is copied to the stack frame first because the two transforms below work in
        // place; the shared table must stay unchanged for the next test.
        store_vec3(rdram, p, load_vec3(rdram, s.address() + state::box_samples + 12 * k));
        slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::transform_point, {b, p, p});
        slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::transform_point, {inverse, p, p});
    }
    // The box is 1 unit to each side in x, with y and z limits from the caller. All limits are
    // strict, so a point exactly on a face is outside.
    const auto inside = [&](uint32_t k, float y_low, float y_high, float z_low, float z_high) {
        const Vec3 p = load_vec3(rdram, points + 12 * k);
        return -1.0f < p.x && p.x < 1.0f && y_low < p.y && p.y < y_high && z_low < p.z && p.z < z_high;
    };
    // Sample 0 has its own box, stored as four consecutive floats: y low, y high, z low, z high.
    // The remaining samples share the side box.
    bool touches = inside(0, s.f32(state::front_box), s.f32(state::front_box + 4), s.f32(state::front_box + 8),
                          s.f32(state::front_box + 12));
    for (uint32_t k = 1; !touches && k < state::box_sample_count; ++k) {
        touches = inside(k, s.f32(state::side_box_y_low), s.f32(state::side_box_y_high), s.f32(state::side_box_z),
                         s.f32(state::side_box_z + 4));
    }
    kit::return_unsigned(ctx, touches ? 1 : 0);
}

// Gives the pair a fixed separating speed along the line between them, then sets opposite spins,
// marks both as hit, updates both bodies and starts the effects.
TRELIC_FUNC void aimd_resolveAiContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t a = args.word(0);
    const uint32_t b = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord ra(rdram, a);
    const kit::GuestRecord rb(rdram, b);
    const float dt = frame_time(rdram);
    kit::GuestStackFrame frame(ctx, 48 + 64);
    const uint32_t n = frame.reserve(12);
    const uint32_t vrel = frame.reserve(12);
    const uint32_t spin = frame.reserve(12);
    const uint32_t inverse = frame.reserve(64);
    vec_sub(rdram, ctx, n, b + driver::position, a + driver::position);
    vec_normalize(rdram, ctx, n, n);
    vec_sub(rdram, ctx, vrel, b + driver::world_velocity, a + driver::world_velocity);
    // n points from a to b, so c is negative while the cars close in and positive while they part.
    const float c = vec_dot(rdram, ctx, vrel, n);

    // Shares of the correction, which add up to 1. Without a contact direction each car takes
    // half.
    float pa = 0.5f, pb = 0.5f;
    const auto has_direction = [&](const kit::GuestRecord& r) {
        return r.f32(driver::contact_direction) != 0.0f || r.f32(driver::contact_direction + 4) != 0.0f;
    };
    if (has_direction(ra)) {
        // The more a's contact direction lines up with n, the less a is moved: for a dot product
        // of 0.6, pa = 0.2 and pb = 0.8. If both cars have a direction, b's block runs last and
        // its shares replace these.
        pa = (1.0f - std::fabs(vec_dot(rdram, ctx, a + driver::contact_direction, n))) * 0.5f;
        pb = 1.0f - pa;
    }
    if (has_direction(rb)) {
        pb = (1.0f - std::fabs(vec_dot(rdram, ctx, b + driver::contact_direction, n))) * 0.5f;
        pa = 1.0f - pb;
    }
    const float push = dt * s.f32(state::separating_speed);
    // After both lines the relative speed along n equals push, whatever the shares. With c = -10,
    // push = 0.5 and equal shares, b gains 5.25 along n and a loses 5.25, so -10 becomes 0.5. A
    // pair parting faster than push is slowed to it as well.
    vec_add_scaled(rdram, ctx, b + driver::world_velocity, b + driver::world_velocity, (-c + push) * pb, n);
    vec_add_scaled(rdram, ctx, a + driver::world_velocity, a + driver::world_velocity, (c - push) * pa, n);

    // vrel still holds the relative velocity from before the push, so the spin reflects the impact
    // itself.
    vec_cross(rdram, ctx, spin, vrel, n);
    const float turn = vec_dot(rdram, ctx, spin, a + driver::up);
    // The yaw rates replace the old ones and are equal and opposite, both measured about a's up
    // axis.
    ra.set_f32(driver::yaw_rate, -s.f32(state::spin_gain) * turn);
    rb.set_f32(driver::yaw_rate, s.f32(state::spin_gain) * turn);
    mark_hit(ra, dt);
    mark_hit(rb, dt);
    // Must follow the velocity changes above, since each body receives its local velocity from the
    // final world velocity.
    settle_local_velocity(rdram, ctx, a, inverse);
    settle_local_velocity(rdram, ctx, b, inverse);
    kit::GuestCall effects(rdram, ctx);
    module.call(effects.word(a).word(b).single(std::fabs(c)), aimd_contactEffects_offset);
}

TRELIC_FUNC void aimd_contactEffects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t a = args.word(0);
    const uint32_t b = args.word(1);
    const float strength = std::bit_cast<float>(args.word(2));
    const kit::GuestRecord s = module.cells(rdram);
    if (!(kit::guest_f32(rdram, a + driver::human_distance) < effects_reach)) {
        return;
    }
    const Vec3 pa = load_vec3(rdram, a + driver::position);
    const Vec3 pb = load_vec3(rdram, b + driver::position);
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t point = frame.reserve(12);
    // The spark goes midway between the two positions, raised by 0.5 in z.
    store_vec3(rdram, point, {(pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f, (pa.z + pb.z) * 0.5f + 0.5f});
    neighbours.call(rdram, ctx, state::car_module, cara_slot::add_spark, {kit::guest_word(rdram, a + driver::car), point});
    if (s.f32(state::crash_cooldown) <= 0.0f) {
        kit::GuestCall crash(rdram, ctx);
        crash.word(crash_kind).single(strength);
        // The hold begins only if the call reports a nonzero result; otherwise the next contact
        // may try again. The spark above does not depend on this hold.
        if (slot_call(crash, module_words::car_audio, caud_slot::play_collision).v0 != 0) {
            s.set_f32(state::crash_cooldown, crash_hold);
        }
    }
}

TRELIC_FUNC void aimd_bodyContactCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t record = kit::Arguments(rdram, ctx).word(0);
    // Outside suspension the contact record is left untouched; during it, the 16-bit field is
    // zeroed.
    if (module.cells(rdram).s32(state::callbacks_suspended) != 0) {
        kit::guest_put_u16(rdram, record + silenced_field, 0);
    }
}

// Marks a player only when the body's contacts all belong to that one player, and there are one or
// two of them. No contacts, or three or more, mark nobody.
TRELIC_FUNC void aimd_bumpHumans(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t count = driver_count(rdram);
    for (int32_t i = 0; i < count; ++i) {
        const kit::GuestRecord r(rdram, driver_address(static_cast<uint32_t>(i)));
        if (r.s16(driver::active) == 0) {
            continue;
        }
        const uint32_t b = r.u32(driver::body);
        const int32_t k =
            static_cast<int32_t>(slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_contact_count, {b}).v0);
        if (k == 1) {
            const int32_t p = contact_player(rdram, ctx, b, 0);
            if (p != -1) {
                bump(rdram, ctx, p);
            }
        } else if (k == 2) {
            const int32_t p0 = contact_player(rdram, ctx, b, 0);
            // Two contacts with the same player give one bump. If one is with player 0 and the
            // other yields -1, nothing is marked; a first result of -1 skips the second lookup.
            if (p0 != -1 && contact_player(rdram, ctx, b, 1) == p0) {
                bump(rdram, ctx, p0);
            }
        }
    }
}

} // namespace drivers_contacts_cpp
