#pragma once
// The description of a virtual SDL joystick that SDL takes for a game controller with
// every axis and button, under an Xbox 360 pad's ids unless others are given; a test
// adds what its pad does beyond that (a rumble callback) before attaching it.
#include <SDL.h>

#include <cstdint>

namespace test {

inline SDL_VirtualJoystickDesc virtual_pad_description(const char* name, uint16_t vendor_id = 0x045E,
                                                       uint16_t product_id = 0x028E) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = vendor_id;
    desc.product_id = product_id;
    desc.name = name;
    return desc;
}

} // namespace test
