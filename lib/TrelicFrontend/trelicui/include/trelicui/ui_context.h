#pragma once
// UI contexts: every UI document lives in one, reached only through a generational
// handle, together with the styles and elements made in it (its resources) and the work
// they queue for the next frame. A thread works inside at most one open context at a
// time; opening a context locks it. Breaking these rules ends the program through
// context_error.
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "trelicui/slot_map.h"
#include "trelicui/ui_handles.h"

namespace trelicui {

/// A text change waiting for the context's next update.
struct TextChange {
    std::string markup;
    ResourceId id;
};

struct ResourceIdLess {
    bool operator()(ResourceId a, ResourceId b) const { return a.slot_map_handle < b.slot_map_handle; }
};

/// One context's record; it stays at one address while the context table grows.
struct ContextDetails {
    explicit ContextDetails(uidoc::Document* document);
    ~ContextDetails();
    ContextDetails(const ContextDetails&) = delete;
    ContextDetails& operator=(const ContextDetails&) = delete;

    std::mutex context_lock;
    SlotMap<std::unique_ptr<Style>> resources;
    uidoc::Document* document;
    /// The root element; its resource id is the context's root id.
    std::unique_ptr<Document> root;
    Element* autofocus_element = nullptr;
    std::vector<Element*> loose_elements;
    std::set<ResourceId, ResourceIdLess> update_queue;
    std::vector<TextChange> text_queue;
    bool captures_input = true;
    bool captures_mouse = true;
    /// The record's own handle, set when it is inserted.
    ContextId self;
};

/// A new context with an empty, hidden document whose relative paths resolve against
/// the assets folder.
ContextId create_context();
/// A context for an existing document, or for the shared placeholder when null.
ContextId create_context(uidoc::Document* document);
/// A context whose document is loaded from a file.
ContextId create_context(const std::filesystem::path& document_file);
void destroy_context(ContextId id);
void destroy_all_contexts();
ContextId get_current_context();
/// Closes the thread's open context if it has one and returns it, else the null handle.
ContextId try_close_current_context();
/// The context recorded for a document, or the null handle.
ContextId get_context_from_document(uidoc::Document* document);

/// The object stored under the id in the open context (null while only reserved).
Style* get_resource(ResourceId id);
/// Which context and slot hold the element, for diagnostics.
std::string describe_element_owner(Element* element);

/// Reports a fatal misuse of the UI context rules and ends the process.
[[noreturn]] void context_error(int index);
/// The text reported for an error index.
const char* context_error_text(int index);

template <typename T, typename... Args>
T* ContextId::create_element(Element* parent, Args&&... args) {
    const ResourceId id = reserve_resource_id(true);
    auto element = std::make_unique<T>(id, parent, std::forward<Args>(args)...);
    T* made = element.get();
    add_resource(id, std::move(element));
    return made;
}

template <typename T>
T* ResourceId::as() const {
    return dynamic_cast<T*>(get_resource(*this));
}

} // namespace trelicui
