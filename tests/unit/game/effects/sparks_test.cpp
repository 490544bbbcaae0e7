// spar's four sparks: the display objects made at load, spawns in record order, six
// shown updates and the seventh that hides the object, the stop of all, and the spark
// sound once in ten starts.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "car_effects_world.h"
#include "game/car/car_audio.h"
#include "game/effects/sparks.h"

namespace engine_test {
namespace sparks_test {
namespace {

namespace spar = game::effects::sparks;
namespace dobj_slot = game::engine::display_objects::slot;
namespace caud_slot = game::car::car_audio::slot;

// Runs the spark module against spied display objects and car audio. Loading the module makes four
// spark records, each tied to a display object. A start takes a free record, the updates show its
// object and count its life down, and the record becomes free again at the end or through the stop
// of all. Records and the sound countdown live in the module's state, so the tests read and set
// them there directly.
class Sparks : public CarEffectsWorld {
protected:
    void SetUp() override {
        CarEffectsWorld::SetUp();
        spar_ = acquire(spar::tag);
        ASSERT_NE(spar_, 0u);
        block_ = spar::module.cells(rdram()).u32(spar::state::records);
    }
    uint32_t spawn(float x = 1.0f) { return call_slot(spar_, spar::slot::start, {vec3(x, 2.0f, 3.0f)}).v0; }
    uint32_t update(uint32_t spark) { return call_slot(spar_, spar::slot::update, {spark, matrix(placed(4, 5, 6))}).v0; }
    void set_countdown(int32_t c) { spar::module.cells(rdram()).set_s32(spar::state::sound_countdown, c); }
    uint32_t spar_ = 0;
    uint32_t block_ = 0;
};

TEST_F(Sparks, LoadMakesFourHiddenObjectsCarryingModel71) {
    ASSERT_NE(block_, 0u);
    for (uint32_t i = 0; i < 4; ++i) {
        const auto s = record(block_ + i * spar::spark::bytes);
        // The objects get the numbers 20 to 23 in record order. A life of -1 marks a free record.
        EXPECT_EQ(s.u32(spar::spark::object), 20 + i);
        EXPECT_EQ(s.s32(spar::spark::life), -1);
        EXPECT_EQ(object_models_[20 + i], spar::model_id);
    }
    const auto cleared = calls(four_cc("DOBJ"), dobj_slot::clear_flags);
    // Two clears per object: flag 2 first, then flag 1.
    ASSERT_EQ(cleared.size(), 8u);
    EXPECT_EQ((std::array<uint32_t, 2>{cleared[0].word(1), cleared[1].word(1)}), (std::array<uint32_t, 2>{2, 1}));
}

TEST_F(Sparks, AFailedObjectLeavesTheRestFreeAndNeverSpawned) {
    call(qzModuleRelease, {spar::tag});
    EXPECT_EQ(calls(four_cc("DOBJ"), dobj_slot::free).size(), 4u) << "the objects go back with the module";
    // The limit has to be set between the release and the next acquire, because the objects are
    // made during the load. The module still loads when the third object fails.
    free_objects_ = 2;
    const uint32_t again = acquire(spar::tag);
    ASSERT_NE(again, 0u);
    spar_ = again;
    EXPECT_NE(spawn(), 0u);
    EXPECT_NE(spawn(), 0u);
    EXPECT_EQ(spawn(), 0u) << "the records past the failing object have none";
}

TEST_F(Sparks, FiveSpawnsGiveTheFourRecordsInOrderThenNothing) {
    // The x given to each spark is its index, so record 2 must hold x = 2 further down.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(spawn(static_cast<float>(i)), block_ + i * spar::spark::bytes);
    }
    set_countdown(5);
    EXPECT_EQ(spawn(), 0u);
    EXPECT_EQ(spar::module.cells(rdram()).s32(spar::state::sound_countdown), 5) << "a refused start does not count";
    const auto s = record(block_ + 2 * spar::spark::bytes);
    // A start sets the life to 5, and the position follows in the record at bytes 8, 12 and 16.
    EXPECT_EQ(s.s32(spar::spark::life), 5);
    EXPECT_EQ((std::array<float, 3>{s.f32(8), s.f32(12), s.f32(16)}), (std::array<float, 3>{2.0f, 2.0f, 3.0f}));
}

TEST_F(Sparks, ASparkShowsForSixUpdatesAndTheSeventhHidesIt) {
    const uint32_t s = spawn();
    const uint32_t object = record(s).u32(spar::spark::object);
    std::vector<uint32_t> results;
    for (int i = 0; i < 7; ++i) {
        results.push_back(update(s));
    }
    // The life runs from 5 down to 0, which makes six shown updates. The seventh finds it used up,
    // hides the object and returns 0.
    EXPECT_EQ(results, (std::vector<uint32_t>{1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(calls(four_cc("DOBJ"), dobj_slot::add_flags).size(), 6u);
    EXPECT_EQ((parts_[{object, 0}]), placed(4, 5, 6));
    const auto hidden = calls(four_cc("DOBJ"), dobj_slot::clear_flags);
    // Hiding clears flag 2 alone, on the object of this spark.
    EXPECT_EQ((std::array<uint32_t, 2>{hidden.back().word(0), hidden.back().word(1)}), (std::array<uint32_t, 2>{object, 2}));
    // A caller whose start was refused holds 0, and updating spark 0 just returns 0.
    EXPECT_EQ(call_slot(spar_, spar::slot::update, {0, 0}).v0, 0u);

    const uint32_t t = spawn();
    call_slot(spar_, spar::slot::stop_all);
    EXPECT_EQ(update(t), 0u) << "stopped";
    EXPECT_EQ(record(t).s32(spar::spark::life), -1);
}

TEST_F(Sparks, OneStartInTenSounds) {
    // With the countdown at 0 the first start sounds, which fixes the pattern at 1, 11 and 21.
    set_countdown(0);
    std::vector<int> sounded;
    for (int n = 1; n <= 21; ++n) {
        // The recorded calls add up over the whole test, so a sound is noticed by the count
        // growing across one spawn.
        const size_t before = calls(four_cc("caud"), caud_slot::start_player_loop).size();
        const uint32_t s = spawn();
        ASSERT_NE(s, 0u);
        if (calls(four_cc("caud"), caud_slot::start_player_loop).size() != before) {
            sounded.push_back(n);
            // The sound's first argument is the index of the spark's record.
            EXPECT_EQ(calls(four_cc("caud"), caud_slot::start_player_loop).back().word(0),
                      (s - block_) / spar::spark::bytes);
        }
        // Frees the record again. Without it the fifth spawn would find the four records taken and
        // be refused.
        call_slot(spar_, spar::slot::stop_all);
    }
    EXPECT_EQ(sounded, (std::vector<int>{1, 11, 21}));
}

} // namespace
} // namespace sparks_test
} // namespace engine_test
