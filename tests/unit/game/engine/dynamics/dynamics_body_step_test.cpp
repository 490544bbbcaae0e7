// A body's step helpers: moving back to a fraction of the step (velocities blended, the
// pose integrated again from the start pose), the collision pass and its reset to the
// saved state, and the sweep against the secondary candidates keeping the earliest hit
// the first collider's filter takes, starting from the image's best fraction.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "dynamics_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace dynamics_body_step_test {
namespace {

namespace isct = game::engine::collision_queries;

constexpr uint32_t isct_tag = four_cc("isct");
constexpr uint32_t filter_tag = four_cc("MODL");
// The address of this MODL export is planted as a collider's callback, so the spy on the slot
// records each call to the filter.
constexpr uint32_t filter_slot = 6;

/// The nine arguments the integrator was called with and the two world velocities it saw.
struct Integration {
    // Words 4 and 6 are only the addresses of the two world velocities. Their contents are copied
    // while the integrator is being called, because the memory behind them need not keep the
    // values after it returns.
    std::array<uint32_t, 9> words;
    std::array<float, 3> end_world;
    std::array<float, 3> start_world;
};
// The log is static and outlives a single test, so it has to be cleared wherever calls are
// counted.
std::vector<Integration>& integrations() {
    static std::vector<Integration> log;
    return log;
}

std::array<float, 3> vector_at(uint8_t* rdram, uint32_t v) {
    return {game::kit::guest_f32(rdram, v), game::kit::guest_f32(rdram, v + 4), game::kit::guest_f32(rdram, v + 8)};
}

// Five of the module's own routines are replaced by probes, while the step helpers under test run
// for real. The integrator's probe never moves the pose, so a test sees exactly the pose the
// helper prepared for it.
class DynamicsBodyStep : public DynamicsWorld {
protected:
    DynamicsBodyStep()
        : DynamicsWorld({}, {udyn::udyn_integratePose_offset, udyn::udyn_refreshBodyFrames_offset,
                             udyn::udyn_bodySyncDisplay_offset, udyn::udyn_finishCollisionStep_offset,
                             udyn::udyn_resolveBodyCollision_offset}) {}

    void SetUp() override {
        // Entries from an earlier test would otherwise still be in the log.
        integrations().clear();
        DynamicsWorld::SetUp();
        // The probe only records. All nine words are read through Arguments, which covers those in
        // registers and those on the stack alike.
        own_behaviours()[udyn::udyn_integratePose_offset] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            Integration seen{};
            for (int k = 0; k < 9; ++k) {
                seen.words[k] = args.word(k);
            }
            seen.end_world = vector_at(rdram, seen.words[4]);
            seen.start_world = vector_at(rdram, seen.words[6]);
            integrations().push_back(seen);
        };
        b_ = slot(udyn::slot::create_body).v0;
    }

    // Writes the matrix as raw float bits straight into guest memory. Unlike the pose setter, it
    // leaves the orientation, inverse and centre as they were.
    void put_pose(uint32_t address, const std::vector<float>& m) {
        for (uint32_t k = 0; k < m.size(); ++k) {
            ram.write_u32(address + 4 * k, std::bit_cast<uint32_t>(m[k]));
        }
    }
    /// A collider on the body whose hit filter is a spy slot of MODL.
    uint32_t filtered_collider() {
        const uint32_t c = slot(udyn::slot::create_collider).v0;
        slot(udyn::slot::add_body_part, {b_, c});
        // The callback is the guest address of the spied export, stored in the hit filter's place
        // in the collider's callback array.
        ram.write_u32(c + udyn::collider::callbacks + 4 * udyn::collider::hit_filter_callback,
                      game::kit::export_slot(rdram(), get(filter_tag), filter_slot));
        // The argument is kept in a second array under the same index. 0x5150 is a marker that
        // must arrive as the filter's second word.
        ram.write_u32(c + udyn::collider::callback_arguments + 4 * udyn::collider::hit_filter_callback, 0x5150);
        return c;
    }
    // Only the time is set, and the rest of the record is zero.
    uint32_t new_hit(float t) {
        const uint32_t h = zeroed(isct::hit::size);
        ram.write_u32(h + isct::hit::t, std::bit_cast<uint32_t>(t));
        return h;
    }
    // The answer is signed: 1 for a hit that is taken, 0 for one outside the time range and -1 for
    // one the filter refuses. Without the cast, -1 would compare as a large unsigned number.
    int32_t accept(uint32_t kept, uint32_t best, uint32_t hit) {
        return static_cast<int32_t>(routine(udyn::udyn_acceptSweepHit_offset, {b_, kept, best, hit}).v0);
    }

    uint32_t b_ = 0;
};

TEST_F(DynamicsBodyStep, MovingBackBlendsTheVelocitiesAndIntegratesAgainFromTheStartPose) {
    struct Case {
        uint16_t mode;
        float s;
    };
    // Both modes are run at a quarter of the step. The fractions 0 and 1 check the ends of the
    // blend, where the start and the end velocity must come out.
    for (const Case k : {Case{0, 0.25f}, Case{1, 0.25f}, Case{0, 0.0f}, Case{0, 1.0f}}) {
        integrations().clear();
        ram.write_u16(b_ + udyn::body::integration_mode, k.mode);
        // The start pose is turned and the end pose is not, so the start and end velocities are
        // given in different frames. With equal rotations the two modes could not be told apart.
        put_pose(b_ + udyn::body::start_pose, turned_pose(1.0f, 0.0f, 1, 2, 3)); // a quarter turn about z
        put_pose(b_ + udyn::body::pose, moved_pose(5, 6, 7));
        put_floats(b_ + udyn::body::start_velocity, {1, 0, 0});
        put_floats(b_ + udyn::body::velocity, {5, 8, -4});
        put_floats(b_ + udyn::body::start_angular_velocity, {0.1f, 0.2f, 0.3f});
        put_floats(b_ + udyn::body::angular_velocity, {1.1f, 2.2f, 3.3f});
        // The words are the body, the fraction and a third value, 0.5f, which must reach the
        // integrator unchanged as its ninth word.
        routine(udyn::udyn_advanceToFraction_offset, {b_, std::bit_cast<uint32_t>(k.s), std::bit_cast<uint32_t>(0.5f)});
        const std::string seen = std::to_string(k.mode) + " at " + std::to_string(k.s);

        EXPECT_EQ(float_at(b_ + udyn::body::fraction), k.s) << seen;
        // The saved copies hold the end of the step as it was before moving back, so they have to
        // be taken before the pose and velocities are overwritten.
        EXPECT_EQ(matrix_at(b_ + udyn::body::saved_pose), moved_pose(5, 6, 7)) << seen;
        EXPECT_EQ(floats_at(b_ + udyn::body::saved_velocity, 3), (std::vector<float>{5, 8, -4})) << seen;
        EXPECT_EQ(floats_at(b_ + udyn::body::saved_angular_velocity, 3), (std::vector<float>{1.1f, 2.2f, 3.3f}))
            << seen;
        // start + (end - start) * s, in single precision as FVEC forms it.
        const auto blended = [&](float start, float end) { return start + (end - start) * k.s; };
        // At s = 0.25 the first component is 0.1 + (1.1 - 0.1) * 0.25, or about 0.35. The angular
        // velocity is blended like this in both modes.
        EXPECT_EQ(floats_at(b_ + udyn::body::angular_velocity, 3),
                  (std::vector<float>{blended(0.1f, 1.1f), blended(0.2f, 2.2f), blended(0.3f, 3.3f)}))
            << seen;
        // The helper copies the start pose over the pose before it integrates. Leaving that copy
        // out would carry the end pose's (5, 6, 7) into the integration.
        EXPECT_EQ(matrix_at(b_ + udyn::body::pose), turned_pose(1.0f, 0.0f, 1, 2, 3)) << "integrated from the start";
        ASSERT_EQ(integrations().size(), 1u) << seen;
        const Integration& i = integrations()[0];
        EXPECT_EQ(i.words[0], k.mode);
        // The integrator is given the body's own fields for the pose, inverse orientation and
        // velocities, so it updates the body in place.
        EXPECT_EQ(i.words[1], b_ + udyn::body::pose);
        EXPECT_EQ(i.words[2], b_ + udyn::body::inverse_orientation);
        EXPECT_EQ(i.words[3], b_ + udyn::body::velocity);
        EXPECT_EQ(i.words[5], b_ + udyn::body::angular_velocity);
        EXPECT_EQ(i.words[7], b_ + udyn::body::start_angular_velocity);
        EXPECT_EQ(i.words[8], std::bit_cast<uint32_t>(0.5f));
        // The start velocity (1, 0, 0) turned a quarter about z is (0, 1, 0) in the world.
        EXPECT_NEAR(i.start_world[0], 0.0f, 1e-6f) << seen;
        EXPECT_NEAR(i.start_world[1], 1.0f, 1e-6f) << seen;
        // Mode 0 blends the components in the body's frame, whatever the two poses are: at s =
        // 0.25, (1, 0, 0) and (5, 8, -4) give (2, 2, -1).
        if (k.mode == 0) {
            EXPECT_EQ(floats_at(b_ + udyn::body::velocity, 3),
                      (std::vector<float>{blended(1, 5), blended(0, 8), blended(0, -4)}))
                << seen;
        } else {
            // The end velocity in the world through the unturned end pose, blended there.
            EXPECT_EQ(floats_at(b_ + udyn::body::velocity, 3), (std::vector<float>{5, 8, -4}));
            // In mode 1 the blend is done on world velocities and only handed to the integrator,
            // while the body's field keeps the end velocity. At s = 0.25, from (0, 1, 0) to (5, 8,
            // -4), that is (1.25, 2.75, -1).
            EXPECT_NEAR(i.end_world[0], 0.0f + (5.0f - 0.0f) * k.s, 1e-6f);
            EXPECT_NEAR(i.end_world[1], 1.0f + (8.0f - 1.0f) * k.s, 1e-6f);
            EXPECT_NEAR(i.end_world[2], -4.0f * k.s, 1e-6f);
        }
        EXPECT_EQ(own_calls_to(udyn::udyn_refreshBodyFrames_offset).size(), 1u) << seen;
        EXPECT_EQ(own_calls_to(udyn::udyn_bodySyncDisplay_offset).back().word(0), b_);
        // The next case again expects exactly one call to refresh the frames.
        own_calls().clear();
    }
}

TEST_F(DynamicsBodyStep, TheCollisionPassResetsTheBodyToTheSavedStateOnlyWhenItAsks) {
    // Without a collider the pass is not run.
    ram.write_u16(b_ + udyn::body::step_cleared, 1);
    // The zero addresses are never needed, because a body without colliders skips the pass. The
    // step_cleared flag is reset all the same.
    routine(udyn::udyn_runBodyCollision_offset, {b_, 0, 0, 0});
    EXPECT_EQ(ram.read_u16(b_ + udyn::body::step_cleared), 0u);
    EXPECT_TRUE(own_calls_to(udyn::udyn_resolveBodyCollision_offset).empty());

    const uint32_t c = slot(udyn::slot::create_collider).v0;
    slot(udyn::slot::add_body_part, {b_, c});
    const uint32_t saved = new_matrix(moved_pose(9, 8, 7));
    const uint32_t v = new_vector({3, 4, 0});
    const uint32_t w = new_vector({0, 0, 2});
    const uint32_t x = new_vector({1, 1, 1});
    // The length of (0, 6, 8) is 10, which is the speed expected as the threshold below.
    put_floats(b_ + udyn::body::velocity, {0, 6, 8});
    // A result of 1 leaves the body where it is, and 2 asks for the saved state to be put back.
    for (const uint32_t result : {1u, 2u}) {
        own_calls().clear();
        spy_calls().clear();
        // The pose is put back for each result, since a reset replaces it with the saved one.
        put_pose(b_ + udyn::body::pose, moved_pose(1, 1, 1));
        // The resolver's probe hands back the chosen result in r2, the register that holds v0.
        own_behaviours()[udyn::udyn_resolveBodyCollision_offset] = [result](uint8_t*, trelic_context* ctx) {
            ctx->r2 = result;
        };
        ram.write_u16(b_ + udyn::body::step_cleared, 1);
        routine(udyn::udyn_runBodyCollision_offset, {b_, saved, v, w, x, std::bit_cast<uint32_t>(0.25f)});

        EXPECT_EQ(ram.read_u16(b_ + udyn::body::collision_result), result);
        EXPECT_EQ(ram.read_u16(b_ + udyn::body::step_cleared), 0u);
        ASSERT_EQ(own_calls_to(udyn::udyn_resolveBodyCollision_offset).size(), 1u);
        // The saved pose and the vectors are passed on by address in the same order. Only the four
        // register words are compared here.
        EXPECT_EQ(own_calls_to(udyn::udyn_resolveBodyCollision_offset)[0].registers(),
                  (std::array<uint32_t, 4>{b_, saved, v, w}));
        const std::vector<SpyCall> speeds = calls_to(isct_tag, isct::slot::set_pass_threshold);
        // The threshold is set twice, to the speed before the pass and to -1 afterwards, so a
        // later query does not inherit this body's speed.
        ASSERT_EQ(speeds.size(), 2u);
        EXPECT_EQ(speeds[0].f12, 10.0f) << "the linear speed during the pass";
        EXPECT_EQ(speeds[1].f12, -1.0f);
        if (result == 1) {
            EXPECT_EQ(matrix_at(b_ + udyn::body::pose), moved_pose(1, 1, 1));
            EXPECT_TRUE(own_calls_to(udyn::udyn_finishCollisionStep_offset).empty());
            continue;
        }
        // The reset copies from the caller's addresses: the saved pose, v as the velocity and w as
        // the angular velocity.
        EXPECT_EQ(matrix_at(b_ + udyn::body::pose), moved_pose(9, 8, 7));
        EXPECT_EQ(floats_at(b_ + udyn::body::velocity, 3), (std::vector<float>{3, 4, 0}));
        EXPECT_EQ(floats_at(b_ + udyn::body::angular_velocity, 3), (std::vector<float>{0, 0, 2}));
        // The saved pose only moves and does not turn, so the inverse orientation that belongs to
        // it is the identity.
        EXPECT_EQ(matrix_at(b_ + udyn::body::inverse_orientation), identity_pose());
        ASSERT_EQ(own_calls_to(udyn::udyn_finishCollisionStep_offset).size(), 1u);
        EXPECT_EQ(own_calls_to(udyn::udyn_finishCollisionStep_offset)[0].registers(), (std::array<uint32_t, 4>{b_, saved, v, w}));
        EXPECT_EQ(own_calls_to(udyn::udyn_bodySyncDisplay_offset).size(), 1u);
        // The reset left (3, 4, 0), whose length is 5. Any result tried after this one needs the
        // speed of 10 again.
        put_floats(b_ + udyn::body::velocity, {0, 6, 8});
    }
}

TEST_F(DynamicsBodyStep, AHitIsTakenOnlyWhenEarlierThanTheBestAndLaterThanTheStart) {
    struct Case {
        float t;
        int32_t taken;
    };
    const uint32_t kept = zeroed(isct::hit::size);
    // Both limits are strict. A hit at 0.75 ties with the best and is not taken, and neither is
    // one at exactly 0, the start of the sweep.
    for (const Case k : {Case{0.5f, 1}, Case{0.75f, 0}, Case{0.9f, 0}, Case{0.0f, 0}, Case{-0.25f, 0}}) {
        spy_calls().clear();
        // The best time is passed by address and is both read and updated, so every case needs its
        // own copy.
        const uint32_t best = new_vector({0.75f});
        const uint32_t hit = new_hit(k.t);
        EXPECT_EQ(accept(kept, best, hit), k.taken) << k.t;
        EXPECT_EQ(float_at(best), k.taken == 1 ? k.t : 0.75f) << k.t;
        const std::vector<SpyCall> copies = calls_to(isct_tag, isct::slot::hit_copy);
        // The hit is copied through the isct export, which is a spy here, so the test checks the
        // call and its two addresses and not the contents of kept.
        ASSERT_EQ(copies.size(), k.taken == 1 ? 1u : 0u) << k.t;
        if (k.taken == 1) {
            EXPECT_EQ(copies[0].word(0), kept);
            EXPECT_EQ(copies[0].word(1), hit);
        }
    }
}

TEST_F(DynamicsBodyStep, TheFirstCollidersFilterSeesTheHitAndCanRefuseIt) {
    filtered_collider();
    const uint32_t kept = zeroed(isct::hit::size);
    for (const bool refuses : {false, true}) {
        spy_calls().clear();
        // The filter finds the hit in a record whose accept field is already 1, so a filter that
        // does nothing lets the hit through. It refuses by writing 0 there. The element is -1 and
        // the sub-index 0.
        spy_behaviours()[{filter_tag, filter_slot}] = [refuses](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t record = game::kit::Arguments(rdram, ctx).word(0);
            EXPECT_EQ(game::kit::guest_s32(rdram, record + udyn::filter_record::element), -1);
            EXPECT_EQ(game::kit::guest_u16(rdram, record + udyn::filter_record::sub_index), 0u);
            EXPECT_EQ(game::kit::guest_u16(rdram, record + udyn::filter_record::accept), 1u);
            if (refuses) {
                game::kit::guest_put_u16(rdram, record + udyn::filter_record::accept, 0);
            }
        };
        const uint32_t best = new_vector({1.0f});
        const uint32_t hit = new_hit(0.5f);
        // The hit at 0.5 is earlier than the best of 1.0 in both rounds, so only the filter makes
        // the difference. A refusal answers -1, not the 0 of a hit that came too late, and leaves
        // the best time and the kept hit alone.
        EXPECT_EQ(accept(kept, best, hit), refuses ? -1 : 1);
        EXPECT_EQ(float_at(best), refuses ? 1.0f : 0.5f);
        EXPECT_EQ(calls_to(isct_tag, isct::slot::hit_copy).size(), refuses ? 0u : 1u);
        const std::vector<SpyCall> asked = calls_to(filter_tag, filter_slot);
        ASSERT_EQ(asked.size(), 1u);
        // The record's address comes from the recorded call, and its hit field must be the very
        // record that was offered, not a copy.
        EXPECT_EQ(ram.read_u32(asked[0].word(0) + udyn::filter_record::hit), hit);
        EXPECT_EQ(asked[0].word(1), 0x5150u);
    }
}

TEST_F(DynamicsBodyStep, TheSweepKeepsTheEarliestSecondaryHitFromTheImagesBestFraction) {
    const float initial = image_float(udyn::state::initial_sweep_fraction);
    ASSERT_EQ(initial, 1.5f) << "the synthetic image's initial best";
    // With no sweep object the answer is the initial best itself, so a caller sees the same value
    // as when nothing was struck.
    const uint32_t kept = zeroed(isct::hit::size);
    // Without a sweep object nothing is swept.
    EXPECT_EQ(routine(udyn::udyn_sweepSecondaryCandidates_offset, {b_, kept}).f0, initial);
    EXPECT_TRUE(calls_to(isct_tag, isct::slot::segment_box).empty());

    const uint32_t world = slot(udyn::slot::world_create).v0;
    ram.write_u32(b_ + udyn::body::world, world);
    ram.write_u32(b_ + udyn::body::sweep_object, 0x5EE9);
    // The run covers the world's secondary records 2 to 5. Starting at 2 shows that the first
    // index is added and the walk does not begin at record 0.
    ram.write_u16(b_ + udyn::body::secondary_first, 2);
    ram.write_u16(b_ + udyn::body::secondary_length, 4);
    put_pose(b_ + udyn::body::pose, moved_pose(1, 2, 3));
    // Per record: whether it is struck and when (record 3's hit ties with record 4's).
    spy_behaviours()[{isct_tag, isct::slot::segment_box}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        // The first word of each record holds its own number, written by the loop below, which
        // tells the spy which candidate is being swept.
        const uint32_t tag = game::kit::guest_word(rdram, args.word(1));
        // The number indexes this table directly, so its first two entries are never used. Records
        // 2 to 5 are struck at 0.8, 0.3, 0.3 and 2.0.
        const float times[] = {0.0f, 0.0f, 0.8f, 0.3f, 0.3f, 2.0f};
        ctx->r2 = tag == 2 + 3 ? 0 : 1; // record 5 misses
        // The time is written even for the record that misses, so a sweep has to look at the
        // return value and not only at the hit.
        game::kit::guest_put_f32(rdram, args.word(5) + isct::hit::t, times[tag]);
        game::kit::guest_word(rdram, args.word(5) + isct::hit::id) = tag;
    };
    for (uint32_t r = 2; r < 6; ++r) {
        // A secondary record is 40 bytes long, so record 2 starts 80 bytes into the array.
        ram.write_u32(world + udyn::world::secondary_records + 40 * r, r);
    }
    const float best = routine(udyn::udyn_sweepSecondaryCandidates_offset, {b_, kept}).f0;
    // The best goes from 1.5 to 0.8 and then to 0.3, where it stays: record 4 only ties and record
    // 5 misses.
    EXPECT_EQ(best, 0.3f);
    const std::vector<SpyCall> swept = calls_to(isct_tag, isct::slot::segment_box);
    // All four candidates are tested, as an early hit does not end the walk and a later record
    // could still be struck sooner.
    ASSERT_EQ(swept.size(), 4u);
    EXPECT_EQ(swept[0].word(0), 0x5EE9u);
    EXPECT_EQ(swept[0].word(1), world + udyn::world::secondary_records + 40 * 2);
    EXPECT_EQ(swept[0].word(2), b_ + udyn::body::pose);
    // The pose has no rotation, so its inverse is simply the move by (-1, -2, -3).
    EXPECT_EQ(matrix_at(swept[0].word(3)), moved_pose(-1, -2, -3)) << "the pose's rigid inverse";
    const std::vector<SpyCall> copies = calls_to(isct_tag, isct::slot::hit_copy);
    ASSERT_EQ(copies.size(), 2u) << "0.8, then 0.3; the tie at 0.3 is not earlier";
    EXPECT_EQ(copies.back().word(0), kept);
}

} // namespace
} // namespace dynamics_body_step_test
} // namespace engine_test
