/*
 * Turns one SDL event into a single line of text: a short name, then its values separated by
 * spaces. Event types without a case of their own still give a line, with the type number as the
 * value.
 */
#include "trelicui/document_debugger.h"

#include <string>

namespace trelicui {

std::string describe_debugger_event(const SDL_Event& event) {
    // The fold appends the values in argument order, so a motion to 120, 45 reads "mousemove 120
    // 45".
    const auto text = [](const char* name, auto... values) {
        std::string line = name;
        ((line += " " + std::to_string(values)), ...);
        return line;
    };
    switch (event.type) {
    case SDL_MOUSEMOTION: return text("mousemove", event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
        return text("mousedown", static_cast<int>(event.button.button), event.button.x, event.button.y);
    case SDL_MOUSEBUTTONUP:
        return text("mouseup", static_cast<int>(event.button.button), event.button.x, event.button.y);
    case SDL_MOUSEWHEEL: return text("mousewheel", event.wheel.x, event.wheel.y);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const char* name = SDL_GetScancodeName(event.key.keysym.scancode);
        std::string line = event.type == SDL_KEYDOWN ? "keydown " : "keyup ";
        // SDL gives an empty name for a scancode it has no name for; the number is written
        // instead, so that the line still tells which key it was.
        line += name != nullptr && name[0] != '\0' ? name : std::to_string(event.key.keysym.scancode);
        return line;
    }
    case SDL_TEXTINPUT: return std::string("textinput ") + event.text.text;
    case SDL_CONTROLLERBUTTONDOWN: return text("controllerbuttondown", static_cast<int>(event.cbutton.button));
    case SDL_CONTROLLERBUTTONUP: return text("controllerbuttonup", static_cast<int>(event.cbutton.button));
    case SDL_CONTROLLERAXISMOTION:
        return text("controlleraxis", static_cast<int>(event.caxis.axis), static_cast<int>(event.caxis.value));
    case SDL_WINDOWEVENT: return text("window", static_cast<int>(event.window.event));
    default: return text("event", event.type);
    }
}

} // namespace trelicui
