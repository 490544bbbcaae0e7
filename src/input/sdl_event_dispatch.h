#pragma once
// The one place every SDL event goes through on the main thread: to the program
// (quit, full screen, file drops), to the device registry (hot-plug, motion
// sensors, mouse motion), to a running binding scan, or on to the UI's queue.
// Controllers plugged in are opened and registered here, and a controller the
// library has never seen gets a profile of its own.
#include <SDL.h>

#include <functional>

#include "trelicinput/controller_identity.h"

namespace trelicinput {

/// True only for a quit request before any game started; the pump then stops.
bool handle_sdl_event(const SDL_Event& event);

/// Queues the event to the UI unless the input is claimed (assignment or scan)
/// or a scan has just ended.
void forward_event_to_ui(const SDL_Event& event);

/// Called with each profile made for a newly seen controller.
using ControllerProfileCreatedCallback = std::function<void(SDL_GameController*, int32_t)>;
void set_controller_profile_created_callback(ControllerProfileCreatedCallback callback);

/// The profile of the identity's key; a new "Controller" profile with the
/// default bindings when there is none yet.
int32_t create_controller_profile(const ControllerIdentity& identity, SDL_GameController* controller);

/// Gives every controller that arrived during single-player mode, and is still
/// attached, its profile; then forgets them all.
void create_profiles_for_pending_controllers();

} // namespace trelicinput
