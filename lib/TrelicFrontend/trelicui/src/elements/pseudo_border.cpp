/*
 * Draws outlines as separate, absolutely positioned elements that let pointer events through. The
 * focus variant checks its parent's "focus" style on each Update, pulses while it is set and is
 * otherwise fully transparent.
 */
#include "trelicui/pseudo_border.h"

#include "trelicui/pulse_color.h"

namespace trelicui {
namespace {

// The focus colour's period.
constexpr uint32_t focus_pulse_period_ms = 750;

} // namespace

PseudoBorder::PseudoBorder(ResourceId id, Element* parent, bool inside, float width, float gap)
    : Element(id, parent, 0, "div", false) {
    if (width > 0.0f) {
        set_border_width(width, Unit::Dp);
    } else {
        // A zero or negative width means the theme's width. It is written back to the parameter
        // because the inset below is worked out from it.
        width = theme::border::width();
        set_border_width(width, Unit::Dp);
    }
    set_position(Position::Absolute);
    set_pointer_events(PointerEvents::None);
    // Inside, the outline's box sits one width in from the parent's edges; outside, it
    // surrounds the parent at `gap`.
    set_inset(inside ? width : -(width + gap), Unit::Dp);
}

PseudoBorder::~PseudoBorder() = default;

// With a theme width of 1 the outline is 2 thick, and its inset is -4, or -6 when wide.
FocusBorder::FocusBorder(ResourceId id, Element* parent, bool wide)
    : PseudoBorder(id, parent, false, 2.0f * theme::border::width(),
                   (wide ? 4.0f : 2.0f) * theme::border::width()) {
    set_border_color(theme::color::PrimaryL, 0);
}

FocusBorder::~FocusBorder() = default;

void FocusBorder::process_event(const Event& event) {
    if (event.type != EventType::Update) return;
    Element* parent = get_parent();
    if (parent && parent->is_style_enabled("focus")) {
        set_border_color(get_pulse_color(focus_pulse_period_ms));
    } else {
        set_border_color(theme::color::PrimaryL, 0);
    }
    // Queued in both branches, since polling is how a later focus is noticed.
    queue_update();
}

} // namespace trelicui
