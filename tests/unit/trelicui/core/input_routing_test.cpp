// SDL events from another thread through the UI's queue into a shown context of the
// "main" document context: the keys the document receives, the input mode, the focus,
// auto-repeat on an injected clock, and the configuration modal's shortcut.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "trelic/game_status.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/config_modal.h"
#include "trelicui/general_config.h"
#include "trelicui/document.h"
#include "trelicui/input_routing.h"
#include "trelicui/menu_keys.h"
#include "trelicui/tab_order.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "core/ui_event_queue.h"
#include "uidoc/context.h"
#include "uidoc/event.h"
#include "sdl_event_records.h"

namespace input_routing_test {

using trelicinput::GameInput;
using trelicui::Element;

// One second in ticks of the injected clock, which makes a tick 100 ns.
constexpr int64_t second = 10'000'000;

// Every key the document receives, by key identifier.
struct KeyRecorder : uidoc::EventListener {
    // An event without a key identifier is recorded as -1, so it shows up in the comparisons
    // instead of vanishing.
    void process_event(uidoc::Event& event) override { keys.push_back(event.parameter_int("key_identifier", -1)); }
    std::vector<int> keys;
};

using sdl_events::mouse_motion;
using sdl_events::user_event;
using sdl_events::window_event;

SDL_Event key_down(SDL_Scancode scancode, SDL_Keycode key_code) { return sdl_events::key_press(scancode, key_code); }
SDL_Event button(uint32_t type, uint8_t which_button) { return sdl_events::controller_button(type, 0, which_button); }
SDL_Event axis(uint8_t which_axis, int16_t value) { return sdl_events::controller_axis(0, which_axis, value); }
SDL_Event motion(int32_t x, int32_t y) { return mouse_motion(x, y); }
SDL_Event click(int32_t x, int32_t y) { return sdl_events::mouse_button(x, y); }

// Builds a small UI with two tab stops and a "window" element, and passes events through it with
// frame(). Nearly all the state behind it is process-wide, so whatever a test or SetUp changes has
// to be undone in TearDown, or it leaks into the next test.
class InputRoutingTest : public testing::Test {
protected:
    void SetUp() override {
        // Comes first because library() and state() dereference the UI state, and the contexts
        // created below live in it.
        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        // Tests move time by assigning to now. The lambda holds this, so TearDown has to replace
        // the clock before the fixture is gone.
        trelicui::set_input_clock([this] { return now; });
        trelicui::reset_menu_key_repeat();
        // A configuration modal with one empty tab; no store, so nothing is read or written.
        trelicui::config::add_tab("Tab", "tab", [](trelicui::ContextId, Element*) {}, {}, {});
        trelicui::config::finalize();
        trelicui::config::init_modal();

        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelicinput::create_single_player_profiles();
        const int32_t profile = trelicinput::get_default_controller_profile_index();
        // Clears the inputs from TOGGLE_MENU to the end of the list, so that just the three
        // bindings below remain among them. The d-pad cases rely on this: an unbound d-pad button
        // presses its arrow key.
        for (uint32_t i = trelicinput::to_index(GameInput::TOGGLE_MENU); i < trelicinput::game_input_count; ++i) {
            trelicinput::clear_input_binding(profile, trelicinput::game_input_at(i));
        }
        bind(GameInput::ACCEPT_MENU, SDL_CONTROLLER_BUTTON_A);
        bind(GameInput::BACK_MENU, SDL_CONTROLLER_BUTTON_B);
        bind(GameInput::TOGGLE_MENU, SDL_CONTROLLER_BUTTON_START);

        // Small enough that (150, 90) lies inside the context but outside both stops, which cover
        // 10 to 30 px across and end at 60 px down. Tests click there to hit no stop.
        library().set_dimensions({200, 100});
        document = trelicui::create_empty_document();
        // The listener is a member of the fixture, so the document must not outlive it; TearDown
        // destroys the contexts while the recorder still exists.
        document->add_event_listener("keydown", &received);
        id = trelicui::create_context(document);
        // Elements are created between open() and close(), which is also why stop() may only be
        // called while the context is open.
        id.open();
        first = stop(10, 10);
        second_stop = stop(10, 40);
        // The element that carries the "mouse-active" attribute; mouse_active_marked() reads it
        // back.
        window = id.create_element<Element>(id.get_document());
        window->set_id("window");
        id.close();
        trelicui::show_context(id);
        library().update();
    }
    // The contexts go first, while the UI state that holds them still exists, and only then the
    // state itself. The opening call covers a test that stopped at a failed assertion with its
    // context still open.
    void TearDown() override {
        trelicui::try_close_current_context();
        trelicui::hide_all_contexts();
        trelicui::destroy_all_contexts();
        trelicui::set_ui_state(nullptr);
        trelicui::set_input_clock({});
        trelicui::reset_menu_key_repeat();
        trelicui::config::forget_config_modal();
        trelicui::config::forget_general_tab();
        trelicui::set_debugger_toggle({});
        // Tests expect the pointer to show at the start, as ModeIsUndecidedUntilTheFirstInput
        // checks, so the last test's mode must not carry over.
        trelicui::set_mouse_mode_active(true);
        trelic::set_game_status(trelic::GameStatus::None);
        // Some tests start a scan or a player assignment and leave it running, so both are ended
        // here.
        if (trelicinput::is_scanning_input()) trelicinput::cancel_scanning_input();
        trelicinput::cancel_player_assignment();
        trelicinput::set_single_player_mode(false);
        trelicinput::profile_table() = trelicinput::ProfileTable{};
    }

    // Valid only between set_ui_state in SetUp and its reset in TearDown, since the pointer is not
    // checked.
    static uidoc::Context& library() { return *trelicui::ui_state()->context; }
    static trelicui::UIState& state() { return *trelicui::ui_state(); }

    void bind(GameInput input, int32_t button_id) {
        trelicinput::set_input_binding(trelicinput::get_default_controller_profile_index(), input, 0,
                                       {static_cast<uint32_t>(trelicinput::InputType::ControllerButton), button_id});
    }
    // Makes a focusable square of 20 by 20 px with its top left corner at the given point.
    Element* stop(float x, float y) {
        Element* e = id.create_element<Element>(id.get_document());
        e->set_position(trelicui::Position::Absolute);
        e->set_left(x, trelicui::Unit::Px);
        e->set_top(y, trelicui::Unit::Px);
        e->set_width(20, trelicui::Unit::Px);
        e->set_height(20, trelicui::Unit::Px);
        e->enable_focus();
        return e;
    }

    /// Queues the events from another thread, then runs one frame's routing on this one.
    void frame(const std::vector<SDL_Event>& events = {}) {
        // The producer is joined before routing starts, so the events come from another thread and
        // yet all of them are queued when this frame takes them. Without the join a test could see
        // only part of its events.
        std::thread producer([&] {
            for (const SDL_Event& e : events) trelicui::queue_event(e);
        });
        producer.join();
        // Held over both the routing and the update, because both work on the shared UI state.
        std::lock_guard lock(trelicui::ui_state_mutex());
        trelicui::route_frame_input();
        library().update();
    }
    // Returns the keys received since the last call, so each check sees only its own frames. The
    // clear() is needed because a moved-from vector has no guaranteed content.
    std::vector<int> take_keys() {
        std::vector<int> keys = std::move(received.keys);
        received.keys.clear();
        return keys;
    }
    // Null when nothing has the focus. Opens and closes the context itself, so call it while the
    // context is closed.
    Element* focused() {
        id.open();
        Element* e = id.get_focused_element();
        id.close();
        return e;
    }
    bool mouse_active_marked() { return window->get_rml_element()->has_attribute("mouse-active"); }

    // In ticks, see second. It stands still unless a test moves it, so frames without a change in
    // between happen at the same instant.
    int64_t now = 1000 * second;
    // Reports whether the modal is open, as 1 or 0; it does not count, so opening it twice would
    // still read 1.
    static int modal_opens() { return trelicui::config::get_modal()->is_open() ? 1 : 0; }
    KeyRecorder received;
    uidoc::Document* document = nullptr;
    trelicui::ContextId id;
    Element* first = nullptr;
    Element* second_stop = nullptr;
    Element* window = nullptr;
};

// What one frame of controller input presses in the UI.
struct KeyCase {
    const char* name;
    std::vector<SDL_Event> events;
    bool captures_input;
    // The uidoc key identifiers expected in order, not SDL key codes: Return is 72 here but 13 as
    // an SDL key.
    std::vector<int> keys;
    // Compared with the negated mouse mode. The mode starts as mouse, so false means that the
    // frame's events did not count as controller or keyboard use.
    bool controller_mode;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// The largest value an SDL axis reports. The press threshold is half of it, about 16384: 16000
// (0.49) presses nothing, while 30000 (0.92) is still past it.
const int32_t stick_full = 32767;

// The two stick events in StickPastHalfPressesOnce give one key, as the second finds the axis
// already held. In ScannedAxisIsAlreadyHeld the user event carries axis number 1, the left stick's
// vertical axis, and marks it held, so the full deflection after it presses nothing but still
// counts as controller use. Escape is the reverse: its key reaches the document while the mode
// stays as it was.
const KeyCase key_cases[] = {
    {"AcceptButtonPressesReturn", {button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)}, true, {72}, true},
    {"BackButtonPressesF15", {button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)}, true, {121}, true},
    {"UnboundDpadPressesItsArrow", {button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN)}, true, {93},
     true},
    {"UnboundButtonPressesNothingButCounts", {button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)},
     true, {}, true},
    {"StickPastHalfPressesOnce", {axis(SDL_CONTROLLER_AXIS_LEFTY, stick_full), axis(SDL_CONTROLLER_AXIS_LEFTY, 30000)},
     true, {93}, true},
    {"StickLeftPressesLeft", {axis(SDL_CONTROLLER_AXIS_LEFTX, -stick_full)}, true, {90}, true},
    {"StickWithinTheDeadBandPressesNothing", {axis(SDL_CONTROLLER_AXIS_LEFTY, 16000)}, true, {}, false},
    {"RightStickPressesNothing", {axis(SDL_CONTROLLER_AXIS_RIGHTY, stick_full)}, true, {}, false},
    {"ScannedAxisIsAlreadyHeld", {user_event(1), axis(SDL_CONTROLLER_AXIS_LEFTY, stick_full)}, true, {}, true},
    {"NothingCapturingSendsNoKeysButCounts",
     {button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), axis(SDL_CONTROLLER_AXIS_LEFTY, stick_full)},
     false, {}, true},
    {"KeyboardKeysPassThrough", {key_down(SDL_SCANCODE_DOWN, SDLK_DOWN)}, true, {93}, true},
    {"EscapeSetsNoFlag", {key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, true, {81}, false},
};

class KeyCases : public InputRoutingTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCases, RouteOneFrame) {
    const KeyCase& c = GetParam();
    // Without a capturing context no keys are sent, though the input still switches the mode.
    id.set_captures_input(c.captures_input);
    frame(c.events);
    EXPECT_EQ(take_keys(), c.keys);
    EXPECT_EQ(!trelicui::is_mouse_mode_active(), c.controller_mode);
}

// The generator turns the case name into the last part of the test name, so names must be unique
// within their table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Controller, KeyCases, testing::ValuesIn(key_cases),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(InputRoutingTest, StickRepeatsAfterHalfASecondThenEveryTwentiethUntilReleased) {
    frame({axis(SDL_CONTROLLER_AXIS_LEFTY, stick_full)});
    EXPECT_EQ(take_keys(), std::vector<int>{93});
    // One tick short of the first deadline: 4,999,999 of 5,000,000 ticks.
    now += second / 2 - 1;
    frame();
    EXPECT_TRUE(take_keys().empty()) << "not before 0.5 s";
    now += 1;
    frame();
    EXPECT_EQ(take_keys(), std::vector<int>{93});
    // The second repeat is due 0.05 s after the first, at 0.55 s from the press.
    now += second / 20;
    frame();
    EXPECT_EQ(take_keys(), std::vector<int>{93});
    // A late frame repeats once, and the rhythm keeps to the deadlines.
    now += second / 5;
    // The clock now reads 0.75 s after the press, with the next deadline at 0.60 s. The first
    // frame repeats for 0.60 and sets 0.65, which has passed too, so the second frame repeats
    // again at the same instant. Were the next deadline counted from the current time, the second
    // frame would stay silent.
    frame();
    frame();
    EXPECT_EQ(take_keys(), (std::vector<int>{93, 93}));
    // 10000 is about 0.31 of full deflection, between the release and press thresholds, so the key
    // stays held and the stick cannot flicker around one limit.
    frame({axis(SDL_CONTROLLER_AXIS_LEFTY, 10000)});
    EXPECT_EQ(trelicui::get_held_menu_key(), trelicui::sdl_key_down) << "0.15..0.5 changes nothing";
    // 4000 is about 0.12 of full deflection. The release looks at the size and not the sign, so
    // crossing the centre also ends the hold.
    frame({axis(SDL_CONTROLLER_AXIS_LEFTY, -4000)});
    EXPECT_EQ(trelicui::get_held_menu_key(), 0) << "below 0.15 on the other side";
    // Throws away repeats that were still due in the last two frames; only the silence after the
    // release matters below.
    take_keys();
    now += second;
    frame();
    EXPECT_TRUE(take_keys().empty());
}

TEST_F(InputRoutingTest, ButtonRepeatEndsOnItsReleaseOrWhenAssignmentStarts) {
    frame({button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)});
    // The held key is kept as an SDL key code, where Return is 13, unlike the identifiers the
    // document receives.
    EXPECT_EQ(trelicui::get_held_menu_key(), 13);
    frame({button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B)});
    EXPECT_EQ(trelicui::get_held_menu_key(), 13) << "another button's release";
    frame({button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)});
    EXPECT_EQ(trelicui::get_held_menu_key(), 0);

    frame({button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP)});
    take_keys();
    // With a game running, the Start button below would open the modal, so the modal staying
    // closed shows that the assignment holds the shortcut back.
    trelic::set_game_status(trelic::GameStatus::Started);
    trelicinput::start_player_assignment();
    // Set by hand because the d-pad press has just ended mouse mode. If the Start press were
    // routed, it would turn this off again, and the last check would notice.
    state().mouse_mode = true;
    // The user event would mark axis 0 as held; it is dropped along with the button, as
    // stick_held[0] shows.
    frame({button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), user_event(0)});
    EXPECT_EQ(trelicui::get_held_menu_key(), 0);
    EXPECT_TRUE(take_keys().empty());
    EXPECT_EQ(modal_opens(), 0) << "no shortcut during the assignment";
    EXPECT_FALSE(state().stick_held[0]);
    EXPECT_TRUE(state().mouse_mode) << "dropped events set no flags";
}

// Scanning for a binding withholds keys from the document and from the mode flags, but unlike a
// player assignment it leaves the modal's shortcut working. Both keys go in one frame, and only
// Escape has an effect.
TEST_F(InputRoutingTest, BusyInputReachesNeitherTheUiNorTheFlagsButTheShortcutRuns) {
    trelic::set_game_status(trelic::GameStatus::Started);
    trelicinput::start_scanning_input(0, GameInput::A, 0, trelicinput::InputDevice::Keyboard);
    frame({key_down(SDL_SCANCODE_DOWN, SDLK_DOWN), key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)});
    EXPECT_TRUE(take_keys().empty());
    EXPECT_FALSE(state().mode_known);
    EXPECT_EQ(modal_opens(), 1);
}

// The configuration modal's shortcut: Escape or the controller's TOGGLE_MENU button,
// during a game, while the modal is not shown.
struct ShortcutCase {
    const char* name;
    SDL_Event event;
    bool game_started;
    bool modal_shown;
    // The expected modal_opens() after the frame, so 0 or 1.
    int opens;
    // Defaults to true so that most rows can leave it out; only the row about a controller without
    // a profile turns it off.
    bool single_player = true;
};

void PrintTo(const ShortcutCase& c, std::ostream* out) { *out << c.name; }

const ShortcutCase shortcut_cases[] = {
    {"EscapeDuringAGame", key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), true, false, 1},
    {"EscapeBeforeAGame", key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), false, false, 0},
    {"EscapeWhileShown", key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), true, true, 0},
    {"ToggleButtonDuringAGame", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), true, false, 1},
    {"OtherButtonDuringAGame", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), true, false, 0},
    {"OtherKeyDuringAGame", key_down(SDL_SCANCODE_RETURN, SDLK_RETURN), true, false, 0},
    // In multi-player mode the controller's own profile counts; an unknown controller has none.
    {"ToggleButtonOfAControllerWithoutProfile", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), true,
     false, 0, false},
};

class ShortcutCases : public InputRoutingTest, public testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutCases, OpensTheModal) {
    const ShortcutCase& c = GetParam();
    if (c.game_started) trelic::set_game_status(trelic::GameStatus::Started);
    // Shows the modal's context directly instead of calling open_modal(), so the modal does not
    // report itself open. That is why the expected value for EscapeWhileShown is 0: a 1 would mean
    // that the shortcut had run.
    if (c.modal_shown) trelicui::show_context(trelicui::config::get_modal_context());
    // In single-player mode the Start button is looked up in the default controller profile that
    // SetUp bound, so the row's controller needs no profile of its own.
    trelicinput::set_single_player_mode(c.single_player);
    frame({c.event});
    EXPECT_EQ(modal_opens(), c.opens);
}

INSTANTIATE_TEST_SUITE_P(Modal, ShortcutCases, testing::ValuesIn(shortcut_cases),
                         [](const testing::TestParamInfo<ShortcutCase>& info) { return info.param.name; });

TEST_F(InputRoutingTest, WithoutTheMenusNeitherEscapeNorF8EndTheFrame) {
    // From here open_modal() throws, as checked below. The Escape shortcut must therefore not call
    // it when there is no modal, or the exception would leave the routing and fail the test.
    trelicui::config::forget_config_modal();
    trelic::set_game_status(trelic::GameStatus::Started);
    int toggles = 0;
    trelicui::set_debugger_toggle([&] { ++toggles; });
    frame({key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), key_down(SDL_SCANCODE_F8, SDLK_F8)});
    // F8 was routed but did nothing, since without a general tab debug mode is not on.
    EXPECT_EQ(toggles, 0);
    EXPECT_THROW(trelicui::config::open_modal(), std::runtime_error);

    trelicui::config::create_general_tab({}, "General");
    // Debug mode is read when the key arrives, so turning it on now is enough for the next F8.
    trelicui::config::get_general_config().set_option_value("debug_mode", true);
    frame({key_down(SDL_SCANCODE_F8, SDLK_F8)});
    EXPECT_EQ(toggles, 1) << "F8 toggles the debugger in debug mode";
}

// Mouse motion wakes mouse mode only from 100 px away, and not at all after controller
// input, where only a click does.
struct MotionCase {
    const char* name;
    // Chooses the first input: a controller button if true, a keyboard key if false. Either one
    // leaves mouse mode, but only the controller stops later motion from bringing it back.
    bool controller_before;
    std::vector<SDL_Event> events;
    bool mouse_mode;
};

void PrintTo(const MotionCase& c, std::ostream* out) { *out << c.name; }

// The distance is measured in a straight line from the origin: (60, 80) is exactly 100 px away, as
// 3600 + 6400 = 100 squared, and that is already enough, while 99 is not. In the last row the
// click comes first and the key still wins, so the order within a frame does not matter there.
const MotionCase motion_cases[] = {
    {"NinetyNinePixelsStayInControllerMode", false, {motion(99, 0)}, false},
    {"HundredPixelsSwitchToTheMouse", false, {motion(60, 80)}, true},
    {"AfterAControllerMotionDoesNot", true, {motion(100, 0)}, false},
    {"AfterAControllerAClickDoes", true, {click(5, 5)}, true},
    {"KeysWinOverTheMouseInOneFrame", false, {click(5, 5), key_down(SDL_SCANCODE_A, SDLK_a)}, false},
};

class MotionCases : public InputRoutingTest, public testing::WithParamInterface<MotionCase> {};

TEST_P(MotionCases, DecideTheMode) {
    const MotionCase& c = GetParam();
    frame({c.controller_before ? button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X)
                               : key_down(SDL_SCANCODE_A, SDLK_a)});
    // The mode starts as mouse, so without this check the rows that expect mouse mode could pass
    // even if nothing had switched.
    ASSERT_FALSE(trelicui::is_mouse_mode_active());
    frame(c.events);
    // The mode has to agree in three places: the flag in the UI state, the public query, and the
    // attribute on the shown window.
    EXPECT_EQ(state().mouse_mode, c.mouse_mode);
    EXPECT_EQ(trelicui::is_mouse_mode_active(), c.mouse_mode);
    EXPECT_EQ(mouse_active_marked(), c.mouse_mode);
}

INSTANTIATE_TEST_SUITE_P(Mouse, MotionCases, testing::ValuesIn(motion_cases),
                         [](const testing::TestParamInfo<MotionCase>& info) { return info.param.name; });

// The query answers true from the start although nothing has been decided; mode_known tells the
// two situations apart, and a frame without events leaves it false.
TEST_F(InputRoutingTest, ModeIsUndecidedUntilTheFirstInput) {
    EXPECT_TRUE(trelicui::is_mouse_mode_active()) << "the pointer shows at start";
    frame();
    EXPECT_FALSE(state().mode_known);
    EXPECT_TRUE(trelicui::is_mouse_mode_active());
    frame({click(5, 5)});
    EXPECT_TRUE(state().mode_known);
    // The first decision counts as a change even though the pointer was showing already. The flag
    // lasts for one frame, and the next one clears it.
    EXPECT_TRUE(state().mode_changed);
    frame();
    EXPECT_FALSE(state().mode_changed);
    EXPECT_TRUE(trelicui::is_mouse_mode_active());
}

TEST_F(InputRoutingTest, AClickAfterControllerUseTakesTheFocusAway) {
    frame({button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN)});
    ASSERT_NE(focused(), nullptr);
    // Lands on neither stop, so no element could take the focus from the click itself.
    frame({click(150, 90)});
    EXPECT_TRUE(state().mouse_mode);
    EXPECT_EQ(focused(), nullptr);
}

TEST_F(InputRoutingTest, ControllerModeFocusesTheLastHoveredThenAutofocusThenTheFirstStop) {
    // Each part of this test starts with such a click, because the focus is chosen at the switch
    // from mouse to controller mode; without going back to the mouse, the next key would not
    // choose again.
    frame({click(150, 90)});
    first->blur();
    ASSERT_EQ(focused(), nullptr);

    // The element the mouse last moved over, while it is still a tab stop.
    id.get_document()->note_hovered(second_stop);
    frame({key_down(SDL_SCANCODE_A, SDLK_a)});
    EXPECT_EQ(focused(), second_stop);

    // Not a tab stop any more: the "autofocus" element instead.
    frame({click(150, 90)});
    second_stop->set_tab_index_none();
    Element* marked = nullptr;
    id.open();
    // Created after the other stops, so it can only win through its attribute and not by coming
    // first.
    marked = stop(50, 10);
    marked->set_attribute("autofocus", "");
    id.close();
    library().update();
    frame({button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X)});
    EXPECT_EQ(focused(), marked);

    // Neither: the first tab stop.
    frame({click(150, 90)});
    // The element remains a tab stop and loses only its mark. The hovered one is still no tab
    // stop, which leaves the first stop as the choice.
    marked->get_rml_element()->remove_attribute("autofocus");
    library().update();
    frame({key_down(SDL_SCANCODE_A, SDLK_a)});
    EXPECT_EQ(focused(), first);
}

TEST_F(InputRoutingTest, ActivatingMouseModeFromAnotherThread) {
    // A keyboard key sets controller mode and a focus without counting as controller input, and
    // the activation then clears the focus.
    frame({key_down(SDL_SCANCODE_A, SDLK_a)});
    ASSERT_NE(focused(), nullptr);
    std::thread([] { trelicui::activate_mouse_mode(); }).join();
    EXPECT_TRUE(trelicui::is_mouse_mode_active());
    EXPECT_EQ(focused(), nullptr);
    EXPECT_TRUE(mouse_active_marked());

    // After controller input the focus stays where it is.
    frame({button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X)});
    // Same mode as before, but the last input was a controller, which is what makes the activation
    // keep the focus. A click after controller use does take it away, see
    // AClickAfterControllerUseTakesTheFocusAway.
    ASSERT_NE(focused(), nullptr);
    EXPECT_TRUE(trelicui::get_last_input_controller());
    std::thread([] { trelicui::activate_mouse_mode(); }).join();
    EXPECT_TRUE(trelicui::is_mouse_mode_active());
    EXPECT_NE(focused(), nullptr);
}

// Also false when the document has no "window" element, so a missing window counts as unmarked.
bool other_window_marked_check(uidoc::Document* document) {
    uidoc::Element* other_window = document->element_by_id("window");
    return other_window != nullptr && other_window->has_attribute("mouse-active");
}

// The "mouse-active" rule reaches only a context that still exists.
TEST_F(InputRoutingTest, ADestroyedShownContextIsPassedOver) {
    uidoc::Document* other_document = trelicui::create_empty_document();
    trelicui::ContextId other = trelicui::create_context(other_document);
    other.open();
    other.create_element<Element>(other.get_document())->set_id("window");
    other.close();
    // Shown last and then destroyed without being hidden, so the newest entry in the shown list
    // names a context that no longer exists. The frame has to step over it and still mark the
    // fixture's window.
    trelicui::show_context(other);
    trelicui::destroy_context(other);
    frame({click(5, 5)});
    EXPECT_TRUE(mouse_active_marked()) << "the context below the destroyed one";
    EXPECT_FALSE(other_window_marked_check(other_document));
    // The shown list still names the destroyed context, which hiding cannot reach.
    state().shown_contexts.pop_back();
}

// Window coordinates become pixels on the way into the queue.
struct RescaleCase {
    const char* name;
    SDL_Event in;
    // Each axis is scaled by its own pixel size over its window size, for example x by 1280 / 640
    // = 2.
    int window_width, window_height, pixel_width, pixel_height;
    SDL_Event out;
};

void PrintTo(const RescaleCase& c, std::ostream* out) { *out << c.name; }

SDL_Event motion_rel(int32_t x, int32_t y, int32_t xrel, int32_t yrel) { return mouse_motion(x, y, xrel, yrel); }
using sdl_events::mouse_wheel;

const int32_t int_max = std::numeric_limits<int32_t>::max();

// With 3 pixels for 2 window units, 3 becomes 4.5 and rounds to 5, and -3 becomes -5. A window
// width of 0 leaves x at 10 while y still doubles to 20. A missing pixel width keeps both values
// of a size event, the height included. In the last row the products exceed 32 bits and stop at
// the limits; the lower limit, -int_max - 1, is one further from zero than the upper.
const RescaleCase rescale_cases[] = {
    {"MotionAtTwiceTheDensity", motion_rel(100, 50, 3, -2), 640, 480, 1280, 960, motion_rel(200, 100, 6, -4)},
    {"ClickAtTwiceTheDensity", click(7, 9), 640, 480, 1280, 960, click(14, 18)},
    {"WheelKeepsItsValues", mouse_wheel(1, -1), 640, 480, 1280, 960, mouse_wheel(1, -1)},
    {"SizeChangeCarriesThePixelSize", window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480), 640, 480, 1280, 960,
     window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 960)},
    {"OtherWindowEventsKeepTheirData", window_event(SDL_WINDOWEVENT_MOVED, 640, 480), 640, 480, 1280, 960,
     window_event(SDL_WINDOWEVENT_MOVED, 640, 480)},
    {"HalvesRoundAwayFromZero", motion_rel(3, -3, -3, 3), 2, 2, 3, 3, motion_rel(5, -5, -5, 5)},
    {"AZeroSizeLeavesItsAxis", motion_rel(10, 10, 1, 1), 0, 100, 200, 200, motion_rel(10, 20, 1, 2)},
    {"NoPixelSizeLeavesTheWindowEvent", window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480), 640, 480, 0, 960,
     window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480)},
    {"ClampedToInt32", motion_rel(int_max, -int_max, 0, 0), 1, 1, 4, 4, motion_rel(int_max, -int_max - 1, 0, 0)},
};

class RescaleCases : public testing::TestWithParam<RescaleCase> {};

TEST_P(RescaleCases, ToPixels) {
    const RescaleCase& c = GetParam();
    // Rescaling works in place, so it gets a copy of the constant case.
    SDL_Event e = c.in;
    trelicui::rescale_event_to_pixels(e, c.window_width, c.window_height, c.pixel_width, c.pixel_height);
    // SDL_Event is a union, so only the fields that belong to the event's type are compared; the
    // window events of the table fall under the default.
    switch (e.type) {
    case SDL_MOUSEMOTION:
        EXPECT_EQ(e.motion.x, c.out.motion.x);
        EXPECT_EQ(e.motion.y, c.out.motion.y);
        EXPECT_EQ(e.motion.xrel, c.out.motion.xrel);
        EXPECT_EQ(e.motion.yrel, c.out.motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
        EXPECT_EQ(e.button.x, c.out.button.x);
        EXPECT_EQ(e.button.y, c.out.button.y);
        break;
    case SDL_MOUSEWHEEL:
        EXPECT_EQ(e.wheel.x, c.out.wheel.x);
        EXPECT_EQ(e.wheel.y, c.out.wheel.y);
        break;
    default:
        EXPECT_EQ(e.window.data1, c.out.window.data1);
        EXPECT_EQ(e.window.data2, c.out.window.data2);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Queue, RescaleCases, testing::ValuesIn(rescale_cases),
                         [](const testing::TestParamInfo<RescaleCase>& info) { return info.param.name; });

// Producers on several threads at once: every event arrives, each producer's in order.
TEST(UiEventQueue, ProducersKeepTheirOrderAndLoseNothing) {
    constexpr int producers = 4;
    constexpr int per_producer = 5000; // several times the queue's first capacity
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([p, &finished] {
            // The code carries both the producer and its position: event 17 of producer 3 is 3 *
            // 5000 + 17 = 15017, which the drain splits again by division and remainder.
            for (int n = 0; n < per_producer; ++n) trelicui::queue_event(user_event(p * per_producer + n));
            ++finished;
        });
    }
    // The position expected next from each producer. Only the draining thread touches it, so it
    // needs no lock.
    std::vector<int> next(producers, 0);
    int taken = 0;
    SDL_Event event;
    // A failed ASSERT inside the lambda returns only from the lambda, so the code around it checks
    // HasFatalFailure() itself before it drains again.
    const auto drain = [&] {
        while (trelicui::take_queued_event(event)) {
            const int producer = event.user.code / per_producer;
            // Compares with the exact next position, so a lost, repeated or swapped event fails at
            // once. Events of different producers may interleave freely.
            ASSERT_EQ(event.user.code % per_producer, next[producer]) << "producer " << producer;
            ++next[producer];
            ++taken;
        }
    };
    // The frame drains while the producers still push.
    while (finished.load() < producers && !HasFatalFailure()) {
        drain();
        std::this_thread::yield();
    }
    // Runs after a failure too, since destroying a thread that was not joined would terminate the
    // program.
    for (std::thread& thread : threads) thread.join();
    // Producers may have pushed after the last drain in the loop and before the counter reached
    // its end; once they are joined, this takes the rest.
    if (!HasFatalFailure()) drain();
    EXPECT_EQ(taken, producers * per_producer);
}

TEST(MenuKeys, SyntheticKeysAndBindings) {
    // F15 and F24 are the two ends of a run of consecutive identifiers, nine apart on both sides.
    EXPECT_EQ(trelicui::convert_sdl_key(SDLK_F15), 121);
    EXPECT_EQ(trelicui::convert_sdl_key(SDLK_F24), 130);
    EXPECT_EQ(trelicui::convert_sdl_key(SDLK_RETURN), uidoc::key_return);
    EXPECT_TRUE(trelicui::is_menu_scancode(SDL_SCANCODE_F15));
    EXPECT_TRUE(trelicui::is_menu_scancode(SDL_SCANCODE_F17));
    // The menu's own scancodes end at F17, so the first key beyond them must be refused.
    EXPECT_FALSE(trelicui::is_menu_scancode(SDL_SCANCODE_F18));
    // No profile binds anything (a player or controller without one gives -1).
    EXPECT_FALSE(trelicui::is_button_bound(-1, 19, 0));
    SDL_ControllerAxisEvent stick{};
    stick.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // Only the sign counts here: -1 already means left, and 0 falls to the right. The dead band is
    // not applied by this function, so callers have to check the deflection first.
    stick.value = -1;
    EXPECT_EQ(trelicui::menu_key_for_axis(stick), trelicui::sdl_key_left);
    stick.value = 0;
    EXPECT_EQ(trelicui::menu_key_for_axis(stick), trelicui::sdl_key_right);
    stick.axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    // Triggers have no direction in a menu, and 0 stands for no key.
    EXPECT_EQ(trelicui::menu_key_for_axis(stick), 0);
}

TEST(BackgroundInputHint, FollowsTheGeneralConfiguration) {
    trelic::config::Config& general = trelicui::config::create_general_tab({}, "General");
    trelicui::apply_background_input_hint();
    // A newly created general tab allows background input, so the hint is on before the option is
    // touched.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), "1");
    general.set_option_value("background_input_mode", uint32_t{0});
    trelicui::apply_background_input_hint();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), "0");
    // Set only when it changes: a value set behind its back stays until the next change.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The option still says 0, as at the last call, so the hint is not written and the "1" set
    // directly above survives.
    trelicui::apply_background_input_hint();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), "1");
    trelicui::config::forget_config_modal();
    trelicui::config::forget_general_tab();
    // Called once more with no general tab in place; it has to return normally then as well.
    trelicui::apply_background_input_hint();
    // Hints belong to the whole process, so the value goes back to SDL's default for the tests
    // that follow.
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

} // namespace input_routing_test
