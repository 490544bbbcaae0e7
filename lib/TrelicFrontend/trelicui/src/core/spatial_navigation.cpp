// Directional navigation; the spatial navigation replaces these placeholders.
#include "trelicui/document.h"

namespace trelicui {

bool Document::handle_key_event(uidoc::Event&) { return false; }

Element* Element::find_navigation_container() { return nullptr; }

void Element::collect_tab_stops(std::vector<Element*>&) {}

void Element::rebuild_navigation() {}

} // namespace trelicui
