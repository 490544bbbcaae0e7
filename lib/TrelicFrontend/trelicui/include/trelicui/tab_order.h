#pragma once
// Tab order over the document engine's element tree, as the input mode's focus rule
// walks it: a tab stop is a visible element whose computed focus is not none and whose
// computed tab-index is auto.
#include "uidoc/element.h"

namespace trelicui {

/// The first element with the attribute "autofocus", walking the tab stops forward from
/// `start` (itself first); the first tab stop reached when none has it; null without any.
uidoc::Element* find_autofocus_element(uidoc::Element* start);
/// The next tab stop after `element` in tree order (or before it), wrapping at the document.
uidoc::Element* find_next_tab_element(uidoc::Element* element, bool forward);
/// The first tab stop in the subtree, the element itself first, children in order
/// (reverse order backward); a hidden or "focus: none" element hides its whole subtree.
uidoc::Element* search_focus_subtree(uidoc::Element* element, bool forward);

/// 2 when the element is hidden or its focus is none, else 0 for tab-index auto and 1 for none.
int get_tab_stop_state(uidoc::Element* element);
/// What a "label" stands for: the element its "for" names (null when that is the label
/// itself or missing), else its first form control in tree order; other elements as given.
uidoc::Element* get_label_target(uidoc::Element* element);

} // namespace trelicui
