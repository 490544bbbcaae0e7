/*
 * Draws a switch with a sliding knob and reports its changes. State changes go through
 * set_checked_internal(), which sets checked_, moves the knob at once or starts a slide, runs the
 * callbacks if asked, and turns on the "checked" style. A slide advances in the Update case, which
 * queues further Updates until the knob reaches its target. The look comes from one shared array
 * of styles, registered on the toggle, its knob and its inner border. The icon variant adds two
 * pictures and its own unchecked colours on top.
 */
#include "trelicui/toggle.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "pallix/time.h"
#include "trelicui/image.h"
#include "trelicui/pseudo_border.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

using theme::color;

// Measures in Dp. The knob keeps the same margin at both ends, so knob_left_on is width minus
// knob_width minus knob_left_off: 64 - 24 - 6 = 34 for the small size and 144 - 56 - 8 = 80 for
// the large one. Change them together.
struct ToggleSize {
    float width;
    float height;
    float knob_width;
    float knob_height;
    float icon_padding;
    float knob_left_off;
    float knob_left_on;
};

constexpr ToggleSize small_size{64.0f, 36.0f, 24.0f, 24.0f, 6.0f, 6.0f, 34.0f};
constexpr ToggleSize large_size{144.0f, 72.0f, 56.0f, 56.0f, 8.0f, 8.0f, 80.0f};

const ToggleSize& size_of(bool large) {
    return large ? large_size : small_size;
}

constexpr uint32_t toggle_events = events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable);

// Below this distance the knob snaps to its target and the animation ends.
constexpr float knob_settle_distance = 1e-4f;

constexpr ToggleColors toggle_off_colors{color::BW50, color::WhiteA5, color::TextDim, color::TextDim};
constexpr ToggleColors toggle_on_colors{color::Primary, color::PrimaryA30, color::Primary, color::PrimaryD};
constexpr ToggleColors icon_toggle_off_colors{color::Secondary, color::SecondaryA30, color::Secondary,
                                              color::SecondaryD};

// Alpha of the disabled look's colours.
constexpr int disabled_alpha = 128;

enum Part { part_toggle = 0, part_knob = 1, part_inner_border = 2 };
enum State { state_base = 0, state_hover = 1, state_focus = 2, state_disabled = 3 };

// Packs checked, part and state into 0 to 23: twelve unchecked styles, then twelve checked, four
// to a part. The checked knob with focus is 12 + 1 * 4 + 2 = 18; the last one is 12 + 8 + 3 = 23.
// The array size of 24 depends on this.
constexpr size_t style_index(bool checked, Part part, State state) {
    return (checked ? 12u : 0u) + static_cast<size_t>(part) * 4u + static_cast<size_t>(state);
}

// Atomic, so that the clock can be replaced while another thread reads it.
std::atomic<PulseClock> toggle_clock{&pallix::time_since_start};

// The time is in nanoseconds; the Update case divides by 1e9 to get seconds.
int64_t now() {
    return toggle_clock.load()();
}

// The state styles of one part: hover, focus and disabled, then the same while checked.
void register_state_styles(Element& element, std::array<Style, 24>& styles, Part part) {
    element.add_style(&styles[style_index(false, part, state_hover)], "hover");
    element.add_style(&styles[style_index(false, part, state_focus)], "focus");
    element.add_style(&styles[style_index(false, part, state_disabled)], "disabled");
    // The unchecked base state has no style here, because apply_colors() puts those colours
    // directly on the elements.
    element.add_style(&styles[style_index(true, part, state_base)], "checked");
    element.add_style(&styles[style_index(true, part, state_hover)], {"checked", "hover"});
    element.add_style(&styles[style_index(true, part, state_focus)], {"checked", "focus"});
    element.add_style(&styles[style_index(true, part, state_disabled)], {"checked", "disabled"});
}

} // namespace

void set_toggle_clock(PulseClock clock) {
    // A null clock restores the default, so now() always has a function to call.
    toggle_clock.store(clock ? clock : &pallix::time_since_start);
}

Toggle::Toggle(ResourceId id, Element* parent, int large)
    : Element(id, parent, toggle_events, "button", false), large_(large) {
    const ToggleSize& size = size_of(large_ != 0);
    const float g = theme::border::width();
    enable_focus();
    set_position(Position::Relative);
    set_width(size.width, Unit::Dp);
    set_height(size.height, Unit::Dp);
    // Half the height as radius gives fully round ends: 72 high, radius 36.
    set_border_radius(size.height / 2.0f, Unit::Dp);
    set_opacity(0.9f);
    set_cursor(Cursor::Pointer);
    set_background_color(color::Transparent);
    register_state_styles(*this, styles_, part_toggle);

    ContextId context = get_current_context();
    focus_border_ = context.create_element<FocusBorder>(this, false);
    focus_border_->set_border_radius((size.height + 8.0f * g) / 2.0f, Unit::Dp);

    inner_border_ = context.create_element<PseudoBorder>(this, true, 0.0f, 0.0f);
    inner_border_->set_border_radius((size.height - 2.0f * g) / 2.0f, Unit::Dp);
    register_state_styles(*inner_border_, styles_, part_inner_border);

    knob_ = context.create_element<Element>(this, 0u, "div", false);
    knob_->set_position(Position::Absolute);
    knob_->set_top(50.0f, Unit::Percent);
    // The top edge sits at half the toggle's height, and moving up by half the knob's own height
    // centres it.
    knob_->set_translate_2d(0.0f, -50.0f, Unit::Percent);
    knob_->set_width(size.knob_width, Unit::Dp);
    knob_->set_height(size.knob_height, Unit::Dp);
    knob_->set_border_radius(size.knob_height / 2.0f, Unit::Dp);
    register_state_styles(*knob_, styles_, part_knob);

    // While this constructor runs, the virtual colour getters resolve to Toggle's own. A derived
    // class with other colours has to call apply_colors() again in its constructor. The knob and
    // inner border must exist by now.
    apply_colors(false);
    apply_colors(true);
    // A virtual call made here runs Toggle's own, for an IconToggle as well.
    Toggle::set_checked_internal(false, false, true, false);
}

Toggle::~Toggle() = default;

const ToggleColors& Toggle::get_unchecked_colors() const {
    return toggle_off_colors;
}

const ToggleColors& Toggle::get_checked_colors() const {
    return toggle_on_colors;
}

// Fills the styles for one value of checked. The getters are virtual, so a derived class changes
// the palette without touching this.
void Toggle::apply_colors(bool checked) {
    const ToggleColors& c = checked ? get_checked_colors() : get_unchecked_colors();
    if (checked) {
        styles_[style_index(true, part_toggle, state_base)].set_border_color(c.border);
        styles_[style_index(true, part_knob, state_base)].set_background_color(c.knob);
        styles_[style_index(true, part_inner_border, state_base)].set_border_color(c.border);
    } else {
        set_border_color(c.border);
        knob_->set_background_color(c.knob);
        inner_border_->set_border_color(c.border);
    }
    for (State state : {state_hover, state_focus}) {
        Style& toggle_style = styles_[style_index(checked, part_toggle, state)];
        toggle_style.set_border_color(c.border);
        toggle_style.set_background_color(c.highlight_background);
        styles_[style_index(checked, part_inner_border, state)].set_border_color(c.border);
    }
    styles_[style_index(checked, part_toggle, state_disabled)].set_border_color(c.border, disabled_alpha);
    styles_[style_index(checked, part_inner_border, state_disabled)].set_border_color(c.border, disabled_alpha);
    styles_[style_index(checked, part_knob, state_disabled)].set_background_color(c.disabled_knob, disabled_alpha);
}

float Toggle::get_target_position() const {
    const ToggleSize& size = size_of(large_ != 0);
    return checked_ ? size.knob_left_on : size.knob_left_off;
}

// For changes made by the program: the knob jumps and the checked callbacks are not run.
void Toggle::set_checked(bool checked) {
    set_checked_internal(checked, false, false, false);
}

void Toggle::add_checked_callback(std::function<void(bool)> callback) {
    checked_callbacks_.push_back(std::move(callback));
}

// Each part has its own registered styles, so a state must be switched on all three or they would
// show different looks.
void Toggle::set_parts_style_enabled(std::string_view name, bool enable) {
    set_style_enabled(name, enable);
    inner_border_->set_style_enabled(name, enable);
    knob_->set_style_enabled(name, enable);
}

// Without force, setting the value already held does nothing. The constructor forces the first
// call, since the knob needs a position even though the state may not change.
void Toggle::set_checked_internal(bool checked, bool animate, bool force, bool call_callbacks) {
    if (!force && checked == checked_)
        return;
    checked_ = checked;
    if (animate) {
        // The knob starts from where it is, so a reversed click turns it around.
        animation_time_ = now();
        queue_update();
    } else {
        knob_position_ = get_target_position();
    }
    knob_->set_left(knob_position_, Unit::Dp);
    if (call_callbacks) {
        for (const auto& callback : checked_callbacks_)
            callback(checked_);
    }
    // Uses checked_ and not the argument: a callback above may have changed the state again, and
    // the style has to match the final one.
    set_parts_style_enabled("checked", checked_);
}

void Toggle::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        if (is_enabled())
            set_checked_internal(!checked_, true, false, true);
        break;
    case EventType::Focus:
        set_parts_style_enabled("focus", std::get<EventFocus>(event.variant).active);
        // If the knob already rests at its target, this Update moves it by nothing and queues no
        // other.
        queue_update();
        break;
    case EventType::Hover:
        // Hover is not shown while disabled, but the pointer leaving still clears it.
        set_parts_style_enabled("hover", std::get<EventHover>(event.variant).active && is_enabled());
        break;
    case EventType::Enable: {
        const bool enabled = std::get<EventEnable>(event.variant).active;
        set_parts_style_enabled("disabled", !enabled);
        set_cursor(enabled ? Cursor::Pointer : Cursor::Default);
        set_focusable(enabled);
        break;
    }
    case EventType::Update: {
        const int64_t time = now();
        // A clock that steps back gives 0 here, so the knob waits instead of moving away from its
        // target.
        const float dt = std::max(0.0f, static_cast<float>(static_cast<double>(time - animation_time_) / 1e9));
        animation_time_ = time;
        const float target = get_target_position();
        const float remaining = target - knob_position_;
        const float reach = knob_speed * dt;
        // Moves toward the target by at most reach, in either direction. From 10 to 34 with a
        // reach of 5 it goes to 15; with a reach of 30 the remaining 24 is used and it stops at
        // 34. From 34 back to 6 a reach of 5 gives 29.
        knob_position_ += remaining > 0.0f ? std::min(remaining, reach) : std::max(remaining, -reach);
        if (std::fabs(target - knob_position_) < knob_settle_distance) {
            knob_position_ = target;
            knob_->set_left(knob_position_, Unit::Dp);
        } else {
            knob_->set_left(knob_position_, Unit::Dp);
            queue_update();
        }
        break;
    }
    default: break;
    }
}

IconToggle::IconToggle(ResourceId id, Element* parent, std::string_view first_icon, std::string_view second_icon,
                       int large)
    : Toggle(id, parent, large) {
    // Repeated because the base constructor could only use Toggle's colours. The checked ones are
    // not overridden, so they need no second pass.
    apply_colors(false);
    const ToggleSize& size = size_of(large != 0);
    // Each icon lies centred over one resting place of the knob. Large size: 56 - 2 * 8 = 40 wide
    // with an inset of 16, which is the knob's margin of 8 plus a padding of 8.
    const float icon_size = size.knob_height - 2.0f * size.icon_padding;
    const float inset = 2.0f * size.icon_padding;
    ContextId context = get_current_context();
    first_icon_ = context.create_element<Svg>(this, first_icon);
    second_icon_ = context.create_element<Svg>(this, second_icon);
    for (Svg* icon : {first_icon_, second_icon_}) {
        icon->set_position(Position::Absolute);
        icon->set_width(icon_size, Unit::Dp);
        icon->set_height(icon_size, Unit::Dp);
        icon->set_top(50.0f, Unit::Percent);
        icon->set_translate_2d(0.0f, -50.0f, Unit::Percent);
        icon->set_image_color(color::White);
        // Pointer events pass through the icons, so a click on one still reaches the toggle.
        icon->set_pointer_events(PointerEvents::None);
    }
    first_icon_->set_left(inset, Unit::Dp);
    second_icon_->set_right(inset, Unit::Dp);
    show_icon_opacities();
}

IconToggle::~IconToggle() = default;

const ToggleColors& IconToggle::get_unchecked_colors() const {
    return icon_toggle_off_colors;
}

void IconToggle::set_checked_internal(bool checked, bool animate, bool force, bool call_callbacks) {
    // Compared before the base call, which overwrites the state.
    const bool changed = checked != is_checked();
    Toggle::set_checked_internal(checked, animate, force, call_callbacks);
    if (force || changed)
        show_icon_opacities();
}

// The icon at the knob's current end is fully opaque, the other half as strong. Nothing happens
// until both icons exist.
void IconToggle::show_icon_opacities() {
    if (!first_icon_ || !second_icon_)
        return;
    first_icon_->set_opacity(is_checked() ? 0.5f : 1.0f);
    second_icon_->set_opacity(is_checked() ? 1.0f : 0.5f);
}

} // namespace trelicui
