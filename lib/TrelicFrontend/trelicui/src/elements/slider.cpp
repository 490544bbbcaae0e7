/*
 * Lets the user pick a number by pressing or dragging along a track, or with Left and Right.
 * Pointer positions go through set_value_from_position and navigation through step(). Both end in
 * set_value_internal, which rounds to the step, drops unchanged values, redraws the knob and label
 * and then notifies the listeners. set_value takes the same path without notifying, so code can
 * set the value without hearing its own change back.
 */
#include "trelicui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "trelic/abi_convert.h"
#include "trelicui/clickable.h"
#include "trelicui/label.h"
#include "trelicui/pulse_color.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

using theme::color;

constexpr uint32_t slider_events = events(EventType::Focus, EventType::Enable, EventType::Update, EventType::Navigate);
constexpr uint32_t slider_focus_pulse_ms = 750;
constexpr float slider_knob_size = 16.0f;

} // namespace

Slider::Slider(ResourceId id, Element* parent, SliderType type)
    : Element(id, parent, slider_events, "div", false), type_(type) {
    set_cursor(Cursor::Pointer);
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Row);
    set_text_align(TextAlign::Left);
    set_min_width(120.0f, Unit::Dp);
    enable_focus();
    // Left and right stay with the slider, as Navigate events.
    set_nav_none(NavDirection::Left);
    set_nav_none(NavDirection::Right);

    ContextId context = get_current_context();
    value_label_ = context.create_element<Label>(this, "0", LabelStyle::Normal);
    value_label_->set_margin_right(20.0f, Unit::Dp);
    // Equal minimum and maximum widths keep the track in place as the number grows longer.
    value_label_->set_min_width(60.0f, Unit::Dp);
    value_label_->set_max_width(60.0f, Unit::Dp);

    track_area_ = context.create_element<Clickable>(this, true);
    track_area_->set_flex_grow(1.0f);
    track_area_->set_flex_shrink(0.0f);
    track_area_->set_flex_basis_auto();

    track_ = context.create_element<Clickable>(track_area_, true);
    track_->set_width(100.0f, Unit::Percent);
    track_->set_height(2.0f, Unit::Dp);
    track_->set_margin_top(8.0f, Unit::Dp);
    track_->set_background_color(color::WhiteA20);

    knob_ = context.create_element<Clickable>(track_, true);
    knob_->set_position(Position::Relative);
    knob_->set_width(slider_knob_size, Unit::Dp);
    knob_->set_height(slider_knob_size, Unit::Dp);
    // Centres the 16 dp knob on the 2 dp track: it reaches from -7 to 9, and the middle of both is
    // 1. The side margins of -8 are half the knob's width, so its centre, not its left edge, marks
    // the value.
    knob_->set_margin_top(-7.0f, Unit::Dp);
    knob_->set_margin_left(-8.0f, Unit::Dp);
    knob_->set_margin_right(-8.0f, Unit::Dp);
    knob_->set_background_color(color::TextDim);
    knob_->set_border_radius(theme::border::radius_sm(), Unit::Dp);
    knob_->set_cursor(Cursor::Pointer);

    const auto at_pointer = [this](float x, float) {
        set_value_from_position(x);
        focus();
    };
    const auto dragged_to = [at_pointer](float x, float y, DragPhase) { at_pointer(x, y); };
    for (Clickable* part : {track_area_, track_}) {
        part->add_pressed_callback(at_pointer);
        part->add_dragged_callback(dragged_to);
    }
    knob_->add_dragged_callback(dragged_to);
    // A press on the knob takes the focus and leaves the value alone. Dragging it does move the
    // value.
    knob_->add_pressed_callback([this](float, float) { focus(); });

    // Rounds and draws the starting value directly, as there are no listeners to tell yet.
    value_ = round_to_step(value_);
    update_knob();
    update_label();
}

Slider::~Slider() = default;

double Slider::round_to_step(double value) const {
    if (step_ == 0.0)
        return value;
    return static_cast<double>(std::lround(value / step_)) * step_;
}

void Slider::set_value(double value) {
    set_value_internal(value, false, false);
}

void Slider::set_value_internal(double value, bool force, bool notify) {
    value = round_to_step(value);
    // Compared after rounding, so pointer moves within one step neither redraw nor notify. force
    // skips this check.
    if (!force && value == value_)
        return;
    value_ = value;
    update_knob();
    update_label();
    if (notify) {
        for (const auto& callback : value_callbacks_)
            callback(value_);
    }
}

void Slider::update_knob() {
    // An empty range keeps the knob at the start rather than dividing by zero.
    const double span = max_ - min_;
    // With a range of 0 to 200, a value of 50 puts the knob at 25 percent. The clamp keeps the
    // knob on the track for a value outside the range and does not alter the value.
    const double fraction = span != 0.0 ? std::clamp((value_ - min_) / span, 0.0, 1.0) : 0.0;
    knob_->set_left(static_cast<float>(fraction * 100.0), Unit::Percent);
}

void Slider::update_label() {
    char text[32];
    switch (type_) {
    case SliderType::Double: std::snprintf(text, sizeof text, "%.*f", precision_, value_); break;
    // The value is already in percent and is not scaled: 42 shows as 42%.
    case SliderType::Percent: std::snprintf(text, sizeof text, "%d%%", trelic::truncate_to<int32_t>(value_)); break;
    default: std::snprintf(text, sizeof text, "%d", trelic::truncate_to<int32_t>(value_)); break;
    }
    value_label_->set_text(text);
}

void Slider::step(bool up) {
    const double stepped = std::clamp(value_ + (up ? step_ : -step_), min_, max_);
    // At a limit nothing happens. With a maximum of 100, a step up from 100 is clamped back to
    // 100, and no listener is called.
    if (stepped != value_)
        set_value_internal(stepped, false, true);
}

void Slider::set_value_from_position(float x) {
    const float width = track_area_->get_client_width();
    // MENDED: a track area not laid out yet (no width) reads as its start, not as a NaN
    // value handed to the callbacks.
    const float fraction = width > 0.0f ? std::clamp((x - track_area_->get_absolute_left()) / width, 0.0f, 1.0f) : 0.0f;
    // For an area starting at 100 and 400 wide, x = 200 is a quarter of the way. In a range of 0
    // to 10 that is 2.5, which a step of 1 then rounds to 3.
    set_value_internal(min_ + static_cast<double>(fraction) * (max_ - min_), false, true);
}

void Slider::add_value_changed_callback(std::function<void(double)> callback) {
    value_callbacks_.push_back(std::move(callback));
}

void Slider::set_focus_callback(std::function<void(bool)> callback) {
    focus_callback_ = std::move(callback);
}

ElementValue Slider::get_input_value() {
    return value_;
}

void Slider::set_input_value(const ElementValue& value) {
    if (std::holds_alternative<std::monostate>(value))
        return;
    // Uses set_value, so the value listeners are not called. A value holding nothing was turned
    // away above.
    set_value(element_value_double(value));
}

void Slider::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        // This style also serves as the flag by which the Update branch decides whether to pulse.
        knob_->set_style_enabled("focus", active);
        if (active)
            queue_update();
        if (focus_callback_)
            focus_callback_(active);
        break;
    }
    case EventType::Enable: {
        const bool enabled = std::get<EventEnable>(event.variant).active;
        set_cursor(enabled ? Cursor::Pointer : Cursor::Default);
        set_focusable(enabled);
        knob_->set_background_color(enabled ? color::TextDim : color::BW25);
        break;
    }
    case EventType::Update:
        // Tested before the focus so that an update still queued when the slider is disabled
        // paints the dim colour and ends the pulse.
        if (!is_enabled()) {
            knob_->set_background_color(color::BW25);
        } else if (knob_->is_style_enabled("focus")) {
            knob_->set_background_color(get_pulse_color(slider_focus_pulse_ms));
            queue_update();
        } else {
            knob_->set_background_color(color::TextDim);
        }
        break;
    case EventType::Navigate: {
        const NavDirection direction = std::get<EventNavigate>(event.variant).direction;
        // Up and Down are ignored here, as the slider moves along one axis.
        if (direction == NavDirection::Right || direction == NavDirection::Left)
            step(direction == NavDirection::Right);
        break;
    }
    default: break;
    }
}

} // namespace trelicui
