// The shots and the mine: the shot set at the start, the colour callback, the pool's
// takeover of a live shot, the switch between free and live, the pass over the live shots,
// the mine drop and the two flying launches, and the mine's contact test (the owner's
// immunity, the highest index in reach), its going off when its life runs out or a car sets
// it off, and the knock-out cues.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "battle_world.h"
#include "game/car/camera.h"
#include "game/car/rumble.h"
#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/world/explosions.h"

namespace battle_shots_test {
namespace {

using namespace battle_test;
namespace kit = game::kit;
namespace shot = game::battle::battle::shot;
namespace shot_data = game::battle::battle::shot_data;
namespace mine_data = game::battle::battle::mine_data;
namespace box_data = game::battle::battle::box_data;
namespace object_field = game::battle::battle::player_object;
namespace camm = game::car::camera;
namespace dobj_slot = game::engine::display_objects::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace expl_slot = game::world::explosions::slot;
namespace rumb_slot = game::car::rumble::slot;

using Matrix = std::array<float, 16>;
// Sixteen elements in four groups of four: the axes sit at 0, 4 and 8 and the translation at 12 to
// 14, the layout every index into a Matrix below relies on.
constexpr Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Shots take the handles 100 to 119 and cars 40 to 43. The ranges must stay apart, because the
// matrix, model and radius maps are keyed by handle alone and serve both.
constexpr uint32_t first_shot_object = 100;
constexpr uint32_t first_car_object = 40;
// The two scales differ so that a sound played with the wrong one fails its register check. Both
// are exact in binary, so products can be compared bit for bit.
constexpr float effect_volume = 0.75f;
constexpr float cue_volume = 0.625f;

/// A call of a sibling routine standing in at its offset.
int32_t energy_result = 0;

template <uint32_t Offset>
void logged(uint8_t* rdram, trelic_context* ctx) {
    const kit::Arguments a(rdram, ctx);
    log_routine_call(Offset, rdram, ctx);
    if constexpr (Offset == batl::batl_changeEnergy_offset) {
        // The energy rules leave the victim protected; the mine takes it away again.
        kit::guest_put_f32(rdram, a.word(0) + battle_player::protection, 2.5f);
        // The result is signed: the mine test feeds -1, 0 and 1 through here, and just the
        // negative one counts as a knock-out.
        kit::return_signed(ctx, energy_result);
    } else {
        kit::return_unsigned(ctx, 0);
    }
}

// Common ground for the shot tests. The engine modules are spied on and given small behaviours
// backed by the maps below, while the battle routines run for real except for those replaced
// through module_stand_ins_.
class ShotsTest : public BattleWorld {
protected:
    // Static because the constructor calls it to build the base's argument, before any member of
    // this class exists.
    static std::set<uint32_t> spies() {
        std::set<uint32_t> tags = spied();
        tags.insert(four_cc("MATH")); // random draws as a test scripts them
        return tags;
    }
    ShotsTest() : BattleWorld(spies()) {
        use_program_float_matrices();
        // Filled in the constructor rather than in SetUp, so that a derived fixture can append its
        // own entries in its constructor and still be ahead of the load() call in SetUp.
        module_stand_ins_ = {
            {batl::module.tag(), batl::batl_changeEnergy_offset, logged<batl::batl_changeEnergy_offset>},
            {batl::module.tag(), batl::batl_burstShotDebris_offset, logged<batl::batl_burstShotDebris_offset>}};
    }

    // The order matters: the base is set up first, then the behaviours are installed, then load()
    // runs, so that whatever loading calls already meets them. The shots are made again last, once
    // the handles are known.
    void SetUp() override {
        routine_calls().clear();
        // A namespace variable outlives the fixture, so a value left by one test would otherwise
        // decide the knock-out in the next.
        energy_result = 0;
        BattleWorld::SetUp();
        auto& b = spy_behaviours();
        // Takes the scripted draws in order. An empty queue yields 0, so a test that doesn't care
        // about randomness needs no script and still gets a repeatable result.
        b[{four_cc("MATH"), math_slot::random}] = [this](uint8_t*, trelic_context* ctx) {
            float r = 0.0f;
            if (!draws_.empty()) {
                r = draws_.front();
                draws_.pop_front();
            }
            kit::return_single(ctx, r);
        };
        // A negative input gives 0 instead of a NaN, which would make every later distance
        // comparison false.
        b[{four_cc("MATH"), math_slot::sqrt}] = [](uint8_t*, trelic_context* ctx) {
            const float x = ctx->f12.fl;
            kit::return_single(ctx, x < 0.0f ? 0.0f : std::sqrt(x));
        };
        // Handles are handed out in sequence, which is what makes the handle of shot i predictable
        // once the counter is set to first_shot_object.
        b[{four_cc("DOBJ"), dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, next_object_++);
        };
        b[{four_cc("DOBJ"), dobj_slot::set_model}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            models_[a.word(0)] = a.word(1);
        };
        // The sixteen floats are copied out at call time, because the third argument is only an
        // address whose contents may change later. The joint argument is ignored: one matrix is
        // kept per object.
        b[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            Matrix m{};
            for (uint32_t e = 0; e < 16; ++e) {
                m[e] = kit::guest_f32(rdram, a.word(2) + 4 * e);
            }
            matrices_[a.word(0)] = m;
        };
        // Serves both what the routines stored and what place_car put in the map. An object nobody
        // has placed reads as the identity, so at the origin.
        b[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const auto found = matrices_.find(a.word(0));
            const Matrix& m = found != matrices_.end() ? found->second : identity;
            for (uint32_t e = 0; e < 16; ++e) {
                kit::guest_put_f32(rdram, a.word(2) + 4 * e, m[e]);
            }
        };
        // Answers the radius key alone; for any other key the destination is left untouched. An
        // object without an entry has radius 1.
        b[{four_cc("DOBJ"), dobj_slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            if (a.word(1) == game::engine::display_objects::get_key::radius) {
                const auto r = radii_.find(a.word(0));
                kit::guest_put_f32(rdram, a.word(2), r != radii_.end() ? r->second : 1.0f);
            }
        };
        b[{four_cc("sndm"), sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, effect_volume);
        };
        b[{four_cc("sndm"), sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, cue_volume);
        };
        // Returns the same effect number on each start until a test changes it; -1 plays the part
        // of a refusal.
        b[{four_cc("UPFX"), upfx_slot::start}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_signed(ctx, next_effect_);
        };
        // Keeps the position itself, since the logged call holds just the address it was read
        // from.
        b[{four_cc("expl"), expl_slot::spawn}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t at = kit::Arguments(rdram, ctx).word(0);
            explosions_.push_back(
                {kit::guest_f32(rdram, at), kit::guest_f32(rdram, at + 4), kit::guest_f32(rdram, at + 8)});
        };
        load();
        set_players(2);
        // The shots made again on known objects: shot i's is first_shot_object + i.
        next_object_ = first_shot_object;
        run(batl::batl_initShots_offset, {shot(0)});
        // Forgets the calls made by loading and by the shot set-up, so that the counts in a test
        // cover its own calls.
        spy_calls().clear();
        routine_calls().clear();
    }

    /// `count` players, car i with display object first_car_object + i and controller 5 + i.
    void set_players(uint32_t count) {
        // Touches the count and the first `count` records. Records past it keep their earlier
        // cars, which lets a test leave a car in place and shut it out by the count alone.
        ram.write_u32(battle(battle_state::player_count), count);
        for (uint32_t i = 0; i < count; ++i) {
            // A new block is allocated on each call, so a second call replaces the car pointers;
            // an address read earlier then refers to the old car.
            const uint32_t car = zeroed(0x20);
            ram.write_u32(car + object_field::camera, zeroed(0x40));
            ram.write_u32(car + object_field::number, 5 + i);
            ram.write_u32(car + object_field::display_object, first_car_object + i);
            ram.write_u32(player(i, battle_player::object), car);
        }
    }
    // Clears word by word, so `bytes` has to be a multiple of four, or the last write runs past
    // the block.
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        for (uint32_t b = 0; b < bytes; b += 4) {
            ram.write_u32(block + b, 0);
        }
        return block;
    }
    // Follows the pointer at the start of the player record to the car and reads the field there.
    // This depends on the car pointer being the record's first word.
    uint32_t car_field(uint32_t i, uint32_t field) { return ram.read_u32(ram.read_u32(player(i)) + field); }

    // Addresses record i by its stride with no range check; the pool has records 0 to 19.
    uint32_t shot(uint32_t i) const { return battle(battle_state::shots + i * shot::bytes); }
    // Signed, since the effect field uses -1 for none.
    int32_t shot_word(uint32_t i, uint32_t field) { return static_cast<int32_t>(ram.read_u32(shot(i) + field)); }
    float shot_float(uint32_t i, uint32_t field) { return float_at(shot(i) + field); }
    uint32_t object(uint32_t i) const { return first_shot_object + i; }
    // Writes four fields straight into the record and bypasses activation, so no display or effect
    // call is logged. Owner, target, position and model keep their old contents; a test that needs
    // them sets them itself.
    void make_live(uint32_t i, int32_t kind, float life, int32_t effect = -1) {
        ram.write_u32(shot(i) + shot::kind, static_cast<uint32_t>(kind));
        ram.write_u32(shot(i) + shot::state, 1);
        ram.write_u32(shot(i) + shot::life, bits(life));
        ram.write_u32(shot(i) + shot::effect, static_cast<uint32_t>(effect));
    }
    /// Car `i` placed by `m`.
    void place_car(uint32_t i, const Matrix& m) { matrices_[first_car_object + i] = m; }
    // An unturned placement: the axes stay those of the identity and just elements 12 to 14
    // change.
    static Matrix at(float x, float y, float z) {
        Matrix m = identity;
        m[12] = x, m[13] = y, m[14] = z;
        return m;
    }
    /// A car turned about its first axis (up a slope) and about its third (heading), at (x, y, z).
    static Matrix sloped(float x, float y, float z) {
        // Slope 0.5 and heading 1.25 radians: unequal angles, far from a right angle, so that
        // swapped axes or a flipped sign give visibly different numbers.
        const float cs = std::cos(0.5f), ss = std::sin(0.5f), ch = std::cos(1.25f), sh = std::sin(1.25f);
        // The second group is the direction the car faces and the third its up axis. The mine test
        // steps back along the second; the flying shots step out along both.
        return {ch, sh, 0, 0, -sh * cs, ch * cs, ss, 0, sh * ss, -ch * ss, cs, 0, x, y, z, 1};
    }
    // Keeps the order of adds and clears for one object, because the final state depends on it:
    // adding 2 and 1 and then clearing 1 leaves 2 set, while clearing first would leave both.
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

    // Draws still to be returned, front first.
    std::deque<float> draws_;
    uint32_t next_object_ = 1;
    // Any number from 0 up counts as a started effect; 7 is merely easy to recognise in the
    // checks.
    int32_t next_effect_ = 7;
    std::map<uint32_t, uint32_t> models_;
    // Latest placement by handle, written both by the tests and by the routines under test.
    std::map<uint32_t, Matrix> matrices_;
    std::map<uint32_t, float> radii_;
    std::vector<std::array<float, 3>> explosions_;
};

using Flags = std::vector<std::array<uint32_t, 2>>;
constexpr uint32_t add = dobj_slot::add_flags, clear = dobj_slot::clear_flags;

TEST_F(ShotsTest, TheStartMakesTwentyFreeMinesEachWithItsObjectCallbackAndPlacement) {
    // Fresh data, as at the module's load.
    for (uint32_t b = 0; b < 20 * shot::bytes; b += 4) {
        ram.write_u32(shot(0) + b, 0);
    }
    // Setting the counter back gives the repeated set-up the same handles as the one in SetUp, so
    // object(i) still names shot i's object.
    next_object_ = first_shot_object;
    run(batl::batl_initShots_offset, {shot(0)});

    const auto sets = calls_to(four_cc("DOBJ"), dobj_slot::set);
    const auto handles = calls_to(four_cc("sndm"), sndm_slot::init_handle);
    ASSERT_EQ(sets.size(), 20u);
    // Four for each of the twenty shots: the two sound handles of a record are initialised twice
    // over. The inner loop below checks that they alternate, the sound first and the cue second.
    ASSERT_EQ(handles.size(), 80u);
    for (uint32_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shot_word(i, shot::kind), 0);
        EXPECT_EQ(shot_word(i, shot::state), 0);
        EXPECT_EQ(shot_word(i, shot::target), 0);
        EXPECT_EQ(shot_word(i, shot::owner), 0);
        EXPECT_EQ(shot_word(i, shot::effect), -1);
        EXPECT_EQ(static_cast<uint32_t>(shot_word(i, shot::object)), object(i));
        EXPECT_EQ(models_[object(i)], data_word(box_data::shot_models));
        EXPECT_EQ(matrices_[object(i)], identity);
        // Passing the shot as the last register argument ties the callback to its record, so the
        // colour routine can look up the kind at drawing time and follows a record that changes
        // kind.
        EXPECT_EQ(sets[i].registers(),
                  (std::array<uint32_t, 4>{object(i), 4, cell(batl::batl_setShotColor_offset), shot(i)}));
        EXPECT_EQ(sets[i].word(4), 0u);
        EXPECT_EQ(flag_calls(object(i)), (Flags{{clear, 2}, {clear, 1}}));
        for (uint32_t h = 0; h < 4; ++h) {
            EXPECT_EQ(handles[4 * i + h].word(0), shot(i) + (h % 2 == 0 ? shot::sound : shot::cue_sound));
        }
    }
    // The fresh effect word reads as effect 0.
    const auto stops = calls_to(four_cc("UPFX"), upfx_slot::fade_out);
    ASSERT_EQ(stops.size(), 20u);
    for (const SpyCall& c : stops) {
        EXPECT_EQ(c.word(0), 0u);
    }
}

// A colour takes three floats, so kind k starts 12 * k bytes into the table: kind 2 reads offsets
// 24, 28 and 32. The expected values come from the program's own data, not from literals.
TEST_F(ShotsTest, TheColourCallbackGivesTheKindsColourAtHalfAlpha) {
    for (uint32_t kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        ram.write_u32(shot(4) + shot::kind, kind);
        spy_calls().clear();
        run(batl::batl_setShotColor_offset, {shot(4)});
        const auto colours = calls_to(four_cc("GMGR"), gmgr_slot::set_prim_fill_color_f);
        ASSERT_EQ(colours.size(), 1u);
        // The first two floats travel in f12 and f14 and the other two in integer registers, hence
        // the two ways of reading them.
        EXPECT_EQ(colours[0].f12, data_float(shot_data::colours + 12 * kind));
        EXPECT_EQ(colours[0].f14, data_float(shot_data::colours + 12 * kind + 4));
        EXPECT_EQ(colours[0].single_word(2), data_float(shot_data::colours + 12 * kind + 8));
        EXPECT_EQ(colours[0].single_word(3), 0.5f);
    }
}

// Without overrides the lives run from 5.0 to 24.0, so record 0 would win. Each case lowers some
// lives or frees some records to move the choice elsewhere.
TEST_F(ShotsTest, TheFirstFreeRecordIsTakenElseTheLiveOneWithTheLeastLifeLowestIndexOnEqualLives) {
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, float>> lives; // over 5 + i
        // Listed as 9 then 3 in one case to show that the lowest free index wins, whatever order
        // the records were freed in.
        std::vector<uint32_t> free;
        bool same_lives;
        uint32_t expected;
    } cases[] = {
        {"all live: the least life", {{7, 1.0f}}, {}, false, 7},
        {"all live: the lowest index of equal least lives", {{12, 0.5f}, {4, 0.5f}, {15, 0.5f}}, {}, false, 4},
        {"all live: the last record", {{19, -0.25f}}, {}, false, 19},
        {"all live, every life the same: the first", {}, {}, true, 0},
        {"a later smaller life", {{2, 3.0f}, {11, 2.75f}}, {}, false, 11},
        {"a free record before any life", {{7, 1.0f}}, {9, 3}, false, 3},
        {"the first record free", {}, {0}, false, 0},
        {"only the last record free", {{1, 0.0f}}, {19}, false, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < 20; ++i) {
            // The kinds cycle through 0, 1 and 2 so that a choice swayed by the kind would show
            // up.
            make_live(i, static_cast<int32_t>(i % 3), c.same_lives ? 3.0f : 5.0f + static_cast<float>(i));
        }
        for (const auto& [i, life] : c.lives) {
            ram.write_u32(shot(i) + shot::life, bits(life));
        }
        for (uint32_t i : c.free) {
            ram.write_u32(shot(i) + shot::state, 0);
        }
        spy_calls().clear();
        EXPECT_EQ(run(batl::batl_allocShot_offset).v0, shot(c.expected));
        EXPECT_TRUE(spy_calls().empty()) << "the choice alone: nothing freed";
    }
}

TEST_F(ShotsTest, ALaunchIntoAFullPoolTakesOverTheShotWithTheLeastLifeEndingOnlyItsTrail) {
    for (uint32_t i = 0; i < 20; ++i) {
        // Record i carries effect 30 + i, so the number in the fade call tells which shot was
        // displaced. Record 6 has life 8.0 - 0.25 * 6 = 6.5 and effect 36.
        make_live(i, 1, 8.0f - 0.25f * static_cast<float>(i % 7), 30 + static_cast<int32_t>(i));
        ram.write_u32(shot(i) + shot::owner, player(0));
    }
    // Lives 8.0 down to 6.5 repeat; records 6 and 13 hold the least, 6 first.
    next_effect_ = 51;
    run(batl::batl_fireStraightShot_offset, {player(1)});
    EXPECT_EQ(shot_word(6, shot::kind), 2);
    EXPECT_EQ(shot_word(6, shot::state), 1);
    EXPECT_EQ(shot_float(6, shot::life), 10.0f);
    EXPECT_EQ(static_cast<uint32_t>(shot_word(6, shot::owner)), player(1));
    EXPECT_EQ(shot_word(6, shot::effect), 51);
    // The old trail fades out rather than hanging where the shot was; its sounds play on.
    const auto fades = calls_to(four_cc("UPFX"), upfx_slot::fade_out);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].word(0), 36u);
    EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::stop_handle).empty());
    // Record 13 had the same life as the one taken; finding it unchanged shows that a single
    // record was displaced.
    EXPECT_EQ(shot_word(13, shot::kind), 1);
    EXPECT_EQ(shot_float(13, shot::life), 6.5f);
    EXPECT_EQ(static_cast<uint32_t>(shot_word(13, shot::owner)), player(0));
}

TEST_F(ShotsTest, ActivationShowsTheKindsModelAndDeactivationHidesItAndEndsItsTrail) {
    ram.write_u32(shot(3) + shot::kind, 2);
    // An old effect number is planted to see what activation does with it.
    ram.write_u32(shot(3) + shot::effect, 9);
    run(batl::batl_activateShot_offset, {shot(3)});
    EXPECT_EQ(shot_word(3, shot::state), 1);
    EXPECT_EQ(models_[object(3)], data_word(box_data::shot_models + 8));
    // Activation resets the number without fading the effect, as the lack of effect calls below
    // confirms. Whoever reuses a live record must end its trail first, or the number is lost and
    // the effect can't be ended.
    EXPECT_EQ(shot_word(3, shot::effect), -1);
    EXPECT_EQ(flag_calls(object(3)), (Flags{{add, 2}, {add, 1}}));
    EXPECT_TRUE(calls_to(four_cc("UPFX")).empty());

    const struct {
        int32_t effect;
        bool stopped;
    } cases[] = {{9, true}, {0, true}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        make_live(3, 1, 4.0f, c.effect);
        spy_calls().clear();
        run(batl::batl_deactivateShot_offset, {shot(3)});
        EXPECT_EQ(shot_word(3, shot::state), 0);
        EXPECT_EQ(shot_word(3, shot::effect), -1);
        EXPECT_EQ(flag_calls(object(3)), (Flags{{clear, 2}, {clear, 1}}));
        const auto stops = calls_to(four_cc("UPFX"), upfx_slot::fade_out);
        ASSERT_EQ(stops.size(), c.stopped ? 1u : 0u);
        if (c.stopped) {
            EXPECT_EQ(static_cast<int32_t>(stops[0].word(0)), c.effect);
        }
        const auto handles = calls_to(four_cc("sndm"), sndm_slot::init_handle);
        // Initialising the handles without stopping them detaches the record from its sounds,
        // leaving it ready for a new shot while the old sounds carry on.
        ASSERT_EQ(handles.size(), 2u);
        EXPECT_EQ(handles[0].word(0), shot(3) + shot::sound);
        EXPECT_EQ(handles[1].word(0), shot(3) + shot::cue_sound);
        EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::stop_handle).empty()) << "its sounds play to their end";
    }
}

TEST_F(ShotsTest, AMineStandsUprightTwoUnitsBehindTheCarWithItsDropSound) {
    // The car is tilted and turned so that a mine which copied its axes would differ from the
    // upright one expected.
    place_car(1, sloped(3.0f, 4.0f, 5.0f));
    // A stale target is planted, as a reused record might hold one; the launch has to clear it.
    ram.write_u32(shot(0) + shot::target, 0x1234);
    run(batl::batl_dropMine_offset, {player(1)});
    EXPECT_EQ(shot_word(0, shot::kind), 0);
    EXPECT_EQ(shot_word(0, shot::state), 1);
    EXPECT_EQ(shot_word(0, shot::target), 0);
    EXPECT_EQ(shot_float(0, shot::life), 30.0f);
    EXPECT_EQ(static_cast<uint32_t>(shot_word(0, shot::owner)), player(1));
    const Matrix car = sloped(3.0f, 4.0f, 5.0f);
    const Matrix& mine = matrices_[object(0)];
    // The axes are compared exactly because they should be the identity itself. The position goes
    // through arithmetic that may round differently here, so it gets a small tolerance.
    for (uint32_t e = 0; e < 12; ++e) {
        EXPECT_EQ(mine[e], identity[e]) << e;
    }
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(mine[12 + k], car[12 + k] - 2.0f * car[4 + k], 1e-5f) << k;
        // The position is held twice, in the record and in the object's matrix, and the two have
        // to agree exactly.
        EXPECT_EQ(shot_float(0, shot::position + 4 * k), mine[12 + k]);
    }
    EXPECT_EQ(mine[15], 1.0f);
    // Activation sets both flags, so the launch has to clear flag 1 after it; done the other way
    // round, activation would set it again.
    EXPECT_EQ(flag_calls(object(0)), (Flags{{add, 2}, {add, 1}, {clear, 1}})) << "drawn, out of the queries";
    const auto sounds = calls_to(four_cc("sndm"), sndm_slot::play_handle);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].registers(),
              (std::array<uint32_t, 4>{shot(0) + shot::sound, 128, 0x7FF5, bits(effect_volume)}));
    EXPECT_EQ(sounds[0].single_word(4), 1.0f);
    EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::play_at_matrix).empty());
    EXPECT_TRUE(calls_to(four_cc("UPFX")).empty());
}

TEST_F(ShotsTest, AFlyingShotLeavesInTheCarsOrientationWithItsSoundAndTrail) {
    // Both launches share every check except the kind, which also selects the model, and the
    // address of the launch volume.
    const struct {
        uint32_t routine;
        int32_t kind;
        uint32_t volume;
    } cases[] = {{batl::batl_fireHomingShot_offset, 1, shot_data::homing_launch_volume},
                 {batl::batl_fireStraightShot_offset, 2, shot_data::straight_launch_volume}};
    const Matrix car = sloped(-7.0f, 12.0f, 2.5f);
    place_car(0, car);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Frees record 0 so that the second launch lands there too. Otherwise the first shot would
        // still be live and the second would go to record 1.
        run(batl::batl_deactivateShot_offset, {shot(0)});
        ram.write_u32(shot(0) + shot::target, 0x1234);
        spy_calls().clear();
        run(c.routine, {player(0)});
        EXPECT_EQ(shot_word(0, shot::kind), c.kind);
        EXPECT_EQ(shot_word(0, shot::state), 1);
        EXPECT_EQ(shot_word(0, shot::target), 0);
        EXPECT_EQ(shot_float(0, shot::life), 10.0f);
        EXPECT_EQ(static_cast<uint32_t>(shot_word(0, shot::owner)), player(0));
        EXPECT_EQ(models_[object(0)], data_word(box_data::shot_models + 4 * static_cast<uint32_t>(c.kind)));
        const Matrix& m = matrices_[object(0)];
        for (uint32_t e = 0; e < 12; ++e) {
            EXPECT_EQ(m[e], car[e]) << e;
        }
        for (uint32_t k = 0; k < 3; ++k) {
            // The start point is one unit ahead of the car and one unit up, both measured along
            // the car's own axes, so it tilts with the car on a slope.
            EXPECT_NEAR(m[12 + k], car[12 + k] + car[4 + k] + car[8 + k], 1e-5f) << k;
            EXPECT_EQ(shot_float(0, shot::position + 4 * k), m[12 + k]);
        }
        // The reverse of the mine: flag 2 is the one cleared after activation.
        EXPECT_EQ(flag_calls(object(0)), (Flags{{add, 2}, {add, 1}, {clear, 2}})) << "queried, shown by its trail";

        const auto sounds = calls_to(four_cc("sndm"), sndm_slot::play_at_matrix);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].registers(), (std::array<uint32_t, 4>{shot(0) + shot::sound, 129, 0x7FF5,
                                                                  bits(data_float(c.volume) * effect_volume)}));
        EXPECT_EQ(sounds[0].single_word(4), 1.0f);
        EXPECT_EQ(sounds[0].single_word(5), 0.0f);

        const auto starts = calls_to(four_cc("UPFX"), upfx_slot::start);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].word(0), 6u);
        EXPECT_EQ(shot_word(0, shot::effect), 7);
        const auto params = calls_to(four_cc("UPFX"), upfx_slot::set_params);
        ASSERT_EQ(params.size(), 1u);
        // The parameters form one variable-length list of keys and values. Floats are widened to
        // doubles there and take two words each, so the three coordinates fill words 2 to 7.
        const SpyCall& p = params[0];
        EXPECT_EQ(p.word(0), 7u);
        EXPECT_EQ(p.word(1), 0x1010u);
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(double_at(p, 2 + 2 * k), static_cast<double>(m[12 + k])) << k;
        }
        // This key is in word 8, yet its first double starts at word 10: doubles are aligned to an
        // even word, so word 9 is padding and isn't checked.
        EXPECT_EQ(p.word(8), 0x1003u);
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(double_at(p, 10 + 2 * k), 1.0) << k;
        }
        EXPECT_EQ(p.word(16), 0x1026u);
        EXPECT_EQ(p.word(17), 1u);
        EXPECT_EQ(p.word(18), 0u);
        const auto restarts = calls_to(four_cc("UPFX"), upfx_slot::restart);
        ASSERT_EQ(restarts.size(), 1u);
        EXPECT_EQ(restarts[0].word(0), 7u);
    }
}

TEST_F(ShotsTest, WithNoIdleTrailTheShotFliesWithoutOne) {
    // A refused start must leave -1 in the record and end the effect set-up there; setting
    // parameters or restarting would pass -1 on as an effect number.
    next_effect_ = -1;
    run(batl::batl_fireHomingShot_offset, {player(1)});
    EXPECT_EQ(shot_word(0, shot::state), 1);
    EXPECT_EQ(shot_word(0, shot::effect), -1);
    EXPECT_EQ(calls_to(four_cc("UPFX"), upfx_slot::start).size(), 1u);
    EXPECT_TRUE(calls_to(four_cc("UPFX"), upfx_slot::set_params).empty());
    EXPECT_TRUE(calls_to(four_cc("UPFX"), upfx_slot::restart).empty());
}

class ShotPassTest : public ShotsTest {
protected:
    // The base constructor assigns the whole list and runs first, so these entries have to be
    // appended rather than assigned. Replacing the three updates leaves the pass over the records
    // as the thing tested.
    ShotPassTest() {
        module_stand_ins_.push_back(
            {batl::module.tag(), batl::batl_updateMine_offset, logged<batl::batl_updateMine_offset>});
        module_stand_ins_.push_back(
            {batl::module.tag(), batl::batl_updateHomingShot_offset, logged<batl::batl_updateHomingShot_offset>});
        module_stand_ins_.push_back(
            {batl::module.tag(), batl::batl_updateStraightShot_offset, logged<batl::batl_updateStraightShot_offset>});
    }
};

// A record is passed on when its state is exactly 1 and its kind is 0, 1 or 2. Of the eight
// records prepared, numbers 1, 4, 5 and 6 fail one of these, which leaves four calls; record 19
// shows that the pass reaches the end.
TEST_F(ShotPassTest, EachLiveShotGoesToTheUpdateOfItsKindInIndexOrder) {
    make_live(0, 0, 1.0f);
    ram.write_u32(shot(1) + shot::kind, 1); // free
    make_live(2, 1, 1.0f);
    make_live(3, 2, 1.0f);
    make_live(4, 3, 1.0f);  // no such kind
    make_live(5, -1, 1.0f); // no such kind
    make_live(6, 0, 1.0f);
    ram.write_u32(shot(6) + shot::state, 2); // neither free nor live
    make_live(19, 2, 1.0f);
    run(batl::batl_updateShots_offset);
    ASSERT_EQ(routine_calls().size(), 4u);
    const std::array<std::pair<uint32_t, uint32_t>, 4> expected = {
        std::pair{batl::batl_updateMine_offset, shot(0)}, std::pair{batl::batl_updateHomingShot_offset, shot(2)},
        std::pair{batl::batl_updateStraightShot_offset, shot(3)},
        std::pair{batl::batl_updateStraightShot_offset, shot(19)}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(routine_calls()[i].offset, expected[i].first) << i;
        EXPECT_EQ(routine_calls()[i].words[0], expected[i].second) << i;
    }
    EXPECT_TRUE(spy_calls().empty());
}

// The mine: shot 0 dropped by player 0, at the origin, radius 2.0; cars of radius 3.0, so a
// car is in contact below 2.5 units.
class MineTest : public ShotsTest {
protected:
    // Builds on the base set-up, then widens the battle to four players. The mine starts with life
    // 29, above the immunity limit of 27, so its owner begins out of harm's way.
    void SetUp() override {
        ShotsTest::SetUp();
        set_players(4);
        make_live(0, 0, 29.0f);
        ram.write_u32(shot(0) + shot::owner, player(0));
        matrices_[object(0)] = at(0.0f, 0.0f, 0.0f);
        // Contact is at half the sum of the radii: (2.0 + 3.0) / 2 = 2.5.
        radii_[object(0)] = 2.0f;
        for (uint32_t i = 0; i < 4; ++i) {
            radii_[first_car_object + i] = 3.0f;
            // Cars are parked at x = 40, 50, 60 and 70, well beyond 2.5, so a car touches the mine
            // only after a test moves it there.
            place_car(i, at(40.0f + 10.0f * static_cast<float>(i), 0.0f, 0.0f));
        }
        spy_calls().clear();
    }
    // The result is read as signed because -1 means no contact. The limit is handed over as raw
    // bits, since a float that follows an integer argument travels in an integer register.
    int32_t contact(float immunity = 27.0f) {
        return static_cast<int32_t>(run(batl::batl_findMineContact_offset, {shot(0), bits(immunity)}).v0);
    }
    void update() { run(batl::batl_updateMine_offset, {shot(0)}); }
};

TEST_F(MineTest, TheContactIsTheHighestPlayerInReachWithTheOwnerSafeWhileTheLifeIsAtTheImmunity) {
    // The owner is spared while life >= immunity: 27.0 against 27.0 is safe, 26.75 against 27.0 is
    // not, and 26.75 against 20.0 is safe again. The others have no such grace. Reach is strict,
    // so 2.25 touches and 2.5 doesn't, and among several the index decides, not the distance:
    // player 1 at 1.5 is chosen over player 0 at 0.5.
    const struct {
        const char* name;
        float life;
        float immunity;
        uint32_t players;
        std::vector<std::pair<uint32_t, float>> cars; // player and distance along y
        int32_t expected;
    } cases[] = {
        {"nobody near", 29.0f, 27.0f, 4, {}, -1},
        {"the owner, life above the immunity", 29.0f, 27.0f, 4, {{0, 0.0f}}, -1},
        {"the owner, life at the immunity", 27.0f, 27.0f, 4, {{0, 1.0f}}, -1},
        {"the owner, life below the immunity", 26.75f, 27.0f, 4, {{0, 1.0f}}, 0},
        {"the immunity as given", 26.75f, 20.0f, 4, {{0, 1.0f}}, -1},
        {"another player at once", 29.99f, 27.0f, 4, {{2, 2.25f}}, 2},
        {"two in reach: the higher", 29.0f, 27.0f, 4, {{1, 0.5f}, {3, 2.0f}}, 3},
        {"two in reach with the owner: the higher", 12.0f, 27.0f, 4, {{0, 0.5f}, {1, 1.5f}}, 1},
        {"at exactly half the radii", 29.0f, 27.0f, 4, {{2, 2.5f}}, -1},
        {"a player past the battle's count", 29.0f, 27.0f, 3, {{3, 0.0f}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a count of 3, player 3's car still stands on the mine and its record is still
        // valid, so nothing but the count keeps it out.
        ram.write_u32(battle(battle_state::player_count), c.players);
        ram.write_u32(shot(0) + shot::life, bits(c.life));
        // Parks every car again, so that one moved by the previous case can't be picked up in this
        // one.
        for (uint32_t i = 0; i < 4; ++i) {
            place_car(i, at(40.0f + 10.0f * static_cast<float>(i), 0.0f, 0.0f));
        }
        for (const auto& [i, d] : c.cars) {
            place_car(i, at(0.0f, d, 0.0f));
        }
        EXPECT_EQ(contact(c.immunity), c.expected);
    }
}

TEST_F(MineTest, AMineWhoseLifeRunsOutGoesOffWithoutHarmingAnyone) {
    // Read from the program's data so that the first case lands on exactly zero after one update:
    // a life equal to the frame time must already count as run out.
    const float frame = float_at(batl_globals::frame_time);
    const struct {
        float life;
        bool goes_off;
    } cases[] = {{frame, true}, {0.01f, true}, {-1.0f, true}, {0.04f, false}};
    // Player 1's car stands on the mine throughout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.life);
        make_live(0, 0, c.life);
        matrices_[object(0)] = at(6.0f, -2.0f, 1.5f);
        // Half a unit from the mine and belonging to a player who isn't the owner, so contact
        // would be found if it were looked for. That no energy changes in the expiry cases shows
        // that running out comes first and ends the update.
        place_car(1, at(6.0f, -1.5f, 1.5f));
        spy_calls().clear();
        routine_calls().clear();
        explosions_.clear();
        update();
        // The life is reduced by one frame in every case, including one that was already negative;
        // it isn't clamped at zero.
        EXPECT_EQ(shot_float(0, shot::life), c.life - frame);
        if (!c.goes_off) {
            // A life of 0.04 outlasts one frame, so the update goes on to the contact test and
            // finds player 1.
            EXPECT_EQ(calls_of(batl::batl_changeEnergy_offset).size(), 1u) << "still armed: the car sets it off";
            continue;
        }
        EXPECT_EQ(shot_word(0, shot::state), 0);
        const auto sounds = calls_to(four_cc("sndm"), sndm_slot::play_at_matrix);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].registers(),
                  (std::array<uint32_t, 4>{shot(0) + shot::sound, 44, 0x7FF5,
                                           bits(data_float(mine_data::expiry_volume) * effect_volume)}));
        EXPECT_EQ(sounds[0].single_word(4), 1.0f);
        EXPECT_EQ(sounds[0].single_word(5), 0.0f);
        ASSERT_EQ(explosions_.size(), 1u);
        EXPECT_EQ(explosions_[0], (std::array<float, 3>{6.0f, -2.0f, 1.5f}));
        EXPECT_EQ(calls_to(four_cc("expl"), expl_slot::spawn)[0].single_word(1), 75.0f);
        EXPECT_TRUE(routine_calls().empty()) << "no damage, no debris";
        EXPECT_TRUE(calls_to(four_cc("camm")).empty());
        EXPECT_TRUE(calls_to(four_cc("rumb")).empty());
        EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::play_handle).empty());
    }
}

TEST_F(MineTest, ACarThatSetsItOffIsHitAndAKnockOutPlaysACue) {
    // Just a negative result from the energy routine counts as a knock-out; 0 is the boundary and
    // plays no cue.
    const struct {
        int32_t energy;
        bool cue;
    } cases[] = {{0, false}, {1, false}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.energy);
        energy_result = c.energy;
        make_live(0, 0, 20.0f);
        matrices_[object(0)] = at(1.0f, 2.0f, 3.0f);
        // Players 1 and 2 both on it: 2 is hit.
        place_car(1, at(1.0f, 2.5f, 3.0f));
        // Player 2 stands 1.0 away and player 1 just 0.5, so being hit in spite of the greater
        // distance shows the higher index winning here too.
        place_car(2, at(1.0f, 1.0f, 3.0f));
        ram.write_u32(player(2, battle_player::protection), bits(4.0f));
        // A draw of 0.5 falls in the middle third and so selects cue 176, the middle one of three.
        draws_ = {0.5f};
        spy_calls().clear();
        routine_calls().clear();
        explosions_.clear();
        update();

        const auto camera = calls_to(four_cc("camm"), camm::slot::set_attributes);
        ASSERT_EQ(camera.size(), 1u);
        EXPECT_EQ(camera[0].registers(), (std::array<uint32_t, 4>{car_field(2, object_field::camera), 18, 3, 0}));
        EXPECT_EQ(double_at(camera[0], 4), 1.0);
        EXPECT_EQ(camera[0].word(6), 0u);
        const auto energy = calls_of(batl::batl_changeEnergy_offset);
        ASSERT_EQ(energy.size(), 1u);
        // The victim comes first and the mine's owner second, followed by a signed change: -0.35
        // takes energy away.
        EXPECT_EQ(energy[0].words, (std::array<uint32_t, 4>{player(2), player(0), bits(-0.35f), 1}));
        const auto rumble = calls_to(four_cc("rumb"), rumb_slot::request);
        ASSERT_EQ(rumble.size(), 1u);
        // Rumble goes to the controller number kept in the victim's car, here 5 + 2 = 7, not to
        // the player index.
        EXPECT_EQ(rumble[0].registers(), (std::array<uint32_t, 4>{7, bits(0.5f), bits(0.3f), bits(0.0f)}));
        EXPECT_EQ(float_at(player(2, battle_player::protection)), 0.0f) << "whatever the energy rules set";

        const auto sounds = calls_to(four_cc("sndm"), sndm_slot::play_at_matrix);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].registers(),
                  (std::array<uint32_t, 4>{shot(0) + shot::sound, 65, 0x7FF5,
                                           bits(data_float(mine_data::contact_volume) * effect_volume)}));
        const auto cues = calls_to(four_cc("sndm"), sndm_slot::play_handle);
        ASSERT_EQ(cues.size(), c.cue ? 1u : 0u);
        if (c.cue) {
            EXPECT_EQ(cues[0].registers(),
                      (std::array<uint32_t, 4>{shot(0) + shot::cue_sound, 176, 0x7FEB, bits(cue_volume)}));
        }
        ASSERT_EQ(explosions_.size(), 1u);
        EXPECT_EQ(explosions_[0], (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
        const auto bursts = calls_of(batl::batl_burstShotDebris_offset);
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_EQ(bursts[0].words[0], shot(0));
        EXPECT_EQ(bursts[0].words[1], player(2));
        EXPECT_EQ(shot_word(0, shot::state), 0);
        // The mine has no trail, its effect being -1, so its deactivation fades nothing.
        EXPECT_EQ(calls_to(four_cc("UPFX"), upfx_slot::fade_out).size(), 0u);
    }
}

TEST_F(MineTest, TheKnockOutCueIsOneOfThreeDrawnAtRandom) {
    // The outcomes match 175 plus the whole part of three times the draw: 0.333 gives 0.999 and so
    // 175, 0.34 gives 1.02 and so 176, 0.67 gives 2.01 and so 177. A draw of exactly 1.0 would
    // give 178 and is held at 177.
    const struct {
        float draw;
        uint32_t cue;
    } cases[] = {{0.0f, 175}, {0.333f, 175}, {0.34f, 176}, {0.66f, 176}, {0.67f, 177}, {0.9999f, 177}, {1.0f, 177}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        draws_ = {c.draw};
        spy_calls().clear();
        // Called directly on a record that is free, which shows that the cue depends on neither
        // the shot's state nor its kind.
        run(batl::batl_playKnockOutCue_offset, {shot(5)});
        const auto cues = calls_to(four_cc("sndm"), sndm_slot::play_handle);
        ASSERT_EQ(cues.size(), 1u);
        EXPECT_EQ(cues[0].registers(),
                  (std::array<uint32_t, 4>{shot(5) + shot::cue_sound, c.cue, 0x7FEB, bits(cue_volume)}));
        EXPECT_EQ(cues[0].single_word(4), 0.5f);
        EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::stop_handle).empty());
    }
}

TEST_F(MineTest, TheOwnerDrivesThroughItsOwnMineForTheFirstThreeSeconds) {
    set_players(2);
    radii_[first_car_object] = 3.0f;
    place_car(0, at(0.0f, 0.0f, 0.0f));
    // Frees record 0 so that the drop below takes it again; the radius and the final state check
    // are tied to that record.
    run(batl::batl_deactivateShot_offset, {shot(0)});
    run(batl::batl_dropMine_offset, {player(0)});
    radii_[object(0)] = 2.0f;
    // The mine stands 2 units behind the car, which stays on it.
    int frames = 0;
    // Runs the whole pass over the shots rather than the mine's update alone. The limit of 200
    // frames makes a mine that never goes off fail the checks below instead of looping for ever.
    while (calls_of(batl::batl_changeEnergy_offset).empty() && frames < 200) {
        run(batl::batl_updateShots_offset);
        ++frames;
    }
    // Thirty frames a second: the life falls below 27 at the 90th or 91st, as the sums round.
    EXPECT_GE(frames, 90) << "safe while the life is 27 or more";
    // A mine dropped with life 30 needs 3 seconds, or 90 frames, to come down to 27. If the
    // rounded sum is still 27 or a hair above at frame 90, one more frame is needed.
    EXPECT_LE(frames, 91);
    const auto energy = calls_of(batl::batl_changeEnergy_offset);
    ASSERT_EQ(energy.size(), 1u);
    // Once the grace is over the owner is an ordinary victim, so the same player appears both as
    // the one hit and as the one credited.
    EXPECT_EQ(energy[0].words[0], player(0));
    EXPECT_EQ(energy[0].words[1], player(0));
    EXPECT_EQ(shot_word(0, shot::state), 0);
}

} // namespace
} // namespace battle_shots_test
