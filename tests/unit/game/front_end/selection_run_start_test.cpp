// The selection module's small actions: a run start choosing its select action and fading to
// black, going on without the Controller Pak, the page at 0x20074 opened with or without the
// black background, the intro's game state, and the handlers that do nothing. The page change
// stands in for the module's own: its leave and enter are logged here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/race/results.h"
#include "selection_world.h"

namespace selection_run_start_test {
namespace {

using namespace selection_test;
using Log = std::vector<std::string>;

/// The page changes the stand-ins saw, with the clear mode at each.
Log& changes() {
    static Log log;
    return log;
}
std::string clear_mode_now(uint8_t* rdram) {
    return std::to_string(slct::module.cells(rdram).u16(slct_state::clear_mode));
}
void leave_page(uint8_t* rdram, trelic_context*) {
    changes().push_back("leave, clear mode " + clear_mode_now(rdram));
}
void enter_page(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t page = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t offset = page - slct::module.address_of(0);
    changes().push_back("enter " + std::to_string(offset) + ", clear mode " + clear_mode_now(rdram));
}

constexpr uint32_t pak_save_enabled = game::race::results::globals::save_file_chosen;
constexpr uint32_t demo_index = game::main_segment::game_globals::record + game::main_segment::game_globals::demo_index;

class SelectionRunStart : public SelectionWorld {
protected:
    SelectionRunStart() {
        module_stand_ins_ = {{slct::module.tag(), slct::slct_leavePage_offset, leave_page},
                             {slct::module.tag(), slct::slct_enterPage_offset, enter_page}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        changes().clear();
        spy_calls().clear();
    }
    static std::string entered(uint32_t page_offset, int clear_mode) {
        return "enter " + std::to_string(page_offset) + ", clear mode " + std::to_string(clear_mode);
    }
    uint8_t fade_state() { return ram.read_u8(cell(slct_state::fade_state)); }
    int16_t fade_alpha() { return static_cast<int16_t>(ram.read_u16(cell(slct_state::fade_alpha))); }
};

TEST_F(SelectionRunStart, ARunStartTakesSelectAction8AndFadesToBlack) {
    // An unusual routine in the select action table's entry 8, so that it is read from there.
    const uint32_t action_8 = cell(slct::slct_setIntroState_offset);
    ram.write_u32(cell(slct_state::select_actions + 4 * 8), action_8);
    struct Case {
        int32_t mode;
        int32_t track;
        int32_t demo;
    };
    // Only the attract run (1) picks its track and clears the demo word.
    const Case cases[] = {{1, 27, 0}, {2, 9, 4}, {5, 9, 4}, {0, 9, 4}, {-1, 9, 4}};
    for (const Case& c : cases) {
        ram.write_u32(slct_globals::current_track, 9);
        ram.write_u32(demo_index, 4);
        ram.write_u16(cell(slct_state::select_action), 3);
        ram.write_u32(cell(slct_state::pending_action), 0);
        ram.write_u8(cell(slct_state::fade_state), 1);
        ram.write_u16(cell(slct_state::fade_alpha), 140);
        run(slct::slct_startRunMode_offset, {static_cast<uint32_t>(c.mode)});
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::run_mode)), c.mode);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::current_track)), c.track) << "mode " << c.mode;
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(demo_index)), c.demo) << "mode " << c.mode;
        EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), 8) << "mode " << c.mode;
        EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), action_8) << "mode " << c.mode;
        EXPECT_EQ(fade_state(), 2) << "mode " << c.mode;
        EXPECT_EQ(fade_alpha(), 0) << "mode " << c.mode;
    }
    EXPECT_EQ(requested_state(), -1) << "the action waits for the fade; nothing ran it";
    EXPECT_TRUE(changes().empty());
}

TEST_F(SelectionRunStart, GoingOnWithoutThePakFadesOverTheTitleSequencePage) {
    ram.write_u16(pak_save_enabled, 1);
    ram.write_u16(cell(slct_state::clear_mode), 3); // not the 1 the load left: the change keeps it
    ram.write_u16(cell(slct_state::fade_alpha), 77);
    ram.write_u32(cell(slct_state::pending_action), 0);
    run(slct::slct_continueWithoutPak_offset);
    EXPECT_EQ(ram.read_u16(pak_save_enabled), 0);
    EXPECT_EQ(fade_state(), 2);
    EXPECT_EQ(fade_alpha(), 0);
    EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), 0u) << "the fade only darkens and brightens";
    EXPECT_EQ(changes(), (Log{"leave, clear mode 3", entered(slct_state::title_sequence_page, 3)}));
}

TEST_F(SelectionRunStart, ThePageAt20074OpensWithOrWithoutTheBlackBackground) {
    ram.write_u16(cell(slct_state::clear_mode), 3);
    run(slct::slct_openPage20074_offset);
    EXPECT_EQ(changes(), (Log{"leave, clear mode 3", entered(slct_state::page_20074, 3)}));

    changes().clear();
    run(slct::slct_openPage20074Cleared_offset);
    // The old page leaves over its own background; the new one enters over black.
    EXPECT_EQ(changes(), (Log{"leave, clear mode 3", entered(slct_state::page_20074, 1)}));
    EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 1);
}

TEST_F(SelectionRunStart, TheIntroStateDependsOnTheIntroSequenceByte) {
    const std::pair<uint8_t, int32_t> cases[] = {{0, 3}, {1, 2}, {255, 2}};
    for (const auto& [flag, expected] : cases) {
        ram.write_u32(slct_globals::requested_game_state, static_cast<uint32_t>(-1));
        ram.write_u8(slct_globals::intro_sequence, flag);
        run(slct::slct_setIntroState_offset);
        EXPECT_EQ(requested_state(), expected) << "flag " << int{flag};
    }
}

TEST_F(SelectionRunStart, TheEmptyHandlersChangeNothing) {
    const uint32_t image_bytes = slct_state::bss_end;
    const std::vector<uint8_t> before = ram.read_bytes(image_, image_bytes);
    for (const uint32_t offset :
         {slct::slct_emptyHandler13FA4_offset, slct::slct_emptyHandler13FAC_offset, slct::slct_emptyHandler13FB4_offset,
          slct::slct_emptyHandler13FBC_offset, slct::slct_emptyHandler14CEC_offset}) {
        run(offset);
    }
    EXPECT_EQ(ram.read_bytes(image_, image_bytes), before);
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_TRUE(changes().empty());
}

} // namespace
} // namespace selection_run_start_test
