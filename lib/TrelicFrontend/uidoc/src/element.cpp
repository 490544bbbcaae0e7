/*
 * Implements the tree node: children, attributes, classes, inline properties, scroll offsets and
 * the geometry read from the laid-out box. A parent owns its children through unique_ptr, while
 * parent and owner links are plain pointers. Setters compare or store the value and set dirty
 * flags; the owner document does the styling and layout later in its update, so geometry read in
 * between is still that of the last layout. Removing a child also tells the context, which may
 * hold pointers into the subtree.
 */
#include "uidoc/element.h"

#include <algorithm>
#include <cmath>

#include "text_util.h"
#include "transform_util.h"
#include "uidoc/context.h"
#include "uidoc/document.h"
#include "uidoc/keywords.h"

namespace uidoc {

namespace {
// "onclick", "onkeydown", ...: the event name follows the prefix.
bool is_event_attribute(const std::string& name) { return name.size() > 2 && name.compare(0, 2, "on") == 0; }

// Tell the element which attribute changed. The UI sets an id on every element it builds
// (and a source on every image): those names need no list of their own each time.
void tell_change(Element& element, const std::string& name) {
    static const std::vector<std::string> id{"id"};
    static const std::vector<std::string> src{"src"};
    static const std::vector<std::string> cls{"class"};
    if (name == "id") return element.on_attribute_change(id);
    if (name == "src") return element.on_attribute_change(src);
    if (name == "class") return element.on_attribute_change(cls);
    element.on_attribute_change({name});
}
} // namespace

Element::Element(Document* owner, std::string tag) : owner_(owner), tag_(std::move(tag)) {
    // The kind is derived from the tag once, so later checks compare an enum instead of strings.
    kind_ = tag_ == "#text" ? Kind::text : tag_ == "img" ? Kind::img : tag_ == "svg" ? Kind::svg : Kind::other;
}

Element::~Element() { release_image(); }

Element* Element::child(int index) const {
    return index >= 0 && index < child_count() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

void Element::adopt(Element& child) {
    child.parent_ = this;
    // A child may arrive with styles resolved elsewhere or not at all, so it is marked for styling
    // besides the layout that the new structure needs.
    child.mark_style_dirty();
    changed_structure();
}

Element* Element::append_child(std::unique_ptr<Element> child) {
    return insert_before(std::move(child), nullptr);
}

Element* Element::insert_before(std::unique_ptr<Element> child, Element* adjacent) {
    if (!child || child->parent_ != nullptr || child.get() == this) {
        return nullptr;
    }
    Element* raw = child.get();
    // A null adjacent, or one that is not a child here, is not found, and the position is then the
    // end. That is how append_child works.
    auto at = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == adjacent; });
    children_.insert(at, std::move(child));
    adopt(*raw);
    on_child_added(*raw);
    // The hooks run after the child is linked and marked: first the parent's own, then each
    // ancestor's up to the root. Only the inserted element is reported, not the descendants it
    // brings along.
    for (Element* ancestor = parent_; ancestor; ancestor = ancestor->parent_) ancestor->on_descendant_added(*raw);
    return raw;
}

std::unique_ptr<Element> Element::remove_child(Element* child) {
    auto at = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (at == children_.end()) {
        return nullptr;
    }
    // Ownership passes to the caller; dropping the result destroys the subtree.
    std::unique_ptr<Element> out = std::move(*at);
    children_.erase(at);
    out->parent_ = nullptr;
    // The context finds its pointers into the subtree by walking up parent links to this root, so
    // the links inside the subtree must still be whole. Without this call, focus, hover or a
    // scroll animation could outlive the element it points to.
    if (owner_ && owner_->context()) owner_->context()->forget_subtree(*out);
    changed_structure();
    return out;
}

// Searches depth first in document order and leaves out the element itself. With duplicate ids the
// first one found wins.
Element* Element::element_by_id(std::string_view id) {
    for (const auto& c : children_) {
        if (c->id_ == id) {
            return c.get();
        }
        if (Element* found = c->element_by_id(id)) {
            return found;
        }
    }
    return nullptr;
}

void Element::set_attribute(const std::string& name, const std::string& value) {
    attributes_[name] = value;
    if (name == "id") {
        id_ = value;
        mark_style_dirty();
    } else if (name == "class") {
        classes_.clear();
        for (std::string_view c : split_value(value)) {
            classes_.emplace_back(c);
        }
        mark_style_dirty();
    } else if (name == "src" && kind_ == Kind::img) {
        mark_layout_dirty();
    } else if (name == "style") {
        for (const Declaration& d : parse_declarations(value, "style attribute")) {
            set_property(d.id, d.value);
        }
    } else if (is_event_attribute(name)) {
        // The attribute itself is already stored, so it can be read back even if no listener can
        // be made for it.
        set_attribute_listener(name, &value);
    }
    // Told last, so that an override of on_attribute_change sees the id, classes and properties
    // already updated.
    tell_change(*this, name);
}

void Element::remove_attribute(const std::string& name) {
    // Removing an attribute that is not set does nothing and does not call the change hook.
    if (attributes_.erase(name) == 0) {
        return;
    }
    if (name == "id") {
        id_.clear();
        mark_style_dirty();
    } else if (name == "class") {
        classes_.clear();
        mark_style_dirty();
    } else if (is_event_attribute(name)) {
        set_attribute_listener(name, nullptr);
    }
    tell_change(*this, name);
}

const std::string* Element::attribute(const std::string& name) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : &it->second;
}

void Element::on_attribute_change(const std::vector<std::string>&) {}

void Element::set_attribute_listener(const std::string& attribute_name, const std::string* value) {
    // "onclick" gives "click". Any listener made earlier from the same attribute is taken off
    // first, so setting the attribute again replaces the handler instead of adding a second one.
    const std::string type = attribute_name.substr(2);
    for (auto it = attribute_listeners_.begin(); it != attribute_listeners_.end(); ++it) {
        if (it->first == attribute_name) {
            remove_event_listener(type, it->second);
            attribute_listeners_.erase(it);
            break;
        }
    }
    Context* context = owner_ ? owner_->context() : nullptr;
    // A null value is how remove_attribute asks for removal only. Without a context or an
    // instancer there is nothing that could turn the text into a listener.
    if (!value || value->empty() || !context || !context->event_listener_instancer()) return;
    if (EventListener* listener = context->event_listener_instancer()(*value, this)) {
        add_event_listener(type, listener);
        attribute_listeners_.emplace_back(attribute_name, listener);
    }
}

void Element::on_child_added(Element&) {}

void Element::on_descendant_added(Element&) {}

void Element::set_class(const std::string& name, bool on) {
    auto it = std::find(classes_.begin(), classes_.end(), name);
    if (on == (it != classes_.end())) {
        return;
    }
    if (on) {
        classes_.push_back(name);
    } else {
        classes_.erase(it);
    }
    std::string joined;
    for (const std::string& c : classes_) {
        joined += (joined.empty() ? "" : " ") + c;
    }
    // Keeps the attribute in step with classes_: adding "c" to "a b" stores "a b c". It is written
    // directly, so the list is not split again and on_attribute_change is not called.
    attributes_["class"] = joined;
    mark_style_dirty();
}

bool Element::is_class_set(const std::string& name) const {
    return std::find(classes_.begin(), classes_.end(), name) != classes_.end();
}

void Element::set_pseudo_class(PseudoClass pseudo, bool on) {
    const uint8_t next = on ? (pseudo_classes_ | pseudo) : (pseudo_classes_ & ~pseudo);
    // The context sets hover again on the whole chain at each refresh. Without this test a resting
    // pointer would cause a restyle every time.
    if (next != pseudo_classes_) {
        pseudo_classes_ = next;
        mark_style_dirty();
    }
}

bool Element::is_pseudo_class_set(std::string_view name) const {
    static constexpr std::pair<std::string_view, PseudoClass> names[] = {
        {"hover", pseudo_hover}, {"active", pseudo_active}, {"focus", pseudo_focus},
        {"checked", pseudo_checked}, {"disabled", pseudo_disabled}};
    for (const auto& [n, p] : names) {
        if (n == name) {
            return is_pseudo_class_set(p);
        }
    }
    return false;
}

void Element::set_property(PropertyId id, const Property& value) {
    if (id >= PropertyId::count) {
        return;
    }
    if (inline_.set_if_changed(id, value)) {
        mark_style_dirty();
    }
}

bool Element::set_property(std::string_view name, std::string_view value) {
    std::vector<Declaration> declarations;
    // One name may parse into several declarations, which are all applied. If parsing fails,
    // nothing is changed and the caller gets false.
    if (!parse_declaration(name, value, declarations)) {
        return false;
    }
    for (const Declaration& d : declarations) {
        set_property(d.id, d.value);
    }
    return true;
}

void Element::remove_property(PropertyId id) {
    // After a removal local_property gives null for this id until its slot is filled again, even
    // if a rule also sets the property.
    if (inline_.erase(id)) {
        if (local_) (*local_)[static_cast<size_t>(id)] = nullptr; // it pointed at the erased value
        mark_style_dirty();
    }
}

const Property* Element::inline_property(PropertyId id) const {
    return inline_.get(id);
}

void Element::set_text(std::string text) {
    if (text_ != text) {
        text_ = std::move(text);
        mark_layout_dirty();
    }
}

float Element::absolute_left() {
    // box_.x is relative to the parent, and each ancestor's scroll shifts its content back: a
    // child at 10 in a root at 100 scrolled by 30 gives 10 + 100 - 30 = 80. The element's own
    // scroll and all transforms are left out.
    float x = box_.x;
    for (Element* p = parent_; p; p = p->parent_) {
        x += p->box_.x - p->scroll_left_;
    }
    return x;
}

float Element::absolute_top() {
    float y = box_.y;
    for (Element* p = parent_; p; p = p->parent_) {
        y += p->box_.y - p->scroll_top_;
    }
    return y;
}

Element* Element::offset_parent() const {
    for (Element* p = parent_; p; p = p->parent_) {
        // The nearest ancestor that is positioned, or else the root, which counts whatever its
        // position. Only an element without a parent gets null.
        if (p->parent_ == nullptr || p->computed(PropertyId::position).keyword != kw::position_static) {
            return p;
        }
    }
    return nullptr;
}

float Element::offset_left() {
    Element* p = offset_parent();
    // Measured from the inside of the offset parent's border: absolute positions 80 and 50 with a
    // left border of 2 give 28.
    return p ? absolute_left() - p->absolute_left() - p->box_.border.left : box_.x;
}

float Element::offset_top() {
    Element* p = offset_parent();
    return p ? absolute_top() - p->absolute_top() - p->box_.border.top : box_.y;
}

float Element::client_width() const {
    // Padding stays in; borders go, and so does the scrollbar if one is shown. A box 200 wide with
    // 1 wide borders and a 12 wide bar leaves 186.
    return box_.width - box_.border.left - box_.border.right -
           (box_.vertical_scrollbar && scrollbar_vertical_ ? scrollbar_vertical_->box_.width : 0.0f);
}

float Element::client_height() const {
    return box_.height - box_.border.top - box_.border.bottom -
           (box_.horizontal_scrollbar && scrollbar_horizontal_ ? scrollbar_horizontal_->box_.height : 0.0f);
}

Rect Element::content_rect() {
    const float x = absolute_left() + box_.border.left + box_.padding.left;
    const float y = absolute_top() + box_.border.top + box_.padding.top;
    return {x, y, box_.width - box_.border.left - box_.border.right - box_.padding.left - box_.padding.right,
            box_.height - box_.border.top - box_.border.bottom - box_.padding.top - box_.padding.bottom};
}

Rect Element::bounding_rect() {
    // The box is taken through the element's full transform, unlike absolute_left and
    // content_rect, which give the position from layout alone.
    return transformed_bounds(full_transform(), Rect{absolute_left(), absolute_top(), box_.width, box_.height});
}

namespace {
// A scroll position inside what the content leaves to scroll; anything else counts as 0.
float scroll_within(float value, float extent, float client) {
    // With an extent of 500 and a client size of 200, 400 becomes 300. Content smaller than the
    // client area would make the upper limit negative, which std::clamp does not allow below the
    // lower one, so it is held at 0.
    return std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, std::max(0.0f, extent - client));
}
} // namespace

void Element::set_scroll_left(float value) {
    value = scroll_within(value, box_.scroll_width, client_width());
    // Recorded even if the visible position stays the same. Scrolling needs no new layout, so only
    // paint is marked.
    wanted_scroll_left_ = value;
    if (value != scroll_left_) {
        scroll_left_ = value;
        mark_paint_dirty();
    }
}

void Element::set_scroll_top(float value) {
    value = scroll_within(value, box_.scroll_height, client_height());
    wanted_scroll_top_ = value;
    if (value != scroll_top_) {
        scroll_top_ = value;
        mark_paint_dirty();
    }
}

void Element::scroll_into_view(bool smooth) {
    Context* context = owner_ ? owner_->context() : nullptr;
    if (smooth && context) {
        // Where the instant scroll would end, reached by the context's animation instead.
        struct Start {
            Element* e;
            float left, top;
        };
        std::vector<Start> starts;
        for (Element* p = parent_; p; p = p->parent_) starts.push_back({p, p->scroll_left_, p->scroll_top_});
        // The instant scroll runs for real to find the end positions. Each ancestor that moved is
        // then put back to its start, and its end position is handed to the context, which
        // approaches it step by step in later updates.
        scroll_into_view(false);
        for (const Start& s : starts) {
            const float left = s.e->scroll_left_, top = s.e->scroll_top_;
            if (left == s.left && top == s.top) continue;
            s.e->scroll_left_ = s.e->wanted_scroll_left_ = s.left;
            s.e->scroll_top_ = s.e->wanted_scroll_top_ = s.top;
            context->animate_scroll(*s.e, left, top);
        }
        return;
    }
    // Goes from the nearest ancestor outwards. Positions are computed anew for each one, so an
    // outer container sees where the inner scrolls have already moved the element.
    for (Element* p = parent_; p; p = p->parent_) {
        const int ox = p->computed(PropertyId::overflow_x).keyword;
        const int oy = p->computed(PropertyId::overflow_y).keyword;
        if (ox == kw::overflow_visible && oy == kw::overflow_visible) {
            continue;
        }
        // Positions inside p's padding box as if p were not scrolled.
        const float top = absolute_top() - (p->absolute_top() + p->box_.border.top) + p->scroll_top_;
        const float left = absolute_left() - (p->absolute_left() + p->box_.border.left) + p->scroll_left_;
        if (top < p->scroll_top_) {
            p->set_scroll_top(top);
        } else if (top + box_.height > p->scroll_top_ + p->client_height()) {
            // Scrolls just far enough to show the bottom edge, but never past the top. With top
            // 400 and a client height of 200, a height of 50 gives 250; a height of 300 would give
            // 500, so 400 is used and the start stays in view.
            p->set_scroll_top(std::min(top, top + box_.height - p->client_height()));
        }
        if (left < p->scroll_left_) {
            p->set_scroll_left(left);
        } else if (left + box_.width > p->scroll_left_ + p->client_width()) {
            p->set_scroll_left(std::min(left, left + box_.width - p->client_width()));
        }
    }
}

bool Element::is_visible() {
    return computed(PropertyId::display).keyword != kw::display_none &&
           computed(PropertyId::visibility).keyword == kw::visible;
}

void Element::changed_structure() {
    mark_layout_dirty();
}

void Element::mark_style_dirty() {
    style_dirty_ = true;
    if (owner_) {
        // Document::update_styles looks at this flag first; the element's own flag alone would not
        // start a style pass.
        owner_->style_dirty_any_ = true;
    }
}

void Element::mark_layout_dirty() {
    if (owner_) {
        // Layout has no flag per element: any such change lays out the whole document at the next
        // update, however many changes came before it.
        owner_->layout_dirty_ = true;
    }
}

void Element::mark_paint_dirty() {
    geometry_dirty_ = true;
}

} // namespace uidoc

namespace uidoc {

const Property* Element::local_property(PropertyId id) {
    if (id >= PropertyId::count) {
        return nullptr;
    }
    // An inline value wins over one from a rule. Null means that neither sets the property on this
    // element.
    if (const Property* p = inline_property(id)) {
        return p;
    }
    return local_ ? (*local_)[static_cast<size_t>(id)] : nullptr;
}

const Property& Element::computed_without_values(PropertyId id) const {
    if (id >= PropertyId::count) {
        // A reference must refer to something, so an id out of range gets the default of an
        // arbitrary valid property.
        return default_value(PropertyId::left);
    }
    // Before the element has been styled there is no computed table, and the property's default
    // stands in.
    return computed_ ? (*computed_)[static_cast<size_t>(id)] : default_value(id);
}

} // namespace uidoc
