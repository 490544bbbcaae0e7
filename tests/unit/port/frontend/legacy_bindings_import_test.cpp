// The one-time move of input.json's bindings into controls.json: which profiles the
// ports and named profiles become, how each old binding converts, the controllers the
// ports remembered, and the line a failed write leaves on standard error.
#include "qev/frontend/legacy_bindings_import.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "qev/input/input_config.h"
#include "temp_folder.h"
#include "trelic/game_registry.h"
#include "trelicinput/controller_identity.h"
#include "trelicinput/default_mappings.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/profiles_file.h"

namespace legacy_bindings_import_test {
namespace {

using namespace trelicinput;
using qev::input_config::Binding;
using qev::input_config::BindingSource;
using qev::input_config::Bindings;
using qev::input_config::InputConfig;

// Kinds an InputField can carry in these tests. An axis value is its index plus one, negated for
// the negative direction, because index 0 could not carry a sign: axis 0 upwards is 1, axis 1
// downwards is -2.
constexpr uint32_t key_type = 1, button_type = 3, axis_type = 4;

// input.json's slot order, as game inputs.
constexpr GameInput slot_inputs[] = {
    GameInput::A,          GameInput::B,          GameInput::Z,         GameInput::START,      GameInput::L,
    GameInput::R,          GameInput::C_UP,       GameInput::C_DOWN,    GameInput::C_LEFT,     GameInput::C_RIGHT,
    GameInput::DPAD_UP,    GameInput::DPAD_DOWN,  GameInput::DPAD_LEFT, GameInput::DPAD_RIGHT, GameInput::Y_AXIS_POS,
    GameInput::Y_AXIS_NEG, GameInput::X_AXIS_NEG, GameInput::X_AXIS_POS,
};

// Consecutive codes give every slot a different key, so a binding that lands on the wrong input
// shows up. From SDL_SCANCODE_A, which is 4, the 18 slots run from 4 to 21.
Bindings all_keys(int32_t first_code) {
    Bindings bindings{};
    for (size_t slot = 0; slot < bindings.size(); ++slot) {
        bindings[slot] = {BindingSource::Keyboard, first_code + static_cast<int32_t>(slot), 0};
    }
    return bindings;
}

// Uses the slot number itself as the button, 0 to 17, which stays inside the range the conversion
// accepts (up to 20). Button 0 is a real button here, unlike key code 0.
Bindings all_buttons() {
    Bindings bindings{};
    for (size_t slot = 0; slot < bindings.size(); ++slot) {
        bindings[slot] = {BindingSource::GamepadButton, static_cast<int32_t>(slot), 0};
    }
    return bindings;
}

// An empty config folder, the stored input configuration and the profile table put
// back as they were.
class LegacyBindingsImportTest : public ::testing::Test {
protected:
    // The old folder and configuration are read first, because the lines below and the tests
    // replace process-wide state. The folder has to be registered before load_profiles, so that
    // the built-in profiles start from defaults and not from a real controls.json.
    void SetUp() override {
        previous_folder_ = trelic::get_config_path();
        previous_config_ = qev::input_config::get_saved_input_config();
        trelic::register_config_path(folder_.path());
        profile_table() = ProfileTable{};
        load_profiles(controls_path()); // no file: the built-in profiles with their defaults
    }
    // Runs before folder_ is destroyed, so the registered config path does not go on pointing at a
    // folder that is gone. The profile table is left blank; the next SetUp loads it again.
    void TearDown() override {
        profile_table() = ProfileTable{};
        qev::input_config::replace_saved_input_config(previous_config_);
        trelic::register_config_path(previous_folder_);
    }

    std::filesystem::path controls_path() const { return folder_.path() / "controls.json"; }

    static void store(const InputConfig& config) { qev::input_config::replace_saved_input_config(config); }

    // A configuration without ports in use or named profiles.
    static InputConfig empty_config() {
        InputConfig config;
        // Ports and profiles are cleared explicitly, whatever a default InputConfig holds, so that
        // a profile found after the import can be traced to something the test itself filled in.
        for (auto& port : config.ports) {
            port = {};
        }
        config.profiles.clear();
        return config;
    }

    // Menu inputs are those from gameplay_input_count on. The old slots have no counterpart for
    // them, so an imported profile has to leave every binding position there blank.
    static void expect_menu_inputs_empty(int32_t profile) {
        for (uint32_t i = gameplay_input_count; i < game_input_count; ++i) {
            for (uint32_t j = 0; j < bindings_per_input; ++j) {
                EXPECT_EQ(get_input_binding(profile, game_input_at(i), j), InputField{})
                    << get_profile(profile).key << " " << get_game_input_name(game_input_at(i));
            }
        }
    }

    // Searches by the key text made from the identity and returns the first match, or -1. Callers
    // assert that the result is at least 0 before they use it as an index.
    static int32_t entry_with_key(const std::string& key) {
        for (int32_t entry = 0; entry < get_controller_entry_count(); ++entry) {
            if (make_controller_key(get_controller_entry(entry).identity) == key) {
                return entry;
            }
        }
        return -1;
    }

    test::TempFolder folder_{"legacy-import-"};
    std::filesystem::path previous_folder_;
    InputConfig previous_config_;
};

// One import covers both sources of profiles: a port or named profile gives one new profile per
// device kind it uses, so a mixed one gives two and an unused port gives none.
TEST_F(LegacyBindingsImportTest, PortsAndNamedProfilesBecomeProfilesOfTheKindsTheyUse) {
    InputConfig config = empty_config();
    config.ports[0].bindings = all_keys(SDL_SCANCODE_A);
    config.ports[1].bindings = all_buttons();
    // vendor 0x045E, product 0x028E, version 0x0110, CRC16 0xBEEF, on USB.
    config.ports[1].device.guid = "0300efbe5e0400008e02000010010000";
    // The serial is what follows the first exclamation mark, later marks included, so this uid
    // yields LEGACY-SERIAL!tail.
    config.ports[1].device.uid = "usb-1!LEGACY-SERIAL!tail";
    config.profiles = {{"Only keys", all_keys(SDL_SCANCODE_1)}, {"Mixed", all_keys(SDL_SCANCODE_1)}};
    // One axis among 17 keys makes this profile mixed: its keys go to a keyboard profile and this
    // single slot to a controller profile of the same name.
    config.profiles[1].bindings[0] = {BindingSource::GamepadAxis, 2, 1};
    store(config);

    const int32_t keyboard_sp = get_default_keyboard_profile_index();
    const int32_t controller_sp = get_default_controller_profile_index();
    // Copies, not references: the import writes into the built-in profiles, and the later checks
    // need the state from before it.
    const ProfileBindings keyboard_before = get_profile(keyboard_sp).bindings;
    const ProfileBindings controller_before = get_profile(controller_sp).bindings;
    qev::frontend::import_legacy_bindings();

    struct Expected {
        const char* key;
        const char* name;
        InputDevice device;
    };
    const Expected made[] = {
        {"legacy_port_0_keyboard", "Imported Player 1", InputDevice::Keyboard},
        {"legacy_port_1_controller", "Imported Player 2", InputDevice::Controller},
        {"legacy_preset_0_keyboard", "Only keys", InputDevice::Keyboard},
        {"legacy_preset_1_keyboard", "Mixed", InputDevice::Keyboard},
        {"legacy_preset_1_controller", "Mixed", InputDevice::Controller},
    };
    for (const Expected& e : made) {
        // The lookup gives -1 for an unknown key, so the assertion stops the test before that
        // value is used as an index.
        const int32_t profile = find_profile(e.key);
        ASSERT_GE(profile, 0) << e.key;
        EXPECT_EQ(get_profile_name(profile), e.name);
        EXPECT_EQ(get_profile_device(profile), e.device) << e.key;
        EXPECT_TRUE(is_custom_profile(profile)) << e.key;
        expect_menu_inputs_empty(profile);
    }
    // Each of these would appear if a profile were made for a kind the source does not use, or for
    // port 2, which has no bindings at all.
    for (const char* absent : {"legacy_port_0_controller", "legacy_port_1_keyboard", "legacy_port_2_keyboard",
                               "legacy_preset_0_controller"}) {
        EXPECT_EQ(find_profile(absent), -1) << absent;
    }
    // The two built-in profiles plus the five listed above; a surplus profile under some other key
    // would fail here.
    EXPECT_EQ(get_profile_count(), 2 + 5);

    const int32_t port0 = find_profile("legacy_port_0_keyboard");
    const int32_t port1 = find_profile("legacy_port_1_controller");
    for (size_t slot = 0; slot < std::size(slot_inputs); ++slot) {
        // Slot 0 expects scancode 4 on input A, slot 17 expects 21 on X_AXIS_POS.
        const InputField keyboard{key_type, SDL_SCANCODE_A + static_cast<int32_t>(slot)};
        EXPECT_EQ(get_input_binding(port0, slot_inputs[slot], 0), keyboard) << slot;
        EXPECT_EQ(get_input_binding(port1, slot_inputs[slot], 0), (InputField{button_type, static_cast<int32_t>(slot)}));
        // Port 1's keys replace the gameplay bindings of "Keyboard (SP)", slot 1 emptied.
        EXPECT_EQ(get_input_binding(keyboard_sp, slot_inputs[slot], 0), keyboard) << slot;
        EXPECT_EQ(get_input_binding(keyboard_sp, slot_inputs[slot], 1), InputField{}) << slot;
    }
    // A profile made by the import has blank menu inputs, but the built-in one keeps its own,
    // since clearing them would leave the keyboard without menu keys.
    for (uint32_t i = gameplay_input_count; i < game_input_count; ++i) {
        EXPECT_EQ(get_profile(keyboard_sp).bindings[i], keyboard_before[i]) << "menu input kept " << i;
    }
    // Only port 1 counted from 1 reaches the built-in profiles; its pad is on port 2.
    EXPECT_EQ(get_profile(controller_sp).bindings, controller_before);
    // Axis 2 in the positive direction is stored as 2 + 1 = 3.
    EXPECT_EQ(get_input_binding(find_profile("legacy_preset_1_controller"), GameInput::A, 0),
              (InputField{axis_type, 3}));

    // The key writes the guid's numbers in decimal: 0x045E is 1118, 0x028E is 654, 0x0110 is 272
    // and 0xBEEF is 48879.
    const int32_t entry = entry_with_key("SERIAL_LEGACY-SERIAL!tail_VID_1118_PID_654_VERSION_272_CRC16_48879");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(get_controller_entry(entry).profile, port1);
    // The hash does not show in the key text, so finding the entry proves nothing about it and it
    // is checked by itself.
    EXPECT_EQ(get_controller_entry(entry).identity.hash, 0u);

    // The stored input configuration is only read; controls.json holds the import.
    EXPECT_EQ(qev::input_config::get_saved_input_config(), config);
    // Comparing the document built from memory with the one on disk shows that the file was
    // written after the profiles were complete.
    const auto profiles = build_profiles_document()["profiles"];
    std::ifstream file(controls_path());
    const nlohmann::json written = nlohmann::json::parse(file);
    EXPECT_EQ(written["profiles"], profiles);
    // Starts false, so a file that lacks this controller fails as well as one that links it to
    // another profile.
    bool remembered = false;
    for (const auto& controller : written["controllers"]) {
        if (controller["guid"]["serial"] == "LEGACY-SERIAL!tail") {
            remembered = controller["profile"] == "legacy_port_1_controller";
        }
    }
    EXPECT_TRUE(remembered);
}

TEST_F(LegacyBindingsImportTest, EachOldBindingConvertsForItsKindAndEverythingElseIsEmpty) {
    struct Case {
        Binding binding;
        InputDevice device;
        InputField expected;
    };
    // The edges of each range sit side by side: keys 1 to 511, buttons 0 to 20, axes 0 to 5. A
    // direction above 0 gives a positive value, while 0 and -1 both give a negative one. An
    // unknown source or one of the other device kind gives an empty field.
    const Case cases[] = {
        {{BindingSource::Keyboard, 0, 0}, InputDevice::Keyboard, {}},
        {{BindingSource::Keyboard, 1, 0}, InputDevice::Keyboard, {key_type, 1}},
        {{BindingSource::Keyboard, 511, 0}, InputDevice::Keyboard, {key_type, 511}},
        {{BindingSource::Keyboard, 512, 0}, InputDevice::Keyboard, {}},
        {{BindingSource::Keyboard, -4, 0}, InputDevice::Keyboard, {}},
        {{BindingSource::GamepadButton, 3, 0}, InputDevice::Keyboard, {}},
        {{BindingSource::GamepadAxis, 1, 1}, InputDevice::Keyboard, {}},
        {{BindingSource::Keyboard, 4, 0}, InputDevice::Controller, {}},
        {{BindingSource::GamepadButton, 0, 0}, InputDevice::Controller, {button_type, 0}},
        {{BindingSource::GamepadButton, 20, 0}, InputDevice::Controller, {button_type, 20}},
        {{BindingSource::GamepadButton, 21, 0}, InputDevice::Controller, {}},
        {{BindingSource::GamepadButton, -1, 0}, InputDevice::Controller, {}},
        {{BindingSource::GamepadAxis, 0, 1}, InputDevice::Controller, {axis_type, 1}},
        {{BindingSource::GamepadAxis, 1, 0}, InputDevice::Controller, {axis_type, -2}},
        {{BindingSource::GamepadAxis, 5, -1}, InputDevice::Controller, {axis_type, -6}},
        {{BindingSource::GamepadAxis, 6, 1}, InputDevice::Controller, {}},
        {{BindingSource::GamepadAxis, -1, 1}, InputDevice::Controller, {}},
        {{BindingSource::None, 4, 1}, InputDevice::Controller, {}},
        {{static_cast<BindingSource>(9), 4, 1}, InputDevice::Keyboard, {}},
    };
    // The cases share the two built-in profiles without a reset, so an empty result must really be
    // written: after code 511, a skipped 512 would leave 511 behind.
    for (const Case& c : cases) {
        const int32_t profile = c.device == InputDevice::Keyboard ? get_default_keyboard_profile_index()
                                                                  : get_default_controller_profile_index();
        Bindings bindings{};
        // Index 4 is GameInput::L in slot_inputs; the other 17 slots stay zeroed.
        bindings[4] = c.binding; // l
        // A leftover key in the second position. Without it, the last check could pass merely
        // because that position was empty beforehand.
        set_input_binding(profile, GameInput::L, 1, {key_type, 9});
        qev::frontend::copy_legacy_bindings(profile, c.device, bindings);
        EXPECT_EQ(get_input_binding(profile, GameInput::L, 0), c.expected)
            << static_cast<int>(c.binding.source) << "/" << c.binding.code << "/" << c.binding.dir;
        EXPECT_EQ(get_input_binding(profile, GameInput::L, 1), InputField{});
    }
}

TEST_F(LegacyBindingsImportTest, ADeviceWithoutSerialOrGuidIsRememberedOnlyByItsGuid) {
    InputConfig config = empty_config();
    config.ports[2].bindings = all_buttons();
    // vendor 0x1234, product 0x5678, version 0x0001, no CRC16.
    config.ports[2].device.guid = "03000000341200007856000001000000";
    // Without an exclamation mark no serial can be cut out, so it stays empty and the guid alone
    // identifies the controller.
    config.ports[2].device.uid = "no-mark-here";
    config.ports[3].bindings = all_buttons();
    store(config);
    qev::frontend::import_legacy_bindings();

    // The empty serial leaves two underscores in a row. 0x1234 is 4660 and 0x5678 is 22136.
    const int32_t entry = entry_with_key("SERIAL__VID_4660_PID_22136_VERSION_1_CRC16_0");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(get_controller_entry(entry).identity.serial, "");
    EXPECT_EQ(get_controller_entry(entry).profile, find_profile("legacy_port_2_controller"));
    // Port 4 had no guid: a profile, no controller.
    EXPECT_GE(find_profile("legacy_port_3_controller"), 0);
    std::ifstream file(controls_path());
    for (const auto& controller : nlohmann::json::parse(file)["controllers"]) {
        EXPECT_NE(controller["profile"], "legacy_port_3_controller");
    }
}

TEST_F(LegacyBindingsImportTest, AWriteThatFailsSaysSoOnStandardError) {
    InputConfig config = empty_config();
    config.ports[0].bindings = all_keys(SDL_SCANCODE_A);
    store(config);
    // A config folder below a plain file can never be written, not even by root.
    const std::filesystem::path blocker = folder_.path() / "file";
    // The temporary stream closes at the end of this statement, so the plain file exists before a
    // path below it is registered.
    std::ofstream(blocker) << "x";
    trelic::register_config_path(blocker / "config");

    // Running the import in a child lets its standard error be collected apart from the test's own
    // output.
    const test::ChildResult result = test::run_in_child([] { qev::frontend::import_legacy_bindings(); });
    // Exit code 0 shows that a failed write is reported but does not end the program.
    ASSERT_TRUE(result.exited_with(0)) << result.failure << result.err;
    const std::string line = "[VantorTrelic] Could not persist imported input bindings; input.json remains intact.\n";
    // The length counts the closing newline.
    EXPECT_EQ(line.size(), 85u);
    // Full equality also rules out a second report or other text around the line.
    EXPECT_EQ(result.err, line);
}

} // namespace
} // namespace legacy_bindings_import_test
