// Contexts made with a document of their own: an empty one whose relative paths resolve
// against the assets folder, or one loaded from a document file.
#include "context_globals.h"
#include "trelicui/app_paths.h"
#include "trelicui/document.h"
#include "trelicui/ui_state.h"
#include "uidoc/document.h"

namespace trelicui {

ContextId create_context() {
    uidoc::Document* document = create_empty_document();
    ContextId id = create_context(document);
    id.open();
    // Without a UI state there is no document: the context keeps the placeholder.
    if (document) document->set_base_folder(get_asset_path(""));
    id.close();
    // Not shown until the shown-context operations show it.
    if (document) document->hide();
    return id;
}

ContextId create_context(const std::filesystem::path& document_file) {
    ContextId id = create_context(nullptr);
    id.open();
    uidoc::Document* document = load_document(document_file);
    detail::ContextGlobals& state = detail::globals();
    if (document) {
        std::lock_guard lock(state.lock);
        ContextDetails& details = *detail::find_details(id);
        details.document = document;
        detail::make_root(details, document, details.root->get_resource_id());
    }
    id.close();
    // A file that does not load leaves the context on the placeholder, which is never mapped.
    if (document) {
        std::lock_guard lock(state.lock);
        state.document_map.try_emplace(document, id);
    }
    return id;
}

} // namespace trelicui
