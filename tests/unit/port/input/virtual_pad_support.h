#pragma once
// SDL game controllers for the input tests: virtual joysticks of the game
// controller type with chosen vendor and product ids, whose axes and buttons the
// test sets. The fixture starts SDL's game-controller subsystem and takes every
// pad down again at its end.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace virtual_pad {

class VirtualPads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }

    void TearDown() override {
        while (!pads_.empty()) {
            detach(pads_.back().controller);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    SDL_GameController* attach(uint16_t vendor, uint16_t product) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = "virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        if (index < 0) {
            return nullptr;
        }
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        EXPECT_NE(controller, nullptr) << SDL_GetError();
        if (controller != nullptr) {
            pads_.push_back({controller, instance(controller)});
            SDL_GameControllerUpdate();
        }
        return controller;
    }

    /// Closes the pad and unplugs its virtual device.
    void detach(SDL_GameController* controller) {
        for (auto pad = pads_.begin(); pad != pads_.end(); ++pad) {
            if (pad->controller != controller) {
                continue;
            }
            const SDL_JoystickID id = pad->instance;
            SDL_GameControllerClose(controller);
            pads_.erase(pad);
            for (int index = 0; index < SDL_NumJoysticks(); ++index) {
                if (SDL_JoystickGetDeviceInstanceID(index) == id) {
                    SDL_JoystickDetachVirtual(index);
                    break;
                }
            }
            return;
        }
    }

    static SDL_JoystickID instance(SDL_GameController* controller) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    }

    /// Sets a game-controller axis (raw SDL value) and lets SDL take it in.
    static void set_axis(SDL_GameController* controller, SDL_GameControllerAxis axis, int16_t value) {
        SDL_JoystickSetVirtualAxis(SDL_GameControllerGetJoystick(controller), axis, value);
        SDL_GameControllerUpdate();
    }

    static void set_button(SDL_GameController* controller, SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(controller), button, down ? 1 : 0);
        SDL_GameControllerUpdate();
    }

private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID instance;
    };
    std::vector<Pad> pads_;
};

} // namespace virtual_pad
