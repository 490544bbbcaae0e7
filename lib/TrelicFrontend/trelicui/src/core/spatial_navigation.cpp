// Directional navigation: on every arrow key the Document rebuilds the navigation lists
// from the element tree as it stands, finds the next entry in the pressed direction
// through the containers the element classes declared, and focuses it. Nothing is kept
// between key presses, so elements may come, go, show and hide freely.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "navigation_search.h"
#include "trelicui/document.h"
#include "trelicui/ui_context.h"
#include "uidoc/element.h"
#include "uidoc/key_identifier.h"
#include "uidoc/keywords.h"
#include "uidoc/mesh.h"

namespace trelicui {
namespace {

struct Edges {
    float left;
    float top;
    float right;
    float bottom;
};

// The content box in document coordinates, from the layout at the moment of the key press.
Edges edges_of(Element* element) {
    const uidoc::Rect rect = element->get_rml_element()->content_rect();
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

float horizontal_gap(const Edges& a, const Edges& b) {
    return std::min(std::fabs(a.right - b.left), std::fabs(a.left - b.right));
}

float vertical_gap(const Edges& a, const Edges& b) {
    return std::min(std::fabs(a.bottom - b.top), std::fabs(a.top - b.bottom));
}

bool is_grid(NavigationType type) {
    return type == NavigationType::VerticalGrid || type == NavigationType::HorizontalGrid;
}

// Grids step along the axis of their plain kind.
NavigationType axis_of(NavigationType type) {
    switch (type) {
    case NavigationType::VerticalGrid: return NavigationType::Vertical;
    case NavigationType::HorizontalGrid: return NavigationType::Horizontal;
    default: return type;
    }
}

NavigationType other_grid(NavigationType grid) {
    return grid == NavigationType::VerticalGrid ? NavigationType::HorizontalGrid : NavigationType::VerticalGrid;
}

bool is_shown(Element* element) {
    uidoc::Element* rml = element->get_rml_element();
    return rml != nullptr && rml->is_visible();
}

bool holds(const std::vector<Element*>& list, Element* element) {
    return std::find(list.begin(), list.end(), element) != list.end();
}

// An entry of the list at `index`, or null outside it.
Element* entry_at(const std::vector<Element*>& list, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)];
}

constexpr float largest_distance = std::numeric_limits<float>::max();

} // namespace

bool navigation_search_for_key(int key_identifier, NavigationSearch& search) {
    struct ArrowKey {
        int key_identifier;
        int32_t step;
        NavigationType axis;
        NavDirection direction;
    };
    static constexpr ArrowKey arrow_keys[] = {
        {uidoc::key_left, -1, NavigationType::Horizontal, NavDirection::Left},
        {uidoc::key_up, -1, NavigationType::Vertical, NavDirection::Up},
        {uidoc::key_right, 1, NavigationType::Horizontal, NavDirection::Right},
        {uidoc::key_down, 1, NavigationType::Vertical, NavDirection::Down},
    };
    for (const ArrowKey& arrow : arrow_keys) {
        if (arrow.key_identifier == key_identifier) {
            search.step = arrow.step;
            search.axis = arrow.axis;
            search.direction = arrow.direction;
            return true;
        }
    }
    return false;
}

Element* NavigationSearch::find_next(Element* from, int32_t remembered) const {
    Element* current = from;
    for (;;) {
        Element* container = current->find_navigation_container();
        if (container == nullptr) return current; // past the outermost container: the Document
        const std::vector<Element*>& list = container->navigation_list();
        const auto found = std::find(list.begin(), list.end(), current);
        if (found == list.end()) {
            throw std::runtime_error(
                "This should never ever ever happen. Element not found in its parent's nav children.");
        }
        const int64_t index = found - list.begin();
        const NavigationType kind = container->get_navigation_type();

        // Leaving a row of a grid for the neighbouring row keeps the position in the row.
        if (remembered >= 0 && is_grid(kind) && current->get_navigation_type() == other_grid(kind)) {
            if (Element* neighbour = entry_at(list, index + step)) {
                const std::vector<Element*>& row = neighbour->navigation_list();
                // A neighbour without entries of its own takes the ordinary step below.
                if (!row.empty()) {
                    return static_cast<size_t>(remembered) < row.size() ? row[static_cast<size_t>(remembered)]
                                                                        : row.back();
                }
            }
        }

        if (axis_of(kind) == axis) {
            if (Element* next = entry_at(list, index + step)) return next;
            // Only the plain lists wrap; a grid passes the key on at its edge.
            if (kind == axis && container->get_nav_wrap()) return step > 0 ? list.front() : list.back();
            current = container;
            remembered = -1;
            continue;
        }
        if (is_grid(kind)) {
            current = container;
            remembered = static_cast<int32_t>(index);
            continue;
        }
        if (kind == NavigationType::Spatial) {
            if (Element* picked = spatial_pick(current, list)) return picked;
        }
        current = container;
        remembered = -1;
    }
}

Element* NavigationSearch::enter(Element* entry) const {
    Element* current = entry;
    while (!current->navigation_list().empty()) {
        const std::vector<Element*>& list = current->navigation_list();
        if (axis_of(current->get_navigation_type()) == axis) {
            current = step > 0 ? list.front() : list.back();
            continue;
        }
        const auto primary = std::find_if(list.begin(), list.end(), [](Element* e) { return e->is_primary_focus(); });
        current = primary != list.end() ? *primary : nearest_child(list);
        // A container whose only entry is the reference leaves nothing to enter.
        if (current == nullptr) return nullptr;
    }
    return current;
}

Element* NavigationSearch::nearest_child(const std::vector<Element*>& list) const {
    const Edges from = edges_of(reference);
    Element* best = nullptr;
    float best_distance = largest_distance;
    for (Element* entry : list) {
        if (entry == reference) continue;
        const Edges to = edges_of(entry);
        const float distance = std::min(horizontal_gap(from, to), vertical_gap(from, to));
        if (best == nullptr || distance < best_distance) {
            best = entry;
            best_distance = distance;
        }
    }
    return best;
}

Element* NavigationSearch::spatial_pick(Element* current, const std::vector<Element*>& list) const {
    const Edges from = edges_of(current);
    const bool horizontal = axis == NavigationType::Horizontal;
    Element* best = nullptr;
    float best_primary = largest_distance;
    float best_secondary = largest_distance;
    for (Element* entry : list) {
        if (entry == current) continue;
        const Edges to = edges_of(entry);
        bool beyond = false;
        switch (direction) {
        case NavDirection::Up: beyond = to.bottom <= from.top; break;
        case NavDirection::Right: beyond = to.left >= from.right; break;
        case NavDirection::Down: beyond = to.top >= from.bottom; break;
        case NavDirection::Left: beyond = to.right <= from.left; break;
        }
        if (!beyond) continue;
        const float primary = horizontal ? horizontal_gap(from, to) : vertical_gap(from, to);
        const float secondary = horizontal ? vertical_gap(from, to) : horizontal_gap(from, to);
        if (primary < best_primary || (primary == best_primary && secondary < best_secondary)) {
            best = entry;
            best_primary = primary;
            best_secondary = secondary;
        }
    }
    return best;
}

Element* Element::find_navigation_container() {
    for (Element* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->parent_) {
        if (ancestor->navigation_container_) return ancestor;
    }
    return nullptr;
}

void Element::collect_tab_stops(Element* container) {
    for (Element* child : children_) {
        uidoc::Element* rml = child->get_rml_element();
        if (rml == nullptr || !rml->is_visible() || !child->is_enabled() ||
            rml->computed(uidoc::PropertyId::focus).is_keyword(uidoc::kw::none)) {
            continue;
        }
        if (rml->computed(uidoc::PropertyId::tab_index).is_keyword(uidoc::kw::auto_on)) {
            container->navigation_list_.push_back(child);
        } else {
            child->collect_tab_stops(container);
        }
    }
}

void Element::rebuild_navigation(Element* container, Element* focused) {
    if (!is_shown(this)) return;
    for (Element* child : children_) {
        if (child == focused) {
            container->navigation_list_.push_back(child);
            // MENDED: the focused element is kept without being walked, so a list of its
            // own would still hold the entries of an earlier key press, which may since
            // have been destroyed; it enters as a plain entry instead.
            child->navigation_list_.clear();
            continue;
        }
        if (!is_shown(child) || !child->is_enabled()) continue;
        const bool is_container = child->navigation_container_;
        if (is_container || child->get_navigability() == 1) container->navigation_list_.push_back(child);
        if (is_container) {
            child->navigation_list_.clear();
            child->rebuild_navigation(child, focused);
            if (child->navigation_list_.empty()) child->collect_tab_stops(child);
            // A container with nothing to reach is no entry at all.
            if (child->navigation_list_.empty()) container->navigation_list_.pop_back();
        } else {
            // Tab stops nested in plain elements belong to the nearest container.
            child->rebuild_navigation(container, focused);
        }
    }
}

bool Document::handle_key_event(uidoc::Event& event) {
    if (event.type() != "keydown" || event.phase() != uidoc::EventPhase::bubble || event.is_propagation_stopped()) {
        return false;
    }
    NavigationSearch search;
    if (!navigation_search_for_key(event.parameter_int("key_identifier", 0), search)) return false;

    Element* focused = get_current_context().get_focused_element();
    navigation_list().clear();
    rebuild_navigation(this, focused);
    if (focused == nullptr) return false;
    search.reference = focused;

    if (focused != this) {
        // The focus must sit in the navigation tree: each container on the way up lists its link.
        bool inside = true;
        for (Element* link = focused; link != this;) {
            Element* container = link->find_navigation_container();
            if (container == nullptr || !holds(container->navigation_list(), link)) {
                inside = false;
                break;
            }
            link = container;
        }
        if (!inside) {
            // Focus left the tree (it was hidden, say): bring it back in from the Document's edge.
            event.stop_propagation();
            if (navigation_list().empty()) return true;
            Element* entered = search.enter(this);
            if (entered != nullptr && entered != this) {
                entered->focus();
                queue_focus_record();
            }
            return true;
        }
    }

    Element* next = search.find_next(focused);
    if (next == nullptr) return false;
    if (next == this) {
        // At the document's edge the key is used up and focus stays.
        event.stop_propagation();
        return true;
    }
    Element* target = search.enter(next);
    if (target == nullptr) return false;
    event.stop_propagation();
    target->focus();
    queue_focus_record();
    return true;
}

} // namespace trelicui
