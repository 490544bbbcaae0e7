#include "trelicui/ui_context.h"

#include "trelicui/document.h"
#include "trelicui/style.h"
#include "uidoc/document.h"

#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace trelicui {
namespace {

struct ContextGlobals {
    std::recursive_mutex lock; // the global context lock
    SlotMap<ContextDetails> contexts;
    std::unordered_map<uidoc::Document*, ContextId> document_map;
};

ContextGlobals& globals() {
    static ContextGlobals state;
    return state;
}

// The one document every context made without a document shares; never shown.
uidoc::Document* placeholder_document() {
    static const std::unique_ptr<uidoc::Document> placeholder = std::make_unique<uidoc::Document>(nullptr);
    return placeholder.get();
}

thread_local ContextDetails* open_details = nullptr;
thread_local ContextId open_id = null_context_id;

// The record of a valid handle, else null; the caller holds the global lock.
ContextDetails* find_details(ContextId id) { return globals().contexts.get(id.slot_map_handle); }

} // namespace

ContextDetails::ContextDetails(uidoc::Document* document) : document(document) {}

ContextDetails::~ContextDetails() = default;

ContextId create_context(uidoc::Document* document) {
    const bool placeholder = document == nullptr;
    if (placeholder) document = placeholder_document();
    ContextGlobals& state = globals();
    std::lock_guard lock(state.lock);
    const ContextId id{state.contexts.insert(document)};
    if (id == null_context_id) throw std::runtime_error("No more UI contexts can be created: the context table is full.");
    if (!placeholder) state.document_map.try_emplace(document, id);
    return id;
}

void ContextId::open() {
    if (open_id != null_context_id) context_error(0);
    ContextGlobals& state = globals();
    ContextDetails* details;
    {
        std::lock_guard lock(state.lock);
        details = find_details(*this);
        if (!details) context_error(1);
    }
    // The global lock is never held while waiting for a context's own.
    details->context_lock.lock();
    open_details = details;
    open_id = *this;
}

void ContextId::close() {
    if (open_id == null_context_id) context_error(2);
    if (open_id != *this) context_error(3);
    open_details->context_lock.unlock();
    open_details = nullptr;
    open_id = null_context_id;
}

bool ContextId::open_if_not_already() {
    if (open_id == *this) return false;
    open();
    return true;
}

uidoc::Document* ContextId::get_rml_document() {
    std::lock_guard lock(globals().lock);
    ContextDetails* details = find_details(*this);
    if (!details) context_error(17);
    return details->document;
}

bool ContextId::captures_input() {
    std::lock_guard lock(globals().lock);
    ContextDetails* details = find_details(*this);
    return details && details->captures_input;
}

bool ContextId::captures_mouse() {
    std::lock_guard lock(globals().lock);
    ContextDetails* details = find_details(*this);
    return details && details->captures_mouse;
}

void ContextId::set_captures_input(bool captures) {
    std::lock_guard lock(globals().lock);
    if (ContextDetails* details = find_details(*this)) details->captures_input = captures;
}

void ContextId::set_captures_mouse(bool captures) {
    std::lock_guard lock(globals().lock);
    if (ContextDetails* details = find_details(*this)) details->captures_mouse = captures;
}

Element* ContextId::get_autofocus_element() {
    std::lock_guard lock(globals().lock);
    ContextDetails* details = find_details(*this);
    if (!details) context_error(18);
    return details->autofocus_element;
}

void ContextId::set_autofocus_element(Element* element) {
    std::lock_guard lock(globals().lock);
    ContextDetails* details = find_details(*this);
    if (!details) context_error(19);
    details->autofocus_element = element;
}

void destroy_context(ContextId id) {
    ContextGlobals& state = globals();
    {
        std::lock_guard lock(state.lock);
        if (!find_details(id)) context_error(4);
    }
    // Opening waits until no other thread works in the context.
    id.open();
    id.close();
    std::lock_guard lock(state.lock);
    uidoc::Document* document = find_details(id)->document;
    state.contexts.erase(id.slot_map_handle);
    // The document's entry goes with its context, so that a later context for the same
    // document is the one found for it.
    const auto mapped = state.document_map.find(document);
    if (mapped != state.document_map.end() && mapped->second == id) state.document_map.erase(mapped);
}

void destroy_all_contexts() {
    ContextGlobals& state = globals();
    std::lock_guard lock(state.lock);
    std::vector<ContextId> live;
    state.contexts.for_each([&](uint32_t handle, ContextDetails&) { live.push_back({handle}); });
    for (ContextId id : live) {
        ContextDetails* details = find_details(id);
        details->context_lock.lock();
        open_details = details;
        open_id = id;
        open_details = nullptr;
        open_id = null_context_id;
        details->context_lock.unlock();
    }
    state.contexts.clear();
    state.document_map.clear();
}

ContextId get_current_context() {
    if (open_id == null_context_id) context_error(5);
    return open_id;
}

ContextId try_close_current_context() {
    ContextId id = open_id;
    if (id != null_context_id) id.close();
    return id;
}

ContextId get_context_from_document(uidoc::Document* document) {
    ContextGlobals& state = globals();
    std::lock_guard lock(state.lock);
    const auto found = state.document_map.find(document);
    return found == state.document_map.end() ? null_context_id : found->second;
}

} // namespace trelicui
