#pragma once
// Display modes of the private X server: Xvfb's own mode has no timings, so a test
// that needs a refresh rate gives the screen a mode with one.
namespace Vexo::test {

/// Switches the server's screen to a 1280 x 1024 mode refreshing at `hertz` and
/// restarts SDL's video so that it reads the new mode. False when the server refuses.
bool setScreenRefreshRate(int hertz);

} // namespace Vexo::test
