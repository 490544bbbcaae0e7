// The developer menu's frame: its exports at their offsets; nothing while the developer
// switch is off; the claim by L and R (the toolkit loaded first, only with room on the
// heap); the D-pad's table of menus opened and closed; the reset of the root; the draw;
// and the small setters.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "developer_menu_world.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/debug_display.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/four_cc.h"

namespace race_test {
namespace developer_menu_frame_test {
namespace {

namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace cont_slot = game::engine::controller::slot;
namespace font_slot = game::engine::font::slot;
namespace udbg_slot = game::engine::debug_display::slot;
namespace mode = game::race::developer_menu::menu_mode;

// Drives the menu through its exports, mostly the per-frame update, with the controller played by
// two tables of button masks by port. The toolkit is left out of the set-up on purpose, because
// loading it is part of what an update does; tests that are not about loading call with_toolkit().
// An update first looks for a port that claims the menu, then reads the D-pad of the port held in
// the root, and last passes the frame to a menu that is open.
class DeveloperMenuFrame : public DeveloperMenuWorld {
protected:
    void SetUp() override {
        DeveloperMenuWorld::SetUp();
        auto& behave = spy_behaviours();
        // Answers 1 if any button of the mask is down, so a single question with both L and R in
        // it could not tell one from both; the menu has to ask for them separately. The & 3 keeps
        // the port inside the table.
        behave[{four_cc("CONT"), cont_slot::is_held}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_unsigned(ctx, (held_[args.word(0) & 3] & args.word(1)) != 0 ? 1 : 0);
        };
        behave[{four_cc("CONT"), cont_slot::is_pressed}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_unsigned(ctx, (pressed_[args.word(0) & 3] & args.word(1)) != 0 ? 1 : 0);
        };
        load();
    }
    // Fills the toolkit's word by hand, so an update finds it loaded and neither the load nor its
    // check for heap room comes into play.
    void with_toolkit() { ram.write_u32(ggui_words::gui_toolkit, acquire(four_cc("ugui"))); }
    uint8_t open_flag() { return ram.read_u8(cell(ggui_state::open)); }
    int32_t menu_mode() { return static_cast<int32_t>(ram.read_u32(cell(ggui_state::mode))); }
    /// A builder the running state registered: a spy's slot, so its calls show.
    uint32_t builder() { return game::kit::export_slot(rdram(), get(channel_hook_tag), 9); }
    // Keeps the order and the repeats of the questions, which shows how many buttons were read on
    // a port.
    std::vector<uint32_t> pressed_ports() {
        std::vector<uint32_t> ports;
        for (const SpyCall& call : calls_to(four_cc("CONT"), cont_slot::is_pressed)) {
            ports.push_back(call.word(0));
        }
        return ports;
    }

    uint32_t held_[4] = {};
    uint32_t pressed_[4] = {};
};

// The first ten slots must point at code at fixed offsets from the image's base, while the
// menu_state slot points at data, the record at 0x2C68. Other modules reach the menu by slot
// number, so the order of the table matters as much as its contents.
TEST_F(DeveloperMenuFrame, ExportsStandAtTheirOffsetsAndSlotTenNamesTheMenuRecord) {
    const uint32_t offsets[] = {0x00A8, 0x00B0, 0x1760, 0x1A7C, 0x1AD8, 0x1E7C, 0x1FF0, 0x2030, 0x2358, 0x23B0};
    for (uint32_t slot = 0; slot < 10; ++slot) {
        EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + offsets[slot]) << slot;
    }
    EXPECT_EQ(ram.read_u32(block_ + 4 * ggui::slot::menu_state), cell(0x2C68));
    EXPECT_EQ(ggui::menu_record::top_menu, 0x10u);
    // The image's constants at their cells.
    EXPECT_EQ(float_at(cell(ggui_state::rate_divisor)), 16000.0f);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(ggui_state::sound_emitter))), -1);
}

// The buttons are set so that an update would claim the menu and open it if the switch were on;
// without them a quiet result would prove nothing.
TEST_F(DeveloperMenuFrame, WithTheDeveloperSwitchOffTheExportsThatNeedItDoNothing) {
    ram.write_u32(ggui_globals::dev_tools_enabled, 0);
    held_[0] = ggui::button::l | ggui::button::r;
    pressed_[0] = ggui::button::d_down;
    ggui_call(ggui::slot::update);
    ggui_call(ggui::slot::open_main_menu);
    ggui_call(ggui::slot::ensure_gui);
    ggui_call(ggui::slot::set_menu_visible, {1});
    // Not even the controller is asked, so the switch is tested before any other work.
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(open_flag(), 0);
    EXPECT_EQ(ram.read_u32(ggui_words::gui_toolkit), 0u);
    // The builder and the reader need no switch.
    ggui_call(ggui::slot::set_tuning_callback, {0x80123450u});
    // The address is merely stored, so a running state can register its builder before the switch
    // is turned on.
    EXPECT_EQ(ram.read_u32(cell(ggui_state::state_menu_builder)), 0x80123450u);
    EXPECT_EQ(ggui_call(ggui::slot::is_menu_visible).v0, 0u);
}

// Ports are tried from 0 upwards and the first one with both buttons held wins. The claim goes to
// the toolkit as a parameter of the root and to the menu_port word, and from then on the D-pad of
// that port alone is read.
TEST_F(DeveloperMenuFrame, LAndRHeldOnPortTwoClaimTheMenuAndItsDPadAlone) {
    held_[0] = ggui::button::l; // L alone claims nothing
    held_[1] = ggui::button::r;
    held_[2] = ggui::button::l | ggui::button::r;
    // Port 3 holds both buttons too and loses, since the search stops at port 2.
    held_[3] = ggui::button::l | ggui::button::r;
    // A press on a port that did not claim, which must not open the menu.
    pressed_[0] = ggui::button::d_down;
    // The toolkit's spy keeps no port: the root holds port 2 as the toolkit would.
    ram.write_u8(cell(ggui_state::root) + 0x84, 2);
    ggui_call(ggui::slot::update);

    // The toolkit loaded first, with the editor and the menu's font.
    const uint32_t toolkit = ram.read_u32(ggui_words::gui_toolkit);
    EXPECT_EQ(toolkit, get(four_cc("ugui")));
    EXPECT_EQ(ram.read_u32(cell(ggui_state::display_list_editing)), get(four_cc("dled")));
    // The font is fetched as asset 3, the same number that the reset later hands to set_font.
    EXPECT_EQ(menu_main_segment().acquired_assets, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("QZFT"), 3}}));
    // Port 2 claims: the root's port and the main data's word; port 3 is not asked.
    const auto params = calls_to(four_cc("ugui"), ugui_slot::set_param);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].word(0), cell(ggui_state::root));
    EXPECT_EQ(params[0].word(1), 16u);
    EXPECT_EQ(params[0].word(2), 2u);
    EXPECT_EQ(ram.read_u32(ggui_globals::menu_port), 2u);
    std::vector<uint32_t> held_ports;
    for (const SpyCall& call : calls_to(four_cc("CONT"), cont_slot::is_held)) {
        held_ports.push_back(call.word(0));
    }
    // R is asked for only where L is held: port 0 has L and so gets two questions, port 1 has R
    // alone and gets one, and port 2 answers both and ends the search.
    EXPECT_EQ(held_ports, (std::vector<uint32_t>{0, 0, 1, 2, 2}));
    // Only port 2's D-pad is read: up, then down.
    EXPECT_EQ(pressed_ports(), (std::vector<uint32_t>{2, 2}));
    EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::is_pressed).at(0).word(1), ggui::button::d_up);
    EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::is_pressed).at(1).word(1), ggui::button::d_down);
    EXPECT_EQ(open_flag(), 0);
}

// An update that needs the toolkit, to claim or to open a menu, first wants 150000 bytes free.
// Without them it leaves the toolkit's word, the port and the menu's flag as they were, so the
// player can try again in a later frame.
TEST_F(DeveloperMenuFrame, TheToolkitLoadsOnlyWithRoomOnTheHeap) {
    held_[1] = ggui::button::l | ggui::button::r;
    pressed_[1] = ggui::button::d_down;
    // The root keeps port 1, so the later updates read pressed_[1] even though no port claims any
    // more.
    ram.write_u8(cell(ggui_state::root) + 0x84, 1);
    // One byte short of the limit; the last part of the test uses 150000 itself, which is enough.
    menu_main_segment().free_bytes = 149999;
    ggui_call(ggui::slot::update);
    EXPECT_EQ(ram.read_u32(ggui_words::gui_toolkit), 0u);
    EXPECT_TRUE(pressed_ports().empty()); // the update ends with the claim
    // The claim is not recorded either, as it comes after the load.
    EXPECT_EQ(ram.read_u32(ggui_globals::menu_port), 0u);

    // A menu opened without a claim needs the room too: the flag stays clear.
    held_[1] = 0;
    ggui_call(ggui::slot::update);
    EXPECT_EQ(ram.read_u32(ggui_words::gui_toolkit), 0u);
    EXPECT_EQ(open_flag(), 0);
    EXPECT_EQ(menu_mode(), mode::closed);

    menu_main_segment().free_bytes = 150000;
    // The press is still set, so the same update that loads the toolkit goes on to open the main
    // menu.
    ggui_call(ggui::slot::update);
    EXPECT_NE(ram.read_u32(ggui_words::gui_toolkit), 0u);
    EXPECT_EQ(open_flag(), 1);
    EXPECT_EQ(menu_mode(), mode::main_menu);
}

// Down toggles the main menu and up toggles the state menu. Either press moves straight from the
// other menu to its own, but up needs a registered builder, or it leaves everything as it is.
TEST_F(DeveloperMenuFrame, TheDPadOpensClosesAndSwitchesTheMenus) {
    with_toolkit();
    struct Case {
        const char* name;
        int32_t mode_before;
        bool builder;
        uint32_t press;
        int32_t mode_after;
        uint8_t open_after;
        bool builds_state_menu;
    };
    const uint32_t up = ggui::button::d_up, down = ggui::button::d_down;
    const Case cases[] = {
        {"down opens the main menu", mode::closed, false, down, mode::main_menu, 1, false},
        {"down closes it", mode::main_menu, false, down, mode::closed, 0, false},
        {"up opens the state menu", mode::closed, true, up, mode::state_menu, 1, true},
        {"up without a builder does nothing", mode::closed, false, up, mode::closed, 0, false},
        {"nor over the main menu", mode::main_menu, false, up, mode::main_menu, 1, false},
        {"up closes the state menu", mode::state_menu, true, up, mode::closed, 0, false},
        {"down switches to the main menu", mode::state_menu, true, down, mode::main_menu, 1, false},
        {"up switches to the state menu", mode::main_menu, true, up, mode::state_menu, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ram.write_u32(cell(ggui_state::mode), static_cast<uint32_t>(c.mode_before));
        // The flag and the mode go together: the flag is set exactly when the mode is not closed.
        // A case that broke this would start from a state outside the table's rules.
        ram.write_u8(cell(ggui_state::open), c.mode_before == mode::closed ? 0 : 1);
        ram.write_u32(cell(ggui_state::state_menu_builder), c.builder ? builder() : 0);
        pressed_[0] = c.press;
        spy_calls().clear();
        ggui_call(ggui::slot::update);
        EXPECT_EQ(menu_mode(), c.mode_after);
        EXPECT_EQ(open_flag(), c.open_after);
        EXPECT_EQ(calls_to(channel_hook_tag, 9).size(), c.builds_state_menu ? 1u : 0u);
        // A switch between menus counts as opening, since the mode changes and the flag stays set;
        // up without a builder over the main menu does not.
        const bool opened = c.mode_after != c.mode_before && c.open_after != 0;
        // Opening resets the root once. The main menu's own opener resets it again, hence two
        // calls, while the state menu's builder is a spy that resets nothing.
        EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::init).size(), opened ? (c.builds_state_menu ? 1u : 2u) : 0u);
        EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::freeze_pointer).size(), opened ? 1u : 0u);
        // The open menu takes the frame's input.
        const auto shown = calls_to(four_cc("ugui"), ugui_slot::show_pointer);
        const auto updated = calls_to(four_cc("ugui"), ugui_slot::update);
        // The expected flag, 0 or 1, doubles as the number of calls, so a menu opened in this
        // frame gets its input at once and one closed in it gets none.
        ASSERT_EQ(shown.size(), c.open_after);
        ASSERT_EQ(updated.size(), c.open_after);
        if (c.open_after != 0) {
            EXPECT_EQ(shown[0].word(0), cell(ggui_state::root));
            EXPECT_EQ(shown[0].word(1), 1u);
            EXPECT_EQ(updated[0].word(0), cell(ggui_state::root));
        }
    }
}

// The reset may be called at any time, so it starts here from an open state menu and a heap
// without room. It must load the toolkit all the same, since what follows in it needs one.
TEST_F(DeveloperMenuFrame, TheResetLoadsTheToolkitPlacesTheRootAndClosesTheMenu) {
    menu_main_segment().free_bytes = 0; // the reset loads it regardless
    ram.write_u32(ggui_globals::menu_port, 3);
    ram.write_u8(cell(ggui_state::open), 1);
    ram.write_u32(cell(ggui_state::mode), mode::state_menu);
    ggui_call(ggui::slot::ensure_gui);
    EXPECT_EQ(ram.read_u32(ggui_words::gui_toolkit), get(four_cc("ugui")));
    const uint32_t root = cell(ggui_state::root);
    std::vector<std::vector<uint32_t>> seen;
    for (const SpyCall& call : spy_calls()) {
        // Loading may leave other calls in the record, so just the toolkit's and the debug
        // display's are kept for the check of the order.
        if (call.tag == four_cc("ugui") || call.tag == four_cc("UDBG")) {
            seen.push_back({call.tag, call.slot, call.word(0), call.word(1), call.word(2), call.word(3)});
        }
    }
    const uint32_t ugui = four_cc("ugui");
    // One init, one set of bounds, five parameters and two fonts.
    ASSERT_EQ(seen.size(), 9u);
    // Only the root is pinned down; the last three words are compared with themselves.
    EXPECT_EQ(seen[0], (std::vector<uint32_t>{ugui, ugui_slot::init, root, seen[0][3], seen[0][4], seen[0][5]}));
    // The bounds take five arguments and the rows above keep four, so this call is looked up again
    // in full.
    const SpyCall bounds = calls_to(ugui, ugui_slot::set_bounds).at(0);
    EXPECT_EQ((std::vector<uint32_t>{bounds.word(0), bounds.word(1), bounds.word(2), bounds.word(3), bounds.word(4)}),
              (std::vector<uint32_t>{root, 23, 296, 17, 222}));
    // The last pair hands on the port from menu_port, so a claim made earlier outlives the reset.
    // Indices 2 to 6 of the record hold these five in order.
    const std::vector<std::pair<uint32_t, uint32_t>> params = {{1, 0x8000}, {2, 0x4000}, {17, 0}, {18, 1}, {16, 3}};
    for (uint32_t i = 0; i < params.size(); ++i) {
        EXPECT_EQ(seen[2 + i][1], ugui_slot::set_param);
        EXPECT_EQ(seen[2 + i][2], root);
        EXPECT_EQ(seen[2 + i][3], params[i].first);
        EXPECT_EQ(seen[2 + i][4], params[i].second);
    }
    EXPECT_EQ(seen[7][1], ugui_slot::set_font);
    EXPECT_EQ(seen[7][2], root);
    EXPECT_EQ(static_cast<int32_t>(seen[7][3]), -1);
    EXPECT_EQ(seen[7][4], 3u);
    EXPECT_EQ(seen[8][0], four_cc("UDBG"));
    EXPECT_EQ(seen[8][1], udbg_slot::set_font);
    EXPECT_EQ(seen[8][2], 3u);
    EXPECT_EQ(open_flag(), 0);
    EXPECT_EQ(menu_mode(), mode::closed);
}

// While the menu is closed, the draw flushes the font and leaves the toolkit alone; while it is
// open, it draws the root and makes no font call itself.
TEST_F(DeveloperMenuFrame, TheDrawShowsTheOpenMenuElseEndsTheFramesText) {
    with_toolkit();
    ggui_call(ggui::slot::draw);
    EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::flush).size(), 1u);
    EXPECT_TRUE(calls_to(four_cc("ugui"), ugui_slot::draw).empty());

    ggui_call(ggui::slot::set_menu_visible, {0x101}); // the low byte is the flag
    EXPECT_EQ(ggui_call(ggui::slot::is_menu_visible).v0, 1u);
    // Removes the flush of the first draw, which would otherwise be counted against the second.
    spy_calls().clear();
    ggui_call(ggui::slot::draw);
    EXPECT_TRUE(calls_to(four_cc("FONT")).empty());
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::draw).at(0).word(0), cell(ggui_state::root));
}

} // namespace
} // namespace developer_menu_frame_test
} // namespace race_test
