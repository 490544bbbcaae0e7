// Tab order over the document engine's tree, for the focus the input mode restores.
#include "trelicui/tab_order.h"

#include <array>
#include <string_view>

#include "uidoc/document.h"
#include "uidoc/keywords.h"

namespace trelicui {
namespace {

bool focus_is_none(uidoc::Element* element) {
    return element->computed(uidoc::PropertyId::focus).is_keyword(uidoc::kw::none);
}

bool tab_index_is_auto(uidoc::Element* element) {
    return element->computed(uidoc::PropertyId::tab_index).is_keyword(uidoc::kw::auto_on);
}

// Tests this element alone; whether an ancestor is hidden or has focus none is not looked at.
bool is_tab_stop(uidoc::Element* element) {
    return !element->is_text() && element->is_visible() && !focus_is_none(element) && tab_index_is_auto(element);
}

// The first hit among the siblings after (or, backward, before) `node`, the nearest first.
uidoc::Element* search_siblings(uidoc::Element* node, bool forward) {
    uidoc::Element* parent = node->parent();
    int index = 0;
    while (parent->child(index) != node) ++index;
    // From the first child going backward, i starts at -1 and the loop ends at once.
    for (int i = forward ? index + 1 : index - 1; i >= 0 && i < parent->child_count(); i += forward ? 1 : -1) {
        if (uidoc::Element* hit = search_focus_subtree(parent->child(i), forward)) return hit;
    }
    return nullptr;
}

// Backward runs from the last child: with three children the order is 2, 1, 0.
uidoc::Element* search_children(uidoc::Element* element, bool forward) {
    const int count = element->child_count();
    for (int n = 0; n < count; ++n) {
        if (uidoc::Element* hit = search_focus_subtree(element->child(forward ? n : count - 1 - n), forward)) {
            return hit;
        }
    }
    return nullptr;
}

uidoc::Element* first_form_control(uidoc::Element* element) {
    static constexpr std::array<std::string_view, 6> controls = {"button", "input",       "textarea",
                                                                 "progress", "progressbar", "select"};
    for (int i = 0; i < element->child_count(); ++i) {
        uidoc::Element* child = element->child(i);
        // Each child is tested before its own subtree, so the result is the first control in
        // document order.
        for (std::string_view tag : controls) {
            if (child->tag() == tag) return child;
        }
        if (uidoc::Element* hit = first_form_control(child)) return hit;
    }
    return nullptr;
}

} // namespace

uidoc::Element* search_focus_subtree(uidoc::Element* element, bool forward) {
    // Hidden elements and those with focus none cut off their whole subtree.
    if (element->is_text() || !element->is_visible() || focus_is_none(element)) return nullptr;
    // The element wins over its descendants in both directions.
    if (tab_index_is_auto(element)) return element;
    return search_children(element, forward);
}

uidoc::Element* find_next_tab_element(uidoc::Element* element, bool forward) {
    // Only forward looks inside the element first, as its descendants follow it in the order.
    if (forward) {
        if (uidoc::Element* hit = search_children(element, true)) return hit;
    }
    uidoc::Element* document = element->owner_document();
    if (document == nullptr) return nullptr;
    if (element != document) {
        // Climbs level by level, so the nearest siblings are tried before those of an ancestor.
        // The ancestors themselves are not candidates on the way up.
        for (uidoc::Element* node = element; node != document && node->parent() != nullptr; node = node->parent()) {
            if (uidoc::Element* hit = search_siblings(node, forward)) return hit;
        }
        // The document takes its turn between the last stop and the first.
        if (is_tab_stop(document)) return document;
    }
    // Wraps around: forward starts again at the document's first child, backward at its last. With
    // a single stop, that same element can come back.
    return search_children(document, forward);
}

uidoc::Element* find_autofocus_element(uidoc::Element* start) {
    if (start == nullptr) return nullptr;
    if (start->has_attribute("autofocus")) return start;
    uidoc::Element* const first_stop = find_next_tab_element(start, true);
    uidoc::Element* element = first_stop;
    // Follows the tab order from the first stop, so an autofocus element that is no tab stop is
    // not found, except for the start element checked above.
    while (element != nullptr) {
        if (element->has_attribute("autofocus")) return element;
        element = find_next_tab_element(element, true);
        if (element == first_stop) return first_stop; // round the whole document without one
    }
    return nullptr;
}

// 0 is a tab stop, 1 is passed over though its children may be stops, and 2 is left out with its
// whole subtree.
int get_tab_stop_state(uidoc::Element* element) {
    if (!element->is_visible() || focus_is_none(element)) return 2;
    return tab_index_is_auto(element) ? 0 : 1;
}

uidoc::Element* get_label_target(uidoc::Element* element) {
    if (element->tag() != "label") return element;
    const std::string* for_id = element->attribute("for");
    // A filled "for" decides alone: if its id is not found the result is null, with no search
    // among the label's children.
    if (for_id != nullptr && !for_id->empty()) {
        uidoc::Element* document = element->owner_document();
        uidoc::Element* target = document != nullptr ? document->element_by_id(*for_id) : nullptr;
        // A label naming itself yields null, so callers are not sent back to the same label.
        return target == element ? nullptr : target;
    }
    return first_form_control(element);
}

} // namespace trelicui
