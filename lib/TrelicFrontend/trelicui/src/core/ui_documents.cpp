#include "trelicui/ui_state.h"

#include "uidoc/context.h"
#include "uidoc/document.h"

namespace trelicui {

uidoc::Document* create_empty_document() {
    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    // Documents start hidden with the tag "body"; showing one is shown_contexts' business.
    return state ? state->context->create_document() : nullptr;
}

uidoc::Document* load_document(const std::filesystem::path& path) {
    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    // Paths are UTF-8 here already; a file the engine cannot read gives null.
    return state ? state->context->load_document(path) : nullptr;
}

} // namespace trelicui
