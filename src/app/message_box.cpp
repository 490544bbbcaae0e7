/*
 * Reports an error to the log first and in a modal box second, so the text is already written
 * while the box waits.
 */
#include "qev/app/message_box.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"
#include "platform/switches.h"

namespace qev {

bool message_boxes_disabled() {
    return platform::switches::on<platform::switches::Switch::QEV_NO_MESSAGE_BOX>();
}

int message_box(const char* text) {
    platform::log_line(platform::LogChannel::app, "%s", text);
    if (message_boxes_disabled()) {
        return 0;
    }
    // The null parent lets the box appear before any window exists.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, message_box_title, text, nullptr);
}

} // namespace qev
