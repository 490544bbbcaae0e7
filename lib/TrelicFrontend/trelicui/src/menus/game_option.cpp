// One entry of the launcher's column.
#include <utility>

#include "../elements/control_states.h"
#include "trelicui/label.h"
#include "trelicui/launcher_menu.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

// Implements a text entry that runs a replaceable callback when pressed and shows hover, focus and
// disabled looks. The constructor sets the base look, registers the named styles that override it
// and creates the label; process_event then reacts to input by enabling those styles. The text
// lives both in a member and in the label, so it is changed through set_option_text, and the
// callback may be supplied after construction.
constexpr uint32_t game_option_events = events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable);
constexpr uint32_t game_option_pulse_ms = 750;

// The return after the switch covers values outside the three enumerators. The constructor filters
// those out first, so for it that fallback is not reached.
JustifyContent entry_justification(GameOptionsMenuPosition position) {
    switch (position) {
    case GameOptionsMenuPosition::BottomLeft: return JustifyContent::FlexStart;
    case GameOptionsMenuPosition::Center: return JustifyContent::Center;
    case GameOptionsMenuPosition::BottomRight: return JustifyContent::FlexEnd;
    }
    return JustifyContent::FlexStart;
}

// An enum can hold a number that none of its names stand for. Center gives true and the entry is
// centred; an unlisted value gives false and the constructor leaves the justification untouched.
bool is_known_position(GameOptionsMenuPosition position) {
    return position == GameOptionsMenuPosition::BottomLeft || position == GameOptionsMenuPosition::Center ||
           position == GameOptionsMenuPosition::BottomRight;
}

} // namespace

GameOption::GameOption(ResourceId id, Element* parent, const std::string& text, std::function<void()> pressed_callback,
                       GameOptionsMenuPosition position)
    : Element(id, parent, game_option_events, "button", false), text(text), on_pressed(std::move(pressed_callback)) {
    set_opacity(1.0f);
    set_cursor(Cursor::Pointer);
    enable_focus();
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_align_items(AlignItems::Center);
    // Other positions keep the document's default justification.
    if (is_known_position(position)) set_justify_content(entry_justification(position));
    set_height_auto();
    set_width(100.0f, Unit::Percent);
    set_padding(16.0f, Unit::Dp);
    set_border_radius(theme::border::radius_sm(), Unit::Dp);
    // These base colours are what an entry shows while none of the named styles below is enabled.
    set_background_color(theme::color::Transparent);
    set_color(theme::color::TextDim);

    hover_style.set_background_color(theme::color::Elevated);
    hover_style.set_color(theme::color::TextActive);
    focus_style.set_background_color(theme::color::Elevated);
    focus_style.set_color(theme::color::TextActive);
    // Taking the entry out of the tab order keeps keyboard navigation from stopping on something
    // that cannot be pressed.
    disabled_style.set_tab_index_none();
    disabled_style.set_cursor(Cursor::Default);
    disabled_style.set_opacity(0.5f);
    disabled_style.set_background_color(theme::color::Transparent);
    hover_disabled_style.set_opacity(0.5f);
    hover_disabled_style.set_background_color(theme::color::Transparent);
    add_style(&hover_style, "hover");
    add_style(&focus_style, "focus");
    add_style(&disabled_style, "disabled");
    // Registered under both names, so it applies only while the entry is hovered and disabled
    // together. It sets the background back to transparent, so that a disabled entry does not
    // light up under the pointer.
    add_style(&hover_disabled_style, {"hover", "disabled"});

    label = get_current_context().create_element<Label>(this, this->text, theme::Typography::LabelLG);
}

GameOption::~GameOption() = default;

// Updates the stored copy and the label together so that they cannot drift apart. The label
// belongs to the launcher's document, so callers make sure that context is open.
void GameOption::set_option_text(const std::string& new_text) {
    text = new_text;
    label->set_text(text);
}

// Lets an owner create the entry first and then install a callback that captures the entry's own
// pointer, as the start entry of the options menu does.
void GameOption::set_pressed_callback(std::function<void()> callback) { on_pressed = std::move(callback); }

void GameOption::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        // A disabled entry still receives clicks and drops them here. An enabled one needs a
        // callback by now: calling an empty std::function throws std::bad_function_call.
        if (is_enabled()) on_pressed();
        break;
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", active);
        if (active) queue_update();
        break;
    }
    case EventType::Hover: control_states::show_hovered(*this, std::get<EventHover>(event.variant).active); break;
    case EventType::Enable: control_states::show_enabled(*this, std::get<EventEnable>(event.variant).active); break;
    case EventType::Update: control_states::pulse_focus_color(*this, focus_style, game_option_pulse_ms); break;
    default: break;
    }
}

} // namespace trelicui
