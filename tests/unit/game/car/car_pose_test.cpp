// The car's posed parts on one car of type 0: the body tilted by the lateral and forward
// acceleration through the image's tilt constants (clamped, scaled by the type, approached
// at the car's rates, with the shake at speed), the tilt switched off, the bumps of the
// road, the wheels turned by the forward velocity or the direct rates, steered, held by
// the brake, and left alone on a model that is not the type's; the upright matrix.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "car_world.h"

namespace car_test {
namespace car_pose_test {
namespace {

namespace contact = game::car::car::wheel_contact;
using Matrix = std::array<float, 16>;

constexpr uint32_t body = 90;
// Part numbers as they appear beside the object number in the keys of parts_. Part 0, the body as
// a whole, is used as a plain number where the tilt is off.
constexpr uint32_t body_part = 1, lamp_part = 3, rear_axle = 2, front_left = 4, front_right = 5;
// The image's constants the expectations are worked from.
constexpr double roll_per_accel = 0.0125, pitch_per_accel = 0.0075;
constexpr float roll_limit = 0.375f, pitch_limit = 0.3125f, type_0_tilt = 0.875f;
constexpr float shake_roll = 0.003f, shake_pitch = 0.002f;

// Replaces the smoothing, the angle wrapping and the random draws of misc with predictable
// answers, so that one call of a routine gives a result that can be worked out by hand.
class CarPose : public CarWorld {
protected:
    void SetUp() override {
        CarWorld::SetUp();
        auto& b = spy_behaviours();
        // The approach lands on its target, so the fields show the targets themselves.
        b[{four_cc("misc"), cara::misc_slot::approach_by_speed}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, ctx->f12.fl);
        };
        b[{four_cc("misc"), cara::misc_slot::wrap_angle}] = [](uint8_t*, trelic_context* ctx) {
            // Angles come back unwrapped, so the spin fields hold plain sums of the turns made so
            // far.
            kit::return_single(ctx, ctx->f12.fl);
        };
        b[{four_cc("misc"), cara::misc_slot::random}] = [this](uint8_t*, trelic_context* ctx) {
            // With no list set, each draw is 0.5, the middle value at which the shake adds
            // nothing. Otherwise the list is dealt in order and starts again at its end; draws_
            // advances only in that case.
            kit::return_single(ctx, randoms_.empty() ? 0.5f : randoms_[draws_++ % randoms_.size()]);
        };
        car_ = create_car(0, body, 0);
        ram.write_u32(cara::global_address(cara::globals_field::tilt_on), 1);
        set(car_, {3, 1, 0});
        vectors_ = alloc(12);
        // Calls and part matrices left by the setup are dropped, since several tests count them or
        // expect none.
        spy_calls().clear();
        parts_.clear();
    }

    void set_vector(int32_t key, std::initializer_list<float> v) {
        put_floats(vectors_, v);
        set(car_, {static_cast<uint32_t>(key), vectors_, 0});
    }
    // The speed travels as a double between key 14 and the closing zero, where other keys pass
    // plain words. The steering under key 22 goes the same way.
    void set_speed(float speed) { caller().word(car_).word(14).double_precision(speed).word(0).call_export(module_, cara::slot::set); }
    // Calls the routine by its offset instead of running a whole frame, so nothing else moves the
    // parts or adds to the log.
    void pose() { routine(cara::cara_updateBodyPose_offset, {car_}); }
    void wheels() { routine(cara::cara_animateWheels_offset, {car_}); }

    /// The program's FMTX turning an identity matrix about its axes in order: the oracle
    /// of the rotations the car asks for.
    Matrix rotated(std::initializer_list<std::pair<float, char>> turns) {
        // The turns are applied to one matrix in the order given, and the order counts: a pitch
        // followed by a roll is not the same matrix as a roll followed by a pitch.
        const uint32_t m = alloc(64);
        call_slot(ram.read_u32(cara::module_words::float_matrices), cara::fmtx_slot::identity, {m});
        for (const auto& [angle, axis] : turns) {
            call_slot(ram.read_u32(cara::module_words::float_matrices), cara::fmtx_slot::rotate,
                      {m, bits(angle), static_cast<uint32_t>(axis)});
        }
        Matrix out{};
        for (uint32_t k = 0; k < 16; ++k) {
            out[k] = float_at(m + 4 * k);
        }
        return out;
    }
    void expect_part(uint32_t part, const Matrix& expected, const char* what) {
        const auto found = parts_.find({body, part});
        // A failed ASSERT leaves only this helper, so the calling test goes on to its next part.
        // The entry found may stem from an earlier pose unless the test cleared parts_ in between.
        ASSERT_NE(found, parts_.end()) << what;
        for (uint32_t k = 0; k < 16; ++k) {
            EXPECT_NEAR(found->second[k], expected[k], 1e-6f) << what << ", element " << k;
        }
    }

    uint32_t car_ = 0, vectors_ = 0;
    std::vector<float> randoms_;
    size_t draws_ = 0;
};

struct TiltCase {
    float lateral, forward;
    float roll, pitch; // the targets: the products clamped, then scaled by the type
};

// The first row stays below both limits and the other two pass them in either direction. A
// positive lateral acceleration rolls the body negatively, while the pitch takes the sign of the
// forward acceleration.
TEST_F(CarPose, TheBodyTiltsFromTheAccelerationByTheTiltConstantsClampedAndScaledByTheType) {
    const auto target = [](double factor, float accel, float limit, float sign) {
        // For the first row the roll is -(0.0125 x 8 x 0.5) = -0.05, then -0.04375 after the
        // type's factor; the pitch is 0.0075 x -4 x 0.5 = -0.015, then -0.013125. The product is
        // formed in double and narrowed before the clamp.
        float v = sign * static_cast<float>(factor * static_cast<double>(accel) * 0.5);
        // Clamps the size and keeps the sign: a lateral 100 gives -0.625, which becomes -0.375.
        v = std::fabs(v) > limit ? std::copysign(limit, v) : v;
        return v * type_0_tilt;
    };
    const TiltCase cases[] = {
        {8.0f, -4.0f, target(roll_per_accel, 8.0f, roll_limit, -1.0f), target(pitch_per_accel, -4.0f, pitch_limit, 1.0f)},
        {100.0f, 200.0f, -roll_limit * type_0_tilt, pitch_limit * type_0_tilt},
        {-100.0f, -200.0f, roll_limit * type_0_tilt, -pitch_limit * type_0_tilt},
    };
    const uint32_t matrix = alloc(64);
    // The car's matrix has no rotation, only the place 10, 20, 30. The world matrix must therefore
    // show the bare tilt in its first three rows and the place in its last.
    put_floats(matrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
    set(car_, {15, matrix, 0});
    caller().word(car_).word(1).call_export(module_, cara::slot::set_lights);
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(c.lateral);
        spy_calls().clear();
        parts_.clear();
        set_vector(16, {c.lateral, c.forward, 0.0f});
        pose();
        EXPECT_FLOAT_EQ(car(car_).f32(field::body_roll), c.roll);
        EXPECT_FLOAT_EQ(car(car_).f32(field::body_pitch), c.pitch);
        const auto approaches = calls(four_cc("misc"), cara::misc_slot::approach_by_speed);
        // Exactly two approaches are made, the roll first and the pitch second; the indexes below
        // depend on that order.
        ASSERT_EQ(approaches.size(), 2u);
        EXPECT_FLOAT_EQ(approaches[0].f12, c.roll);
        EXPECT_EQ(approaches[0].word(2), bits(3.25f)); // the roll rate the image gave the car
        EXPECT_FLOAT_EQ(approaches[1].f12, c.pitch);
        EXPECT_EQ(approaches[1].word(2), bits(2.75f));
        // The body and, with the lamps on, the lamp part pitched then rolled from their rest.
        const Matrix b = rotated({{c.pitch, 'x'}, {c.roll, 'y'}});
        expect_part(body_part, b, "the body shell");
        expect_part(lamp_part, b, "the lamp part");
        // The shell's world matrix is the tilt followed by the car's placement.
        const std::vector<float> world = floats_at(car_ + field::body_world_matrix, 16);
        for (uint32_t k = 0; k < 12; ++k) {
            EXPECT_NEAR(world[k], b[k], 1e-6f) << k;
        }
        EXPECT_EQ(std::vector<float>(world.begin() + 12, world.end()), (std::vector<float>{10, 20, 30, 1}));
    }
}

// The accelerations would give a clear roll of 0.3125 before the type's factor if the switch were
// ignored. The car's matrix is a quarter turn with a place, so handing it on unchanged cannot be
// mistaken for an identity.
TEST_F(CarPose, WithTheTiltSwitchedOffTheBodyTakesTheCarsMatrixAndNoPartMoves) {
    ram.write_u32(cara::global_address(cara::globals_field::tilt_on), 0);
    const uint32_t matrix = alloc(64);
    put_floats(matrix, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    set(car_, {15, matrix, 0});
    parts_.clear();
    set_vector(16, {50.0f, 50.0f, 0.0f});
    pose();
    // One entry under part 0 means that the body as a whole was placed and neither the shell nor
    // the lamp part was posed.
    ASSERT_EQ(parts_.size(), 1u);
    EXPECT_EQ(parts_.begin()->first, (std::pair<uint32_t, uint32_t>{body, 0}));
    EXPECT_EQ(floats_at(car_ + field::body_world_matrix, 16), floats_at(matrix, 16));
    EXPECT_TRUE(calls(four_cc("misc"), cara::misc_slot::approach_by_speed).empty());
}

struct ShakeCase {
    float speed;
    bool stretched;
    float strength; // e; 0 for no shake
};

// The strength grows as (speed - 5) / 5 and stays within 0 and 1: 7.5 gives 0.5, 12 gives 1, and
// exactly 5 still gives no shake and makes no draw.
TEST_F(CarPose, TheShakeRampsInAboveFiveFullAboveTenAndStillAppliesWhileTheBodyIsStretched) {
    randoms_ = {0.75f, 0.125f};
    const ShakeCase cases[] = {{5.0f, false, 0.0f}, {7.5f, false, 0.5f}, {12.0f, false, 1.0f}, {12.0f, true, 1.0f}};
    const float lateral = 8.0f, forward = -4.0f;
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(c.speed);
        // A stretched body has both tilt targets at zero, so whatever the fields then hold is the
        // shake alone.
        cells().set_u8(cara_state::stretch_mode, c.stretched ? 1 : 0);
        car(car_).set_f32(field::body_roll, 0.0f);
        car(car_).set_f32(field::body_pitch, 0.0f);
        spy_calls().clear();
        // Restarts the list, so that in each row the roll gets 0.75 and the pitch 0.125.
        draws_ = 0;
        set_speed(c.speed);
        set_vector(16, {lateral, forward, 0.0f});
        pose();
        const auto approaches = calls(four_cc("misc"), cara::misc_slot::approach_by_speed);
        ASSERT_EQ(approaches.size(), 2u);
        if (c.stretched) {
            EXPECT_EQ(approaches[0].f12, 0.0f);
            EXPECT_EQ(approaches[1].f12, 0.0f);
        }
        // The expectation starts from the targets the routine itself passed on, so only the part
        // added afterwards is under test here.
        const float roll = approaches[0].f12, pitch = approaches[1].f12;
        EXPECT_EQ(calls(four_cc("misc"), cara::misc_slot::random).size(), c.strength > 0.0f ? 2u : 0u);
        // A draw shakes by its distance from 0.5. At full strength the roll gains 8 x 0.003 x 0.25
        // = 0.006 and the pitch -4 x 0.002 x -0.375 = 0.003; at 7.5 both are half of that.
        const float shaken_roll = c.strength > 0.0f ? roll + c.strength * lateral * shake_roll * (0.75f - 0.5f) : roll;
        const float shaken_pitch = c.strength > 0.0f ? pitch + forward * shake_pitch * (0.125f - 0.5f) * c.strength : pitch;
        EXPECT_NEAR(car(car_).f32(field::body_roll), shaken_roll, 1e-7f);
        EXPECT_NEAR(car(car_).f32(field::body_pitch), shaken_pitch, 1e-7f);
    }
}

// One call of the bump routine. The phase is in degrees, zero means that no bump is running, and
// its sign tells an upward bump from a downward one.
struct BumpCase {
    const char* name;
    uint32_t side;
    uint16_t surface; // wheels 0 and 1 (the synthetic table's dust kind is surface % 8; 18 is kind 0)
    float speed;
    float phase;
    std::vector<float> randoms;
    float phase_after;
    float rough; // 0 when no offset comes
};

// The starting rows fix how draws are used: 0.125 starts an upward bump and no second draw
// follows, while 0.5 fails and 0.9 then starts a downward one. At speed 1 both draws are made, yet
// nothing starts.
TEST_F(CarPose, ABumpStartsAtRandomRunsThroughHalfASineAndStopsPastHalfATurn) {
    const uint32_t contacts = alloc(4 * contact::size);
    set(car_, {11, contacts, 0});
    // The roughness is the base plus the share of each of the two wheels: 0.0625 + 2 x 0.125 =
    // 0.3125 for surface 2, and 0.0625 + 2 x 0.5 = 1.0625 for surface 18.
    const float base = 0.0625f, kind_2 = 0.125f, rumble = 0.5f;
    const BumpCase cases[] = {
        {"standing still never starts one", 0, 2, 1.0f, 0.0f, {0.0f, 0.0f}, 0.0f, 0.0f},
        {"fast and rough it starts upward", 1, 2, 20.0f, 0.0f, {0.125f}, 1.0f, 0.0f},
        {"or downward on the second draw", 1, 2, 20.0f, 0.0f, {0.5f, 0.9f}, -1.0f, 0.0f},
        {"a running bump climbs by the speed", 1, 2, 20.0f, 10.0f, {}, 30.0f, base + 2 * kind_2},
        {"downward too", 0, 2, 20.0f, -10.0f, {}, -30.0f, base + 2 * kind_2},
        {"the speed counts up to 45", 1, 0, 60.0f, 10.0f, {}, 55.0f, base},
        {"on the rumble surface the pitch bump climbs ten times faster", 0, 18, 60.0f, 10.0f, {}, 460.0f,
         base + 2 * rumble},
        {"past half a turn it stops with no offset", 0, 18, 60.0f, 460.0f, {}, 0.0f, 0.0f},
    };
    // A running bump climbs by the speed, counted up to 45: 10 + 20 = 30, 10 + 45 = 55, and 10 +
    // 10 x 45 = 460 on the rumble surface. The stop goes by the phase found on entry, so the call
    // that reaches 460 still gives an offset and the next one, entered at 460, resets to zero.
    for (const BumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t w = 0; w < 2; ++w) {
            ram.write_u16(contacts + contact::size * w + contact::surface_id, c.surface);
        }
        // Each side keeps its own phase: side 1 uses the first float and side 0 the one after it.
        const uint32_t phase = car_ + field::bump_phase + (c.side == 1 ? 0u : 4u);
        put_floats(phase, {c.phase});
        set_speed(c.speed);
        randoms_ = c.randoms;
        draws_ = 0;
        const float offset = routine(cara::cara_bumpOffset_offset, {car_, c.side}).f0;
        EXPECT_EQ(float_at(phase), c.phase_after);
        if (c.rough == 0.0f) {
            EXPECT_EQ(offset, 0.0f);
            EXPECT_EQ(draws_, c.randoms.size());
        } else {
            // The cap of 45 does not hold here: the factor takes the full speed, so 60 gives 0.6.
            const float m = 0.01f * c.speed;
            // For the row from 10 to 30 degrees this is (0.05 - 0.2) x 0.3125 x 0.5 = -0.0234375;
            // the downward row gives the same size with the opposite sign. The constant turns
            // degrees into radians.
            EXPECT_NEAR(offset, (0.05f - m) * c.rough * std::sin(c.phase_after * 0.0174532925f), 1e-4f);
        }
    }
    set(car_, {11, 0, 0});
    put_floats(car_ + field::bump_phase, {10.0f});
    // Without contacts the routine gives no offset and leaves the running phase at 10 instead of
    // ending the bump.
    EXPECT_EQ(routine(cara::cara_bumpOffset_offset, {car_, 1}).f0, 0.0f) << "no wheel contacts, no bumps";
    EXPECT_EQ(float_at(car_ + field::bump_phase), 10.0f);
}

// The three wheel updates build on each other, because the spins add up from frame to frame. The
// later expectations are therefore written as the earlier turns plus the new one.
TEST_F(CarPose, TheWheelsTurnWithTheForwardVelocitySteerAndTheBrakeHoldsOnlyTheRearAxle) {
    ram.write_f32(cara::global_address(game::main_segment::game_globals::frame_time), 0.5f);
    set_vector(17, {0.0f, 3.0f, 0.0f});
    caller().word(car_).word(22).double_precision(0.5).word(0).call_export(module_, cara::slot::set);
    // dt x -velocity / 1.5 a frame; the steering is -(0.8 x (0.625 x steer)).
    const float turn = 0.5f * -3.0f / 1.5f;
    // For a steer of 0.5 this is -(0.8 x 0.3125) = -0.25.
    const float steering = static_cast<float>(-(0.8 * (0.625 * 0.5)));
    const float axle_angle = 0.3f * -0.25f; // the factor times the image's adjustable angle
    wheels();
    EXPECT_EQ(car(car_).f32(field::rear_spin), turn);
    EXPECT_EQ(car(car_).f32(field::front_spin), turn);
    expect_part(rear_axle, rotated({{axle_angle, 'y'}, {turn, 'x'}}), "the rear axle");
    // The steering comes before the spin in the turns. The rear axle instead gets its fixed angle
    // about y first, -0.075, and no steering.
    expect_part(front_left, rotated({{steering, 'z'}, {turn, 'x'}}), "the left front wheel");
    expect_part(front_right, rotated({{steering, 'z'}, {turn, 'x'}}), "the right front wheel");

    caller().word(car_).word(1).call_export(module_, cara::slot::set_brake);
    wheels();
    EXPECT_EQ(car(car_).f32(field::rear_spin), turn);
    // With the brake on, the rear spin stays at -1 while the front goes on to -2.
    EXPECT_EQ(car(car_).f32(field::front_spin), 2 * turn);

    // The direct rates: front and rear by their own speeds times 0.5 and dt.
    caller().word(car_).word(0).call_export(module_, cara::slot::set_brake);
    car(car_).set_u8(field::direct_spin, 1);
    // The two rates lie side by side, the front one first. The forward velocity is still 3 but no
    // longer counts.
    put_floats(car_ + field::direct_spin_front, {4.0f, 2.0f});
    wheels();
    // The front goes from -2 to -1 and the rear from -1 to -0.5, so these rates turn the wheels
    // the other way from the velocity above.
    EXPECT_EQ(car(car_).f32(field::front_spin), 2 * turn + 4.0f * 0.5f * 0.5f);
    EXPECT_EQ(car(car_).f32(field::rear_spin), turn + 2.0f * 0.5f * 0.5f);
}

// Number 999 belongs to no variant of type 0, and the routine must then leave the spin as well as
// the parts alone. Number 302 does belong, and the rear axle and the two front wheels are posed
// again.
TEST_F(CarPose, ABodyShowingAModelOfNoVariantOfItsTypeKeepsItsWheelsUnposed) {
    models_[body] = 999;
    ram.write_f32(cara::global_address(game::main_segment::game_globals::frame_time), 0.5f);
    set_vector(17, {0.0f, 3.0f, 0.0f});
    wheels();
    EXPECT_TRUE(parts_.empty());
    EXPECT_EQ(car(car_).f32(field::rear_spin), 0.0f);
    models_[body] = 302; // the third variant is the type's too
    wheels();
    EXPECT_EQ(parts_.size(), 3u);
}

// The vector 3, 4 has length 5, so the direction is 0.6, 0.8 and becomes the second row. The first
// row is the same direction turned a quarter to the right, 0.8, -0.6, and the third stays straight
// up.
TEST_F(CarPose, TheUprightMatrixFollowsTheDirectionOfTravelWithZUp) {
    set_vector(23, {3.0f, 4.0f, 0.0f});
    routine(cara::cara_buildUprightMatrix_offset, {car_});
    const std::vector<float> m = floats_at(car_ + field::upright_matrix, 16);
    const std::vector<float> expected = {0.8f, -0.6f, 0, 0, 0.6f, 0.8f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (uint32_t k = 0; k < 16; ++k) {
        EXPECT_NEAR(m[k], expected[k], 1e-6f) << k;
    }
}

} // namespace
} // namespace car_pose_test
} // namespace car_test
