// The car's two body hooks. The end-of-step hook with misc standing in as a spy (its angles
// and approach answered by the test) and the levelling fit and take-off test as probes: the
// order of its work, the tilt extraction (and its fallback for a vertical row 1), the level
// band, the wheel values and hold flags, the fit with contacts, the airborne flag's table,
// the lifted wheels' probe heights, forces and world points. The blocked-collision hook's
// table: link classes, the result turned to 2 when every link touches a car, the timer.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "car_motion_reactions_world.h"

namespace car_motion_step_hooks_test {
namespace {

using namespace vehicle_test;
namespace udyn_slot = game::engine::dynamics::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace aimd_slot = game::ai::drivers::slot;
namespace car_object = game::vehicle::car_motion::car_object;
namespace link_copy = game::vehicle::car_motion::link_copy;
namespace wheel_entry = game::vehicle::car_motion::wheel_entry;
using game::kit::Arguments;

constexpr uint32_t misc_tag = four_cc("misc");
constexpr uint32_t math_sin_slot = game::engine::scalar_math::slot::sin;
constexpr uint32_t math_cos_slot = game::engine::scalar_math::slot::cos;
constexpr uint32_t math_atan2_slot = game::engine::scalar_math::slot::atan2;
constexpr float rest = 0.3125f;    // CarParams +0x10, L
constexpr float travel = 0.28125f; // CarParams +0x6C
constexpr float scale_down = 1.5f; // the car object's factor of an extended wheel
constexpr float scale_up = 0.75f;
/// Contact points of the four wheels, car frame.
constexpr float arms[4][3] = {
    {0.75f, 1.25f, -0.25f}, {-0.75f, 1.25f, -0.375f}, {0.875f, -1.5f, -0.125f}, {-0.875f, -1.5f, -0.5f}};

// Drives the end-of-step hook with its levelling fit and take-off test replaced by probes, so a
// test decides what both answer and sees what they were given. MATH is not replaced: the expected
// values go through the same exports as the hook's, which is why most comparisons can be exact.
class StepEnd : public ReactionsWorld {
protected:
    StepEnd() : ReactionsWorld(probes_at<motn::motn_levelBody_offset, motn::motn_tiltTest_offset>(), {misc_tag}) {}

    void SetUp() override {
        ReactionsWorld::SetUp();
        owner_ = new_owner();
        r_ = create_car(owner_);
        // The expected heights are computed from the constants above while the hook reads the
        // car's parameters, so both must agree. A fatal failure here keeps the test body from
        // running.
        ASSERT_EQ(params_of(r_).f32(params::rest_offset), rest);
        ASSERT_EQ(params_of(r_).f32(params::travel_negative), travel);
        // Three different rates, in the order pitch, roll, height offset, so that a swap between
        // the three approaches shows.
        put_floats(car_object_ + car_object::pitch_rate, {0.5f, 0.625f, 0.75f});
        put_floats(car_object_ + car_object::drop_scale_down, {scale_down, scale_up});
        for (uint32_t k = 0; k < 4; ++k) {
            put_floats(wheel_at(r_, k) + wheel::contact_arm, {arms[k][0], arms[k][1], arms[k][2]});
        }
        // A quarter turn about z with translation (5, 6, 7): a car point (x, y, z) lands at (5 -
        // y, 6 + x, 7 + z).
        put_floats(r_ + car::transform, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
        tilt({1, 0, 0, 0, 1, 0, 0, 0, 1});
        // misc: the angles of the car matrix as the test gives them; the approach keeps
        // `kept_` of the distance to its target.
        spy_behaviours()[{misc_tag, misc_slot::matrix_to_position_euler}] = [this](uint8_t* rdram, trelic_context* c) {
            // Words 4 to 6 are the addresses the hook wants the three angles at; words 1 to 3, for
            // the position, are left unwritten.
            const Arguments args(rdram, c);
            put_floats(args.word(4), {0.5f});
            put_floats(args.word(5), {-0.25f});
            put_floats(args.word(6), {0.125f});
        };
        spy_behaviours()[{misc_tag, misc_slot::approach_by_rate}] = [this](uint8_t*, trelic_context* c) {
            // Queued answers go first, one per call, in the hook's order pitch, roll, height
            // offset. Once the queue is empty the formula below takes over.
            if (!answers_.empty()) {
                c->f0.fl = answers_.front();
                answers_.erase(answers_.begin());
                return;
            }
            // f12 is the target and f14 the current value. With target 0, a kept_ of 1 hands the
            // angle back unchanged and 0.5 halves it.
            c->f0.fl = c->f12.fl + kept_ * (c->f14.fl - c->f12.fl);
        };
        // takes_off_ is read when the hook calls, so a case may change it after SetUp.
        probe_behaviours()[motn::motn_tiltTest_offset] = [this](uint8_t*, trelic_context* c) { c->r2 = takes_off_; };
        probe_behaviours()[motn::motn_levelBody_offset] = [this](uint8_t* rdram, trelic_context* c) {
            const Arguments args(rdram, c);
            // The fit's matrix is both input and output: it has to be copied here, before the
            // answer below overwrites it.
            fit_given_ = floats_at(args.word(2), 16);
            heights_given_ = floats_at(args.word(3), 4);
            // A fit that turns the tilt a quarter about z and lifts it by 0.0625.
            put_floats(args.word(2), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0.0625f, 1});
        };
        spy_calls().clear();
    }
    /// MATH's answers, as the hook gets them.
    float math(uint32_t slot, float x) {
        // The module's sine and cosine may differ from the host's in the last bits, and
        // expect_tilt compares exactly, so std::sin would not do here.
        game::kit::GuestCall call = caller();
        return call.single(x).call_export(ram.read_u32(motn::neighbours::scalar_math), slot).f0;
    }
    float math_atan2(float y, float x) {
        game::kit::GuestCall call = caller();
        return call.single(y).single(x).call_export(ram.read_u32(motn::neighbours::scalar_math), math_atan2_slot).f0;
    }
    /// Rows of the rotation the hook builds from pitch a and roll b.
    std::array<std::array<float, 3>, 3> rotation(float a, float b) {
        // With roll 0 the rows reduce to (1, 0, 0), (0, ca, sa), (0, -sa, ca), a plain turn about
        // x; with pitch 0 they become (cb, 0, -sb), (0, 1, 0), (sb, 0, cb).
        const float sa = math(math_sin_slot, a), ca = math(math_cos_slot, a);
        const float sb = math(math_sin_slot, b), cb = math(math_cos_slot, b);
        return {{{cb, sa * sb, -(ca * sb)}, {0.0f, ca, sa}, {sb, -cb * sa, cb * ca}}};
    }
    /// The tangents of pitch and roll the wheel values use.
    std::pair<float, float> tangents(float a, float b) {
        // Formed as a quotient of the module's sine and cosine, since a tangent computed directly
        // could round differently.
        return {math(math_sin_slot, a) / math(math_cos_slot, a), math(math_sin_slot, b) / math(math_cos_slot, b)};
    }
    void expect_tilt(const std::array<std::array<float, 3>, 3>& m) {
        // Checks the 3x3 part, the last column and the corner. The translation in elements 12 to
        // 14 is left out, because z there carries the height offset and has its own checks.
        const std::vector<float> t = tilt_now();
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t j = 0; j < 3; ++j) {
                EXPECT_EQ(t[4 * i + j], m[i][j]) << i << "," << j;
            }
            EXPECT_EQ(t[4 * i + 3], 0.0f);
        }
        EXPECT_EQ(t[15], 1.0f);
    }
    /// The tilt matrix's 3x3 part, rows first; the rest of the matrix as the identity.
    void tilt(std::initializer_list<float> rows) {
        // Needs nine values: they are indexed up to 8 without a check.
        std::vector<float> r(rows);
        // The whole matrix is written, translation included, so a test that wants a height offset
        // must set tilt_height after this call.
        put_floats(r_ + car::levelling_matrix,
                   {r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, 0, 0, 0, 1});
    }
    std::vector<float> tilt_now() { return floats_at(r_ + car::levelling_matrix, 16); }
    void contacts(std::initializer_list<uint32_t> wheels) {
        // Sets the count and the wheel number of the listed entries; entries beyond them keep
        // their old contents. Numbers are not checked, so a test can list a wheel that does not
        // exist.
        ram.write_u16(r_ + car::wheel_contact_count, static_cast<uint16_t>(wheels.size()));
        uint32_t i = 0;
        for (const uint32_t w : wheels) {
            ram.write_u32(r_ + car::wheel_contacts + wheel_entry::size * i++, w);
        }
    }
    void kept(std::initializer_list<uint32_t> wheels) {
        // The list of wheels with kept forces, laid out like the contacts but separate from them:
        // a wheel may be in one and not the other.
        ram.write_u16(r_ + car::ground_wheel_count, static_cast<uint16_t>(wheels.size()));
        uint32_t i = 0;
        for (const uint32_t w : wheels) {
            ram.write_u32(r_ + car::ground_wheels + wheel_entry::size * i++, w);
        }
    }
    void step_end() {
        // Clearing first makes the recorded calls those of a single step. The car itself is not
        // reset: tilt, flags and contacts carry over to the next step, so loops over cases set
        // them again.
        spy_calls().clear();
        fit_given_.clear();
        routine(motn::motn_carStepEndHook_offset, {0x80777000u, r_});
    }
    float wheel_value(uint32_t k) { return float_at(wheel_at(r_, k) + wheel::second_height); }
    /// The value the hook gives a wheel with no hold, for v = its height under the tilt.
    static float dropped(float v) {
        // s is the height measured from the rest point. Wheel 0 has v = -0.25, so s = 0.0625 and
        // the result is 1.5 x 0.0625 - 0.3125 = -0.21875. Wheel 3 has v = -0.5, so s = -0.1875 and
        // the result is 0.75 x -0.1875 - 0.3125 = -0.453125. At s = 0 both factors give -0.3125.
        const float s = v + rest;
        return (s > 0.0f ? scale_down : scale_up) * s - rest;
    }

    uint32_t owner_ = 0, r_ = 0;
    // Share of the distance to the target that is left after an approach; 1 means nothing relaxes.
    float kept_ = 1.0f;
    std::vector<float> answers_; // the approach's answers, in call order, while there are any
    uint32_t takes_off_ = 0;
    // Copies of the matrix and the four wheel heights as the fit received them.
    std::vector<float> fit_given_, heights_given_;
};

TEST_F(StepEnd, ALevelCarWithoutContactsKeepsTheIdentityAndHandsItsStateOn) {
    // A height offset other than zero, so that the zeros expected below prove it was cleared
    // before its approach.
    put_floats(r_ + car::tilt_height, {0.1875f});
    // Differs from the 0.5, -0.25 and 0.125 that misc answers, so an angle taken after the update
    // would not pass for this one.
    put_floats(r_ + car::second_angle, {0.375f});
    step_end();
    // The order of the work, and what each call is given.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const auto& call : call_order()) {
        // The arithmetic modules are filtered out: how often the hook asks for a sine or a matrix
        // product is not part of the order being pinned.
        if (call.first != four_cc("MATH") && call.first != four_cc("FMTX")) {
            order.push_back(call);
        }
    }
    // The body's state is read first and the car object synchronised last, after the work whose
    // results it takes over. The fit is absent because the contact list is empty.
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{{motn_tag, reactions::read_body_state},
                                                                 {motn_tag, reactions::after_step_update},
                                                                 {udyn_tag, udyn_slot::get_body_vector},
                                                                 {misc_tag, misc_slot::matrix_to_position_euler},
                                                                 {misc_tag, misc_slot::approach_by_rate},
                                                                 {misc_tag, misc_slot::approach_by_rate},
                                                                 {misc_tag, misc_slot::approach_by_rate},
                                                                 {motn_tag, motn::motn_tiltTest_offset},
                                                                 {motn_tag, reactions::sync_car_object}}));
    const auto vector = calls_to(udyn_tag, udyn_slot::get_body_vector);
    // The body handle has to be the one in the car record. The fourth register is compared with
    // itself, so its value is left open.
    EXPECT_EQ(vector.at(0).registers(), (std::array<uint32_t, 4>{ram.read_u32(r_ + car::dynamics_body), 17,
                                                                 r_ + car::body_velocity, vector.at(0).word(3)}));
    const auto angles = calls_to(misc_tag, misc_slot::matrix_to_position_euler);
    EXPECT_EQ(angles.at(0).word(0), r_ + car::transform);
    for (const uint32_t word : {1, 2, 3}) {
        EXPECT_NE(angles.at(0).word(word), 0u); // the position goes to scratch words, never to address 0
    }
    EXPECT_EQ(floats_at(r_ + car::heading, 3), std::vector<float>({0.5f, -0.25f, 0.125f}));
    const auto approach = calls_to(misc_tag, misc_slot::approach_by_rate);
    const float rates[3] = {0.5f, 0.625f, 0.75f};
    // The height offset is the tilt's translation z, cleared with it before it relaxes.
    const float currents[3] = {0.0f, 0.0f, 0.0f};
    // f12, the target, is 0 for all three: the tilt relaxes towards level and the offset towards
    // none.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(approach[i].f12, 0.0f);
        EXPECT_EQ(approach[i].f14, currents[i]);
        EXPECT_EQ(approach[i].single_word(2), rates[i]);
    }
    // The take-off test gets the pitch before the step.
    EXPECT_EQ(probe_calls(motn::motn_tiltTest_offset).at(0).word(0), r_);
    EXPECT_EQ(probe_calls(motn::motn_tiltTest_offset).at(0).single_word(1), 0.375f);
    EXPECT_EQ(tilt_now(), std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(float_at(r_ + car::tilt_height), 0.0f);
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(wheel_value(k), dropped(arms[k][2]));
        // Wheel 0: 5 - 1.25 = 3.75, 6 + 0.75 = 6.75 and 7 + 0.28125 - 0.3125 = 6.96875. The z is
        // the same for the four wheels because the arm's own z takes no part in it.
        EXPECT_EQ(floats_at(wheel_at(r_, k) + wheel::world_point, 3),
                  std::vector<float>({5.0f - arms[k][1], 6.0f + arms[k][0], 7.0f + travel - rest}));
    }
    EXPECT_TRUE(probe_calls(motn::motn_levelBody_offset).empty());
    EXPECT_EQ(probe_calls(reactions::sync_car_object).at(0).word(0), r_);
}

TEST_F(StepEnd, TheTiltIsRebuiltOutsideTheLevelBandOnly) {
    struct Case {
        const char* name;
        float pitch; // as relaxed
        float roll;
        bool level;
    };
    // The band is (-0.00341796875, 0.0029296875), its bounds outside it.
    const Case cases[] = {
        {"inside, not zero", 0.0029f, -0.0034f, true},
        {"pitch at the upper bound", 0.0029296875f, 0.0f, false},
        {"roll at the lower bound", 0.0f, -0.00341796875f, false},
        {"pitch at the lower bound", -0.00341796875f, 0.001f, false},
        {"well outside", 0.3f, -0.2f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third answer, the height offset, is 0, which is the 0.0f subtracted in the expected
        // wheel value below.
        answers_ = {c.pitch, c.roll, 0.0f};
        step_end();
        const std::vector<float> t = tilt_now();
        float ta = 0.0f, tb = 0.0f;
        // Inside the band the small angles are dropped altogether: the tilt is exactly the
        // identity and the wheel values use tangents of 0, not of 0.0029 and -0.0034.
        if (c.level) {
            EXPECT_EQ(t, std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
        } else {
            // One angle outside the band is enough, and the other is then applied too, even from
            // inside it: pitch -0.00341796875 goes together with roll 0.001.
            expect_tilt(rotation(c.pitch, c.roll));
            std::tie(ta, tb) = tangents(c.pitch, c.roll);
        }
        for (uint32_t k = 0; k < 4; ++k) {
            // Height of the contact point under the tilt. For wheel 0 at pitch 0.3 and roll -0.2:
            // -0.25 - 1.25 x 0.309 + 0.75 x -0.203, about -0.79, which dropped() turns into about
            // -0.67.
            const float v = (arms[k][2] - 0.0f) - arms[k][1] * ta + arms[k][0] * tb;
            EXPECT_EQ(wheel_value(k), dropped(v)) << k;
        }
        // The hook leaves its rebuilt tilt in the car, so the next case has to be given the
        // identity again.
        tilt({1, 0, 0, 0, 1, 0, 0, 0, 1});
    }
}

// With row 1 along z its x and y are 0, and so is their length, which the roll's terms are
// otherwise divided by. The hook must not take the angles the usual way here.
TEST_F(StepEnd, ARowOneAlongZTakesThePitchFromTheModuleBySignAndNoRoll) {
    for (const float z : {1.0f, -1.0f}) {
        SCOPED_TRACE(z);
        // Its inverse (the transpose) has row 1 = (0, 0, z).
        tilt({1, 0, 0, 0, 0, -z, 0, z, 0});
        step_end();
        const float pitch = image_float(z >= 0.0f ? motn_state::level_pitch_up : motn_state::level_pitch_down);
        // The two values differ in size as well as sign, so a single constant with its sign
        // flipped would fail one of the passes.
        EXPECT_EQ(pitch, z >= 0.0f ? 1.375f : -1.25f);
        expect_tilt(rotation(pitch, 0.0f));
        // The second approach is the roll's, and f14 is the value it starts from.
        EXPECT_EQ(calls_to(misc_tag, misc_slot::approach_by_rate).at(1).f14, 0.0f); // no roll
    }
}

TEST_F(StepEnd, TheAnglesComeFromTheInvertedTiltAndRelaxAtTheCarObjectsRates) {
    kept_ = 0.5f;
    // The tilt whose inverse has rows (0.8, 0, -0.6), (0, 0.6, 0.8), (0.6, -0.8, 0).
    tilt({0.8f, 0.0f, 0.6f, 0.0f, 0.6f, -0.8f, -0.6f, 0.8f, 0.0f});
    step_end();
    // Length of row 1 in x and y: 0.6. The pitch is then atan2(0.8, 0.6), about 0.927, and the
    // roll atan2(1, 0), a quarter turn of about 1.571. The sum is written out so that it rounds
    // like the hook's.
    const float h = math(game::engine::scalar_math::slot::sqrt, 0.0f * 0.0f + 0.6f * 0.6f);
    const float pitch = math_atan2(0.8f, h);
    const float roll = math_atan2(0.6f / h, 0.0f / h);
    const auto approach = calls_to(misc_tag, misc_slot::approach_by_rate);
    // Fatal, because the lines below index the calls.
    ASSERT_EQ(approach.size(), 3u);
    EXPECT_EQ(approach[0].f14, pitch);
    EXPECT_EQ(approach[1].f14, roll);
    // Half of each angle is left with kept_ at 0.5, so the tilt is rebuilt from about 0.464 and
    // 0.785.
    expect_tilt(rotation(0.5f * pitch, 0.5f * roll));
}

TEST_F(StepEnd, HeldWheelsKeepTheirValueUntilTheyRiseAndLiftedOnesAreHeld) {
    // Wheel 0: held, on the ground, far enough down: its value is v itself and the hold stays.
    // Wheel 2: held, on the ground, not that far down: the hold ends. Wheel 1: lifted: held
    // from now on. Wheel 3: neither.
    put_floats(wheel_at(r_, 0) + wheel::contact_arm + 8, {-rest - 0.1f});
    // Wheel 0 now sits at v = -0.4125, below the rest point at -0.3125, while wheel 2 with v =
    // -0.125 is above it. That difference decides which of the two holds survives.
    const uint16_t hold[4] = {1, 0, 1, 0};
    const uint16_t lifted[4] = {0, 1, 0, 0};
    for (uint32_t k = 0; k < 4; ++k) {
        ram.write_u16(wheel_at(r_, k) + wheel::touch_flag, hold[k]);
        ram.write_u16(wheel_at(r_, k) + wheel::off_ground, lifted[k]);
    }
    step_end();
    // Without the hold the second factor would have made this 0.75 x -0.1 - 0.3125 = -0.3875.
    EXPECT_EQ(wheel_value(0), -rest - 0.1f);
    EXPECT_EQ(ram.read_u16(wheel_at(r_, 0) + wheel::touch_flag), 1);
    // s = v + L above 0 takes the car object's first factor, otherwise its second.
    EXPECT_EQ(wheel_value(2), scale_down * (arms[2][2] + rest) - rest);
    EXPECT_EQ(ram.read_u16(wheel_at(r_, 2) + wheel::touch_flag), 0);
    // The hold raised by lifting does not affect this step's value, which is still scaled: 0.75 x
    // -0.0625 - 0.3125 = -0.359375.
    EXPECT_EQ(wheel_value(1), scale_up * (arms[1][2] + rest) - rest);
    EXPECT_EQ(ram.read_u16(wheel_at(r_, 1) + wheel::touch_flag), 1);
    EXPECT_EQ(wheel_value(3), dropped(arms[3][2]));
    EXPECT_EQ(ram.read_u16(wheel_at(r_, 3) + wheel::touch_flag), 0);
}

TEST_F(StepEnd, WithContactsTheFitTurnsTheTiltAndLiftsTheHeight) {
    answers_ = {0.5f, 0.0f, 0.25f}; // the relaxed pitch, roll and height offset
    // A pitch of 0.5 is well outside the level band, so the tilt given to the product below is
    // this rotation and not the identity.
    const auto m = rotation(0.5f, 0.0f);
    contacts({0, 1, 2, 3});
    step_end();
    ASSERT_EQ(probe_calls(motn::motn_levelBody_offset).size(), 1u);
    const auto fit = probe_calls(motn::motn_levelBody_offset)[0];
    EXPECT_EQ(fit.word(0), r_);
    EXPECT_EQ(fit.word(1), 0u);
    // The fit starts from the identity, not from the car's tilt; its result is combined with the
    // tilt afterwards.
    EXPECT_EQ(fit_given_, std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    const float ta = tangents(0.5f, 0.0f).first;
    for (uint32_t k = 0; k < 4; ++k) {
        // The fit gets the plain heights, without the car object's factors, and with the relaxed
        // offset taken off. Wheel 0: -0.25 - 0.25 - 1.25 x 0.546, about -1.18.
        EXPECT_EQ(heights_given_[k], (arms[k][2] - 0.25f) - arms[k][1] * ta + arms[k][0] * 0.0f) << k;
    }
    // The tilt's 3x3 part becomes the fit applied after it: the tilt's rows turned about z.
    const std::vector<float> t = tilt_now();
    for (uint32_t i = 0; i < 3; ++i) {
        // A row (x, y, z) times the probe's quarter turn is (-y, x, z). It involves just zeros and
        // ones, so the comparison can be exact.
        EXPECT_EQ(t[4 * i + 0], -m[i][1]) << i;
        EXPECT_EQ(t[4 * i + 1], m[i][0]) << i;
        EXPECT_EQ(t[4 * i + 2], m[i][2]) << i;
    }
    // The fit's lift is added to the relaxed offset, not put in its place: 0.3125.
    EXPECT_EQ(float_at(r_ + car::tilt_height), 0.25f + 0.0625f);
}

TEST_F(StepEnd, TheAirborneFlagFollowsTheTakeOffTestAndTheContacts) {
    // Equals 0.03125. The comparison is strict: three wheels at exactly this height leave the car
    // airborne, one at 0.02125 lands it. With four contacts the car lands even at 0.5.
    const float compressed = rest - travel; // a contact's wheel below this height lands the car
    struct Case {
        const char* name;
        uint16_t flag;
        // Any value but 0 keeps the take-off test from being called, even where the probe would
        // have fired.
        uint16_t landing;
        uint32_t takes_off;
        std::vector<uint32_t> contacts;
        float heights; // of every wheel
        uint16_t flag_after;
        uint16_t contacts_after;
        // Whether the take-off test is called at all; it is not while the car is airborne or
        // landing.
        bool tested;
    };
    const Case cases[] = {
        {"on the ground, the test fires", 0, 0, 1, {}, 0.5f, 1, 0, true},
        {"on the ground, the test does not fire", 0, 0, 0, {0, 1}, 0.5f, 0, 2, true},
        {"landing, no test", 0, 3, 1, {0}, 0.5f, 0, 1, false},
        {"airborne, four contacts", 1, 0, 1, {0, 1, 2, 3}, 0.5f, 0, 4, false},
        {"airborne, three contacts all extended", 1, 0, 1, {0, 2, 3}, compressed, 1, 0, false},
        {"airborne, three contacts, one compressed", 1, 0, 1, {3, 1, 0}, compressed - 0.01f, 0, 3, false},
        {"airborne, no contacts", 1, 0, 0, {}, 0.0f, 1, 0, false},
        {"the test fires with contacts: they end", 0, 0, 1, {1, 2}, 0.0f, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        takes_off_ = c.takes_off;
        ram.write_u16(r_ + car::tilted, c.flag);
        ram.write_u16(r_ + car::landing_counter, c.landing);
        // Empties the list by its count. The case's wheels are written out below because
        // contacts() takes an initializer list and the case holds a vector.
        contacts({});
        for (uint32_t k = 0; k < 4; ++k) {
            put_floats(wheel_at(r_, k) + wheel::height, {c.heights});
            ram.write_u16(wheel_at(r_, k) + wheel::off_ground, 0);
            // A marker: lifting a wheel clears it to 0, while a wheel that stays on the ground
            // must keep the 7.
            ram.write_u16(wheel_at(r_, k) + wheel::contact_state, 7);
        }
        ram.write_u16(r_ + car::wheel_contact_count, static_cast<uint16_t>(c.contacts.size()));
        for (uint32_t i = 0; i < c.contacts.size(); ++i) {
            ram.write_u32(r_ + car::wheel_contacts + wheel_entry::size * i, c.contacts[i]);
        }
        step_end();
        EXPECT_EQ(ram.read_u16(r_ + car::tilted), c.flag_after);
        EXPECT_EQ(ram.read_u16(r_ + car::wheel_contact_count), c.contacts_after);
        EXPECT_EQ(probe_calls(motn::motn_tiltTest_offset).size(), c.tested ? 1u : 0u);
        // The listed wheels are lifted whenever the step ends airborne, whether the take-off test
        // fired now or the car was already up and failed to land.
        const bool lifted_now = c.flag_after == 1;
        for (const uint32_t w : c.contacts) {
            EXPECT_EQ(ram.read_u16(wheel_at(r_, w) + wheel::off_ground), lifted_now ? 1 : 0) << w;
            EXPECT_EQ(ram.read_u16(wheel_at(r_, w) + wheel::contact_state), lifted_now ? 0 : 7) << w;
        }
    }
}

TEST_F(StepEnd, LiftedWheelsTakeTheirProbeHeightAndLoseTheirKeptForces) {
    for (const uint16_t airborne : {0, 1}) {
        SCOPED_TRACE(airborne);
        ram.write_u16(r_ + car::tilted, airborne);
        // A landing counter above 0 skips the take-off test, so the flag chosen for this pass
        // holds through the step.
        ram.write_u16(r_ + car::landing_counter, 1);
        const uint16_t lifted[4] = {1, 0, 1, 0};
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u16(wheel_at(r_, k) + wheel::off_ground, lifted[k]);
            put_floats(wheel_at(r_, k) + wheel::force, {1.0f + k, 2.0f + k, 3.0f + k});
            // Marks the third float of the wheel's probe point, so a wheel on the ground can be
            // seen to keep it.
            put_floats(r_ + car::probe_points + 28 * k + 8, {-9.0f});
        }
        // Together with the lifted wheels 0 and 2 this covers the four combinations: 2 is kept and
        // lifted, 1 kept, 0 lifted, 3 neither.
        kept({2, 1});
        step_end();
        for (uint32_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const float probe_z = float_at(r_ + car::probe_points + 28 * k + 8);
            if (lifted[k] != 0) {
                // In the air the probe hangs at the fixed height 0.28125 - 0.3125 = -0.03125;
                // otherwise it takes the wheel's own height, which under the level tilt is its
                // arm's z.
                EXPECT_EQ(probe_z, airborne != 0 ? travel - rest : arms[k][2]);
            } else {
                EXPECT_EQ(probe_z, -9.0f);
            }
            const bool cleared = k == 2; // kept and lifted
            EXPECT_EQ(floats_at(wheel_at(r_, k) + wheel::force, 3),
                      cleared ? std::vector<float>({0, 0, 0}) : std::vector<float>({1.0f + k, 2.0f + k, 3.0f + k}));
        }
    }
}

TEST_F(StepEnd, ContactsNamingNoWheelOrPastTheFourthAreLeftAlone) {
    ram.write_u16(r_ + car::tilted, 1);
    for (uint32_t k = 0; k < 4; ++k) {
        put_floats(wheel_at(r_, k) + wheel::height, {0.5f});
    }
    // Two numbers that name no wheel around one that does: the bad ones have to be passed over
    // without stopping wheel 2 from being lifted.
    contacts({7, 0xFFFFFFFFu, 2});
    // Where the game would have marked wheels 7 and -1 lifted.
    const uint32_t past = wheel_at(r_, 7) + wheel::off_ground;
    // Address of the same flag in a wheel record one size before wheel 0, where an index of -1
    // would lead.
    const uint32_t before = r_ - wheel::size + wheel::off_ground + car::wheels;
    const uint16_t past_word = ram.read_u16(past);
    const uint16_t before_word = ram.read_u16(before);
    step_end();
    EXPECT_EQ(ram.read_u16(r_ + car::wheel_contact_count), 0);
    EXPECT_EQ(ram.read_u16(wheel_at(r_, 2) + wheel::off_ground), 1);
    EXPECT_EQ(ram.read_u16(past), past_word);
    EXPECT_EQ(ram.read_u16(before), before_word);

    // More than four contacts: no landing test (the flag stays even over compressed wheels),
    // and only the list's four entries are lifted.
    for (uint32_t k = 0; k < 4; ++k) {
        // Height 0 is below 0.03125, so these wheels count as compressed and would land the car if
        // the landing test ran.
        put_floats(wheel_at(r_, k) + wheel::height, {0.0f});
        ram.write_u16(wheel_at(r_, k) + wheel::off_ground, 0);
    }
    contacts({0, 1, 2, 3});
    // Raises the count past the four entries just written.
    ram.write_u16(r_ + car::wheel_contact_count, 6);
    step_end();
    EXPECT_EQ(ram.read_u16(r_ + car::tilted), 1);
    EXPECT_EQ(ram.read_u16(r_ + car::wheel_contact_count), 0);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(ram.read_u16(wheel_at(r_, k) + wheel::off_ground), 1) << k;
    }
}

// Drives the blocked-collision hook with the dynamics module's links and result, and both car
// look-ups, answered from the test's fields.
class Blocked : public ReactionsWorld {
protected:
    void SetUp() override {
        ReactionsWorld::SetUp();
        owner_ = new_owner();
        r_ = create_car(owner_);
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_link_count}] = [this](uint8_t*, trelic_context* c) {
            c->r2 = static_cast<uint32_t>(links_.size());
        };
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_link}] = [this](uint8_t* rdram, trelic_context* c) {
            const Arguments args(rdram, c);
            // The values depend on the index (elements 10, 11 and so on, end points 0 and 1 in
            // turn), so a link copied into the wrong entry shows.
            const uint32_t i = args.word(1);
            ram.write_u32(args.word(2), 0x80CC0000u + i);
            ram.write_u32(args.word(3), 10 + i);
            ram.write_u16(args.word(4), static_cast<uint16_t>(i & 1));
            put_floats(args.word(5), {0.5f * i, -1.0f, 2.0f});
            ram.write_u32(args.word(6), links_.at(i).kind);
            ram.write_u32(args.word(7), links_.at(i).key);
        };
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_float}] = [this](uint8_t*, trelic_context* c) {
            c->f0.fl = result_;
        };
        spy_behaviours()[{plyr_tag, plyr_slot::find_by_display_object}] = [](uint8_t* rdram, trelic_context* c) {
            // Object ids 0x100 to 0x103 are players 0 to 3; others give -1. Key 0x07000102 is
            // expected to be found as player 2, so the hook has to take off the upper byte before
            // asking.
            const uint32_t id = Arguments(rdram, c).word(0);
            c->r2 = id >= 0x100 && id < 0x104 ? id - 0x100 : 0xFFFFFFFFu;
        };
        spy_behaviours()[{aimd_tag, aimd_slot::find_driver_by_object}] = [](uint8_t* rdram, trelic_context* c) {
            // Ids 0x200 to 0x207 are drivers 0 to 7, apart from the players' range, so an id is
            // known to one look-up at most.
            const uint32_t id = Arguments(rdram, c).word(0);
            c->r2 = id >= 0x200 && id < 0x208 ? id - 0x200 : 0xFFFFFFFFu;
        };
        // With the timer starting at 0.5, a step in which it runs ends at 0.75.
        set_frame_step(0.25f);
    }

    struct Link {
        uint32_t kind;
        uint32_t key;
    };
    uint32_t owner_ = 0, r_ = 0;
    std::vector<Link> links_;
    // The timer runs for a result that truncates to 3; this default lets the links and the motion
    // state decide.
    float result_ = 3.0f;
};

// The timer needs three things: a result of 3 after truncation, a motion state other than 6, and
// links that are not all cars. An empty list does not count as all cars, so the timer runs without
// links.
TEST_F(Blocked, LinksAreClassedAndTheTimerRunsOnlyWhileSomethingBesidesCarsBlocks) {
    struct Case {
        const char* name;
        std::vector<Link> links;
        bool ai;
        float result;
        uint16_t motion_state;
        // Class 1 is a player's car, 2 an AI car, 3 another display object with index -1, and 0 a
        // link whose kind is not 2, whatever its key.
        std::vector<std::pair<int16_t, int16_t>> classes; // class and index of each link
        bool runs;
    };
    const Case cases[] = {
        {"no links", {}, true, 3.0f, 1, {}, true},
        {"a player's car and an AI car", {{2, 0x07000102}, {2, 0x09000203}}, true, 3.0f, 1, {{1, 2}, {2, 3}}, false},
        {"a player's car and another object", {{2, 0x100}, {2, 0x12345}}, true, 3.0f, 1, {{1, 0}, {3, -1}}, true},
        {"no AI module: an AI car is another object", {{2, 0x201}}, false, 3.0f, 1, {{3, -1}}, true},
        {"terrain is no display object", {{1, 0x101}}, true, 3.0f, 1, {{0, 0}}, true},
        {"cars and terrain", {{2, 0x101}, {8, 0x55}}, true, 3.0f, 1, {{1, 1}, {0, 0}}, true},
        {"not blocked", {}, true, 1.0f, 1, {}, false},
        {"a result truncated to 3", {}, true, 3.75f, 1, {}, true},
        {"a result truncated to 2", {}, true, 2.9f, 1, {}, false},
        {"motion state 6", {{2, 0x12345}}, true, 3.0f, 6, {{3, -1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy_calls().clear();
        links_ = c.links;
        result_ = c.result;
        // A zero neighbour stands for the AI module not being loaded; the AI car's key then falls
        // through to class 3.
        ram.write_u32(motn::neighbours::ai_drivers, c.ai ? acquire(aimd_tag) : 0);
        ram.write_u16(r_ + car::state, c.motion_state);
        // The timer lives in the owner's player record, not in the car's.
        const uint32_t timer = owner_ + game::vehicle::player::record::blocked_time;
        // Neither 0 nor the expected sum, so both running and resetting the timer change it.
        put_floats(timer, {0.5f});
        // Copies left from an earlier call, in a class no link gives.
        for (uint32_t i = 0; i < 4; ++i) {
            // The marker makes a class the hook failed to write visible, above all for terrain,
            // where the expected class is 0.
            ram.write_u16(r_ + car::point_contacts + link_copy::size * i + link_copy::party_class, 9);
        }
        routine(motn::motn_carBlockedHook_offset, {0x80777000u, r_});

        EXPECT_EQ(ram.read_u16(r_ + car::point_contact_count), c.links.size());
        for (uint32_t i = 0; i < c.links.size(); ++i) {
            SCOPED_TRACE(i);
            const uint32_t e = r_ + car::point_contacts + link_copy::size * i;
            EXPECT_EQ(ram.read_u32(e + link_copy::element), 10 + i);
            EXPECT_EQ(ram.read_u16(e + link_copy::end_point), i & 1);
            EXPECT_EQ(floats_at(e + link_copy::normal, 3), std::vector<float>({0.5f * i, -1.0f, 2.0f}));
            EXPECT_EQ(static_cast<int16_t>(ram.read_u16(e + link_copy::party_class)), c.classes[i].first);
            // For class 0 the index in the table is a filler and is not compared.
            if (c.classes[i].first != 0) {
                EXPECT_EQ(static_cast<int16_t>(ram.read_u16(e + link_copy::party_index)), c.classes[i].second);
            }
        }
        const auto asked = calls_to(udyn_tag, udyn_slot::get_body_float);
        // The result is asked for once per call, and the list must hold that call before it is
        // indexed.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].word(0), ram.read_u32(r_ + car::dynamics_body));
        EXPECT_EQ(asked[0].word(1), 26u);
        EXPECT_EQ(float_at(timer), c.runs ? 0.25f + 0.5f : 0.0f);
        // With the neighbour at zero the hook must not call the AI module, even though the spy
        // would have answered.
        if (!c.ai) {
            EXPECT_TRUE(calls_to(aimd_tag).empty());
        }
    }
}

} // namespace
} // namespace car_motion_step_hooks_test
