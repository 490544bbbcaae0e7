#pragma once
// What a window shows, read back from the private X server.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Vexo::test {

/// The window's pixels as 0xRRGGBB, row by row; empty when they cannot be read.
std::vector<uint32_t> windowPixels(SDL_Window* window, int width, int height);

} // namespace Vexo::test
