#pragma once
// The window tests' display: the test binary's private Xvfb with SDL's x11 video on it,
// started once; SDL's video stops when the tests end, before the server goes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "private_xvfb.h"

namespace Vexo::test {

inline bool startWindowSystem() {
    static const bool started = [] {
        ::test::PrivateXvfb& xvfb = ::test::shared_xvfb();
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

} // namespace Vexo::test
