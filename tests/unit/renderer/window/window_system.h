#pragma once
// The window tests' display: the test binary's private Xvfb with SDL's x11 video on it,
// started once; SDL's video stops when the tests end, before the server goes.
#include "sdl_window_system.h"

namespace Vexo::test {

inline bool startWindowSystem() { return ::test::start_sdl_window_system(); }

} // namespace Vexo::test
