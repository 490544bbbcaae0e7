// The ear module from the synthetic image: its ear records in guest RAM, the velocity
// it derives from an ear's movement between updates on timer 106 (a stand-in clock the
// test moves), the nearest-ear search with the image's unusual starting distance, ear
// indices past the number of ears, and its calls of FVEC (a spy there sees them).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine_world.h"
#include "game/engine/audio/ears.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/engine_parameters.h"

namespace engine_test {
namespace ears_test {
namespace {

namespace aear = game::engine::ears;
namespace fvec_slot = game::engine::vectors::slot;
namespace ms = game::main_segment;

using Floats = std::vector<float>;

constexpr uint32_t ear_tag = four_cc("AEAR");
constexpr uint32_t vector_tag = four_cc("FVEC");

// Timer 106 as the test sets it: seconds since its last restart, and the restarts seen.
struct Clock {
    double now = 0.0;
    int restarts = 0;
};
Clock& timer_106() {
    static Clock c;
    return c;
}

// Answers with the test's time only when the first argument is the module's own timer number. For
// another number it gives 0.0, so a module reading the wrong timer would miss the times set here.
void timer_elapsed(uint8_t* rdram, trelic_context* ctx) {
    const bool ours = game::kit::Arguments(rdram, ctx).signed_word(0) == aear::update_timer;
    game::kit::return_double(ctx, ours ? timer_106().now : 0.0);
}

// A restart puts the clock back to 0.0 as well as counting, so whatever the module reads straight
// afterwards is 0.0 until a test moves the time.
void timer_reset(uint8_t* rdram, trelic_context* ctx) {
    if (game::kit::Arguments(rdram, ctx).signed_word(0) == aear::update_timer) {
        timer_106().now = 0.0;
        ++timer_106().restarts;
    }
}

// Fixture that loads the module before each test and reaches it in two ways: through its exports
// by slot number, and by reading its records and cells straight from guest RAM.
class Ears : public EngineWorld {
protected:
    explicit Ears(std::set<uint32_t> spied = {}) : EngineWorld(std::move(spied)) {
        main_segment_stand_ins_ = {{ms::qzTimerElapsed_address, timer_elapsed, true},
                                   {ms::qzTimerReset_address, timer_reset, true}};
    }

    // The clock is cleared before the load, not after it: the load adds one restart, and a test
    // expects to find exactly 1.
    void SetUp() override {
        timer_106() = {};
        EngineWorld::SetUp();
        load();
    }

    // Also called by tests after a release. The ASSERT leaves only this function: a failure during
    // SetUp keeps the test body from running, but one in a reload made by a test does not stop
    // that test.
    void load() {
        block_ = acquire(ear_tag);
        ASSERT_NE(block_, 0u);
    }

    // Worked out from block_ on each call, so addresses follow the module when a reload puts it
    // elsewhere. Do not keep a result across a release.
    uint32_t image() const { return image_of(ear_tag, block_); }
    // The records are an array reached through a pointer held in the image. The index is not
    // checked here, so pass only ears that exist.
    uint32_t ear(uint32_t e) { return ram.read_u32(image() + aear::state::ears) + aear::ear::size * e; }
    // One word per ear: 1 while updates derive the velocity, 0 once a caller has set one.
    uint32_t flag(uint32_t e) { return ram.read_u32(image() + aear::state::automatic + 4 * e); }
    // Takes at most three values, the 12 bytes allocated. The vector is not freed, so neither this
    // nor read() may run between two free_total() readings that are to be compared.
    uint32_t vec(std::initializer_list<float> values) {
        const uint32_t v = alloc(12);
        put_floats(v, values);
        return v;
    }

    // Coordinates travel as the bit patterns of floats in argument words, not as converted
    // integers.
    void set(uint32_t slot, uint32_t e, float x, float y, float z) {
        call_slot(block_, slot, {e, bits(x), bits(y), bits(z)});
    }
    // Moves the clock before the call, since the module takes the time from the timer during the
    // update.
    void update(uint32_t e, double now) {
        timer_106().now = now;
        call_slot(block_, aear::slot::update, {e});
    }
    // The output starts as -9 in each component, so a getter that refuses the index and stores
    // nothing is told apart from one that stores zeros.
    Floats read(uint32_t slot, uint32_t e) {
        const uint32_t out = vec({-9.0f, -9.0f, -9.0f});
        call_slot(block_, slot, {e, out});
        return floats_at(out, 3);
    }
    // The count goes in as a two's complement word and the index comes back signed, which lets
    // cases pass n = -1.
    int32_t nearest(int32_t n, std::initializer_list<float> point) {
        return static_cast<int32_t>(
            call_slot(block_, aear::slot::find_nearest, {static_cast<uint32_t>(n), vec(point)}).v0);
    }

    uint32_t block_ = 0;
};

class SpiedEars : public Ears {
protected:
    SpiedEars() : Ears({vector_tag}) {}
};

TEST_F(Ears, LoadsAtTwoAddressesStartingEveryEarAfreshAndReturnsItsHeap) {
    // Reads block_ and the image anew at each call, so the same checks serve both the first load
    // and the second one at another address.
    const auto expect_fresh = [&] {
        EXPECT_EQ(aear::module.base(), image());
        // Export offsets from the start of the image, in slot order. The loop runs to slot::count,
        // so the table needs an entry for each slot.
        const uint32_t slot_offsets[] = {0x18C, 0x230, 0x290, 0x2E0, 0x340, 0x390, 0x424, 0x494, 0x4E4, 0x77C};
        for (uint32_t slot = 0; slot < aear::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block_, slot), image() + slot_offsets[slot]) << slot;
        }
        EXPECT_EQ(ram.read_u16(image() + aear::state::ear_count), 4u) << "no parameter block: four ears";
        EXPECT_EQ(ram.read_u32(image() + aear::state::vector_module), get(vector_tag));
        for (uint32_t e = 0; e < 4; ++e) {
            for (uint32_t k = 0; k < aear::ear::cleared_words; ++k) {
                EXPECT_EQ(ram.read_u32(ear(e) + 4 * k), 0u) << "ear " << e << " word " << k;
            }
            // Compared as bits. Starting at -1.0 rather than 0.0 gives a first update at reading
            // 0.0 an interval of one second instead of none.
            EXPECT_EQ(ram.read_u64(ear(e) + aear::ear::last_update), 0xBFF0000000000000u) << "-1.0";
            EXPECT_EQ(flag(e), 1u);
        }
    };
    expect_fresh();
    EXPECT_EQ(timer_106().restarts, 1) << "the entry restarts timer 106";
    // State the next load must not see.
    set(aear::slot::set_position, 1, 1.0f, 2.0f, 3.0f);
    set(aear::slot::set_velocity, 2, 4.0f, 5.0f, 6.0f);
    // Confirms that the first load really was changed; otherwise the second check for a flag of 1
    // would prove nothing.
    ASSERT_EQ(flag(2), 0u);
    EXPECT_EQ(read(aear::slot::get_position, 1), (Floats{1.0f, 2.0f, 3.0f}));

    const uint32_t first = block_;
    release(ear_tag);
    EXPECT_EQ(get(ear_tag), 0u);
    EXPECT_EQ(get(vector_tag), 0u) << "the shutdown releases FVEC";
    alloc(0x40); // the next load lands elsewhere
    // Taken with the module released and after the extra allocation, which stays in place, so the
    // total at the end can differ only by what the second load kept.
    const uint32_t free_before = free_total();
    // A nonzero time before the load shows the order of the entry's steps: reading the timer
    // before restarting it would leave 12.0 in latest_update.
    timer_106().now = 12.0;
    load();
    EXPECT_NE(block_, first);
    expect_fresh();
    EXPECT_EQ(timer_106().restarts, 2);
    EXPECT_EQ(ram.read_f64(image() + aear::state::latest_update), 0.0) << "read just after the restart";
    release(ear_tag);
    EXPECT_EQ(free_total(), free_before) << "the ear array goes back to the heap";
}

TEST_F(Ears, NumberOfEarsComesFromTheParameterBlockAndIndicesCountTheirLow16Bits) {
    struct Case {
        bool block;
        uint16_t configured;
        uint16_t ears;
    };
    // Counts 1 to 4 are taken as given, while 0 and anything above 4 (here 9) give four ears.
    const Case cases[] = {{true, 0, 4}, {true, 1, 1}, {true, 3, 3}, {true, 4, 4}, {true, 9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        // SetUp has already loaded the module with the default count, so it is released first and
        // the parameter is written before the next load reads it.
        release(ear_tag);
        const uint32_t parameter = alloc(4);
        // The count is the upper half of the word, the first two bytes in big-endian order. The
        // filler below it would show if the wrong half were read.
        ram.write_u32(parameter, static_cast<uint32_t>(c.configured) << 16 | 0xBEEFu);
        ram.write_u32(ms::engine_parameter_word(aear::configuration_parameter), c.block ? parameter : 0);
        load();
        EXPECT_EQ(ram.read_u16(image() + aear::state::ear_count), c.ears);
        // With three ears, last is 2 and the position is set through index 0x70002. Reading ear 2
        // must return it, while index 3 must leave the -9 values alone.
        const uint32_t last = c.ears - 1u;
        set(aear::slot::set_position, 0x70000u | last, 5.0f, 6.0f, 7.0f);
        EXPECT_EQ(read(aear::slot::get_position, last), (Floats{5.0f, 6.0f, 7.0f}));
        EXPECT_EQ(read(aear::slot::get_position, c.ears), (Floats{-9.0f, -9.0f, -9.0f}));
    }
}

TEST_F(Ears, RecordFieldsStandAtTheirOffsetsBigEndian) {
    set(aear::slot::set_position, 1, 1.5f, -2.0f, 3.25f);
    set(aear::slot::set_axis, 1, 0.0f, -1.0f, 0.5f);
    set(aear::slot::set_velocity, 1, 10.0f, 20.0f, -30.0f);
    const uint32_t at = ear(1);
    // The offsets are literals on purpose: checking through the header's constants would let a
    // shifted layout pass unnoticed.
    const std::pair<uint32_t, Floats> fields[] = {
        {0x00, {1.5f, -2.0f, 3.25f}}, {0x0C, {0.0f, -1.0f, 0.5f}}, {0x30, {10.0f, 20.0f, -30.0f}}};
    for (const auto& [offset, values] : fields) {
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(ram.read_u32(at + offset + 4 * k), bits(values[k])) << std::hex << offset << " " << k;
        }
    }
    EXPECT_EQ(read(aear::slot::get_axis, 1), fields[1].second);
    EXPECT_EQ(read(aear::slot::get_velocity, 1), fields[2].second);
    // 72 is 0x48: the time at 0x40 plus its 8 bytes. The velocity ends at 0x3C, which leaves one
    // word of padding before the double.
    EXPECT_EQ(ear(1) - ear(0), 72u);
    for (const uint32_t e : {0u, 2u}) {
        EXPECT_EQ(read(aear::slot::get_position, e), (Floats{0.0f, 0.0f, 0.0f})) << "neighbouring ears untouched";
    }

    // The update writes the last position and axis, the velocity and the time as a double.
    ram.write_u32(at + 0x3C, 0xA5A5A5A5u);
    update(1, 2.5);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(ram.read_u32(at + 0x18 + 4 * k), bits(fields[0].second[k]));
        EXPECT_EQ(ram.read_u32(at + 0x24 + 4 * k), bits(fields[1].second[k]));
    }
    EXPECT_EQ(ram.read_u32(at + 0x3C), 0xA5A5A5A5u) << "the alignment word is never written";
    EXPECT_EQ(ram.read_u64(at + 0x40), 0x4004000000000000u) << "2.5";
    EXPECT_EQ(ram.read_u64(image() + aear::state::latest_update), 0x4004000000000000u);

    // From a camera matrix: the side axis is row 0, the position row 3.
    const uint32_t m = alloc(64);
    // Element k holds k + 0.5, so a value names its place: row 3 starts at element 12 and must
    // read back as 12.5.
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_f32(m + 4 * k, static_cast<float>(k) + 0.5f);
    }
    call_slot(block_, aear::slot::set_from_matrix, {2, m});
    EXPECT_EQ(read(aear::slot::get_axis, 2), (Floats{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(read(aear::slot::get_position, 2), (Floats{12.5f, 13.5f, 14.5f}));
}

TEST_F(Ears, VelocityIsTheMovementBetweenUpdatesOverTheTimerInterval) {
    // Reference velocity in double from the positions and times the module saw.
    const auto expect_velocity = [&](uint32_t e, const Floats& from, const Floats& to, double then, double now) {
        const Floats v = read(aear::slot::get_velocity, e);
        for (uint32_t k = 0; k < 3; ++k) {
            // Widened before subtracting so that the reference is not itself rounded to float.
            const double reference = (static_cast<double>(to[k]) - from[k]) / (now - then);
            // The tolerance is relative because speeds differ widely between steps; the small
            // constant keeps it above zero for a component that did not move.
            EXPECT_NEAR(v[k], reference, 1.0e-6 * std::fabs(reference) + 1.0e-9) << k;
        }
    };
    // The first update: the last time is -1.0 and the last position the origin.
    set(aear::slot::set_position, 0, 3.0f, -6.0f, 9.0f);
    update(0, 0.25);
    // Exact equality, so the expectation repeats the module's order of work: the reciprocal of the
    // interval 0.25 - (-1.0) = 1.25 first, then the product. Dividing by 1.25 could differ in the
    // last bit.
    EXPECT_EQ(read(aear::slot::get_velocity, 0),
              (Floats{3.0f * (1.0f / 1.25f), -6.0f * (1.0f / 1.25f), 9.0f * (1.0f / 1.25f)}));
    expect_velocity(0, {0.0f, 0.0f, 0.0f}, {3.0f, -6.0f, 9.0f}, -1.0, 0.25);

    struct Step {
        Floats to;
        double now;
    };
    // In the last step the interval is 0.1 - 0.7167 = -0.6167, so x going from 5.1 to -4 gives
    // about +14.76: a negative interval is divided by like any other and flips the sign.
    const Step steps[] = {{{5.0f, -2.0f, 9.5f}, 0.7},               // an interval with no exact float
                          {{5.1f, 100.0f, -7.25f}, 0.7 + 1.0 / 60}, // one frame
                          {{-4.0f, 0.0f, 0.0f}, 0.1}};              // the timer restarted: dt < 0
    Floats from = {3.0f, -6.0f, 9.0f};
    double then = 0.25;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        set(aear::slot::set_position, 0, s.to[0], s.to[1], s.to[2]);
        update(0, s.now);
        expect_velocity(0, from, s.to, then, s.now);
        EXPECT_EQ(ram.read_f64(ear(0) + aear::ear::last_update), s.now);
        EXPECT_EQ(floats_at(ear(0) + aear::ear::last_position, 3), s.to);
        from = s.to;
        then = s.now;
    }

    // A second update at the same timer reading changes nothing.
    const std::vector<uint8_t> before = ram.read_bytes(ear(0), aear::ear::size);
    set(aear::slot::set_position, 0, 50.0f, 50.0f, 50.0f);
    update(0, 0.1);
    std::vector<uint8_t> after = ram.read_bytes(ear(0), aear::ear::size);
    EXPECT_EQ(floats_at(ear(0), 3), (Floats{50.0f, 50.0f, 50.0f}));
    // The setter did change the current position, so the old one is put back and the whole record
    // can be compared byte for byte.
    put_floats(ear(0), {-4.0f, 0.0f, 0.0f});
    EXPECT_EQ(ram.read_bytes(ear(0), aear::ear::size), before);

    // Other ears keep their own times.
    EXPECT_EQ(ram.read_f64(ear(1) + aear::ear::last_update), -1.0);
}

TEST_F(Ears, AVelocitySetByACallerStaysWhileTheEarMoves) {
    set(aear::slot::set_velocity, 3, 7.0f, -8.0f, 9.0f);
    EXPECT_EQ(flag(3), 0u);
    EXPECT_EQ(flag(2), 1u);
    set(aear::slot::set_position, 3, 1.0f, 1.0f, 1.0f);
    set(aear::slot::set_axis, 3, 0.0f, 1.0f, 0.0f);
    // Two updates are needed: the second has a real movement behind it. From (1, 1, 1) to (2, 4,
    // 8) in 0.5 s a derived velocity would be (2, 6, 14), clearly not the one set.
    update(3, 0.5);
    set(aear::slot::set_position, 3, 2.0f, 4.0f, 8.0f);
    update(3, 1.0);
    EXPECT_EQ(read(aear::slot::get_velocity, 3), (Floats{7.0f, -8.0f, 9.0f}));
    // Only the derivation is switched off; the last position, last axis and time still advance.
    EXPECT_EQ(floats_at(ear(3) + aear::ear::last_position, 3), (Floats{2.0f, 4.0f, 8.0f}));
    EXPECT_EQ(floats_at(ear(3) + aear::ear::last_axis, 3), (Floats{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(ram.read_f64(ear(3) + aear::ear::last_update), 1.0);
    EXPECT_EQ(flag(3), 0u) << "for the rest of the module's life";
}

TEST_F(Ears, EveryPerEarExportIgnoresAnEarPastTheNumberOfEars) {
    const uint32_t m = vec({1.0f, 2.0f, 3.0f});
    // Snapshots of the four records and of the cells after the image's data, compared at the end
    // to catch a stray write from any of the calls between.
    const std::vector<uint8_t> ears_before = ram.read_bytes(ear(0), 4 * aear::ear::size);
    const std::vector<uint8_t> cells_before = ram.read_bytes(image() + aear::state::data_end, 0x24);
    // 4 is the first index past the end. 0x8004 and 0xFFFF have the top bit of their low half set,
    // so a signed 16-bit comparison would take them for negative and let them through.
    for (const uint32_t index : {4u, 5u, 0xFFFFu, 0x8004u}) {
        SCOPED_TRACE(index);
        set(aear::slot::set_position, index, 1.0f, 1.0f, 1.0f);
        set(aear::slot::set_axis, index, 1.0f, 1.0f, 1.0f);
        set(aear::slot::set_velocity, index, 1.0f, 1.0f, 1.0f);
        call_slot(block_, aear::slot::set_from_matrix, {index, m});
        for (const uint32_t slot : {aear::slot::get_position, aear::slot::get_axis, aear::slot::get_velocity}) {
            EXPECT_EQ(read(slot, index), (Floats{-9.0f, -9.0f, -9.0f})) << slot;
        }
    }
    // The time is moved off 0.0 so that an update which wrongly got through would have a new value
    // to store.
    timer_106().now = 3.0;
    call_slot(block_, aear::slot::update, {4});
    EXPECT_EQ(ram.read_bytes(ear(0), 4 * aear::ear::size), ears_before);
    EXPECT_EQ(ram.read_bytes(image() + aear::state::data_end, 0x24), cells_before);
}

TEST_F(Ears, TheNearestEarIsTheFirstWithinTheImagesStartingDistance) {
    // The distances in the cases below are chosen around 37.5, so the test stops here if the image
    // holds another value.
    ASSERT_EQ(image_word(ear_tag, aear::state::search_start_distance), bits(37.5f));
    set(aear::slot::set_position, 0, 100.0f, 0.0f, 0.0f);
    set(aear::slot::set_position, 1, 0.0f, 10.0f, 0.0f);
    set(aear::slot::set_position, 2, 0.0f, -10.0f, 0.0f);
    set(aear::slot::set_position, 3, 3.0f, -4.0f, 1.0f);
    struct Case {
        int32_t n;
        std::array<float, 3> point;
        int32_t nearest;
    };
    // Distance is the largest of the three coordinate differences. For the point (0, -1, 9.5) ear
    // 1 is at max(0, 11, 9.5) = 11 and ear 2 at max(0, 9, 9.5) = 9.5. An answer of 0 means either
    // ear 0 or no ear in range; callers cannot tell which.
    const Case cases[] = {
        {4, {0.0f, 0.0f, 0.0f}, 3},   // ear 3 at a Chebyshev distance of 4, not 26^0.5
        {3, {0.0f, 0.0f, 0.0f}, 1},   // ears 1 and 2 tie at 10: the lower index
        {3, {0.0f, 1.0f, 0.0f}, 1},   //
        {3, {0.0f, -1.0f, 9.5f}, 2},  // the largest of the three differences counts
        {1, {0.0f, 0.0f, 0.0f}, 0},   // ear 0 is 100 away: none within 37.5, answer 0
        {3, {0.0f, 47.0f, 0.0f}, 1},  // ear 1 at 37: within
        {3, {0.0f, 47.5f, 0.0f}, 0},  // ear 1 at exactly 37.5: not closer
        {3, {0.0f, 48.0f, 0.0f}, 0},  // ear 1 at 38: beyond
        {0, {100.0f, 0.0f, 0.0f}, 0}, //
        {-1, {0.0f, 10.0f, 0.0f}, 0}, // n <= 0
        {9, {3.0f, -4.0f, 1.0f}, 3},  // n past the ears: only the four are searched
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearest(c.n, {c.point[0], c.point[1], c.point[2]}), c.nearest)
            << c.n << " (" << c.point[0] << ", " << c.point[1] << ", " << c.point[2] << ")";
    }
    // The starting distance is read at every search.
    ram.write_f32(image() + aear::state::search_start_distance, 38.5f);
    // The same point gave 0 above; at distance 38 ear 1 is now inside 38.5.
    EXPECT_EQ(nearest(3, {0.0f, 48.0f, 0.0f}), 1);

    // Called by its offset in the image, not through a slot. It takes the addresses of two
    // vectors, and an ear's record serves as one because the position is its first field.
    const float distance =
        caller().word(vec({0.0f, 0.0f, 0.0f})).word(ear(3)).call(image() + game::engine::ears::qzEarDistance_offset).f0;
    EXPECT_EQ(distance, 4.0f);
}

TEST_F(SpiedEars, VectorsGoThroughFvecsSlots) {
    // Lists the FVEC slots called since the log was last emptied, in order, then empties the whole
    // log so that the next check sees only its own calls.
    const auto slots_called = [] {
        std::vector<uint32_t> slots;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == vector_tag) {
                slots.push_back(c.slot);
            }
        }
        spy_calls().clear();
        return slots;
    };
    // Drops whatever the load itself logged.
    spy_calls().clear();
    const uint32_t m = alloc(64);
    call_slot(block_, aear::slot::set_from_matrix, {1, m});
    const std::vector<SpyCall> copies = calls_to(vector_tag, fvec_slot::copy);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].word(0), ear(1) + aear::ear::axis);
    EXPECT_EQ(copies[0].word(1), m);
    EXPECT_EQ(copies[1].word(0), ear(1) + aear::ear::position);
    // 0x30 is 3 rows of 16 bytes, the start of the matrix's row 3.
    EXPECT_EQ(copies[1].word(1), m + 0x30);
    slots_called();

    update(1, 0.5);
    // The sub and scale in the middle derive the velocity; the copies around them are the rest of
    // the update.
    EXPECT_EQ(slots_called(), (std::vector<uint32_t>{fvec_slot::copy, fvec_slot::copy, fvec_slot::sub, fvec_slot::scale,
                                                     fvec_slot::copy, fvec_slot::copy, fvec_slot::copy}));
    spy_calls().clear();
    update(1, 0.75);
    const std::vector<SpyCall> sub = calls_to(vector_tag, fvec_slot::sub);
    const std::vector<SpyCall> scale = calls_to(vector_tag, fvec_slot::scale);
    ASSERT_EQ(sub.size(), 1u);
    ASSERT_EQ(scale.size(), 1u);
    EXPECT_EQ(sub[0].word(2), ear(1) + aear::ear::last_position);
    // Both calls get the same first address, so the difference is scaled in the vector that
    // received it.
    EXPECT_EQ(scale[0].word(0), sub[0].word(0));
    // The interval is 0.75 - 0.5 = 0.25, so the factor passed is 4.
    EXPECT_EQ(scale[0].word(2), bits(1.0f / 0.25f));
    slots_called();

    set(aear::slot::set_velocity, 1, 1.0f, 2.0f, 3.0f);
    update(1, 1.0);
    // One copy takes the place of sub and scale, so seven calls become six.
    EXPECT_EQ(slots_called(), std::vector<uint32_t>(6, fvec_slot::copy)) << "a set velocity is copied, not derived";
    read(aear::slot::get_position, 1);
    EXPECT_EQ(slots_called(), std::vector<uint32_t>{fvec_slot::copy});
}

} // namespace
} // namespace ears_test
} // namespace engine_test
