#pragma once
// SDL's video on the test binary's private X server, started once: window tests call
// this before they make the process's one device. Its tear-down is registered before
// the device's, and environments end in reverse order: SDL's video stops after the
// device and before the X server goes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "private_xvfb.h"

namespace test {

inline bool start_sdl_window_system() {
    static const bool started = [] {
        PrivateXvfb& xvfb = shared_xvfb();
        if (!xvfb.running()) {
            ADD_FAILURE() << "the private Xvfb did not start";
            return false;
        }
        setenv("DISPLAY", xvfb.display().c_str(), 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            ADD_FAILURE() << "SDL video: " << SDL_GetError();
            return false;
        }
        struct VideoTearDown : ::testing::Environment {
            void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
        };
        ::testing::AddGlobalTestEnvironment(new VideoTearDown());
        return true;
    }();
    return started;
}

} // namespace test
