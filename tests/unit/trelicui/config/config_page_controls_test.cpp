// The controls page as the configuration modal's controls tab builds it, over the input
// library's real profiles and player tables and real SDL virtual pads where a pad is the
// point: its three states (single player, player cards, editing a player), the frames in
// which it renders (only after its data moved), the mappings list with its sections and
// margins, and what the rows' buttons and the binding scans do to the shown profile.
#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../../libtrelic/option_store_support.h"
#include "../core/prompt_overlay_fixture.h"
#include "../elements/element_test_support.h"
#include "trelicinput/controller_identity.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/binding_button.h"
#include "trelicui/button.h"
#include "trelicui/config_modal.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/controls_tab.h"
#include "trelicui/game_input_row.h"
#include "trelicui/input_routing.h"
#include "trelicui/label.h"
#include "trelicui/player_card.h"
#include "trelicui/toggle.h"
#include "trelicui/ui_context.h"
#include "virtual_pad_description.h"

namespace config_page_controls_test {
namespace {

namespace fs = std::filesystem;
namespace config = trelicui::config;
using element_test_support::local;
using trelicinput::GameInput;
using trelicinput::InputDevice;
using trelicinput::InputField;
using trelicinput::PlayerSlot;
using trelicui::ConfigPageControls;
using trelicui::Element;
using trelicui::Event;
using trelicui::EventType;
using uidoc::PropertyId;

// Joins the text of all text nodes below the element, depth first and without separators, so a
// label split over several nodes still compares as one string. An element without any text gives
// an empty string.
std::string text_of(uidoc::Element* element) {
    if (element->is_text()) {
        return element->text();
    }
    std::string text;
    for (int i = 0; i < element->child_count(); ++i) {
        text += text_of(element->child(i));
    }
    return text;
}

std::string text_of(Element* element) {
    return text_of(element->get_rml_element());
}

// Everything a frame can change under an element, as one text: tags, attributes,
// pseudo-classes, inline properties and text, depth first.
void describe(uidoc::Element* element, std::string& out) {
    out += '<' + element->tag();
    for (const auto& [name, value] : element->attributes()) {
        out += ' ' + name + "=\"" + value + '"';
    }
    // Pseudo-classes are written as a number next to the tag, so a change of focus alone already
    // makes two descriptions differ.
    out += " :" + std::to_string(element->pseudo_classes());
    // Walks the whole property range by id instead of a list of known ones. A null result means
    // the property is not set inline on this element, and it leaves no trace in the text.
    for (int id = 0; id < uidoc::property_count; ++id) {
        const uidoc::Property* p = element->inline_property(static_cast<PropertyId>(id));
        if (p == nullptr) {
            continue;
        }
        out += ' ' + std::to_string(id) + '=' + std::to_string(static_cast<int>(p->unit)) + ',' +
               std::to_string(p->number) + ',' + std::to_string(p->keyword) + ',' + std::to_string(p->colour.r) + '.' +
               std::to_string(p->colour.g) + '.' + std::to_string(p->colour.b) + '.' + std::to_string(p->colour.a) +
               ',' + p->text;
        // The transform is tested before it is read, as a property may carry none. Of its steps
        // the kind, x and y go into the text.
        if (p->transform) {
            for (const uidoc::TransformPrimitive& step : *p->transform) {
                out += '/' + std::to_string(static_cast<int>(step.kind)) + ':' + std::to_string(step.x) + ':' +
                       std::to_string(step.y);
            }
        }
    }
    out += '>' + element->text();
    for (int i = 0; i < element->child_count(); ++i) {
        describe(element->child(i), out);
    }
    // The closing mark keeps the nesting readable: a child gives "<a><b></></>" where a sibling
    // gives "<a></><b></>". Without it, moving an element to another parent could leave the text
    // unchanged.
    out += "</>";
}

// Two digests of the same element are equal when nothing that describe() writes has changed
// between them, which is how the idle test spots a frame that touched the document.
std::string digest(Element* element) {
    std::string out;
    describe(element->get_rml_element(), out);
    return out;
}

// Returns the bare number and drops the unit, so a check against 8.0f or -64.0f says nothing about
// the unit in which the value was set.
float length(Element* element, PropertyId id) {
    return local(element, id).number;
}

// Asks the given element alone. A child inside a hidden parent is not reported as hidden, so the
// tests pass in the very element that the page switches on and off.
bool is_hidden(trelicui::Style* element) {
    return element->get_display() == trelicui::Display::None;
}

bool has_focus(Element* element) {
    return element->is_pseudo_class_set("focus");
}

// SDL virtual pads of the game-controller type, unplugged again when the set goes.
class PadSet {
public:
    // A constructor cannot use the ASSERT macros, because they return a value-less return from the
    // function, so a failed start is recorded with EXPECT and the test goes on.
    PadSet() { EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    ~PadSet() {
        // detach() removes the pad from the vector, so the loop takes the last entry until none is
        // left instead of iterating over a container that shrinks under it.
        while (!pads_.empty()) {
            detach(pads_.back());
        }
        // Plugging and unplugging pads puts device events into SDL's process-wide queue. They are
        // dropped here so that a later test does not read events about pads that are gone.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Not copyable: two sets holding the same pointers would close the same controllers twice.
    PadSet(const PadSet&) = delete;
    PadSet& operator=(const PadSet&) = delete;

    // Returns null after recording a failure when the pad cannot be attached or opened. The set
    // keeps ownership of the result, so a caller unplugs it with detach() and does not close it.
    SDL_GameController* attach() {
        const SDL_VirtualJoystickDesc desc = test::virtual_pad_description("controls page pad");
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_GameController* controller = index >= 0 ? SDL_GameControllerOpen(index) : nullptr;
        EXPECT_NE(controller, nullptr) << SDL_GetError();
        if (controller != nullptr) {
            pads_.push_back(controller);
        }
        return controller;
    }
    void detach(SDL_GameController* controller) {
        // The instance id must be read before the close, which may free the controller it is read
        // from. Unlike the device index, it stays the same while other devices come and go.
        const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        SDL_GameControllerClose(controller);
        std::erase(pads_, controller);
        // Device indices shift as pads are plugged in and out, so the index that attach() got may
        // be stale by now. The current one is found by comparing instance ids; when none matches,
        // nothing is detached.
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == instance) {
                SDL_JoystickDetachVirtual(index);
                return;
            }
        }
    }

private:
    std::vector<SDL_GameController*> pads_;
};

// The input library keeps its profiles, players and controller entries in process-wide state. This
// fixture saves the tables, gives each test freshly made defaults and puts the saved tables back.
// The helpers then act in two steps: an action such as click() or a change to the library's state,
// followed by frames in which the page reacts to it.
class ControlsPageTest : public ui_test::PromptOverlayFixture {
protected:
    void SetUp() override {
        PromptOverlayFixture::SetUp();
        // The player state of a fresh process, whatever an earlier test left.
        const PlayerSlot none{};
        trelicinput::set_single_player_mode(false);
        trelicinput::set_player_counts(1, 4);
        trelicinput::set_players_from_slots(&none, 1);
        // The copies are taken before the tables are replaced below; taken later, TearDown would
        // restore the test's own state instead of the earlier one.
        saved_profiles = trelicinput::profile_table();
        saved_controllers = trelicinput::get_controller_entries();
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelicinput::set_controller_entries({});
        // The table was just emptied, so the two default profiles must be created before their
        // indices are asked for. The resets then fill each with the default bindings of its own
        // device.
        trelicinput::create_single_player_profiles();
        trelicinput::reset_profile_bindings(controller_sp(), InputDevice::Controller);
        trelicinput::reset_profile_bindings(keyboard_sp(), InputDevice::Keyboard);
        // The tab is registered before the configuration is finalized, and the modal is set up
        // last. It is the only tab created here, and page() expects its page as the first child of
        // the modal's body.
        config::create_controls_tab("Controls");
        config::finalize();
        config::init_modal();
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT can leave a scan running. It is cancelled first,
        // and the mark that a scan has ended is cleared after it, so neither reaches the page of
        // the next test.
        if (trelicinput::is_scanning_input()) {
            trelicinput::cancel_scanning_input();
        }
        trelicinput::clear_scan_ended();
        PromptOverlayFixture::TearDown();
        config::forget_config_modal();
        // An empty callback replaces whatever a test registered. The auto-configure test registers
        // a lambda that refers to its own local counter, which no longer exists here, and the
        // player card tests expect no button without a callback.
        trelicui::register_auto_configure_callback({});
        const PlayerSlot none{};
        trelicinput::set_single_player_mode(false);
        trelicinput::set_player_counts(1, 4);
        trelicinput::set_players_from_slots(&none, 1);
        trelicinput::profile_table() = saved_profiles;
        trelicinput::set_controller_entries(saved_controllers);
    }

    static int controller_sp() { return trelicinput::get_default_controller_profile_index(); }
    static int keyboard_sp() { return trelicinput::get_default_keyboard_profile_index(); }

    /// Players of the active table, as the port's player layout sets them.
    static void set_players(std::vector<PlayerSlot> slots) {
        if (slots.empty()) {
            slots.push_back({});
        }
        trelicinput::set_players_from_slots(slots.data(), slots.size());
    }
    // Each slot has no controller and the keyboard flag set, so tests that need just a number of
    // players can do without virtual pads.
    static std::vector<PlayerSlot> keyboard_players(size_t n) { return std::vector<PlayerSlot>(n, {nullptr, true, 0}); }

    /// Opens the modal on the controls tab and lets the page settle.
    ConfigPageControls* open_page() {
        config::open_modal();
        frames(3);
        return page();
    }
    // Looks the page up through the modal's body and returns null when the body is empty or its
    // first child is of another type, so tests check the result before using it.
    static ConfigPageControls* page() {
        const auto& children = config::get_modal()->get_body()->get_children();
        return children.empty() ? nullptr : dynamic_cast<ConfigPageControls*>(children[0]);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    /// With the page's context open, as the UI's own event handling runs.
    static void in_page(const std::function<void()>& body) {
        trelicui::ContextId context = config::get_modal_context();
        context.open();
        body();
        context.close();
    }
    // Sends the event straight to the element, without a pointer position or hit test, so it works
    // wherever the element is laid out. Results that the page draws later still need a frame after
    // it.
    static void click(Element* element) {
        in_page([&] { element->dispatch_event(Event{EventType::Click, trelicui::EventClick{}}); });
    }
    // Reads both binding slots from the profile table, in the order in which a row shows them, so
    // the stored and the shown state compare as whole vectors. The two differ until the page has
    // refreshed the row.
    static std::vector<InputField> bindings_of(int profile, GameInput input) {
        return {trelicinput::get_input_binding(profile, input, 0), trelicinput::get_input_binding(profile, input, 1)};
    }
    // Returns null for an action that has no row, which the tests for hidden actions check. A
    // render may build the list again, so the pointer should be asked for anew after a change in
    // which actions are listed.
    static trelicui::GameInputRow* row_of(ConfigPageControls* p, GameInput input) {
        for (trelicui::GameInputRow* row : p->get_rows()) {
            if (row->get_input() == input) {
                return row;
            }
        }
        return nullptr;
    }

    // A temporary application folder, which also lets a test check that editing bindings writes no
    // file.
    option_store_test::TempAppFolder folder;
    trelicinput::ProfileTable saved_profiles;
    std::vector<trelicinput::ControllerEntry> saved_controllers;
};

TEST_F(ControlsPageTest, SinglePlayerShowsTheDefaultProfilesAndTheToggleSwitchesBetweenThem) {
    trelicinput::set_single_player_mode(true);
    ConfigPageControls* p = open_page();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->get_debug_name(), "ConfigPageControls");
    EXPECT_EQ(trelicui::get_live_controls_page(), p);
    EXPECT_TRUE(is_hidden(p->header)) << "no header in single-player mode";
    EXPECT_FALSE(is_hidden(p->footer));
    EXPECT_EQ(p->get_selected_profile(), controller_sp());
    ASSERT_NE(p->get_reset_to_defaults_button(), nullptr);
    EXPECT_EQ(text_of(p->get_reset_to_defaults_button()), "Reset to defaults");

    // 18 gameplay rows without a title, then "Menu Inputs" and its six.
    ASSERT_EQ(p->get_section_wrappers().size(), 2u);
    trelicui::GameInputRowsWrapper* game = p->get_section_wrappers()[0];
    trelicui::GameInputRowsWrapper* menu = p->get_section_wrappers()[1];
    EXPECT_EQ(game->get_title_label(), nullptr);
    EXPECT_FALSE(game->is_menu_section());
    EXPECT_TRUE(menu->is_menu_section());
    ASSERT_NE(menu->get_title_label(), nullptr);
    EXPECT_EQ(text_of(menu->get_title_label()), "Menu Inputs");
    ASSERT_EQ(p->get_rows().size(), 24u);
    for (uint32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(p->get_rows()[i]->get_input(), trelicinput::game_input_at(i));
        // The row order is that of game_input_at(): indices 0 to 17 belong to the gameplay section
        // and 18 to 23 to the menu section, 24 in all.
        EXPECT_EQ(p->get_rows()[i]->get_parent(), i < 18 ? game : menu) << i;
    }
    EXPECT_EQ(row_of(p, GameInput::A)->get_shown_bindings(), bindings_of(controller_sp(), GameInput::A));
    // On a controller profile the list's top margin goes to the gameplay section and its
    // bottom margin to the menu section.
    EXPECT_FALSE(is_hidden(menu));
    EXPECT_EQ(length(game, PropertyId::margin_top), 8.0f);
    EXPECT_EQ(length(game, PropertyId::margin_bottom), 0.0f);
    EXPECT_EQ(length(menu, PropertyId::margin_top), 0.0f);
    EXPECT_EQ(length(menu, PropertyId::margin_bottom), 8.0f);

    ASSERT_NE(p->get_device_toggle(), nullptr);
    EXPECT_FALSE(p->get_device_toggle()->is_checked());
    click(p->get_device_toggle());
    frames(2);
    EXPECT_TRUE(p->is_keyboard_view());
    EXPECT_EQ(p->get_selected_profile(), keyboard_sp());
    ASSERT_NE(p->get_device_toggle(), nullptr) << "the toggle is always there in single-player mode";
    EXPECT_TRUE(p->get_device_toggle()->is_checked());
    // Fetched again after the switch, as the earlier pointers are valid only if the render kept
    // the section wrappers.
    game = p->get_section_wrappers()[0];
    menu = p->get_section_wrappers()[1];
    EXPECT_TRUE(is_hidden(menu)) << "menu bindings are edited on controller profiles only";
    EXPECT_EQ(length(game, PropertyId::margin_top), 8.0f);
    EXPECT_EQ(length(game, PropertyId::margin_bottom), 8.0f);
    EXPECT_EQ(row_of(p, GameInput::A)->get_shown_bindings(), bindings_of(keyboard_sp(), GameInput::A));
    // If both default profiles bound this action alike, the check above would pass whichever
    // profile is shown.
    EXPECT_NE(bindings_of(keyboard_sp(), GameInput::A), bindings_of(controller_sp(), GameInput::A));

    // Switching back must also bring the menu section back, so hiding it is not a one-way step.
    click(p->get_device_toggle());
    frames(2);
    EXPECT_FALSE(p->is_keyboard_view());
    EXPECT_EQ(p->get_selected_profile(), controller_sp());
    EXPECT_FALSE(is_hidden(p->get_section_wrappers()[1]));
}

TEST_F(ControlsPageTest, HiddenActionsHaveNoRowAndNoContext) {
    trelicinput::set_single_player_mode(true);
    // The actions are hidden before the page opens, because the list is put together when the page
    // renders.
    trelicinput::set_game_input_hidden(GameInput::DPAD_LEFT, true);
    trelicinput::set_game_input_hidden(GameInput::TAB_RIGHT_MENU, true);
    ConfigPageControls* p = open_page();
    // The flags are process-wide and TearDown does not reset them. They go back right after the
    // page was built and before the first ASSERT, which could leave the test early.
    trelicinput::set_game_input_hidden(GameInput::DPAD_LEFT, false);
    trelicinput::set_game_input_hidden(GameInput::TAB_RIGHT_MENU, false);
    // One action is hidden in each section: 24 - 2 = 22 rows remain, and the count at the end
    // finds 18 - 1 = 17 of them in the gameplay section.
    ASSERT_EQ(p->get_rows().size(), 22u);
    EXPECT_EQ(row_of(p, GameInput::DPAD_LEFT), nullptr);
    EXPECT_EQ(row_of(p, GameInput::TAB_RIGHT_MENU), nullptr);
    EXPECT_EQ(p->find_input_context(GameInput::DPAD_LEFT), nullptr);
    ASSERT_NE(p->find_input_context(GameInput::DPAD_RIGHT), nullptr);
    EXPECT_EQ(p->find_input_context(GameInput::DPAD_RIGHT)->name,
              trelicinput::get_game_input_display_name(GameInput::DPAD_RIGHT));
    EXPECT_EQ(std::count_if(p->get_rows().begin(), p->get_rows().end(),
                            [&](Element* row) { return row->get_parent() == p->get_section_wrappers()[0]; }),
              17);
}

// A render over the same actions keeps the list's rows, with their focus, and shows the
// bindings that changed; a change in which actions are listed builds the list again.
TEST_F(ControlsPageTest, ARenderKeepsTheRowsOfTheSameActionsAndShowsTheirNewBindings) {
    trelicinput::set_single_player_mode(true);
    ConfigPageControls* p = open_page();
    ASSERT_EQ(p->get_rows().size(), 24u);
    // Copies of the pointer lists, so that the comparison after the render shows whether the very
    // same row and wrapper objects are still in use.
    const std::vector<trelicui::GameInputRow*> rows = p->get_rows();
    const std::vector<trelicui::GameInputRowsWrapper*> wrappers = p->get_section_wrappers();
    in_page([&] { rows[0]->get_binding_buttons()[0]->focus(); });

    // Changes the profile table directly, without telling the page. The next check confirms that
    // the row still shows the old binding, so the new one can only come from the render asked for
    // below.
    trelicinput::clear_input_binding(controller_sp(), GameInput::A);
    ASSERT_NE(row_of(p, GameInput::A)->get_shown_bindings(), bindings_of(controller_sp(), GameInput::A));
    const uint64_t renders = p->get_render_count();
    p->queue_rerender();
    frames(2);
    ASSERT_EQ(p->get_render_count(), renders + 1);
    EXPECT_EQ(p->get_rows(), rows);
    EXPECT_EQ(p->get_section_wrappers(), wrappers);
    EXPECT_EQ(row_of(p, GameInput::A)->get_shown_bindings(), bindings_of(controller_sp(), GameInput::A));
    EXPECT_TRUE(has_focus(p->get_rows()[0]->get_binding_buttons()[0])) << "the focused binding keeps the focus";

    // Hiding an action changes the set of listed actions, so the rows cannot be kept this time: 24
    // - 1 = 23 are built. The flag goes back once the frames have run.
    trelicinput::set_game_input_hidden(GameInput::DPAD_LEFT, true);
    p->queue_rerender();
    frames(2);
    trelicinput::set_game_input_hidden(GameInput::DPAD_LEFT, false);
    EXPECT_EQ(p->get_rows().size(), 23u);
    EXPECT_EQ(row_of(p, GameInput::DPAD_LEFT), nullptr);
}

TEST_F(ControlsPageTest, ARerenderAskedFromAnotherThreadIsDrawnInTheNextFrame) {
    set_players(keyboard_players(2));
    ConfigPageControls* p = open_page();
    const uint64_t renders = p->get_render_count();
    // The lambda finds the page through the live-page accessor, as code outside the UI would.
    // Joining before the frame guarantees that the request has been made, so a single frame must
    // be enough to draw it.
    std::thread main_thread([] { trelicui::get_live_controls_page()->queue_rerender(); });
    main_thread.join();
    frame();
    EXPECT_EQ(p->get_render_count(), renders + 1);
}

// The must-show of the page: while nothing changes it neither renders nor touches its
// document; a change renders it once.
struct IdleCase {
    // Becomes part of the test's name, so it may hold letters and digits only.
    const char* name;
    bool single_player;
    /// Players with a device at first; one more joins later.
    size_t players;
};

class IdlePageTest : public ControlsPageTest, public testing::WithParamInterface<IdleCase> {};

TEST_P(IdlePageTest, IdleFramesChangeNothingAndAChangeRendersOnce) {
    const IdleCase& c = GetParam();
    trelicinput::set_single_player_mode(c.single_player);
    // With 0 players this sets one slot without a device, and with 3 it leaves one of the four
    // places free for the player who joins later.
    set_players(keyboard_players(c.players));
    ConfigPageControls* p = open_page();
    ASSERT_NE(p, nullptr);

    const uint64_t renders = p->get_render_count();
    std::string before = digest(p);
    int changed_frames = 0;
    for (int i = 0; i < 100; ++i) {
        frame();
        const std::string now = digest(p);
        // Compares with the previous frame, not with the first one, so a value that changes and
        // changes back counts as two frames instead of slipping through.
        changed_frames += now != before;
        before = now;
    }
    EXPECT_EQ(p->get_render_count(), renders) << "renders over 100 idle frames";
    EXPECT_EQ(changed_frames, 0) << "frames in which the page's document changed";

    p->queue_rerender();
    // Three frames after one request must still give one render: the request is used up by the
    // frame that serves it.
    frames(3);
    EXPECT_EQ(p->get_render_count(), renders + 1);
    // This also shows that the digest does notice a render, without which the count of 0 above
    // would prove little.
    EXPECT_NE(digest(p), before) << "a render rebuilds the page";

    // A player with a new device is seen through the snapshot.
    set_players(keyboard_players(c.players + 1));
    frames(3);
    EXPECT_EQ(p->get_render_count(), renders + 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, IdlePageTest,
                         testing::Values(IdleCase{"SinglePlayer", true, 0}, IdleCase{"FourPlayerCards", false, 3}),
                         [](const testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

// The expected layout for a number of players. With 6 there are two rows of 4 and 2 cards, and 2
// fillers complete the second row to four. With 3 the single row stays short and gets no filler.
struct CardsCase {
    uint64_t players;
    std::vector<size_t> cards_per_row;
    size_t fillers;
};

class CardRowsTest : public ControlsPageTest, public testing::WithParamInterface<CardsCase> {};

TEST_P(CardRowsTest, PlayerCardsSitInRowsOfFourWithFillersOnlyBeyondFour) {
    const CardsCase& c = GetParam();
    // The maximum is set to the number of players, so every place is taken and the card count
    // equals c.players. With a higher maximum, places without a player would get cards as well.
    trelicinput::set_player_counts(1, c.players);
    set_players(keyboard_players(c.players));
    ConfigPageControls* p = open_page();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->is_multiplayer());
    EXPECT_FALSE(p->is_editing_player());
    EXPECT_TRUE(is_hidden(p->body->right));
    EXPECT_TRUE(is_hidden(p->footer));
    EXPECT_FALSE(is_hidden(p->header));
    ASSERT_EQ(p->get_player_cards().size(), c.players);
    EXPECT_TRUE(p->get_player_cards()[0]->is_primary_focus());
    ASSERT_NE(p->get_assign_players_button(), nullptr);
    EXPECT_EQ(p->get_assign_players_button()->get_debug_name(), "AssignPlayersButton");
    EXPECT_EQ(text_of(p->get_assign_players_button()), "Assign players");
    EXPECT_EQ(p->get_auto_configure_button(), nullptr) << "no callback was registered";

    const std::vector<Element*>& rows = p->body->left->get_children();
    ASSERT_EQ(rows.size(), c.cards_per_row.size());
    size_t fillers = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        size_t cards = 0;
        for (Element* slot : rows[r]->get_children()) {
            // Whatever is not a player card is taken for a filler, and its width is checked so
            // that it fills the place of a card.
            if (dynamic_cast<trelicui::PlayerCard*>(slot) != nullptr) {
                ++cards;
            } else {
                EXPECT_EQ(length(slot, PropertyId::width), 256.0f);
                ++fillers;
            }
        }
        EXPECT_EQ(cards, c.cards_per_row[r]) << "row " << r;
        // All rows but the last have a negative bottom margin, which pulls the next row up. For 6
        // players row 0 has -64 and row 1 has 0; a single row has 0.
        EXPECT_EQ(length(rows[r], PropertyId::margin_bottom), r + 1 == rows.size() ? 0.0f : -64.0f);
    }
    EXPECT_EQ(fillers, c.fillers);
}

INSTANTIATE_TEST_SUITE_P(Players, CardRowsTest,
                         testing::Values(CardsCase{3, {3}, 0}, CardsCase{4, {4}, 0}, CardsCase{6, {4, 2}, 2}),
                         [](const testing::TestParamInfo<CardsCase>& info) {
                             return std::to_string(info.param.players) + "Players";
                         });

TEST_F(ControlsPageTest, AutoConfigureRunsTheRegisteredCallbackAndRerenders) {
    set_players(keyboard_players(2));
    int calls = 0;
    // Registered before the page opens, since the button is built only when there is a callback.
    // The counter shows that one click runs it exactly once.
    trelicui::register_auto_configure_callback([&] { ++calls; });
    ConfigPageControls* p = open_page();
    ASSERT_NE(p->get_auto_configure_button(), nullptr);
    EXPECT_EQ(p->get_auto_configure_button()->get_debug_name(), "AutoConfigureControllers");
    EXPECT_EQ(text_of(p->get_auto_configure_button()), "Auto-configure");
    const uint64_t renders = p->get_render_count();
    click(p->get_auto_configure_button());
    frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p->get_render_count(), renders + 1);
}

// Adds a two-player setup with one real virtual pad, for the tests that open a player's profile
// from its card.
class EditingTest : public ControlsPageTest {
protected:
    // Player 0 on the keyboard, player 1 on a pad with its own controller profile.
    void SetUp() override {
        // The base setup comes first because it replaces the profile table and the players; a
        // profile or player added before it would be lost.
        ControlsPageTest::SetUp();
        trelicinput::set_player_counts(1, 2);
        pad = pads.attach();
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a
        // non-null pad.
        ASSERT_NE(pad, nullptr);
        pad_profile = trelicinput::add_profile("test_pad", "Pad Profile", InputDevice::Controller, false);
        trelicinput::reset_profile_bindings(pad_profile, InputDevice::Controller);
        set_players({{nullptr, true, 0}, {pad, false, 0}});
        trelicinput::set_player_profile_index(1, pad_profile, InputDevice::Controller);
    }
    // Opens the page and presses the edit button on the second card. A function that returns a
    // value cannot use ASSERT, so a wrong card count is recorded with EXPECT and the page is
    // returned without the click.
    ConfigPageControls* edit_player_1() {
        ConfigPageControls* p = open_page();
        EXPECT_EQ(p->get_player_cards().size(), 2u);
        // Without the second card the callers' checks fail on their own.
        if (p->get_player_cards().size() < 2) {
            return p;
        }
        click(p->get_player_cards()[1]->get_edit_button());
        frames(2);
        return p;
    }

    // Members are destroyed after TearDown has run, so the player slots that refer to the pad have
    // been replaced before its controller is closed.
    PadSet pads;
    // Not owned here: pads closes it, and it must not be used once it has been detached.
    SDL_GameController* pad = nullptr;
    int pad_profile = -1;
};

TEST_F(EditingTest, EditProfileShowsThePlayersProfileAndGoBackRefocusesItsCard) {
    ConfigPageControls* p = edit_player_1();
    ASSERT_TRUE(p->is_editing_player());
    EXPECT_EQ(p->get_selected_player(), 1);
    EXPECT_EQ(p->get_selected_profile(), pad_profile);
    ASSERT_NE(p->get_editing_label(), nullptr);
    EXPECT_EQ(text_of(p->get_editing_label()), "Editing: Pad Profile");
    ASSERT_NE(p->get_go_back_button(), nullptr);
    EXPECT_FALSE(is_hidden(p->get_go_back_button()));
    EXPECT_TRUE(is_hidden(p->get_assign_players_button()));
    EXPECT_FALSE(is_hidden(p->body->right));
    EXPECT_EQ(p->get_device_toggle(), nullptr) << "the pad's player has no keyboard profile";
    ASSERT_FALSE(p->get_rows().empty());
    EXPECT_TRUE(has_focus(p->get_rows()[0]->get_binding_buttons()[0])) << "the first binding of \"Up\"";
    EXPECT_EQ(row_of(p, GameInput::B)->get_shown_bindings(), bindings_of(pad_profile, GameInput::B));

    // Going back must reverse each step of opening the profile: the label and this button hide,
    // the assign button returns, and the focus goes to the card that was being edited, not to the
    // first one.
    click(p->get_go_back_button());
    frames(3);
    EXPECT_FALSE(p->is_editing_player());
    ASSERT_EQ(p->get_player_cards().size(), 2u);
    EXPECT_TRUE(is_hidden(p->get_editing_label()));
    EXPECT_TRUE(is_hidden(p->get_go_back_button()));
    EXPECT_FALSE(is_hidden(p->get_assign_players_button()));
    EXPECT_TRUE(has_focus(p->get_player_cards()[1]->get_edit_button()));
}

TEST_F(EditingTest, TheDeviceToggleAppearsForAPadPlayerWithAKeyboardProfile) {
    const int keyboard = trelicinput::add_profile("test_keys", "Keys", InputDevice::Keyboard, false);
    trelicinput::reset_profile_bindings(keyboard, InputDevice::Keyboard);
    // The player now has one profile per device kind, which is what makes the toggle appear. The
    // view starts on kind 0, the controller, and the click moves it to kind 1, the keyboard.
    trelicinput::set_player_profile_index(1, keyboard, InputDevice::Keyboard);
    ConfigPageControls* p = edit_player_1();
    ASSERT_NE(p->get_device_toggle(), nullptr);
    EXPECT_EQ(p->get_effective_device_kind(), 0);

    click(p->get_device_toggle());
    frames(2);
    EXPECT_EQ(p->get_effective_device_kind(), 1);
    EXPECT_EQ(p->get_selected_profile(), keyboard);
    EXPECT_EQ(text_of(p->get_editing_label()), "Editing: Keys");
    EXPECT_TRUE(is_hidden(p->get_section_wrappers()[1]));
}

TEST_F(EditingTest, UnpluggingTheEditedPlayersPadReturnsToTheCardsNextFrame) {
    ConfigPageControls* p = edit_player_1();
    ASSERT_TRUE(p->is_editing_player());
    pads.detach(pad);
    // The library's player list is changed without asking the page for anything, and one frame
    // must suffice for the page to leave the profile of a player who no longer has a device.
    set_players({{nullptr, true, 0}});
    frame();
    EXPECT_FALSE(p->is_editing_player());
    EXPECT_EQ(p->get_selected_profile(), -1);
    // There are still two cards although one player is left, as the maximum of 2 players set in
    // SetUp is unchanged.
    EXPECT_EQ(p->get_player_cards().size(), 2u);
    EXPECT_TRUE(is_hidden(p->footer));
}

TEST_F(EditingTest, EditProfileOnAPlayerWithoutADeviceOnlySelectsIt) {
    set_players({{nullptr, true, 0}});
    ConfigPageControls* p = open_page();
    const uint64_t renders = p->get_render_count();
    // Its button is disabled; the card's action itself.
    in_page([&] { p->get_player_cards()[1]->edit_profile(); });
    frames(2);
    EXPECT_EQ(p->get_selected_player(), 1);
    EXPECT_FALSE(p->is_editing_player());
    // Selecting a player without a device changes no more than the selection, so it costs no
    // render.
    EXPECT_EQ(p->get_render_count(), renders);
}

TEST_F(EditingTest, APadPlayerWithoutAProfileShowsEmptyBindingsAndItsButtonsChangeNothing) {
    // Index -1 stands for no profile. The pad stays assigned, so the player can still be opened
    // for editing.
    trelicinput::set_player_profile_index(1, -1, InputDevice::Controller);
    // A full copy of the table, so the loop at the end can compare all profiles and would also
    // catch a button that writes to another player's or a default profile.
    const trelicinput::ProfileTable before = trelicinput::profile_table();
    ConfigPageControls* p = edit_player_1();
    ASSERT_TRUE(p->is_editing_player());
    EXPECT_EQ(p->get_selected_profile(), -1);
    EXPECT_EQ(text_of(p->get_editing_label()), "Editing: ");
    trelicui::GameInputRow* a = row_of(p, GameInput::A);
    EXPECT_EQ(a->get_shown_bindings(), std::vector<InputField>(2));
    click(a->get_clear_button());
    // This row is pressed as well because its button resets the binding instead of clearing it, so
    // both actions and the full reset are tried without a profile.
    click(row_of(p, GameInput::TOGGLE_MENU)->get_clear_button());
    click(p->get_reset_to_defaults_button());
    frame();
    for (size_t i = 0; i < before.records.size(); ++i) {
        EXPECT_EQ(trelicinput::profile_table().records[i].bindings, before.records[i].bindings) << i;
    }
}

TEST_F(ControlsPageTest, TrashClearsBothBindingsAndResetRestoresTheDefaultsWithoutWriting) {
    trelicinput::set_single_player_mode(true);
    ConfigPageControls* p = open_page();
    trelicui::GameInputRow* a = row_of(p, GameInput::A);
    const std::vector<InputField> empty(2);
    ASSERT_NE(a->get_shown_bindings(), empty);
    const uint64_t renders = p->get_render_count();
    click(a->get_clear_button());
    frame();
    EXPECT_EQ(bindings_of(controller_sp(), GameInput::A), empty);
    EXPECT_EQ(a->get_shown_bindings(), empty) << "both buttons at once";
    EXPECT_EQ(p->get_render_count(), renders) << "the rows are refreshed, not rebuilt";
    // fs::is_empty throws for a path that does not exist, so mod_config has to be present in the
    // temporary folder for this check to pass.
    EXPECT_TRUE(fs::is_empty(folder.path() / "mod_config"));
    EXPECT_FALSE(fs::exists(folder.path() / "controls.json"));

    trelicui::GameInputRow* toggle_menu = row_of(p, GameInput::TOGGLE_MENU);
    const std::vector<InputField> defaults = bindings_of(controller_sp(), GameInput::TOGGLE_MENU);
    // Both slots get other values than the defaults read above, as a reset of an untouched action
    // would show no difference.
    trelicinput::set_input_binding(controller_sp(), GameInput::TOGGLE_MENU, 0, {3, 7});
    trelicinput::set_input_binding(controller_sp(), GameInput::TOGGLE_MENU, 1, {3, 8});
    click(toggle_menu->get_clear_button());
    frame();
    EXPECT_EQ(bindings_of(controller_sp(), GameInput::TOGGLE_MENU), defaults) << "a reset, not a clear";
    EXPECT_EQ(toggle_menu->get_shown_bindings(), defaults);

    // "Reset to defaults" brings back the whole profile.
    click(p->get_reset_to_defaults_button());
    frame();
    // The action cleared at the start of the test is still empty up to this click, so finding
    // bindings here shows that the reset covers the whole profile and not just the last row used.
    EXPECT_NE(bindings_of(controller_sp(), GameInput::A), empty);
    EXPECT_EQ(row_of(p, GameInput::A)->get_shown_bindings(), bindings_of(controller_sp(), GameInput::A));
    EXPECT_FALSE(fs::exists(folder.path() / "controls.json"));
}

TEST_F(ControlsPageTest, TheEndOfAScanRefreshesTheRowsAndOnlyAMenuScanTheModalsPrompts) {
    trelicinput::set_single_player_mode(true);
    trelicui::set_last_input_controller(true);
    ConfigPageControls* p = open_page();
    trelicui::Element* strip = config::get_modal()->get_hint_strip();
    ASSERT_NE(strip, nullptr);
    const std::string prompts = text_of(strip);
    ASSERT_FALSE(prompts.empty());
    const InputField back{3, SDL_CONTROLLER_BUTTON_DPAD_UP};
    const InputField tab_left{3, SDL_CONTROLLER_BUTTON_DPAD_DOWN};
    // Neither text may be in the prompts at the start; otherwise finding them at the end would not
    // show that the strip was rebuilt.
    ASSERT_EQ(prompts.find(back.to_string()), std::string::npos);
    ASSERT_EQ(prompts.find(tab_left.to_string()), std::string::npos);

    // A gameplay scan: the row shows the new binding; the prompts are left alone even
    // though a menu binding changed behind the page's back.
    trelicinput::set_input_binding(controller_sp(), GameInput::BACK_MENU, 0, back);
    trelicui::BindingButton* b = row_of(p, GameInput::B)->get_binding_buttons()[1];
    click(b);
    EXPECT_TRUE(p->is_scan_pending());
    EXPECT_TRUE(b->is_recording());
    ASSERT_TRUE(trelicinput::is_scanning_input());
    EXPECT_EQ(trelicinput::get_scanning_device(), InputDevice::Controller);
    EXPECT_EQ(trelicinput::get_scanning_game_input(), GameInput::B);
    // Ends the scan directly with a chosen input instead of a pad press. The page learns of it in
    // the next frame, where it stops the recording and refreshes the rows.
    trelicinput::finish_scanning_input({3, SDL_CONTROLLER_BUTTON_X});
    frame();
    EXPECT_FALSE(p->is_scan_pending());
    EXPECT_FALSE(b->is_recording());
    EXPECT_EQ(row_of(p, GameInput::B)->get_shown_bindings()[1], (InputField{3, SDL_CONTROLLER_BUTTON_X}));
    EXPECT_EQ(text_of(strip), prompts) << "not rebuilt after a gameplay scan";

    // A menu scan rebuilds them from the current bindings.
    click(row_of(p, GameInput::TAB_LEFT_MENU)->get_binding_buttons()[1]);
    trelicinput::finish_scanning_input(tab_left);
    frame();
    EXPECT_EQ(bindings_of(controller_sp(), GameInput::TAB_LEFT_MENU)[1], tab_left);
    EXPECT_NE(text_of(strip).find(tab_left.to_string()), std::string::npos) << text_of(strip);
    // The back binding was changed before the gameplay scan and appears only now, so the rebuild
    // reads all prompts afresh and not just the one that was scanned.
    EXPECT_NE(text_of(strip).find(back.to_string()), std::string::npos) << text_of(strip);
}

TEST_F(ControlsPageTest, ACancelledScanEndsTheRecordingAndKeepsTheBinding) {
    trelicinput::set_single_player_mode(true);
    ConfigPageControls* p = open_page();
    trelicui::BindingButton* button = row_of(p, GameInput::A)->get_binding_buttons()[0];
    // Text and bindings are taken before the click, because the button may show something else
    // while it records and must return to exactly this text.
    const std::string text = button->get_binding_text();
    const std::vector<InputField> before = bindings_of(controller_sp(), GameInput::A);
    click(button);
    ASSERT_TRUE(button->is_recording());
    trelicinput::cancel_scanning_input();
    frame();
    EXPECT_FALSE(p->is_scan_pending());
    EXPECT_FALSE(button->is_recording());
    EXPECT_EQ(button->get_binding_text(), text);
    EXPECT_EQ(bindings_of(controller_sp(), GameInput::A), before);
}

TEST_F(ControlsPageTest, TheDescriptionShowsOnlyTheMenuActionsExplanations) {
    trelicinput::set_single_player_mode(true);
    ConfigPageControls* p = open_page();
    ASSERT_NE(p->get_description_element(), nullptr);
    in_page([&] { p->show_input_description(GameInput::ACCEPT_MENU); });
    frame();
    EXPECT_EQ(text_of(p->get_description_element()), trelicinput::get_game_input_description(GameInput::ACCEPT_MENU));
    // Without this check the comparison above would also pass if both the page and the library
    // gave an empty text.
    EXPECT_FALSE(text_of(p->get_description_element()).empty());
    // The gameplay action comes second on purpose: the element still holds the menu action's text,
    // so an empty result proves that the page clears it.
    in_page([&] { p->show_input_description(GameInput::A); });
    frame();
    EXPECT_EQ(text_of(p->get_description_element()), "");
}

} // namespace
} // namespace config_page_controls_test
