// Body levelling: a car's matrix fitted to the wheels that touch the ground. From the wheel
// contact list come a height offset along the up row, a pitch tangent and a roll tangent; the
// matrix moves by the first and turns about its lateral and forward rows by the other two. In
// mode 1 the result also becomes the car's invTransform (while the roll fit is valid).
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_levelling_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

struct PairFit {
    bool down = false;
    // MENDED: the pair values of a pair not on the ground, and C of an unlisted wheel, were
    // whatever the stack held when a case read them; they start at 0.0 now.
    float d = 0.0f;       // height difference of the pair's mean
    float slope_a = 0.0f; // SA
    float slope_b = 0.0f; // SB
};

/// The pair's roll fit: false when its denominator is below `least`.
bool roll_of(const PairFit& pair, float least, float& roll) {
    const float den = pair.slope_b * pair.slope_a + 1.0f;
    if (std::fabs(den) < least) {
        return false;
    }
    roll = (pair.slope_a - pair.slope_b) / den;
    return true;
}

float approach_zero(uint8_t* rdram, trelic_context* ctx, float x, float rate) {
    kit::GuestCall call(rdram, ctx);
    return call.single(x)
        .single(0.0f)
        .single(rate)
        .call_export(kit::guest_word(rdram, neighbours::utility), misc_slot::approach_by_rate)
        .f0;
}

} // namespace

TRELIC_FUNC void motn_levelBody(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const bool mode_one = (args.word(1) & 0xFFFFu) != 0;
    const uint32_t m = args.word(2);
    const uint32_t targets = args.word(3);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);

    float a[4];
    float b[4];
    float diff[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        a[k] = constant(rdram, state::levelling_initial_a + 4 * k);
        b[k] = constant(rdram, state::levelling_initial_b + 4 * k);
    }
    bool valid = true;
    float roll = 0.0f;
    float pitch = 0.0f;
    const float wheelbase = p.f32(params::rear_axle) + p.f32(params::front_axle);

    const uint16_t n = c.u16(car::wheel_contact_count);
    // MENDED: a count above four read entries past the list, and a wheel index above 3 read
    // and wrote past the wheels and the three arrays; such entries are passed over now.
    const uint16_t listed = n < car::wheel_count ? n : static_cast<uint16_t>(car::wheel_count);
    const float ride = c.f32(car::ride_height);
    for (uint16_t i = 0; i < listed; ++i) {
        const uint16_t g = c.u16(car::wheel_contacts + wheel_entry::size * i + 2);
        if (g >= car::wheel_count) {
            continue;
        }
        const kit::GuestRecord w(rdram, wheel_address(r, g));
        if (mode_one) {
            a[g] = ride - w.f32(wheel::extension);
            b[g] = w.f32(wheel::height);
        } else {
            a[g] = ride - w.f32(wheel::second_height);
            b[g] = targets != 0 ? ride - kit::guest_f32(rdram, targets + 4 * g) : ride - w.f32(wheel::extension);
        }
        diff[g] = a[g] - b[g];
    }
    const auto diff_of_entry = [&](uint32_t i) {
        const uint32_t e = c.u32(car::wheel_contacts + wheel_entry::size * i);
        return e < car::wheel_count ? diff[e] : 0.0f;
    };
    const auto grounded = [&](uint32_t k) { return kit::guest_u16(rdram, wheel_address(r, k) + wheel::off_ground) == 0; };

    PairFit front;
    PairFit rear;
    if (grounded(0) && grounded(1)) {
        front.down = true;
        front.d = (a[1] + a[0]) * 0.5f - (b[1] + b[0]) * 0.5f;
        front.slope_b = ((b[1] - b[0]) * 0.5f) / p.f32(params::front_half_track);
        front.slope_a = ((a[1] - a[0]) * 0.5f) / p.f32(params::front_half_track);
    }
    if (grounded(2) && grounded(3)) {
        rear.down = true;
        rear.d = (a[3] + a[2]) * 0.5f - (b[3] + b[2]) * 0.5f;
        rear.slope_b = ((b[3] - b[2]) * 0.5f) / p.f32(params::rear_half_track);
        rear.slope_a = ((a[3] - a[2]) * 0.5f) / p.f32(params::rear_half_track);
    }

    // With no contact (or more than four) the height has no value: the matrix stays where it is.
    float h = 0.0f;
    const float rear_axle = p.f32(params::rear_axle);
    switch (n) {
    case 1:
        h = diff_of_entry(0);
        break;
    case 2:
        if (front.down) {
            h = front.d;
            valid = roll_of(front, constant(rdram, state::roll_least_two_front), roll);
        } else if (rear.down) {
            h = rear.d;
            valid = roll_of(rear, constant(rdram, state::roll_least_two_rear), roll);
        } else {
            const uint32_t e0 = c.u32(car::wheel_contacts);
            if (e0 == 0 || e0 == 1) {
                pitch = (diff_of_entry(0) - diff_of_entry(1)) / wheelbase;
                h = pitch * rear_axle + diff_of_entry(1);
            } else {
                pitch = (diff_of_entry(1) - diff_of_entry(0)) / wheelbase;
                h = pitch * rear_axle + diff_of_entry(0);
            }
        }
        break;
    case 3:
        if (front.down) {
            const bool wheel_2_up = !grounded(2);
            rear.d = wheel_2_up ? (front.d - diff[1]) + diff[3] : diff[2] + (front.d - diff[0]);
            valid = roll_of(front, constant(rdram, state::roll_least_three_front), roll);
        } else {
            const bool wheel_0_up = !grounded(0);
            front.d = wheel_0_up ? (rear.d - diff[3]) + diff[1] : diff[0] + (rear.d - diff[2]);
            valid = roll_of(rear, constant(rdram, state::roll_least_three_rear), roll);
        }
        pitch = (front.d - rear.d) / wheelbase;
        h = rear_axle * pitch + rear.d;
        break;
    case 4: {
        pitch = (front.d - rear.d) / wheelbase;
        h = rear_axle * pitch + rear.d;
        const float least = constant(rdram, state::roll_least_four);
        float front_roll = 0.0f;
        float rear_roll = 0.0f;
        valid = roll_of(front, least, front_roll) && roll_of(rear, least, rear_roll);
        if (valid) {
            roll = (rear_axle * (front_roll - rear_roll)) / wheelbase + rear_roll;
        }
        break;
    }
    default:
        break;
    }

    const uint32_t car_object = targets != 0 ? kit::guest_word(rdram, c.u32(car::owner) + owner::car_object) : 0;
    const auto rate = [&](uint32_t field) { return kit::guest_f32(rdram, car_object + field); };
    kit::GuestStackFrame frame(ctx, 32);
    const uint32_t first = frame.reserve(12);
    const uint32_t second = frame.reserve(12);
    const auto fvec = [&](uint32_t slot, std::initializer_list<uint32_t> words) {
        kit::call_module_slot(rdram, ctx, neighbours::vectors, slot, words);
    };
    const uint32_t row0 = m;
    const uint32_t row1 = m + 0x10;
    const uint32_t row2 = m + 0x20;
    const uint32_t row3 = m + 0x30;

    if (targets != 0) {
        h = approach_zero(rdram, ctx, h, rate(car_object::height_rate));
    }
    fvec(fvec_slot::scale, {first, row2, bits(h)});
    fvec(fvec_slot::add, {row3, row3, first});

    float roll_threshold = constant(rdram, state::pitch_threshold);
    if (std::fabs(pitch) > constant(rdram, state::pitch_threshold)) {
        // QUIRK: the pitch branch limits the roll tangent; the pitch tangent turns unlimited.
        if (targets != 0) {
            roll = approach_zero(rdram, ctx, roll, rate(car_object::pitch_rate));
        }
        const float co = math_of(rdram, ctx, math_slot::sqrt, 1.0f / (pitch * pitch + 1.0f));
        const float si = pitch * co;
        fvec(fvec_slot::copy, {first, row1});
        fvec(fvec_slot::copy, {second, row2});
        for (uint32_t j = 0; j < 3; ++j) {
            const float r1 = kit::guest_f32(rdram, first + 4 * j);
            const float r2 = kit::guest_f32(rdram, second + 4 * j);
            kit::guest_put_f32(rdram, row1 + 4 * j, r2 * si + r1 * co);
            kit::guest_put_f32(rdram, row2 + 4 * j, r2 * co - r1 * si);
        }
        roll_threshold = constant(rdram, state::roll_threshold_after_pitch);
    }

    if (!valid) {
        return;
    }
    if (std::fabs(roll) > roll_threshold) {
        if (targets != 0) {
            roll = approach_zero(rdram, ctx, roll, rate(car_object::roll_rate));
        }
        const float co = math_of(rdram, ctx, math_slot::sqrt, 1.0f / (roll * roll + 1.0f));
        const float si = roll * co;
        fvec(fvec_slot::copy, {first, row0});
        fvec(fvec_slot::copy, {second, row2});
        for (uint32_t j = 0; j < 3; ++j) {
            const float r0 = kit::guest_f32(rdram, first + 4 * j);
            const float r2 = kit::guest_f32(rdram, second + 4 * j);
            kit::guest_put_f32(rdram, row0 + 4 * j, r0 * co - r2 * si);
            kit::guest_put_f32(rdram, row2 + 4 * j, r2 * co + r0 * si);
        }
    }
    if (mode_one) {
        kit::call_module_slot(rdram, ctx, neighbours::float_matrices, fmtx_slot::transpose_3x3,
                              {r + car::inverse_transform, m});
    }
}

} // namespace car_motion_levelling_cpp
