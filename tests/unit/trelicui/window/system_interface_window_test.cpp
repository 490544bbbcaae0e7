// The UI's SDL system interface on a window of the private X server: the clipboard both
// ways and through a document context's text fields, cursor shapes by "cursor" name, the
// clock, and the window size in pixels once the window is recorded.
#include "core/system_interface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "sdl_window_system.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"

namespace system_interface_window_test {
namespace {

class SystemInterfaceWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::start_sdl_window_system());
        window_ = SDL_CreateWindow("UI system", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        trelicui::set_program_window(nullptr);
        if (window_) SDL_DestroyWindow(window_);
    }
    SDL_Window* window_ = nullptr;
};

TEST_F(SystemInterfaceWindow, ClipboardCursorAndClockGoThroughSdl) {
    trelicui::SystemInterface system(window_);
    system.set_clipboard_text("copied from the UI");
    EXPECT_EQ(system.get_clipboard_text(), "copied from the UI");
    uidoc::Context context("main");
    system.attach_clipboard(context);
    EXPECT_EQ(context.clipboard_text(), "copied from the UI");
    context.set_clipboard_text("pasted back");
    EXPECT_EQ(system.get_clipboard_text(), "pasted back");

    SDL_Cursor* before = SDL_GetCursor();
    system.set_mouse_cursor("pointer");
    EXPECT_EQ(system.mouse_cursor(), "pointer");
    SDL_Cursor* pointer = SDL_GetCursor();
    EXPECT_NE(pointer, before);
    system.set_mouse_cursor("pointer"); // the same name makes no new cursor
    EXPECT_EQ(SDL_GetCursor(), pointer);
    system.set_mouse_cursor("no such shape"); // the arrow
    EXPECT_NE(SDL_GetCursor(), pointer);

    const double first = system.get_elapsed_time();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(system.get_elapsed_time(), first);
}

TEST_F(SystemInterfaceWindow, WithoutAWindowTheCursorStaysAndTheSizeIsZero) {
    trelicui::SystemInterface system(nullptr);
    SDL_Cursor* before = SDL_GetCursor();
    system.set_mouse_cursor("text");
    EXPECT_EQ(system.mouse_cursor(), "");
    EXPECT_EQ(SDL_GetCursor(), before);

    int width = -1, height = -1;
    trelicui::get_window_size_in_pixels(&width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    trelicui::set_program_window(window_);
    trelicui::get_window_size_in_pixels(&width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
}

} // namespace
} // namespace system_interface_window_test
