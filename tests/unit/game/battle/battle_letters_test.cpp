// The battle's letters: creation with the field limit and kind period from the options,
// the manager's limit cap, first placements and kind cycle, the spawn point exclusions,
// taking, the respawn queue, the colour callback, the knock-out award and the steal.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "battle_world.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "neighbour_stand_ins.h"

namespace battle_letters_test {
namespace {

using namespace battle_test;
using namespace game::battle::battle; // the routine offsets
namespace letter_set = game::battle::battle::letter_set;
namespace letter = game::battle::battle::letter;
namespace letter_state = game::battle::battle::letter_state;
namespace batl_options = game::battle::battle::options;
namespace dobj_slot = game::engine::display_objects::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

constexpr uint32_t first_object = 40;
// Returned by held_by for a pointer that lies before the first record, such as 0. It is no valid
// record number, so it cannot match an expected list.
constexpr uint32_t no_letter = ~0u;

/// Every neighbour a spy, the scalar math module too, so that a test chooses the random numbers.
std::set<uint32_t> spies_with_math() {
    std::set<uint32_t> tags = BattleWorld::spied();
    tags.insert(four_cc("MATH"));
    return tags;
}

class BattleLettersTest : public BattleWorld {
protected:
    BattleLettersTest() : BattleWorld(spies_with_math()) {}

    void SetUp() override {
        BattleWorld::SetUp();
        // A spawn builds its matrix through the float matrix module's stand-in.
        test::neighbours::stand_in_float_matrices();
        spy_behaviours()[{four_cc("MATH"), math_slot::random}] = [this](uint8_t*, trelic_context* ctx) {
            float r = 0.0f;
            // A test's own numbers are used up from the front, one per call. An empty queue
            // afterwards shows that at least as many were drawn as the test supplied.
            if (!randoms_.empty()) {
                r = randoms_.front();
                randoms_.pop_front();
            } else {
                // Past the test's own numbers: an even spread that never repeats a short cycle.
                fallback_ = fallback_ * 1103515245u + 12345u;
                // Fifteen bits divided by 32768 give a number from 0 up to, but not including, 1.
                // The case of a draw of exactly 1.0 therefore has to be queued by a test.
                r = static_cast<float>((fallback_ >> 16) & 0x7FFFu) / 32768.0f;
            }
            game::kit::return_single(ctx, r);
        };
        spy_behaviours()[{four_cc("DOBJ"), dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            // Objects are numbered in the order they are asked for, so after a creation that
            // starts at 40, record i owns object 40 + i.
            game::kit::return_unsigned(ctx, next_object_++);
        };
        spy_behaviours()[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [this](uint8_t*, trelic_context* ctx) {
            // The third argument is the matrix's address. The sixteen floats are copied during the
            // call, since the memory may hold something else once the routine returns.
            placed_ = floats_at(static_cast<uint32_t>(ctx->r6), 16);
        };
        load();
        // An ASSERT that fails in load() ends load() alone; this stops SetUp as well.
        if (HasFatalFailure()) {
            return;
        }
        spy_calls().clear();
    }

    uint32_t set(uint32_t offset = 0) const { return battle(battle_state::letters + offset); }
    uint32_t letter_at(uint32_t i, uint32_t offset = 0) const {
        // The index is not checked. Valid records are 0 to 29, and only the first 24 are in use by
        // the manager.
        return set(letter_set::records + i * letter::bytes + offset);
    }
    // Read as signed, so that a counter taken below zero shows as a negative number in a failure
    // message.
    int32_t set_s32(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(set(offset))); }
    void put_set(uint32_t offset, uint32_t value) { ram.write_u32(set(offset), value); }

    /// A managed set of six kinds, `on_field` letters counted on the field, none waiting.
    void make_set(int32_t field_limit = 3) {
        // All thirty records start as held, a state the manager leaves alone, and both counters
        // start at 0. A test that puts a letter into another state therefore sets the counters
        // itself where they matter.
        put_set(letter_set::target, 6);
        // The six records from 24 to 29 exist but are outside the manager's range. Spawning
        // ignores them as occupants, while an award may still use them.
        put_set(letter_set::in_use, 24);
        put_set(letter_set::waiting, 0);
        put_set(letter_set::on_field, 0);
        put_set(letter_set::field_limit, static_cast<uint32_t>(field_limit));
        // The delay of 7.5 and the period of 2.625 are different numbers, and the delay is not the
        // 10.0 that creation writes, so a timer's value tells which field it was set from.
        put_floats(set(letter_set::respawn_delay), {7.5f});
        put_floats(set(letter_set::kind_period), {2.625f});
        // Point 0 counts as the last one taken, so a spawn avoids it until a test or a taken
        // letter changes this field.
        put_set(letter_set::last_taken_point, 0);
        for (uint32_t i = 0; i < letter_set::record_count; ++i) {
            put_letter(i, i % 6, letter_state::held, 0);
            ram.write_u32(letter_at(i, letter::display_object), first_object + i);
        }
    }
    void put_letter(uint32_t i, uint32_t kind, int32_t state, uint32_t point, float timer = 0.0f) {
        // This changes the record alone. The set's waiting and on-field counters do not follow,
        // and a test may leave them out of step on purpose.
        ram.write_u32(letter_at(i, letter::kind), kind);
        ram.write_u32(letter_at(i, letter::state), static_cast<uint32_t>(state));
        ram.write_u32(letter_at(i, letter::spawn_point), point);
        put_floats(letter_at(i, letter::timer), {timer});
    }
    /// `count` spawn points in list 0, point p at (10p + 1.5, -p - 0.25, 3p + 100).
    void make_points(uint32_t count) {
        ram.write_u32(battle(battle_state::letter_spawn_count), count);
        for (uint32_t p = 0; p < count; ++p) {
            const auto f = static_cast<float>(p);
            // A point takes three floats, 12 bytes. Point 3 lies at (31.5, -3.25, 109), and no two
            // points share a coordinate, so a wrong index shows up in the matrix.
            put_floats(battle(battle_state::letter_spawns + 12 * p), {10.0f * f + 1.5f, -f - 0.25f, 3.0f * f + 100.0f});
        }
    }
    /// Player `i` holds the letter records `held`, in that order.
    void hold(uint32_t i, std::vector<uint32_t> held) {
        // The order matters, since a steal searches the slots from the front and fills a gap from
        // the back. The records keep whatever state they had.
        for (uint32_t j = 0; j < held.size(); ++j) {
            ram.write_u32(player(i, battle_player::letters + 4 * j), letter_at(held[j]));
        }
        ram.write_u32(player(i, battle_player::score), static_cast<uint32_t>(held.size()));
    }
    std::vector<uint32_t> held_by(uint32_t i) {
        std::vector<uint32_t> records;
        const uint32_t count = ram.read_u32(player(i, battle_player::score));
        for (uint32_t j = 0; j < count; ++j) {
            const uint32_t pointer = ram.read_u32(player(i, battle_player::letters + 4 * j));
            // Turns a record's address back into its number, the reverse of what hold() writes.
            // The comparison comes first because the subtraction is unsigned and would wrap for a
            // smaller address.
            records.push_back(pointer >= letter_at(0) ? (pointer - letter_at(0)) / letter::bytes : no_letter);
        }
        return records;
    }
    int32_t state_of(uint32_t i) { return static_cast<int32_t>(ram.read_u32(letter_at(i, letter::state))); }
    void frame() { run(batl_updateLetters_offset); }

    std::deque<float> randoms_;
    // The seed is fixed, so a run that draws past its queue repeats exactly the next time.
    uint32_t fallback_ = 0x2468ACE1u;
    uint32_t next_object_ = first_object;
    std::vector<float> placed_;
};

TEST_F(BattleLettersTest, CreationTakesTheFieldLimitAndKindPeriodFromTheOptions) {
    ram.write_u32(battle(battle_state::player_count), 3);
    struct Case {
        uint32_t letter_limit;
        uint32_t letter_cycle;
    };
    for (const Case c : {Case{0, 0}, Case{1, 3}, Case{5, 1}, Case{7, 2}}) {
        SCOPED_TRACE(c.letter_limit);
        spy_calls().clear();
        // Numbering starts again at 40 for each creation, which keeps record i on object 40 + i in
        // the checks after the loop.
        next_object_ = first_object;
        ram.write_u32(batl_globals::options + batl_options::letter_limit, c.letter_limit);
        ram.write_u32(batl_globals::options + batl_options::letter_cycle, c.letter_cycle);
        // With three players, option 0 gives 3 - 1 = 2 letters. Any other option is an index into
        // the image's table of limits, four bytes per entry.
        run(batl_createLetters_offset, {set()});
        // Limit 0 leaves a letter fewer on the field than players in the battle.
        const int32_t limit = c.letter_limit == 0
                                  ? 2
                                  : static_cast<int32_t>(data_word(batl_state::letter_limits + 4 * c.letter_limit));
        EXPECT_EQ(set_s32(letter_set::field_limit), limit);
        EXPECT_EQ(float_at(set(letter_set::kind_period)), data_float(batl_state::letter_cycle_periods + 4 * c.letter_cycle));
        EXPECT_EQ(set_s32(letter_set::target), 6);
        EXPECT_EQ(set_s32(letter_set::in_use), 24);
        EXPECT_EQ(set_s32(letter_set::waiting), 30); // each record queued once
        EXPECT_EQ(set_s32(letter_set::on_field), 0);
        // This delay applies to letters queued again later. The first wait after creation is
        // shorter: each record's own timer starts at 0.5, as checked below.
        EXPECT_EQ(float_at(set(letter_set::respawn_delay)), 10.0f);
        EXPECT_EQ(set_s32(letter_set::last_taken_point), 0);
    }
    // Every one of the 30 records, managed or not, gets its object, model, colour callback and handle.
    const auto set_calls = calls_to(four_cc("DOBJ"), dobj_slot::set);
    const auto models = calls_to(four_cc("DOBJ"), dobj_slot::set_model);
    const auto handles = calls_to(four_cc("sndm"), sndm_slot::init_handle);
    ASSERT_EQ(set_calls.size(), 30u);
    ASSERT_EQ(models.size(), 30u);
    ASSERT_EQ(handles.size(), 30u);
    for (uint32_t i = 0; i < letter_set::record_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ram.read_u32(letter_at(i, letter::kind)), i % 6);
        EXPECT_EQ(state_of(i), letter_state::waiting);
        EXPECT_EQ(ram.read_u32(letter_at(i, letter::spawn_point)), 0u);
        EXPECT_EQ(float_at(letter_at(i, letter::timer)), 0.5f);
        EXPECT_EQ(ram.read_u32(letter_at(i, letter::display_object)), first_object + i);
        EXPECT_EQ(models[i].registers()[0], first_object + i);
        EXPECT_EQ(models[i].word(1), data_word(batl_state::letter_models + 4 * (i % 6)));
        EXPECT_EQ(set_calls[i].word(0), first_object + i);
        EXPECT_EQ(set_calls[i].word(1), 4u);
        // The callback is registered together with the record's address, which it later receives
        // as its argument. That is how one routine can colour every letter.
        EXPECT_EQ(set_calls[i].word(2), cell(batl_setLetterColor_offset));
        EXPECT_EQ(set_calls[i].word(3), letter_at(i));
        EXPECT_EQ(set_calls[i].word(4), 0u);
        EXPECT_EQ(handles[i].word(0), letter_at(i, letter::sound));
    }
}

TEST_F(BattleLettersTest, TheManagerCapsTheFieldLimitTwoBelowTheSpawnPoints) {
    struct Case {
        uint32_t points;
        int32_t limit;
        int32_t capped;
    };
    // The limit becomes the smaller of itself and the points less two, and never less than 0. Five
    // points turn 13 into 3, and one point turns 2 into 0 rather than -1.
    for (const Case c : {Case{10, 3, 3}, Case{5, 3, 3}, Case{5, 4, 3}, Case{5, 13, 3}, Case{2, 1, 0}, Case{1, 2, 0},
                         Case{0, 1, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.points << " points, limit " << c.limit);
        make_set(c.limit);
        make_points(c.points);
        // The timer has already run out, so the limit alone decides whether this letter is placed
        // in the one frame that follows.
        put_letter(0, 2, letter_state::waiting, 0, 0.0f);
        frame();
        // The manager writes the capped value back into the set, so the lower limit stays in force
        // for later frames.
        EXPECT_EQ(set_s32(letter_set::field_limit), c.capped);
        // A limit of 0 places nothing, whatever the timers say.
        EXPECT_EQ(state_of(0), c.capped > 0 ? letter_state::on_field : letter_state::waiting);
    }
}

TEST_F(BattleLettersTest, AfterHalfASecondWaitingLettersArePlacedInRecordOrderUpToTheLimit) {
    ram.write_u32(battle(battle_state::player_count), 2);
    ram.write_u32(batl_globals::options + batl_options::letter_limit, 7); // the image's limit, above the cap
    // If the table's entry were 3 or less, the cap would never come into play and the counts below
    // would prove nothing about it.
    ASSERT_GT(static_cast<int32_t>(data_word(batl_state::letter_limits + 4 * 7)), 3);
    make_points(5);
    run(batl_createLetters_offset, {set()});
    int frames = 0;
    // The bound of 100 ends the loop if nothing is ever placed; the checks that follow then fail
    // instead of the test hanging.
    while (set_s32(letter_set::on_field) == 0 && frames < 100) {
        frame();
        ++frames;
    }
    // 1/30 has no exact binary form, so fifteen steps down from 0.5 may end just above or just
    // below zero. That is why two counts are accepted.
    EXPECT_GE(frames, 16); // 0.5 s of 1/30 s frames, then the frame that places them
    EXPECT_LE(frames, 17);
    const int32_t placed = 3; // five points less two
    EXPECT_EQ(set_s32(letter_set::field_limit), placed);
    EXPECT_EQ(set_s32(letter_set::on_field), placed);
    EXPECT_EQ(set_s32(letter_set::waiting), 30 - placed);
    std::set<uint32_t> points;
    for (uint32_t i = 0; i < 24; ++i) {
        // All timers run out in the same frame, so the order decides: records 0, 1 and 2 are
        // placed and the rest go on waiting.
        EXPECT_EQ(state_of(i), i < static_cast<uint32_t>(placed) ? letter_state::on_field : letter_state::waiting) << i;
        if (state_of(i) == letter_state::on_field) {
            points.insert(ram.read_u32(letter_at(i, letter::spawn_point)));
        }
    }
    // The set drops duplicates, so a size of three means three different points.
    EXPECT_EQ(points.size(), static_cast<size_t>(placed)); // no two on one point
    EXPECT_EQ(points.count(0), 0u);                        // the last taken point, 0 at the start
}

TEST_F(BattleLettersTest, WithLimitZeroAndTwoPlayersAtMostOneLetterLiesOnTheField) {
    ram.write_u32(battle(battle_state::player_count), 2);
    ram.write_u32(batl_globals::options + batl_options::letter_limit, 0);
    make_points(5);
    run(batl_createLetters_offset, {set()});
    int most = 0;
    // Forty frames are about 1.3 seconds. The first letter appears after half a second, which
    // leaves room for several rounds of taking and placing.
    for (int f = 0; f < 40; ++f) {
        frame();
        most = std::max(most, set_s32(letter_set::on_field));
        // A player drives through the letter now and then; it waits again at once.
        for (uint32_t i = 0; f % 7 == 6 && i < 24; ++i) {
            if (state_of(i) == letter_state::on_field) {
                // Taking comes first, since it lowers the on-field count, and queueing then makes
                // the record wait again. The timer is set to 0 at the end because both calls write
                // the respawn delay into it, which would outlast this loop.
                run(batl_takeLetter_offset, {letter_at(i)});
                run(batl_queueLetterRespawn_offset, {letter_at(i)});
                put_floats(letter_at(i, letter::timer), {0.0f});
            }
        }
    }
    // The equality also shows that a letter was placed at all; an upper bound alone would pass on
    // an empty field.
    EXPECT_EQ(most, 1);
}

TEST_F(BattleLettersTest, ASpawnNeverTakesTheLastTakenPointOrAnOccupiedOne) {
    struct Placed {
        uint32_t record;
        int32_t state;
        uint32_t point;
    };
    struct Case {
        const char* what;
        uint32_t points;
        uint32_t last_taken;
        std::vector<Placed> others;
        std::vector<float> draws; // point draws, then the kind's
        uint32_t chosen;
    };
    // A point is the draw times the number of points, cut to a whole number, and a refused point
    // leads to a new draw. In the second case 0.1 and 0.2 both give 0, the last taken point, and
    // 0.9 x 4 = 3.6 gives 3. In the third, 0.6, 0.3 and 0.9 give 2, 1 and 3, all refused, and 0.0
    // gives 0. A draw of 1.0 with 30 points would be 30, one past the end.
    const std::vector<Case> cases = {
        {"a free point at once", 4, 0, {}, {0.3f, 0.5f}, 1},
        {"the last taken point is drawn again", 4, 0, {}, {0.1f, 0.2f, 0.9f, 0.5f}, 3},
        {"last taken and occupied points", 4, 2, {{0, letter_state::on_field, 1}, {5, letter_state::on_field, 3}},
         {0.6f, 0.3f, 0.9f, 0.0f, 0.5f}, 0},
        {"a letter beyond those in use does not occupy", 3, 1, {{25, letter_state::on_field, 0}}, {0.05f, 0.5f}, 0},
        {"a held letter does not occupy", 3, 0, {{4, letter_state::held, 2}}, {0.9f, 0.5f}, 2},
        {"a waiting letter does not occupy", 3, 0, {{4, letter_state::waiting, 1}}, {0.4f, 0.5f}, 1},
        {"a draw of 1.0 is held to the last point", 30, 5, {}, {1.0f, 0.5f}, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_set();
        make_points(c.points);
        put_set(letter_set::last_taken_point, c.last_taken);
        // These counts need not match the records. The test looks for one moving down from 4 to 3
        // and the other up from 2 to 3.
        put_set(letter_set::waiting, 4);
        put_set(letter_set::on_field, 2);
        for (const Placed& p : c.others) {
            put_letter(p.record, 0, p.state, p.point);
        }
        put_letter(10, 3, letter_state::waiting, 0, 0.0f);
        randoms_.assign(c.draws.begin(), c.draws.end());
        spy_calls().clear();
        EXPECT_EQ(run(batl_spawnLetter_offset, {letter_at(10)}).v0, 1u);
        EXPECT_TRUE(randoms_.empty());
        // Together with the empty queue this fixes the number of draws exactly. A further draw
        // would be answered by the fallback and could otherwise pass unnoticed.
        EXPECT_EQ(calls_to(four_cc("MATH"), math_slot::random).size(), c.draws.size());
        EXPECT_EQ(ram.read_u32(letter_at(10, letter::spawn_point)), c.chosen);
        EXPECT_EQ(state_of(10), letter_state::on_field);
        EXPECT_EQ(ram.read_u32(letter_at(10, letter::kind)), 3u); // trunc(6 x 0.5)
        // The timer changes its meaning here: while waiting it counted towards the placement, and
        // on the field it counts towards the next kind.
        EXPECT_EQ(float_at(letter_at(10, letter::timer)), 2.625f);
        EXPECT_EQ(set_s32(letter_set::waiting), 3);
        EXPECT_EQ(set_s32(letter_set::on_field), 3);
        // Shown with the kind's model at the point, out of collision queries.
        const auto models = calls_to(four_cc("DOBJ"), dobj_slot::set_model);
        ASSERT_EQ(models.size(), 1u);
        EXPECT_EQ(models[0].registers()[0], first_object + 10);
        // Twelve bytes in is entry 3, the kind just drawn. The record's kind before the spawn was
        // 3 as well, so the check of the draw count is what shows that a kind was drawn.
        EXPECT_EQ(models[0].word(1), data_word(batl_state::letter_models + 12));
        const auto point = floats_at(battle(battle_state::letter_spawns + 12 * c.chosen), 3);
        // An unturned matrix with the point's coordinates in elements 12 to 14.
        const std::vector<float> expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, point[0], point[1], point[2], 1};
        EXPECT_EQ(placed_, expected);
        const auto matrices = calls_to(four_cc("DOBJ"), dobj_slot::set_joint_matrix);
        ASSERT_EQ(matrices.size(), 1u);
        EXPECT_EQ(matrices[0].word(0), first_object + 10);
        EXPECT_EQ(matrices[0].word(1), 0u);
        const auto shown = calls_to(four_cc("DOBJ"), dobj_slot::add_flags);
        const auto cleared = calls_to(four_cc("DOBJ"), dobj_slot::clear_flags);
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(cleared.size(), 1u);
        // Flag 2 is set to show the object and flag 1 is cleared to keep it out of queries. Taking
        // and queueing clear both.
        EXPECT_EQ((std::array<uint32_t, 2>{shown[0].word(0), shown[0].word(1)}), (std::array<uint32_t, 2>{first_object + 10, 2}));
        EXPECT_EQ((std::array<uint32_t, 2>{cleared[0].word(0), cleared[0].word(1)}), (std::array<uint32_t, 2>{first_object + 10, 1}));
    }
}

TEST_F(BattleLettersTest, ASpawnWithNoPointLeftChangesNothing) {
    struct Case {
        const char* what;
        uint32_t points;
        std::vector<uint32_t> occupied;
    };
    for (const Case& c : {Case{"no point", 0, {}}, Case{"only the last taken point", 1, {}},
                          Case{"every other point occupied", 3, {1, 2}}}) {
        SCOPED_TRACE(c.what);
        make_set();
        make_points(c.points);
        // With three points, 1 and 2 are occupied and 0 is the last taken one from make_set, which
        // leaves none.
        for (uint32_t j = 0; j < c.occupied.size(); ++j) {
            put_letter(j, 0, letter_state::on_field, c.occupied[j]);
        }
        put_set(letter_set::waiting, 1);
        put_set(letter_set::on_field, static_cast<uint32_t>(c.occupied.size()));
        put_letter(10, 3, letter_state::waiting, 0, 0.0f);
        spy_calls().clear();
        EXPECT_EQ(run(batl_spawnLetter_offset, {letter_at(10)}).v0, 0u);
        EXPECT_EQ(state_of(10), letter_state::waiting);
        EXPECT_EQ(set_s32(letter_set::waiting), 1);
        EXPECT_EQ(set_s32(letter_set::on_field), static_cast<int32_t>(c.occupied.size()));
        // The log includes MATH, so not one number was drawn. The routine has to learn that no
        // point is free before it draws, because drawing again until a free one turns up could not
        // end.
        EXPECT_TRUE(spy_calls().empty());
    }
}

TEST_F(BattleLettersTest, ALetterOnTheFieldCyclesItsKindAtThePeriod) {
    struct Case {
        uint32_t kind;
        uint32_t target;
        uint32_t next;
    };
    make_points(6);
    // The next kind is one higher and goes back to 0 at the target: 5 of 6 and 2 of 3 both lead to
    // 0. With a target of 1 the kind stays 0, yet the model and timer are still set.
    for (const Case c : {Case{4, 6, 5}, Case{5, 6, 0}, Case{2, 3, 0}, Case{0, 1, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.kind << " of " << c.target);
        make_set(0); // no placements in the way
        put_set(letter_set::target, c.target);
        put_letter(7, c.kind, letter_state::on_field, 4, 0.05f);
        spy_calls().clear();
        // Two frames of 1/30 take 0.05 to about 0.017 and then to about -0.017. The change comes
        // in the third frame, which finds the timer already below zero.
        frame();
        frame();
        // Still counting down: 0.05 less two frames is below 0 only now.
        EXPECT_EQ(ram.read_u32(letter_at(7, letter::kind)), c.kind);
        EXPECT_LT(float_at(letter_at(7, letter::timer)), 0.0f);
        EXPECT_TRUE(calls_to(four_cc("DOBJ"), dobj_slot::set_model).empty());
        frame();
        EXPECT_EQ(ram.read_u32(letter_at(7, letter::kind)), c.next);
        // The timer is exactly the full period, so the frame that changes the kind takes nothing
        // off it, and the small overshoot below zero is dropped.
        EXPECT_EQ(float_at(letter_at(7, letter::timer)), 2.625f);
        EXPECT_EQ(ram.read_u32(letter_at(7, letter::spawn_point)), 4u);
        const auto models = calls_to(four_cc("DOBJ"), dobj_slot::set_model);
        ASSERT_EQ(models.size(), 1u);
        EXPECT_EQ(models[0].word(0), first_object + 7);
        EXPECT_EQ(models[0].word(1), data_word(batl_state::letter_models + 4 * c.next));
    }
}

TEST_F(BattleLettersTest, TakingHidesTheLetterAndPlaysThePickUpSoundAtItsPlace) {
    make_set();
    put_set(letter_set::on_field, 2);
    put_letter(6, 1, letter_state::on_field, 3, 1.25f);
    const std::vector<float> where = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -42.5f, 7.75f, 901.0f, 1};
    // The third argument is the address that receives the matrix. The position is one that no
    // spawn point has, so the sound must have been placed with what the object reported.
    spy_behaviours()[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [this, where](uint8_t*, trelic_context* ctx) {
        for (uint32_t e = 0; e < 16; ++e) {
            put_floats(static_cast<uint32_t>(ctx->r6) + 4 * e, {where[e]});
        }
    };
    spy_behaviours()[{four_cc("sndm"), sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_single(ctx, 0.8125f);
    };
    std::vector<float> heard;
    spy_behaviours()[{four_cc("sndm"), sndm_slot::play_at_matrix}] = [this, &heard](uint8_t*, trelic_context*) {
        // The call is already in the log when its behaviour runs, so back() is this very call. Its
        // word 6 points at the matrix, which is read now rather than after the routine has
        // returned.
        heard = floats_at(spy_calls().back().word(6), 16);
    };
    run(batl_takeLetter_offset, {letter_at(6)});
    // The point moves from the record to the set and the record's own field then becomes 0. The
    // routine has to read it before clearing it, or the next spawn would avoid point 0 instead of
    // 3.
    EXPECT_EQ(set_s32(letter_set::last_taken_point), 3);
    EXPECT_EQ(ram.read_u32(letter_at(6, letter::spawn_point)), 0u);
    EXPECT_EQ(state_of(6), letter_state::held);
    // A taken letter already carries the respawn delay, although its timer has no effect while it
    // is held.
    EXPECT_EQ(float_at(letter_at(6, letter::timer)), 7.5f);
    EXPECT_EQ(set_s32(letter_set::on_field), 1);
    const auto plays = calls_to(four_cc("sndm"), sndm_slot::play_at_matrix);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].word(0), letter_at(6, letter::sound));
    EXPECT_EQ(plays[0].word(1), 132u);
    EXPECT_EQ(plays[0].word(2), 0x7FFAu);
    EXPECT_EQ(plays[0].single_word(3), 0.8125f);
    EXPECT_EQ(plays[0].single_word(4), 1.0f);
    EXPECT_EQ(plays[0].single_word(5), 0.0f);
    EXPECT_EQ(heard, where);
    const auto matrices = calls_to(four_cc("DOBJ"), dobj_slot::get_joint_matrix);
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_EQ(matrices[0].word(0), first_object + 6);
    EXPECT_EQ(matrices[0].word(1), 0u);
    const auto cleared = calls_to(four_cc("DOBJ"), dobj_slot::clear_flags);
    ASSERT_EQ(cleared.size(), 2u);
    EXPECT_EQ(cleared[0].word(1), 2u); // drawn, then queried
    EXPECT_EQ(cleared[1].word(1), 1u);
    EXPECT_EQ(cleared[0].word(0), first_object + 6);
}

TEST_F(BattleLettersTest, AQueuedLetterWaitsTheRespawnDelayHidden) {
    make_set();
    put_set(letter_set::waiting, 5);
    put_letter(2, 4, letter_state::held, 9, 0.0f);
    run(batl_queueLetterRespawn_offset, {letter_at(2)});
    // Queueing resets the point, the timer and the state but keeps the kind. That kind is
    // provisional, because a spawn draws a new one.
    EXPECT_EQ(state_of(2), letter_state::waiting);
    EXPECT_EQ(ram.read_u32(letter_at(2, letter::spawn_point)), 0u);
    EXPECT_EQ(float_at(letter_at(2, letter::timer)), 7.5f);
    EXPECT_EQ(ram.read_u32(letter_at(2, letter::kind)), 4u);
    // The waiting count goes up by one from whatever it was, here from 5 to 6, although no other
    // record is waiting.
    EXPECT_EQ(set_s32(letter_set::waiting), 6);
    const auto cleared = calls_to(four_cc("DOBJ"), dobj_slot::clear_flags);
    ASSERT_EQ(cleared.size(), 2u);
    EXPECT_EQ(cleared[0].registers()[1], 2u);
    EXPECT_EQ(cleared[1].registers()[1], 1u);
    EXPECT_EQ(cleared[1].word(0), first_object + 2);
}

TEST_F(BattleLettersTest, TheColourCallbackSetsTheKindsColourFromTheImage) {
    make_set();
    for (uint32_t kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(kind);
        spy_calls().clear();
        // The callback gets the record and looks up its kind when it runs, so a letter that
        // changes kind changes colour with no further call.
        ram.write_u32(letter_at(11, letter::kind), kind);
        run(batl_setLetterColor_offset, {letter_at(11)});
        const auto colours = calls_to(four_cc("GMGR"), gmgr_slot::set_prim_fill_color_f);
        ASSERT_EQ(colours.size(), 1u);
        // Each kind has three floats, 12 bytes, in the table, so kind 2 starts 24 bytes in. The
        // fourth component is a fixed 1.0 and not part of the table.
        EXPECT_EQ(colours[0].f12, data_float(batl::letter_colours + 12 * kind));
        EXPECT_EQ(colours[0].f14, data_float(batl::letter_colours + 12 * kind + 4));
        EXPECT_EQ(colours[0].single_word(2), data_float(batl::letter_colours + 12 * kind + 8));
        EXPECT_EQ(colours[0].single_word(3), 1.0f);
    }
}

TEST_F(BattleLettersTest, AKnockOutAwardsTheFirstFreeRecordAsTheSmallestKindTheAttackerLacks) {
    struct Case {
        const char* what;
        std::vector<uint32_t> waiting; // records left waiting, the rest held or on the field
        std::vector<uint32_t> holds;   // the attacker's records (kinds: record % 6)
        uint32_t awarded;
        uint32_t kind;
    };
    // Record numbers give the kinds by remainder: 0, 1 and 9 are kinds 0, 1 and 3, so the smallest
    // one lacking is 2. The second case shows that the search covers all thirty records and not
    // just the 24 in use.
    const std::vector<Case> cases = {
        {"the first waiting record", {3, 8}, {0, 1, 9}, 3, 2},
        {"a record beyond those in use", {29}, {}, 29, 0},
        {"kind 5 after every other", {12}, {0, 1, 2, 3, 4}, 12, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_set();
        make_points(6);
        put_set(letter_set::on_field, 1);
        put_set(letter_set::waiting, static_cast<uint32_t>(c.waiting.size()));
        for (const uint32_t r : c.waiting) {
            // The timer still has three seconds to run, which an award ignores: being in the
            // waiting state is enough.
            put_letter(r, 4, letter_state::waiting, 0, 3.0f);
        }
        hold(1, c.holds);
        // 0.5 x 6 gives point 3, which is neither occupied nor the last taken, so a single draw
        // settles it. The 0.0 then gives kind 0, which the award replaces in the record.
        randoms_ = {0.5f, 0.0f}; // point 3, kind 0
        spy_calls().clear();
        run(batl_awardLetter_offset, {player(1)});
        std::vector<uint32_t> expected = c.holds;
        expected.push_back(c.awarded);
        EXPECT_EQ(held_by(1), expected);
        EXPECT_EQ(state_of(c.awarded), letter_state::held);
        EXPECT_EQ(ram.read_u32(letter_at(c.awarded, letter::kind)), c.kind);
        // Placed and taken in one go: the counts are as before, less the one that waited.
        EXPECT_EQ(set_s32(letter_set::on_field), 1);
        EXPECT_EQ(set_s32(letter_set::waiting), static_cast<int32_t>(c.waiting.size()) - 1);
        EXPECT_EQ(set_s32(letter_set::last_taken_point), 3);
        // The award goes through the ordinary taking, so the pick-up sound plays once and the last
        // taken point becomes 3, as if a player had driven over the letter.
        EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_at_matrix).size(), 1u);
        // The model is the placement's, not the awarded kind's.
        const auto models = calls_to(four_cc("DOBJ"), dobj_slot::set_model);
        ASSERT_EQ(models.size(), 1u);
        EXPECT_EQ(models[0].word(1), data_word(batl_state::letter_models));
    }
}

TEST_F(BattleLettersTest, AnAwardWithoutAFreeRecordOrPointDoesNothing) {
    make_set(); // every record held
    make_points(6);
    hold(0, {0, 1});
    run(batl_awardLetter_offset, {player(0)});
    EXPECT_EQ(held_by(0), (std::vector<uint32_t>{0, 1}));
    // No calls at all: the search for a waiting record comes before any placement, drawing or
    // sound.
    EXPECT_TRUE(spy_calls().empty());

    // An arena of one point has none a letter may take.
    make_points(1);
    // Now there is a free record but no point for it. The failed spawn has to end the award, since
    // going on to take the letter would lower an on-field count that was never raised.
    put_letter(5, 5, letter_state::waiting, 0, 2.0f);
    put_set(letter_set::waiting, 1);
    run(batl_awardLetter_offset, {player(0)});
    EXPECT_EQ(held_by(0), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(state_of(5), letter_state::waiting);
    EXPECT_EQ(set_s32(letter_set::waiting), 1);
    EXPECT_EQ(set_s32(letter_set::on_field), 0);
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(BattleLettersTest, AnAwardToAnAttackerHoldingEveryKindUsesUpARecord) {
    make_set();
    make_points(6);
    put_letter(20, 1, letter_state::waiting, 0, 2.0f);
    put_set(letter_set::waiting, 1);
    // Records 6 and 9 stand in for 0 and 3, so the six kinds are complete without being in record
    // order.
    hold(2, {6, 1, 2, 9, 4, 5}); // kinds 0..5
    randoms_ = {0.5f, 0.5f};
    run(batl_awardLetter_offset, {player(2)});
    EXPECT_EQ(held_by(2), (std::vector<uint32_t>{6, 1, 2, 9, 4, 5}));
    // Placing and taking happen before the missing kind is looked for, so the record is already
    // held when it turns out that none is missing. It is then not added to the player's letters.
    EXPECT_EQ(state_of(20), letter_state::held);
    EXPECT_EQ(ram.read_u32(letter_at(20, letter::kind)), 3u); // the placement's kind
    EXPECT_EQ(set_s32(letter_set::waiting), 0);
    EXPECT_EQ(set_s32(letter_set::on_field), 0);
    // Held by nobody, it never waits again: the manager leaves it alone.
    frame();
    // The frame runs with nothing waiting, so record 20 stays as it is and the pool of free
    // records is one smaller for good.
    EXPECT_EQ(state_of(20), letter_state::held);
}

TEST_F(BattleLettersTest, AStealMovesTheFirstLetterWhoseKindTheTakerLacks) {
    struct Case {
        const char* what;
        std::vector<uint32_t> victim; // records; kinds are record % 6
        std::vector<uint32_t> taker;
        float charge;
        uint32_t moved; // 1 when a letter moved
        std::vector<uint32_t> victim_after;
        std::vector<uint32_t> taker_after;
    };
    // In the first case the victim's kinds are 1, 2 and 4 and the taker has 1 and 4, from records
    // 7 and 10. Record 2 is the first of a lacking kind; it goes to the end of the taker's list,
    // and record 4 moves from the victim's last slot into the gap. A charge above 0 protects the
    // victim, while 0 and negative values do not.
    const std::vector<Case> cases = {
        {"the second of three; the last takes its place", {1, 2, 4}, {7, 10}, 0.0f, 1, {1, 4}, {7, 10, 2}},
        {"the first; the last takes its place", {1, 2, 4}, {8}, 0.0f, 1, {4, 2}, {8, 1}},
        {"the only one", {3}, {}, 0.0f, 1, {}, {3}},
        {"the last one", {0, 5}, {6}, 0.0f, 1, {0}, {6, 5}},
        {"every kind held already", {1, 2}, {7, 8, 3}, 0.0f, 0, {1, 2}, {7, 8, 3}},
        {"a victim without letters", {}, {1}, 0.0f, 0, {}, {1}},
        {"a charged victim", {1, 2}, {}, 0.25f, 0, {1, 2}, {}},
        {"a victim whose charge ran out", {1}, {}, -0.5f, 1, {}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_set();
        hold(0, c.taker);
        hold(3, c.victim);
        put_floats(player(3, battle_player::charge), {c.charge});
        // The taker is the first argument and the victim the second. The result tells whether a
        // letter moved, and both lists are checked in either case, so a refused steal must leave
        // them unchanged.
        EXPECT_EQ(run(batl_stealLetter_offset, {player(0), player(3)}).v0, c.moved);
        EXPECT_EQ(held_by(3), c.victim_after);
        EXPECT_EQ(held_by(0), c.taker_after);
    }
}

} // namespace
} // namespace battle_letters_test
