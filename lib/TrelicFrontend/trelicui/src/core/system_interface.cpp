/*
 * Connects the UI to SDL's cursor, clipboard and performance counter. The program window and the
 * display-forgotten flag are process-wide atomics, readable from any thread. Once the flag is set,
 * the cursor and clipboard methods stop calling into SDL, while the clock keeps running.
 */
#include "system_interface.h"

#include <SDL.h>

#include <atomic>

#include "trelicui/display_loss.h"
#include "uidoc/context.h"

namespace trelicui {
namespace {

std::atomic<SDL_Window*> program_window{nullptr};
// Goes from false to true only; nothing here sets it back, so a forgotten display stays forgotten.
std::atomic<bool> display_forgotten{false};

// Names of the "cursor" property as the UI's sheets write them, CSS names beside them.
SDL_SystemCursor system_cursor_for(const std::string& name) {
    struct Entry {
        const char* name;
        SDL_SystemCursor cursor;
    };
    static constexpr Entry table[] = {
        {"pointer", SDL_SYSTEM_CURSOR_HAND},        {"hand", SDL_SYSTEM_CURSOR_HAND},
        {"text", SDL_SYSTEM_CURSOR_IBEAM},          {"move", SDL_SYSTEM_CURSOR_SIZEALL},
        {"cross", SDL_SYSTEM_CURSOR_CROSSHAIR},     {"crosshair", SDL_SYSTEM_CURSOR_CROSSHAIR},
        {"wait", SDL_SYSTEM_CURSOR_WAIT},           {"progress", SDL_SYSTEM_CURSOR_WAITARROW},
        {"unavailable", SDL_SYSTEM_CURSOR_NO},      {"not-allowed", SDL_SYSTEM_CURSOR_NO},
        {"resize", SDL_SYSTEM_CURSOR_SIZENWSE},     {"ew-resize", SDL_SYSTEM_CURSOR_SIZEWE},
        {"ns-resize", SDL_SYSTEM_CURSOR_SIZENS},    {"nwse-resize", SDL_SYSTEM_CURSOR_SIZENWSE},
        {"nesw-resize", SDL_SYSTEM_CURSOR_SIZENESW},
    };
    // The comparison is exact and case-sensitive: "Text" matches no entry and gets the arrow.
    for (const Entry& entry : table)
        if (name == entry.name) return entry.cursor;
    return SDL_SYSTEM_CURSOR_ARROW;
}

} // namespace

void set_program_window(SDL_Window* window) { program_window.store(window); }

SDL_Window* get_program_window() { return program_window.load(); }

void forget_program_display() { display_forgotten.store(true); }

bool program_display_forgotten() { return display_forgotten.load(); }

SystemInterface::SystemInterface(SDL_Window* window) : window_(window), start_counter_(SDL_GetPerformanceCounter()) {}

SystemInterface::~SystemInterface() {
    // Freeing the shown cursor puts the default one back on the window: on a dead display
    // it is left to the process's end.
    if (cursor_ && !program_display_forgotten()) SDL_FreeCursor(cursor_);
}

double SystemInterface::get_elapsed_time() const {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    // The counters are subtracted as integers before the conversion, which keeps small differences
    // exact. With a frequency of 1000, 2500 ticks give 2.5 seconds.
    return static_cast<double>(SDL_GetPerformanceCounter() - start_counter_) / static_cast<double>(frequency);
}

void SystemInterface::set_mouse_cursor(const std::string& cursor_name) {
    // An unchanged name returns early, so repeated calls do not create a new system cursor each
    // time.
    if (!window_ || cursor_name == cursor_name_ || program_display_forgotten()) return;
    cursor_name_ = cursor_name;
    SDL_Cursor* made = SDL_CreateSystemCursor(system_cursor_for(cursor_name));
    // A video driver without system cursors keeps the one shown.
    if (!made) return;
    // The new cursor is shown before the old one is freed, because freeing the cursor in use would
    // make SDL switch to the default one in between.
    SDL_SetCursor(made);
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = made;
}

std::string SystemInterface::get_clipboard_text() const {
    if (program_display_forgotten()) return "";
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    // SDL allocated the text, so it is released with SDL_free, and only after the copy has been
    // taken.
    SDL_free(text);
    return copy;
}

void SystemInterface::set_clipboard_text(const std::string& text) const {
    if (!program_display_forgotten()) SDL_SetClipboardText(text.c_str());
}

void SystemInterface::attach_clipboard(uidoc::Context& context) const {
    // Both callbacks capture this object by pointer, so it must outlive any use the context makes
    // of its clipboard.
    context.set_clipboard({[this] { return get_clipboard_text(); },
                           [this](const std::string& text) { set_clipboard_text(text); }});
}

} // namespace trelicui
