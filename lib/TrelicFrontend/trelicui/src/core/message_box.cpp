#include "trelicui/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/switches.h"
#include "trelicui/program_config.h"

namespace trelicui {
namespace {
bool boxes_disabled() { return platform::switches::on<platform::switches::Switch::QEV_NO_MESSAGE_BOX>(); }
} // namespace

void show_error_message_box(const char* title, const char* message) {
    if (boxes_disabled()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr);
}

void message_box(const char* text) {
    if (!boxes_disabled()) {
        // MENDED: the box also reports fatal errors, which must not end in a second
        // exception when the program name was never set; the box then has no title.
        std::string title;
        try {
            title = programconfig::get_program_name();
        } catch (const std::runtime_error&) {
        }
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text, nullptr);
    }
    std::printf("[ERROR] %s\n", text);
    std::fflush(stdout);
}

} // namespace trelicui
