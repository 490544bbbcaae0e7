#include "app/message_box.h"

#include <cstdlib>

#include <SDL.h>

#include "platform/log.h"

namespace qev {

bool message_boxes_disabled() { return std::getenv("QEV_NO_MESSAGE_BOX") != nullptr; }

int message_box(const char* text) {
    platform::log_line(platform::LogChannel::app, "%s", text);
    if (message_boxes_disabled()) {
        return 0;
    }
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, message_box_title, text, nullptr);
}

} // namespace qev
