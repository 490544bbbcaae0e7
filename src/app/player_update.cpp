/*
 * Brings devices, player assignments and bindings up to date in one pass and publishes the result
 * for game threads. update_players runs the steps in a fixed order: events and devices, then the
 * menu combination, whose ports are blanked when the pad tables are built, then the UI flag and
 * rumble. An atomic flag carries the UI state between threads, and a memory for each adapter turns
 * a held combination into a single Escape.
 */
#include "qev/app/player_update.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "qev/audio/audio_output.h"
#include "qev/input/binding_evaluation.h"
#include "trelicinput/controller_rumble.h"
#include "trelicinput/device_registry.h"
#include "qev/input/frame_input_services.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/input_ui_services.h"
#include "qev/input/motor_activity.h"
#include "trelicinput/player_assignment.h"
#include "qev/input/port_pad_state.h"
#include "qev/input/rumble_filter.h"
#include "qev/input/sdl_event_pump.h"

namespace qev {

namespace {

constexpr int32_t player_port_count = 4;
constexpr uint32_t rumble_duration_ms = 250;

// Read by game threads without a lock.
std::atomic<bool> ui_open{false};

// Whether each adapter (by joystick instance) held the menu combination at the
// last pass; entries stay for the program's life.
std::unordered_map<SDL_JoystickID, bool>& menu_combination_memory() {
    static std::unordered_map<SDL_JoystickID, bool> memory;
    return memory;
}

SDL_GameController* port_controller(int32_t port) {
    auto lock = trelicinput::lock_player_tables();
    return trelicinput::get_player_slot(port, false).controller;
}

// Queues the press and its release together, so the UI gets a complete keystroke and no key stays
// down. One zero-initialised event serves for both, with only its type and state changed.
void queue_escape_to_ui() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    event.key.keysym.sym = SDLK_ESCAPE;
    trelicinput::queue_ui_event(event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    trelicinput::queue_ui_event(event);
}

// L + R + Start on a raphnet adapter stands for the Escape key the adapter's pad
// lacks. Returns, per port, whether the combination is held (the port's game
// input is withheld for the pass).
std::array<bool, player_port_count> run_menu_combination() {
    // The menu may open only while a window of this program has keyboard focus and neither a
    // claim, a binding scan nor the UI is using the input. The ports are withheld from the game
    // whether or not this holds.
    const bool allow = SDL_GetKeyboardFocus() != nullptr && !trelicinput::is_input_claimed() &&
                       !trelicinput::is_scanning_input() && !trelicinput::has_scan_ended() &&
                       !trelicinput::ui_captures_input();
    std::array<bool, player_port_count> suppressed{};
    bool open_menu = false;
    for (int32_t port = 0; port < player_port_count; ++port) {
        SDL_GameController* controller = port_controller(port);
        if (controller == nullptr || !is_raphnet_adapter(controller)) {
            continue;
        }
        // Keyed by joystick instance and not by port, so the memory follows an adapter that moves
        // to another port.
        const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        bool& remembered = menu_combination_memory()[instance];
        const bool shoulders = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) != 0 &&
                               SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) != 0;
        const bool held = shoulders && SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_START) != 0;
        suppressed[port] = held;
        // Only the pass in which the combination begins counts. If it began while allow was false
        // it is remembered all the same, so holding on does not open the menu later; it has to be
        // released and pressed again.
        if (held && !remembered && allow) {
            open_menu = true;
        }
        remembered = held;
    }
    // Combinations begun on two ports in the same pass still queue one Escape.
    if (open_menu) {
        queue_escape_to_ui();
    }
    return suppressed;
}

PortPadState evaluate_port(int32_t port, bool has, uint8_t mode) {
    uint16_t buttons = 0;
    float x = 0.0f;
    float y = 0.0f;
    trelicinput::evaluate_player_bindings(port, buttons, x, y, mode);
    return pack_port_pad_state(buttons, stick_byte(x), stick_byte(y), has);
}

// Builds both tables on each pass, so a reader can choose by window focus at the moment it reads.
// A withheld port gets no buttons and a centred stick but keeps its device flag, so holding the
// menu combination does not look like unplugging the pad.
void update_pad_tables(const std::array<bool, player_port_count>& suppressed, bool background) {
    std::array<PortPadState, player_port_count> focused{};
    std::array<PortPadState, player_port_count> unfocused{};
    for (int32_t port = 0; port < player_port_count; ++port) {
        const bool has = trelicinput::player_has_device(port, false);
        const bool evaluate = has && !suppressed[port];
        focused[port] = evaluate ? evaluate_port(port, has, static_cast<uint8_t>(trelicinput::EvaluationMode::AllDevices))
                                 : pack_port_pad_state(0, 0, 0, has);
        // Without background input the unfocused state is neutral; with it, the bindings are
        // evaluated again in the ControllerOnly mode.
        unfocused[port] = evaluate && background
                              ? evaluate_port(port, has, static_cast<uint8_t>(trelicinput::EvaluationMode::ControllerOnly))
                              : pack_port_pad_state(0, 0, 0, has);
    }
    store_port_pad_states(focused, unfocused);
}

void update_port_rumble() {
    // Raw mode passes bit 0 of each port's motor state on as plain on or off and bypasses the
    // filter, its strength setting and its focus muting.
    if (rumble_raw_enabled()) {
        for (int32_t port = 0; port < player_port_count; ++port) {
            trelicinput::set_player_rumble(port, (get_port_rumble_state(static_cast<uint32_t>(port)) & 1) != 0);
        }
        trelicinput::update_rumble();
        return;
    }
    uint16_t levels[player_port_count] = {};
    uint8_t changed[player_port_count] = {};
    update_rumble_filter(trelicinput::general_rumble_strength(), muted_for_focus(), levels, changed);
    for (int32_t port = 0; port < player_port_count; ++port) {
        // Only a level flagged as changed is sent to the controller; a level of 0 goes out with a
        // duration of 0.
        if (changed[port] != 1 || !trelicinput::player_has_device(port, false)) {
            continue;
        }
        if (SDL_GameController* controller = port_controller(port)) {
            trelicinput::set_controller_rumble(controller, levels[port], levels[port],
                                               levels[port] != 0 ? rumble_duration_ms : 0);
        }
    }
}

} // namespace

int8_t stick_byte(float value) {
    // This test comes first because a NaN fails the comparison below, and rounding one gives no
    // defined value.
    if (!std::isfinite(value)) {
        return 0;
    }
    if (value > 1.0f) {
        return 80;
    }
    // 0.5 gives 40; -0.33 gives -26.4, rounded to -26; -2 is raised to -1 and gives -80. The
    // result thus fits in an int8_t.
    return static_cast<int8_t>(std::lroundf(std::max(-1.0f, value) * 80.0f));
}

void update_players() {
    SDL_PumpEvents();
    register_raphnet_mappings();
    trelicinput::pump_sdl_events();
    trelicinput::update_device_state();
    update_player_layout();
    // Placed after the layout update so that it looks up the current controllers, and before
    // update_pad_tables, which needs its result.
    const std::array<bool, player_port_count> suppressed = run_menu_combination();
    const bool background = trelicinput::background_input_mode();
    trelicinput::update_active_controllers();
    update_pad_tables(suppressed, background);
    // Stored once per pass, so pad reads notice an opened menu only from the next pass on. Relaxed
    // order is enough because no other data is published through this flag.
    ui_open.store(trelicinput::ui_captures_input(), std::memory_order_relaxed);
    update_port_rumble();
    trelicinput::apply_draw_distance();
}

bool is_ui_open() { return ui_open.load(std::memory_order_relaxed); }

} // namespace qev
