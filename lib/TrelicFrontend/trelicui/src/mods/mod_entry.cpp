/*
 * Draws the rows of a mod list and the gaps between them that open and close. ModEntryButton
 * receives the input and reports it to the menu by mod index, while the ModEntryView inside it
 * holds the look, switched through the named styles "checked", "hover" and "focus". ModEntrySpacer
 * is a separate element whose height glides to a target. Both animations, the focus pulse and the
 * spacer's glide, run on Update events that queue the next one themselves and stop by not
 * queueing.
 */
#include "trelicui/mod_entry.h"

#include <algorithm>
#include <cmath>

#include "pallix/time.h"
#include "trelicui/image.h"
#include "trelicui/label.h"
#include "trelicui/pulse_color.h"
#include "trelicui/theme.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace mod_entry_looks {

constexpr float thumbnail_size = 120.0f;
constexpr uint32_t focus_pulse_period_ms = 750;
// At this speed a gap of 120 dp opens in 0.12 seconds; the time taken grows with the distance.
constexpr float spacer_speed_dp_per_second = 1000.0f;
// Closer than this counts as arrived: the height is set to the exact target and no more updates
// are queued.
constexpr float spacer_rest_distance = 0.01f;
constexpr int highlight_background_alpha = 63;

// The spacer divides differences of these readings by 1e9 to get seconds, so the unit must stay
// nanoseconds.
uint64_t now_ns() {
    return static_cast<uint64_t>(pallix::time_since_start());
}

} // namespace mod_entry_looks

ModEntryView::ModEntryView(ResourceId id, Element* parent)
    : Element(id, parent, events(EventType::Update), "div", false) {
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Row);
    set_width(100.0f, Unit::Percent);
    set_height_auto();
    set_padding(4.0f, Unit::Dp);
    set_border_left_width(2.0f, Unit::Dp);
    set_border_color(theme::color::WhiteA5);
    set_background_color(theme::color::WhiteA5);
    set_cursor(Cursor::Pointer);
    set_color(theme::color::Text);

    checked_style.set_border_color(theme::color::BorderSolid);
    checked_style.set_color(theme::color::White);
    checked_style.set_background_color(theme::color::WhiteA20);
    hover_style.set_border_color(theme::color::BorderHard);
    checked_hover_style.set_border_color(theme::color::Text);
    focus_style.set_border_color(theme::color::SecondaryA80);

    ContextId context = get_current_context();
    thumbnail_image = context.create_element<Image>(this, "");
    thumbnail_image->set_width(mod_entry_looks::thumbnail_size, Unit::Dp);
    thumbnail_image->set_height(mod_entry_looks::thumbnail_size, Unit::Dp);
    // The minimum size keeps the flex row from squeezing the picture when the text beside it is
    // long.
    thumbnail_image->set_min_width(mod_entry_looks::thumbnail_size, Unit::Dp);
    thumbnail_image->set_min_height(mod_entry_looks::thumbnail_size, Unit::Dp);
    thumbnail_image->set_background_color(theme::color::BGOverlay);

    text_container = context.create_element<Element>(this, 0u, "div", false);
    text_container->set_width_auto();
    text_container->set_margin_left(16.0f, Unit::Dp);
    text_container->set_padding_top(8.0f, Unit::Dp);
    text_container->set_padding_bottom(8.0f, Unit::Dp);
    // Text is capped at the thumbnail's height and the overflow hidden, so a long description is
    // clipped instead of making its row taller than the others.
    text_container->set_max_height(mod_entry_looks::thumbnail_size, Unit::Dp);
    text_container->set_overflow_y(Overflow::Hidden);

    name_label = context.create_element<Label>(text_container, LabelStyle::Large);
    description_label = context.create_element<Label>(text_container, LabelStyle::Normal);
    description_label->set_margin_top(4.0f, Unit::Dp);
    description_label->set_color(theme::color::TextDim);

    // Registration order is application order: where two set the same property the
    // later wins, so a focused row's border beats the selected-and-hovered one.
    add_style(&checked_style, "checked");
    add_style(&hover_style, "hover");
    // Needs both names on. It sets only the border, so a selected and hovered row keeps the text
    // and background colours of checked_style.
    add_style(&checked_hover_style, {"checked", "hover"});
    add_style(&focus_style, "focus");
}

ModEntryView::~ModEntryView() = default;

// Each pass recolours the focus style, applies it and queues the next pass. Once "focus" is off
// the handler returns without queueing and the chain ends, so whoever turns the style on must also
// call queue_update to start it.
void ModEntryView::process_event(const Event& event) {
    if (event.type != EventType::Update || !is_style_enabled("focus")) {
        return;
    }
    // The text pulses for as long as the row has focus.
    focus_style.set_color(get_pulse_color(mod_entry_looks::focus_pulse_period_ms));
    apply_styles();
    queue_update();
}

void ModEntryView::set_mod_details(const trelic::mods::ModDetails& details) {
    name_label->set_text(details.display_name);
    description_label->set_text(details.short_description);
}

void ModEntryView::set_mod_thumbnail(std::string_view src) {
    thumbnail_image->set_src(src);
}

// Only dims the row; a disabled mod can still be selected and dragged.
void ModEntryView::set_mod_enabled(bool enabled) {
    set_opacity(enabled ? 1.0f : 0.5f);
}

void ModEntryView::set_selected(bool selected) {
    set_style_enabled("checked", selected);
}

// Switches the style but does not start the pulse; ModEntryButton::set_focused queues the update
// that does.
void ModEntryView::set_focused(bool focused) {
    set_style_enabled("focus", focused);
}

ModEntryButton::ModEntryButton(ResourceId id, Element* parent, uint32_t mod_index)
    : Element(id, parent, events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Drag), "div", false),
      mod_index(mod_index) {
    set_drag(Drag::Drag);
    enable_focus();
    view = get_current_context().create_element<ModEntryView>(this);
}

ModEntryButton::~ModEntryButton() = default;

void ModEntryButton::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        selected_callback(mod_index); // for a lost focus too: the menu follows the row it leaves
        // Focus lands on this button, not on the view, so the style is passed on by hand. The
        // queued update starts the pulse when focus is gained; when it is lost, that update finds
        // the style off and does nothing.
        view->set_style_enabled("focus", active);
        view->queue_update();
        if (active)
            scroll_into_view(false);
        break;
    }
    case EventType::Hover: view->set_style_enabled("hover", std::get<EventHover>(event.variant).active); break;
    case EventType::Drag: drag_callback(mod_index, std::get<EventDrag>(event.variant)); break;
    default: break; // a row becomes the selected one through its Focus event
    }
}

// Must be set before the row can receive focus, because process_event calls it without testing for
// an empty function. The same holds for the drag callback and drag events.
void ModEntryButton::set_mod_selected_callback(std::function<void(uint32_t)> callback) {
    selected_callback = std::move(callback);
}

void ModEntryButton::set_mod_drag_callback(std::function<void(uint32_t, EventDrag)> callback) {
    drag_callback = std::move(callback);
}

void ModEntryButton::set_mod_details(const trelic::mods::ModDetails& details) {
    view->set_mod_details(details);
}

void ModEntryButton::set_mod_thumbnail(std::string_view src) {
    view->set_mod_thumbnail(src);
}

void ModEntryButton::set_mod_enabled(bool enabled) {
    view->set_mod_enabled(enabled);
}

// The primary focus flag follows the selection both ways, so deselecting a row also withdraws it
// as the primary focus.
void ModEntryButton::set_selected(bool selected) {
    view->set_selected(selected);
    set_as_primary_focus(selected);
}

// Gives the row its focused look and scrolls to it as a gained focus would, but does not call
// selected_callback, so the menu can use it without being called back.
void ModEntryButton::set_focused(bool focused) {
    view->set_focused(focused);
    view->queue_update();
    if (focused)
        scroll_into_view(false);
}

ModEntrySpacer::ModEntrySpacer(ResourceId id, Element* parent) : Element(id, parent, 0u, "div", false) {
    // The border is there from the start, only transparent, so that highlighting changes colours
    // and never the layout.
    set_border_width(theme::border::width(), Unit::Dp);
    set_border_color(theme::color::Transparent);
}

ModEntrySpacer::~ModEntrySpacer() = default;

// Without animation the height jumps to the target. With it, the glide starts from the current
// height, so a new target given halfway simply redirects the movement.
void ModEntrySpacer::set_target_height(float target, bool animate) {
    target_height = target;
    if (!animate) {
        height = target;
        set_height(height, Unit::Dp);
        return;
    }
    // Restarting the clock here keeps the first step from counting the time the spacer spent at
    // rest, which would make it leap.
    last_time = mod_entry_looks::now_ns();
    if (std::fabs(target_height - height) < mod_entry_looks::spacer_rest_distance) {
        height = target_height;
        set_height(height, Unit::Dp);
    } else {
        queue_update();
    }
}

void ModEntrySpacer::process_event(const Event& event) {
    if (event.type != EventType::Update) {
        return;
    }
    const uint64_t now = mod_entry_looks::now_ns();
    // A clock reading older than the last step gives no movement.
    const float dt = now > last_time ? static_cast<float>(static_cast<double>(now - last_time) / 1e9) : 0.0f;
    last_time = now;
    const float step = mod_entry_looks::spacer_speed_dp_per_second * dt;
    // The step is clamped to the distance left, so the height cannot overshoot. Opening to 120 dp
    // with 16 ms between updates adds 16 dp each time; from 112 dp, the last step adds only 8.
    if (height > target_height) {
        height += std::max(target_height - height, -step);
    } else {
        height += std::min(target_height - height, step);
    }
    set_height(height, Unit::Dp);
    check_height_distance();
}

// Decides after each step whether the glide goes on. Snapping to the exact target removes the
// rounding left by the float steps.
void ModEntrySpacer::check_height_distance() {
    if (std::fabs(target_height - height) < mod_entry_looks::spacer_rest_distance) {
        height = target_height;
        set_height(height, Unit::Dp);
    } else {
        queue_update();
    }
}

void ModEntrySpacer::set_highlighted(bool on) {
    highlighted = on;
    if (on) {
        set_border_color(theme::color::PrimaryL);
        set_background_color(theme::color::PrimaryL, mod_entry_looks::highlight_background_alpha);
    } else {
        set_border_color(theme::color::Transparent);
        set_background_color(theme::color::Transparent);
    }
}

} // namespace trelicui
