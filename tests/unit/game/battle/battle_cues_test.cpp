// The battle's cue sounds (which cue plays, once, on which flag) and its tuning window's
// items.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "battle_world.h"
#include "game/car/camera.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/race/developer_menu.h"
#include "game/vehicle/player.h"

namespace battle_cues_test {
namespace {

using namespace battle_test;
using namespace game::battle::battle; // the routine offsets
namespace kit = game::kit;
namespace cue_data = game::battle::battle::cue_data;
namespace letter_set = game::battle::battle::letter_set;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace camm_slot = game::car::camera::slot;
namespace plyr_slot = game::vehicle::player::slot;

constexpr float cue_volume = 0.75f;

// Adds the math module to the modules the base world already spies on, so the tests can script its
// random draw and count it.
std::set<uint32_t> spies_with_math() {
    std::set<uint32_t> tags = BattleWorld::spied();
    tags.insert(four_cc("MATH"));
    return tags;
}

class BattleCues : public BattleWorld {
protected:
    BattleCues() : BattleWorld(spies_with_math()) {}

    void SetUp() override {
        BattleWorld::SetUp();
        // The lambda captures the fixture and reads random_ at the moment of the call, so a test
        // can change the draw between two runs without installing it again.
        spy_behaviours()[{four_cc("MATH"), math_slot::random}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, random_);
        };
        spy_behaviours()[{four_cc("sndm"), sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, cue_volume);
        };
        load();
        // A fatal assertion inside load() returns only from load() itself, so the failure has to
        // be checked here before setup goes on.
        if (HasFatalFailure()) {
            return;
        }
        spy_calls().clear();
    }
    int32_t flag(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(cell(offset))); }

    /// The one cue played, checked against its handle, sound, parameter, volume and pitch.
    void expect_played(uint32_t handles, uint32_t volumes, uint32_t k, uint32_t sound, uint32_t parameter) {
        // Counts every play call in the log, so the caller must clear the log before the run.
        // Handles are 8 bytes apart and volumes 4: cue 2 is expected at handles + 16 with the
        // float at volumes + 8. The fatal check on the count guards the played[0] reads below, but
        // it leaves only this helper, not the calling test.
        const auto played = calls_to(four_cc("sndm"), sndm_slot::play_handle);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].word(0), cell(handles + 8 * k));
        EXPECT_EQ(played[0].word(1), sound);
        EXPECT_EQ(played[0].word(2), parameter);
        EXPECT_EQ(played[0].single_word(3), data_float(volumes + 4 * k) * cue_volume);
        EXPECT_EQ(played[0].single_word(4), 0.5f);
    }

    float random_ = 0.0f;
};

TEST_F(BattleCues, StartCuePlaysOnceForItsNumberWhileTheFlagIsRaised) {
    struct Case {
        int32_t k;
        int32_t flag;
        int32_t sound; // -1 none
        int32_t flag_after;
    };
    // Numbers 0 to 3 map to sounds 162 to 165. A flag of 7 shows that a raised flag need not be
    // exactly 1. Numbers 4 and -1 lie outside the cues: they play nothing and, unlike a played
    // cue, leave the flag raised.
    const Case cases[] = {
        {0, 1, 162, 0}, {1, 7, 163, 0}, {2, 1, 164, 0}, {3, 1, 165, 0},
        {4, 1, -1, 1},  {-1, 1, -1, 1}, {2, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "k " << c.k << " flag " << c.flag);
        ram.write_u32(cell(batl_state::start_cue_flag), static_cast<uint32_t>(c.flag));
        spy_calls().clear();
        // A number of -1 travels as 0xFFFFFFFF, so this row fails if the routine tests only an
        // upper bound on a signed value.
        run(batl_playStartCue_offset, {static_cast<uint32_t>(c.k)});
        if (c.sound < 0) {
            EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::play_handle).empty());
        } else {
            expect_played(batl_state::start_cue_handles, cue_data::start_volumes, static_cast<uint32_t>(c.k),
                          static_cast<uint32_t>(c.sound), 0x7F37);
        }
        EXPECT_EQ(flag(batl_state::start_cue_flag), c.flag_after);
    }
    // Once played, the next call with the flag down plays nothing.
    ram.write_u32(cell(batl_state::start_cue_flag), 1);
    // This call plays the cue and lowers the flag. Its log is then dropped, so the check below
    // sees the second call alone.
    run(batl_playStartCue_offset, {1});
    spy_calls().clear();
    run(batl_playStartCue_offset, {1});
    EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::play_handle).empty());
}

TEST_F(BattleCues, ResultCueDrawsEveryCallAndPlaysOncePerRaisedFlag) {
    struct Case {
        float r;
        int32_t flag;
        int32_t k; // -1 plays nothing
    };
    // The rows fit k being four times the draw, cut to a whole number: 0.2499 gives 0.9996 and so
    // 0, 0.25 gives exactly 1, and 0.999 gives 3.996 and so 3.
    const Case cases[] = {
        {0.0f, 1, 0}, {0.2499f, 1, 0}, {0.25f, 1, 1}, {0.5f, 1, 2}, {0.999f, 1, 3},
        {0.5f, 0, -1},
        // A draw of 1.0 gives k 4, past the cues: nothing plays, yet the flag is cleared.
        {1.0f, 1, -1},
    };
    // Indexed by k. The first sound does not run on into the others, so the numbers cannot be
    // worked out from k as they can for the start cues.
    constexpr uint32_t sounds[] = {161, 178, 179, 180};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.r << " flag " << c.flag);
        random_ = c.r;
        ram.write_u32(cell(batl_state::result_cue_flag), static_cast<uint32_t>(c.flag));
        spy_calls().clear();
        run(batl_playResultCue_offset);
        // The draw is made even in the row whose flag is down, so the sequence of random numbers
        // advances by one per call whether or not a cue sounds.
        EXPECT_EQ(calls_to(four_cc("MATH"), math_slot::random).size(), 1u);
        if (c.k < 0) {
            EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::play_handle).empty());
        } else {
            const auto k = static_cast<uint32_t>(c.k);
            expect_played(batl_state::result_cue_handles, cue_data::result_volumes, k, sounds[k], 0x7FFF);
        }
        // The flag ends at 0 in every row, including the draw of 1.0. The start cue differs here:
        // a number past its cues leaves its flag up.
        EXPECT_EQ(flag(batl_state::result_cue_flag), 0);
    }
}

TEST_F(BattleCues, TuningWindowGathersTheNeighboursItemsAndNineRuleSliders) {
    constexpr uint32_t window = 0x80123400u, group = 0x80123800u;
    // ggui's export 10 is its menu record: point it at a data word of the spy.
    const uint32_t gui = alloc(0x40);
    // The module word holds the address of the export table, whose entries are 4 bytes each, hence
    // the slot number times 4.
    ram.write_u32(ram.read_u32(batl_words::developer_menu) + 4 * ggui_slot::menu_state, gui);
    auto& b = spy_behaviours();
    // Pool indices come back with bits above the halfword the game keeps.
    b[{four_cc("ugui"), ugui_slot::alloc_menu_strip}] = [](uint8_t*, trelic_context* ctx) {
        kit::return_unsigned(ctx, 0x00030002u);
    };
    b[{four_cc("ugui"), ugui_slot::alloc_menu}] = [](uint8_t*, trelic_context* ctx) {
        // The low half is 0xFFFF, which is -1 as a signed halfword. It must reach get_menu widened
        // to 0xFFFFFFFF, whereas the strip's 0x00030002 must arrive as plain 2.
        kit::return_unsigned(ctx, 0x0001FFFFu);
    };
    b[{four_cc("ugui"), ugui_slot::get_menu_strip}] = [](uint8_t*, trelic_context* ctx) {
        kit::return_unsigned(ctx, window);
    };
    b[{four_cc("ugui"), ugui_slot::get_menu}] = [](uint8_t*, trelic_context* ctx) { kit::return_unsigned(ctx, group); };
    run(batl_buildTuningWindow_offset);

    // Flattens the log to module and slot pairs. Comparing the whole sequence at once catches a
    // missing, extra or misplaced call to any spied module.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const SpyCall& c : spy_calls()) {
        order.emplace_back(c.tag, c.slot);
    }
    const uint32_t ugui = four_cc("ugui");
    std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {four_cc("ggui"), ggui_slot::ensure_gui}, {ugui, ugui_slot::alloc_menu_strip},
        {ugui, ugui_slot::get_menu_strip},        {ugui, ugui_slot::set_menu_strip_name},
        {ugui, ugui_slot::add_strip},             {four_cc("camm"), camm_slot::open_tuning_menu},
        {four_cc("plyr"), plyr_slot::pass_to_motion_and_car}, {ugui, ugui_slot::alloc_menu},
        {ugui, ugui_slot::get_menu},              {ugui, ugui_slot::set_menu_name},
        {ugui, ugui_slot::add_menu}};
    for (int i = 0; i < 9; ++i) {
        expected.emplace_back(four_cc("misc"), misc_slot::add_value_item);
    }
    EXPECT_EQ(order, expected);

    EXPECT_EQ(calls_to(ugui, ugui_slot::get_menu_strip).at(0).word(0), 2u);
    EXPECT_EQ(calls_to(ugui, ugui_slot::get_menu).at(0).word(0), 0xFFFFFFFFu); // the halfword taken as s16
    const auto title = calls_to(ugui, ugui_slot::set_menu_strip_name).at(0);
    EXPECT_EQ(title.word(0), window);
    EXPECT_EQ(title.word(1), cell(cue_data::window_title));
    EXPECT_EQ(calls_to(ugui, ugui_slot::add_strip).at(0).registers()[0], gui + 0x10);
    EXPECT_EQ(calls_to(ugui, ugui_slot::add_strip).at(0).word(1), window);
    EXPECT_EQ(calls_to(four_cc("camm"), camm_slot::open_tuning_menu).at(0).word(0), window);
    EXPECT_EQ(calls_to(four_cc("plyr"), plyr_slot::pass_to_motion_and_car).at(0).word(0), window);
    const auto group_title = calls_to(ugui, ugui_slot::set_menu_name).at(0);
    EXPECT_EQ(group_title.word(0), group);
    EXPECT_EQ(group_title.word(1), cell(cue_data::group_title));
    EXPECT_EQ(calls_to(ugui, ugui_slot::add_menu).at(0).word(0), window);
    EXPECT_EQ(calls_to(ugui, ugui_slot::add_menu).at(0).word(1), group);

    struct Item {
        const char* role;
        uint32_t flags;
        float least, most;
        uint32_t variable;
    };
    const uint32_t letters = battle_state::letters;
    // Row order matters: row i is compared with the i-th added item and with label i. It is the
    // order in the window, not in memory, since the field limit at 0x1A3C comes before the respawn
    // delay at 0x1A34.
    const Item items[] = {
        {"target", 2, 1.0f, 30.0f, letters + letter_set::target},
        {"letters in use", 2, 1.0f, 30.0f, letters + letter_set::in_use},
        {"field limit", 2, 1.0f, 30.0f, letters + letter_set::field_limit},
        {"respawn delay", 17, 0.0f, 20.0f, letters + letter_set::respawn_delay},
        {"kind period", 17, 0.0f, 20.0f, letters + letter_set::kind_period},
        {"bump damage factor", 17, 0.0f, 1.0f, battle_state::bump_damage_factor},
        {"least damage", 17, 0.0f, 1.0f, battle_state::least_damage},
        {"most damage", 17, 0.0f, 1.0f, battle_state::most_damage},
        {"shot speed", 17, 0.0f, 100.0f, battle_state::shot_speed},
    };
    // Pins the summed offsets at compile time, so moving the letter block or one of its fields
    // fails the build here instead of quietly moving both sides of the comparison.
    static_assert(letters + letter_set::target == 0x1A28 && letters + letter_set::in_use == 0x1A2C &&
                  letters + letter_set::field_limit == 0x1A3C && letters + letter_set::respawn_delay == 0x1A34 &&
                  letters + letter_set::kind_period == 0x1A40);
    const auto added = calls_to(four_cc("misc"), misc_slot::add_value_item);
    // Fatal, because the loop below uses the same index into items, which has nine rows.
    ASSERT_EQ(added.size(), 9u);
    for (size_t i = 0; i < added.size(); ++i) {
        SCOPED_TRACE(items[i].role);
        EXPECT_EQ(added[i].word(0), group);
        EXPECT_EQ(added[i].word(1), cell(cue_data::item_labels[i]));
        EXPECT_EQ(added[i].word(2), items[i].flags);
        EXPECT_EQ(added[i].single_word(3), items[i].least);
        EXPECT_EQ(added[i].single_word(4), items[i].most);
        // The item receives the address of the live battle variable, not a copy of its value.
        EXPECT_EQ(added[i].word(5), battle(items[i].variable));
        // A scratch word of the builder's own frame takes each value record.
        EXPECT_EQ(added[i].word(6), added[0].word(6));
        EXPECT_NE(added[i].word(6), 0u);
    }
}

} // namespace
} // namespace battle_cues_test
