#pragma once
// The UI's link to the desktop through SDL: the pointer's cursor shape over the program
// window, the clipboard text fields copy to and paste from, and the UI's clock.
#include <cstdint>
#include <string>

struct SDL_Cursor;
struct SDL_Window;

namespace uidoc {
class Context;
}

namespace trelicui {

/// The window the UI draws into; the renderer context records it before the UI starts.
void set_program_window(SDL_Window* window);
/// Null until a window was recorded.
SDL_Window* get_program_window();

class SystemInterface {
public:
    explicit SystemInterface(SDL_Window* window);
    ~SystemInterface();
    SystemInterface(const SystemInterface&) = delete;
    SystemInterface& operator=(const SystemInterface&) = delete;

    SDL_Window* window() const { return window_; }

    /// Seconds since the interface was made.
    double get_elapsed_time() const;

    /// A cursor name of the "cursor" property ("pointer", "text", "move", ...); unknown
    /// names and the empty name show the arrow. Nothing changes without a window.
    void set_mouse_cursor(const std::string& cursor_name);
    /// The name last shown (empty before the first).
    const std::string& mouse_cursor() const { return cursor_name_; }

    std::string get_clipboard_text() const;
    void set_clipboard_text(const std::string& text) const;
    /// The context's text fields use this clipboard.
    void attach_clipboard(uidoc::Context& context) const;

private:
    SDL_Window* window_;
    uint64_t start_counter_;
    std::string cursor_name_;
    SDL_Cursor* cursor_ = nullptr;
};

} // namespace trelicui
