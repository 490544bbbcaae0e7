#include "trelicui/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/switches.h"
#include "trelicui/program_config.h"

namespace trelicui {
bool message_boxes_off() {
    return platform::switches::on<platform::switches::Switch::QEV_NO_MESSAGE_BOX>();
}

void show_error_message_box(const char* title, const char* message) {
    if (message_boxes_off())
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr);
}

bool message_box(const char* text) {
    bool shown = false;
    if (!message_boxes_off()) {
        // MENDED: the box also reports fatal errors, which must not end in a second
        // exception when the program name was never set; the box then has no title.
        std::string title;
        try {
            title = programconfig::get_program_name();
        } catch (const std::runtime_error&) {
        }
        shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text, nullptr) == 0;
    }
    std::printf("[ERROR] %s\n", text);
    std::fflush(stdout);
    return shown;
}

} // namespace trelicui
