// The root of every context: it wraps the context's document, is the outermost
// navigation container, and keeps the focus memory the shown-context operations and the
// input routing read.
#include "trelicui/document.h"

#include <string>

#include "trelicui/ui_context.h"
#include "uidoc/keywords.h"

namespace trelicui {
namespace {
// Numbers the documents' debug names only; never read, so left unguarded.
int document_counter = 0;
} // namespace

Document::Document(ResourceId id, uidoc::Element* document) : Element(id, document) {
    // Created with its context and destroyed with it, like an owned element.
    set_wraps_external(false);
    set_width(100.0f, Unit::Percent);
    set_height(100.0f, Unit::Percent);
    set_as_navigation_container(NavigationType::Vertical);
    set_debug_name("Document #" + std::to_string(document_counter++));
    register_event_listeners(events(EventType::Focus, EventType::Update, EventType::Navigate));
}

Document::~Document() = default;

void Document::process_event(const Event& event) {
    if (event.type != EventType::Update || !focus_record_pending_) return;
    if (Element* focused = get_current_context().get_focused_element()) last_focused_ = focused;
    focus_record_pending_ = false;
}

void Document::queue_focus_record() {
    if (focus_record_pending_) return;
    focus_record_pending_ = true;
    queue_update();
}

void Document::note_hovered(Element* element) {
    if (element->get_navigability() == 1) last_hovered_ = element;
}

void Document::forget_element(Element* element) {
    if (last_focused_ == element) last_focused_ = nullptr;
    if (last_hovered_ == element) last_hovered_ = nullptr;
}

int Element::get_navigability() {
    uidoc::Element* rml = get_rml_element();
    if (!rml->is_visible() || !enabled_ || rml->computed(uidoc::PropertyId::focus).is_keyword(uidoc::kw::none)) {
        return 2;
    }
    return rml->computed(uidoc::PropertyId::tab_index).is_keyword(uidoc::kw::auto_on) ? 1 : 0;
}

} // namespace trelicui
