// The launcher built by the UI core's start-up step and drawn by its frame hook: the
// default content of the first registered game, the element tree with its looks, the
// three placements laid out, navigation, disabled entries, the pulsing focus, the
// picture and title, and the entries' actions on the configuration modal and the runtime.
#include "trelicui/launcher_menu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "../elements/element_test_support.h"
#include "../../libtrelic/rom_import_support.h"
#include "child_process.h"
#include "launcher_fixture.h"
#include "trelic/current_game.h"
#include "trelic/exit_flag.h"
#include "trelicui/config_modal.h"
#include "trelicui/document.h"
#include "trelicui/game_mod_id.h"
#include "trelicui/label.h"
#include "trelicui/modal.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/pulse_color.h"
#include "uidoc/key_identifier.h"
#include "uidoc/keywords.h"
#include "uidoc/software_renderer.h"

namespace launcher_test {
namespace {

using element_test_support::local;
using element_test_support::near_colour;
using trelicui::GameOption;
using trelicui::GameOptionsMenu;
using trelicui::GameOptionsMenuPosition;
using trelicui::LauncherMenu;
using trelicui::Unit;
using uidoc::PropertyId;

// Fills only the identifiers and the name and stores no ROM, so the start entry of such a game
// reads "Load ROM". The order of calls matters to the tests: the launcher's default content takes
// the game registered first.
trelic::GameEntry register_game(const std::string& id, const std::string& mod_game_id, const std::string& name) {
    trelic::GameEntry game;
    game.game_id = id;
    game.mod_game_id = mod_game_id;
    game.display_name = name;
    trelic::register_game(game);
    return game;
}

// Reads the text each entry holds itself, which needs no frame, unlike shown_option_texts().
std::vector<std::string> option_texts(const GameOptionsMenu* menu) {
    std::vector<std::string> texts;
    for (const GameOption* option : menu->get_options()) texts.push_back(option->get_option_text());
    return texts;
}

// Reads the text from the document through each entry's first child, its label. A frame must have
// applied the queued changes first; shown_text() gives an empty string for a label that does not
// hold exactly one text node, so a missing text shows up as a mismatch with option_texts().
std::vector<std::string> shown_option_texts(const GameOptionsMenu* menu) {
    std::vector<std::string> texts;
    for (GameOption* option : menu->get_options()) texts.push_back(shown_text(option->get_children().at(0)));
    return texts;
}

// A laid-out rectangle in window pixels, which equal dp here because the frame is 1920 x 1080. It
// holds the layout's position, without any transform applied when drawing; drawn_span() finds
// where something really appears.
struct Box {
    float left, top, width, height;
    float right() const { return left + width; }
    float bottom() const { return top + height; }
};

Box box_of(trelicui::Element* element) {
    uidoc::Element* rml = element->get_rml_element();
    return {rml->absolute_left(), rml->absolute_top(), rml->offset_width(), rml->offset_height()};
}

// Columns from left up to but not including right, so right - left is the width in pixels.
struct Span {
    float left, right;
};

class LauncherMenuTest : public LauncherFixture {
protected:
    /// The columns of row y that the launcher draws in another colour than its background.
    Span drawn_span(int y) {
        // Starts from opaque black so that nothing from an earlier call remains in the picture,
        // which the fixture object reuses.
        picture.clear({0, 0, 0, 255});
        {
            // The lock covers only the rendering, which reads the shared document; the scan below
            // works on the test's own picture.
            std::lock_guard lock(trelicui::ui_state_mutex());
            main().render(picture);
        }
        const uidoc::Colour background = trelicui::theme::get_color(trelicui::theme::color::Background1);
        // Stays -1 while no differing pixel is found, so a row of pure background returns {-1, -1}
        // with width 0. Otherwise the outermost differing pixels count and gaps between them are
        // ignored: pixels 48 to 983 give {48, 984}, a width of 936.
        int left = -1;
        int right = -1;
        for (int x = 0; x < 1920; ++x) {
            if (near_colour(picture.pixel(x, y), {background.r, background.g, background.b, 255})) continue;
            if (left < 0) left = x;
            right = x + 1;
        }
        return {static_cast<float>(left), static_cast<float>(right)};
    }
    // Has the size of the fixture's framebuffer, so pixel coordinates and layout coordinates
    // agree.
    uidoc::SoftwareRenderer picture{1920, 1080};
};

TEST_F(LauncherMenuTest, DefaultContentShowsTheFirstRegisteredGame) {
    register_game("test.first", "first", "First Game");
    // The second game is there to show that registration order decides; with one game alone the
    // checks below could not tell first from last.
    register_game("test.second", "second", "Second Game");
    build_launcher();
    frame();

    LauncherMenu* launcher = trelicui::get_launcher_menu();
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(trelicui::is_context_shown(trelicui::get_launcher_context())) << "shown by the frame";
    EXPECT_EQ(launcher->get_type_name(), "LauncherMenu");
    EXPECT_EQ(shown_text(launcher->get_version_label()), "v0.4.2-alpha");
    GameOptionsMenu* menu = launcher->get_game_options_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->get_type_name(), "GameOptionsMenu");
    // The start entry reads "Load ROM" because the registered game has no valid ROM, which
    // is_rom_valid() confirms below.
    EXPECT_EQ(option_texts(menu), (std::vector<std::string>{"Load ROM", "Controls", "Settings", "Mods", "Exit"}));
    EXPECT_EQ(shown_option_texts(menu), option_texts(menu));
    EXPECT_FALSE(menu->is_rom_valid());
    EXPECT_EQ(trelicui::get_game_mod_id(), "first");

    GameOption* start = menu->get_start_option();
    ASSERT_EQ(start, menu->get_options().front());
    EXPECT_TRUE(start->is_primary_focus());
    trelicui::ContextId context = trelicui::get_launcher_context();
    EXPECT_EQ(context.get_autofocus_element(), start);
    EXPECT_EQ(focused(), start) << "shown while the UI is not in mouse mode";
    EXPECT_EQ(start->get_type_name(), "GameOption");
    EXPECT_EQ(start->get_rml_element()->tag(), "button");
    EXPECT_TRUE(menu->is_navigation_container());
    EXPECT_EQ(menu->get_navigation_type(), trelicui::NavigationType::Vertical);
    EXPECT_TRUE(menu->get_nav_wrap());

    // The title: the program's name in the first typography and the primary colour.
    const uidoc::Colour primary = trelicui::theme::get_color(trelicui::theme::color::Primary);
    // The flag is needed because the loop checks the colour only of a matching label; without it a
    // missing title would pass unnoticed.
    bool title_found = false;
    for (trelicui::Element* child : launcher->get_children()) {
        for (trelicui::Element* grandchild : child->get_children()) {
            if (shown_text(grandchild) != "Launcher Test") continue;
            title_found = true;
            EXPECT_TRUE(near_colour(local(grandchild, PropertyId::color).colour, primary));
        }
    }
    EXPECT_TRUE(title_found);
}

TEST_F(LauncherMenuTest, EntriesLookAsTheirStateSays) {
    register_game("test.looks", "looks", "Looks");
    build_launcher();
    frame();
    // Entry 1 is used because the start entry at 0 takes the initial focus, and a focused entry's
    // pulsing colour would disturb the comparisons.
    GameOption* entry = trelicui::get_launcher_menu()->get_game_options_menu()->get_options().at(1);
    using trelicui::theme::color;
    // Compares computed values, the ones in effect after styles are combined, whereas local()
    // above reads what is set on the element itself.
    const auto colour_is = [&](PropertyId id, color c) {
        return near_colour(entry->get_rml_element()->computed(id).colour, trelicui::theme::get_color(c));
    };
    EXPECT_EQ(local(entry, PropertyId::padding_left).number, 16.0f);
    EXPECT_EQ(local(entry, PropertyId::border_top_left_radius).number, 8.0f);
    EXPECT_EQ(local(entry, PropertyId::width).unit, uidoc::Unit::percent);
    EXPECT_TRUE(colour_is(PropertyId::color, color::TextDim));
    EXPECT_TRUE(colour_is(PropertyId::background_color, color::Transparent));

    // Events and state changes are made with the launcher's context open, and a frame follows
    // before computed values are read, since the document gets them as queued work.
    trelicui::ContextId context = trelicui::get_launcher_context();
    context.open();
    entry->dispatch_event({trelicui::EventType::Hover, trelicui::EventHover{true}});
    context.close();
    frame();
    EXPECT_TRUE(colour_is(PropertyId::background_color, color::Elevated));
    EXPECT_TRUE(colour_is(PropertyId::color, color::TextActive));

    context.open();
    entry->set_enabled(false);
    context.close();
    frame();
    EXPECT_TRUE(entry->is_style_enabled("disabled"));
    EXPECT_EQ(entry->get_rml_element()->computed(PropertyId::opacity).number, 0.5f);
    EXPECT_TRUE(colour_is(PropertyId::background_color, color::Transparent)) << "hovered and disabled";
    context.open();
    // Sends Hover again to an entry already disabled. No frame is needed before the check, as the
    // style flag is read from the element and not from the document.
    entry->dispatch_event({trelicui::EventType::Hover, trelicui::EventHover{true}});
    context.close();
    EXPECT_FALSE(entry->is_style_enabled("hover")) << "a disabled entry shows no hover";
}

// The column inside the menu area (inset 24 dp from the window) in each placement, and
// how the entries' labels align inside the entries.
TEST_F(LauncherMenuTest, ThePlacementsLayTheColumnOutInTheMenuArea) {
    register_game("test.place", "place", "Place");
    struct Case {
        GameOptionsMenuPosition position;
        float column_left, column_bottom;
        const char* label_side;
    };
    // The menu area is 1920 - 48 = 1872 wide and 1080 - 48 = 1032 high, so half its width is 936.
    // The side placements keep another 24 from its edges: left starts at 24 + 24 = 48, right ends
    // at 1920 - 48 = 1872 and so starts at 936. Centred, the column starts at 960 - 468 = 492 and
    // ends at 24 + 774 = 798, three quarters down.
    const Case cases[] = {
        {GameOptionsMenuPosition::BottomLeft, 48.0f, 1032.0f, "left"},
        {GameOptionsMenuPosition::Center, 24.0f + 936.0f - 468.0f, 24.0f + 1032.0f * 0.75f, "centre"},
        {GameOptionsMenuPosition::BottomRight, 1872.0f - 936.0f, 1032.0f, "right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label_side);
        // Registered again in each round and before build_launcher(), so the build uses this
        // round's placement. The lambda holds a reference to the loop's case and must not be
        // called once the loop has ended.
        trelicui::register_launcher_init_callback([&](LauncherMenu* launcher) {
            GameOptionsMenu* menu = launcher->init_game_options_menu("test.place", "place", "Place", {}, c.position);
            menu->add_start_game_or_load_rom_option("Load ROM", "Start Game");
            menu->add_exit_option("Exit");
        });
        build_launcher();
        frame();
        LauncherMenu* launcher = trelicui::get_launcher_menu();
        GameOptionsMenu* menu = launcher->get_game_options_menu();
        EXPECT_NEAR(box_of(menu).width, 936.0f, 0.5f) << "half the menu area";

        // The hovered last entry draws its background across the column, where the
        // column's own transform puts it.
        GameOption* exit = menu->get_options().back();
        // Without the hover the entry's background is transparent and drawn_span() would find
        // little more than the label's letters.
        trelicui::ContextId context = trelicui::get_launcher_context();
        context.open();
        exit->dispatch_event({trelicui::EventType::Hover, trelicui::EventHover{true}});
        context.close();
        frame();
        const Box entry = box_of(exit);
        EXPECT_NEAR(entry.bottom(), c.column_bottom, 0.5f);
        // The middle row avoids the rounded corners, which would make the span narrower near the
        // top or bottom edge. The row comes from the layout, so only a horizontal shift by the
        // transform is accounted for.
        const Span drawn = drawn_span(static_cast<int>(entry.top + entry.height / 2.0f));
        EXPECT_NEAR(drawn.right - drawn.left, 936.0f, 1.0f) << "half as wide as the menu area";
        EXPECT_NEAR(drawn.left, c.column_left, 1.0f);
        const Box label = box_of(exit->get_children().at(0));
        const float shift = drawn.left - entry.left; // the transform's part, 0 unless centred
        // Label boxes are layout positions too, so the shift is added before they are compared
        // with drawn columns. The 16 is the entry's padding: in the left placement the label
        // starts at 48 + 16 = 64, in the right one it ends at 1872 - 16 = 1856.
        const std::string side = c.label_side;
        if (side == "left") {
            EXPECT_NEAR(label.left + shift, drawn.left + 16.0f, 0.5f);
        } else if (side == "right") {
            EXPECT_NEAR(label.right() + shift, drawn.right - 16.0f, 0.5f);
        } else {
            EXPECT_NEAR(label.left + shift + label.width / 2.0f, (drawn.left + drawn.right) / 2.0f, 0.5f);
        }

        // The version label sits 4 px from the window's left and bottom edges, 1080 - 4 = 1076,
        // whatever the placement of the column.
        const Box version = box_of(launcher->get_version_label());
        EXPECT_NEAR(version.left, 4.0f, 0.5f);
        EXPECT_NEAR(version.bottom(), 1076.0f, 0.5f);

        // Takes the launcher and its contexts down in the order the fixture's TearDown uses, so
        // the next round builds from nothing instead of meeting the previous column.
        trelicui::shutdown_launcher();
        trelicui::hide_all_contexts();
        trelicui::destroy_all_contexts();
    }
}

TEST_F(LauncherMenuTest, ArrowsWrapRoundTheColumnAndSkipDisabledEntries) {
    register_game("test.nav", "nav", "Nav");
    build_launcher();
    frame();
    // A copy of the list; the entry pointers stay valid as the launcher is not rebuilt during the
    // test.
    const std::vector<GameOption*> entries = trelicui::get_launcher_menu()->get_game_options_menu()->get_options();
    focus(entries.front());
    key(uidoc::key_up);
    EXPECT_EQ(focused(), entries.back()) << "up from the first reaches the last";
    key(uidoc::key_down);
    EXPECT_EQ(focused(), entries.front()) << "down from the last reaches the first";

    trelicui::ContextId context = trelicui::get_launcher_context();
    context.open();
    entries[3]->set_enabled(false);
    context.close();
    frame();
    focus(entries[2]);
    key(uidoc::key_down);
    EXPECT_EQ(focused(), entries[4]) << "the disabled Mods entry cannot take focus";
}

TEST_F(LauncherMenuTest, AFocusedEntryPulsesUntilItLosesFocus) {
    // Static, so the lambda below can read it without a capture. Time moves only when the test
    // sets it.
    static std::atomic<int64_t> clock_ns{0};
    trelicui::set_pulse_clock([] { return clock_ns.load(); });
    register_game("test.pulse", "pulse", "Pulse");
    build_launcher();
    frame();
    const std::vector<GameOption*> entries = trelicui::get_launcher_menu()->get_game_options_menu()->get_options();
    GameOption* entry = entries[1];
    focus(entry);
    std::vector<uidoc::Colour> seen;
    // The steps are the start, half and four fifths of the 750 passed to get_pulse_color().
    // Multiplying by 1000000 turns milliseconds into the clock's nanoseconds. As the clock stands
    // still after the frame, the expected colour is computed for the same instant as the drawn
    // one.
    for (const int64_t ms : {0, 375, 600}) {
        clock_ns = ms * 1000000;
        frame();
        seen.push_back(local(entry, PropertyId::color).colour);
        EXPECT_TRUE(near_colour(seen.back(), trelicui::get_pulse_color(750))) << ms;
    }
    // The comparisons in the loop would also hold for a colour that never changes, so two samples
    // must differ.
    EXPECT_FALSE(near_colour(seen[0], seen[1])) << "the colour moves with the clock";
    focus(entries[2]);
    frame();
    EXPECT_TRUE(near_colour(local(entry, PropertyId::color).colour,
                            trelicui::theme::get_color(trelicui::theme::color::TextDim)))
        << "its own colour once focus has gone";
    // Takes the test's clock out again; left in place, it would hold the pulse still for later
    // tests in the process.
    trelicui::set_pulse_clock(nullptr);
}

TEST_F(LauncherMenuTest, PictureTitleAndASecondColumn) {
    // These checks run inside the callback while the launcher is being built. A failing ASSERT_EQ
    // leaves only the lambda, and the test body then carries on with the build.
    trelicui::register_launcher_init_callback([](LauncherMenu* launcher) {
        launcher->set_background_svg("icons/Logo.svg");
        trelicui::Element* second = launcher->set_background_svg("icons/Quit.svg");
        ASSERT_EQ(second->get_parent()->get_children().size(), 1u) << "the earlier picture is gone";
        EXPECT_EQ(second->get_parent()->get_children().front(), second);
        EXPECT_EQ(second->get_type_name(), "Svg");
        EXPECT_TRUE(launcher->remove_title());
        EXPECT_FALSE(launcher->remove_title());
        // old_menu is still read after its replacement, so a second init_game_options_menu() must
        // not destroy the first column, only take it out of the area's list of children.
        GameOptionsMenu* old_menu = launcher->init_game_options_menu("a", "a", "A", {}, GameOptionsMenuPosition::Center);
        GameOptionsMenu* new_menu = launcher->init_game_options_menu("b", "b", "B", {}, GameOptionsMenuPosition::Center);
        EXPECT_EQ(launcher->get_game_options_menu(), new_menu);
        EXPECT_EQ(new_menu->get_parent()->get_children().size(), 1u) << "the first column left the menu area's list";
        EXPECT_NE(old_menu->get_rml_element()->parent(), nullptr) << "and stays in the document";
    });
    build_launcher();
    frame();
    // The second column's id is the current one: the latest initialisation wins.
    EXPECT_EQ(trelicui::get_game_mod_id(), "b");
}

TEST_F(LauncherMenuTest, WithoutAGameTheLauncherHasNoColumnAndTheUpdateCallbackRunsEachFrame) {
    build_launcher();
    int updates = 0;
    // Registered after the build, so the count covers just the two frames below. It refers to the
    // local counter, and the fixture's TearDown unregisters it before another test can run a
    // frame.
    trelicui::register_launcher_update_callback([&](LauncherMenu* launcher) {
        EXPECT_EQ(launcher, trelicui::get_launcher_menu());
        EXPECT_EQ(trelicui::get_current_context(), trelicui::get_launcher_context());
        ++updates;
    });
    frame();
    frame();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(trelicui::get_launcher_menu()->get_game_options_menu(), nullptr);
}

// The configuration entries open the modal on their tab and take the launcher away; Exit
// asks the program to end.
TEST_F(LauncherMenuTest, EntriesOpenTheModalOnTheirTabOrQuit) {
    // The exit request and the quit status are process-wide, so the body runs in a child process
    // and they end with it. The parent judges by the child's exit status.
    const test::ChildResult result = test::run_in_child([&] {
        const test::AppFolder folder; // the stores' files
        register_game("test.entries", "entries", "Entries");
        trelicui::init_prompt_context();
        // The order of creation gives the tab indices used below: General 0, Controls 1, Mods 2.
        // All tabs are created before finalize(), and the modal is initialised after that.
        trelicui::config::create_config_tab("General", "general", false);
        trelicui::config::create_config_tab("Controls", "controls", false);
        trelicui::config::create_config_tab("Mods", "mods", false);
        trelicui::config::finalize();
        build_launcher();
        trelicui::config::init_modal();
        frame();
        const std::vector<GameOption*> entries = trelicui::get_launcher_menu()->get_game_options_menu()->get_options();
        trelicui::TabbedModal* modal = trelicui::config::get_modal();
        const struct {
            size_t entry;
            int tab;
        } cases[] = {{1, 1}, {2, 0}, {3, 2}};
        // Entries and tabs are ordered differently: Controls at entry 1 opens tab 1, Settings at 2
        // opens General at 0, and Mods at 3 opens tab 2.
        for (const auto& c : cases) {
            // Sets a foreign id first, so that reading "entries" afterwards proves the pressed
            // entry set it, and not the launcher's start-up or an earlier round.
            trelicui::update_game_mod_id("elsewhere");
            focus(entries[c.entry]);
            key(uidoc::key_return);
            EXPECT_TRUE(modal->is_open()) << c.entry;
            EXPECT_EQ(modal->get_active_tab(), c.tab) << c.entry;
            EXPECT_FALSE(trelicui::is_context_shown(trelicui::get_launcher_context()));
            EXPECT_EQ(trelicui::get_game_mod_id(), "entries");
            // Closing the modal and hiding what is left leaves no context shown, which is the
            // condition for the next frame to show the launcher again for the following round.
            trelicui::config::close_modal();
            trelicui::hide_all_contexts();
            frame();
            EXPECT_TRUE(trelicui::is_context_shown(trelicui::get_launcher_context())) << "back once nothing is shown";
        }
        // Exit comes last because it changes the game status and requests the end of the program,
        // and nothing in the test undoes that.
        focus(entries[4]);
        key(uidoc::key_return);
        EXPECT_TRUE(trelic::is_exit_requested());
        EXPECT_EQ(trelic::get_game_status(), trelic::GameStatus::QuitBeforeStart);
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

} // namespace
} // namespace launcher_test
