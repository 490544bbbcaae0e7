// CONT end to end, from SDL virtual joysticks through the port: the port's per-frame
// update evaluates the players' bindings, the runtime's controller entry points answer
// from the port's input callbacks, and CONT's poll turns that into its state records
// and callbacks; a pad pulled and plugged again and a Rumble Pak plugged in reach the
// guest callbacks; and a note created and written through CONT goes through the main
// segment's pak code and the port's SI handler into the pak image on disk, where the
// pak tools read it back. Each run is a child process of its own: the configuration
// folder, SDL and the pak images are process-wide.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine_world.h"
#include "game/engine/ui/controller.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/controller_setup.h"
#include "pak_image_builder.h"
#include "pak_test_support.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/app/player_update.h"
#include "qev/input/controller_pak_images.h"
#include "trelicinput/device_registry.h"
#include "qev/input/input_config.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_ui_services.h"
#include "trelicinput/player_assignment.h"
#include "qev/input/runtime_input_callbacks.h"
#include "registered_functions.h"
#include "virtual_pad_description.h"

namespace controller_e2e_test {
namespace {

namespace cont = game::engine::controller;
namespace setup = game::main_segment::controller_setup;
using engine_test::four_cc;
using qev::input_config::PakType;
using trelicinput::GameInput;

constexpr uint32_t button_field = 3, axis_field = 4; // the bindings' field types
constexpr uint32_t connect_callback = 0x80710000u;
constexpr uint32_t pak_callback = 0x80710020u;

struct CallbackCall {
    char which;
    std::array<uint32_t, 3> words;
    bool operator==(const CallbackCall&) const = default;
};
std::vector<CallbackCall> callback_calls;

template <char Which>
void callback(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    callback_calls.push_back({Which, {args.word(0), args.word(1), Which == 'p' ? args.word(2) : 0}});
}

/// A virtual SDL game controller, opened and known to the port's device registry.
struct VirtualPad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;

    static VirtualPad attach(const char* name) {
        const SDL_VirtualJoystickDesc desc = test::virtual_pad_description(name);
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        VirtualPad pad;
        pad.controller = SDL_GameControllerOpen(index);
        EXPECT_NE(pad.controller, nullptr) << SDL_GetError();
        pad.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller));
        trelicinput::add_controller(pad.instance, pad.controller);
        return pad;
    }
    void detach() {
        trelicinput::remove_controller(instance);
        SDL_GameControllerClose(controller);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == instance) {
                SDL_JoystickDetachVirtual(index);
                break;
            }
        }
        controller = nullptr;
    }
    void button(SDL_GameControllerButton b, bool down) const {
        SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(controller), b, down ? 1 : 0);
        SDL_GameControllerUpdate();
    }
    void axis(SDL_GameControllerAxis a, int16_t value) const {
        SDL_JoystickSetVirtualAxis(SDL_GameControllerGetJoystick(controller), a, value);
        SDL_GameControllerUpdate();
    }
};

/// The players take the pads in order, each with the test's profile.
void assign_players(std::vector<SDL_GameController*> controllers, int32_t profile) {
    trelicinput::set_players_from_controllers(controllers.data(), controllers.size());
    for (int32_t player = 0; player < static_cast<int32_t>(controllers.size()); ++player) {
        trelicinput::set_player_profile_index(player, profile, trelicinput::InputDevice::Controller);
    }
}

void plug_paks(PakType port0, PakType port1) {
    qev::input_config::InputConfig config;
    config.ports[0].connected = true;
    config.ports[0].pak = port0;
    config.ports[1].connected = true;
    config.ports[1].pak = port1;
    qev::input_config::apply_input_config(config);
}

class ControllerEndToEnd : public engine_test::EngineWorld {
protected:
    /// The port as the program sets it up: input services, a profile binding A and the
    /// left stick's x axis for both players, the runtime's input callbacks.
    void set_up_port() {
        pak_test::detail::make_config_folder();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        trelicinput::InputUiServices services;
        services.general_config_created = true;
        services.is_context_capturing_input = [] { return false; };
        services.joystick_deadzone = [] { return 0.0; };
        services.background_input_mode = [] { return true; }; // no window has the focus
        trelicinput::install_input_ui_services(std::move(services));
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelicinput::set_single_player_mode(false);
        const int32_t profile =
            trelicinput::add_profile("pad", "Pad", trelicinput::InputDevice::Controller, false);
        trelicinput::set_input_binding(profile, GameInput::A, 0, {button_field, SDL_CONTROLLER_BUTTON_A});
        trelicinput::set_input_binding(profile, GameInput::X_AXIS_POS, 0, {axis_field, 1});
        trelicinput::set_input_binding(profile, GameInput::X_AXIS_NEG, 0, {axis_field, -1});
        profile_ = profile;
        pallix::set_input_callbacks(qev::make_input_callbacks());
    }

    /// The SI set-up as the boot leaves it: the queue bound to the SI event, the
    /// controllers initialised once, so that CONT's entry only takes what is there.
    void set_up_si() {
        pallix::create_message_queue(rdram(), setup::si_queue, setup::si_queue_messages, setup::si_queue_slots);
        pallix::set_event_message(rdram(), pallix::event_si, setup::si_queue, setup::si_event_message);
        caller().word(setup::si_queue).word(setup::bit_pattern).word(setup::status_array).call(osContInit_trelic);
    }

    /// One frame: the port's pass over SDL and the players, then CONT's poll.
    void frame() {
        qev::update_players();
        EXPECT_EQ(call_slot(block_, cont::slot::update).v0, 1u);
    }
    /// Frames until CONT's countdown ran out and the status was queried (31 at most).
    void frames_through_a_query() {
        for (int i = 0; i <= cont::status_query_interval; ++i) {
            frame();
        }
    }
    game::kit::GuestRecord port(uint32_t p) { return {rdram(), cont::port_state_address(image(), p)}; }
    uint32_t image() { return image_of(four_cc("CONT"), block_); }
    uint32_t text(const std::string& value) {
        const uint32_t address = alloc(static_cast<uint32_t>(value.size()) + 1);
        ram.write_string(address, value);
        return address;
    }

    uint32_t block_ = 0;
    int32_t profile_ = -1;
};

TEST_F(ControllerEndToEnd, PadsPaksAndANoteGoFromThePortThroughContAndBack) {
    const test::ChildResult run = test::run_in_child([this] {
        set_up_port();
        plug_paks(PakType::ControllerPak, PakType::None);
        VirtualPad first = VirtualPad::attach("first pad");
        VirtualPad second = VirtualPad::attach("second pad");
        assign_players({first.controller, second.controller}, profile_);
        qev::update_players();
        set_up_si();

        test::RegisteredFunctions callbacks;
        callbacks.add(connect_callback, callback<'c'>);
        callbacks.add(pak_callback, callback<'p'>);
        block_ = acquire(four_cc("CONT"));
        ASSERT_NE(block_, 0u);
        EXPECT_EQ(call_slot(block_, cont::slot::is_present, {0}).v0, 1u);
        EXPECT_EQ(call_slot(block_, cont::slot::is_present, {1}).v0, 1u);
        // The fresh pak image is mounted at load: a working Controller Pak in port 0, whose
        // motor probe the port answers too while its rumble gate is open.
        EXPECT_EQ(call_slot(block_, cont::slot::get_pak_flags, {0}).v0,
                  cont::pak_flag::controller_pak | cont::pak_flag::rumble_pak);
        EXPECT_EQ(call_slot(block_, cont::slot::get_pak_flags, {1}).v0, 0u);
        call_slot(block_, cont::slot::set_connect_callback, {connect_callback});
        call_slot(block_, cont::slot::set_pak_callback, {pak_callback});

        // Buttons and stick reach the state record.
        first.button(SDL_CONTROLLER_BUTTON_A, true);
        first.axis(SDL_CONTROLLER_AXIS_LEFTX, 16384); // half way: 40 counts
        frame();
        EXPECT_EQ(call_slot(block_, cont::slot::get_buttons, {0}).v0, 0x8000u);
        EXPECT_EQ(call_slot(block_, cont::slot::is_pressed, {0, 0x8000}).v0, 1u);
        EXPECT_EQ(port(0).s8(cont::port_state::raw_x), 40);
        EXPECT_EQ(call_slot(block_, cont::slot::get_stick, {0, 0}).f0, 33.0f / 61.0f);
        first.button(SDL_CONTROLLER_BUTTON_A, false);
        frame();
        EXPECT_EQ(call_slot(block_, cont::slot::is_released, {0, 0x8000}).v0, 1u);

        // The second pad pulled and plugged again: the connect callback hears both.
        second.detach();
        assign_players({first.controller}, profile_);
        frames_through_a_query();
        EXPECT_EQ(call_slot(block_, cont::slot::is_present, {1}).v0, 0u);
        second = VirtualPad::attach("second pad again");
        assign_players({first.controller, second.controller}, profile_);
        frames_through_a_query();
        EXPECT_EQ(call_slot(block_, cont::slot::is_present, {1}).v0, 1u);
        // A Rumble Pak into the second pad: the pak callback gets the flags before and after.
        plug_paks(PakType::ControllerPak, PakType::RumblePak);
        frames_through_a_query();
        const uint32_t rumble_flags = call_slot(block_, cont::slot::get_pak_flags, {1}).v0;
        EXPECT_NE(rumble_flags & cont::pak_flag::rumble_pak, 0u);
        EXPECT_EQ(callback_calls,
                  (std::vector<CallbackCall>{{'c', {1, 0, 0}}, {'c', {1, 1, 0}}, {'p', {1, 0, rumble_flags}}}));
        EXPECT_EQ(call_slot(block_, cont::slot::rumble_start, {1}).v0, 1u);
        EXPECT_EQ(call_slot(block_, cont::slot::rumble_stop, {1}).v0, 1u);

        // A note created and written through CONT, then read back through it.
        call_slot(block_, cont::slot::set_pak_ids, {0x3431, 0x4E56524A});
        const uint32_t number = alloc(4);
        game::kit::GuestCall create = caller();
        create.word(0).word(text("VANTOR LAPS")).word(text("GT")).word(300).word(number);
        ASSERT_EQ(create.call_export(block_, cont::slot::create_file).v0, 0u);
        const uint32_t file = ram.read_u32(number);
        EXPECT_EQ(static_cast<int32_t>(call_slot(block_, cont::slot::pak_find_file, {0, text("VANTOR LAPS"), text("GT")}).v0),
                  static_cast<int32_t>(file));
        const uint32_t data = alloc(512);
        for (uint32_t i = 0; i < 512; ++i) {
            ram.write_u8(data + i, static_cast<uint8_t>(i * 7 + 3));
        }
        game::kit::GuestCall write = caller();
        write.word(0).word(file).word(0).word(512).word(data);
        ASSERT_EQ(write.call_export(block_, cont::slot::write_file).v0, 0u);
        const uint32_t back = alloc(64);
        game::kit::GuestCall read = caller();
        read.word(0).word(file).word(256).word(40).word(back);
        ASSERT_EQ(read.call_export(block_, cont::slot::read_file).v0, 0u);
        EXPECT_EQ(ram.read_bytes(back, 40), ram.read_bytes(data + 256, 40));
        const uint32_t info = alloc(cont::file_info::size);
        ASSERT_EQ(call_slot(block_, cont::slot::pak_file_state, {0, file, info}).v0, 1u);
        EXPECT_EQ(ram.read_u32(info + cont::file_info::file_size), 512u);
        EXPECT_EQ(ram.read_string(info + cont::file_info::name), "VANTOR LAPS"); // the padding codes 0 end it
        EXPECT_EQ(ram.read_string(info + cont::file_info::extension), "GT");

        // On disk, as the pak tools read the image: the directory entry and the data.
        qev::flush_controller_paks();
        std::vector<uint8_t> disk = pak_test::image_on_disk(0);
        ASSERT_EQ(disk.size(), qev::pak_image_size);
        const test::pak::PakImage pak{disk.data()};
        const uint8_t* entry = pak.entry(file);
        EXPECT_EQ(static_cast<uint32_t>(test::pak::be16(entry)) << 16 | test::pak::be16(entry + 2), 0x4E56524Au);
        EXPECT_EQ(test::pak::be16(entry + 4), 0x3431u);
        EXPECT_EQ(std::vector<uint8_t>(entry + 16, entry + 27),
                  (std::vector<uint8_t>{47, 26, 39, 45, 40, 43, 15, 37, 26, 41, 44}));
        EXPECT_EQ(std::vector<uint8_t>(entry + 12, entry + 16), (std::vector<uint8_t>{32, 45, 0, 0}));
        const uint16_t first_page = test::pak::be16(entry + 6);
        const uint16_t second_page = pak.link_of(static_cast<uint8_t>(first_page));
        EXPECT_EQ(std::vector<uint8_t>(disk.begin() + 256 * first_page, disk.begin() + 256 * first_page + 256),
                  ram.read_bytes(data, 256));
        EXPECT_EQ(std::vector<uint8_t>(disk.begin() + 256 * second_page, disk.begin() + 256 * second_page + 256),
                  ram.read_bytes(data + 256, 256));

        // Deleted through CONT: the entry is gone from the image.
        EXPECT_EQ(call_slot(block_, cont::slot::delete_file, {0, file}).v0, 1u);
        EXPECT_EQ(static_cast<int32_t>(call_slot(block_, cont::slot::pak_find_file, {0, text("VANTOR LAPS"), text("GT")}).v0), -1);
        qev::flush_controller_paks();
        disk = pak_test::image_on_disk(0);
        EXPECT_TRUE(test::pak::PakImage{disk.data()}.entry_is_clear(file));

        first.detach();
        second.detach();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        std::error_code ignored;
        std::filesystem::remove_all(pak_test::detail::folder(), ignored);
    });
    EXPECT_TRUE(run.exited_with(0)) << run.describe();
}

} // namespace
} // namespace controller_e2e_test
