// Two hooks the dynamics call on a car's body. At the end of each step: the car record
// brought up to date from the body, its tilt and height offset relaxed towards level, a
// value per wheel from the wheels under that tilt, the airborne state kept, the presentation
// updated. When the collision pass gave up: the body's links copied into the car, each
// classed by what it touches, and the blocked timer run while something other than cars
// blocks the car.
#include <cmath>

#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_step_hooks_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace player_record = game::vehicle::player::record;

namespace {

constexpr uint32_t body_velocity_vector = 17;
constexpr uint32_t collision_result_float = 26;
constexpr uint16_t gave_up = 3;      // collision result: back on the start pose
constexpr uint16_t against_cars = 2; // the same when every link touches a car
constexpr uint16_t respawning = 6;   // motion state: the respawn comes next
constexpr uint32_t display_object_kind = 2;
constexpr uint32_t object_id_mask = 0xFFFFFF;
constexpr int32_t not_found = -1;
// The value of car::tilted that the code below sets and clears. Zero means not airborne, and a
// value other than 0 and 1 is left as it stands.
constexpr uint16_t airborne = 1;
constexpr uint32_t row_bytes = 16;
// Row 3, column 2 of a matrix with 16-byte rows of floats: 3 * 16 + 2 * 4 = 56 = 0x38.
constexpr uint32_t translation_z = 0x38;

float atan2_of(uint8_t* rdram, trelic_context* ctx, float y, float x) {
    kit::GuestCall call(rdram, ctx);
    return call.single(y).single(x).call_export(kit::guest_word(rdram, neighbours::scalar_math), math_slot::atan2).f0;
}
/// misc's approach of `current` to 0.0 at the rate the car object keeps at `rate_word`.
float relaxed(uint8_t* rdram, trelic_context* ctx, float current, uint32_t rate_word) {
    kit::GuestCall call(rdram, ctx);
    return call.single(0.0f)
        .single(current)
        .word(kit::guest_word(rdram, rate_word))
        .call_export(kit::guest_word(rdram, neighbours::utility), misc_slot::approach_by_rate)
        .f0;
}
kit::CallResult fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::float_matrices, slot, words);
}
kit::CallResult udyn(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::dynamics, slot, words);
}

// Carries two different things: tilt_angles returns angles in it, rebuild_tilt returns the
// tangents of those angles. The two must not be mixed.
struct Tilt {
    float pitch;
    float roll;
};

/// The pitch and roll of the inverted tilt matrix, before they relax.
Tilt tilt_angles(uint8_t* rdram, trelic_context* ctx, uint32_t tilt) {
    // Reads back the layout rebuild_tilt writes, where row 1 is (0, cos pitch, sin pitch) and the
    // third column holds -(cos pitch * sin roll) and cos roll * cos pitch. For pitch 0.1 and roll
    // 0.2, m1z is 0.0998 and h is 0.995, so the first atan2 gives 0.1. Dividing by h leaves 0.199
    // and 0.980, and the second gives 0.2.
    const kit::GuestRecord m(rdram, tilt);
    const float m0z = m.f32(8);
    const float m1x = m.f32(row_bytes);
    const float m1y = m.f32(row_bytes + 4);
    const float m1z = m.f32(row_bytes + 8);
    const float m2z = m.f32(2 * row_bytes + 8);
    const float h = math_of(rdram, ctx, math_slot::sqrt, m1x * m1x + m1y * m1y);
    // h is the length of row 1 within the x-y plane. When it is nearly zero the row points along
    // z, the division by h has no useful result and roll cannot be told from pitch. Roll is then
    // taken as 0 and pitch as one of two constants, by the sign of m1z; an m1z of zero takes the
    // upward one.
    if (std::fabs(h) >= constant(rdram, state::level_least_length)) {
        return {atan2_of(rdram, ctx, m1z, h), atan2_of(rdram, ctx, -m0z / h, m2z / h)};
    }
    return {constant(rdram, m1z >= 0.0f ? state::level_pitch_up : state::level_pitch_down), 0.0f};
}

// Both ends are excluded, so an angle equal to a bound is not level. The bounds are stored as
// doubles, hence the widening before the comparison.
bool level(uint8_t* rdram, float angle) {
    const double lower = kit::guest_f64(rdram, module.address_of(state::level_band_lower));
    const double upper = kit::guest_f64(rdram, module.address_of(state::level_band_upper));
    return lower < static_cast<double>(angle) && static_cast<double>(angle) < upper;
}

/// The tilt matrix rebuilt from the relaxed angles; the tangents the wheel values use.
Tilt rebuild_tilt(uint8_t* rdram, trelic_context* ctx, uint32_t tilt, Tilt angles) {
    // The identity comes first for two reasons: it is the final matrix when both angles are level,
    // and otherwise it resets the elements outside the 3x3 block, which the loop below does not
    // write.
    fmtx(rdram, ctx, fmtx_slot::identity, {tilt});
    // Both angles must lie in the band. If only one does, the matrix and the tangents use both
    // angles as they are, including the small one.
    if (level(rdram, angles.pitch) && level(rdram, angles.roll)) {
        return {0.0f, 0.0f};
    }
    const float sa = math_of(rdram, ctx, math_slot::sin, angles.pitch);
    const float ca = math_of(rdram, ctx, math_slot::cos, angles.pitch);
    const float sb = math_of(rdram, ctx, math_slot::sin, angles.roll);
    const float cb = math_of(rdram, ctx, math_slot::cos, angles.roll);
    const float rows[3][3] = {{cb, sa * sb, -(ca * sb)}, {0.0f, ca, sa}, {sb, -cb * sa, cb * ca}};
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j) {
            kit::guest_put_f32(rdram, tilt + row_bytes * i + 4 * j, rows[i][j]);
        }
    }
    return {sa / ca, sb / cb};
}

/// The wheel index of contact entry `i` of a list, when it names one of the four wheels.
bool listed_wheel(uint8_t* rdram, uint32_t list, uint32_t i, uint32_t& wheel_index) {
    // The entry is read as signed, so a negative index is refused as well as one of 4 or more.
    // wheel_index is written even on refusal; callers may use it only after a true result.
    const int32_t w = kit::guest_s32(rdram, list + wheel_entry::size * i + wheel_entry::wheel);
    wheel_index = static_cast<uint32_t>(w);
    return w >= 0 && w < static_cast<int32_t>(car::wheel_count);
}

/// The airborne flag: set by the take-off test, cleared on four contacts or on one wheel
/// compressed enough.
void keep_airborne_state(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t pitch_before) {
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const uint16_t flag = c.u16(car::tilted);
    if (flag == 0) {
        // The take-off test is not called at all while the landing counter runs. The return below
        // also means that a car which takes off in this step is not tested for landing until the
        // next.
        if (c.u16(car::landing_counter) == 0 &&
            module.call(rdram, ctx, motn_tiltTest_offset, {r, pitch_before}).v0 != 0) {
            c.set_u16(car::tilted, airborne);
        }
        return;
    }
    if (flag != airborne) {
        return;
    }
    const uint16_t n = c.u16(car::wheel_contact_count);
    if (n == car::wheel_count) {
        c.set_u16(car::tilted, 0);
        return;
    }
    if (n > car::wheel_count) {
        return;
    }
    // A wheel whose height is below this ends the flight. With a rest offset of 0.5 and a negative
    // travel of 0.2 the limit is 0.3, so a listed wheel at 0.25 clears the flag and one at 0.35
    // does not. With no contacts the loop does not run and the car stays airborne.
    const float compressed = p.f32(params::rest_offset) - p.f32(params::travel_negative);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t w = 0;
        if (listed_wheel(rdram, r + car::wheel_contacts, i, w) &&
            compressed > kit::guest_f32(rdram, wheel_address(r, w) + wheel::height)) {
            c.set_u16(car::tilted, 0);
            return;
        }
    }
}

} // namespace

TRELIC_FUNC void motn_carStepEndHook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const uint32_t car_object = kit::guest_word(rdram, c.u32(car::owner) + owner::car_object);
    const kit::GuestRecord b(rdram, car_object);
    const float l = p.f32(params::rest_offset);
    // Kept before matrix_to_position_euler overwrites second_angle below, because the take-off
    // test needs the angle from before this refresh. It is passed on as raw float bits.
    const uint32_t pitch_before = c.u32(car::second_angle);

    module.call(rdram, ctx, motn_guardContactVelocity_offset, {r});
    module.call(rdram, ctx, motn_stepDynamicsContacts_offset, {r});
    udyn(rdram, ctx, udyn_slot::get_body_vector,
         {c.u32(car::dynamics_body), body_velocity_vector, r + car::body_velocity});
    {
        // misc also stores the matrix's position through a1 to a3: they point at scratch words.
        kit::GuestStackFrame frame(ctx, 12);
        // Three floats that nobody reads; the inner scope gives the stack space back at once.
        const uint32_t position = frame.reserve(12);
        kit::call_module_slot(rdram, ctx, neighbours::utility, misc_slot::matrix_to_position_euler,
                              {r + car::transform, position, position + 4, position + 8, r + car::heading,
                               r + car::second_angle, r + car::third_angle});
    }

    // Inverted in place. The angles are taken from the inverse, relaxed, and written back to the
    // same matrix by rebuild_tilt, so this order cannot change.
    const uint32_t tilt = r + car::levelling_matrix;
    fmtx(rdram, ctx, fmtx_slot::invert_rigid, {tilt, tilt});
    Tilt angles = tilt_angles(rdram, ctx, tilt);
    angles.pitch = relaxed(rdram, ctx, angles.pitch, car_object + car_object::pitch_rate);
    angles.roll = relaxed(rdram, ctx, angles.roll, car_object + car_object::roll_rate);
    const Tilt tangents = rebuild_tilt(rdram, ctx, tilt, angles);
    // QUIRK: the height offset is the tilt matrix's translation z, which the identity has just
    // cleared: it relaxes from 0, so only this step's fit lifts it.
    c.set_f32(car::tilt_height, relaxed(rdram, ctx, c.f32(car::tilt_height), car_object + car_object::height_rate));

    // One frame holds all three scratch areas: the matrix of the wheel fit (64), four wheel
    // heights (16) and one point (12). A further reservation needs a larger total here.
    kit::GuestStackFrame frame(ctx, 64 + 16 + 12);
    const uint32_t heights = frame.reserve(16);
    for (uint32_t j = 0; j < car::wheel_count; ++j) {
        const kit::GuestRecord w(rdram, wheel_address(r, j));
        // The height of the wheel's arm under the tilt, less the tilt height. For an arm of (1, 2,
        // -0.5), no tilt height and tangents of 0.1 for pitch and 0.05 for roll: -0.5 - 0.2 + 0.05
        // = -0.65.
        const float v = (w.f32(wheel::contact_arm + 8) - c.f32(car::tilt_height)) -
                        w.f32(wheel::contact_arm + 4) * tangents.pitch + w.f32(wheel::contact_arm) * tangents.roll;
        kit::guest_put_f32(rdram, heights + 4 * j, v);
        // The flag is set while a wheel is off the ground. Once the wheel is back on it, the
        // height is used unscaled for as long as it stays at or below -l; the first value above
        // that clears the flag, and the scaling below takes over.
        if (w.u16(wheel::touch_flag) != 0 && w.u16(wheel::off_ground) == 0) {
            if (v <= -l) {
                w.set_f32(wheel::second_height, v);
                continue;
            }
            w.set_u16(wheel::touch_flag, 0);
        }
        // Scales the distance from -l, with a separate factor for each side. For l = 0.6, v = -0.4
        // and a factor of 0.5, s is 0.2 and the stored height is 0.5 * 0.2 - 0.6 = -0.5.
        const float s = v + l;
        const float k = s > 0.0f ? b.f32(car_object::drop_scale_down) : b.f32(car_object::drop_scale_up);
        w.set_f32(wheel::second_height, k * s - l);
        if (w.u16(wheel::off_ground) != 0) {
            w.set_u16(wheel::touch_flag, 1);
        }
    }

    const uint16_t contacts = c.u16(car::wheel_contact_count);
    if (contacts != 0) {
        const uint32_t fit = frame.reserve(64);
        fmtx(rdram, ctx, fmtx_slot::identity, {fit});
        // The fit starts as the identity and is worked out from the unscaled heights stored above,
        // not from second_height. Its rotation then goes into the tilt matrix and its z
        // translation is added to the tilt height separately.
        module.call(rdram, ctx, motn_levelBody_offset, {r, 0, fit, heights});
        fmtx(rdram, ctx, fmtx_slot::mul_3x3, {tilt, fit, tilt});
        c.set_f32(car::tilt_height, c.f32(car::tilt_height) + kit::guest_f32(rdram, fit + translation_z));
    }

    // MENDED: a contact count above four, or a contact naming no wheel, led the game past the
    // wheels and the list; only the four entries and real wheels are taken.
    const uint16_t listed = contacts < car::wheel_count ? contacts : static_cast<uint16_t>(car::wheel_count);
    keep_airborne_state(rdram, ctx, r, pitch_before);
    const bool in_air = c.u16(car::tilted) != 0;
    // The listed wheels are marked off the ground before the count is cleared, since the count and
    // entries say which wheels to mark. The probe and force loops below read these marks, so they
    // must come after this block.
    if (c.u16(car::tilted) == airborne) {
        for (uint32_t i = 0; i < listed; ++i) {
            uint32_t w = 0;
            if (listed_wheel(rdram, r + car::wheel_contacts, i, w)) {
                kit::guest_put_u16(rdram, wheel_address(r, w) + wheel::off_ground, 1);
                kit::guest_put_u16(rdram, wheel_address(r, w) + wheel::contact_state, 0);
            }
        }
        c.set_u16(car::wheel_contact_count, 0);
    }
    // The lowest wheel position relative to the body, the negative of the limit in
    // keep_airborne_state: 0.2 - 0.5 = -0.3.
    const float full_drop = p.f32(params::travel_negative) - l;
    for (uint32_t j = 0; j < car::wheel_count; ++j) {
        const kit::GuestRecord w(rdram, wheel_address(r, j));
        if (w.u16(wheel::off_ground) != 0) {
            kit::guest_put_f32(rdram, probe_address(r, j) + probe_point::a + 8,
                               in_air ? full_drop : w.f32(wheel::extension));
        }
    }
    // This is the ground list, separate from the contact list cleared above. A wheel in it that is
    // now off the ground would otherwise keep the force from its last contact.
    const uint16_t kept = c.u16(car::ground_wheel_count);
    for (uint32_t i = 0; i < (kept < car::wheel_count ? kept : car::wheel_count); ++i) {
        uint32_t w = 0;
        if (listed_wheel(rdram, r + car::ground_wheels, i, w) &&
            kit::guest_u16(rdram, wheel_address(r, w) + wheel::off_ground) != 0) {
            for (uint32_t f = 0; f < 3; ++f) {
                kit::guest_put_f32(rdram, wheel_address(r, w) + wheel::force + 4 * f, 0.0f);
            }
        }
    }
    const uint32_t point = frame.reserve(12);
    for (uint32_t j = 0; j < car::wheel_count; ++j) {
        const uint32_t w = wheel_address(r, j);
        // Takes x and y from the wheel's arm but z from the full drop, so world_point is where the
        // wheel would be at its lowest, whether or not it touches the ground.
        kit::guest_word(rdram, point) = kit::guest_word(rdram, w + wheel::contact_arm);
        kit::guest_word(rdram, point + 4) = kit::guest_word(rdram, w + wheel::contact_arm + 4);
        kit::guest_put_f32(rdram, point + 8, full_drop);
        fmtx(rdram, ctx, fmtx_slot::transform_point, {r + car::transform, w + wheel::world_point, point});
    }
    module.call(rdram, ctx, motn_pushPresentationState_offset, {r});
}

TRELIC_FUNC void motn_carBlockedHook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    const uint32_t body = c.u32(car::dynamics_body);
    // Stored in 16 bits and read back as signed by the loop, so a count that reads as negative
    // copies no links.
    c.set_u16(car::point_contact_count,
              static_cast<uint16_t>(udyn(rdram, ctx, udyn_slot::get_body_link_count, {body}).v0));

    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t collider = frame.reserve(4);
    const uint32_t kind = frame.reserve(4);
    const uint32_t key = frame.reserve(4);
    int32_t cars = 0;
    for (int16_t i = 0; i < c.s16(car::point_contact_count); ++i) {
        const uint32_t e = r + car::point_contacts + link_copy::size * static_cast<uint32_t>(i);
        // Cleared for each link so that a kind left by the previous one cannot be taken for this
        // one's.
        kit::guest_word(rdram, kind) = 0;
        udyn(rdram, ctx, udyn_slot::get_body_link,
             {body, static_cast<uint32_t>(i), collider, e + link_copy::element, e + link_copy::end_point,
              e + link_copy::normal, kind, key});
        if (kit::guest_word(rdram, kind) != display_object_kind) {
            // party_index is not written on this path and keeps its earlier value, so a reader
            // must look at the class first.
            kit::guest_put_u16(rdram, e + link_copy::party_class, link_copy::no_display_object);
            continue;
        }
        const uint32_t id = kit::guest_word(rdram, key) & object_id_mask;
        const auto player = static_cast<int32_t>(
            kit::GuestCall::call_with_words(rdram, ctx,
                                            kit::export_slot(rdram, module.cells(rdram).u32(state::player_module),
                                                             plyr_slot::find_by_display_object),
                                            {id})
                .v0);
        // Holds a player index or an AI driver index, depending on the class set below. A failed
        // search stores -1 as 0xFFFF, which also stays when the AI driver module is not loaded.
        kit::guest_put_u16(rdram, e + link_copy::party_index, static_cast<uint16_t>(player));
        if (player != not_found) {
            kit::guest_put_u16(rdram, e + link_copy::party_class, link_copy::player_car);
            ++cars;
            continue;
        }
        kit::guest_put_u16(rdram, e + link_copy::party_class, link_copy::other_object);
        if (kit::guest_word(rdram, neighbours::ai_drivers) != 0) {
            const auto driver = static_cast<int32_t>(
                kit::call_module_slot(rdram, ctx, neighbours::ai_drivers, aimd_slot::find_driver_by_object, {id}).v0);
            kit::guest_put_u16(rdram, e + link_copy::party_index, static_cast<uint16_t>(driver));
            if (driver != not_found) {
                kit::guest_put_u16(rdram, e + link_copy::party_class, link_copy::ai_car);
                ++cars;
            }
        }
    }

    const float result_float = udyn(rdram, ctx, udyn_slot::get_body_float, {body, collision_result_float}).f0;
    auto outcome = static_cast<uint16_t>(game::engine::truncate_to_word(result_float));
    const int16_t links = c.s16(car::point_contact_count);
    // The test for zero links matters: with none, 0 cars would equal 0 links and count as blocked
    // by cars. Three links that all touch cars turn the result from 3 into 2; a single link to
    // anything else leaves it at 3. Only the local copy changes.
    if (links != 0 && cars == links && outcome == gave_up) {
        outcome = against_cars;
    }
    const uint32_t timer = c.u32(car::owner) + player_record::blocked_time;
    // The timer adds up only over successive calls that end in gave_up. Any other result, a block
    // made up of cars alone, or the respawning state sets it back to zero.
    if (c.u16(car::state) != respawning && outcome == gave_up) {
        kit::guest_put_f32(rdram, timer, frame_step(rdram) + kit::guest_f32(rdram, timer));
    } else {
        kit::guest_put_f32(rdram, timer, 0.0f);
    }
}

} // namespace car_motion_step_hooks_cpp
