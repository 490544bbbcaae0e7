#include "trelicui/ui_context.h"

#include "context_globals.h"
#include "trelicui/document.h"
#include "trelicui/style.h"
#include "trelicui/ui_state.h"
#include "uidoc/document.h"

#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace trelicui {
namespace detail {

// MENDED: never destroyed. Contexts still alive when the process exits (the UI's shut-down
// hook did not run) would otherwise be torn down by static destruction with no context
// open, which is a fatal context error, over documents that may already be gone.
ContextGlobals& globals() {
    static ContextGlobals* const state = new ContextGlobals;
    return *state;
}

namespace {
thread_local ContextDetails* thread_open_details = nullptr;
thread_local ContextId thread_open_id = null_context_id;
} // namespace

ContextDetails* open_details() { return thread_open_details; }
ContextId open_id() { return thread_open_id; }

void set_open(ContextDetails* details, ContextId id) {
    thread_open_details = details;
    thread_open_id = id;
}

ContextDetails& require_open(ContextId id, int no_context, int other_context) {
    if (thread_open_id == null_context_id) context_error(no_context);
    if (thread_open_id != id) context_error(other_context);
    return *thread_open_details;
}

void make_root(ContextDetails& details, uidoc::Document* document, ResourceId root_id) {
    details.root = std::make_unique<Document>(root_id, document);
    *details.resources.get(root_id.slot_map_handle) = std::make_unique<Element>(root_id, document);
}

void clear_open_context(ContextDetails& details) {
    details.root->clear_children();
    // Each destruction takes its element out of the list itself. MENDED: through
    // destroy_element, so the root's focus memory never keeps a destroyed loose element.
    ContextId id = open_id();
    while (!details.loose_elements.empty()) id.destroy_element(details.loose_elements.front());
}

} // namespace detail

namespace {

using detail::clear_open_context;
using detail::ContextGlobals;
using detail::find_details;
using detail::globals;
using detail::make_root;

// The one document every context made without a document shares; never shown.
uidoc::Document* placeholder_document() {
    static const std::unique_ptr<uidoc::Document> placeholder = std::make_unique<uidoc::Document>(nullptr);
    return placeholder.get();
}

} // namespace

ContextDetails::ContextDetails(uidoc::Document* document) : document(document) {}

ContextDetails::~ContextDetails() {
    text_queue.clear();
    update_queue.clear();
    loose_elements.clear();
    root.reset();
    // MENDED: the remaining resources (elements made without a parent among them) are
    // destroyed with their context open, so their destructors can still clear their own
    // children through it instead of ending the program for want of an open context.
    ContextDetails* const before_details = detail::open_details();
    const ContextId before_id = detail::open_id();
    detail::set_open(this, self);
    resources.clear();
    detail::set_open(before_details, before_id);
}

ContextId create_context(uidoc::Document* document) {
    const bool placeholder = document == nullptr;
    if (placeholder) document = placeholder_document();
    ContextGlobals& state = globals();
    std::lock_guard lock(state.lock);
    const ContextId id{state.contexts.insert(document)};
    if (id == null_context_id) throw std::runtime_error("No more UI contexts can be created: the context table is full.");
    ContextDetails& details = *find_details(id);
    details.self = id;
    const ResourceId root_id{details.resources.insert()};
    make_root(details, document, root_id);
    if (!placeholder) state.document_map.try_emplace(document, id);
    return id;
}

void ContextId::open() {
    if (detail::open_id() != null_context_id) context_error(0);
    ContextGlobals& state = globals();
    ContextDetails* details;
    {
        std::lock_guard lock(state.lock);
        details = find_details(*this);
        if (!details) context_error(1);
    }
    // The global lock is never held while waiting for a context's own.
    details->context_lock.lock();
    detail::set_open(details, *this);
}

void ContextId::close() {
    if (detail::open_id() == null_context_id) context_error(2);
    if (detail::open_id() != *this) context_error(3);
    ContextDetails* details = detail::open_details();
    detail::set_open(nullptr, null_context_id);
    details->context_lock.unlock();
}

bool ContextId::open_if_not_already() {
    if (detail::open_id() == *this) return false;
    open();
    return true;
}

Document* ContextId::get_document() {
    std::lock_guard lock(globals().lock);
    ContextDetails* details = find_details(*this);
    if (!details) context_error(17);
    return details->root.get();
}

uidoc::Document* ContextId::get_rml_document() {
    std::lock_guard lock(globals().lock);
    ContextDetails* details = find_details(*this);
    if (!details) context_error(17);
    return details->document;
}

Element* ContextId::get_last_focused_element() {
    std::lock_guard lock(globals().lock);
    ContextDetails* details = find_details(*this);
    if (!details) context_error(17);
    return details->root ? details->root->last_focused() : nullptr;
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
    ContextDetails* details;
    {
        std::lock_guard lock(state.lock);
        details = find_details(id);
        if (!details) context_error(4);
    }
    // MENDED: a shown context leaves the shown list first; a destroyed entry left there would
    // end the program at the next hide_all_contexts with an invalid-context error.
    if (is_context_shown(id)) hide_context(id);
    // Opening waits until no other thread works in the context.
    id.open();
    clear_open_context(*details);
    id.close();
    std::lock_guard lock(state.lock);
    uidoc::Document* document = details->document;
    state.contexts.erase(id.slot_map_handle);
    // The document's entry goes with its context, so that a later context for the same
    // document is the one found for it.
    const auto mapped = state.document_map.find(document);
    if (mapped != state.document_map.end() && mapped->second == id) state.document_map.erase(mapped);
}

void destroy_all_contexts() {
    hide_all_contexts();
    ContextGlobals& state = globals();
    std::lock_guard lock(state.lock);
    std::vector<ContextId> live;
    state.contexts.for_each([&](uint32_t handle, ContextDetails&) { live.push_back({handle}); });
    for (ContextId id : live) {
        ContextDetails* details = find_details(id);
        details->context_lock.lock();
        detail::set_open(details, id);
        clear_open_context(*details);
        detail::set_open(nullptr, null_context_id);
        details->context_lock.unlock();
    }
    state.contexts.clear();
    state.document_map.clear();
}

ContextId get_current_context() {
    if (detail::open_id() == null_context_id) context_error(5);
    return detail::open_id();
}

ContextId try_close_current_context() {
    ContextId id = detail::open_id();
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
