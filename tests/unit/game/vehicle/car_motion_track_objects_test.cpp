// A car meeting the track's movable objects, TERR, isct and sndm standing in as spies (TERR's
// object frames from a small table): a touch lists the object once with its angular speed,
// gives a full list's first entry away, clears the object's collidable bit and plays the touch
// sound by the approach speed; a hit re-aims the object at the ground or turns its third axis
// toward the push, by the cases of its choice, and plays the hit sound.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "car_motion_world.h"
#include "game/engine/audio/sound_manager.h"

namespace car_motion_track_objects_test {
namespace {

using namespace vehicle_test;
namespace terr_slot = game::engine::terrain::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
constexpr uint32_t sndm_tag = four_cc("sndm");
using Matrix = std::array<float, 16>;

// Keyed by the object's reference word, the placement number in the low 24 bits and the sub-index
// in the top 8. Looking up a key nobody filled adds an all-zero matrix, so a test sets its
// object's frame before calling the routine.
std::map<uint32_t, Matrix>& frames() {
    static std::map<uint32_t, Matrix> table;
    return table;
}
/// What isct's vertical probe finds: the ground height and its normal.
struct Ground {
    float height;
    std::array<float, 3> normal;
    std::array<float, 3> asked_at{}; // the point it was asked about, as it was then
};
Ground& ground() {
    static Ground g{};
    return g;
}

// Each test fills a frame, sets the car's velocity, runs one routine of the real module and then
// reads three things: the module's own list cells, the frame table and the recorded spy calls.
class TrackObjects : public CarMotionWorld {
protected:
    void SetUp() override {
        // The table and the ground are statics that outlive a test, so both go back to a known
        // state here: no frames, and level ground at height zero.
        frames().clear();
        ground() = {0.0f, {0.0f, 0.0f, 1.0f}};
        CarMotionWorld::SetUp();
        // The 9 given here is what the ground probe's last argument is later checked against.
        r_ = create_car(new_owner(9));
        // With the identity pose the car's body axes are the world axes, so a body velocity can be
        // read directly as a world velocity.
        put_floats(r_ + car::transform, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        put_floats(r_ + car::angular_velocity, {0, 0, 0});
        // The two arguments are joined back into the table's key: placement 0x123 with sub-index 3
        // finds the frame stored under 0x03000123. The matrix goes out through the pointer in the
        // third argument.
        spy_behaviours()[{terr_tag, terr_slot::get_part_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            const Matrix& m = frames()[a.word(0) | a.word(1) << 24];
            for (uint32_t i = 0; i < 16; ++i) {
                game::kit::guest_put_f32(rdram, a.word(2) + 4 * i, m[i]);
            }
        };
        // Stores into the same table the getter reads, so after a hit frames() holds the frame the
        // routine left behind.
        spy_behaviours()[{terr_tag, terr_slot::set_part_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            Matrix& m = frames()[a.word(0) | a.word(1) << 24];
            for (uint32_t i = 0; i < 16; ++i) {
                m[i] = game::kit::guest_f32(rdram, a.word(2) + 4 * i);
            }
        };
        // The lowest bit is set along with others, so a test can see that just that bit is
        // cleared: 0x87 has to come back as 0x86.
        answer(terr_tag, terr_slot::get_collidable, 0x87);
        // A scale other than one shows in the expected volumes that it is multiplied in, after the
        // volume has been held to its range.
        spy_behaviours()[{sndm_tag, sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            ctx->f0.fl = 0.75f;
        };
        // The point is copied during the call, because guest memory may hold something else by the
        // time the test looks. Height and normal are answered through the second and third
        // arguments.
        spy_behaviours()[{isct_tag, isct_slot::terrain_height}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            for (uint32_t j = 0; j < 3; ++j) {
                ground().asked_at[j] = game::kit::guest_f32(rdram, a.word(4) + 4 * j);
            }
            game::kit::guest_put_f32(rdram, a.word(1), ground().height);
            for (uint32_t j = 0; j < 3; ++j) {
                game::kit::guest_put_f32(rdram, a.word(2) + 4 * j, ground().normal[j]);
            }
        };
        // Drops whatever the set-up recorded, so the first call in the list belongs to the routine
        // under test.
        spy_calls().clear();
    }

    void touch(uint32_t ref) { routine(motn::motn_touchTrackObject_offset, {r_, ref, 0xDEAD}); }
    uint16_t listed() { return cells().u16(motn_state::topple_count); }
    float speed(uint32_t i) { return cells().f32(motn_state::topple_speeds + 4 * i); }
    /// The one sound the routine played: handle, id, priority, volume, pitch.
    SpyCall played() {
        // The count check does not stop the test, so an empty list yields a blank call instead of
        // an access past its end.
        const auto calls = calls_to(sndm_tag, sndm_slot::play_handle);
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? SpyCall{} : calls[0];
    }

    uint32_t r_ = 0;
};

TEST_F(TrackObjects, ATouchListsTheObjectWithHalfTheApproachAlongItsForwardAxis) {
    // Forward axis (0.6, 0.8, 0); the car's velocity rotated into world axes by its pose.
    frames()[0x03000123] = {0, 0, 1, 0, 0.6f, 0.8f, 0, 0, 0, 0, 1, 0, 5, 5, 0, 1};
    // A quarter turn: the second row is (-1, 0, 0), so 4 along the body's y axis becomes -4 along
    // the world's x axis.
    put_floats(r_ + car::transform, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    put_floats(r_ + car::body_velocity, {0.0f, 4.0f, 0.0f}); // world (-4, 0, 0)
    touch(0x03000123);
    const float d = -4.0f * 0.6f;
    ASSERT_EQ(listed(), 1);
    EXPECT_EQ(cells().u32(motn_state::topple_keys), 0x03000123u);
    // The approach is -4 * 0.6 = -2.4, and minus one half of it gives a listed speed of +1.2.
    EXPECT_FLOAT_EQ(speed(0), d * -0.5f);
    EXPECT_EQ(cells().f32(motn_state::topple_angles), 0.0f);
    EXPECT_EQ(calls_to(terr_tag, terr_slot::get_part_matrix).at(0).word(0), 0x123u);
    EXPECT_EQ(calls_to(terr_tag, terr_slot::get_part_matrix).at(0).word(1), 3u) << "the sub-index";
    const SpyCall cleared = calls_to(terr_tag, terr_slot::set_collidable).at(0);
    EXPECT_EQ(cleared.word(0), 0x123u);
    EXPECT_EQ(cleared.word(1), 0x86u);
    const SpyCall sound = played();
    EXPECT_EQ(sound.word(0), image() + motn_state::touch_sound);
    EXPECT_EQ(sound.word(1), 61u);
    EXPECT_EQ(sound.word(2), 0x7FFFu);
    // The volume takes the size of the approach, 2.4, without its sign. This expectation applies
    // the lower bound alone, so it needs the factor times 2.4 to be no more than one.
    const float v = image_float(motn_state::touch_volume) * 2.4f;
    EXPECT_FLOAT_EQ(sound.single_word(3), (v < 0.5f ? 0.5f : v) * 0.75f);
    EXPECT_EQ(sound.single_word(4), 1.0f);
    // The handle is reset before anything else.
    EXPECT_EQ(spy_calls().front().tag, sndm_tag);
    EXPECT_EQ(spy_calls().front().slot, sndm_slot::init_handle);
}

TEST_F(TrackObjects, ASecondTouchOfAListedObjectOnlyResetsTheSound) {
    frames()[0x77] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    put_floats(r_ + car::body_velocity, {0.0f, 2.0f, 0.0f});
    touch(0x77);
    // Forgets the first touch, so the single call counted below comes from the second: no frame
    // read, no collidable change and no sound played.
    spy_calls().clear();
    touch(0x77);
    EXPECT_EQ(listed(), 1);
    ASSERT_EQ(spy_calls().size(), 1u);
    EXPECT_EQ(spy_calls()[0].slot, sndm_slot::init_handle);
    EXPECT_EQ(spy_calls()[0].word(0), image() + motn_state::touch_sound);
}

TEST_F(TrackObjects, TheTouchVolumeIsHeldBetweenAHalfAndOne) {
    frames()[0x55] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float factor = image_float(motn_state::touch_volume);
    // Dividing by the factor puts the two middle cases at 0.75, inside the range whatever the
    // image holds, once for each sign. Zero falls below the range and is raised to a half.
    for (const float approach : {0.0f, 0.75f / factor, -0.75f / factor, 50.0f}) {
        SCOPED_TRACE(approach);
        // Without emptying the list the object would still be listed from the previous round, and
        // the touch would reset the sound without playing it.
        cells().set_u16(motn_state::topple_count, 0);
        put_floats(r_ + car::body_velocity, {0.0f, approach, 0.0f});
        spy_calls().clear();
        touch(0x55);
        const float v = std::fabs(approach) * factor;
        const float expected = v < 0.5f ? 0.5f : (v > 1.0f ? 1.0f : v);
        EXPECT_NEAR(played().single_word(3), expected * 0.75f, 1e-6f);
    }
}

TEST_F(TrackObjects, AFullListGivesItsFirstEntryToTheNewObjectAndStaysAtEight) {
    // Speeds of 1 and angles of 0.5 differ from what a new entry gets, here 3 * -0.5 = -1.5 and 0,
    // so an overwritten entry can be told from a kept one.
    for (uint32_t i = 0; i < 8; ++i) {
        cells().set_u32(motn_state::topple_keys + 4 * i, 0x100 + i);
        cells().set_f32(motn_state::topple_speeds + 4 * i, 1.0f);
        cells().set_f32(motn_state::topple_angles + 4 * i, 0.5f);
    }
    cells().set_u16(motn_state::topple_count, 8);
    frames()[0x999] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    put_floats(r_ + car::body_velocity, {0.0f, 3.0f, 0.0f});
    touch(0x999);
    EXPECT_EQ(listed(), 8);
    EXPECT_EQ(cells().u32(motn_state::topple_keys), 0x999u);
    EXPECT_FLOAT_EQ(speed(0), -1.5f);
    EXPECT_EQ(cells().f32(motn_state::topple_angles), 0.0f);
    EXPECT_EQ(cells().u32(motn_state::topple_keys + 4), 0x101u) << "the others stay";
    EXPECT_EQ(speed(7), 1.0f);
}

/// A contact record of the dynamics for a hit of object `ref`.
struct Hit {
    std::array<float, 3> point;
    std::array<float, 3> car_point;
    // One minus this value scales how far the contact point is pushed: 0.5 leaves half of the
    // step's travel.
    float response;
    std::array<float, 3> push;
    std::array<float, 3> normal;
};

class TrackObjectHits : public TrackObjects {
protected:
    uint32_t hit_record(uint32_t ref, const Hit& h) {
        // The record starts zeroed and offset 0x30 is not filled below, so a value found there
        // after a hit was written by the routine.
        const uint32_t c = zeroed(0x50);
        ram.write_u32(c + 0x0C, ref);
        put_floats(c + 0x14, {h.point[0], h.point[1], h.point[2]});
        put_floats(c + 0x20, {h.car_point[0], h.car_point[1], h.car_point[2]});
        put_floats(c + 0x2C, {h.response});
        put_floats(c + 0x34, {h.push[0], h.push[1], h.push[2]});
        put_floats(c + 0x40, {h.normal[0], h.normal[1], h.normal[2]});
        return c;
    }
    void hit(uint32_t c) { routine(motn::motn_hitTrackObject_offset, {r_, c}); }
    float clearance() { return float_at(r_ + car::ride_height) + params_of(r_).f32(params::rest_offset); }
};

TEST_F(TrackObjectHits, ThePathIsTheReAimOnlyWhenTheCarLeavesTheGroundIsHighOrThePushIsLong) {
    struct Case {
        const char* name;
        float forward; // the car's speed into the object (its normal is -y)
        float ground;
        float point_height; // of the contact above the object's origin
        bool re_aimed;
    };
    // Each re-aimed row changes one thing from the first. The push is 0.5 * 6 / 30 = 0.1, so the
    // pushed point lies about 2.50 from the origin at height 2.5 and about 3.50 at height 3.5, on
    // either side of the reach.
    const Case cases[] = {
        {"pushed in, ground low", 6.0f, 0.0f, 2.5f, false},
        {"moving away", -6.0f, 0.0f, 2.5f, true},
        {"ground within the car's clearance of the aim", 6.0f, 3.0f - 0.25f, 2.5f, true},
        {"pushed point beyond the reach", 6.0f, 0.0f, 3.5f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A hit stores a new frame, so each case starts again from the upright object at (5, 5,
        // 0).
        frames()[0x42] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 5, 0, 1};
        ground() = {k.ground, {0.0f, 0.0f, 1.0f}};
        put_floats(r_ + car::body_velocity, {0.0f, k.forward, 0.0f});
        const uint32_t c = hit_record(0x42, {{5.1f, 5.0f, k.point_height}, {0, 0, 0}, 0.5f, {0, 1, 0}, {0, -1, 0}});
        spy_calls().clear();
        hit(c);
        EXPECT_FLOAT_EQ(float_at(c + 0x30), 3.0f);
        // The collidable call is made on the re-aim path and not on the turn, so its count tells
        // which path ran.
        EXPECT_EQ(calls_to(terr_tag, terr_slot::set_collidable).size(), k.re_aimed ? 1u : 0u);
        const SpyCall probe = calls_to(isct_tag, isct_slot::terrain_height).at(0);
        EXPECT_EQ(probe.word(3), 2u);
        EXPECT_EQ(probe.word(5), 9u) << "the car's collision number";
        // From the origin (5, 5, 0), 3 along the third axis (0, 0, 1) gives this point. Both paths
        // make the probe.
        EXPECT_EQ(ground().asked_at, (std::array<float, 3>{5.0f, 5.0f, 3.0f})) << "3 along the third axis";
        const SpyCall command = calls_to(terr_tag, terr_slot::set_placement_props).at(0);
        EXPECT_EQ(command.registers(), (std::array<uint32_t, 4>{0x42, 3, 0, 0}));
        const SpyCall sound = played();
        EXPECT_EQ(sound.word(0), image() + motn_state::hit_sound);
        EXPECT_EQ(sound.word(1), 45u);
        // The speed's size counts here too: the case moving away at -6 expects the same volume as
        // the others.
        const float v = image_float(motn_state::hit_volume) * 6.0f;
        EXPECT_FLOAT_EQ(sound.single_word(3), (v < 0.5f ? 0.5f : v) * 0.75f);
    }
}

TEST_F(TrackObjectHits, ATurnBringsTheObjectsThirdAxisToThePushedContactPoint) {
    frames()[0x01000042] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 5, 0, 1};
    put_floats(r_ + car::body_velocity, {0.0f, 6.0f, 0.0f});
    const uint32_t c = hit_record(0x01000042, {{5.1f, 5.0f, 2.5f}, {0, 0, 0}, 0.5f, {0, 1, 0}, {0, -1, 0}});
    hit(c);
    // a = 6, h = (1 - 0.5) * (dt * 6); U = (0.1, 0, 2.5) - h * (0, 1, 0), in the object's frame.
    const float h = (1.0f - 0.5f) * ((1.0f / 30.0f) * 6.0f);
    // The contact point less the origin is (0.1, 0, 2.5), and the push takes h = 0.1 from y.
    // Divided by the length of about 2.504, the third axis becomes roughly (0.040, -0.040, 0.998).
    float u[3] = {0.1f, -h, 2.5f};
    const float len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const Matrix& f = frames()[0x01000042];
    for (uint32_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(f[8 + j], u[j] / len, 1e-5f) << j;
    }
    EXPECT_NEAR(f[0] * f[8] + f[1] * f[9] + f[2] * f[10], 0.0f, 1e-5f) << "still square";
    EXPECT_EQ(f[12], 5.0f) << "the origin stays";
    EXPECT_EQ(f[13], 5.0f);
}

TEST_F(TrackObjectHits, APushStraightAlongTheThirdAxisLeavesTheFrameAsItWas) {
    // A frame turned about the vertical, not the identity, so that a routine resetting the frame
    // would be noticed.
    const Matrix before{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 5, 0, 1};
    frames()[0x42] = before;
    put_floats(r_ + car::body_velocity, {0.0f, 6.0f, 0.0f});
    // The point is straight above the origin and the push is zero, so the wanted direction already
    // is the third axis and there is nothing to turn. The comparison below is exact, leaving no
    // room for rounding.
    hit(hit_record(0x42, {{5.0f, 5.0f, 2.5f}, {0, 0, 0}, 0.5f, {0, 0, 0}, {0, -1, 0}}));
    EXPECT_EQ(frames()[0x42], before);
    EXPECT_EQ(calls_to(terr_tag, terr_slot::set_part_matrix).size(), 1u) << "stored all the same";
}

TEST_F(TrackObjectHits, AReAimPointsTheThirdAxisAtTheGroundAheadAndBuildsTheOthersOnIt) {
    // The object leans forward: its third axis (0, 0.6, 0.8).
    frames()[0x42] = {1, 0, 0, 0, 0, 0.8f, -0.6f, 0, 0, 0.6f, 0.8f, 0, 5, 5, 0, 1};
    ground() = {0.25f, {0.0f, 0.0f, 1.0f}};
    // Against the old forward axis (0, 0.8, -0.6) this velocity gives -6 * 0.8 = -4.8, the
    // negative side of the choice of R0.
    put_floats(r_ + car::body_velocity, {0.0f, -6.0f, 0.0f}); // moving away: the re-aim
    hit(hit_record(0x42, {{5.0f, 5.0f, 1.0f}, {0, 0, 0}, 0.5f, {0, 1, 0}, {0, -1, 0}}));
    const Matrix& f = frames()[0x42];
    // Aim: 3 along the old axis, lowered to the lift above the ground, from the origin.
    const float aim[3] = {0.0f, 1.8f, image_float(motn_state::object_lift) + 0.25f};
    const float len = std::sqrt(aim[1] * aim[1] + aim[2] * aim[2]);
    // The old axis contributes 3 * 0.6 = 1.8 along y, while its height of 2.4 is replaced by the
    // lift plus the ground's 0.25.
    const float r2[3] = {0.0f, aim[1] / len, aim[2] / len};
    // The car's velocity against the old forward axis is negative: R0 = N x R2.
    const float r0[3] = {-r2[1], r2[0], 0.0f};
    // R2 is not at right angles to the normal, so the cross product is shorter than one and must
    // be scaled. Its x component is the only one that is not zero, and R0 ends as (-1, 0, 0),
    // opposite to the old first axis.
    const float r0_len = std::fabs(r0[0]);
    for (uint32_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(f[8 + j], r2[j], 1e-6f) << j;
        EXPECT_NEAR(f[j], r0[j] / r0_len, 1e-6f) << j;
    }
    // R1 = R2 x R0.
    const float r1[3] = {r2[1] * f[2] - r2[2] * f[1], r2[2] * f[0] - r2[0] * f[2], r2[0] * f[1] - r2[1] * f[0]};
    // Built from the stored R0, this checks that the rows fit each other as well as the expected
    // direction.
    for (uint32_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(f[4 + j], r1[j], 1e-6f) << j;
    }
}

} // namespace
} // namespace car_motion_track_objects_test
