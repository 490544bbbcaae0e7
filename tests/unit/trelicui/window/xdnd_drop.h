#pragma once
// A file dropped on an X window the way a file manager drops it: an XDND source of its
// own connection enters the window, moves over it, drops once the window accepts, and
// serves the "text/uri-list" selection the window asks for. Xlib stays in its own file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

struct SDL_Window;

namespace xdnd_drop {

/// The X window behind an SDL window; 0 when it is not an X11 one.
uint64_t x11_window_of(SDL_Window* window);

/// Drops `file` at window point (x, y); blocks until the window reports the drop finished
/// (true) or the time limit passes. The window's own event loop must run meanwhile.
/// `why` says what went wrong.
bool drop_file(uint64_t window, int x, int y, const std::filesystem::path& file, std::chrono::seconds limit,
               std::string& why);

} // namespace xdnd_drop
