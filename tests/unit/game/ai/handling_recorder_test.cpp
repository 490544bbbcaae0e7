// The handling recorder loaded from the synthetic image (unusual keys and thresholds), the
// track data as a spy: the tables its entry sets up, the share of a value between two
// buckets and the curve of their means by tables, where the first car's samples go by a
// table of inputs, the line that grows at its block's size and stops when no larger block
// is had, and the dump once per press of throttle and brake together.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine_world.h"
#include "game/ai/handling_recorder.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/engine_heap.h"
#include "game/tracks/track_data.h"

namespace engine_test {
namespace handling_recorder_test {
namespace {

namespace airc = game::ai::handling_recorder;
namespace tdta_slot = game::tracks::track_data::slot;

// Tag of the module spied on here; the dump test reads the calls the spy logged under it.
constexpr uint32_t tdta_tag = four_cc("tdta");

/// A block of this many bytes is refused, as a full heap would.
uint32_t& refused_size() {
    static uint32_t size = 0;
    return size;
}

// Stands in for the heap's allocator. The size must match exactly, so a test can refuse one step
// of the growth and let the earlier ones through: with 1500 samples' worth refused, the blocks for
// 500 and 1000 are still given.
void allocate_unless_refused(uint8_t* rdram, trelic_context* ctx) {
    if (game::kit::Arguments(rdram, ctx).word(0) == refused_size()) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // The context still carries the caller's arguments, so the real allocator serves the request
    // as if called directly.
    qzMemAlloc(rdram, ctx);
}

// Each test writes inputs into `entry_` and movement into `motion_`, calls the recorder's export
// through `sample`, then reads the result out of the module's own cells in guest memory. Nothing
// is read back through an export.
class HandlingRecorder : public EngineWorld {
protected:
    HandlingRecorder() : EngineWorld({tdta_tag}) {
        main_segment_stand_ins_ = {{game::main_segment::qzMemAlloc_address, allocate_unless_refused, true}};
    }
    void SetUp() override {
        EngineWorld::SetUp();
        track_data_ = acquire(tdta_tag);
        ASSERT_NE(track_data_, 0u);
        // The track data's address and the frame time are in place before the recorder loads. At
        // 0.05 s a frame, a speed change of 1 is a rate of 20 per second.
        ram.write_u32(airc::main_data::track_data, track_data_);
        ram.write_f32(airc::main_data::frame_time, 0.05f);
        load();
        // A motion record of zeros has no grip, which keeps the throttle and brake tables out of
        // the tests that only follow the line.
        motion_ = zeroed(0xA00);
        entry_ = zeroed(0x40);
        ram.write_u32(entry_ + airc::entry::motion, motion_);
    }
    void TearDown() override {
        // The refused size outlives the fixture, so it is cleared here; otherwise a later test
        // would lose a block it needs.
        refused_size() = 0;
        EngineWorld::TearDown();
    }
    // Apart from `SetUp` so that a test can release the recorder and load it again with an
    // allocation refused.
    void load() {
        recorder_ = acquire(four_cc("airc"));
        ASSERT_NE(recorder_, 0u);
    }

    // Clears whole words, so the size should be a multiple of 4: asking for 6 bytes would clear 8
    // and run past the block.
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t at = alloc(bytes);
        for (uint32_t k = 0; k < bytes; k += 4) {
            ram.write_u32(at + k, 0);
        }
        return at;
    }
    // Worked out afresh at each use and not stored, so it still holds after a test has loaded the
    // recorder a second time.
    uint32_t cell(uint32_t offset) const { return airc::module.address_of(offset); }
    // Takes the constant from the image by tag and offset and not from the loaded module, so an
    // expected value does not lean on cells the recorder may have written.
    float image_float(uint32_t offset) { return std::bit_cast<float>(image_word(four_cc("airc"), offset)); }
    // The high word comes first in guest memory. Both halves are widened to 64 bits before the
    // shift; the words 0x3FF00000 and 0 give 1.0.
    double image_double(uint32_t offset) {
        const uint64_t high = image_word(four_cc("airc"), offset), low = image_word(four_cc("airc"), offset + 4);
        return std::bit_cast<double>(high << 32 | low);
    }
    uint32_t bucket(uint32_t table_cell, uint32_t i) const {
        return cell(table_cell) + airc::table::buckets + i * airc::bucket::size;
    }
    float key(uint32_t table_cell, uint32_t i) { return float_at(bucket(table_cell, i) + airc::bucket::key); }
    float weights(uint32_t table_cell, uint32_t i) { return float_at(bucket(table_cell, i) + airc::bucket::weights); }
    float sum(uint32_t table_cell, uint32_t i) { return float_at(bucket(table_cell, i) + airc::bucket::sum); }
    // Goes over 20 buckets whatever the table's own count says, so the test that sets the count to
    // zero still sees a weight that landed in one.
    float total_weight(uint32_t table_cell) {
        float total = 0.0f;
        for (uint32_t i = 0; i < 20; ++i) {
            total += weights(table_cell, i);
        }
        return total;
    }
    float total_sum(uint32_t table_cell) {
        float total = 0.0f;
        for (uint32_t i = 0; i < 20; ++i) {
            total += sum(table_cell, i);
        }
        return total;
    }
    // Calls the module's routine by its offset, since it is no export; key and value travel as the
    // bit patterns of floats.
    void accumulate(uint32_t table_cell, float k, float v) {
        game::kit::GuestCall::call_with_words(rdram(), &ctx_, cell(airc::airc_accumulate_offset),
                                              {cell(table_cell), bits(k), bits(v)});
    }
    // Runs the module's own table set-up again, so that each case of a loop finds only its own
    // weights and sums.
    void clear_tables() {
        for (const uint32_t t : {airc::state::throttle_table, airc::state::brake_table, airc::state::turning_table}) {
            game::kit::GuestCall::call_with_words(rdram(), &ctx_, cell(airc::airc_initTable_offset), {cell(t)});
        }
    }

    /// One frame of the first car: its inputs, and its speed after the frame.
    struct Inputs {
        bool throttle = false, brake = false;
        float steering = 0.0f;
    };
    void sample(const Inputs& in, float speed) {
        ram.write_u32(entry_ + airc::entry::throttle, in.throttle ? 1 : 0);
        // A held brake is 7 where a held throttle is 1: the recorder has to take a nonzero word as
        // held and not compare it with 1.
        ram.write_u32(entry_ + airc::entry::brake, in.brake ? 7 : 0);
        ram.write_f32(entry_ + airc::entry::steering, in.steering);
        // Only the new speed is given; the recorder finds the change against the speed it kept
        // from the frame before.
        ram.write_f32(motion_ + airc::motion::forward_speed, speed);
        call_slot(recorder_, airc::slot::sample, {entry_});
    }
    void move_to(float x, float y, float z) { put_floats(motion_ + airc::motion::position, {x, y, z}); }
    int32_t samples() { return static_cast<int32_t>(ram.read_u32(cell(airc::state::sample_count))); }
    int32_t capacity() { return static_cast<int32_t>(ram.read_u32(cell(airc::state::capacity))); }
    uint32_t block() { return ram.read_u32(cell(airc::state::samples)); }

    uint32_t track_data_ = 0, recorder_ = 0, motion_ = 0, entry_ = 0;
};

TEST_F(HandlingRecorder, TheEntrySetsUpThreeTablesAndRoomForFiveHundredSamples) {
    const float low = image_float(airc::state::low_key), high = image_float(airc::state::high_key);
    for (const uint32_t t : {airc::state::throttle_table, airc::state::brake_table, airc::state::turning_table}) {
        SCOPED_TRACE(t);
        EXPECT_FLOAT_EQ(float_at(cell(t) + airc::table::low_key), low);
        EXPECT_FLOAT_EQ(float_at(cell(t) + airc::table::high_key), high);
        EXPECT_EQ(ram.read_u32(cell(t) + airc::table::bucket_count), 20u);
        // Twenty keys with one at each end leave 19 gaps, hence the division by 19. The next check
        // is exact, so the keys must come from a product and not from adding the step repeatedly,
        // which would round differently.
        const float step = (high - low) / 19.0f;
        for (uint32_t i = 0; i < 20; ++i) {
            EXPECT_EQ(key(t, i), low + step * static_cast<float>(i));
            EXPECT_EQ(weights(t, i), 0.0f);
            EXPECT_EQ(sum(t, i), 0.0f);
        }
    }
    EXPECT_EQ(capacity(), 500);
    EXPECT_EQ(samples(), 0);
    EXPECT_NE(block(), 0u);
    // Nothing is given back at the shutdown.
    call_slot(recorder_, airc::slot::shutdown);
    EXPECT_NE(block(), 0u);
}

TEST_F(HandlingRecorder, AValueIsSharedBetweenTheBucketsAroundItsKey) {
    constexpr uint32_t t = airc::state::throttle_table;
    const float first = key(t, 0), last = key(t, 19);
    const float k3 = key(t, 3), k4 = key(t, 4);
    struct Case {
        const char* what;
        float k;
        std::vector<std::pair<uint32_t, float>> weights; // bucket, weight
    };
    // The value 2 given a quarter of the way from bucket 3 to 4 leaves weight 0.75 and sum 1.5 in
    // bucket 3, and 0.25 and 0.5 in bucket 4. The last key has no bucket after it to share with,
    // so the range taken ends just short of it.
    const Case cases[] = {
        {"below the first key", first - 0.5f, {}},
        {"on the first key: all in bucket 0", first, {{0, 1.0f}, {1, 0.0f}}},
        {"a quarter of the way from bucket 3", k3 + 0.25f * (k4 - k3), {{3, 0.75f}, {4, 0.25f}}},
        {"on bucket 4's key", k4, {{4, 1.0f}, {5, 0.0f}}},
        {"on the last key: dropped", last, {}},
        {"past the last key", last + 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_tables();
        accumulate(t, c.k, 2.0f);
        float total = 0.0f;
        for (const auto& [i, w] : c.weights) {
            EXPECT_NEAR(weights(t, i), w, 1e-5f) << "bucket " << i;
            EXPECT_NEAR(sum(t, i), 2.0f * w, 2e-5f) << "bucket " << i;
            total += w;
        }
        // The loop above looks only at the buckets a case names; the total catches weight that
        // went to another one.
        EXPECT_NEAR(total_weight(t), total, 1e-5f);
    }
    // A table with no buckets takes nothing.
    clear_tables();
    ram.write_u32(cell(t) + airc::table::bucket_count, 0);
    accumulate(t, key(t, 2), 1.0f);
    EXPECT_EQ(total_weight(t), 0.0f);
}

TEST_F(HandlingRecorder, TheCurveHoldsEachBucketsMeanAndZeroWithoutWeight) {
    constexpr uint32_t t = airc::state::brake_table;
    // Bucket 5 gets 3 and 5 at full weight, so its mean is 8 / 2 = 4. The value halfway between
    // keys 7 and 8 leaves weight 0.5 and sum -3 in both, and each mean is -6 again.
    accumulate(t, key(t, 5), 3.0f);
    accumulate(t, key(t, 5), 5.0f);
    accumulate(t, key(t, 7) + 0.5f * (key(t, 8) - key(t, 7)), -6.0f);
    const uint32_t out = zeroed(airc::curve::bytes);
    game::kit::GuestCall::call_with_words(rdram(), &ctx_, cell(airc::airc_tableToCurve_offset), {out, cell(t)});
    EXPECT_EQ(ram.read_u32(out + airc::curve::count), 20u);
    const auto point = [&](uint32_t j) {
        return std::pair{float_at(out + airc::curve::points + 8 * j), float_at(out + airc::curve::points + 8 * j + 4)};
    };
    for (uint32_t j = 0; j < 20; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(point(j).first, key(t, j));
        // A bucket without weight must give 0; dividing its zero sum by its zero weight would give
        // NaN and fail the comparison.
        const float mean = j == 5 ? 4.0f : (j == 7 || j == 8) ? -6.0f : 0.0f;
        EXPECT_FLOAT_EQ(point(j).second, mean);
    }
    // The listing gives the count, or 1 for none.
    const uint32_t label = cell(airc::state::brake_label);
    EXPECT_EQ(game::kit::GuestCall::call_with_words(rdram(), &ctx_, cell(airc::airc_listCurve_offset), {label, out}).v0,
              20u);
    // As a signed number this count is -1, which the listing has to take as nothing to list.
    ram.write_u32(out + airc::curve::count, 0xFFFFFFFFu);
    EXPECT_EQ(game::kit::GuestCall::call_with_words(rdram(), &ctx_, cell(airc::airc_listCurve_offset), {label, out}).v0,
              1u);
}

TEST_F(HandlingRecorder, EachSampleGoesToTheTableItsInputsAndMotionSay) {
    namespace m = airc::motion;
    const float straight = image_float(airc::state::straight_steering_limit);
    const float turning = image_float(airc::state::turning_least_steering);
    const float least_rate = image_float(airc::state::least_rate);
    const float dt = 0.05f;
    const float speed = 20.0f;
    const float change = 4.0f * least_rate * dt; // a rate of 4 x the least
    struct Case {
        const char* what;
        Inputs in;
        bool backward;
        float grip;
        uint16_t wheel_flag;
        float wheel_value;
        float change;
        // The weight and the value's sign each table takes.
        float throttle, brake, turning;
    };
    const float rate = change / dt;
    // Pedal and direction choose the table together: throttle while rolling backward counts as
    // braking, and brake while rolling backward as throttle. The value stored is positive in all
    // four, though the speed change is negative in two of them.
    const Case cases[] = {
        {"throttle forward", {true, false, 0.0f}, false, 1.0f, 0, 0.0f, change, rate, 0, 0},
        {"throttle backward", {true, false, 0.0f}, true, 1.0f, 0, 0.0f, -change, 0, rate, 0},
        {"brake forward", {false, true, 0.0f}, false, 1.0f, 0, 0.0f, -change, 0, rate, 0},
        {"brake backward", {false, true, 0.0f}, true, 1.0f, 0, 0.0f, change, rate, 0, 0},
        {"coasting", {false, false, 0.0f}, false, 1.0f, 0, 0.0f, -change, 0, 0, 0},
        {"steering at the straight limit", {true, false, straight}, false, 1.0f, 0, 0.0f, change, 0, 0, 0},
        {"a wheel flagged", {true, false, 0.0f}, false, 1.0f, 1, 0.0f, change, 0, 0, 0},
        {"too little grip", {true, false, 0.0f}, false, 0.0f, 0, 0.0f, change, 0, 0, 0},
        {"too slow a change", {true, false, 0.0f}, false, 1.0f, 0, 0.0f, 0.5f * least_rate * dt, 0, 0, 0},
        {"turning", {false, false, -2.0f * turning}, false, 1.0f, 0, 1.0f, 0.0f, 0, 0, 1},
        {"turning with too little wheel value", {false, false, 2.0f * turning}, false, 1.0f, 0, 0.0f, 0.0f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_tables();
        ram.write_f32(motion_ + m::backward, c.backward ? -1.0f : 1.0f);
        ram.write_f32(motion_ + m::grip, c.grip);
        ram.write_f32(motion_ + m::yaw_rate, 0.5f);
        for (uint32_t k = 0; k < 4; ++k) {
            // Only the third wheel is flagged, so a recorder that looked at the first wheel alone
            // would fail this case.
            ram.write_u16(motion_ + m::wheel_flag + m::wheel_stride * k, k == 2 ? c.wheel_flag : 0);
            ram.write_f32(motion_ + m::wheel_value + m::wheel_stride * k, c.wheel_value);
        }
        // Planting the earlier speed gives the frame the wanted change without sampling a frame
        // before it.
        ram.write_f32(cell(airc::state::previous_speed), speed - c.change);
        sample(c.in, speed);
        const float expected_weights[] = {c.throttle != 0 ? 1.0f : 0.0f, c.brake != 0 ? 1.0f : 0.0f,
                                          c.turning != 0 ? 1.0f : 0.0f};
        // A turning sample is the yaw rate over the speed, times 1000: 0.5 / 20 * 1000 = 25.
        const float expected_sums[] = {c.throttle, c.brake, 0.5f / speed * 1000.0f * c.turning};
        const uint32_t tables[] = {airc::state::throttle_table, airc::state::brake_table, airc::state::turning_table};
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(total_weight(tables[k]), expected_weights[k], 1e-5f) << "table " << k;
            EXPECT_NEAR(total_sum(tables[k]), expected_sums[k], 1e-3f) << "table " << k;
        }
        // The kept speed moves on even when no table took the sample; otherwise the next frame's
        // rate would span several frames.
        EXPECT_FLOAT_EQ(float_at(cell(airc::state::previous_speed)), speed);
    }
    EXPECT_GT(image_double(airc::state::turning_least_speed), 0.0) << "the image's thresholds are in force";
}

TEST_F(HandlingRecorder, TheLineTakesOnlyStepsAcrossTheGround) {
    const Inputs none;
    move_to(0.0f, 0.0f, 0.0f);
    sample(none, 0.0f);
    EXPECT_EQ(samples(), 1);
    struct Step {
        float x, y, z;
        bool taken;
    };
    // A step counts once x or y alone differs by more than 10 from the last point kept. The first
    // is 14.1 away in a straight line and still refused, so the axes are judged one by one.
    const Step steps[] = {
        {10.0f, -10.0f, 0.0f, false}, // exactly 10 each way
        {0.0f, 0.0f, 500.0f, false},  // straight up
        {10.5f, 0.0f, 0.0f, true},    {10.5f, 9.75f, 0.0f, false}, {10.5f, 20.75f, 3.0f, true},
    };
    int32_t expected = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << " " << s.y << " " << s.z);
        move_to(s.x, s.y, s.z);
        sample(none, 0.0f);
        expected += s.taken ? 1 : 0;
        EXPECT_EQ(samples(), expected);
    }
    // A sample is three floats, 12 bytes, and its height is stored although it plays no part in
    // the spacing.
    EXPECT_EQ(floats_at(block() + 12 * 2, 3), (std::vector<float>{10.5f, 20.75f, 3.0f}));
}

TEST_F(HandlingRecorder, TheLineGrowsWhenItsBlockFillsAndStopsWithoutRoom) {
    const Inputs none;
    const uint32_t first = block();
    for (int32_t n = 0; n < 499; ++n) {
        // Steps of 20 are past the spacing of 10, so each call adds a sample.
        move_to(20.0f * static_cast<float>(n), 0.0f, 1.0f);
        sample(none, 0.0f);
    }
    EXPECT_EQ(samples(), 499);
    EXPECT_EQ(capacity(), 500);
    EXPECT_EQ(block(), first);
    move_to(20.0f * 499.0f, 0.0f, 1.0f);
    sample(none, 0.0f);
    EXPECT_EQ(samples(), 500) << "the 500th sample";
    EXPECT_EQ(capacity(), 1000) << "grows the block at once";
    ASSERT_NE(block(), first);
    for (const int32_t n : {0, 250, 499}) {
        EXPECT_EQ(float_at(block() + 12 * static_cast<uint32_t>(n)), 20.0f * static_cast<float>(n));
    }

    // When the next larger block is not to be had, the line keeps its 1000 samples.
    refused_size() = 1500 * airc::sample_bytes;
    // Of these 510 steps the first 500 fill the block to 1000 samples and the last ten are
    // dropped.
    for (int32_t n = 500; n < 1010; ++n) {
        move_to(20.0f * static_cast<float>(n), 0.0f, 1.0f);
        sample(none, 0.0f);
    }
    EXPECT_EQ(samples(), 1000);
    EXPECT_EQ(capacity(), 1000);
    EXPECT_EQ(float_at(block() + 12 * 999), 20.0f * 999.0f);
}

TEST_F(HandlingRecorder, ARecorderWithoutItsFirstBlockRecordsNothing) {
    release(four_cc("airc"));
    // Set before loading, because the recorder asks for this block in its entry.
    refused_size() = 500 * airc::sample_bytes;
    load();
    EXPECT_EQ(block(), 0u);
    move_to(1.0f, 2.0f, 3.0f);
    sample({}, 0.0f);
    EXPECT_EQ(samples(), 0);
}

TEST_F(HandlingRecorder, ThrottleAndBrakeTogetherDumpOncePerPress) {
    const Inputs both{true, true, 0.0f}, throttle{true, false, 0.0f};
    move_to(0.0f, 0.0f, 0.0f);
    sample({}, 0.0f);
    // Far enough for a new sample, so the count of 1 in the dump shows that the line paused while
    // both pedals were held.
    move_to(50.0f, 0.0f, 0.0f);
    const auto dumps = [] { return calls_to(tdta_tag, tdta_slot::store_recorded_path); };
    sample(both, 3.0f);
    ASSERT_EQ(dumps().size(), 1u);
    EXPECT_EQ(dumps()[0].word(0), 1u) << "no sample is recorded while both are held";
    EXPECT_EQ(dumps()[0].word(1), block());
    EXPECT_FLOAT_EQ(float_at(cell(airc::state::previous_speed)), 3.0f);
    sample(both, 3.0f);
    sample(both, 3.0f);
    EXPECT_EQ(dumps().size(), 1u) << "held";
    // Letting go of the brake arms the dump again, and the same frame records the point at 50,
    // making two samples.
    sample(throttle, 3.0f);
    EXPECT_EQ(samples(), 2);
    sample(both, 3.0f);
    ASSERT_EQ(dumps().size(), 2u);
    // The count is 2 and not 1, so a dump leaves the earlier samples in the line.
    EXPECT_EQ(dumps()[1].word(0), 2u) << "with what was gathered since";

    // Without the track data the dump goes nowhere.
    ram.write_u32(airc::main_data::track_data, 0);
    // The brake is released first, as the latch would otherwise block the dump before the missing
    // track data came into play.
    sample(throttle, 3.0f);
    sample(both, 3.0f);
    EXPECT_EQ(dumps().size(), 2u);
    EXPECT_EQ(ram.read_u32(cell(airc::state::dump_latch)), 1u);
}

} // namespace
} // namespace handling_recorder_test
} // namespace engine_test
