/*
 * Builds a clickable button that shows one input binding and doubles as its recording indicator.
 * The constructor stacks three layers on the same centre: a glyph label, a question icon and a
 * record dot inside a ring. set_binding picks label or icon through their display property, while
 * set_recording hides both and reveals the dot through opacity, so the two can be called in either
 * order. process_event ties this together: a click runs the callbacks and toggles recording, and
 * Update events drive the animations, each one queueing the next for as long as the button records
 * or has focus.
 */
#include "trelicui/binding_button.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "../elements/control_states.h"
#include "pallix/time.h"
#include "trelicinput/game_input.h"
#include "trelicui/image.h"
#include "trelicui/pulse_color.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

using theme::color;

// Update is not in this mask although process_event handles it: those events are requested one at
// a time with queue_update.
constexpr uint32_t binding_button_events =
    events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable);
constexpr uint32_t binding_focus_pulse_ms = 750;

constexpr float binding_button_outer_height = 56.0f;
constexpr float binding_button_padding = 8.0f;
constexpr float glyph_size = 32.0f;
constexpr float record_dot_size = 24.0f;
constexpr float record_ring_size = 36.0f;

// The dot breathes around 85 % of its size, 7.5 % either way, once every 1.5 s.
constexpr float breath_period_ms = 1500.0f;
constexpr float breath_depth = 0.15f;

// The 50 % offsets put the element's top left corner on the parent's centre, and the translation
// then pulls it back by half its own size. In a parent 200 wide, a 32 wide icon starts at 100 and
// moves back 16, covering 84 to 116.
void center_absolutely(Style& style) {
    style.set_position(Position::Absolute);
    style.set_top(50.0f, Unit::Percent);
    style.set_left(50.0f, Unit::Percent);
    style.set_translate_2d(-50.0f, -50.0f, Unit::Percent);
}

// Sine swing around 1 - breath_depth. At 0 ms the result is 0.85, at 375 ms the sine peaks and
// gives 0.925, and at 1125 ms it bottoms out at 0.775.
float breath_scale(int64_t time_ms) {
    const float t = static_cast<float>(time_ms);
    return std::sin(t / breath_period_ms * 2.0f * 3.14159f) * breath_depth * 0.5f - breath_depth + 1.0f;
}

} // namespace

BindingButton::BindingButton(ResourceId id, Element* parent, const std::string& binding_text)
    : Element(id, parent, binding_button_events, "button", false) {
    binding_text_ = binding_text;
    enable_focus();

    const float border_width = theme::border::width();
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_grow(1.0f);
    set_flex_shrink(1.0f);
    set_flex_basis(100.0f, Unit::Percent);
    set_align_items(AlignItems::Center);
    set_justify_content(JustifyContent::Center);
    set_width(100.0f, Unit::Percent);
    // Both horizontal borders come off the outer height: a border of 2 would leave 56 - 4 = 52.
    set_height(binding_button_outer_height - 2.0f * border_width, Unit::Dp);
    set_padding(binding_button_padding, Unit::Dp);
    set_border_width(border_width, Unit::Dp);
    set_border_radius(theme::border::radius_sm(), Unit::Dp);
    set_border_color(color::Transparent);
    set_background_color(color::Transparent);
    set_border_color(color::ElevatedSoft);
    set_background_color(color::ElevatedSoft);
    set_color(color::TextDim);
    set_cursor(Cursor::Pointer);

    hover_style_.set_border_color(color::ElevatedBorder);
    hover_style_.set_background_color(color::Elevated);
    hover_style_.set_color(color::Text);
    focus_style_.set_border_color(color::ElevatedBorderHard);
    focus_style_.set_background_color(color::Elevated);
    focus_style_.set_color(color::TextActive);
    disabled_style_.set_color(color::TextDim);
    disabled_style_.set_opacity(0.5f);
    disabled_style_.set_cursor(Cursor::Default);
    // The styles are handed over by pointer, which lets the Update branch recolour focus_style_
    // later. The name "focus" must match the one process_event switches and queries.
    add_style(&hover_style_, "hover");
    add_style(&focus_style_, "focus");
    add_style(&disabled_style_, "disabled");

    ContextId context = get_current_context();
    glyph_label_ = context.create_element<Element>(this, 0u, "div", true);
    center_absolutely(*glyph_label_);
    glyph_label_->set_font_family("promptfont");
    glyph_label_->set_font_size(glyph_size, Unit::Dp);
    glyph_label_->set_font_style(FontStyle::Normal);
    glyph_label_->set_font_weight(400);
    glyph_label_->set_line_height(glyph_size, Unit::Dp);
    glyph_label_->set_opacity(1.0f);

    question_icon_ = context.create_element<Svg>(this, "icons/Question.svg");
    question_icon_->set_position(Position::Absolute);
    question_icon_->set_width(glyph_size, Unit::Dp);
    question_icon_->set_height(glyph_size, Unit::Dp);
    center_absolutely(*question_icon_);

    // Has to follow the creation of both the label and the icon, because set_binding writes to
    // each of them. The argument is the member itself, so the assignment inside is a
    // self-assignment, which leaves a std::string unchanged.
    set_binding(binding_text_);

    // Four zero offsets stretch this layer over the whole button, and its flex centring places the
    // dot. It starts transparent until set_recording(true) shows it.
    record_indicator_ = context.create_element<Element>(this, 0u, "div", false);
    record_indicator_->set_display(Display::Flex);
    record_indicator_->set_position(Position::Absolute);
    record_indicator_->set_top(0.0f, Unit::Dp);
    record_indicator_->set_left(0.0f, Unit::Dp);
    record_indicator_->set_right(0.0f, Unit::Dp);
    record_indicator_->set_bottom(0.0f, Unit::Dp);
    record_indicator_->set_align_items(AlignItems::Center);
    record_indicator_->set_justify_content(JustifyContent::Center);
    record_indicator_->set_opacity(0.0f);

    record_dot_ = context.create_element<Element>(record_indicator_, 0u, "div", false);
    record_dot_->set_width(record_dot_size, Unit::Dp);
    record_dot_->set_height(record_dot_size, Unit::Dp);
    // Half of the 24 side is a radius of 12, which turns the square into a circle.
    record_dot_->set_border_radius(record_dot_size / 2.0f, Unit::Dp);
    record_dot_->set_background_color(color::Danger);

    // Absolute positioning takes the ring out of the flex row, so the dot alone is centred there.
    // As a sibling of the dot, the ring keeps its size of 36 while the dot's scale changes.
    ring_holder_ = context.create_element<Element>(record_indicator_, 0u, "div", false);
    ring_holder_->set_position(Position::Absolute);
    ring_holder_->set_top(50.0f, Unit::Percent);
    ring_holder_->set_left(50.0f, Unit::Percent);
    ring_holder_->set_width(record_ring_size, Unit::Dp);
    ring_holder_->set_height(record_ring_size, Unit::Dp);
    ring_holder_->set_translate_2d(-50.0f, -50.0f, Unit::Percent);

    record_ring_ = context.create_element<Svg>(ring_holder_, "icons/RecordBorder.svg");
    record_ring_->set_width(record_ring_size, Unit::Dp);
    record_ring_->set_height(record_ring_size, Unit::Dp);
    record_ring_->set_image_color(color::Danger);
}

BindingButton::~BindingButton() = default;

// Exactly one of label and icon is displayed afterwards. Opacity stays untouched, so a binding set
// during recording remains hidden until recording ends.
void BindingButton::set_binding(const std::string& text) {
    binding_text_ = text;
    if (text == trelicinput::unknown_binding_text) {
        glyph_label_->set_text("");
        glyph_label_->set_display(Display::None);
        question_icon_->set_display(Display::Block);
    } else {
        glyph_label_->set_text(text);
        glyph_label_->set_display(Display::Block);
        question_icon_->set_display(Display::None);
    }
}

void BindingButton::set_recording(bool recording) {
    recording_ = recording;
    if (recording_) {
        glyph_label_->set_opacity(0.0f);
        question_icon_->set_opacity(0.0f);
        record_indicator_->set_opacity(1.0f);
        // The dot's breathing runs in the Updates this starts.
        queue_update();
    } else {
        // Both opacities are restored without asking which one is in use, since set_binding's
        // display choice still keeps the other out of sight.
        glyph_label_->set_opacity(1.0f);
        question_icon_->set_opacity(1.0f);
        record_indicator_->set_opacity(0.0f);
    }
}

void BindingButton::add_pressed_callback(std::function<void()> callback) {
    pressed_callbacks_.push_back(std::move(callback));
}

void BindingButton::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        if (!is_enabled()) break;
        // Callbacks run in the order they were added and before the toggle, so during the first
        // click of a recording they still see the button as not recording. The toggle then flips
        // whatever state they leave behind.
        for (const auto& callback : pressed_callbacks_) callback();
        set_recording(!recording_);
        break;
    case EventType::Focus: {
        const bool focused = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", focused);
        if (focused) queue_update();
        break;
    }
    case EventType::Hover: control_states::show_hovered(*this, std::get<EventHover>(event.variant).active); break;
    case EventType::Enable: control_states::show_enabled(*this, std::get<EventEnable>(event.variant).active); break;
    case EventType::Update:
        if (recording_) {
            // Each Update asks for the next, so the breathing stops by itself once recording_ is
            // false. The clock value is divided down to the milliseconds breath_scale expects.
            queue_update();
            const float scale = breath_scale(pallix::time_since_start() / 1000000);
            record_dot_->set_scale_2d(scale, scale);
        }
        if (is_style_enabled("focus")) {
            // The pulse goes into focus_style_ and not into the button's base colours, so those
            // are still intact when focus leaves. It replaces the focus text and border colours
            // set in the constructor.
            const Color pulse = get_pulse_color(binding_focus_pulse_ms);
            focus_style_.set_color(pulse);
            focus_style_.set_border_color(pulse);
            apply_styles();
            queue_update();
        }
        break;
    default: break;
    }
}

} // namespace trelicui
