// The port's gamepad registry on SDL virtual game controllers: identities and
// labels of identical pads, matching to the configured ports, the evaluation of
// port bindings with its thresholds, the keyboard port's assisting pad, rumble.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "qev/input/gamepad_registry.h"
#include "qev/input/input_config.h"

namespace gamepad_registry_test {
namespace {

using namespace qev;
using namespace qev::input_config;

// Drives the gamepad registry with SDL virtual pads, whose sticks and buttons the tests set
// themselves. A pad enters through plug, which attaches the device, registers it and opens a
// second handle for feeding inputs; the registry is then read through its list, its matching and
// its port states. Rumble travels the other way, from the registry through SDL into the log
// declared here. The registry, the applied configuration and SDL's key array are shared by the
// process, so the fixture's teardown has to undo what a test did to them.
struct RumbleLog {
    std::vector<std::pair<uint16_t, uint16_t>> calls;
};

// SDL calls this with the userdata given in plug. Zero reports success, and since the pads share
// one log it shows the order of the calls but not which pad received them.
int record_rumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<RumbleLog*>(userdata)->calls.emplace_back(low, high);
    return 0;
}

class GamepadRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body but not TearDown, whose key loop then does
        // nothing because key_count_ is still 0.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // SDL returns a pointer to its own key array, so casting away const lets a test press a
        // key by writing to it, without any event.
        keyboard_ = const_cast<Uint8*>(SDL_GetKeyboardState(&key_count_));
    }
    void TearDown() override {
        // The key array outlives the fixture, so a key left down would be held in the next test.
        for (int i = 0; i < key_count_; ++i) {
            keyboard_[i] = 0;
        }
        for (const Pad& pad : pads_) {
            // A test may have closed this pad already; the registry ignores an instance it does
            // not know.
            close_gamepad(pad.instance);
            if (pad.probe != nullptr) {
                SDL_GameControllerClose(pad.probe);
            }
        }
        for (const Pad& pad : pads_) {
            // Detaching a device shifts the indices of those after it, so the index is looked up
            // again from the instance id, which stays the same while the device is attached.
            for (int index = 0; index < SDL_NumJoysticks(); ++index) {
                if (SDL_JoystickGetDeviceInstanceID(index) == pad.instance) {
                    SDL_JoystickDetachVirtual(index);
                    break;
                }
            }
        }
        // Puts the default configuration back, so that no port keeps a device from this test.
        apply_input_config(InputConfig{});
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Plugs in a virtual pad and registers it; returns its position in pads_.
    std::size_t plug(const char* name, uint16_t product = 0x028E) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Giving the pad the full set of controller axes and buttons lets set_axis and set_button
        // pass SDL's controller constants as joystick indices.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = 0x045E;
        desc.product_id = product;
        desc.name = name;
        desc.userdata = &rumble_;
        desc.Rumble = record_rumble;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        // The instance id is taken at once, because later calls identify the pad by it and the
        // index can change.
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        open_gamepad(index);
        // The test's own handle sets the virtual inputs; SDL shares the device.
        SDL_GameController* probe = SDL_GameControllerOpen(index);
        pads_.push_back({index, instance, probe});
        return pads_.size() - 1;
    }

    void set_axis(std::size_t pad, int axis, int16_t value) {
        SDL_JoystickSetVirtualAxis(SDL_GameControllerGetJoystick(pads_[pad].probe), axis, value);
        // The virtual value becomes readable only after an update; without this the registry would
        // still see the old position.
        SDL_GameControllerUpdate();
    }
    void set_button(std::size_t pad, int button, bool down) {
        SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pads_[pad].probe), button, down ? 1 : 0);
        SDL_GameControllerUpdate();
    }

    // The index is the one from the time of attaching and holds only until a device with a lower
    // index goes away. The probe is the test's handle and is closed in TearDown.
    struct Pad {
        int index;
        SDL_JoystickID instance;
        SDL_GameController* probe;
    };
    std::vector<Pad> pads_;
    RumbleLog rumble_;
    Uint8* keyboard_ = nullptr;
    int key_count_ = 0;
};

TEST_F(GamepadRegistry, IdenticalPadsGetNumberedIdentitiesAndLabels) {
    ::testing::internal::CaptureStderr();
    plug("Twin Pad");
    plug("Twin Pad");
    // The other product id leads to another GUID, so this pad starts its own numbering at 1.
    plug("Other Pad", 0x0B12);
    open_gamepad(pads_[0].index); // already registered: nothing happens
    const std::string log = ::testing::internal::GetCapturedStderr();

    std::vector<GamepadInfo> list = list_gamepads();
    ASSERT_EQ(list.size(), 3u);
    const std::string guid = list[0].guid;
    ASSERT_EQ(guid.size(), 32u);
    EXPECT_EQ(list[1].guid, guid);
    EXPECT_EQ(list[0].uid, guid + "!#1");
    EXPECT_EQ(list[1].uid, guid + "!#2");
    EXPECT_EQ(list[2].uid, list[2].guid + "!#1");
    EXPECT_EQ(list[0].label, list[0].name + " (1)");
    EXPECT_EQ(list[1].label, list[0].name + " (2)");
    // A pad without a twin gets no number in its label, although its uid has one.
    EXPECT_EQ(list[2].label, list[2].name);
    EXPECT_NE(log.find("[VantorTrelic] gamepad connected: " + list[0].name + " [" + guid + "!#1]\n"),
              std::string::npos)
        << log;

    // The freed number is the smallest again; the newcomer is listed last.
    ::testing::internal::CaptureStderr();
    // Only the registry lets go of the pad here. The virtual device stays attached until TearDown.
    close_gamepad(pads_[0].instance);
    close_gamepad(123456); // unknown: ignored
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[VantorTrelic] gamepad disconnected: " + list[0].name + "\n");
    plug("Twin Pad");
    list = list_gamepads();
    ASSERT_EQ(list.size(), 3u);
    // The uid number stays with the pad while the label counts positions in the list: the old
    // second pad keeps #2 but is now labelled (1), and the newcomer takes #1 and is labelled (2).
    EXPECT_EQ(list[0].uid, guid + "!#2");
    EXPECT_EQ(list[2].uid, guid + "!#1");
    EXPECT_EQ(list[0].label, list[0].name + " (1)");
    EXPECT_EQ(list[2].label, list[0].name + " (2)");
}

TEST_F(GamepadRegistry, BindingsEvaluateWithTheirThresholds) {
    plug("Pad");
    SDL_GameController* pad = pads_[0].probe;
    // The position in the array is the action: 0 to 13 are buttons, of which A gives 0x8000 and
    // C-Down 0x0004, and 14 to 17 are stick up, down, left and right. The third value is the half
    // of the axis that counts.
    Bindings bindings{};
    bindings[0] = {BindingSource::GamepadAxis, SDL_CONTROLLER_AXIS_RIGHTX, 1};      // A
    bindings[7] = {BindingSource::GamepadAxis, SDL_CONTROLLER_AXIS_RIGHTY, 1};      // C-Down
    bindings[17] = {BindingSource::GamepadAxis, SDL_CONTROLLER_AXIS_LEFTX, 1};      // Analog Right
    bindings[16] = {BindingSource::GamepadAxis, SDL_CONTROLLER_AXIS_LEFTX, -1};     // Analog Left
    bindings[14] = {BindingSource::GamepadButton, SDL_CONTROLLER_BUTTON_DPAD_UP, 0}; // Analog Up
    bindings[15] = {BindingSource::GamepadButton, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0};

    struct Case {
        int16_t right_x, left_x;
        uint16_t buttons;
        int8_t x;
    };
    // A button on an axis needs more than 12000, so 12000 is off and 12001 is on. The stick starts
    // at 8000 inclusive and scales to 80: 8000 * 80 / 32767 is 19.5, cut to 19. Both ends of the
    // range give exactly 80 in size.
    const Case cases[] = {
        {12000, 7999, 0, 0},       {12001, 8000, 0x8000, 19}, {0, 32767, 0, 80},
        {0, -8000, 0, -19},        {0, -32768, 0, -80},       {0, -7999, 0, 0},
    };
    for (const Case& c : cases) {
        set_axis(0, SDL_CONTROLLER_AXIS_RIGHTX, c.right_x);
        set_axis(0, SDL_CONTROLLER_AXIS_LEFTX, c.left_x);
        // The word holds the buttons in the low 16 bits, then stick x in bits 16 to 23 and y in
        // bits 24 to 31, both as signed bytes.
        const uint32_t state = evaluate_gamepad_bindings(pad, bindings);
        EXPECT_EQ(state & 0xFFFF, c.buttons) << c.right_x << " " << c.left_x;
        EXPECT_EQ(static_cast<int8_t>(state >> 16), c.x) << c.left_x;
    }
    // The stick is centred because the next checks compare the whole word, x included.
    set_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0);
    set_axis(0, SDL_CONTROLLER_AXIS_RIGHTX, -32768); // the negative half is not A's
    set_axis(0, SDL_CONTROLLER_AXIS_RIGHTY, 12001);
    set_button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    // A digital button bound to a stick direction gives the full deflection of 80.
    EXPECT_EQ(evaluate_gamepad_bindings(pad, bindings), 0x0004u | (80u << 24));
    set_button(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); // up and down cancel
    EXPECT_EQ(evaluate_gamepad_bindings(pad, bindings), 0x0004u);

    EXPECT_EQ(evaluate_gamepad_bindings(nullptr, bindings), 0u);
}

TEST_F(GamepadRegistry, PortsTakeTheirPadByIdentityThenByGuid) {
    plug("Twin Pad");
    plug("Twin Pad");
    plug("Twin Pad");
    const std::vector<GamepadInfo> list = list_gamepads();
    InputConfig config;
    // Clears the port first, since a default configuration has the keyboard on it.
    config.ports[0] = {};
    config.ports[0].connected = true;
    config.ports[0].device = {DeviceType::Gamepad, list[0].guid, "Twin", list[1].uid};
    config.ports[1].connected = true;
    config.ports[1].device = {DeviceType::Gamepad, list[0].guid, "Twin", ""};
    config.ports[2].connected = true;
    config.ports[2].device = {DeviceType::Gamepad, list[0].guid, "Twin", "unknown!#9"};
    config.ports[3].connected = false; // not connected: takes nothing
    config.ports[3].device = {DeviceType::Gamepad, list[0].guid, "Twin", list[2].uid};

    const GamepadMatch match = match_gamepads_to_ports(config);
    // Port 0 names the second pad's uid and gets it. Ports 1 and 2 have an empty and an unknown
    // uid, so they fall back to the GUID and take the free pads in list order, 0 and then 2.
    EXPECT_EQ(match.port_gamepad, (std::array<int32_t, 4>{1, 0, 2, -1}));
    EXPECT_TRUE(match.used[0] && match.used[1] && match.used[2]);
    EXPECT_FALSE(match.used[3]);
}

// Calls count ports from 0, while the comments and names count from 1. Pad B belongs to port index
// 1; Pad A belongs to no port and therefore assists the keyboard on port index 0.
TEST_F(GamepadRegistry, PortStatesRumbleAndTheKeyboardPortsAssistingPad) {
    plug("Pad A");
    plug("Pad B", 0x0B12);
    const std::vector<GamepadInfo> list = list_gamepads();
    InputConfig config; // port 1 on the keyboard
    config.ports[1].connected = true;
    config.ports[1].device = {DeviceType::Gamepad, list[1].guid, "Pad B", list[1].uid};
    config.ports[1].pak = PakType::RumblePak;
    config.ports[1].bindings = config.find_profile("Default Gamepad")->bindings;
    apply_input_config(config);

    set_button(1, SDL_CONTROLLER_BUTTON_A, true);
    set_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 32767); // the assisting pad's stick
    set_button(0, SDL_CONTROLLER_BUTTON_B, true);
    // Pad inputs are collected here, so they must be set before this call. Keys are read when a
    // port is queried, which is why the ones pressed further down need no second update.
    update_gamepad_states();

    // Starting from 1 shows that a centred stick is really written as 0.
    int8_t x = 1;
    int8_t y = 1;
    EXPECT_EQ(get_gamepad_port_state(1, &x, &y), 0x8000u);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(get_gamepad_port_state(0, &x, &y), 0x4000u); // buttons and stick of the assisting pad
    EXPECT_EQ(x, 80);
    keyboard_[SDL_SCANCODE_X] = 1;    // A
    keyboard_[SDL_SCANCODE_LEFT] = 1; // Analog Left: the keys' own stick wins
    // Buttons of keyboard and pad are combined, 0x8000 | 0x4000, but the sticks are not added: the
    // pad's 80 and the keys' -80 would give 0.
    EXPECT_EQ(get_gamepad_port_state(0, &x, &y), 0xC000u);
    EXPECT_EQ(x, -80);
    EXPECT_EQ(get_gamepad_port_state(2, &x, &y), 0u);
    // Port 4 is out of range and must read as an idle port, with the stick outputs zeroed.
    EXPECT_EQ(get_gamepad_port_state(4, &x, &y), 0u);
    EXPECT_EQ(x, 0);
    EXPECT_TRUE(port_has_device(0));
    EXPECT_TRUE(port_has_device(1));
    EXPECT_FALSE(port_has_device(2));
    EXPECT_FALSE(port_has_device(9));

    // Port 2's pad rumbles at full strength once per change; the assisting pad
    // follows port 1's flag (port 1 has a Controller Pak).
    set_gamepad_rumble(1, true);
    update_gamepad_rumble();
    // The flag has not changed since the previous update, so this one must send nothing.
    update_gamepad_rumble();
    set_gamepad_rumble(0, true);
    update_gamepad_rumble();
    set_gamepad_rumble(1, false);
    update_gamepad_rumble();
    using Call = std::pair<uint16_t, uint16_t>;
    // Three changes give three calls: port index 1 on, the assisting pad on, port index 1 off.
    EXPECT_EQ(rumble_.calls, (std::vector<Call>{{0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF}, {0, 0}}));
    // Switches the flag off after the check, so that it does not carry over into another test.
    set_gamepad_rumble(0, false);
    update_gamepad_rumble();
}

} // namespace
} // namespace gamepad_registry_test
