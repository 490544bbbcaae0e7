#pragma once
// SDL input into the UI: events cross from the threads that poll them to the present
// thread through a lock-free queue, are rescaled to pixels on the way in, and are routed
// once per frame to the document context as the shown contexts' capture flags allow.
// Controller buttons and the left stick press menu keys with auto-repeat; Escape or the
// bound menu button opens the configuration modal during a game; and each frame's input
// decides between mouse mode and controller mode, which moves keyboard focus and shows
// or hides the pointer.
#include <SDL.h>

#include <cstdint>
#include <functional>

namespace trelicui {

/// Rescales and enqueues one event for the next frame; any thread, never waits. An event
/// that cannot be queued is dropped.
void queue_event(const SDL_Event& event);
/// Window coordinates of mouse motion and buttons, and a window's new size, in pixels;
/// an axis with a size of 0 stays as it is.
void rescale_event_to_pixels(SDL_Event& event, int window_width, int window_height, int pixel_width,
                             int pixel_height);

/// Where auto-repeat reads the time: 100-nanosecond ticks (a monotonic clock unless replaced).
using InputClock = std::function<int64_t()>;
/// Replaces the clock; an empty one restores the monotonic clock.
void set_input_clock(InputClock clock);

/// The frame's input work after the launcher check: note the modal and the input
/// subsystem, drain and route the queue, auto-repeat, then the input mode and focus.
/// With ui_state_mutex held and a state present. Whether the frame has input to act on:
/// an event was taken, a key is held for repeat, or the input subsystem listens.
bool route_frame_input();

/// The key being auto-repeated (SDL key code), 0 when none; under ui_state_mutex.
int32_t get_held_menu_key();
/// Forgets the key being repeated, so that a UI built again starts idle.
void reset_menu_key_repeat();

/// Switches between mouse and controller mode from the frame's input and marks the
/// top-most mouse-capturing document's "window" element "mouse-active" in mouse mode.
/// This and update_focus run with ui_state_mutex held and no context open.
void update_input_mode(bool mouse_input, bool non_mouse_input);
/// Gives keyboard focus a home after keyboard or controller input, or takes it away on
/// a return to the mouse.
void update_focus(bool mouse_input, bool non_mouse_input);
/// Mouse mode at once, as for a click; from any thread.
void activate_mouse_mode();
bool get_last_input_controller();
void set_last_input_controller(bool controller);

/// Keeps SDL's "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS" hint on the general configuration's
/// background input mode, setting it only when it changes.
void apply_background_input_hint();

/// What F8 toggles while the general configuration's debug mode is on: the document
/// debugger, when one is installed.
void set_debugger_toggle(std::function<void()> toggle);

} // namespace trelicui
