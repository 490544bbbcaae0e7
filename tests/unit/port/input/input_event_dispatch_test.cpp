// The SDL event dispatch: what reaches the UI, the full-screen shortcut, binding
// scans fed by keys and sticks, hot-plug with its profiles, motion sensors, mouse
// motion, file drops and the quit request.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "trelicinput/device_registry.h"
#include "qev/input/input_event_services.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/input_ui_services.h"
#include "trelicinput/player_assignment.h"
#include "qev/input/sdl_event_dispatch.h"
#include "trelic/exit_flag.h"
#include "trelic/game_status.h"
#include "sdl_event_records.h"
#include "virtual_pad_support.h"

namespace input_event_dispatch_test {

using namespace trelicinput;

using sdl_events::key_down;

// Drives handle_sdl_event with hand-built events or with ones SDL queues for virtual pads, then
// reads the effects back. The fixture installs callbacks that add to counters and lists, so a test
// sees what reached the UI, the prompt or the drop handler without a real UI. Bindings, profiles,
// players and the scan live in process-wide state, which the fixture resets around each test. A
// test that needs players or a running scan sets them up first and only then sends events.
SDL_Event axis_motion(SDL_JoystickID which, uint8_t axis, int16_t value) {
    return sdl_events::controller_axis(which, axis, value);
}

SDL_Event button_down(SDL_JoystickID which, uint8_t button) {
    return sdl_events::controller_button(SDL_CONTROLLERBUTTONDOWN, which, button);
}

// The installed callbacks capture this fixture and write to the recorders at its end, so they must
// not stay installed once the fixture is gone.
class EventDispatch : public virtual_pad::VirtualPads {
protected:
    void SetUp() override {
        VirtualPads::SetUp();
        // The profile table is global: it is emptied before the single-player profiles are
        // created, so that profile indices do not depend on which tests ran earlier.
        profile_table() = ProfileTable{};
        create_single_player_profiles();
        // A scan, a just-ended scan or an assignment left over from another test would take events
        // that these tests expect to see elsewhere.
        cancel_scanning_input();
        clear_scan_ended();
        cancel_player_assignment();
        set_single_player_mode(false);
        set_player_counts(1, 4);
        InputEventServices services;
        services.open_quit_game_prompt = [this] { ++quit_prompts; };
        services.activate_mouse_mode = [this] { ++mouse_modes; };
        services.drop_files = [this](const std::vector<std::filesystem::path>& paths) { dropped = paths; };
        services.toggle_fullscreen = [this] { ++fullscreen_toggles; };
        install_input_event_services(std::move(services));
        // This also installs the UI services; without it nothing would fill ui_events.
        set_ui_capturing(false);
    }
    void TearDown() override {
        // Both sets hold lambdas that capture this fixture, so they are replaced by empty ones
        // while it still exists.
        install_input_event_services({});
        install_input_ui_services({});
        // A test may install a callback that refers to its own local variables, so it is dropped
        // before anything further can create a profile.
        set_controller_profile_created_callback({});
        cancel_scanning_input();
        clear_scan_ended();
        // One empty slot leaves no player with a device. It is done before the base class tears
        // down, so the active table does not keep a pad's handle past it.
        const PlayerSlot none{};
        set_players_from_slots(&none, 1);
        set_single_player_mode(false);
        VirtualPads::TearDown();
        profile_table() = ProfileTable{};
    }

    // The answer is fixed inside the lambda, so changing it means installing the whole set again;
    // events already recorded stay. The sensitivities of 100 leave motion unscaled, which lets the
    // sensor test expect plain sums.
    void set_ui_capturing(bool on) {
        InputUiServices services;
        services.is_context_capturing_input = [on] { return on; };
        services.general_config_created = true;
        services.gyro_sensitivity = [] { return 100.0; };
        services.mouse_sensitivity = [] { return 100.0; };
        services.queue_event = [this](const SDL_Event& event) { ui_events.push_back(event); };
        install_input_ui_services(std::move(services));
    }

    /// Hands every queued SDL event to the dispatcher.
    void pump() {
        SDL_PumpEvents();
        SDL_Event event;
        // The result of the dispatcher is dropped here, so a quit request in the queue would not
        // end this loop. Tests that care about the result call handle_sdl_event themselves.
        while (SDL_PollEvent(&event) != 0) {
            handle_sdl_event(event);
        }
    }

    std::vector<SDL_Event> ui_events;
    int quit_prompts = 0;
    int mouse_modes = 0;
    int fullscreen_toggles = 0;
    // Replaced as a whole by each delivery, so it stays empty until a drop is handed over.
    std::vector<std::filesystem::path> dropped;
};

TEST_F(EventDispatch, KeysReachTheUiExceptTheFullScreenShortcutAndUncapturedRepeats) {
    struct Case {
        const char* what;
        SDL_Event event;
        bool ui_captures;
        bool reaches_ui;
        int toggles;
    };
    // F11 both toggles and reaches the UI, while Alt+Return toggles and is swallowed. A held
    // Alt+Return must not toggle again with each repeat, hence zero toggles in the last row; that
    // row uses the right Alt key.
    const Case cases[] = {
        {"a plain key", key_down(SDL_SCANCODE_A), false, true, 0},
        {"Return", key_down(SDL_SCANCODE_RETURN), false, true, 0},
        {"Alt+Return", key_down(SDL_SCANCODE_RETURN, KMOD_LALT), false, false, 1},
        {"F11", key_down(SDL_SCANCODE_F11), false, true, 1},
        {"a repeat, no UI capturing", key_down(SDL_SCANCODE_A, 0, true), false, false, 0},
        {"a repeat while the UI captures", key_down(SDL_SCANCODE_A, 0, true), true, true, 0},
        {"a repeated Alt+Return, no UI capturing", key_down(SDL_SCANCODE_RETURN, KMOD_RALT, true), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_ui_capturing(c.ui_captures);
        // The recorders are shared by all rows, so they start from zero for each one.
        ui_events.clear();
        fullscreen_toggles = 0;
        // False means the program keeps running; the quit tests below show the true case.
        EXPECT_FALSE(handle_sdl_event(c.event));
        EXPECT_EQ(ui_events.size(), c.reaches_ui ? 1u : 0u);
        EXPECT_EQ(fullscreen_toggles, c.toggles);
    }
}

TEST_F(EventDispatch, KeyboardScanTakesKeysEscapeCancelsAndFullScreenStillToggles) {
    const int32_t profile = get_player_profile_index(0, InputDevice::Keyboard);
    // Read before the scan, so that the check after Escape proves the binding was left alone and
    // not merely set to some default.
    const InputField before = get_input_binding(profile, GameInput::A, 1);

    start_scanning_input(0, GameInput::A, 1, InputDevice::Keyboard);
    handle_sdl_event(key_down(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(is_scanning_input());
    EXPECT_EQ(get_input_binding(profile, GameInput::A, 1), before);

    start_scanning_input(0, GameInput::A, 1, InputDevice::Keyboard);
    handle_sdl_event(key_down(SDL_SCANCODE_F11));
    EXPECT_EQ(fullscreen_toggles, 1);
    // Started anew so that the Space check does not depend on whether F11 left the previous scan
    // running.
    start_scanning_input(0, GameInput::A, 1, InputDevice::Keyboard);
    handle_sdl_event(key_down(SDL_SCANCODE_SPACE));
    EXPECT_FALSE(is_scanning_input());
    EXPECT_EQ(get_input_binding(profile, GameInput::A, 1),
              (InputField{static_cast<uint32_t>(InputType::Keyboard), SDL_SCANCODE_SPACE}));
    EXPECT_TRUE(ui_events.empty()); // a scan's keys never reach the UI
}

TEST_F(EventDispatch, ControllerScanTakesAStickPushPastHalfTravelAndTellsTheUi) {
    SDL_GameController* pad = attach(0x5101, 0x0001);
    ASSERT_NE(pad, nullptr);
    const PlayerSlot slot{pad, false, 0};
    set_players_from_slots(&slot, 1);
    // Must follow set_players_from_slots, which picks profiles itself and gives -1 to a pad it
    // does not remember. The scan writes into this profile, so player 0 needs a valid one.
    set_player_profile_index(0, get_default_controller_profile_index(), InputDevice::Controller);
    const int32_t profile = get_player_profile_index(0, InputDevice::Controller);
    const SDL_JoystickID id = instance(pad);

    // Menu inputs take neither the stick nor the D-pad, but do take a button.
    start_scanning_input(0, GameInput::ACCEPT_MENU, 0, InputDevice::Controller);
    // 30000 of 32767 is about 0.92, far past half travel, so the scan goes on because of the menu
    // input and not because the push was too small.
    handle_sdl_event(axis_motion(id, SDL_CONTROLLER_AXIS_LEFTX, 30000));
    handle_sdl_event(button_down(id, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    EXPECT_TRUE(is_scanning_input());
    handle_sdl_event(button_down(id, SDL_CONTROLLER_BUTTON_A));
    EXPECT_FALSE(is_scanning_input());
    EXPECT_EQ(get_input_binding(profile, GameInput::ACCEPT_MENU, 0),
              (InputField{static_cast<uint32_t>(InputType::ControllerButton), SDL_CONTROLLER_BUTTON_A}));
    EXPECT_TRUE(ui_events.empty());

    // Exactly half travel neither finishes the scan nor reaches the UI.
    clear_scan_ended();
    start_scanning_input(0, GameInput::C_UP, 0, InputDevice::Controller);
    // -16384 / 32768 is exactly -0.5, and the threshold has to be passed, not just met.
    handle_sdl_event(axis_motion(id, SDL_CONTROLLER_AXIS_RIGHTY, -16384));
    EXPECT_TRUE(is_scanning_input());
    EXPECT_TRUE(ui_events.empty());
    handle_sdl_event(axis_motion(id, SDL_CONTROLLER_AXIS_RIGHTY, -19661)); // -0.6
    EXPECT_FALSE(is_scanning_input());
    // The stored number holds axis and direction together: the right stick's Y axis is 3 in SDL,
    // so a negative push gives -(3 + 1) = -4. Adding one keeps the sign meaningful for axis 0.
    EXPECT_EQ(get_input_binding(profile, GameInput::C_UP, 0),
              (InputField{static_cast<uint32_t>(InputType::ControllerAxis), -4}));
    ASSERT_EQ(ui_events.size(), 1u);
    // 0x8000 is SDL_USEREVENT: the UI is told through a user event carrying the axis in its code,
    // and does not get the axis motion itself.
    EXPECT_EQ(ui_events[0].type, 0x8000u);
    EXPECT_EQ(ui_events[0].user.code, SDL_CONTROLLER_AXIS_RIGHTY);

    // Just after a scan ended, events stay away from the UI; button releases never do.
    handle_sdl_event(axis_motion(id, SDL_CONTROLLER_AXIS_LEFTX, 100));
    SDL_Event up = button_down(id, SDL_CONTROLLER_BUTTON_A);
    // The helper only builds presses; overwriting the type keeps the same pad and button.
    up.type = SDL_CONTROLLERBUTTONUP;
    handle_sdl_event(up);
    // The count rises from 1 to 2 through the release alone, which shows the axis motion before it
    // was held back.
    ASSERT_EQ(ui_events.size(), 2u);
    EXPECT_EQ(ui_events[1].type, SDL_CONTROLLERBUTTONUP);
    clear_scan_ended();
    // The same motion as before now gets through, so only the scan-ended state was holding it
    // back.
    handle_sdl_event(axis_motion(id, SDL_CONTROLLER_AXIS_LEFTX, 100));
    EXPECT_EQ(ui_events.size(), 3u);
}

TEST_F(EventDispatch, PluggedInControllerGetsOneProfileKeptAcrossReplugs) {
    int created = 0;
    set_controller_profile_created_callback([&](SDL_GameController*, int32_t) { ++created; });
    // Flushed before the pad is attached: events of earlier tests go, while the added event of
    // this pad is still to come.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    testing::internal::CaptureStdout();
    SDL_GameController* pad = attach(0x5102, 0x0001);
    ASSERT_NE(pad, nullptr);
    pump();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Controller added: "), std::string::npos) << log;
    EXPECT_NE(log.find("  Instance ID: " + std::to_string(instance(pad))), std::string::npos) << log;
    EXPECT_NE(log.find("  Path: "), std::string::npos) << log;
    EXPECT_EQ(get_controller(instance(pad)), pad) << "both opens give the same handle";

    const int32_t profile = get_controller_profile_index(pad);
    ASSERT_GE(profile, 0);
    EXPECT_EQ(get_profile_name(profile), "Controller");
    EXPECT_EQ(get_profile_device(profile), InputDevice::Controller);
    EXPECT_EQ(get_input_binding(profile, GameInput::A, 0),
              get_default_binding(profile, InputDevice::Controller, GameInput::A).front());
    EXPECT_EQ(created, 1);

    // Kept now because the handle cannot be asked for its instance once the pad is detached.
    const SDL_JoystickID first_id = instance(pad);
    detach(pad);
    testing::internal::CaptureStdout();
    pump();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Controller removed: " + std::to_string(first_id)),
              std::string::npos);
    EXPECT_EQ(get_controller(first_id), nullptr);

    // SDL gives a reattached pad a new instance ID, so the old profile can only be found through
    // what stays the same, here the vendor and product numbers.
    SDL_GameController* again = attach(0x5102, 0x0001);
    ASSERT_NE(again, nullptr);
    testing::internal::CaptureStdout();
    pump();
    // Ends the capture and throws the text away; the log was already checked above.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(get_controller_profile_index(again), profile);
    EXPECT_EQ(created, 1);
}

TEST_F(EventDispatch, ControllerArrivingInSinglePlayerModeGetsItsProfileWhenTheModeEnds) {
    // The mode has to be on before pump, because the added event is what would otherwise create
    // the profile.
    set_single_player_mode(true);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    testing::internal::CaptureStdout();
    SDL_GameController* pad = attach(0x5103, 0x0001);
    ASSERT_NE(pad, nullptr);
    pump();
    testing::internal::GetCapturedStdout();
    // -1 means that the controller has no profile yet.
    EXPECT_EQ(get_controller_profile_index(pad), -1);

    // No event is pumped after this, so leaving the mode is itself what creates the missing
    // profile.
    set_single_player_mode(false);
    const int32_t profile = get_controller_profile_index(pad);
    ASSERT_GE(profile, 0);
    EXPECT_EQ(get_profile_name(profile), "Controller");
}

TEST_F(EventDispatch, SensorEventsBecomePlayerSpaceGyroAndMouseMotionAddsUp) {
    set_single_player_mode(true); // every controller's gyro counts
    // No real pad has this ID: the events alone create its state, and it must be removed by hand
    // at the end.
    const SDL_JoystickID id = 4242;
    SDL_Event accel{};
    accel.type = SDL_CONTROLLERSENSORUPDATE;
    accel.csensor.which = id;
    accel.csensor.sensor = SDL_SENSOR_ACCEL;
    accel.csensor.data[1] = 9.80665f; // lying flat: one gravity up
    handle_sdl_event(accel);
    // SDL reports acceleration in metres per second squared, while the stored state is in g:
    // 9.80665 / 9.80665 = 1.
    EXPECT_NEAR(get_controller_state(id).accelerometer[1], 1.0f, 1e-6f);

    SDL_Event gyro{};
    gyro.type = SDL_CONTROLLERSENSORUPDATE;
    gyro.csensor.which = id;
    gyro.csensor.sensor = SDL_SENSOR_GYRO;
    gyro.csensor.timestamp = 1000;
    gyro.csensor.data[0] = 0.5f; // pitch, radians per second
    gyro.csensor.data[1] = 1.0f; // turning about the vertical axis
    handle_sdl_event(gyro);
    EXPECT_EQ(get_controller_state(id).last_sensor_timestamp, 1000u);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 3;
    motion.motion.yrel = -2;
    handle_sdl_event(motion);
    handle_sdl_event(motion);
    // From here motion is still forwarded to the UI, making three events, but no longer added up:
    // x stays at 3 + 3 = 6 and y at -2 - 2 = -4.
    set_ui_capturing(true); // the UI's own mouse motion moves nothing
    handle_sdl_event(motion);
    EXPECT_EQ(ui_events.size(), 3u);

    // The deltas are fetched after this update, which comes once all the events are in.
    update_device_state();
    float x = 0.0f, y = 0.0f;
    get_gyro_delta(0, &x, &y);
    // Radians become degrees: 0.5 * 57.29578 is about 28.65 for pitch. With the pad flat the
    // vertical axis is y, so the full 57.29578 shows up as the turn.
    EXPECT_NEAR(x, 0.5f * 57.29578f, 1e-3f);
    EXPECT_NEAR(y, 57.29578f, 1e-3f);
    get_mouse_delta(&x, &y);
    EXPECT_EQ(x, 6.0f);
    EXPECT_EQ(y, -4.0f);
    remove_controller(id);
}

TEST_F(EventDispatch, DroppedFilesGoToTheUiTogetherAtTheEnd) {
    const auto drop = [this](Uint32 type, const char* file) {
        SDL_Event event{};
        event.type = type;
        // In SDL 2 the receiver of a drop event frees the name with SDL_free, so each event needs
        // its own copy from SDL's allocator. Begin and complete events carry no name.
        event.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;
        handle_sdl_event(event);
    };
    drop(SDL_DROPBEGIN, nullptr);
    // This drop never completes, so its file must not turn up in the next one.
    drop(SDL_DROPFILE, "/tmp/stale.tlm");
    drop(SDL_DROPBEGIN, nullptr); // a new drop starts an empty list
    drop(SDL_DROPFILE, "/tmp/mods/first.tlm");
    drop(SDL_DROPFILE, "/tmp/mods/ünïcode.tlm");
    EXPECT_TRUE(dropped.empty());
    drop(SDL_DROPCOMPLETE, nullptr);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0], std::filesystem::path("/tmp/mods/first.tlm"));
    // SDL passes names as UTF-8; the accented letters have to arrive in the path unchanged.
    EXPECT_TRUE(dropped[1] == std::filesystem::path(u8"/tmp/mods/ünïcode.tlm")) << dropped[1];
}

TEST_F(EventDispatch, QuitInGameOpensThePromptInMouseMode) {
    // The game status is process-wide, so it is put back right after the event, before any check.
    const trelic::GameStatus before = trelic::get_game_status();
    trelic::set_game_status(trelic::GameStatus::Started);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(handle_sdl_event(quit));
    trelic::set_game_status(before);
    EXPECT_EQ(quit_prompts, 1);
    EXPECT_EQ(mouse_modes, 1);
}

// A failed expectation in the child would not be counted by the parent, so the child folds its
// conditions into one exit code: 0 when all hold, otherwise 1. The fixture's counters are the
// child's own copies.
TEST_F(EventDispatch, QuitAtTheLauncherEndsTheProgramWithoutAPrompt) {
    // Asking the runtime to end cannot be undone: done in a child process.
    EXPECT_EXIT(
        {
            trelic::set_game_status(trelic::GameStatus::None);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            const bool stop = handle_sdl_event(quit);
            std::exit(stop && trelic::is_exit_requested() && quit_prompts == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The status is the same as in the prompt test, so the missing callback is the only reason for the
// different outcome.
TEST_F(EventDispatch, QuitInGameWithoutAPromptInstalledEndsTheProgram) {
    // Before any UI installs its prompt, a quit would otherwise be ignored.
    EXPECT_EXIT(
        {
            install_input_event_services(InputEventServices{});
            trelic::set_game_status(trelic::GameStatus::Started);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            const bool stop = handle_sdl_event(quit);
            std::exit(stop && trelic::is_exit_requested() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace input_event_dispatch_test
