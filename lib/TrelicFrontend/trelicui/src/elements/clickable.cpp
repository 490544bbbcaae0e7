/*
 * A plain box that reports clicks, presses and, when draggable, drags to lists of callbacks, with
 * positions passed on as the event gives them. The constructor's flag decides both the event mask
 * and the drag mode. Callbacks run in the order they were added, and only while the element is
 * enabled; hover and enable events go to control_states for the looks.
 */
#include "trelicui/clickable.h"

#include "control_states.h"

namespace trelicui {
namespace {

// QUIRK: the plain box's mask also carries bit 0, which names no event, as on the console.
constexpr uint32_t clickable_events =
    events(EventType::Click, EventType::Hover, EventType::Enable, EventType::MouseButton) | 1u;
constexpr uint32_t draggable_events =
    events(EventType::Click, EventType::Hover, EventType::Enable, EventType::Drag, EventType::MouseButton);

} // namespace

// The base class takes the event mask, so the choice is made in the initialiser; drag mode is
// switched on to match the mask that includes Drag.
Clickable::Clickable(ResourceId id, Element* parent, bool draggable)
    : Element(id, parent, draggable ? draggable_events : clickable_events, "div", false) {
    set_cursor(Cursor::Pointer);
    if (draggable)
        set_drag(Drag::Drag);
}

Clickable::~Clickable() = default;

void Clickable::add_clicked_callback(std::function<void(float, float)> callback) {
    clicked_callbacks_.push_back(std::move(callback));
}

void Clickable::add_pressed_callback(std::function<void(float, float)> callback) {
    pressed_callbacks_.push_back(std::move(callback));
}

void Clickable::add_dragged_callback(std::function<void(float, float, DragPhase)> callback) {
    dragged_callbacks_.push_back(std::move(callback));
}

void Clickable::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click: {
        if (!is_enabled())
            break;
        const auto& click = std::get<EventClick>(event.variant);
        for (const auto& callback : clicked_callbacks_)
            callback(click.x, click.y);
        break;
    }
    case EventType::MouseButton: {
        const auto& press = std::get<EventMouseButton>(event.variant);
        // Pressed callbacks run when the left button goes down. Its release and the other buttons
        // are ignored here; a completed click has its own case and its own list.
        if (!is_enabled() || press.button != MouseButton::Left || !press.pressed)
            break;
        for (const auto& callback : pressed_callbacks_)
            callback(press.x, press.y);
        break;
    }
    case EventType::Drag: {
        if (!is_enabled())
            break;
        // The phase is handed over unfiltered, so one callback sees every phase that is delivered
        // and must tell them apart itself.
        const auto& drag = std::get<EventDrag>(event.variant);
        for (const auto& callback : dragged_callbacks_)
            callback(drag.x, drag.y, drag.phase);
        break;
    }
    case EventType::Hover:
        control_states::show_hovered(*this, std::get<EventHover>(event.variant).active);
        break;
    case EventType::Enable: control_states::show_enabled(*this, std::get<EventEnable>(event.variant).active); break;
    default: break;
    }
}

} // namespace trelicui
