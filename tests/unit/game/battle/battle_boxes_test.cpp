// The weapon boxes and the reach tests and debris bursts: the box set's words and records
// at the start, the ground limit and its cap, placement in index order after the first
// wait, the excluded points, the kind draws with the box choices and instant box modes,
// the instant box's variant steps, pickup with its sounds and burst, freeing, the cues,
// the reach of letters and boxes, and the bursts with and without a debris record.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "battle_world.h"
#include "game/car/rumble.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/vehicle/car_motion.h"
#include "game/world/debris.h"

namespace battle_boxes_test {
namespace {

using namespace battle_test;
using game::battle::battle::batl_initBoxes_offset;
using game::battle::battle::batl_updateBoxes_offset;
using game::battle::battle::batl_spawnBox_offset;
using game::battle::battle::batl_freeBox_offset;
using game::battle::battle::batl_pickUpBox_offset;
using game::battle::battle::batl_playInstantBoxCue_offset;
using game::battle::battle::batl_findBoxAt_offset;
using game::battle::battle::batl_findLetterAt_offset;
using game::battle::battle::batl_burstBoxDebris_offset;
using game::battle::battle::batl_burstShotDebris_offset;
namespace kit = game::kit;
namespace set_field = game::battle::battle::box_set;
namespace box_field = game::battle::battle::weapon_box;
namespace box_data = game::battle::battle::box_data;
namespace letter_field = game::battle::battle::letter;
namespace letter_set_field = game::battle::battle::letter_set;
namespace debris_field = game::battle::battle::model_debris;
namespace options = game::battle::battle::options;
namespace dobj_slot = game::engine::display_objects::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace piec_slot = game::world::debris::slot;
namespace rumb_slot = game::car::rumble::slot;

// Size of the QZMD directory and bound of the search in its stub. It has to lie above every model
// id used here, the highest of which is 245.
constexpr uint32_t model_ids = 300;
// Box i gets object 40 + i, so box 6 has object 46. Starting at 40 keeps object numbers apart from
// the box indices 0 to 19.
constexpr uint32_t first_object = 40;
constexpr uint32_t debris_model = 241; // box kind 6's model: loaded with a debris record
constexpr uint32_t bare_model = 223;   // box kind 1's: loaded without one
constexpr uint32_t mine_model = 191;   // shot kind 0's: loaded with a debris record

// Runs the box routines against scripted modules. The stubs answer from the maps and the draw
// queue below and write back what the routines set, so a test prepares these fields, runs one
// routine and reads guest memory, the fields and the recorded calls.
class BoxesTest : public BattleWorld {
protected:
    // Static because the constructor needs the set for its base, before this object exists.
    static std::set<uint32_t> spies() {
        std::set<uint32_t> tags = spied();
        tags.erase(four_cc("FVEC")); // the vectors' own results
        tags.insert(four_cc("MATH")); // random draws as a test scripts them
        tags.insert(four_cc("QZMD"));
        return tags;
    }
    BoxesTest() : BattleWorld(spies()) { use_program_float_matrices(); }

    // The order matters: the asset directory is filled before the base sets up, and the stubs are
    // in place before load(), whose entry already makes boxes and so calls them.
    void SetUp() override {
        // The entries' bytes are all zero and never looked at. The QZMD stub tells models apart by
        // where they lie, not by what they hold.
        assets_ = {{four_cc("QZMD"), std::vector<module_test::ModuleSlot>(model_ids, std::vector<uint8_t>(16, 0))}};
        BattleWorld::SetUp();
        auto& b = spy_behaviours();
        // Scripted draws are used up first, in order. After that a fixed-seed generator takes
        // over: 15 bits divided by 32768, so r runs from 0 to 32767/32768 and never reaches 1.
        // Unscripted tests therefore repeat exactly.
        b[{four_cc("MATH"), math_slot::random}] = [this](uint8_t*, trelic_context* ctx) {
            float r = 0.0f;
            if (!draws_.empty()) {
                r = draws_.front();
                draws_.pop_front();
            } else {
                lcg_ = lcg_ * 1103515245u + 12345u;
                r = static_cast<float>((lcg_ >> 16) & 0x7FFF) / 32768.0f;
            }
            kit::return_single(ctx, r);
        };
        // The argument comes in f12, the first float argument register. A negative input gives 0,
        // not NaN.
        b[{four_cc("MATH"), math_slot::sqrt}] = [](uint8_t*, trelic_context* ctx) {
            const float x = ctx->f12.fl;
            kit::return_single(ctx, x < 0.0f ? 0.0f : std::sqrt(x));
        };
        // Numbers are handed out in sequence, which lets a test work out a box's object from its
        // index once init_boxes has reset the counter.
        b[{four_cc("DOBJ"), dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, next_object_++);
        };
        b[{four_cc("DOBJ"), dobj_slot::set_model}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            models_[a.word(0)] = a.word(1);
        };
        // An object that was never given a model reads as model 0, since the map creates the
        // missing entry.
        b[{four_cc("DOBJ"), dobj_slot::get_model}] = [this](uint8_t* rdram, trelic_context* ctx) {
            kit::return_unsigned(ctx, models_[kit::Arguments(rdram, ctx).word(0)]);
        };
        // Answers only the radius key and leaves the destination untouched for others. An object
        // without an entry in radii_ has radius 1.
        b[{four_cc("DOBJ"), dobj_slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            if (a.word(1) == game::engine::display_objects::get_key::radius) {
                const auto r = radii_.find(a.word(0));
                kit::guest_put_f32(rdram, a.word(2), r != radii_.end() ? r->second : 1.0f);
            }
        };
        // Reads the arguments from the call just recorded. Bytes 48, 52 and 56 are elements 12 to
        // 14 of the 4 x 4 float matrix, its translation, so placed_ holds where each object was
        // last put.
        b[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context*) {
            const SpyCall& c = spy_calls().back();
            placed_[c.word(0)] = {kit::guest_f32(rdram, c.word(2) + 48), kit::guest_f32(rdram, c.word(2) + 52),
                                  kit::guest_f32(rdram, c.word(2) + 56)};
        };
        // Element k is k + 0.5, so all sixteen values differ and a swapped or dropped element
        // shows up in the comparison.
        b[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            for (uint32_t k = 0; k < 16; ++k) {
                kit::guest_put_f32(rdram, a.word(2) + 4 * k, 0.5f + static_cast<float>(k));
            }
        };
        // The two volume scales differ (0.75 and 0.875), so an expected volume also tells which
        // one was used. Both are exact in binary and can be compared without tolerance.
        b[{four_cc("sndm"), sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, 0.75f);
        };
        b[{four_cc("sndm"), sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, 0.875f);
        };
        // Stands in for loading a model. It gets only a location, so it asks for the location of
        // each id in turn until one matches. With no match id ends at 300, which has no debris
        // entry.
        b[{four_cc("QZMD"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t location = kit::Arguments(rdram, ctx).word(0);
            uint32_t id = 0;
            while (id < model_ids && call(qzAssetGetLocation, {four_cc("QZMD"), id}) != location) {
                ++id;
            }
            const uint32_t m = alloc(0x40);
            // Cleared by hand so that the debris pointer is 0 unless the next block sets it. That
            // zero is what makes a model one without debris.
            for (uint32_t k = 0; k < 0x40; k += 4) {
                ram.write_u32(m + k, 0);
            }
            // The record is 13 words, 0x34 bytes, copied at this moment. A test must therefore
            // fill debris_ before it acquires the model.
            if (const auto d = debris_.find(id); d != debris_.end()) {
                const uint32_t record = alloc(0x34);
                for (uint32_t k = 0; k < 13; ++k) {
                    ram.write_u32(record + 4 * k, d->second[k]);
                }
                ram.write_u32(m + debris_field::record, record);
            }
            kit::return_unsigned(ctx, m);
        };
        load();
        // The entry's start set-up already made the boxes once; each test counts its own calls.
        spy_calls().clear();
        // Fourteen points allow 14 - 2 = 12 boxes, exactly the limit set at the start, so the cap
        // changes nothing unless a test lowers the count.
        set_box_points(14);
    }

    /// `count` box spawn points (x = 10 i + 1.5, y = -i, z = 0.25 i).
    void set_box_points(uint32_t count) {
        // A point is three floats, 12 bytes. The coordinates follow different rules, so a position
        // identifies its point: point 4 is (41.5, -4, 1).
        for (uint32_t i = 0; i < count; ++i) {
            put_floats(battle(battle_state::box_spawns + 12 * i),
                       {10.0f * static_cast<float>(i) + 1.5f, -static_cast<float>(i), 0.25f * static_cast<float>(i)});
        }
        ram.write_u32(battle(battle_state::box_spawn_count), count);
    }
    // The routines read options when they run: the start uses them for the ground limit, a
    // placement for the kind. Whether a test calls this before or after init_boxes therefore
    // matters.
    void set_option(uint32_t field, int32_t value) {
        ram.write_u32(batl_globals::options + field, static_cast<uint32_t>(value));
    }
    uint32_t set() const { return battle(battle_state::boxes); }
    uint32_t set_word(uint32_t field) { return ram.read_u32(set() + field); }
    // The records begin at the set's own address, so box 0 and the set share it.
    uint32_t box(uint32_t i) const { return set() + i * box_field::bytes; }
    int32_t box_word(uint32_t i, uint32_t field) { return static_cast<int32_t>(ram.read_u32(box(i) + field)); }
    /// The start of a battle's boxes: the records get objects first_object + i.
    void init_boxes() {
        // Loading the module has already used up object numbers, so the counter goes back to 40
        // first.
        next_object_ = first_object;
        run(batl_initBoxes_offset, {set()});
    }
    // One frame, which takes 1/30 second off a running timer.
    void update() { run(batl_updateBoxes_offset); }
    /// Puts box `i` on the ground at `point` with `kind`, as a placement leaves it.
    void lay(uint32_t i, uint32_t point, int32_t kind) {
        // Writes the record and the ground count only. The free count, the object's model and its
        // position stay as they were, which the expected numbers of the tests rely on.
        ram.write_u32(box(i) + box_field::kind, static_cast<uint32_t>(kind));
        ram.write_u32(box(i) + box_field::state, 1);
        ram.write_u32(box(i) + box_field::point, point);
        ram.write_u32(set() + set_field::on_ground, set_word(set_field::on_ground) + 1);
    }
    uint32_t data_model(uint32_t table, uint32_t index) { return data_word(table + 4 * index); }
    // Adding and clearing flags for one object as {slot, flag bits} pairs in call order, so a test
    // can compare the whole sequence.
    std::vector<std::array<uint32_t, 2>> flag_calls(uint32_t object) {
        std::vector<std::array<uint32_t, 2>> out;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == four_cc("DOBJ") && (c.slot == dobj_slot::add_flags || c.slot == dobj_slot::clear_flags) &&
                c.word(0) == object) {
                out.push_back({c.slot, c.word(1)});
            }
        }
        return out;
    }

    // Draws for the next random calls, front first. Anything left over would feed a later routine
    // in the same test.
    std::deque<float> draws_;
    uint32_t lcg_ = 0x2468ACE1u;
    uint32_t next_object_ = first_object;
    std::map<uint32_t, uint32_t> models_;
    std::map<uint32_t, float> radii_;
    // Last position per object. Tests clear it to see whether a following step places anything.
    std::map<uint32_t, std::array<float, 3>> placed_;
    // The 13 debris words by model id. A model without an entry loads without a debris record.
    std::map<uint32_t, std::array<uint32_t, 13>> debris_;
};

// All twenty records are made although only 16 are in use. The free count of 20 shows that it
// starts from zero and rises by one for each record.
TEST_F(BoxesTest, TheStartSetsTheWordsAndMakesTwentyFreeBoxes) {
    init_boxes();
    EXPECT_EQ(set_word(set_field::in_use), 16u);
    EXPECT_EQ(set_word(set_field::free_boxes), 20u) << "each record freed once";
    EXPECT_EQ(float_at(set() + set_field::respawn_delay), 10.0f);
    EXPECT_EQ(set_word(set_field::on_ground), 0u);
    EXPECT_EQ(set_word(set_field::ground_limit), 12u);
    EXPECT_EQ(float_at(set() + set_field::variant_period), 10.0f);
    EXPECT_EQ(set_word(set_field::last_picked_point), 0u);
    const auto handles = calls_to(four_cc("sndm"), sndm_slot::init_handle);
    // Two handles for each of the 20 boxes, pickup before cue, hence the indices 2i and 2i + 1
    // below.
    ASSERT_EQ(handles.size(), 40u);
    for (uint32_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // The seven kinds repeat: box 6 has kind 6, box 7 kind 0 and box 19 kind 5. For the first
        // seven boxes index and kind agree, which later tests use.
        EXPECT_EQ(box_word(i, box_field::kind), static_cast<int32_t>(i % 7));
        EXPECT_EQ(box_word(i, box_field::state), 0);
        EXPECT_EQ(box_word(i, box_field::point), 0);
        EXPECT_EQ(box_word(i, box_field::variant), 0);
        EXPECT_EQ(float_at(box(i) + box_field::timer), 0.5f) << "the first wait, not the respawn delay";
        const uint32_t object = first_object + i;
        EXPECT_EQ(static_cast<uint32_t>(box_word(i, box_field::object)), object);
        EXPECT_EQ(models_[object], data_model(box_data::box_models, i % 7));
        // Clearing flag 2 and then flag 1 hides the object. A placement adds the two in the same
        // order.
        EXPECT_EQ(flag_calls(object), (std::vector<std::array<uint32_t, 2>>{{dobj_slot::clear_flags, 2},
                                                                            {dobj_slot::clear_flags, 1}}));
        EXPECT_EQ(handles[2 * i].word(0), box(i) + box_field::pickup_sound);
        EXPECT_EQ(handles[2 * i + 1].word(0), box(i) + box_field::cue_sound);
    }
}

// Choice 6 puts down instant boxes only and mode 3 draws again whenever an instant box comes up,
// so together they leave no kind to place. Each of the two alone still allows 12 boxes.
TEST_F(BoxesTest, TheOptionsThatLeaveNoBoxesSetTheLimitToNone) {
    const struct {
        int32_t choice, mode;
        uint32_t limit;
    } cases[] = {{8, 0, 0}, {6, 3, 0}, {6, 2, 12}, {5, 3, 12}, {0, 3, 12}, {0, 0, 12}};
    for (const auto& c : cases) {
        set_option(options::box_choice, c.choice);
        set_option(options::instant_box_mode, c.mode);
        init_boxes();
        EXPECT_EQ(set_word(set_field::ground_limit), c.limit) << c.choice << " " << c.mode;
    }
}

// The limit is the smaller of 12 and points - 2, and not below 0. The margin keeps the point draw
// from running dry: with 5 points the limit is 3, so the last placement finds at most two points
// taken and one excluded as picked last, leaving two.
TEST_F(BoxesTest, TheLimitIsCappedAtTwoPointsBelowTheArenasPoints) {
    const struct {
        uint32_t points, limit;
    } cases[] = {{20, 12}, {14, 12}, {13, 11}, {5, 3}, {2, 0}, {1, 0}, {0, 0}};
    for (const auto& c : cases) {
        // Puts the limit back to 12, so that each case starts from the full value and not from the
        // last cap.
        init_boxes();
        set_box_points(c.points);
        // With no box in use the frame places nothing and only applies the cap.
        ram.write_u32(set() + set_field::in_use, 0); // the cap alone
        update();
        EXPECT_EQ(set_word(set_field::ground_limit), c.limit) << c.points;
    }
}

// All waiting boxes run out together, so the first placing frame fills the ground at once: boxes 0
// to 11 are laid, 12 to 15 wait for a place and 16 to 19 are not in use.
TEST_F(BoxesTest, AfterTheFirstWaitBoxesArePlacedInIndexOrderUpToTheLimitAndThenAsPlacesFree) {
    init_boxes();
    int frames = 0;
    // The bound of 40 frames ends the loop if no box ever appears. The comparison below then fails
    // instead of the test hanging.
    while (set_word(set_field::on_ground) == 0 && frames < 40) {
        update();
        ++frames;
    }
    int waiting = 0; // frames whose count-down leaves the first wait above 0, and the one that ends it
    // Repeats the subtraction in float rather than taking 0.5 x 30 = 15, because rounding can
    // leave a tiny rest that costs one more frame.
    for (float t = 0.5f; t > 0.0f; t -= 1.0f / 30.0f) {
        ++waiting;
    }
    EXPECT_EQ(frames, waiting + 1) << "the half second counts down, the next frame places";
    EXPECT_GE(frames, 16);
    EXPECT_EQ(set_word(set_field::on_ground), 12u);
    // Twenty free boxes less the twelve just laid.
    EXPECT_EQ(set_word(set_field::free_boxes), 8u);
    std::set<int32_t> points;
    for (uint32_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(box_word(i, box_field::state), i < 12 ? 1 : 0);
        if (i >= 12) {
            // An expired timer is not started again while the ground is full, so the box can go
            // down as soon as a place frees.
            EXPECT_LE(float_at(box(i) + box_field::timer), 0.0f) << "waits for a place";
            continue;
        }
        const int32_t p = box_word(i, box_field::point);
        EXPECT_TRUE(points.insert(p).second) << "one box a point";
        EXPECT_NE(p, 0) << "the point picked last at the start is 0";
        EXPECT_EQ(float_at(box(i) + box_field::timer), 10.0f);
        const uint32_t object = first_object + i;
        EXPECT_EQ(placed_[object], (std::array<float, 3>{10.0f * static_cast<float>(p) + 1.5f,
                                                         -static_cast<float>(p), 0.25f * static_cast<float>(p)}));
        // The list also holds the two clears from the start, so only its last two entries belong
        // to the placement.
        const auto flags = flag_calls(object);
        ASSERT_GE(flags.size(), 2u);
        EXPECT_EQ(flags[flags.size() - 2], (std::array<uint32_t, 2>{dobj_slot::add_flags, 2}));
        EXPECT_EQ(flags.back(), (std::array<uint32_t, 2>{dobj_slot::add_flags, 1}));
    }
    for (uint32_t i = 16; i < 20; ++i) {
        EXPECT_EQ(box_word(i, box_field::state), 0) << "past the boxes in use";
    }

    // A pickup frees a place: the first waiting box takes it on the next frame, not on the
    // picked point.
    const int32_t picked = box_word(3, box_field::point);
    // Box 3 itself cannot come back at once, because the pickup restarts its timer at 10 seconds.
    // Box 12 is the lowest index whose wait is over.
    run(batl_pickUpBox_offset, {box(3), player(0)});
    EXPECT_EQ(set_word(set_field::on_ground), 11u);
    update();
    EXPECT_EQ(box_word(12, box_field::state), 1);
    EXPECT_EQ(box_word(13, box_field::state), 0);
    EXPECT_NE(box_word(12, box_field::point), picked);
    // Twelve of the 14 points have been used. The two others are point 0, no longer excluded since
    // another point was picked last, and the one not drawn so far.
    EXPECT_EQ(points.count(box_word(12, box_field::point)), 0u);
}

// Two points cap the limit at 2 - 2 = 0. Sixty frames are two seconds, well past the first wait of
// half a second, so it is the limit and not the timer that holds the boxes back.
TEST_F(BoxesTest, WithTwoPointsNoBoxIsEverPlaced) {
    set_box_points(2);
    init_boxes();
    for (int frame = 0; frame < 60; ++frame) {
        update();
    }
    EXPECT_EQ(set_word(set_field::on_ground), 0u);
    EXPECT_TRUE(calls_to(four_cc("DOBJ"), dobj_slot::set_joint_matrix).empty());
}

// A draw r picks the whole part of r x 14: 0.4 gives 5.6, so point 5, 0.55 gives 7.7, 0.15 gives
// 2.1 and 0.3 gives 4.2, so point 4. A refused point costs one more draw.
TEST_F(BoxesTest, APlacementSkipsThePointPickedLastAndPointsWithABoxOnTheGround) {
    init_boxes();
    ram.write_u32(set() + set_field::last_picked_point, 5);
    lay(0, 7, 0);
    lay(1, 2, 1);
    // 14 points: 0.4 draws 5 (picked last), 0.55 draws 7 and 0.15 draws 2 (taken), 0.3 draws 4.
    draws_ = {0.4f, 0.55f, 0.15f, 0.3f, 0.0f};
    run(batl_spawnBox_offset, {box(2)});
    EXPECT_EQ(box_word(2, box_field::point), 4);
    EXPECT_EQ(calls_to(four_cc("MATH"), math_slot::random).size(), 5u) << "four point draws, one kind draw";
    // The two boxes laid by hand and the new one.
    EXPECT_EQ(set_word(set_field::on_ground), 3u);
    // Only the real placement lowers the free count, from 20 to 19. lay() does not touch it.
    EXPECT_EQ(set_word(set_field::free_boxes), 19u);
    EXPECT_EQ(box_word(2, box_field::state), 1);
    EXPECT_EQ(box_word(2, box_field::kind), 0);
    EXPECT_EQ(models_[first_object + 2], data_model(box_data::box_models, 0));
    EXPECT_EQ(float_at(box(2) + box_field::timer), 10.0f);
    EXPECT_EQ(placed_[first_object + 2], (std::array<float, 3>{41.5f, -4.0f, 1.0f}));
}

// The kind is the whole part of r x 7, or r x 6 while kind 6 lies on the ground: 0.99 gives 6 or
// 5, 0.45 gives 3, the instant box. A drawn 3 stays, except in mode 3, which draws again.
// Otherwise the choice replaces the drawn kind.
TEST_F(BoxesTest, TheKindDrawFollowsTheBoxChoiceAndTheInstantBoxMode) {
    const struct {
        int32_t choice, mode;
        bool single_lies;
        std::vector<float> kind_draws;
        int32_t kind, variant;
        size_t draws;
    } cases[] = {
        {0, 0, false, {0.99f}, 6, 0, 1},         // seven kinds
        {0, 0, true, {0.99f}, 5, 0, 1},          // kind 6 lies on the ground: six kinds
        {0, 3, false, {0.45f, 0.45f, 0.2f}, 1, 0, 3}, // an instant box is drawn again
        {0, 2, false, {0.45f}, 3, 2, 1},         // instant box of the second variant
        {0, 1, false, {0.45f}, 3, 0, 1},
        {1, 0, false, {0.99f}, 0, 0, 1},
        {2, 0, false, {0.0f}, 1, 0, 1},
        {3, 0, false, {0.0f}, 2, 0, 1},
        {4, 0, false, {0.0f}, 4, 0, 1},
        {5, 0, false, {0.0f}, 6, 0, 1},
        {5, 0, true, {0.0f}, 6, 0, 1}, // the choice outranks the single kind 6
        {6, 1, false, {0.0f}, 3, 0, 1},
        {6, 2, false, {0.0f}, 3, 2, 1},
        {7, 0, false, {0.0f}, 5, 0, 1},
        {9, 0, false, {0.3f}, 2, 0, 1},          // an unknown choice keeps the draw
        {1, 0, false, {0.45f}, 3, 0, 1},         // a drawn instant box stays one whatever the choice
        {7, 2, false, {0.45f}, 3, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.mode << " " << c.single_lies);
        spy_calls().clear();
        // Called before the options are set, so it still sees those of the previous case. That
        // affects only the ground limit, which the direct call to the placement routine bypasses.
        init_boxes();
        set_option(options::box_choice, c.choice);
        set_option(options::instant_box_mode, c.mode);
        if (c.single_lies) {
            // Puts the one kind 6 box on the ground, at a point other than the one drawn below.
            lay(6, 9, 6);
        }
        draws_ = {0.1f}; // point 1
        draws_.insert(draws_.end(), c.kind_draws.begin(), c.kind_draws.end());
        run(batl_spawnBox_offset, {box(0)});
        EXPECT_EQ(box_word(0, box_field::kind), c.kind);
        EXPECT_EQ(box_word(0, box_field::variant), c.variant);
        // One draw for the point and the rest for the kind. The calls were cleared before
        // init_boxes, so this also shows that the start draws nothing.
        EXPECT_EQ(calls_to(four_cc("MATH"), math_slot::random).size(), 1 + c.draws);
        // Instant boxes take their model from a table of their own, indexed by variant instead of
        // kind.
        EXPECT_EQ(models_[first_object],
                  c.kind == 3 ? data_model(box_data::instant_box_models, static_cast<uint32_t>(c.variant))
                              : data_model(box_data::box_models, static_cast<uint32_t>(c.kind)));
        // Drops draws left over by a case that used fewer than expected, so that they cannot shift
        // the next one.
        draws_.clear();
    }
}

// Box 0 is an instant box and box 1 another kind, both with nearly expired timers. Both timers
// restart in every mode tried here, but only the instant box in mode 0 changes its variant, from 0
// to 2 and back.
TEST_F(BoxesTest, AnInstantBoxOnTheGroundStepsItsVariantOnlyInModeZero) {
    for (const int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        init_boxes();
        set_option(options::instant_box_mode, mode);
        ram.write_u32(set() + set_field::in_use, 2);
        const int32_t start_variant = mode == 2 ? 2 : 0;
        lay(0, 3, 3);
        ram.write_u32(box(0) + box_field::variant, static_cast<uint32_t>(start_variant));
        lay(1, 4, 2);
        ram.write_u32(set() + set_field::ground_limit, 0); // no placements
        for (uint32_t i = 0; i < 2; ++i) {
            // 0.02 is less than one frame (1/30 is about 0.033), so the first update takes the
            // timer below zero and the second acts on it.
            ram.write_u32(box(i) + box_field::timer, std::bit_cast<uint32_t>(0.02f));
        }
        update();
        EXPECT_FLOAT_EQ(float_at(box(0) + box_field::timer), 0.02f - 1.0f / 30.0f);
        // Forgets earlier positions, so an entry found afterwards was made by the second update.
        placed_.clear();
        update();
        EXPECT_EQ(float_at(box(0) + box_field::timer), 10.0f);
        EXPECT_EQ(float_at(box(1) + box_field::timer), 10.0f);
        EXPECT_EQ(placed_.count(first_object + 1), 0u) << "another kind keeps its model";
        if (mode == 0) {
            EXPECT_EQ(box_word(0, box_field::variant), 2);
            EXPECT_EQ(models_[first_object], data_model(box_data::instant_box_models, 2));
            EXPECT_EQ(placed_[first_object], (std::array<float, 3>{31.5f, -3.0f, 0.75f})) << "the new model placed";
            // Zero already counts as run out, so this time a single update is enough for the next
            // step.
            ram.write_u32(box(0) + box_field::timer, 0);
            update();
            EXPECT_EQ(box_word(0, box_field::variant), 0);
            EXPECT_EQ(models_[first_object], data_model(box_data::instant_box_models, 0));
        } else {
            EXPECT_EQ(box_word(0, box_field::variant), start_variant);
            EXPECT_EQ(placed_.count(first_object), 0u);
        }
    }
}

// Freeing does not ask whether the box is free already: two calls raise the count from 20 to 22.
// The wait is the full 10 seconds, not the half second of the start, and lowering the ground count
// is left to the pickup.
TEST_F(BoxesTest, FreeingReturnsABoxWithTheFullDelayAndCountsEachCall) {
    init_boxes();
    lay(4, 6, 2);
    // State 2 is a box that has been picked up, as a pickup leaves it.
    ram.write_u32(box(4) + box_field::state, 2);
    run(batl_freeBox_offset, {box(4)});
    run(batl_freeBox_offset, {box(4)});
    EXPECT_EQ(box_word(4, box_field::state), 0);
    EXPECT_EQ(box_word(4, box_field::point), 0);
    EXPECT_EQ(float_at(box(4) + box_field::timer), 10.0f);
    EXPECT_EQ(set_word(set_field::free_boxes), 22u);
    EXPECT_EQ(set_word(set_field::on_ground), 1u) << "the ground count is not the free call's";
}

TEST_F(BoxesTest, APickupHoldsTheBoxSoundsAtItsPlaceBurstsItAndHidesIt) {
    // Word 2 scales the car's velocity, and the last two words are ids passed on to the burst,
    // here all ones. The rest stays zero because this test checks only whether a burst happens.
    debris_[debris_model] = {0, 0, std::bit_cast<uint32_t>(0.5f), 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // Loads the model after its record is set, as the stub copies the record while loading. This
    // is the only model loaded here, so only kind 6 can burst.
    call(qzAssetAcquire, {four_cc("QZMD"), debris_model});
    const uint32_t object_record = alloc(0x10);
    const uint32_t car = alloc(0xA00);
    // A zeroed car stands still, so the burst has no velocity to add.
    for (uint32_t k = 0; k < 0xA00; k += 4) {
        ram.write_u32(car + k, 0);
    }
    ram.write_u32(object_record + game::battle::battle::player_object::motion, car);
    ram.write_u32(object_record + game::battle::battle::player_object::number, 2);
    // The routines reach the car in two steps: the player's word leads to this record, and the
    // record's motion word to the car.
    ram.write_u32(player(1), object_record);
    // Kind 5 has its own sound and a louder volume. Kind 3 uses the common pickup sound and starts
    // a second one, its cue.
    const struct {
        int32_t kind;
        uint32_t sound, volume_scale;
        bool cue;
    } cases[] = {{0, 77, box_data::pickup_volume, false},
                 {5, 106, box_data::loud_pickup_volume, false},
                 {3, 77, box_data::pickup_volume, true},
                 {6, 77, box_data::pickup_volume, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        init_boxes();
        // Box and kind share a number because the start gave box i the model of kind i. lay()
        // writes no model, so another index would burst the wrong one.
        const uint32_t i = static_cast<uint32_t>(c.kind);
        const uint32_t object = first_object + i;
        lay(i, 8, c.kind);
        spy_calls().clear();
        // Only the instant box draws, for its cue. The other kinds leave it in the queue, and the
        // next case overwrites it.
        draws_ = {0.75f};
        run(batl_pickUpBox_offset, {box(i), player(1)});
        EXPECT_EQ(set_word(set_field::last_picked_point), 8u);
        EXPECT_EQ(box_word(i, box_field::point), 0);
        EXPECT_EQ(box_word(i, box_field::state), 2);
        EXPECT_EQ(float_at(box(i) + box_field::timer), 10.0f);
        EXPECT_EQ(set_word(set_field::on_ground), 0u);

        const uint32_t sound = box(i) + box_field::pickup_sound;
        const auto stops = calls_to(four_cc("sndm"), sndm_slot::stop_handle);
        // Each handle is stopped before it is started again: the pickup handle for every kind, the
        // cue handle only for the instant box.
        ASSERT_EQ(stops.size(), c.cue ? 2u : 1u);
        EXPECT_EQ(stops[0].word(0), sound);
        const auto plays = calls_to(four_cc("sndm"), sndm_slot::play_at_matrix);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].word(0), sound);
        EXPECT_EQ(plays[0].word(1), c.sound);
        EXPECT_EQ(plays[0].word(2), 0x7FF5u);
        // The volume is the kind's value from the data times volume scale a.
        EXPECT_EQ(plays[0].single_word(3), data_float(c.volume_scale) * 0.75f);
        EXPECT_EQ(plays[0].single_word(4), 1.0f);
        EXPECT_EQ(plays[0].single_word(5), 0.0f);
        EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_handle).size(), c.cue ? 1u : 0u);
        const auto bursts = calls_to(four_cc("piec"), piec_slot::shatter_object);
        ASSERT_EQ(bursts.size(), c.kind == 6 ? 1u : 0u) << "only kind 6's model has debris here";
        if (!bursts.empty()) {
            EXPECT_EQ(bursts[0].word(0), object);
        }
        const auto flags = flag_calls(object);
        EXPECT_EQ(flags, (std::vector<std::array<uint32_t, 2>>{{dobj_slot::clear_flags, 2}, {dobj_slot::clear_flags, 1}}));
        // The hiding comes after the burst.
        size_t burst_at = 0, hide_at = 0;
        // hide_at ends on the last clear and burst_at on the burst. For kinds without debris
        // burst_at stays 0, and the check below then only says that hiding was not the first call.
        for (size_t k = 0; k < spy_calls().size(); ++k) {
            const SpyCall& call_k = spy_calls()[k];
            if (call_k.tag == four_cc("piec") && call_k.slot == piec_slot::shatter_object) {
                burst_at = k;
            }
            if (call_k.tag == four_cc("DOBJ") && call_k.slot == dobj_slot::clear_flags) {
                hide_at = k;
            }
        }
        EXPECT_GT(hide_at, burst_at);
    }
}

// The sound must use the matrix read from the box's object. The stub fills it with known values,
// so the sixteen elements can be followed into the play call.
TEST_F(BoxesTest, APickupSoundsWhereTheBoxObjectStands) {
    std::array<float, 16> heard{};
    // Word 6 is the guest address of the matrix. It is copied while the call runs, since the
    // routine may reuse that memory once it goes on.
    spy_behaviours()[{four_cc("sndm"), sndm_slot::play_at_matrix}] = [&heard](uint8_t* rdram, trelic_context*) {
        const uint32_t m = spy_calls().back().word(6);
        for (uint32_t k = 0; k < 16; ++k) {
            heard[k] = kit::guest_f32(rdram, m + 4 * k);
        }
    };
    init_boxes();
    lay(2, 8, 2);
    run(batl_pickUpBox_offset, {box(2), player(0)});
    ASSERT_EQ(calls_to(four_cc("DOBJ"), dobj_slot::get_joint_matrix).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("DOBJ"), dobj_slot::get_joint_matrix)[0].word(0), first_object + 2);
    EXPECT_EQ(calls_to(four_cc("DOBJ"), dobj_slot::get_joint_matrix)[0].word(1), 0u);
    for (uint32_t k = 0; k < 16; ++k) {
        EXPECT_EQ(heard[k], 0.5f + static_cast<float>(k)) << "the object's node 0 matrix, element " << k;
    }
    spy_behaviours().erase({four_cc("sndm"), sndm_slot::play_at_matrix}); // `heard` ends here
}

// Variant 0 chooses between 134 and 172 and variant 2 between 173 and 174, in both cases by
// whether the draw is below 0.5. Another variant has no cue and makes no draw.
TEST_F(BoxesTest, TheInstantBoxCueDependsOnTheVariantAndOneDraw) {
    const struct {
        int32_t variant;
        float draw;
        int32_t cue; // -1 none
    } cases[] = {{0, 0.25f, 134}, {0, 0.5f, 172}, {2, 0.49f, 173}, {2, 0.99f, 174}, {1, 0.25f, -1}, {5, 0.25f, -1}};
    init_boxes();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << " " << c.draw);
        spy_calls().clear();
        ram.write_u32(box(3) + box_field::variant, static_cast<uint32_t>(c.variant));
        draws_ = {c.draw};
        run(batl_playInstantBoxCue_offset, {box(3)});
        const uint32_t sound = box(3) + box_field::cue_sound;
        ASSERT_EQ(calls_to(four_cc("sndm"), sndm_slot::stop_handle).size(), 1u);
        // The handle is stopped and set up afresh in every case, even when no cue follows, so an
        // old cue ends anyway.
        EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::stop_handle)[0].word(0), sound);
        EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::init_handle).at(0).word(0), sound);
        const auto plays = calls_to(four_cc("sndm"), sndm_slot::play_handle);
        EXPECT_EQ(calls_to(four_cc("MATH"), math_slot::random).size(), c.cue < 0 ? 0u : 1u);
        if (c.cue < 0) {
            EXPECT_TRUE(plays.empty());
            draws_.clear();
            continue;
        }
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].word(0), sound);
        EXPECT_EQ(plays[0].word(1), static_cast<uint32_t>(c.cue));
        EXPECT_EQ(plays[0].word(2), 0x7FEBu);
        // Volume scale b as it is, where the pickup sound multiplies scale a with a value from the
        // data.
        EXPECT_EQ(plays[0].single_word(3), 0.875f);
        EXPECT_EQ(plays[0].single_word(4), 0.5f);
    }
}

// The reach tests.

class ReachTest : public BoxesTest {
protected:
    // The routines take a position by guest address, so it has to lie in emulated RAM.
    uint32_t position(float x, float y, float z) {
        const uint32_t p = alloc(12);
        put_floats(p, {x, y, z});
        return p;
    }
    // The radius travels as its raw bits in an integer word, because it follows a pointer
    // argument. The result in v0 is the index found, or -1 for none.
    int32_t find(uint32_t routine, uint32_t p, float radius) {
        return static_cast<int32_t>(run(routine, {p, bits(radius)}).v0);
    }
    uint32_t letters() const { return battle(battle_state::letters); }
    /// Letter `i` on the field at `point` of spawn list 0, with object `object`.
    void lay_letter(uint32_t i, uint32_t point, uint32_t object, uint32_t state = 1) {
        // No position is stored in a letter: the search takes it from the spawn list by point, and
        // the radius from the display object.
        const uint32_t l = letters() + letter_field::bytes * i;
        ram.write_u32(l + letter_field::state, state);
        ram.write_u32(l + letter_field::spawn_point, point);
        ram.write_u32(l + letter_field::display_object, object);
    }
};

TEST_F(ReachTest, TheHighestIndexInReachOfAPointWinsAndOnlyRecordsOnTheFieldCount) {
    init_boxes();
    set_box_points(6);
    // Points 1 (11.5, -1, 0.25) and 2 (21.5, -2, 0.5); a car between them.
    lay(2, 1, 0);
    lay(5, 2, 0);
    radii_[first_object + 2] = 12.0f;
    radii_[first_object + 5] = 12.0f;
    // Halfway between the two boxes, about 5.03 from each. The reach is (12 + 1) / 2 = 6.5, so
    // both qualify and the index alone decides.
    const uint32_t p = position(16.5f, -1.5f, 0.375f);
    EXPECT_EQ(find(batl_findBoxAt_offset, p, 1.0f), 5);
    ram.write_u32(box(5) + box_field::state, 2);
    EXPECT_EQ(find(batl_findBoxAt_offset, p, 1.0f), 2) << "a held box is never in reach";
    ram.write_u32(box(2) + box_field::state, 0);
    EXPECT_EQ(find(batl_findBoxAt_offset, p, 1.0f), -1) << "nor a free one";
    // A box past the boxes in use is not tested.
    lay(17, 1, 0);
    // Its reach of (50 + 1) / 2 = 25.5 would cover the car easily. It is passed over because only
    // boxes 0 to 15 are in use.
    radii_[first_object + 17] = 50.0f;
    EXPECT_EQ(find(batl_findBoxAt_offset, p, 1.0f), -1);
}

TEST_F(ReachTest, ReachIsHalfTheSumOfTheRadiiFromTheSpawnPoint) {
    init_boxes();
    set_box_points(3);
    // lay() does not move the object, so a box found here must have been measured from its spawn
    // point.
    lay(0, 1, 0); // (11.5, -1, 0.25)
    radii_[first_object] = 1.0f;
    placed_.clear();
    // The distance must be strictly less than half the sum. With radii 1 and 1 the reach is 1.0:
    // 0.99 is found and 1.0 is not. With 1 and 2 it is 1.5: 1.49 is found and 1.5 is not.
    const struct {
        float dx, radius;
        int32_t found;
    } cases[] = {{1.0f, 1.0f, -1}, {0.99f, 1.0f, 0}, {1.49f, 2.0f, 0}, {1.5f, 2.0f, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(find(batl_findBoxAt_offset, position(11.5f + c.dx, -1.0f, 0.25f), c.radius), c.found)
            << c.dx << " " << c.radius;
    }
}

TEST_F(ReachTest, LettersAreFoundOnSpawnListZeroAmongTheLettersInUse) {
    for (uint32_t i = 0; i < 4; ++i) {
        put_floats(battle(battle_state::letter_spawns + 12 * i), {-5.0f * static_cast<float>(i), 3.0f, 0.0f});
    }
    // Letters 0 to 23 are in use, which takes in letters 3 to 10 below and leaves out 25.
    ram.write_u32(letters() + letter_set_field::in_use, 24);
    lay_letter(3, 2, 70);  // (-10, 3, 0)
    lay_letter(8, 2, 71);  // the same point, a higher index
    lay_letter(9, 2, 72, 0);  // waiting
    lay_letter(10, 2, 73, 2); // held
    lay_letter(25, 2, 74);    // past the letters in use
    // Half a unit from point 2. With the stub's default radius of 1 the reach is (1 + 1) / 2 = 1,
    // so each letter at that point is near enough and only state and index decide.
    const uint32_t p = position(-10.5f, 3.0f, 0.0f);
    EXPECT_EQ(find(batl_findLetterAt_offset, p, 1.0f), 8);
    // Letter 8 now falls outside the count, so the next lower match is found.
    ram.write_u32(letters() + letter_set_field::in_use, 8);
    EXPECT_EQ(find(batl_findLetterAt_offset, p, 1.0f), 3);
    // The box points do not count for letters.
    set_box_points(3);
    // This is exactly box point 2, so any use of the box list would find something.
    EXPECT_EQ(find(batl_findLetterAt_offset, position(21.5f, -2.0f, 0.5f), 1.0f), -1);
    // Each letter's own radius from its object.
    const auto gets = calls_to(four_cc("DOBJ"), dobj_slot::get);
    ASSERT_FALSE(gets.empty());
    EXPECT_EQ(gets.back().word(1), 7u);
    EXPECT_EQ(gets.back().word(3), 0u);
}

// The debris bursts.

class BurstTest : public BoxesTest {
protected:
    void SetUp() override {
        BoxesTest::SetUp();
        const auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
        // Word 2 scales the velocity and word 3 is added to z. Words 4 and 5, and 6 and 7, are
        // pairs of a base value and an amount per unit of speed. Word 8 is the life, and words 11
        // and 12 are ids passed to the burst.
        debris_[debris_model] = {0x11, 0x22, f(0.25f), f(1.5f), f(2.0f), f(0.125f), f(3.0f), f(0.0625f),
                                 f(0.375f), 0x33, 0x44, 187, 0xFFFFFFFFu};
        // The negative factor turns the velocity round. Word 11 is all ones and word 12 an id, the
        // reverse of the box's record, so mixing up the two is noticed.
        debris_[mine_model] = {0, 0, f(-0.5f), f(4.0f), f(1.0f), f(1.0f), f(1.0f), f(1.0f), f(2.5f), 0, 0, 0xFFFFFFFFu, 245};
        for (const uint32_t id : {debris_model, bare_model, mine_model}) {
            // Runs after both records are in debris_, since each is copied as its model loads.
            // bare_model has none and loads with a null debris pointer.
            call(qzAssetAcquire, {four_cc("QZMD"), id});
        }
        object_record_ = alloc(0x20);
        car_ = alloc(0xA00);
        for (uint32_t k = 0; k < 0xA00; k += 4) {
            ram.write_u32(car_ + k, 0);
        }
        ram.write_u32(object_record_ + game::battle::battle::player_object::motion, car_);
        ram.write_u32(object_record_ + game::battle::battle::player_object::number, 3);
        ram.write_u32(player(1), object_record_);
        // Done last and followed by a clear, so the tests count only the calls of the burst
        // itself.
        init_boxes();
        spy_calls().clear();
    }
    void set_velocity(float x, float y, float z) {
        put_floats(car_ + game::vehicle::car_motion::car::world_velocity, {x, y, z});
    }

    uint32_t object_record_ = 0;
    uint32_t car_ = 0;
};

// A velocity of (3, 4, 0) has length 5. With the record's numbers the burst gets (0.75, 1, 1.5),
// then 2 + 0.125 x 5 = 2.625 and 3 + 0.0625 x 5 = 3.3125. These are exact in binary, so they are
// compared for equality.
TEST_F(BurstTest, ABoxBurstsWithTheCarsMotionAndRumblesItsController) {
    set_velocity(3.0f, 4.0f, 0.0f); // speed 5
    models_[first_object + 6] = debris_model;
    run(batl_burstBoxDebris_offset, {box(6), player(1)});
    const auto rumbles = calls_to(four_cc("rumb"), rumb_slot::request);
    ASSERT_EQ(rumbles.size(), 1u);
    // The controller is the number in the player's object record, not the player index 1.
    EXPECT_EQ(rumbles[0].word(0), 3u);
    EXPECT_EQ(rumbles[0].single_word(1), 0.5f);
    EXPECT_EQ(rumbles[0].single_word(2), 0.3f);
    EXPECT_EQ(rumbles[0].single_word(3), 0.0f);
    const auto settings = calls_to(four_cc("piec"), piec_slot::set_params);
    ASSERT_EQ(settings.size(), 1u);
    // The life is a float in the record but is passed on as a double, so it fills two argument
    // words, the high half first.
    const uint64_t life = std::bit_cast<uint64_t>(0.375);
    EXPECT_EQ((std::vector<uint32_t>(settings[0].words.begin(), settings[0].words.begin() + 11)),
              (std::vector<uint32_t>{0, 3, static_cast<uint32_t>(life >> 32), static_cast<uint32_t>(life), 1, 0, 5, 3,
                                     2, 0, 0}));
    const auto bursts = calls_to(four_cc("piec"), piec_slot::shatter_object);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].word(0), first_object + 6);
    // Words 11 and 12 of the record arrive here as arguments 1 and 5.
    EXPECT_EQ(bursts[0].word(1), 187u);
    EXPECT_EQ(floats_at(bursts[0].word(2), 3), (std::vector<float>{0.75f, 1.0f, 1.5f})) << "velocity x 0.25, z + 1.5";
    EXPECT_EQ(bursts[0].single_word(3), 2.0f + 0.125f * 5.0f);
    EXPECT_EQ(bursts[0].single_word(4), 3.0f + 0.0625f * 5.0f);
    EXPECT_EQ(bursts[0].word(5), 0xFFFFFFFFu);
}

// At speed 0 what remains is the z push of 1.5 and the two base values, 2 and 3.
TEST_F(BurstTest, ACarStandingStillGivesOnlyThePushAndTheBaseValues) {
    set_velocity(0.0f, 0.0f, 0.0f);
    models_[first_object + 6] = debris_model;
    run(batl_burstBoxDebris_offset, {box(6), player(1)});
    const auto bursts = calls_to(four_cc("piec"), piec_slot::shatter_object);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(floats_at(bursts[0].word(2), 3), (std::vector<float>{0.0f, 0.0f, 1.5f}));
    EXPECT_EQ(bursts[0].single_word(3), 2.0f);
    EXPECT_EQ(bursts[0].single_word(4), 3.0f);
}

// One model is loaded with a null debris pointer, the other is not loaded at all. Both end the
// routine before the rumble, so the controller stays still unless something really bursts.
TEST_F(BurstTest, AModelWithoutDebrisOrNotLoadedBurstsNothingAndDoesNotRumble) {
    set_velocity(3.0f, 4.0f, 0.0f);
    for (const uint32_t model : {bare_model, 229u /* not loaded */}) {
        models_[first_object + 1] = model;
        run(batl_burstBoxDebris_offset, {box(1), player(1)});
    }
    EXPECT_TRUE(calls_to(four_cc("rumb")).empty());
    EXPECT_TRUE(calls_to(four_cc("piec")).empty());
}

TEST_F(BurstTest, AShotBurstsWithItsKindsModelAndALongerRumble) {
    set_velocity(0.0f, 2.0f, 0.0f);
    const uint32_t shot = alloc(60);
    // Clearing the record also makes its first word, the kind, 0.
    for (uint32_t k = 0; k < 60; k += 4) {
        ram.write_u32(shot + k, 0);
    }
    // The shot's display object, which the burst has to receive.
    ram.write_u32(shot + 0x14, 99);
    // Makes sure that kind 0 leads to the model that SetUp gave a debris record. Otherwise the
    // checks below would fail for the wrong reason.
    ASSERT_EQ(data_word(box_data::shot_models), mine_model);
    run(batl_burstShotDebris_offset, {shot, player(1)});
    const auto rumbles = calls_to(four_cc("rumb"), rumb_slot::request);
    ASSERT_EQ(rumbles.size(), 1u);
    // Half a second, against 0.3 for a box.
    EXPECT_EQ(rumbles[0].single_word(2), 0.5f);
    const auto bursts = calls_to(four_cc("piec"), piec_slot::shatter_object);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].word(0), 99u);
    EXPECT_EQ(bursts[0].word(1), 0xFFFFFFFFu);
    // The speed is 2 and the factor -0.5, so y becomes -1 and z is the push of 4. x is 0 x -0.5, a
    // negative zero, which still compares equal to 0.
    EXPECT_EQ(floats_at(bursts[0].word(2), 3), (std::vector<float>{0.0f, -1.0f, 4.0f}));
    EXPECT_EQ(bursts[0].single_word(3), 1.0f + 1.0f * 2.0f);
    EXPECT_EQ(bursts[0].word(5), 245u);
    // Another kind takes its own model, which has no debris here.
    ram.write_u32(shot, 1);
    spy_calls().clear();
    run(batl_burstShotDebris_offset, {shot, player(1)});
    EXPECT_TRUE(calls_to(four_cc("piec")).empty());
}

} // namespace
} // namespace battle_boxes_test
