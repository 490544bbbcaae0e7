// The styles and elements a context owns, and the work they queue for its next update.
// Every operation works on the calling thread's open context, whose lock protects it.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "context_globals.h"
#include "trelicui/document.h"
#include "trelicui/element.h"
#include "trelicui/style.h"
#include "uidoc/context.h"
#include "uidoc/document.h"

namespace trelicui {
namespace {

using detail::require_open;

constexpr uint32_t element_kind_bits = 0xC0000000u;

bool is_element_id(ResourceId id) {
    return (id.slot_map_handle & element_kind_bits) == handle_bits::kind_bit;
}

// The element stored under a valid id, else null (bare styles are not elements).
Element* stored_element(ContextDetails& details, ResourceId id) {
    std::unique_ptr<Style>* slot = details.resources.get(id.slot_map_handle);
    if (!slot || !*slot || !(*slot)->is_element()) return nullptr;
    return static_cast<Element*>(slot->get());
}

} // namespace

ResourceId ContextId::reserve_resource_id(bool element_kind) {
    ContextDetails& details = require_open(*this, 6, 7);
    const uint32_t handle = details.resources.insert();
    if (handle == handle_bits::null_handle) {
        throw std::runtime_error("No more UI resources can be created: the context's resource table is full.");
    }
    return {element_kind ? (handle & 0x3FFFFFFFu) | handle_bits::kind_bit : handle};
}

Style* ContextId::add_resource(ResourceId id, std::unique_ptr<Style> resource) {
    ContextDetails& details = require_open(*this, 6, 7);
    std::unique_ptr<Style>* slot = details.resources.get(id.slot_map_handle);
    // MENDED: a stale id would write into a freed slot (and be overwritten when it is
    // reused); only a slot the id still names takes the object.
    if (!slot) context_error(13);
    *slot = std::move(resource);
    Style* stored = slot->get();
    if (stored && stored->is_element()) {
        auto* element = static_cast<Element*>(stored);
        element->set_id(std::string(element->get_type_name()) + "-" + std::to_string(id.slot_map_handle));
        details.update_queue.insert(id);
    }
    return stored;
}

Style* ContextId::create_style() {
    const ResourceId id = reserve_resource_id(false);
    return add_resource(id, std::make_unique<Style>(id));
}

void ContextId::add_loose_element(Element* element) {
    ContextDetails& details = require_open(*this, 6, 7);
    details.loose_elements.push_back(element);
}

void ContextId::destroy_resource(ResourceId id) {
    ContextDetails& details = require_open(*this, 14, 15);
    std::unique_ptr<Style>* slot = details.resources.get(id.slot_map_handle);
    if (!slot) context_error(16);
    std::unique_ptr<Style> object = std::move(*slot);
    details.resources.erase(id.slot_map_handle);
    // MENDED: a loose element destroyed before its context (remove_child on its wrapper)
    // leaves the list, so clearing the context never touches the freed object.
    if (object && object->is_element()) {
        auto& loose = details.loose_elements;
        loose.erase(std::remove(loose.begin(), loose.end(), static_cast<Element*>(object.get())), loose.end());
    }
    // Deleted with its slot already free: its destructor destroys its own children here.
    object.reset();
}

void ContextId::destroy_resource(Style* resource) { destroy_resource(resource->get_resource_id()); }

void ContextId::destroy_element(Element* element) {
    // While the record is torn down its slot is gone: the open record's root serves.
    Document* root = *this == detail::open_id() ? detail::open_details()->root.get() : get_document();
    if (root) root->forget_element(element);
    destroy_resource(element->get_resource_id());
}

bool ContextId::contains_element(Element* element) {
    if (!element || *this != detail::open_id()) return false;
    std::unique_ptr<Style>* slot = detail::open_details()->resources.get(element->get_resource_id().slot_map_handle);
    return slot && slot->get() == element;
}

Element* ContextId::get_focused_element() {
    ContextDetails& details = require_open(*this, 6, 7);
    uidoc::Document* document = get_rml_document();
    uidoc::Context* library = document ? document->context() : nullptr;
    uidoc::Element* focused = library ? library->focused_element() : nullptr;
    // Every context's first element has the same id, so focus elsewhere must not match.
    if (!focused || focused->owner_document() != document || focused->id().empty()) return nullptr;
    Element* found = nullptr;
    details.resources.for_each([&](uint32_t, std::unique_ptr<Style>& resource) {
        if (found || !resource || !resource->is_element()) return;
        auto* element = static_cast<Element*>(resource.get());
        if (element->get_id() == focused->id()) found = element;
    });
    return found;
}

void ContextId::queue_element_update(ResourceId id) {
    if (detail::open_id() == null_context_id) context_error(8);
    if (detail::open_id() != *this) context_error(9);
    ContextDetails& details = *detail::open_details();
    if (!details.resources.valid(id.slot_map_handle) && id != details.root->get_resource_id()) context_error(9);
    details.update_queue.insert(id);
}

void ContextId::queue_set_text(Element* element, std::string markup) {
    ContextDetails& details = require_open(*this, 10, 11);
    details.text_queue.push_back({std::move(markup), element->get_resource_id()});
}

void ContextId::process_updates() {
    if (detail::open_id() != *this) context_error(20);
    ContextDetails& details = *detail::open_details();
    // Taken whole: an element queued again by its handler is updated next frame.
    const auto updates = std::exchange(details.update_queue, {});
    const Event update{EventType::Update, std::monostate{}};
    const ResourceId root_id = details.root->get_resource_id();
    for (ResourceId id : updates) {
        if (id == root_id) {
            details.root->dispatch_event(update);
        } else if (is_element_id(id)) {
            // An element destroyed after it was queued is simply not updated.
            if (Element* element = stored_element(details, id)) element->dispatch_event(update);
        }
    }
    const auto texts = std::exchange(details.text_queue, {});
    for (const TextChange& change : texts) {
        if (Element* element = stored_element(details, change.id)) element->get_rml_element()->set_inner_markup(change.markup);
    }
}

void ContextId::clear_children() {
    detail::clear_open_context(require_open(*this, 14, 15));
}

Style* get_resource(ResourceId id) {
    if (detail::open_id() == null_context_id) context_error(12);
    std::unique_ptr<Style>* slot = detail::open_details()->resources.get(id.slot_map_handle);
    if (!slot) context_error(13);
    return slot->get();
}

std::string describe_element_owner(Element* element) {
    detail::ContextGlobals& state = detail::globals();
    std::lock_guard lock(state.lock);
    std::string found;
    bool skipped_busy = false;
    state.contexts.for_each([&](uint32_t context_handle, ContextDetails& details) {
        if (!found.empty()) return;
        // Another thread may be changing a context it has open: such a table is not read.
        const bool own = &details == detail::open_details();
        if (!own && !details.context_lock.try_lock()) {
            skipped_busy = true;
            return;
        }
        details.resources.for_each([&](uint32_t resource_handle, std::unique_ptr<Style>& resource) {
            if (found.empty() && resource.get() == element) {
                found = "context " + std::to_string(context_handle) + (own ? " (open)" : " (not open)") + ", slot " +
                        std::to_string(resource_handle);
            }
        });
        if (!own) details.context_lock.unlock();
    });
    if (!found.empty()) return found;
    return skipped_busy ? "owner unknown (a context is in use by another thread)" : "no context (already destroyed)";
}

} // namespace trelicui
