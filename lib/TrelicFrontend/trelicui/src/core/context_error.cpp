/*
 * Reports wrong use of UI contexts and ends the program. An error is a number that selects a
 * message; the message goes to stderr, then into a message box, and then the process exits through
 * pallix.
 */
#include <cstdio>
#include <string>

#include "pallix/errors.h"
#include "trelicui/message_box.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {
// The position in this list is the error number, so new texts belong at the end: inserting one
// earlier would shift the meaning of those after it. For example, 5 is the request for the current
// context with none open.
constexpr const char* error_texts[] = {
    "Attempted to open a UI context without closing another UI context",
    "Attempted to open an invalid UI context",
    "Attempted to close a UI context without one being open",
    "Attempted to close a different UI context than the one that's open",
    "Attempted to destroy an invalid UI element",
    "Attempted to get the current UI context with no UI context open",
    "Attempted to create a UI resource with no open UI context",
    "Attempted to create a UI resource in a different UI context than the one that's open",
    "Attempted to update a UI element with no open UI context",
    "Attempted to update a UI element in a different UI context than the one that's open",
    "Attempted to set the text of a UI element with no open UI context",
    "Attempted to set the text of a UI element in a different UI context than the one that's open",
    "Attempted to get a UI resource with no open UI context",
    "Failed to get a UI resource from the current open UI context",
    "Attempted to destroy a UI resource with no open UI context",
    "Attempted to destroy a UI resource in a different UI context than the one that's open",
    "Attempted to destroy a UI resource that doesn't exist in the current context",
    "Attempted to get the document of an invalid UI context",
    "Attempted to get the autofocus element of an invalid UI context",
    "Attempted to set the autofocus element of an invalid UI context",
    "Internal error in UI context",
};
constexpr int error_count = static_cast<int>(sizeof error_texts / sizeof error_texts[0]);
} // namespace

// Never returns null; a negative number or one past the table gives the general text.
const char* context_error_text(int index) {
    return index >= 0 && index < error_count ? error_texts[index] : "Unknown UI context error";
}

void context_error(int index) {
    const char* text = context_error_text(index);
    std::fprintf(stderr, "[trelicui] UI context error: %s\n", text);
    // Pushes the line out before the message box is shown and the process ends.
    std::fflush(stderr);
    const std::string shown = std::string("Fatal error in mod - ") + text + ".";
    message_box(shown.c_str());
    // The file and line name this call and not the code that raised the error, so the message text
    // is what tells errors apart.
    pallix::fatal_exit(__FILE__, __LINE__, "context_error", 1);
}

} // namespace trelicui
