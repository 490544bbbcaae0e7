// A context over a new, empty document of the UI's document context: how the screens
// and the prompt overlay get theirs.
#include "trelicui/app_paths.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/document.h"

namespace trelicui {

ContextId create_context() {
    // Without a UI state there is no document context: the placeholder serves.
    uidoc::Document* document = create_empty_document();
    ContextId id = create_context(document);
    if (document) {
        // Relative sources (icons) resolve against the assets folder.
        document->set_base_folder(get_asset_path(""));
        document->hide();
    }
    return id;
}

} // namespace trelicui
