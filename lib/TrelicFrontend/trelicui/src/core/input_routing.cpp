// One frame's routing of the queued SDL events to the document context, the controller's
// menu keys with their auto-repeat, and the shortcut that opens the configuration modal.
#include "trelicui/input_routing.h"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "trelic/game_status.h"
#include "trelicinput/controller_identity.h"
#include "trelicinput/device_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/config_modal.h"
#include "trelicui/document_debugger.h"
#include "trelicui/general_config.h"
#include "trelicui/menu_keys.h"
#include "trelicui/ui_state.h"
#include "ui_event_queue.h"
#include "uidoc/context.h"
#include "uidoc/sdl_input.h"

namespace trelicui {
namespace {

constexpr int64_t ticks_per_second = 10'000'000; // 100-nanosecond ticks
constexpr int64_t first_repeat_delay = ticks_per_second / 2;
constexpr int64_t repeat_interval = ticks_per_second / 20;
constexpr double stick_press = 0.5;
constexpr double stick_release = 0.15;
// Mouse motion this close to the last counted position is a bumped desk, not a return to the mouse.
constexpr double mouse_wake_distance = 100.0;

int64_t monotonic_ticks() {
    // MENDED: a monotonic clock, so that setting the wall clock back cannot stall the repeat.
    const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, ticks_per_second>>>(since_epoch)
        .count();
}

// The key being repeated and its clock; used only under ui_state_mutex.
struct RepeatState {
    int32_t held_menu_key = 0;
    int64_t next_repeat_time = 0;
    InputClock clock;

    int64_t now() const { return clock ? clock() : monotonic_ticks(); }
};

RepeatState& repeat_state() {
    static RepeatState state;
    return state;
}

std::function<void()>& debugger_toggle() {
    static std::function<void()> toggle;
    return toggle;
}

struct FrameInput {
    bool keyboard = false;
    bool controller = false;
    bool mouse = false;

    void set_keyboard() { keyboard = true; }
    void set_controller() { controller = true; }
    bool non_mouse() const { return keyboard || controller; }
    bool any() const { return keyboard || controller || mouse; }
};

// Noted once before the frame's first event.
struct FrameNotes {
    bool modal_shown = false;
    bool input_busy = false;
};

void press_menu_key(UIState& state, int32_t key) {
    state.context->process_key_down(convert_sdl_key(key), 0);
    RepeatState& repeat = repeat_state();
    repeat.held_menu_key = key;
    repeat.next_repeat_time = repeat.now() + first_repeat_delay;
}

bool debug_mode_on() {
    // MENDED: before the general configuration exists its getter throws, which would
    // take the whole frame down on an F8 press; without it debug mode is off.
    try {
        return config::get_debug_mode();
    } catch (const std::runtime_error&) {
        return false;
    }
}

// The profile whose TOGGLE_MENU binding opens the modal from this controller.
int32_t shortcut_profile(const SDL_ControllerButtonEvent& event) {
    if (trelicinput::is_single_player_mode()) return trelicinput::get_default_controller_profile_index();
    return trelicinput::get_controller_profile_index(trelicinput::get_controller(event.which));
}

void check_menu_shortcut(const SDL_Event& event, const FrameNotes& notes) {
    if (notes.modal_shown || !trelic::is_game_started()) return;
    bool open = false;
    if (event.type == SDL_KEYDOWN) {
        open = event.key.keysym.scancode == SDL_SCANCODE_ESCAPE;
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        open = is_button_bound(shortcut_profile(event.cbutton), trelicinput::to_index(trelicinput::GameInput::TOGGLE_MENU),
                               event.cbutton.button);
    }
    // MENDED: without the menus there is no modal to open; opening one would throw
    // out of the frame.
    if (open && config::has_modal()) config::open_modal();
}

class EventRouter {
public:
    EventRouter(UIState& state, const FrameNotes& notes, FrameInput& input)
        : state_(state), notes_(notes), input_(input), context_(*state.context) {}

    void route(const SDL_Event& event) {
        capturing_input_ = is_context_capturing_input();
        capturing_mouse_ = is_context_capturing_mouse();
        RepeatState& repeat = repeat_state();
        // The debugger takes input only while it is shown.
        if (state_.debugger && state_.debugger->visible()) state_.debugger->observe_event(event);

        if (event.type == SDL_CONTROLLERBUTTONUP && menu_key_for_button(event.cbutton) == repeat.held_menu_key) {
            repeat.held_menu_key = 0;
        }
        if (trelicinput::is_assigning_players() && is_assignment_input(event.type)) {
            // The assignment owns the controllers: nothing reaches the UI, and no shortcut.
            repeat.held_menu_key = 0;
            return;
        }
        if (!notes_.input_busy) route_to_ui(event);
        check_menu_shortcut(event, notes_);
    }

private:
    static bool is_assignment_input(uint32_t type) {
        return type == SDL_CONTROLLERAXISMOTION || type == SDL_CONTROLLERBUTTONDOWN || type == SDL_CONTROLLERBUTTONUP ||
               type == SDL_USEREVENT;
    }

    void route_to_ui(const SDL_Event& event) {
        switch (event.type) {
        case SDL_KEYDOWN:
            if (event.key.keysym.scancode != SDL_SCANCODE_ESCAPE) {
                input_.set_keyboard();
                if (event.key.keysym.scancode == SDL_SCANCODE_F8 && debug_mode_on() && debugger_toggle()) {
                    debugger_toggle()();
                }
            }
            general_rule(event);
            return;
        case SDL_MOUSEMOTION: route_mouse_motion(event); return;
        case SDL_MOUSEBUTTONDOWN:
            input_.mouse = true;
            mouse_rule(event);
            return;
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: mouse_rule(event); return;
        case SDL_CONTROLLERAXISMOTION: route_axis(event); return;
        case SDL_CONTROLLERBUTTONDOWN: {
            const int32_t key = menu_key_for_button(event.cbutton);
            if (key != 0 && capturing_input_) press_menu_key(state_, key);
            input_.set_controller();
            general_rule(event);
            return;
        }
        case SDL_USEREVENT:
            // A binding scan consumed this stick deflection: it must not also move the focus.
            if (event.user.code == 0 || event.user.code == 1) state_.stick_held[event.user.code] = true;
            general_rule(event);
            return;
        default: general_rule(event); return;
        }
    }

    void route_mouse_motion(const SDL_Event& event) {
        const double dx = static_cast<double>(event.motion.x) - state_.last_mouse_x;
        const double dy = static_cast<double>(event.motion.y) - state_.last_mouse_y;
        if (!state_.mouse_mode && std::sqrt(dx * dx + dy * dy) < mouse_wake_distance) {
            general_rule(event);
            return;
        }
        state_.last_mouse_x = event.motion.x;
        state_.last_mouse_y = event.motion.y;
        // After controller input only a click returns to the mouse.
        if (state_.last_input_controller) {
            general_rule(event);
            return;
        }
        input_.mouse = true;
        mouse_rule(event);
    }

    void route_axis(const SDL_Event& event) {
        const int axis = event.caxis.axis;
        if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) {
            general_rule(event);
            return;
        }
        const double deflection = std::fabs(event.caxis.value / 32768.0);
        bool& held = state_.stick_held[axis];
        if (deflection > stick_press) {
            if (!held) {
                held = true;
                if (!capturing_input_) {
                    input_.set_controller();
                    return;
                }
                press_menu_key(state_, menu_key_for_axis(event.caxis));
            }
            input_.set_controller();
        } else if (deflection < stick_release && held) {
            held = false;
            RepeatState& repeat = repeat_state();
            const bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
            const int32_t negative = horizontal ? sdl_key_left : sdl_key_up;
            const int32_t positive = horizontal ? sdl_key_right : sdl_key_down;
            if (repeat.held_menu_key == negative || repeat.held_menu_key == positive) repeat.held_menu_key = 0;
        }
        general_rule(event);
    }

    void mouse_rule(const SDL_Event& event) {
        if (!capturing_mouse_) return;
        if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
            context_.process_mouse_move(event.button.x, event.button.y, uidoc::convert_sdl_modifiers(SDL_GetModState()));
        }
        uidoc::process_sdl_event(context_, event);
    }

    void general_rule(const SDL_Event& event) {
        if (capturing_input_) uidoc::process_sdl_event(context_, event);
    }

    UIState& state_;
    const FrameNotes& notes_;
    FrameInput& input_;
    uidoc::Context& context_;
    bool capturing_input_ = false;
    bool capturing_mouse_ = false;
};

void run_auto_repeat(UIState& state) {
    RepeatState& repeat = repeat_state();
    if (repeat.held_menu_key == 0 || repeat.now() < repeat.next_repeat_time) return;
    state.context->process_key_down(convert_sdl_key(repeat.held_menu_key), 0);
    // From the deadline, not from now, so a late frame does not stretch the rhythm.
    repeat.next_repeat_time += repeat_interval;
}

FrameNotes note_frame() {
    FrameNotes notes;
    notes.modal_shown = config::has_modal() && is_context_shown(config::get_modal_context());
    notes.input_busy = trelicinput::is_input_claimed();
    return notes;
}

} // namespace

void set_input_clock(InputClock clock) {
    std::lock_guard lock(ui_state_mutex());
    repeat_state().clock = std::move(clock);
}

void set_debugger_toggle(std::function<void()> toggle) {
    std::lock_guard lock(ui_state_mutex());
    debugger_toggle() = std::move(toggle);
}

int32_t get_held_menu_key() { return repeat_state().held_menu_key; }

void reset_menu_key_repeat() {
    std::lock_guard lock(ui_state_mutex());
    repeat_state().held_menu_key = 0;
}

bool route_frame_input() {
    UIState* state = ui_state();
    if (state == nullptr) return false;
    const FrameNotes notes = note_frame();
    FrameInput input;
    EventRouter router(*state, notes, input);
    SDL_Event event;
    bool taken = false;
    while (take_queued_event(event)) {
        router.route(event);
        taken = true;
    }
    run_auto_repeat(*state);
    if (input.any()) state->last_input_controller = input.controller;
    update_input_mode(input.mouse, input.non_mouse());
    update_focus(input.mouse, input.non_mouse());
    return taken || repeat_state().held_menu_key != 0 || notes.input_busy;
}

} // namespace trelicui
