// expl's explosions: twenty slots taken in order and the twenty-first dropped, a refused
// instance leaving its slot free and silent, the instance's settings as the particle
// effects read them (position, scale, draw callback, split screen by players), the
// shared sound, slots freed only at the next update, and the nearest edge distance.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/world/explosions.h"
#include "world_objects_world.h"

namespace engine_test {
namespace explosions_test {
namespace {

namespace expl = game::world::explosions;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

// Drives the module through its exported slots and reads its table back from guest memory. The
// inherited effect_handles_ supplies the handles the effects module answers with, in order, and
// ended_effects_ names the handles it reports as finished. A test therefore fills these before it
// spawns or updates.
class Explosions : public WorldObjectsWorld {
protected:
    void SetUp() override {
        WorldObjectsWorld::SetUp();
        set_players(1);
        expl_ = acquire(expl::tag);
        // A fatal assertion in SetUp makes the test body be skipped, so no test calls slots
        // through a null module.
        ASSERT_NE(expl_, 0u);
        // The settings' whole list: longer than a spy's log.
        spy_behaviours()[{four_cc("UPFX"), upfx_slot::set_params}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            settings_.emplace_back();
            // Word 0 is the instance's handle, 1 to 7 the position key and three doubles, 8 to 15
            // the scale key, a gap and three doubles, 16 to 18 the draw callback, 19 and 20 the
            // split-screen flag, and 21 a closing zero.
            for (int k = 0; k < 22; ++k) {
                settings_.back().push_back(a.word(k));
            }
        };
    }
    // One entry per set_params call, so its size also counts the calls.
    std::vector<std::vector<uint32_t>> settings_;
    void spawn(float x, float y, float z, float radius) {
        call_slot(expl_, expl::slot::spawn, {vec3(x, y, z), bits(radius)});
    }
    // Reads the table directly rather than through a slot; -1 marks a free slot.
    int32_t handle(uint32_t i) {
        return expl::module.record(rdram(), expl::state::table + i * expl::explosion::bytes)
            .s32(expl::explosion::handle);
    }
    std::pair<uint32_t, float> nearest(float x, float y, float z) {
        const uint32_t out = alloc(4);
        // No edge distance is negative, so -7 would survive only if the module left the result
        // unwritten.
        ram.write_u32(out, bits(-7.0f));
        const uint32_t found = call_slot(expl_, expl::slot::nearest_distance, {vec3(x, y, z), out}).v0;
        return {found, float_at(out)};
    }
    uint32_t expl_ = 0;
};

TEST_F(Explosions, TheEntryHoldsEffectThreeFreesEverySlotAndReadiesTheSound) {
    EXPECT_EQ(call(qzAssetGetRefCount, {four_cc("QZPX"), 3}), 1u);
    for (uint32_t i = 0; i < expl::slot_count; ++i) {
        EXPECT_EQ(handle(i), -1) << i;
    }
    const auto ready = calls(four_cc("sndm"), sndm_slot::init_handle);
    ASSERT_EQ(ready.size(), 1u);
    // Start-up and shutdown must name the same handle cell, the one that each spawn later plays
    // through.
    EXPECT_EQ(ready[0].word(0), expl::module.address_of(expl::state::sound_handle));
    call_slot(expl_, expl::slot::shutdown);
    const auto stopped = calls(four_cc("sndm"), sndm_slot::stop_handle);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].word(0), expl::module.address_of(expl::state::sound_handle));
}

TEST_F(Explosions, TwentyOneInOneFrameTakeSlotsInOrderAndTheLastIsDropped) {
    // A handle is queued for the twenty-first as well, so its drop has to come from the full table
    // and not from a refused instance.
    for (int32_t i = 0; i < 21; ++i) {
        effect_handles_.push_back(100 + i);
    }
    for (int32_t i = 0; i < 21; ++i) {
        spawn(static_cast<float>(i), 0.0f, 0.0f, 1.0f);
    }
    for (uint32_t i = 0; i < expl::slot_count; ++i) {
        // Slot 19 ends with handle 119, and handle 120 is never asked for.
        EXPECT_EQ(handle(i), 100 + static_cast<int32_t>(i));
    }
    EXPECT_EQ(calls(four_cc("UPFX"), upfx_slot::start).size(), 20u) << "no instance for the twenty-first";
    EXPECT_EQ(calls(four_cc("UPFX"), upfx_slot::restart).size(), 20u);
    EXPECT_EQ(calls(four_cc("sndm"), sndm_slot::play_handle).size(), 20u) << "nor a sound";
}

TEST_F(Explosions, AnInstanceTheEffectsRefuseLeavesTheSlotFreeAndSilent) {
    // The first start is refused with -1 and the second succeeds with 7.
    effect_handles_ = {-1, 7};
    spawn(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(handle(0), -1);
    EXPECT_TRUE(settings_.empty());
    EXPECT_TRUE(calls(four_cc("sndm"), sndm_slot::play_handle).empty());
    // A count of 0 shows that the refused blast's position and radius take no part in the distance
    // search.
    EXPECT_EQ(nearest(0, 0, 0).first, 0u);
    spawn(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(handle(0), 7) << "the next one takes the same slot";
}

TEST_F(Explosions, TheInstanceIsPlacedSizedAndDrawnWhiteWithTheSplitScreenFlagByPlayers) {
    for (const auto& [players, split] : std::vector<std::pair<int32_t, uint32_t>>{{1, 0}, {2, 1}, {4, 1}}) {
        // Both logs are emptied each round so that the sizes checked below count this round's
        // single spawn.
        test::spies::spy_calls().clear();
        settings_.clear();
        set_players(players);
        // The handles 41, 42 and 44 differ by round, so one left from an earlier round cannot
        // satisfy the checks.
        effect_handles_ = {40 + players};
        spawn(1.5f, -2.25f, 8.0f, 3.5f);
        ASSERT_EQ(settings_.size(), 1u) << players;
        const std::vector<uint32_t>& s = settings_[0];
        // Guest doubles lie high word first: 1.5 arrives as 0x3FF80000 followed by 0.
        const auto d = [&](size_t k) { return std::bit_cast<double>(uint64_t{s[k]} << 32 | s[k + 1]); };
        EXPECT_EQ(s[0], static_cast<uint32_t>(40 + players));
        EXPECT_EQ(s[1], expl::effect_key::position);
        EXPECT_EQ(d(2), 1.5);
        EXPECT_EQ(d(4), -2.25);
        EXPECT_EQ(d(6), 8.0);
        EXPECT_EQ(s[8], expl::effect_key::scale);
        // The scale key sits at word 8, and a double must start on an even word, so word 9 is
        // skipped and the three values start at 10, 12 and 14.
        for (size_t k = 10; k <= 14; k += 2) {
            EXPECT_EQ(d(k), 3.5) << "doubles aligned to eight bytes";
        }
        EXPECT_EQ(s[16], expl::effect_key::draw_callback);
        EXPECT_EQ(s[17], expl::module.address_of(expl::expl_resetColour_offset));
        EXPECT_EQ(s[18], 0u);
        EXPECT_EQ(s[19], expl::effect_key::split_screen);
        EXPECT_EQ(s[20], split) << players << " players";
        EXPECT_EQ(s[21], 0u);
        const auto started = calls(four_cc("UPFX"), upfx_slot::restart);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].word(0), static_cast<uint32_t>(40 + players));
        const auto played = calls(four_cc("sndm"), sndm_slot::play_handle);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].word(0), expl::module.address_of(expl::state::sound_handle)) << "one handle for all";
        EXPECT_EQ(played[0].word(1), expl::sound_id);
        EXPECT_EQ(played[0].word(2), expl::sound_level);
        EXPECT_EQ(played[0].word(3), bits(1.0f));
        EXPECT_EQ(played[0].word(4), bits(1.0f));
    }

    // The callback is called by the address the settings carried. The log was last emptied at the
    // start of the final round, so the single colour call counted next also shows that spawning
    // sets no colour itself.
    caller().call(expl::module.address_of(expl::expl_resetColour_offset));
    const auto colour = calls(four_cc("GMGR"), gmgr_slot::set_prim_fill_color_f);
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_EQ(colour[0].word(2), bits(1.0f));
    EXPECT_EQ(colour[0].word(3), bits(1.0f));
}

TEST_F(Explosions, AnEndedEffectFreesItsSlotOnlyAtTheNextUpdate) {
    effect_handles_ = {5, 6};
    spawn(0.0f, 0.0f, 0.0f, 1.0f);
    spawn(10.0f, 0.0f, 0.0f, 1.0f);
    ended_effects_ = {5};
    // The point is at the centre of the first blast, whose effect has already ended; the slot
    // still counts and gives 0.
    EXPECT_EQ(nearest(0, 0, 0), std::make_pair(1u, 0.0f)) << "still counted before the update";
    call_slot(expl_, expl::slot::update);
    EXPECT_EQ(handle(0), -1);
    EXPECT_EQ(handle(1), 6);
    // With the first slot freed, only the blast at x = 10 with radius 1 is left, and its edge is 9
    // away.
    EXPECT_EQ(nearest(0, 0, 0), std::make_pair(1u, 9.0f));
}

TEST_F(Explosions, TheNearestEdgeDistanceByTable) {
    EXPECT_EQ(nearest(0, 0, 0), std::make_pair(0u, 0.0f)) << "none live: 0 and 0.0";
    struct Case {
        std::vector<std::array<float, 4>> blasts; // x, y, z, radius
        std::array<float, 3> point;
        float distance;
    };
    // Each distance is the smallest of centre distance minus radius, held at 0 inside a blast. In
    // the last two rows the blast with the nearer centre (10 against 13) has the farther edge (5
    // against 3), so a search by centres would fail. Both orders are tried so that neither the
    // first nor the last slot wins by its place.
    const std::vector<Case> cases = {
        {{{0, 0, 0, 4}}, {1, 1, 1}, 0.0f},                  // inside the radius
        {{{0, 0, 0, 4}}, {6, 8, 0}, 6.0f},                  // 10 from the centre of radius 4
        {{{20, 0, 0, 5}, {0, 0, 13, 10}}, {0, 0, 0}, 3.0f}, // edges 15 and 3
        {{{0, 0, 13, 10}, {20, 0, 0, 5}}, {0, 0, 0}, 3.0f}, // the same in the other order
        {{{0, 10, 0, 5}, {0, 0, 13, 10}}, {0, 0, 0}, 3.0f}, // edges 5 and 3
        {{{0, 0, 13, 10}, {0, 10, 0, 5}}, {0, 0, 0}, 3.0f},
    };
    int32_t next = 200;
    for (size_t c = 0; c < cases.size(); ++c) {
        // Slots are freed by writing -1 straight into the table; otherwise blasts of earlier cases
        // would still count.
        for (uint32_t i = 0; i < expl::slot_count; ++i) {
            expl::module.record(rdram(), expl::state::table + i * expl::explosion::bytes)
                .set_s32(expl::explosion::handle, -1);
        }
        for (const auto& b : cases[c].blasts) {
            effect_handles_.push_back(next++);
            spawn(b[0], b[1], b[2], b[3]);
        }
        const auto& p = cases[c].point;
        // The cases are chosen so that the distances come out as whole numbers, which allows an
        // exact comparison.
        EXPECT_EQ(nearest(p[0], p[1], p[2]), std::make_pair(1u, cases[c].distance)) << "case " << c;
    }
}

} // namespace
} // namespace explosions_test
} // namespace engine_test
