// Elements: construction, the tree of owned children, properties, text, attributes, the
// enabled state, input values, geometry and navigation data. Events and conditional
// styles have files of their own.
#include "trelicui/element.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "trelic/abi_convert.h"
#include "trelicui/document.h"
#include "trelicui/ui_context.h"
#include "uidoc/context.h"
#include "uidoc/document.h"
#include "uidoc/form_controls.h"
#include "uidoc/keywords.h"

namespace trelicui {
namespace {

const char* rml_id_or_unknown(const Element* element) {
    return element && element->get_rml_element() ? element->get_rml_element()->id().c_str() : "?";
}

// Works one character at a time on the source, so the ampersands it inserts are never escaped
// again: "a<b" becomes "a&lt;b". The reserved size is just the minimum, as entities make the
// result longer.
std::string escape_text(std::string_view text) {
    std::string markup;
    markup.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\n': markup += "<br/>"; break;
        case '"': markup += "&quot;"; break;
        case '&': markup += "&amp;"; break;
        case '<': markup += "&lt;"; break;
        case '>': markup += "&gt;"; break;
        default: markup += c; break;
        }
    }
    return markup;
}

// Truncates or widens whatever the value holds; nothing reads as 0.
template <typename T>
T input_value_as(const ElementValue& value) {
    // For example, -1.0 read as uint32_t truncates to the 64-bit -1, whose low 32 bits give
    // 4294967295.
    return std::visit(
        [](auto held) -> T {
            if constexpr (std::is_same_v<decltype(held), std::monostate>) {
                return T{};
            } else if constexpr (std::is_integral_v<T> && std::is_floating_point_v<decltype(held)>) {
                // MENDED: through the 64-bit truncation and its low bits, as the x64 code
                // does, so negative, huge or NaN values give a defined index.
                return static_cast<T>(trelic::truncate_to<int64_t>(held));
            } else {
                return static_cast<T>(held);
            }
        },
        value);
}

} // namespace

// Creates the document element along with this object. With a parent, the parent's document
// element owns it and base_ merely points to it; without one, detached_ owns it until it is
// attached.
Element::Element(ResourceId id, Element* parent, uint32_t events_enabled, std::string tag, bool can_set_text)
    : Style(id), can_set_text_(can_set_text) {
    uidoc::Document* document = get_current_context().get_rml_document();
    std::unique_ptr<uidoc::Element> made = document->create_element(tag);
    if (parent) {
        base_ = parent->base_->append_child(std::move(made));
        // Does nothing when the parent takes text, although the document element has been appended
        // and the parent pointer is still set.
        parent->add_child(this);
        set_parent_pointer(parent);
    } else {
        base_ = made.get();
        detached_ = std::move(made);
    }
    // Lets the destructor tell whether the document element still exists without touching base_,
    // which may dangle by then.
    base_life_ = base_->life_token();
    // These defaults need base_ to be set, and they come first so that whatever the creator sets
    // later overrides them.
    set_display(Display::Block);
    set_property(uidoc::PropertyId::box_sizing, uidoc::Property::make_keyword(uidoc::kw::border_box));
    register_event_listeners(events_enabled);
}

// Wraps a document element that something else owns: no defaults are applied and no listeners
// added. While wraps_external_ stays true, the destructor neither clears the children nor removes
// the document element. Document turns the flag off for itself.
Element::Element(ResourceId id, uidoc::Element* element)
    : Style(id), base_(element), base_life_(element->life_token()), wraps_external_(true) {}

Element::~Element() {
    // MENDED: an element whose document element already went with its document parent
    // (created under an element that sets text, which replaces its content) leaves it alone.
    if (base_life_.expired()) base_ = nullptr;
    // listener_ is part of this object, so a document element that lives on must drop its pointer
    // to it.
    if (base_) unregister_event_listeners();
    if (!wraps_external_) {
        // MENDED: a parent already destroyed is not looked into.
        Element* parent = live_parent();
        // remove_child and clear_children take a child off the list before destroying it, so
        // finding it here means it was destroyed by another way. Without the erase, the parent
        // would keep a dangling pointer.
        if (parent && !parent_wraps_external_) {
            auto& siblings = parent->children_;
            const auto held = std::find(siblings.begin(), siblings.end(), this);
            if (held != siblings.end()) {
                std::fprintf(stderr, "[trelicui] %s destroyed while still a child of %s; detaching it. Destroyed from:\n",
                             rml_id_or_unknown(this), rml_id_or_unknown(parent));
                std::fflush(stderr);
                siblings.erase(held);
            }
        }
        // Children go first, while their document elements are still in place for them to detach
        // from.
        clear_children();
        // Removing it from its document parent destroys it with its whole subtree.
        if (!detached_ && base_ && base_->parent()) base_->parent()->remove_child(base_);
    }
}

// An element that takes text keeps no list of children, so clear_children, remove_child and the
// disabled state do not reach elements created under it.
void Element::add_child(Element* child) {
    if (can_set_text_) return;
    children_.push_back(child);
    // A wrapper never clears its children: the context destroys them.
    if (wraps_external_) get_current_context().add_loose_element(child);
}

void Element::clear_children() {
    if (children_.empty()) return;
    // The list is emptied before any child is destroyed. Each child's destructor searches this
    // list for itself, and would otherwise log a warning and erase entries during the walk.
    const std::vector<Element*> children = std::move(children_);
    children_.clear();
    ContextId context = get_current_context();
    const size_t count = children.size();
    for (size_t number = 1; number <= count; ++number) {
        Element* child = children[number - 1];
        if (context.contains_element(child)) {
            context.destroy_element(child);
            continue;
        }
        const std::string owner = describe_element_owner(child);
        std::fprintf(stderr, "[trelicui] %s child %zu/%zu is not owned by the open context (%s); skipping it.\n",
                     rml_id_or_unknown(this), number, count, owner.c_str());
        std::fflush(stderr);
        if (owner.starts_with("no context")) continue; // its context is gone, and the object with it
        uidoc::Element* rml = child->base_life_.expired() ? nullptr : child->base_;
        // The child lives on in another context, so it takes its document element back; left in
        // place, that would be destroyed with this element's subtree.
        if (rml && rml->parent() && !child->detached_) child->detached_ = rml->parent()->remove_child(rml);
        child->set_parent_pointer(nullptr);
    }
}

// Looks at direct children alone and returns false, changing nothing, when none has the id. With
// destroy false the child just leaves the list: its parent pointer and its place in the document
// stay as they are.
bool Element::remove_child(ResourceId child, bool destroy) {
    ContextId context = get_current_context();
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [&](Element* e) { return e->get_resource_id() == child; });
    if (found == children_.end()) return false;
    Element* removed = *found;
    // Erased before the destruction, so that the child's destructor does not find itself still
    // listed and report it.
    children_.erase(found);
    if (destroy) context.destroy_element(removed);
    return true;
}

// Moves an element that already has a parent; one without a parent is left as it is.
void Element::set_parent(Element* new_parent) {
    if (!parent_) return;
    get_current_context();
    if (Element* old_parent = live_parent()) {
        auto& siblings = old_parent->children_;
        const auto held = std::find_if(siblings.begin(), siblings.end(),
                                       [&](Element* e) { return e->get_resource_id() == get_resource_id(); });
        if (held != siblings.end()) siblings.erase(held);
    }
    // detached_ takes ownership between the two parents; dropping the returned pointer would
    // destroy the document element.
    if (base_->parent() && !detached_) detached_ = base_->parent()->remove_child(base_);
    set_parent_pointer(new_parent);
    // MENDED: a null parent leaves the element detached instead of dereferencing it.
    if (!new_parent) return;
    base_ = new_parent->base_->append_child(std::move(detached_));
    new_parent->add_child(this);
}

// The weak reference to the parent's life is what lets the destructor notice that the parent has
// gone. parent_wraps_external_ is a copy made now, so a later change of the parent's flag does not
// show here.
void Element::set_parent_pointer(Element* parent) {
    parent_ = parent;
    parent_life_ = parent ? parent->life_ : std::weak_ptr<char>();
    parent_wraps_external_ = parent && parent->wraps_external_;
}

// Each change goes to both the document element and the inherited Style, and remove_property does
// the same, so that the two stay in step.
void Element::set_property(uidoc::PropertyId id, const uidoc::Property& property) {
    base_->set_property(id, property);
    Style::set_property(id, property);
}

void Element::remove_property(uidoc::PropertyId id) {
    base_->remove_property(id);
    Style::remove_property(id);
}

// The default leaves the key unhandled, so process_ui_event goes on to turn it into navigation or
// a menu action.
bool Element::handle_key_event(uidoc::Event&) { return false; }

void Element::process_event(const Event&) {}

// The default holds nothing, which the numeric getters below read as 0.
ElementValue Element::get_input_value() { return std::monostate{}; }

void Element::set_input_value(const ElementValue&) {}

// Ignored unless the element was created to take text. The change is queued and applied by
// ContextId::process_updates after the update events; several changes to one element apply in
// order, so the last one stays.
void Element::set_text(std::string_view text) {
    if (!can_set_text_) return;
    get_current_context().queue_set_text(this, escape_text(text));
}

// The markup is passed on as it is, so the caller must escape any plain text in it.
void Element::set_text_unescaped(std::string_view markup) {
    if (!can_set_text_) return;
    get_current_context().queue_set_text(this, std::string(markup));
}

// ContextId::get_focused_element finds an element by comparing its id with the document element's,
// so the two must be changed together.
void Element::set_id(const std::string& id) {
    id_ = id;
    base_->set_attribute("id", id);
}

void Element::set_attribute(const std::string& name, const std::string& value) { base_->set_attribute(name, value); }

void Element::set_src(std::string_view source) { base_->set_attribute("src", std::string(source)); }

void Element::set_input_text(std::string_view text) { base_->set_attribute("value", std::string(text)); }

std::string Element::get_input_text() const {
    const std::string* value = base_->attribute("value");
    return value ? *value : std::string();
}

bool Element::is_pseudo_class_set(const std::string& name) const { return base_->is_pseudo_class_set(name); }

// The first option with an equal value wins, and options without a value are passed over. With the
// values "a", "b", "b", asking for "b" selects index 1, while "c" clears the selection with -1.
void Element::set_select_value(std::string_view value) {
    if (base_->tag() != "select") return;
    auto* select = dynamic_cast<uidoc::SelectElement*>(base_);
    if (!select) return;
    for (int i = 0; i < select->option_count(); ++i) {
        const std::string* option_value = select->option(i)->attribute("value");
        if (option_value && *option_value == value) {
            select->set_selection(i);
            return;
        }
    }
    select->set_selection(-1);
}

Element* Element::add_select_option(std::string_view text, std::string_view value) {
    ContextId context = get_current_context();
    if (base_->tag() != "select") return nullptr;
    Element* option = context.create_element<Element>(this, 0u, std::string("option"), true);
    // The text waits for the next process_updates, but the value is set at once, so
    // set_select_value can find the option straight away.
    option->set_text(text);
    option->set_input_text(value);
    return option;
}

// Changes this element's own flag alone; what its ancestors impose is passed through unchanged.
void Element::set_enabled(bool enabled) {
    enabled_ = enabled;
    propagate_disabled(disabled_by_ancestor_);
}

bool Element::is_enabled() const { return enabled_ && !disabled_by_ancestor_; }

void Element::propagate_disabled(bool disabled_by_ancestor) {
    disabled_by_ancestor_ = disabled_by_ancestor;
    const bool disabled = disabled_by_ancestor || !enabled_;
    // Stops when the effective state is unchanged, because the children already have it. If a
    // child disabled by its own flag sits under a parent that is enabled again,
    // disabled_by_ancestor_ becomes false but the child stays disabled, and no event is sent.
    if (disabled == disabled_) return;
    disabled_ = disabled;
    if (disabled) {
        base_->set_attribute("disabled", "");
    } else {
        base_->remove_attribute("disabled");
    }
    if (events_enabled_ & event_mask(EventType::Enable)) {
        dispatch_event({EventType::Enable, EventEnable{!disabled}});
    }
    // Children receive the effective state, so an element disabled by either cause disables its
    // whole listed subtree.
    for (Element* child : children_) child->propagate_disabled(disabled);
}

uint32_t Element::get_input_value_u32() { return input_value_as<uint32_t>(get_input_value()); }

float Element::get_input_value_float() { return input_value_as<float>(get_input_value()); }

double Element::get_input_value_double() { return input_value_as<double>(get_input_value()); }

bool Element::focus() { return base_->focus(); }

void Element::blur() { base_->blur(); }

void Element::scroll_into_view(bool smooth) { base_->scroll_into_view(smooth); }

// Document::note_hovered remembers elements whose navigability is 1, which takes an automatic tab
// index and a focus property other than none.
void Element::enable_focus() {
    set_tab_index_auto();
    set_focusable(true);
    set_nav_auto(NavDirection::Up);
    set_nav_auto(NavDirection::Down);
    set_nav_auto(NavDirection::Left);
    set_nav_auto(NavDirection::Right);
}

float Element::get_absolute_left() { return base_->absolute_left(); }
float Element::get_absolute_top() { return base_->absolute_top(); }
float Element::get_offset_left() { return base_->offset_left(); }
float Element::get_offset_top() { return base_->offset_top(); }
float Element::get_client_left() { return base_->client_left(); }
float Element::get_client_top() { return base_->client_top(); }
float Element::get_client_width() { return base_->client_width(); }
float Element::get_client_height() { return base_->client_height(); }
float Element::get_scroll_left() { return base_->scroll_left(); }
float Element::get_scroll_top() { return base_->scroll_top(); }

float Element::get_dp_ratio() {
    uidoc::Document* document = base_->owner_document();
    // Outside a document or context the ratio is 1, so scaling by it changes nothing.
    return document && document->context() ? document->context()->dp_ratio() : 1.0f;
}

void Element::set_as_navigation_container(NavigationType type) {
    navigation_container_ = true;
    navigation_type_ = type;
    // Registers with the nearest container above and stops there: if A is a container, B is not
    // and C lies inside B, C enters A's list. Outer containers must be set first, since a later
    // one does not take over entries already made further up. Each call adds another entry.
    for (Element* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (ancestor->navigation_container_) {
            ancestor->navigation_list_.push_back(this);
            return;
        }
    }
}

} // namespace trelicui
