// The rumble module end to end, from a collision's rumble request to an SDL virtual
// joystick: the module's frame switches the Rumble Pak motor through the program's
// controller module and the main segment's pak code, the port's SI emulation times the
// motor, and the port's per-frame pass turns its on-time into rumble sent to the pad.
// The car motion step that makes the request in a race stands in as the request itself.
// Each run is a child process of its own: the configuration folder, SDL and the pak
// images are process-wide.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "child_process.h"
#include "engine_world.h"
#include "game/car/rumble.h"
#include "game/engine/ui/controller.h"
#include "game/main_segment/controller_setup.h"
#include "pak_test_support.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/app/player_update.h"
#include "qev/audio/audio_output.h"
#include "qev/input/controller_pak_images.h"
#include "trelicinput/device_registry.h"
#include "qev/input/input_config.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_ui_services.h"
#include "trelicinput/player_assignment.h"
#include "qev/input/runtime_input_callbacks.h"
#include "virtual_pad_description.h"

namespace rumble_e2e_test {
namespace {

namespace cont = game::engine::controller;
namespace rumb = game::car::rumble;
namespace setup = game::main_segment::controller_setup;
using engine_test::four_cc;

/// The strengths SDL asked of the virtual pad, in order.
struct RumbleLog {
    std::mutex lock;
    std::vector<uint16_t> low;
};

int SDLCALL record_rumble(void* userdata, Uint16 low, Uint16) {
    auto* log = static_cast<RumbleLog*>(userdata);
    const std::lock_guard hold(log->lock);
    log->low.push_back(low);
    return 0;
}

class RumbleEndToEnd : public engine_test::EngineWorld {
protected:
    /// The port as the program sets it up, with the rumble at full strength and not muted
    /// for want of a focused window (no window exists here).
    void set_up_port() {
        pak_test::detail::make_config_folder();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        trelicinput::InputUiServices services;
        services.general_config_created = true;
        services.is_context_capturing_input = [] { return false; };
        services.joystick_deadzone = [] { return 0.0; };
        services.rumble_strength = [] { return 100.0; };
        services.background_input_mode = [] { return true; };
        trelicinput::install_input_ui_services(std::move(services));
        qev::set_mute_in_background(false);
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelicinput::set_single_player_mode(false);
        profile_ = trelicinput::add_profile("pad", "Pad", trelicinput::InputDevice::Controller, false);
        pallix::set_input_callbacks(qev::make_input_callbacks());
        qev::input_config::InputConfig config;
        config.ports[0].connected = true;
        config.ports[0].pak = qev::input_config::PakType::RumblePak;
        qev::input_config::apply_input_config(config);
    }

    SDL_GameController* attach_pad() {
        SDL_VirtualJoystickDesc desc = test::virtual_pad_description("rumbling pad");
        desc.userdata = &log_;
        desc.Rumble = record_rumble;
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index_, 0) << SDL_GetError();
        SDL_GameController* controller = SDL_GameControllerOpen(index_);
        EXPECT_NE(controller, nullptr) << SDL_GetError();
        trelicinput::add_controller(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)), controller);
        trelicinput::set_players_from_controllers(&controller, 1);
        trelicinput::set_player_profile_index(0, profile_, trelicinput::InputDevice::Controller);
        return controller;
    }

    /// The SI set-up as the boot leaves it, then CONT and rumb loaded, CONT at its word.
    void load_modules() {
        pallix::create_message_queue(rdram(), setup::si_queue, setup::si_queue_messages, setup::si_queue_slots);
        pallix::set_event_message(rdram(), pallix::event_si, setup::si_queue, setup::si_event_message);
        caller().word(setup::si_queue).word(setup::bit_pattern).word(setup::status_array).call(osContInit_trelic);
        controller_ = acquire(four_cc("CONT"));
        ASSERT_NE(controller_, 0u);
        ram.write_u32(rumb::controller_module, controller_);
        rumble_ = acquire(four_cc("rumb"));
        ASSERT_NE(rumble_, 0u);
    }

    /// One frame of the game at about 60 a second: the port's pass, CONT's poll, the rumble.
    void frame() {
        qev::update_players();
        call_slot(controller_, cont::slot::update);
        call_slot(rumble_, rumb::slot::update);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    /// Frames until `seen` holds for the pad's rumble log, at most `limit` of them.
    template <typename Seen>
    bool frames_until(int limit, Seen seen) {
        for (int k = 0; k < limit; ++k) {
            frame();
            const std::lock_guard hold(log_.lock);
            if (seen(log_.low)) {
                return true;
            }
        }
        return false;
    }

    RumbleLog log_;
    int32_t profile_ = -1;
    int index_ = -1;
    uint32_t controller_ = 0;
    uint32_t rumble_ = 0;
};

TEST_F(RumbleEndToEnd, ACollisionsRumbleReachesTheVirtualPadAndEnds) {
    const test::ChildResult run = test::run_in_child([this] {
        set_up_port();
        SDL_GameController* pad = attach_pad();
        qev::update_players();
        load_modules();
        ASSERT_NE(call_slot(controller_, cont::slot::get_pak_flags, {0}).v0 & cont::pak_flag::rumble_pak, 0u);
        ram.write_u32(rumb::main_data::current_game_state, 5);
        ram.write_u8(rumb::main_data::cars, 1);
        ram.write_u32(rumb::main_data::frame_time, engine_test::bits(1.0f / 60.0f));
        // Quiet before the collision: the motor is only ever switched off.
        for (int k = 0; k < 10; ++k) {
            frame();
        }
        {
            const std::lock_guard hold(log_.lock);
            for (const uint16_t low : log_.low) {
                EXPECT_EQ(low, 0u);
            }
        }
        // A hard collision: full strength for half a second.
        call_slot(rumble_, rumb::slot::request,
                  {0, engine_test::bits(1.0f), engine_test::bits(0.5f), engine_test::bits(0.0f)});
        const bool felt = frames_until(120, [](const std::vector<uint16_t>& low) {
            return std::any_of(low.begin(), low.end(), [](uint16_t v) { return v != 0; });
        });
        EXPECT_TRUE(felt) << "the pad never rumbled";
        // Its half second over, the motor stays off and the pad is told to stop.
        const bool ended =
            frames_until(240, [](const std::vector<uint16_t>& low) { return !low.empty() && low.back() == 0; });
        EXPECT_TRUE(ended) << "the rumble never stopped";

        trelicinput::remove_controller(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)));
        SDL_GameControllerClose(pad);
        SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        std::error_code ignored;
        std::filesystem::remove_all(pak_test::detail::folder(), ignored);
    });
    EXPECT_TRUE(run.exited_with(0)) << run.describe();
}

} // namespace
} // namespace rumble_e2e_test
