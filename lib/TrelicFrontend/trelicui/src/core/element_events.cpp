// The document's events translated into the library's own: each element listens to its
// document element for the kinds its mask enables, and handlers run with the element's
// context open.
#include <array>
#include <memory>
#include <string>

#include "trelicui/document.h"
#include "trelicui/element.h"
#include "trelicui/mod_ui_callbacks.h"
#include "trelicui/ui_context.h"
#include "uidoc/document.h"
#include "uidoc/key_identifier.h"

namespace trelicui {
namespace {

// An element listens to a row's types when its mask shares any bit with the row's. Slots a row
// leaves out are null and are skipped.
struct ListenedEvents {
    uint32_t mask;
    std::array<const char*, 3> types;
};

// Navigate and MenuAction share "keydown", registered once for either.
constexpr ListenedEvents listened_events[] = {
    {event_mask(EventType::Click), {"click"}},
    {event_mask(EventType::MouseButton), {"mousedown", "mouseup"}},
    {event_mask(EventType::Focus), {"focus", "blur"}},
    {event_mask(EventType::Hover), {"mouseover", "mouseout"}},
    {event_mask(EventType::Drag), {"drag", "dragstart", "dragend"}},
    {event_mask(EventType::Text), {"change"}},
    {events(EventType::Navigate, EventType::MenuAction), {"keydown"}},
};

// Adding and removing listeners both use this walk, so the same mask yields the same types each
// time.
template <typename Fn>
void for_each_listened_type(uint32_t mask, Fn&& fn) {
    for (const ListenedEvents& entry : listened_events) {
        if (!(mask & entry.mask)) continue;
        for (const char* type : entry.types) {
            if (type) fn(std::string(type));
        }
    }
}

// Suspends the thread's open context and opens the element's own for a handler, then
// puts things back as they were.
class HandlerContext {
public:
    // The thread's open context is closed even when it is the element's own, which is then simply
    // opened again. A document that belongs to no context leaves the handler with none open.
    explicit HandlerContext(uidoc::Document* document)
        : previous_(try_close_current_context()), context_(get_context_from_document(document)) {
        if (context_ != null_context_id) opened_ = context_.open_if_not_already();
    }
    ~HandlerContext() {
        // Closes the context only if this object opened it, and does so before reopening the
        // previous one, since a thread has one open context at a time. This also runs on each
        // early return of the handler.
        if (opened_) context_.close();
        if (previous_ != null_context_id) previous_.open();
    }
    HandlerContext(const HandlerContext&) = delete;
    HandlerContext& operator=(const HandlerContext&) = delete;

    /// The root of the element's context, null when its document belongs to none.
    Document* root() { return context_ != null_context_id ? context_.get_document() : nullptr; }

private:
    // Must stay declared before context_: members are initialised in this order, and the open
    // context has to be closed before the other is looked up.
    ContextId previous_;
    ContextId context_;
    bool opened_ = false;
};

// Any key other than up, right or down gives Left, so callers check is_arrow_key first.
NavDirection arrow_direction(int key) {
    switch (key) {
    case uidoc::key_up: return NavDirection::Up;
    case uidoc::key_right: return NavDirection::Right;
    case uidoc::key_down: return NavDirection::Down;
    default: return NavDirection::Left;
    }
}

// Relies on the library numbering the four arrow keys in one run that starts with left and ends
// with down.
bool is_arrow_key(int key) { return key >= uidoc::key_left && key <= uidoc::key_down; }

} // namespace

void Element::register_event_listeners(uint32_t events_enabled) {
    // Must come before the new mask is stored, because removal walks the old mask to find what was
    // added. It also keeps a second call from adding listeners twice.
    unregister_event_listeners();
    events_enabled_ = events_enabled;
    for_each_listened_type(events_enabled_, [&](const std::string& type) { base_->add_event_listener(type, &listener_); });
    listening_ = events_enabled_ != 0;
}

// Can be called repeatedly: once listening_ is false it does nothing.
void Element::unregister_event_listeners() {
    if (!listening_) return;
    for_each_listened_type(events_enabled_, [&](const std::string& type) { base_->remove_event_listener(type, &listener_); });
    listening_ = false;
}

void Element::dispatch_event(const Event& event) {
    // Registered callbacks are queued here, not run. The element's own handler comes last because
    // it may destroy the element, and callbacks_ with it.
    for (const ModCallback& callback : callbacks_) {
        queue_mod_ui_callback(get_resource_id(), event, {callback.context, callback.callback, callback.user_data});
    }
    process_event(event);
}

// Duplicates are kept, so registering the same callback twice queues it twice for each event.
void Element::register_callback(ContextId context, uint32_t callback, uint32_t user_data) {
    callbacks_.push_back({context, callback, user_data});
}

void Element::queue_update() { get_current_context().queue_element_update(get_resource_id()); }

void Element::process_ui_event(uidoc::Event& event) {
    // Holds context ids rather than anything of the element, so it can restore the contexts even
    // after a handler has destroyed this element.
    HandlerContext handler_context(base_->owner_document());
    // A handler may destroy this element; nothing of it is touched afterwards.
    const std::weak_ptr<char> alive = life_;
    const std::string& type = event.type();
    const float x = event.parameter_float("mouse_x", 0.0f);
    const float y = event.parameter_float("mouse_y", 0.0f);

    // At the target and while bubbling up from a descendant.
    if (type == "mousedown" || type == "mouseup") {
        if (!event.has_parameter("button")) return;
        const int button = event.parameter_int("button", -1);
        // Buttons 0 to 2 are passed on; button 3, or the -1 that stands for an unreadable value,
        // is dropped.
        if (button < 0 || button > 2) return;
        dispatch_event({EventType::MouseButton,
                        EventMouseButton{x, y, static_cast<MouseButton>(button), type == "mousedown"}});
        return;
    }
    if (type == "click") {
        dispatch_event({EventType::Click, EventClick{x, y}});
        return;
    }
    if (type == "drag") {
        dispatch_event({EventType::Drag, EventDrag{x, y, DragPhase::Move}});
        return;
    }
    if (type == "keydown") {
        // Keeps the low eight bits, so 0x126 would be read as 0x26; a missing key reads as 0.
        const int key = event.parameter_int("key_identifier", 0) & 0xFF;
        if (events_enabled_ & event_mask(EventType::Navigate)) {
            // The element gets the first say: a key it handles leads to neither Navigate nor
            // MenuAction.
            if (handle_key_event(event)) return;
            if (alive.expired()) return;
            if (is_arrow_key(key)) dispatch_event({EventType::Navigate, EventNavigate{arrow_direction(key)}});
        }
        // The Navigate handler may have destroyed the element, so this is checked before its mask
        // is read again. If the element survives, one key press can produce both events.
        if (alive.expired()) return;
        if (events_enabled_ & event_mask(EventType::MenuAction)) {
            const MenuAction action = get_menu_action_for_key(key);
            if (action != MenuAction::None) dispatch_event({EventType::MenuAction, EventMenuAction{action}});
        }
        return;
    }

    // Only at the element itself: an ancestor ignores its descendants' hover and focus.
    if (event.target() != base_) return;
    if (type == "mouseover") {
        dispatch_event({EventType::Hover, EventHover{true}});
        // note_hovered asks the element for its navigability, so it must still exist.
        if (alive.expired()) return;
        if (Document* root = handler_context.root()) root->note_hovered(this);
    } else if (type == "mouseout") {
        dispatch_event({EventType::Hover, EventHover{false}});
    } else if (type == "focus") {
        dispatch_event({EventType::Focus, EventFocus{true}});
        if (alive.expired()) return;
        Document* root = handler_context.root();
        // The root does not record focus on itself. For other elements the record waits for the
        // root's next Update, which reads the focus as it is then, so several changes before it
        // leave just the last.
        if (root && root != this) root->queue_focus_record();
    } else if (type == "blur") {
        dispatch_event({EventType::Focus, EventFocus{false}});
    } else if (type == "dragstart") {
        dispatch_event({EventType::Drag, EventDrag{x, y, DragPhase::Start}});
    } else if (type == "dragend") {
        dispatch_event({EventType::Drag, EventDrag{x, y, DragPhase::End}});
    } else if (type == "change") {
        if (!(events_enabled_ & event_mask(EventType::Text))) return;
        // The new text is read from the value attribute; without that attribute no event is sent.
        if (const std::string* value = base_->attribute("value")) dispatch_event({EventType::Text, EventText{*value}});
    }
}

} // namespace trelicui
