// Keyboard focus: moving it with its focus and blur events, tab order, the navigation
// properties (none, auto, "#id"), documents shown with automatic focus.
#include <algorithm>
#include <cmath>
#include <limits>

#include "element_chain.h"
#include "uidoc/context.h"
#include "uidoc/keywords.h"

namespace uidoc {

namespace {

bool can_hold_focus(Element& e) {
    Document* d = e.owner_document();
    return !e.is_text() && d && d->is_shown() && e.computed(PropertyId::focus).keyword != kw::none &&
           e.is_visible_in_tree();
}

bool is_tab_stop(Element& e) {
    return e.computed(PropertyId::tab_index).keyword == kw::auto_on && can_hold_focus(e);
}

void collect_tab_stops(Element& e, std::vector<Element*>& out) {
    if (e.is_text() || e.computed(PropertyId::display).keyword == kw::display_none) return;
    if (is_tab_stop(e)) out.push_back(&e);
    for (int i = 0; i < e.child_count(); ++i) collect_tab_stops(*e.child(i), out);
}

// The tab stop nearest in the direction among those lying wholly beyond the element's
// edge that way; up and down wrap to the far end when nothing lies that way, left and
// right stop at the edge.
Element* spatial_target(Element& from, PropertyId direction) {
    std::vector<Element*> stops;
    collect_tab_stops(*from.owner_document(), stops);
    const Rect f = from.bounding_rect();
    const bool vertical = direction == PropertyId::nav_up || direction == PropertyId::nav_down;
    const bool forward = direction == PropertyId::nav_down || direction == PropertyId::nav_right;
    auto start = [&](const Rect& r) { return vertical ? r.y : r.x; };
    auto end = [&](const Rect& r) { return vertical ? r.y + r.height : r.x + r.width; };
    auto middle_across = [&](const Rect& r) { return vertical ? r.x + r.width * 0.5f : r.y + r.height * 0.5f; };
    constexpr float slack = 0.5f; // touching edges count as beyond
    Element* best = nullptr;
    float best_score = std::numeric_limits<float>::infinity();
    for (Element* s : stops) {
        if (s == &from) continue;
        const Rect o = s->bounding_rect();
        const float gap = forward ? start(o) - end(f) : start(f) - end(o);
        if (gap < -slack) continue;
        const float score = std::max(gap, 0.0f) + 2.0f * std::fabs(middle_across(o) - middle_across(f));
        if (score < best_score) {
            best_score = score;
            best = s;
        }
    }
    if (best || !vertical) return best;
    // Wrap: the stop reaching farthest the other way, nearest across.
    for (Element* s : stops) {
        if (s == &from) continue;
        const Rect o = s->bounding_rect();
        const float score = (forward ? start(o) : -end(o)) + 0.001f * std::fabs(middle_across(o) - middle_across(f));
        if (score < best_score) {
            best_score = score;
            best = s;
        }
    }
    return best;
}

} // namespace

bool Element::is_visible_in_tree() {
    // Visibility inherits, so the element's own says it all; display hides whole subtrees.
    if (computed(PropertyId::visibility).keyword != kw::visible) return false;
    for (Element* e = this; e; e = e->parent_) {
        if (e->computed(PropertyId::display).keyword == kw::display_none) return false;
    }
    return true;
}

bool Element::focus() {
    Context* c = owner_ ? owner_->context() : nullptr;
    return c && c->focus_element(this);
}

void Element::blur() {
    Context* c = owner_ ? owner_->context() : nullptr;
    if (c && c->focused_element() == this) c->focus_element(nullptr);
}

void Element::click() {
    const Rect r = bounding_rect();
    dispatch_event("click", {{"mouse_x", r.x + r.width * 0.5f}, {"mouse_y", r.y + r.height * 0.5f}, {"button", 0}});
}

bool Context::focus_element(Element* element) {
    // An element shown a moment ago (its display set, the frame not run yet) can take
    // focus at once.
    if (element && element->owner_document() != nullptr && element->owner_document()->context() == this) {
        element->owner_document()->update_styles();
    }
    if (element && (element->owner_document() == nullptr || element->owner_document()->context() != this ||
                    !can_hold_focus(*element))) {
        return false;
    }
    if (element == focus_) return true;
    Element* old = focus_;
    focus_ = element;
    // The focus chain is the focused element and its ancestors. Each element leaving it
    // gets a blur and each joining it a focus, at itself: a container learns that focus
    // moved into or out of it though only its child can hold it.
    const std::vector<Element*> old_chain = ancestor_chain(old);
    const std::vector<Element*> new_chain = ancestor_chain(element);
    if (old) old->set_pseudo_class(pseudo_focus, false);
    dispatch_to_each(elements_not_in(old_chain, new_chain), "blur", {}, [](Element&) { return true; });
    // A blur or focus listener may have moved the focus on already; the move sent its own events.
    if (element && focus_ == element) {
        element->set_pseudo_class(pseudo_focus, true);
        pull_to_front(element->owner_document());
        dispatch_to_each(elements_not_in(new_chain, old_chain), "focus", {},
                         [this, element](Element&) { return focus_ == element; });
    }
    return focus_ == element;
}

Element* Context::next_tab_stop(bool forward) {
    Document* doc = focus_ ? focus_->owner_document() : top_document();
    if (!doc) return nullptr;
    std::vector<Element*> stops;
    collect_tab_stops(*doc, stops);
    if (stops.empty()) return nullptr;
    auto at = std::find(stops.begin(), stops.end(), focus_);
    if (at == stops.end()) return forward ? stops.front() : stops.back();
    const size_t i = static_cast<size_t>(at - stops.begin());
    const size_t n = stops.size();
    return stops[forward ? (i + 1) % n : (i + n - 1) % n];
}

void Context::navigate(Element& from, PropertyId nav_property) {
    const Property& nav = from.computed(nav_property);
    Element* target = nullptr;
    if (nav.unit == Unit::string) {
        std::string_view id = nav.text;
        if (!id.empty() && id.front() == '#') id.remove_prefix(1);
        target = id.empty() ? nullptr : from.owner_document()->element_by_id(id);
    } else if (nav.unit == Unit::keyword && nav.keyword == kw::auto_on) {
        target = spatial_target(from, nav_property);
    }
    if (target) focus_element(target);
}

void Context::drop_hidden_focus() {
    if (focus_ && !can_hold_focus(*focus_)) focus_element(nullptr);
    // A blur listener may have focused another hidden element: then no focus at all.
    if (focus_ && !can_hold_focus(*focus_)) {
        focus_->set_pseudo_class(pseudo_focus, false);
        focus_ = nullptr;
    }
}

void Document::show(FocusOnShow focus) {
    shown_ = true;
    pull_to_front();
    if (focus != FocusOnShow::automatic || !context_) return;
    update(); // focus needs this document's styles
    Element* first_stop = nullptr;
    Element* chosen = nullptr;
    auto walk = [&](auto&& self, Element& e) -> void {
        if (chosen || e.is_text() || e.computed(PropertyId::display).keyword == kw::display_none) return;
        if (e.has_attribute("autofocus") && can_hold_focus(e)) {
            chosen = &e;
            return;
        }
        if (!first_stop && is_tab_stop(e)) first_stop = &e;
        for (int i = 0; i < e.child_count(); ++i) self(self, *e.child(i));
    };
    walk(walk, *this);
    if (Element* target = chosen ? chosen : first_stop) context_->focus_element(target);
}

void Document::hide() {
    shown_ = false;
    if (context_) context_->drop_hidden_focus();
}

void Document::pull_to_front() {
    if (context_) context_->pull_to_front(this);
}

} // namespace uidoc
