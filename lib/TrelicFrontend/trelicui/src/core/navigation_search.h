#pragma once
// One directional navigation step over the navigation lists the Document rebuilt for
// the key press: climbing from the focused element through its containers to the next
// entry in the pressed direction, then entering that entry down to an element that
// holds focus. The lists are scratch data valid only during one key press.
#include <cstdint>
#include <vector>

#include "trelicui/element.h"

namespace trelicui {

struct NavigationSearch {
    Element* reference = nullptr; // the focused element when the key was pressed
    int32_t step = 1;             // -1 (up, left) or +1 (down, right)
    NavigationType axis = NavigationType::Vertical;
    NavDirection direction = NavDirection::Down;

    /// The entry beyond `from` in the pressed direction, climbing through its containers;
    /// the outermost container (the Document) when the climb leaves them all, null when a
    /// spatial or grid step finds nothing. `remembered` is the index inside a grid row
    /// being left, carried over to the neighbouring row. Throws std::runtime_error when a
    /// container's list lacks the element climbed from.
    Element* find_next(Element* from, int32_t remembered = -1) const;
    /// Descends from `entry` through its navigation list to the element that takes focus;
    /// null when a cross-axis entry finds no entry to pick.
    Element* enter(Element* entry) const;
    /// The entry closest to the reference by edge distance, the earliest on ties.
    Element* nearest_child(const std::vector<Element*>& list) const;
    /// The entry wholly beyond `current` in the direction nearest to it along the axis,
    /// then across it; the earliest on a full tie.
    Element* spatial_pick(Element* current, const std::vector<Element*>& list) const;
};

/// Step, axis and direction of an arrow key identifier; false for any other key.
bool navigation_search_for_key(int key_identifier, NavigationSearch& search);

} // namespace trelicui
