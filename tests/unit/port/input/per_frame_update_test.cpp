// The per-frame controller update on a virtual SDL game controller and SDL's own
// keyboard state: the pad words of the focused and background tables, the
// adapter's menu combination, and the runtime's input callbacks reading what the
// update recorded, down to the guest's OSContPad records.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "qev/app/player_update.h"
#include "child_process.h"
#include "emulated_ram.h"
#include "evaluation_fixture.h"
#include "qev/input/frame_input_services.h"
#include "qev/input/input_config.h"
#include "qev/input/motor_activity.h"
#include "qev/input/port_pad_state.h"
#include "qev/input/runtime_input_callbacks.h"
#include "pallix/controller.h"
#include "trelicinput/input_scanning.h"
#include "qev/input/sdl_event_pump.h"
#include "pallix/libultra_entry_points.h"
#include "private_xvfb.h"
#include "trelic/game_status.h"

namespace per_frame_update_test {
namespace {

using namespace trelicinput;
using namespace evaluation_fixture;
using qev::get_port_pad_state;
using qev::is_port_connected;
using qev::pack_port_pad_state;
using qev::PortPadState;
using qev::port_connected_bit;

// Every bit set in every port's word, the connected bit included. A test fills both tables with it
// beforehand, so a port that the update skipped would still read as connected with all buttons
// down.
constexpr std::array<PortPadState, 4> stale{~PortPadState{0}, ~PortPadState{0}, ~PortPadState{0}, ~PortPadState{0}};

// Fixture whose services are lambdas that read its members at call time: a test changes a flag and
// the next qev::update_players() sees it, with nothing to install again. The lambdas hold a bare
// this pointer, so the frame services are taken out in TearDown before the object goes.
class PerFrameUpdate : public EvaluationTest {
protected:
    void SetUp() override {
        // The base comes first: the bindings and the adapter check below use the pad, keyboard and
        // controller objects that it provides.
        EvaluationTest::SetUp();
        InputUiServices services;
        services.is_context_capturing_input = [this] { return ui_captures_; };
        services.joystick_deadzone = [this] { return deadzone_percent_; };
        services.background_input_mode = [this] { return background_; };
        services.queue_event = [this](const SDL_Event& event) { queued_.push_back(event); };
        services.general_config_created = true;
        install_input_ui_services(std::move(services));
        qev::FrameInputServices frame;
        // Only the fixture's own virtual controller can count as an adapter, and only while
        // adapter_ is set, so one test can compare both cases with the same buttons held.
        frame.is_raphnet_adapter = [this](SDL_GameController* c) { return adapter_ && c == controller_; };
        qev::install_frame_input_services(std::move(frame));

        // Pad and keyboard are bound to different game buttons, so the port word shows which
        // device contributed: 0x8000 comes from the pad's A, 0x4000 from the Z key, 0xC000 from
        // both.
        set_input_binding(pad_, GameInput::A, 0, {button, SDL_CONTROLLER_BUTTON_A});
        // The axis id carries the direction in its sign and counts from one: 1 and -1 are the two
        // halves of SDL axis 0, the axis the tests move with set_axis(0, ...). Zero could not
        // carry a sign.
        set_input_binding(pad_, GameInput::X_AXIS_POS, 0, {axis, 1});
        set_input_binding(pad_, GameInput::X_AXIS_NEG, 0, {axis, -1});
        set_input_binding(keys_, GameInput::B, 0, {key, SDL_SCANCODE_Z});
    }
    // Order matters: the last update has to run while the services are still installed, because
    // that pass is what records the UI as closed. The tables are emptied after it, since the pass
    // itself writes them.
    void TearDown() override {
        ui_captures_ = false;
        qev::update_players(); // no UI left open for the next test
        qev::install_frame_input_services({});
        qev::store_port_pad_states({}, {});
        pallix::set_input_callbacks({});
        EvaluationTest::TearDown();
    }

    // Gives the port's packed word and, where a pointer is passed, its stick bytes too. focused
    // picks the table: true for the one used while the window has focus, false for the background
    // one.
    PortPadState read(uint32_t port, bool focused, int8_t* x = nullptr, int8_t* y = nullptr) {
        return get_port_pad_state(port, x, y, focused);
    }

    // Answer of the background_input_mode service; off by default, so the background table carries
    // no input unless a test asks for it.
    bool background_ = false;
    bool adapter_ = false;
    // Events the update asked the UI to queue, in order. They are kept here and not passed to SDL,
    // so a test can count them.
    std::vector<SDL_Event> queued_;
};

// Full deflection is 80, so a value is scaled by 80, rounded and limited to -80..80. 0.99375 gives
// 79.5 and becomes 80; 0.00625 gives 0.5 and becomes 1, while 0.00624 gives 0.4992 and becomes 0.
// Infinity yields 0, not the limit that 1.5 or -7 is held to.
TEST(StickByte, RoundsHalfAwayFromZeroAndDropsWhatIsNotFinite) {
    const std::pair<float, int8_t> cases[] = {
        {1.0f, 80},     {-1.0f, -80},  {0.5f, 40},   {-0.99375f, -80}, {0.99375f, 80}, {1.5f, 80},
        {-7.0f, -80},   {0.0f, 0},     {0.00624f, 0}, {0.00625f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(qev::stick_byte(value), expected) << value;
    }
}

// The pump in a child: a quit request and a game start are for the process's life.
// It comes before the tests that start threads: a child can only be forked from a
// single-threaded process, and the thread sanitizer keeps a thread of its own once
// any other has started.
TEST(SdlEventPump, DispatchesUntilAQuitAndKeepsTheMouseModeInStep) {
    const test::ChildResult result = test::run_in_child([] {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Starting SDL may leave events of its own in the queue; they are dropped so that the
        // dispatched list below holds just what the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        double sensitivity = 50.0;
        bool capturing = false;
        int refreshes = 0;
        trelicinput::InputUiServices ui;
        ui.general_config_created = true;
        // Captured by reference: later changes to sensitivity and capturing take effect without
        // installing the services again. Replacing a callback itself, as done further down, does
        // need a new install.
        ui.mouse_sensitivity = [&] { return sensitivity; };
        ui.is_context_capturing_input = [&] { return capturing; };
        ui.refresh_mod_menu_on_game_start = [&] { ++refreshes; };
        trelicinput::install_input_ui_services(ui);
        std::vector<uint32_t> dispatched;
        qev::FrameInputServices frame;
        // The return value is the quit signal: true, given here for SDL_QUIT alone, makes the pump
        // stop dispatching.
        frame.handle_sdl_event = [&](const SDL_Event& event) {
            dispatched.push_back(event.type);
            return event.type == SDL_QUIT;
        };
        qev::install_frame_input_services(frame);

        // From here one condition changes at a time: relative mode needs a started game, a UI that
        // is not capturing input, a sensitivity above zero and a sensitivity callback at all.
        EXPECT_FALSE(trelicinput::wants_relative_mouse_mode()); // no game yet
        trelic::set_game_status(trelic::GameStatus::Started);
        EXPECT_TRUE(trelicinput::wants_relative_mouse_mode());
        capturing = true;
        EXPECT_FALSE(trelicinput::wants_relative_mouse_mode());
        capturing = false;
        sensitivity = 0.0;
        EXPECT_FALSE(trelicinput::wants_relative_mouse_mode());
        ui.mouse_sensitivity = nullptr; // no such option
        trelicinput::install_input_ui_services(ui);
        EXPECT_FALSE(trelicinput::wants_relative_mouse_mode());

        // Starting and cancelling a scan leaves the ended flag set, which gives the next pump pass
        // something to clear.
        trelicinput::start_scanning_input(0, trelicinput::GameInput::A, 0, trelicinput::InputDevice::Keyboard);
        trelicinput::cancel_scanning_input();
        ASSERT_TRUE(trelicinput::has_scan_ended());
        auto push = [](uint32_t type) {
            SDL_Event event{};
            event.type = type;
            SDL_PushEvent(&event);
        };
        push(SDL_USEREVENT);
        push(SDL_USEREVENT + 1);
        trelicinput::pump_sdl_events();
        EXPECT_EQ(dispatched, (std::vector<uint32_t>{SDL_USEREVENT, SDL_USEREVENT + 1}));
        // The pass cleared the flag, so the end of a scan can be seen only until the next pump.
        EXPECT_FALSE(trelicinput::has_scan_ended());
        trelicinput::pump_sdl_events();
        EXPECT_EQ(refreshes, 1); // once, on the first pass after the start

        // Three events with the quit in the middle: the one before it and the quit are dispatched,
        // the one after it is not, even by a second pump call.
        push(SDL_USEREVENT);
        push(SDL_QUIT);
        push(SDL_USEREVENT + 2);
        trelicinput::pump_sdl_events();
        trelicinput::pump_sdl_events();
        EXPECT_TRUE(trelicinput::pump_quit_requested());
        EXPECT_EQ(dispatched, (std::vector<uint32_t>{SDL_USEREVENT, SDL_USEREVENT + 1, SDL_USEREVENT, SDL_QUIT}));
        // The installed callbacks refer to locals of this lambda, so they are removed before those
        // go out of scope.
        trelicinput::install_input_ui_services({});
        qev::install_frame_input_services({});
    });
    EXPECT_TRUE(test::exited_with(result, 0));
}

TEST_F(PerFrameUpdate, PacksThePortWordAndClearsPortsWithoutADevice) {
    qev::store_port_pad_states(stale, stale);
    set_button(SDL_CONTROLLER_BUTTON_A, true);
    set_axis(0, -32768);
    press(SDL_SCANCODE_Z);
    qev::update_players();

    // Starts at a value the update would not give, so the zeros expected below prove that the
    // outputs were written.
    int8_t x = 1;
    int8_t y = 1;
    // A from the pad and B from the keyboard merge into one word, and the axis minimum -32768
    // lands on -80, the same size as the positive limit.
    EXPECT_EQ(read(0, true, &x, &y), pack_port_pad_state(0x8000 | 0x4000, -80, 0, true));
    EXPECT_EQ(x, -80);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(is_port_connected(0));
    // Ports 1 to 3 have no device and must lose their stale words. Port 4 is past the end of the
    // four-entry tables and has to read as empty as well.
    for (uint32_t port = 1; port < 5; ++port) {
        x = 1;
        EXPECT_FALSE(is_port_connected(port)) << port;
        EXPECT_EQ(read(port, true, &x), 0u) << port;
        EXPECT_EQ(read(port, false), 0u) << port;
        EXPECT_EQ(x, 0) << port;
    }
}

TEST_F(PerFrameUpdate, BackgroundTableHoldsControllerInputOnlyWhenTheSwitchIsOn) {
    set_button(SDL_CONTROLLER_BUTTON_A, true);
    set_axis(0, 32767);
    press(SDL_SCANCODE_Z);

    qev::update_players();
    EXPECT_EQ(read(0, false), port_connected_bit); // unfocused: nothing, yet connected

    background_ = true;
    qev::update_players();
    EXPECT_EQ(read(0, false), pack_port_pad_state(0x8000, 80, 0, true)); // no keyboard
    EXPECT_EQ(read(0, true), pack_port_pad_state(0xC000, 80, 0, true));

    // With the UI capturing, both tables drop to the bare connected bit although the button, axis
    // and key are still held and the background switch is on.
    ui_captures_ = true;
    qev::update_players();
    EXPECT_TRUE(qev::is_ui_open());
    EXPECT_EQ(read(0, true), port_connected_bit);
    EXPECT_EQ(read(0, false), port_connected_bit);
}

TEST_F(PerFrameUpdate, AdapterMenuCombinationWithholdsThePortWhileHeld) {
    set_button(SDL_CONTROLLER_BUTTON_A, true);
    set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    set_button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    set_button(SDL_CONTROLLER_BUTTON_START, true);

    qev::update_players(); // not an adapter: the buttons are ordinary input
    // The low 16 bits are the buttons. L, R and Start are held too but have no binding in this
    // fixture, so only A shows.
    EXPECT_EQ(read(0, true) & 0xFFFF, 0x8000u);

    adapter_ = true;
    qev::update_players();
    qev::update_players();
    // The whole port is withheld, A included, and a second pass with the combination still held
    // keeps it so.
    EXPECT_EQ(read(0, true), port_connected_bit);
    // No window has keyboard focus here, so the menu never opens.
    EXPECT_TRUE(queued_.empty());

    set_button(SDL_CONTROLLER_BUTTON_START, false); // L + R alone give the port back
    qev::update_players();
    EXPECT_EQ(read(0, true) & 0xFFFF, 0x8000u);
}

// Keyboard focus needs a real window system: a private X server, in a child so the
// test process keeps its own SDL video state.
TEST_F(PerFrameUpdate, AdapterMenuCombinationSendsOneEscapeOnThePressEdge) {
    test::PrivateXvfb& xvfb = test::shared_xvfb();
    ASSERT_TRUE(xvfb.running());
    test::ChildOptions options;
    options.set("DISPLAY", xvfb.display()).set("SDL_VIDEODRIVER", "x11");
    // The child works on its own copy of the fixture, so the flags and queued events changed
    // inside it do not reach the parent.
    const test::ChildResult result = test::run_in_child(
        [&] {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            SDL_Window* window = SDL_CreateWindow("focus", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
            ASSERT_NE(window, nullptr) << SDL_GetError();
            // Focus is granted asynchronously by the X server, so it is requested again and events
            // are pumped until SDL reports it, for at most 200 x 10 ms = 2 s.
            for (int i = 0; i < 200 && SDL_GetKeyboardFocus() == nullptr; ++i) {
                SDL_RaiseWindow(window);
                SDL_SetWindowInputFocus(window);
                SDL_PumpEvents();
                SDL_Delay(10);
            }
            ASSERT_NE(SDL_GetKeyboardFocus(), nullptr);

            adapter_ = true;
            set_button(SDL_CONTROLLER_BUTTON_A, true);
            set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
            set_button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
            set_button(SDL_CONTROLLER_BUTTON_START, true);
            for (int pass = 0; pass < 3; ++pass) {
                qev::update_players();
            }
            // Must be an ASSERT: the lines below index the vector.
            ASSERT_EQ(queued_.size(), 2u); // one Escape press and release, however long held
            EXPECT_EQ(queued_[0].type, SDL_KEYDOWN);
            EXPECT_EQ(queued_[0].key.state, SDL_PRESSED);
            EXPECT_EQ(queued_[0].key.keysym.scancode, SDL_SCANCODE_ESCAPE);
            EXPECT_EQ(queued_[0].key.keysym.sym, 27);
            EXPECT_EQ(queued_[1].type, SDL_KEYUP);
            EXPECT_EQ(queued_[1].key.state, SDL_RELEASED);
            EXPECT_EQ(queued_[1].key.keysym.scancode, SDL_SCANCODE_ESCAPE);
            EXPECT_EQ(read(0, true), port_connected_bit);

            set_button(SDL_CONTROLLER_BUTTON_START, false); // re-arms the edge
            // The release has to be seen by a pass of its own; without it the next press would
            // count as the same hold. The second press then adds two more events, four in all.
            qev::update_players();
            set_button(SDL_CONTROLLER_BUTTON_START, true);
            qev::update_players();
            EXPECT_EQ(queued_.size(), 4u);

            // Held again while the UI has the input: withheld, but no menu.
            set_button(SDL_CONTROLLER_BUTTON_START, false);
            // Re-arms the edge before the UI captures input, so the unchanged count below is due
            // to the capture and not to a hold that was still running.
            qev::update_players();
            ui_captures_ = true;
            set_button(SDL_CONTROLLER_BUTTON_START, true);
            qev::update_players();
            EXPECT_EQ(queued_.size(), 4u);
            ui_captures_ = false;
        },
        options);
    EXPECT_TRUE(test::exited_with(result, 0));
}

// ---- the runtime's callbacks --------------------------------------------------

TEST_F(PerFrameUpdate, CallbacksAnswerFromTheTablesAndTheConfiguredPaks) {
    qev::input_config::InputConfig config;
    config.ports[0].pak = qev::input_config::PakType::RumblePak;
    config.ports[1].pak = qev::input_config::PakType::ControllerPak;
    config.ports[2].pak = qev::input_config::PakType::None;
    config.ports[3].pak = qev::input_config::PakType::RumblePak;
    qev::input_config::apply_input_config(config);
    // Port 3 gets a button and stick values but no connected flag, to show that the flag alone
    // decides whether a port answers.
    qev::store_port_pad_states({pack_port_pad_state(0x1000, 40, -8, true), pack_port_pad_state(0, 0, 0, true),
                                pack_port_pad_state(0, 0, 0, true), pack_port_pad_state(0x8000, 1, 1, false)},
                               {});

    struct Case {
        int port;
        uint32_t device;
        uint32_t pak;
    };
    // Device is 1 for a connected port. Pak is 1 for a Rumble Pak, 2 for a Controller Pak and 0
    // for none. Port 3 has a Rumble Pak configured but is not connected, so it reports neither; 4
    // and -1 are out of range.
    const Case cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        const pallix::ConnectedDeviceInfo info = qev::get_connected_device_info(c.port);
        EXPECT_EQ(info.device, c.device) << c.port;
        EXPECT_EQ(info.pak, c.pak) << c.port;
    }

    uint16_t buttons = 0;
    float x = 9.0f;
    float y = 9.0f;
    ASSERT_TRUE(qev::get_input(0, &buttons, &x, &y));
    EXPECT_EQ(buttons, 0x1000);
    // The stick byte is divided by 80 again: 40 becomes 0.5 and -8 becomes -0.1.
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, -0.1f);
    // Each output is optional; the result still tells whether the port is connected.
    EXPECT_TRUE(qev::get_input(0, nullptr, nullptr, nullptr));

    // On failure the outputs keep what the caller put in them, so a caller must check the result
    // before using them.
    for (int port : {3, 4, -1}) {
        buttons = 0xABCD;
        x = 9.0f;
        y = 9.0f;
        EXPECT_FALSE(qev::get_input(port, &buttons, &x, &y)) << port;
        EXPECT_EQ(buttons, 0xABCD);
        EXPECT_EQ(x, 9.0f);
        EXPECT_EQ(y, 9.0f);
    }
    // The configuration is shared by the whole process, so the defaults are put back for later
    // tests.
    qev::input_config::apply_input_config(qev::input_config::InputConfig{});
}

TEST(RuntimeInputCallbacks, MotorCommandsAreRecordedForTheRumbleFilter) {
    // Taking the count also resets it; this discards what earlier tests may have left for the
    // port.
    qev::take_motor_write_count(2);
    qev::set_rumble(2, true);
    qev::set_rumble(2, false);
    qev::set_rumble(7, true); // no such port
    // Both switching on and switching off count as writes, and the command for port 7 is dropped
    // without touching this count.
    EXPECT_EQ(qev::take_motor_write_count(2), 2u);
}

TEST_F(PerFrameUpdate, AButtonOnThePadReachesTheGuestOsContPad) {
    constexpr uint32_t pads = 0x80250100;
    test::EmulatedRam ram;
    // Room for four 6-byte records: two bytes of buttons, stick x, stick y, the error byte and one
    // of padding. The 0xEE fill shows afterwards which bytes were written.
    ram.fill(pads, 24, 0xEE);
    pallix::set_input_callbacks(qev::make_input_callbacks());
    // All four channels are asked for, so the untouched records of ports 1 to 3 come from their
    // missing devices and not from a lower channel count.
    pallix::cont_set_ch(4);

    set_button(SDL_CONTROLLER_BUTTON_A, true);
    set_axis(0, 16384);
    qev::update_players();
    test::call(ram.rdram(), osContGetReadData_trelic, {pads});

    EXPECT_EQ(ram.read_u16(pads), 0x8000);
    // 16384 of 32767 is just over half, and half of 80 is 40.
    EXPECT_EQ(static_cast<int8_t>(ram.read_u8(pads + 2)), 40);
    EXPECT_EQ(static_cast<int8_t>(ram.read_u8(pads + 3)), 0);
    EXPECT_EQ(ram.read_u8(pads + 4), 0); // no error
    // Ports without a device are not written.
    EXPECT_EQ(ram.read_bytes(pads + 6, 18), std::vector<uint8_t>(18, 0xEE));
}

// The main thread's passes race game threads that read the tables and call the
// runtime's callbacks; the sanitizer build checks that every shared word is safe.
TEST_F(PerFrameUpdate, GameThreadsReadWholeWordsWhileThePassesRun) {
    std::atomic<bool> done{false};
    // Counted here and checked after the join, which keeps the test's assertions on the main
    // thread.
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            uint16_t buttons = 0;
            float x = 0.0f;
            float y = 0.0f;
            if (qev::get_input(0, &buttons, &x, &y)) {
                // The pad flips between two whole states; a mix of them would show here.
                const bool pressed = buttons == 0x8000;
                // The two valid states are A with x at 1.0 and no button with x at 0. A pressed
                // with x at 0, for example, could only come from reading halves of two different
                // passes.
                if ((pressed && x != 1.0f) || (!pressed && (buttons != 0 || x != 0.0f))) {
                    torn.fetch_add(1);
                }
            }
            // The answer is ignored; the call is there to race the update over the data it reads.
            qev::get_connected_device_info(0);
        }
    });
    for (int pass = 0; pass < 400; ++pass) {
        // Each state lasts two passes: 0 and 1 are on, 2 and 3 off, and so on. Button and axis are
        // both set before the update, so a single pass records them together.
        const bool on = (pass / 2) % 2 == 0;
        set_button(SDL_CONTROLLER_BUTTON_A, on);
        set_axis(0, on ? 32767 : 0);
        qev::update_players();
    }
    // The reader loops until this is set, so it must come before the join, which would otherwise
    // wait forever. The join in turn must come before the locals the thread refers to are gone.
    done.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
} // namespace per_frame_update_test
