// A battle player's frame, its weapons and its pick-ups: the view effects' timers and the
// camera values they leave, the timers, the held weapon and its uses, the marker over the
// car, the letters and boxes the car touches and the win at the arena's goal. The
// letters', boxes', energy and shot routines the player code calls stand in at their
// offsets and log their arguments.
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "battle_world.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/ui/controller.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"

namespace battle_player_test {
namespace {

using namespace battle_test;
namespace kit = game::kit;
namespace camm = game::car::camera;
namespace cara_slot = game::car::car::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace cont_slot = game::engine::controller::slot;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace object_field = game::battle::battle::player_object;

// The letters' records as the player code reads them.
constexpr uint32_t letter_bytes = batl::letter::bytes, letter_sound = batl::letter::sound,
                   letter_target = batl::letter_set::target;
constexpr uint32_t box_bytes = batl::weapon_box::bytes, box_variant = batl::weapon_box::variant;

/// A call of a sibling routine standing in at its offset.
int32_t letter_in_reach = -1;
int32_t box_in_reach = -1;
std::vector<float> letter_query_position; // the three floats findLetterAt's a0 pointed at

template <uint32_t Offset>
void logged(uint8_t* rdram, trelic_context* ctx) {
    const kit::Arguments a(rdram, ctx);
    // The call is logged before the answer is chosen, so each stood-in routine leaves an entry,
    // whatever branch follows.
    log_routine_call(Offset, rdram, ctx);
    if constexpr (Offset == batl::batl_findLetterAt_offset) {
        // The log keeps only the pointer, so the three floats are copied during the call, while
        // the caller's buffer still holds them.
        letter_query_position = {kit::guest_f32(rdram, a.word(0)), kit::guest_f32(rdram, a.word(0) + 4),
                                 kit::guest_f32(rdram, a.word(0) + 8)};
        kit::return_signed(ctx, letter_in_reach);
    } else if constexpr (Offset == batl::batl_findBoxAt_offset) {
        kit::return_signed(ctx, box_in_reach);
    } else {
        kit::return_unsigned(ctx, 0);
    }
}

// The tests run the player routines for real on a small world made of guest memory blocks. What
// those routines call is either a spied engine module or a stood-in sibling, so a test checks the
// state left in the records and the calls made on the way.
class BattlePlayer : public BattleWorld {
protected:
    // The camera's starting value. It is exact in binary, so its products with factors such as -1
    // and 2.5 can be compared for equality.
    static constexpr float camera_value = 0.875f;
    static constexpr float car_radius = 1.75f;

    BattlePlayer() {
        // The routines under test, such as batl_updatePlayer, batl_useHeldWeapon and
        // batl_checkPickups, are not in this list and so run as the module's own code, also when
        // one calls another.
        module_stand_ins_ = {
            {batl::module.tag(), batl::batl_findLetterAt_offset, logged<batl::batl_findLetterAt_offset>},
            {batl::module.tag(), batl::batl_takeLetter_offset, logged<batl::batl_takeLetter_offset>},
            {batl::module.tag(), batl::batl_queueLetterRespawn_offset, logged<batl::batl_queueLetterRespawn_offset>},
            {batl::module.tag(), batl::batl_findBoxAt_offset, logged<batl::batl_findBoxAt_offset>},
            {batl::module.tag(), batl::batl_pickUpBox_offset, logged<batl::batl_pickUpBox_offset>},
            {batl::module.tag(), batl::batl_freeBox_offset, logged<batl::batl_freeBox_offset>},
            {batl::module.tag(), batl::batl_changeEnergy_offset, logged<batl::batl_changeEnergy_offset>},
            {batl::module.tag(), batl::batl_playInstantBoxCue_offset, logged<batl::batl_playInstantBoxCue_offset>},
            {batl::module.tag(), batl::batl_dropMine_offset, logged<batl::batl_dropMine_offset>},
            {batl::module.tag(), batl::batl_fireHomingShot_offset, logged<batl::batl_fireHomingShot_offset>},
            {batl::module.tag(), batl::batl_fireStraightShot_offset, logged<batl::batl_fireStraightShot_offset>}};
    }

    void SetUp() override {
        // These globals outlive a test, so an index left by the previous one would put a letter or
        // box in reach here.
        letter_in_reach = -1;
        box_in_reach = -1;
        letter_query_position.clear();
        BattleWorld::SetUp();
        load();
        // The entry's set-up frees every box; the tests count only their own calls.
        routine_calls().clear();
        ram.write_u32(cell(batl_state::player_module), acquire(four_cc("plyr")));
        ram.write_u32(cell(batl_state::motion_module), acquire(four_cc("motn")));
        ram.write_u32(cell(batl_state::car_module), acquire(four_cc("cara")));
        set_players(2);
        // Six letters make a full set and -1 marks that nobody has won yet. The tests on scoring
        // and on the goal rely on both.
        ram.write_u32(battle(battle_state::letters + letter_target), 6);
        ram.write_u32(battle(battle_state::winner), static_cast<uint32_t>(-1));
        put_floats(battle(battle_state::saved_tint), {0.125f, 0.25f, 0.375f});
        auto& b = spy_behaviours();
        // Each car's node 0 sits at (10 + object, 20, 30); the marker's matrix is kept.
        b[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Elements 0, 5, 10 and 15 are the diagonal, so this writes an identity matrix. The
            // position then goes to bytes 48, 52 and 56, elements 12 to 14; display object 41
            // stands at (51, 20, 30).
            for (uint32_t e = 0; e < 16; ++e) {
                kit::guest_put_f32(rdram, a.word(2) + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
            }
            kit::guest_put_f32(rdram, a.word(2) + 48, 10.0f + static_cast<float>(a.word(0)));
            kit::guest_put_f32(rdram, a.word(2) + 52, 20.0f);
            kit::guest_put_f32(rdram, a.word(2) + 56, 30.0f);
        };
        b[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Emptied first, so the vector holds the last matrix set and its size stays 16 even
            // after several calls.
            marker_matrix_.clear();
            for (uint32_t e = 0; e < 16; ++e) {
                marker_matrix_.push_back(kit::guest_f32(rdram, a.word(2) + 4 * e));
            }
        };
        b[{four_cc("DOBJ"), dobj_slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Only the radius is answered; a request for another key leaves the caller's output as
            // it was.
            if (a.word(1) == game::engine::display_objects::get_key::radius) {
                kit::guest_put_f32(rdram, a.word(2), car_radius);
            }
        };
        // The two volume scales differ, so the volume passed to a play call tells which one was
        // read: 0.75 for the charge's loop, 0.625 for the single cues.
        b[{four_cc("sndm"), sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, 0.75f);
        };
        b[{four_cc("sndm"), sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, 0.625f);
        };
        spy_calls().clear();
    }

    /// `count` players, each with a car: player object, vehicle, camera, display object
    /// 40 + i and marker 60 + i.
    void set_players(uint32_t count) {
        // Every call allocates new, zeroed blocks and points the player records at them, so
        // addresses read before a second call no longer belong to the players. The other fields of
        // a player record, such as timers and score, are not reset.
        ram.write_u32(battle(battle_state::player_count), count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t car = zeroed(0x80), vehicle = zeroed(0x800), camera = zeroed(camm::record::size);
            ram.write_u32(car + object_field::motion, vehicle);
            ram.write_u32(car + object_field::appearance, 0x1230 + i);
            ram.write_u32(car + object_field::camera, camera);
            ram.write_u32(car + object_field::number, i);
            ram.write_u32(car + object_field::display_object, 40 + i);
            // Speeds, appearances and object ids all depend on i, so data taken from the wrong
            // player shows up in the comparison.
            ram.write_u32(vehicle + game::vehicle::car_motion::car::speed, bits(12.5f + static_cast<float>(i)));
            ram.write_u32(camera + camm::record::fov_y, bits(camera_value));
            ram.write_u32(player(i, battle_player::object), car);
            ram.write_u32(player(i, battle_player::marker), 60 + i);
        }
    }
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        // Clears whole words, so the size has to be a multiple of 4; with 6 bytes the second word
        // would be written past the end of the block.
        for (uint32_t b = 0; b < bytes; b += 4) {
            ram.write_u32(block + b, 0);
        }
        return block;
    }
    // These helpers follow the pointers in guest memory at each call, so they stay right after
    // set_players() has replaced the blocks.
    uint32_t car(uint32_t i) { return ram.read_u32(player(i, battle_player::object)); }
    uint32_t camera(uint32_t i) { return ram.read_u32(car(i) + object_field::camera); }
    uint32_t vehicle(uint32_t i) { return ram.read_u32(car(i) + object_field::motion); }
    float player_float(uint32_t i, uint32_t offset) { return float_at(player(i, offset)); }
    void set_player_float(uint32_t i, uint32_t offset, float value) { ram.write_u32(player(i, offset), bits(value)); }

    /// A weapon box of `kind` (record `index` of the BoxSet) held by player `i` with `uses`.
    uint32_t hold_box(uint32_t i, int32_t kind, int32_t uses, uint32_t index = 3) {
        // The kind is the first word of a box record. The record's state is not touched, so a test
        // that depends on it has to write it as well.
        const uint32_t box = battle(battle_state::boxes + index * box_bytes);
        ram.write_u32(box, static_cast<uint32_t>(kind));
        ram.write_u32(player(i, battle_player::held_box), box);
        ram.write_u32(player(i, battle_player::box_uses_left), static_cast<uint32_t>(uses));
        return box;
    }
    void press_fire(bool pressed) {
        // The answer is the same for every controller and button, so a test that cares which one
        // was asked must look at the logged arguments.
        spy_behaviours()[{four_cc("CONT"), cont_slot::is_pressed}] = [pressed](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, pressed ? 1 : 0);
        };
    }
    /// Seeds the real random generator so that the next draw r gives trunc(3 r) == `effect`.
    void seed_for_effect(int32_t effect) {
        // Tries seeds from 1 up, draws once and keeps the seed whose draw falls in the wanted
        // third: 0.5 gives trunc(1.5) = 1. The generator is then seeded again, since the trial has
        // used up the draw that the routine is meant to get. A test must not draw in between.
        const uint32_t math = ram.read_u32(batl_words::scalar_math);
        for (uint32_t seed = 1;; ++seed) {
            call_slot(math, math_slot::seed_random, {seed});
            if (static_cast<int32_t>(3.0f * call_slot(math, math_slot::random).f0) == effect) {
                call_slot(math, math_slot::seed_random, {seed});
                return;
            }
        }
    }
    /// The camera calls that set value 9, as (camera, value) pairs, after checking their form.
    std::vector<std::pair<uint32_t, double>> camera_value_sets() {
        std::vector<std::pair<uint32_t, double>> sets;
        for (const SpyCall& c : calls_to(four_cc("camm"), camm::slot::set_attributes)) {
            // The arguments form a list of attribute and value pairs: the mode with 0, then the
            // value itself as a double that fills words 4 and 5, then the end mark in word 6.
            EXPECT_EQ(c.word(1), camm::attribute::fov_mode);
            EXPECT_EQ(c.word(2), 0u);
            EXPECT_EQ(c.word(3), camm::attribute::fov_y);
            EXPECT_EQ(c.word(6), camm::attribute::end);
            sets.emplace_back(c.word(0), double_at(c, 4));
        }
        return sets;
    }
    /// The sound manager's calls on `handle`, by slot (the volume reads take no handle).
    std::vector<uint32_t> sound_slots_on(uint32_t handle) {
        std::vector<uint32_t> slots;
        for (const SpyCall& c : calls_to(four_cc("sndm"))) {
            // The volume reads are left out by slot because their word 0 is not an argument and
            // could happen to equal the handle.
            if (c.word(0) == handle && c.slot != sndm_slot::get_volume_scale_a && c.slot != sndm_slot::get_volume_scale_b) {
                slots.push_back(c.slot);
            }
        }
        return slots;
    }

    std::vector<float> marker_matrix_;
};

TEST_F(BattlePlayer, AWhiteoutCountsDownAndGivesTheCameraItsSavedTintBackWhenItEnds) {
    const float ft = 1.0f / 30.0f;
    struct Case {
        float timer, after;
        bool restored;
    };
    // One step is about 0.033, so 0.02 would pass 0: the timer is clamped to 0 and the tint comes
    // back in that same update. A timer of 0 is already over and restores nothing again, and -1
    // marks a whiteout that does not run down.
    for (const Case c : {Case{0.5f, 0.5f - ft, false}, Case{0.02f, 0.0f, true}, Case{-1.0f, -1.0f, false},
                         Case{0.0f, 0.0f, false}}) {
        // Recognisable values that the update would not produce, so a tint or flag rewritten in
        // the wrong case is noticed. They are written again for each case because a restore
        // overwrites them.
        put_floats(camera(0) + camm::record::fog_current + camm::fog::colour, {0.9f, 0.9f, 0.9f, 0.5f, 0.5f});
        ram.write_u32(camera(0) + camm::record::fog_fixed, 7);
        set_player_float(0, battle_player::whiteout, c.timer);
        run(batl::batl_updatePlayer_offset, {player(0)});
        EXPECT_EQ(player_float(0, battle_player::whiteout), c.after) << c.timer;
        const std::vector<float> tint = floats_at(camera(0) + camm::record::fog_current + camm::fog::colour, 5);
        if (c.restored) {
            // The first three floats are the saved tint from the set-up; the two after it and the
            // flag go to 0, 1 and 1.
            EXPECT_EQ(tint, (std::vector<float>{0.125f, 0.25f, 0.375f, 0.0f, 1.0f}));
            EXPECT_EQ(ram.read_u32(camera(0) + camm::record::fog_fixed), 1u);
        } else {
            EXPECT_EQ(tint, (std::vector<float>{0.9f, 0.9f, 0.9f, 0.5f, 0.5f})) << c.timer;
            EXPECT_EQ(ram.read_u32(camera(0) + camm::record::fog_fixed), 7u);
        }
    }
}

TEST_F(BattlePlayer, AFlipOrAZoomThatRunsOutSetsCameraValueNineBack) {
    const float ft = 1.0f / 30.0f;
    // The factor that undoes a zoom is read from the module's own data, so the expectation follows
    // that data and not a copied number.
    const float restore = data_float(batl_state::zoom_restore_factor);
    struct Case {
        uint32_t timer, active;
        double factor;
    };
    for (const Case effect : {Case{battle_player::flip_time, battle_player::flip_active, -1.0},
                              Case{battle_player::zoom_time, battle_player::zoom_active, restore}}) {
        struct Step {
            int32_t active;
            float timer, after;
            int32_t active_after;
            bool ends;
        };
        // The timer counts only while the effect is active: 0.02 ends an active effect, but stays
        // 0.02 when the active word is 0. With -1 the effect is permanent, so neither the timer
        // nor the active word changes and the camera is left alone.
        for (const Step s : {Step{1, 0.02f, 0.0f, 0, true}, Step{1, 0.5f, 0.5f - ft, 1, false},
                             Step{0, 0.02f, 0.02f, 0, false}, Step{1, -1.0f, -1.0f, 1, false}}) {
            spy_calls().clear();
            ram.write_u32(player(0, effect.active), static_cast<uint32_t>(s.active));
            set_player_float(0, effect.timer, s.timer);
            run(batl::batl_updatePlayer_offset, {player(0)});
            EXPECT_EQ(player_float(0, effect.timer), s.after);
            EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player(0, effect.active))), s.active_after);
            const auto sets = camera_value_sets();
            if (s.ends) {
                ASSERT_EQ(sets.size(), 1u);
                EXPECT_EQ(sets[0].first, camera(0));
                // The product is formed in single precision and then widened, as the camera call
                // takes a double. Ending a flip gives -1 times 0.875, which is -0.875.
                EXPECT_EQ(sets[0].second, static_cast<double>(static_cast<float>(effect.factor) * camera_value));
            } else {
                EXPECT_TRUE(sets.empty()) << s.timer;
            }
            // Both effects use the same player record, so the first must be switched off before
            // the second is tried, or its end could add a camera call.
            ram.write_u32(player(0, effect.active), 0);
            set_player_float(0, effect.timer, 0.0f);
        }
    }
}

TEST_F(BattlePlayer, TheFrameCopiesTheSpeedRunsThePlayerStepAndCountsTheTimersDown) {
    const float ft = 1.0f / 30.0f;
    // The protection of 0.01 is shorter than one step and ends at about -0.023, while the charge
    // of 0.5 has time left.
    set_player_float(1, battle_player::protection, 0.01f);
    set_player_float(1, battle_player::charge, 0.5f);
    run(batl::batl_updatePlayer_offset, {player(1)});
    EXPECT_EQ(player_float(1, battle_player::speed), 13.5f);
    const auto steps = calls_to(four_cc("plyr"), plyr_slot::process_input);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].word(0), car(1));
    EXPECT_EQ(player_float(1, battle_player::protection), 0.01f - ft); // below 0, not clamped
    EXPECT_EQ(player_float(1, battle_player::charge), 0.5f - ft);
    // While charge remains, the car's look must not be set; otherwise it would be rewritten on
    // every frame.
    EXPECT_TRUE(calls_to(four_cc("cara")).empty());

    // The charge runs out: the car looks plain again and its loop stops.
    set_player_float(1, battle_player::charge, 0.02f);
    run(batl::batl_updatePlayer_offset, {player(1)});
    const auto looks = calls_to(four_cc("cara"), cara_slot::set);
    ASSERT_EQ(looks.size(), 1u);
    // 0x1231 is the appearance of player 1. The third argument is 12 here and 13 when the charge
    // starts, so the two calls undo each other.
    EXPECT_EQ(looks[0].registers(), (std::array<uint32_t, 4>{0x1231, 9, 12, 0}));
    EXPECT_EQ(sound_slots_on(player(1, battle_player::charge_sound)), (std::vector<uint32_t>{sndm_slot::stop_handle}));
    // Only the sign matters at the end of the charge, so the test does not fix whether the timer
    // is clamped.
    EXPECT_LE(player_float(1, battle_player::charge), 0.0f);
}

TEST_F(BattlePlayer, TheMarkerIsDrawnTwoUnitsOverTheCar) {
    run(batl::batl_updatePlayer_offset, {player(1)});
    const auto sets = calls_to(four_cc("DOBJ"), dobj_slot::set_joint_matrix);
    ASSERT_EQ(sets.size(), 1u);
    // Both the car's position and the marker's matrix concern joint 0, so the marker moves as a
    // whole.
    EXPECT_EQ(sets[0].word(0), 61u);
    EXPECT_EQ(sets[0].word(1), 0u);
    ASSERT_EQ(marker_matrix_.size(), 16u);
    EXPECT_EQ(marker_matrix_[12], 51.0f); // the car object 41's node
    EXPECT_EQ(marker_matrix_[13], 20.0f);
    // The car's node is at z 30 and the marker gets 32: z is the upward axis, and x and y stay
    // those of the car.
    EXPECT_EQ(marker_matrix_[14], 32.0f);
    // The car's matrix is handed on with only the height changed, so its diagonal is still there.
    EXPECT_EQ(marker_matrix_[0], 1.0f);
    const auto flags = calls_to(four_cc("DOBJ"), dobj_slot::add_flags);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].word(0), 61u);
    EXPECT_EQ(flags[0].word(1), 2u);
}

TEST_F(BattlePlayer, AHeldWeaponIsUsedOnAPressAndFreedOnceItsUsesAreSpent) {
    struct Case {
        bool held, pressed;
        int32_t uses, uses_after;
        bool fired, freed;
    };
    // Holding two uses, a press fires and leaves one. With one use, the press fires and the box is
    // freed in the same update. A held box with no uses is freed without firing, even on a press.
    // With no box, a stray count of -2 is set to 0.
    for (const Case c : {Case{true, true, 2, 1, true, false}, Case{true, true, 1, 0, true, true},
                         Case{true, false, 3, 3, false, false}, Case{true, true, 0, 0, false, true},
                         Case{false, true, -2, 0, false, false}}) {
        routine_calls().clear();
        press_fire(c.pressed);
        // The box is given first in every case because this also writes the count of uses; the
        // pointer is then cleared for the case without a box. Kind 0 drops a mine, so the mine
        // calls count the shots.
        const uint32_t box = hold_box(0, 0, c.uses);
        if (!c.held) {
            ram.write_u32(player(0, battle_player::held_box), 0);
        }
        run(batl::batl_updatePlayer_offset, {player(0)});
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(player(0, battle_player::box_uses_left))), c.uses_after) << c.uses;
        EXPECT_EQ(calls_of(batl::batl_dropMine_offset).size(), c.fired ? 1u : 0u) << c.uses;
        const auto frees = calls_of(batl::batl_freeBox_offset);
        ASSERT_EQ(frees.size(), c.freed ? 1u : 0u) << c.uses;
        if (c.freed) {
            EXPECT_EQ(frees[0].words[0], box);
        }
        EXPECT_EQ(ram.read_u32(player(0, battle_player::held_box)), c.held && !c.freed ? box : 0u) << c.uses;
    }
}

/// The module's own box routines in place of the stand-in, so the box set counts the frees.
class BattlePlayerWithBoxes : public BattlePlayer {
protected:
    BattlePlayerWithBoxes() {
        // The base constructor has already filled the list and the module is loaded later in
        // SetUp, so removing the entry here is enough to let the module's own free routine run.
        std::erase_if(module_stand_ins_, [](const auto& s) { return s.offset == batl::batl_freeBox_offset; });
    }
    int32_t free_boxes() {
        return static_cast<int32_t>(ram.read_u32(battle(battle_state::boxes + batl::box_set::free_boxes)));
    }
};

TEST_F(BattlePlayerWithBoxes, AKnockedOutPlayersBoxIsFreedAgainOnItsNextUpdate) {
    const uint32_t box = hold_box(1, 2, 3);
    // The state is written here because hold_box() fills only the kind and the player's side.
    ram.write_u32(box + batl::weapon_box::state, static_cast<uint32_t>(batl::box_state::held));
    set_player_float(1, battle_player::protection, 0.0f);
    // The entry's set-up has already freed boxes, so the counts are compared with this starting
    // value and not with fixed numbers.
    const int32_t before = free_boxes();

    run(batl::batl_penalizeKnockOut_offset, {player(1), 0});
    EXPECT_EQ(free_boxes(), before + 1);
    EXPECT_EQ(ram.read_u32(box + batl::weapon_box::state), static_cast<uint32_t>(batl::box_state::free));
    EXPECT_EQ(ram.read_u32(player(1, battle_player::held_box)), box) << "the record still points at the box";
    EXPECT_EQ(ram.read_u32(player(1, battle_player::box_uses_left)), 0u);

    run(batl::batl_updatePlayer_offset, {player(1)});
    EXPECT_EQ(free_boxes(), before + 2) << "the one box counted free twice";
    EXPECT_EQ(ram.read_u32(player(1, battle_player::held_box)), 0u);
    EXPECT_EQ(ram.read_u32(box + batl::weapon_box::state), static_cast<uint32_t>(batl::box_state::free));
    // Freeing a box also starts its timer at the set's respawn delay.
    EXPECT_EQ(float_at(box + batl::weapon_box::timer),
              float_at(battle(battle_state::boxes + batl::box_set::respawn_delay)));

    run(batl::batl_updatePlayer_offset, {player(1)});
    EXPECT_EQ(free_boxes(), before + 2) << "and no more";
}

TEST_F(BattlePlayer, EachWeaponKindActsOnlyOnANewPressOfR) {
    struct Case {
        int32_t kind;
        uint32_t routine; // 0: none of the shot routines
        bool boost, used;
    };
    for (const bool pressed : {false, true}) {
        // Kinds 0 to 2 call a shot routine, 4 starts the boost, and 3 takes up a use without
        // either. Kinds 7 and -1 are outside the known ones: they spend nothing. Kinds 5 and 6
        // have tests of their own, since they change the car's look or the opponents' views.
        for (const Case c : {Case{0, batl::batl_dropMine_offset, false, true},
                             Case{1, batl::batl_fireHomingShot_offset, false, true},
                             Case{2, batl::batl_fireStraightShot_offset, false, true}, Case{3, 0, false, true},
                             Case{4, 0, true, true}, Case{7, 0, false, false}, Case{-1, 0, false, false}}) {
            routine_calls().clear();
            spy_calls().clear();
            press_fire(pressed);
            hold_box(1, c.kind, 4);
            run(batl::batl_useHeldWeapon_offset, {player(1)});
            const auto presses = calls_to(four_cc("CONT"), cont_slot::is_pressed);
            // The controller is asked only when the kind is known, and also when the answer will
            // be no.
            ASSERT_EQ(presses.size(), c.used ? 1u : 0u) << c.kind;
            if (c.used) {
                // The controller number comes from the player object, 1 for player 1, and the mask
                // is the R button.
                EXPECT_EQ(presses[0].word(0), 1u); // the car's controller
                EXPECT_EQ(presses[0].word(1), 0x0010u);
            }
            const bool acts = pressed && c.used;
            // A use is spent only when the weapon acts, so four become three on a press and stay
            // four without one.
            EXPECT_EQ(ram.read_u32(player(1, battle_player::box_uses_left)), acts ? 3u : 4u) << c.kind;
            if (c.routine != 0 && acts) {
                ASSERT_EQ(routine_calls().size(), 1u) << c.kind;
                EXPECT_EQ(routine_calls()[0].offset, c.routine);
                EXPECT_EQ(routine_calls()[0].words[0], player(1));
            } else {
                EXPECT_TRUE(routine_calls().empty()) << c.kind;
            }
            const auto boosts = calls_to(four_cc("motn"), motn_slot::start_boost);
            ASSERT_EQ(boosts.size(), c.boost && acts ? 1u : 0u) << c.kind;
            if (!boosts.empty()) {
                // The boost acts on the vehicle behind the player object, not on the player
                // record.
                EXPECT_EQ(boosts[0].word(0), vehicle(1));
            }
        }
    }
}

TEST_F(BattlePlayer, TheChargeChangesTheCarsLookAndStartsItsLoop) {
    press_fire(true);
    hold_box(0, 5, 1);
    run(batl::batl_useHeldWeapon_offset, {player(0)});
    // The charge lasts 10 seconds, as batl_updatePlayer takes one thirtieth off per frame.
    EXPECT_EQ(player_float(0, battle_player::charge), 10.0f);
    const auto looks = calls_to(four_cc("cara"), cara_slot::set);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].registers(), (std::array<uint32_t, 4>{0x1230, 9, 13, 0}));
    const uint32_t handle = player(0, battle_player::charge_sound);
    // The handle is stopped and set up again before it plays, so a loop still running from an
    // earlier charge does not go on beside the new one.
    EXPECT_EQ(sound_slots_on(handle), (std::vector<uint32_t>{sndm_slot::stop_handle, sndm_slot::init_handle,
                                                             sndm_slot::play_handle_persistent}));
    const auto plays = calls_to(four_cc("sndm"), sndm_slot::play_handle_persistent);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].registers(), (std::array<uint32_t, 4>{handle, 155, 20000, bits(0.75f)}));
    EXPECT_EQ(ram.read_u32(player(0, battle_player::box_uses_left)), 0u);
}

TEST_F(BattlePlayer, AViewEffectReachesEveryOpponentButTheUserWithItsCue) {
    // With three players the user, player 1, has an opponent on either side, so a loop that ends
    // at the user or skips the wrong index is caught.
    set_players(3);
    struct Case {
        int32_t effect;
        uint32_t timer, active; // active 0: the whiteout
        uint32_t cue;
        double factor;
    };
    // The draw picks the effect: 0 the whiteout, 1 the zoom by 2.5, 2 the flip by -1. Each has its
    // own timer and its own cue; the whiteout has no active word and does not touch the camera
    // value.
    for (const Case c : {Case{0, battle_player::whiteout, 0, 160, 0.0},
                         Case{1, battle_player::zoom_time, battle_player::zoom_active, 223, 2.5},
                         Case{2, battle_player::flip_time, battle_player::flip_active, 159, -1.0}}) {
        for (uint32_t i = 0; i < 3; ++i) {
            for (const uint32_t field : {battle_player::whiteout, battle_player::zoom_time, battle_player::flip_time,
                                         battle_player::zoom_active, battle_player::flip_active}) {
                // The effects of the previous case would still be running, and a start on an
                // active zoom or flip does not set the camera again. A zero word is also 0.0f, so
                // one write clears timers and flags alike.
                ram.write_u32(player(i, field), 0);
            }
        }
        spy_calls().clear();
        press_fire(true);
        hold_box(1, 6, 2);
        seed_for_effect(c.effect);
        run(batl::batl_useHeldWeapon_offset, {player(1)});
        for (const uint32_t i : {0u, 2u}) {
            EXPECT_EQ(player_float(i, c.timer), 10.0f) << c.effect << " " << i;
            if (c.active != 0) {
                EXPECT_EQ(ram.read_u32(player(i, c.active)), 1u);
            }
        }
        EXPECT_EQ(player_float(1, c.timer), 0.0f) << c.effect;
        const auto sets = camera_value_sets();
        if (c.active != 0) {
            ASSERT_EQ(sets.size(), 2u);
            EXPECT_EQ(sets[0].first, camera(0));
            EXPECT_EQ(sets[1].first, camera(2));
            // The zoom turns 0.875 into 2.1875 and the flip into -0.875, once for each opponent in
            // player order.
            EXPECT_EQ(sets[0].second, static_cast<double>(static_cast<float>(c.factor) * camera_value));
        } else {
            EXPECT_TRUE(sets.empty());
            // The whiteout works through the camera's fog instead: the flag is set for an opponent
            // and stays 0 for the user.
            EXPECT_EQ(ram.read_u32(camera(2) + camm::record::fog_fixed), 1u);
            EXPECT_EQ(ram.read_u32(camera(1) + camm::record::fog_fixed), 0u);
        }
        // The cue plays once, on the user's own weapon handle, however many opponents are hit.
        const uint32_t handle = player(1, battle_player::weapon_sound);
        EXPECT_EQ(sound_slots_on(handle),
                  (std::vector<uint32_t>{sndm_slot::stop_handle, sndm_slot::init_handle, sndm_slot::play_handle}));
        const auto plays = calls_to(four_cc("sndm"), sndm_slot::play_handle);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].registers(), (std::array<uint32_t, 4>{handle, c.cue, 0x7FEB, bits(0.625f)}));
        EXPECT_EQ(plays[0].single_word(4), 0.5f);
        EXPECT_EQ(ram.read_u32(player(1, battle_player::box_uses_left)), 1u);
    }
}

TEST_F(BattlePlayer, StartingAFlipOrAZoomAgainRestartsItsTimerWithoutTheFactorTwice) {
    struct Case {
        uint32_t routine, timer, active;
        float factor;
    };
    for (const Case c : {Case{batl::batl_startViewZoom_offset, battle_player::zoom_time, battle_player::zoom_active, 2.5f},
                         Case{batl::batl_startViewFlip_offset, battle_player::flip_time, battle_player::flip_active,
                              -1.0f}}) {
        spy_calls().clear();
        run(c.routine, {player(0), bits(10.0f)});
        // The second start is shorter on purpose: the timer takes the new 4 seconds and does not
        // keep the longer rest of the first.
        run(c.routine, {player(0), bits(4.0f)});
        EXPECT_EQ(player_float(0, c.timer), 4.0f);
        EXPECT_EQ(ram.read_u32(player(0, c.active)), 1u);
        const auto sets = camera_value_sets();
        // Only the first start multiplies the camera's value. Applied twice, the flip would cancel
        // itself and the zoom would reach 6.25 times, which the single factor at the end could not
        // undo.
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].second, static_cast<double>(c.factor * camera_value));

        // Under the permanent effect of the battle's option another start does nothing.
        spy_calls().clear();
        // A timer of -1 marks the permanent effect. A start that overwrote it with 10 would let
        // the update count it down and end it.
        set_player_float(1, c.timer, -1.0f);
        run(c.routine, {player(1), bits(10.0f)});
        EXPECT_EQ(player_float(1, c.timer), -1.0f);
        EXPECT_EQ(ram.read_u32(player(1, c.active)), 0u);
        EXPECT_TRUE(camera_value_sets().empty());
    }
}

TEST_F(BattlePlayer, AWhiteoutTintsTheCameraWhiteUnlessOneLastsTheWholeBattle) {
    run(batl::batl_startWhiteout_offset, {player(0), bits(10.0f)});
    run(batl::batl_startWhiteout_offset, {player(0), bits(3.0f)});
    EXPECT_EQ(player_float(0, battle_player::whiteout), 3.0f);
    // White is 1, 1, 1; the strength comes from the module's data and the last value is 1. The
    // shorter second start has replaced the timer, but the tint is the same as after the first.
    EXPECT_EQ(floats_at(camera(0) + camm::record::fog_current + camm::fog::colour, 5),
              (std::vector<float>{1.0f, 1.0f, 1.0f, data_float(batl_state::whiteout_tint_amount), 1.0f}));
    EXPECT_EQ(ram.read_u32(camera(0) + camm::record::fog_fixed), 1u);

    set_player_float(1, battle_player::whiteout, -1.0f);
    run(batl::batl_startWhiteout_offset, {player(1), bits(10.0f)});
    EXPECT_EQ(player_float(1, battle_player::whiteout), -1.0f);
    EXPECT_EQ(ram.read_u32(camera(1) + camm::record::fog_fixed), 0u);
}

TEST_F(BattlePlayer, ALetterOfANewKindScoresAndTheFullSetPlaysItsSound) {
    const uint32_t letters = battle(battle_state::letters);
    // Player 0 holds kinds 0..4 in records 20..24; record 7 of kind 5 lies in reach.
    for (uint32_t k = 0; k < 5; ++k) {
        // A letter's kind is the first word of its record, and the player keeps a pointer to the
        // record in the place numbered by the kind.
        ram.write_u32(letters + (20 + k) * letter_bytes, k);
        ram.write_u32(player(0, battle_player::letters + 4 * k), letters + (20 + k) * letter_bytes);
    }
    ram.write_u32(player(0, battle_player::score), 5);
    const uint32_t letter = letters + 7 * letter_bytes;
    ram.write_u32(letter, 5);
    letter_in_reach = 7;
    run(batl::batl_checkPickups_offset, {player(0)});

    const auto late = calls_to(four_cc("plyr"), plyr_slot::update_after_motion);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].word(0), car(0));
    const auto finds = calls_of(batl::batl_findLetterAt_offset);
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].words[1], bits(car_radius));
    // The search starts from the car's node, display object 40 at (50, 20, 30), with the car's
    // radius as its reach.
    EXPECT_EQ(letter_query_position, (std::vector<float>{50.0f, 20.0f, 30.0f}));
    const auto takes = calls_of(batl::batl_takeLetter_offset);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].words[0], letter);
    EXPECT_TRUE(calls_of(batl::batl_queueLetterRespawn_offset).empty());
    EXPECT_EQ(ram.read_u32(player(0, battle_player::score)), 6u);
    // The new letter of kind 5 goes to place 5 of the player's list, and the score rises from 5 to
    // 6.
    EXPECT_EQ(ram.read_u32(player(0, battle_player::letters + 4 * 5)), letter);
    // Six is the target, so the set is full and the cue plays on the handle inside the letter's
    // record.
    EXPECT_EQ(sound_slots_on(letter + letter_sound),
              (std::vector<uint32_t>{sndm_slot::stop_handle, sndm_slot::init_handle, sndm_slot::play_handle}));
    const auto plays = calls_to(four_cc("sndm"), sndm_slot::play_handle);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].registers(), (std::array<uint32_t, 4>{letter + letter_sound, 151, 0x7FFF, bits(0.625f)}));
    EXPECT_EQ(plays[0].single_word(4), 0.5f);

    // A letter below the target scores without the sound.
    spy_calls().clear();
    // With a target of 9, the seventh letter scores but does not complete the set. Kind 8 is used
    // because the player now holds kinds 0 to 5.
    ram.write_u32(battle(battle_state::letters + letter_target), 9);
    ram.write_u32(letters + 2 * letter_bytes, 8);
    letter_in_reach = 2;
    run(batl::batl_checkPickups_offset, {player(0)});
    EXPECT_EQ(ram.read_u32(player(0, battle_player::score)), 7u);
    EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::play_handle).empty());
}

TEST_F(BattlePlayer, ALetterOfAKindAlreadyHeldGoesBackToTheRespawnQueueWithoutScoring) {
    const uint32_t letters = battle(battle_state::letters);
    ram.write_u32(letters + 20 * letter_bytes, 4);
    ram.write_u32(letters + 21 * letter_bytes, 2);
    // The held letters are put in places 0 and 1 although their kinds are 4 and 2, so the
    // duplicate is found only by comparing the kinds of the held records, not by looking into
    // place 2.
    ram.write_u32(player(1, battle_player::letters), letters + 20 * letter_bytes);
    ram.write_u32(player(1, battle_player::letters + 4), letters + 21 * letter_bytes);
    ram.write_u32(player(1, battle_player::score), 2);
    ram.write_u32(letters + 9 * letter_bytes, 2);
    letter_in_reach = 9;
    run(batl::batl_checkPickups_offset, {player(1)});
    const uint32_t letter = letters + 9 * letter_bytes;
    // The order matters: the letter is taken off the field before it is queued to return, and the
    // search for a box follows even when a letter was found.
    ASSERT_EQ(routine_calls().size(), 4u); // find, take, queue, then the box search
    EXPECT_EQ(routine_calls()[1].offset, batl::batl_takeLetter_offset);
    EXPECT_EQ(routine_calls()[1].words[0], letter);
    EXPECT_EQ(routine_calls()[2].offset, batl::batl_queueLetterRespawn_offset);
    EXPECT_EQ(routine_calls()[2].words[0], letter);
    EXPECT_EQ(ram.read_u32(player(1, battle_player::score)), 2u);
    // Place 2, where a letter of kind 2 would be stored, stays empty.
    EXPECT_EQ(ram.read_u32(player(1, battle_player::letters + 8)), 0u);
}

TEST_F(BattlePlayer, ABoxIsHeldOrFreedAndOnlyAnInstantBoxChangesEnergy) {
    const int32_t variant = 2;
    struct Case {
        bool already_held;
        int32_t kind;
    };
    // Kind 3 is the instant box, which acts at once; kind 2 stands for a weapon to hold. Each is
    // tried with free hands and with another box already held.
    for (const Case c : {Case{false, 2}, Case{false, 3}, Case{true, 2}, Case{true, 3}}) {
        routine_calls().clear();
        const uint32_t other = c.already_held ? hold_box(0, 1, 2, 11) : 0;
        if (!c.already_held) {
            ram.write_u32(player(0, battle_player::held_box), 0);
            ram.write_u32(player(0, battle_player::box_uses_left), 0);
        }
        set_player_float(0, battle_player::protection, 0.5f);
        const uint32_t box = battle(battle_state::boxes + 5 * box_bytes);
        ram.write_u32(box, static_cast<uint32_t>(c.kind));
        ram.write_u32(box + box_variant, variant);
        box_in_reach = 5;
        run(batl::batl_checkPickups_offset, {player(0)});

        const std::string which = std::to_string(c.already_held) + " " + std::to_string(c.kind);
        const auto pickups = calls_of(batl::batl_pickUpBox_offset);
        ASSERT_EQ(pickups.size(), 1u) << which;
        EXPECT_EQ(pickups[0].words[0], box);
        EXPECT_EQ(pickups[0].words[1], player(0));
        const bool instant = c.kind == 3;
        const auto energy = calls_of(batl::batl_changeEnergy_offset);
        ASSERT_EQ(energy.size(), instant ? 1u : 0u) << which;
        if (instant) {
            // The amount is read from a table of words indexed by the box's variant, so variant 2
            // takes the word 8 bytes in.
            EXPECT_EQ(energy[0].words,
                      (std::array<uint32_t, 4>{player(0), 0, data_word(batl_state::instant_box_energy + 4 * variant), 0}));
            const auto cues = calls_of(batl::batl_playInstantBoxCue_offset);
            ASSERT_EQ(cues.size(), 1u);
            EXPECT_EQ(cues[0].words[0], box);
            // The instant box also ends the player's protection, which the 0.5 set above makes
            // visible.
            EXPECT_EQ(player_float(0, battle_player::protection), 0.0f);
        } else {
            EXPECT_EQ(player_float(0, battle_player::protection), 0.5f) << which;
        }
        const auto frees = calls_of(batl::batl_freeBox_offset);
        // A box that is not kept is freed at once: an instant one because it is used up, a weapon
        // because the hands are full. The freed box is the one just touched, never the one held.
        const bool freed = c.already_held || instant;
        ASSERT_EQ(frees.size(), freed ? 1u : 0u) << which;
        if (freed) {
            EXPECT_EQ(frees[0].words[0], box);
        }
        const uint32_t held = ram.read_u32(player(0, battle_player::held_box));
        const uint32_t uses = ram.read_u32(player(0, battle_player::box_uses_left));
        if (c.already_held) {
            EXPECT_EQ(held, other) << which;
            EXPECT_EQ(uses, 2u) << which;
        } else if (instant) {
            EXPECT_EQ(held, 0u);
            EXPECT_EQ(uses, 0u);
        } else {
            EXPECT_EQ(held, box);
            // The number of uses comes from a table indexed by the kind, here 2.
            EXPECT_EQ(uses, data_word(batl_state::box_uses + 4 * 2));
        }
    }
}

TEST_F(BattlePlayer, AFullSetWinsOnlyWithinReachOfTheGoalAndWhileNoWinnerIsSet) {
    // Arena 19: the car (node at 51, 20, 30 for player 1) is put at a distance from the goal.
    ram.write_u32(batl_globals::current_track, 19);
    // Goal points are three floats each, 12 bytes, and track 19 uses the third entry.
    const uint32_t goal_offset = batl_state::goal_points + 12 * 2;
    const float gx = data_float(goal_offset), gy = data_float(goal_offset + 4), gz = data_float(goal_offset + 8);
    struct Case {
        int32_t score, winner;
        float distance;
        bool wins;
    };
    // The goal's reach beyond the car's radius lies between 4.5 and 5.5: a distance of 6.25 wins
    // and 7.25 does not. A score above the target of 6 also wins, 5 does not even on the goal
    // itself, and a winner already set is not replaced.
    for (const Case c : {Case{6, -1, car_radius + 4.5f, true}, Case{6, -1, car_radius + 5.5f, false},
                         Case{6, 0, 0.0f, false}, Case{5, -1, 0.0f, false}, Case{8, -1, 0.0f, true}}) {
        // Replaces the fixture's position with the goal shifted along x only, so the distance
        // between car and goal is exactly d.
        spy_behaviours()[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [gx, gy, gz, d = c.distance](uint8_t* rdram,
                                                                                                  trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            kit::guest_put_f32(rdram, a.word(2) + 48, gx + d);
            kit::guest_put_f32(rdram, a.word(2) + 52, gy);
            kit::guest_put_f32(rdram, a.word(2) + 56, gz);
        };
        for (uint32_t i = 0; i < 4; ++i) {
            // Each tally starts at its own value, so a change at the wrong index is seen. They are
            // written anew for every case because a win alters them.
            ram.write_u32(batl_globals::battle_wins + 4 * i, 10 + i);
            ram.write_u32(batl_globals::battle_non_wins + 4 * i, 20 + i);
        }
        ram.write_u32(battle(battle_state::phase), 0);
        ram.write_u32(battle(battle_state::winner), static_cast<uint32_t>(c.winner));
        ram.write_u32(player(1, battle_player::score), static_cast<uint32_t>(c.score));
        run(batl::batl_checkPickups_offset, {player(1)});
        const std::string which = std::to_string(c.score) + " " + std::to_string(c.distance);
        EXPECT_EQ(ram.read_u32(battle(battle_state::phase)), c.wins ? 1u : 0u) << which;
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(battle(battle_state::winner))), c.wins ? 1 : c.winner) << which;
        // On a win, player 1's wins go from 11 to 12 and the other three tallies of non-wins rise
        // by one, also those of indices 2 and 3, though only two players are in the battle.
        // Without a win all eight stay.
        for (uint32_t i = 0; i < 4; ++i) {
            const bool winner = c.wins && i == 1;
            EXPECT_EQ(ram.read_u32(batl_globals::battle_wins + 4 * i), 10 + i + (winner ? 1 : 0)) << which;
            EXPECT_EQ(ram.read_u32(batl_globals::battle_non_wins + 4 * i), 20 + i + (c.wins && !winner ? 1 : 0))
                << which;
        }
    }
}

} // namespace
} // namespace battle_player_test
