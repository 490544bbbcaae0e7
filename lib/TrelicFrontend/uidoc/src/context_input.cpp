// The context's pointer and key handling: hit testing, hover and active state, mouse
// and key events with their default actions (focus on press, click, drag, wheel
// scrolling, Return as a click, Tab and the navigation properties).
#include <algorithm>
#include <cmath>

#include "element_chain.h"
#include "paint_order.h"
#include "uidoc/context.h"
#include "uidoc/keywords.h"

namespace uidoc {

namespace {

// How far one wheel notch scrolls, in dp.
constexpr float wheel_step_dp = 60.0f;

// The element painting puts on top at the point: children in reverse paint order before
// the element itself, nothing its ancestors clip away, boxes tested through the transform
// they are drawn with.
Element* hit(Element& e, const Matrix4& parent, bool transformed, const ClipArea& clip, float dp, float x, float y) {
    if (e.is_text() || e.computed(PropertyId::display).keyword == kw::display_none) return nullptr;
    const Matrix4 m = drawing_transform(e, parent, transformed, dp);
    const ClipArea inner = content_clip(e, m, transformed, clip);
    const std::vector<Element*> children = children_in_paint_order(e);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Element* found = hit(**it, m, transformed, inner, dp, x, y)) return found;
    }
    if (e.computed(PropertyId::visibility).keyword != kw::visible ||
        e.computed(PropertyId::pointer_events).keyword == kw::none || !clip.contains(x, y)) {
        return nullptr;
    }
    const Vector2f p = transformed ? m.inverse_2d().apply({x, y}) : Vector2f{x, y};
    const float left = e.absolute_left(), top = e.absolute_top();
    const LayoutBox& b = e.box();
    return p.x >= left && p.y >= top && p.x < left + b.width && p.y < top + b.height ? &e : nullptr;
}

bool in_subtree(const Element* e, const Element& root) {
    for (; e; e = e->parent()) {
        if (e == &root) return true;
    }
    return false;
}

EventParameters modifier_parameters(int modifiers) {
    return {{"ctrl_key", (modifiers & modifier_ctrl) ? 1 : 0},
            {"shift_key", (modifiers & modifier_shift) ? 1 : 0},
            {"alt_key", (modifiers & modifier_alt) ? 1 : 0}};
}

EventParameters key_parameters(KeyIdentifier key, int modifiers) {
    EventParameters p = modifier_parameters(modifiers);
    p["key_identifier"] = static_cast<int>(key);
    return p;
}

bool scrolls(Element& e, PropertyId overflow) {
    const int o = e.computed(overflow).keyword;
    return o == kw::overflow_auto || o == kw::overflow_scroll;
}

} // namespace

Element* Context::element_at_point(float x, float y) {
    for (auto it = documents_.rbegin(); it != documents_.rend(); ++it) {
        if (!(*it)->is_shown()) continue;
        if (Element* found = hit(**it, Matrix4::identity(), false, ClipArea{}, dp_ratio_, x, y)) return found;
    }
    return nullptr;
}

Document* Context::top_document() const {
    for (auto it = documents_.rbegin(); it != documents_.rend(); ++it) {
        if ((*it)->is_shown()) return it->get();
    }
    return nullptr;
}

void Context::pull_to_front(Document* document) {
    auto at = std::find_if(documents_.begin(), documents_.end(), [&](const auto& d) { return d.get() == document; });
    if (at != documents_.end()) std::rotate(at, at + 1, documents_.end());
}

EventParameters Context::mouse_parameters(int button, int modifiers) const {
    EventParameters p = modifier_parameters(modifiers);
    p["mouse_x"] = mouse_.x;
    p["mouse_y"] = mouse_.y;
    if (button >= 0) p["button"] = button;
    return p;
}

void Context::set_hover_chain(std::vector<Element*> chain) {
    for (Element* e : hover_) {
        if (std::find(chain.begin(), chain.end(), e) == chain.end()) e->set_pseudo_class(pseudo_hover, false);
    }
    for (Element* e : chain) e->set_pseudo_class(pseudo_hover, true);
    const std::vector<Element*> left = elements_not_in(hover_, chain);
    const std::vector<Element*> entered = elements_not_in(chain, hover_);
    hover_ = std::move(chain);
    // Every element that leaves or joins the chain gets its own event, so a container
    // knows the pointer is over it while it is over one of its children. The events
    // bubble: a listener tells its own element's by the phase (target).
    dispatch_to_each(left, "mouseout", mouse_parameters(-1, modifiers_), [](Element&) { return true; });
    // A mouseout listener may have taken an element out of the tree, and so of the chain.
    dispatch_to_each(entered, "mouseover", mouse_parameters(-1, modifiers_), [this](Element& e) {
        return std::find(hover_.begin(), hover_.end(), &e) != hover_.end();
    });
}

void Context::update_hover() {
    set_hover_chain(ancestor_chain(element_at_point(mouse_.x, mouse_.y)));
}

void Context::process_mouse_move(int x, int y, int modifiers) {
    modifiers_ = modifiers;
    mouse_ = {static_cast<float>(x), static_cast<float>(y)};
    update_hover();
    if (Element* h = hover_element()) h->dispatch_event("mousemove", mouse_parameters(-1, modifiers));
    if (drag_element_ && (buttons_held_ & 1)) {
        if (!dragging_) {
            dragging_ = true;
            drag_element_->dispatch_event("dragstart", mouse_parameters(0, modifiers));
        }
        if (drag_element_) drag_element_->dispatch_event("drag", mouse_parameters(0, modifiers));
    }
}

void Context::process_mouse_button_down(int button, int modifiers) {
    if (button < 0 || button > 30) return;
    modifiers_ = modifiers;
    buttons_held_ |= 1 << button;
    Element* target = hover_element();
    if (button == 0) {
        for (Element* e : active_) e->set_pseudo_class(pseudo_active, false);
        active_ = hover_;
        for (Element* e : active_) e->set_pseudo_class(pseudo_active, true);
        press_target_ = target;
        dragging_ = false;
        drag_element_ = nullptr;
        for (Element* e = target; e; e = e->parent()) {
            if (e->computed(PropertyId::drag).keyword != kw::drag_none) {
                drag_element_ = e;
                break;
            }
        }
    }
    if (!target) return;
    if (!target->dispatch_event("mousedown", mouse_parameters(button, modifiers)) || button != 0) return;
    if (press_target_ != target) return; // a listener removed it
    // Pressing moves focus to the nearest tab stop, else takes it away.
    Element* stop = target;
    while (stop && !(stop->computed(PropertyId::tab_index).keyword == kw::auto_on &&
                     stop->computed(PropertyId::focus).keyword != kw::none)) {
        stop = stop->parent();
    }
    if (!stop || !focus_element(stop)) focus_element(nullptr);
}

void Context::process_mouse_button_up(int button, int modifiers) {
    if (button < 0 || button > 30) return;
    modifiers_ = modifiers;
    buttons_held_ &= ~(1 << button);
    Element* target = hover_element();
    bool dragged = false;
    if (button == 0) {
        for (Element* e : active_) e->set_pseudo_class(pseudo_active, false);
        active_.clear();
        if (dragging_ && drag_element_) {
            dragged = true;
            Element* dragged_element = drag_element_;
            drag_element_ = nullptr;
            dragging_ = false;
            dragged_element->dispatch_event("dragend", mouse_parameters(0, modifiers));
            target = hover_element();
        }
        drag_element_ = nullptr;
        dragging_ = false;
    }
    if (!target) return;
    Element* pressed = press_target_;
    if (button == 0) press_target_ = nullptr;
    target->dispatch_event("mouseup", mouse_parameters(button, modifiers));
    // A click needs the press and release on the same element, and no drag between.
    if (button == 0 && !dragged && pressed == target && target == hover_element()) {
        target->dispatch_event("click", mouse_parameters(0, modifiers));
    }
}

void Context::process_mouse_wheel(float delta, int modifiers) {
    modifiers_ = modifiers;
    Element* target = hover_element();
    if (!target || !std::isfinite(delta)) return;
    EventParameters p = mouse_parameters(-1, modifiers);
    p["wheel_delta"] = delta;
    if (!target->dispatch_event("mousescroll", p)) return;
    for (Element* e = hover_element(); e; e = e->parent()) {
        if (scrolls(*e, PropertyId::overflow_y) && e->scroll_height() > e->client_height()) {
            // The wheel wins over a scroll still animating there.
            std::erase_if(scroll_animations_, [&](const ScrollAnimation& a) { return a.element == e; });
            e->set_scroll_top(e->scroll_top() + delta * wheel_step_dp * dp_ratio_);
            update_hover();
            return;
        }
    }
}

void Context::process_key_down(KeyIdentifier key, int modifiers) {
    modifiers_ = modifiers;
    Element* target = focus_ ? focus_ : top_document();
    if (!target) return;
    if (!target->dispatch_event("keydown", key_parameters(key, modifiers))) return;
    // The default actions, for keys no listener stopped.
    if (key == key_tab) {
        if (Element* next = next_tab_stop((modifiers & modifier_shift) == 0)) focus_element(next);
        return;
    }
    if (!focus_) return;
    switch (key) {
    case key_return: focus_->click(); break;
    case key_up: navigate(*focus_, PropertyId::nav_up); break;
    case key_down: navigate(*focus_, PropertyId::nav_down); break;
    case key_left: navigate(*focus_, PropertyId::nav_left); break;
    case key_right: navigate(*focus_, PropertyId::nav_right); break;
    default: break;
    }
}

void Context::process_key_up(KeyIdentifier key, int modifiers) {
    modifiers_ = modifiers;
    Element* target = focus_ ? focus_ : top_document();
    if (!target) return;
    target->dispatch_event("keyup", key_parameters(key, modifiers));
}

void Context::process_text_input(std::string_view text) {
    Element* target = focus_ ? focus_ : top_document();
    if (target && !text.empty()) target->dispatch_event("textinput", {{"text", std::string(text)}});
}

void Context::animate_scroll(Element& element, float left, float top) {
    std::erase_if(scroll_animations_, [&](const ScrollAnimation& a) { return a.element == &element; });
    scroll_animations_.push_back({&element, left, top});
}

void Context::step_scroll_animations() {
    // Each update covers this share of what is left, the last half pixel at once.
    constexpr float share = 0.3f;
    std::vector<ScrollAnimation> running;
    for (const ScrollAnimation& a : scroll_animations_) {
        Element& e = *a.element;
        const float dl = a.left - e.scroll_left(), dt = a.top - e.scroll_top();
        const bool last = std::fabs(dl) <= 0.5f && std::fabs(dt) <= 0.5f;
        const float before_left = e.scroll_left(), before_top = e.scroll_top();
        e.set_scroll_left(last ? a.left : e.scroll_left() + dl * share);
        e.set_scroll_top(last ? a.top : e.scroll_top() + dt * share);
        // Done, or stuck against the scroll range (the content shrank): stop.
        if (!last && (e.scroll_left() != before_left || e.scroll_top() != before_top)) running.push_back(a);
    }
    scroll_animations_ = std::move(running);
}

void Context::forget_subtree(Element& root) {
    if (focus_ && in_subtree(focus_, root)) focus_ = nullptr;
    auto drop = [&](std::vector<Element*>& chain) {
        chain.erase(std::remove_if(chain.begin(), chain.end(), [&](Element* e) { return in_subtree(e, root); }),
                    chain.end());
    };
    drop(hover_);
    drop(active_);
    if (press_target_ && in_subtree(press_target_, root)) press_target_ = nullptr;
    std::erase_if(scroll_animations_, [&](const ScrollAnimation& a) { return in_subtree(a.element, root); });
    if (drag_element_ && in_subtree(drag_element_, root)) {
        drag_element_ = nullptr;
        dragging_ = false;
    }
}

} // namespace uidoc
