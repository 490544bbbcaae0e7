// One row of the game-mode menu: a game mode's thumbnail and title.
#include <utility>

#include "../elements/control_states.h"
#include "trelicui/game_mode_menu.h"
#include "trelicui/image.h"
#include "trelicui/label.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

// Builds one selectable row of the menu, a thumbnail on the left and a clipped title column on the
// right, and turns a click into a call of the selection callback with the row's mode id. The
// constructor lays everything out and registers the hover and focus styles by name; process_event
// later switches those styles on and off by the same names. Gaining focus also leads to Update
// events, in which the focus colour is pulsed.
constexpr uint32_t game_mode_option_events =
    events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Update);
constexpr uint32_t game_mode_option_pulse_ms = 750;
constexpr float game_mode_thumbnail_dp = 120.0f;

} // namespace

// The id and the callback are moved into members because they are needed at click time, long after
// construction. The title and image name only feed the child elements and are not kept here.
GameModeOption::GameModeOption(ResourceId id, Element* parent, std::function<void(const std::string&)> on_select,
                               std::string mode_id, std::string title, std::string thumbnail_image_name)
    : Element(id, parent, game_mode_option_events), mode_id(std::move(mode_id)), on_select(std::move(on_select)) {
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Row);
    set_width(100.0f, Unit::Percent);
    // 136 is the 120 dp thumbnail plus the 8 dp padding above and below it (120 + 8 + 8), so the
    // three values have to change together.
    set_height(136.0f, Unit::Dp);
    set_padding(8.0f, Unit::Dp);
    set_border_left_width(2.0f, Unit::Dp);
    set_border_color(theme::color::Transparent);
    set_background_color(theme::color::Transparent);
    set_cursor(Cursor::Pointer);
    set_color(theme::color::Text);
    set_focusable(true);
    set_tab_index_auto();

    hover_style.set_background_color(theme::color::Elevated);
    focus_style.set_color(theme::color::SecondaryA80);
    // The styles are registered by address, so they must stay members that live as long as the
    // element; the pulse is handed the same focus_style.
    add_style(&hover_style, "hover");
    add_style(&focus_style, "focus");

    ContextId context = get_current_context();
    thumbnail_image = context.create_element<Image>(this, thumbnail_image_name);
    thumbnail_image->set_width(game_mode_thumbnail_dp, Unit::Dp);
    thumbnail_image->set_height(game_mode_thumbnail_dp, Unit::Dp);
    // A flex row may shrink its items when space is short; the minimum sizes keep a long title
    // from squeezing the thumbnail.
    thumbnail_image->set_min_width(game_mode_thumbnail_dp, Unit::Dp);
    thumbnail_image->set_min_height(game_mode_thumbnail_dp, Unit::Dp);

    text_column = context.create_element<Element>(this);
    text_column->set_display(Display::Flex);
    text_column->set_flex_direction(FlexDirection::Column);
    text_column->set_justify_content(JustifyContent::Center);
    text_column->set_align_items(AlignItems::FlexStart);
    text_column->set_width_auto();
    text_column->set_margin_left(16.0f, Unit::Dp);
    text_column->set_padding_top(8.0f, Unit::Dp);
    text_column->set_padding_bottom(8.0f, Unit::Dp);
    text_column->set_height(game_mode_thumbnail_dp, Unit::Dp);
    text_column->set_max_height(game_mode_thumbnail_dp, Unit::Dp);
    // A title too tall for the column is cut off at the bottom edge instead of making this row
    // taller than its neighbours.
    text_column->set_overflow_y(Overflow::Hidden);

    title_label = context.create_element<Label>(text_column, title, theme::Typography::Header2);
}

GameModeOption::~GameModeOption() = default;

void GameModeOption::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click: on_select(mode_id); break;
    case EventType::Focus:
        set_style_enabled("focus", std::get<EventFocus>(event.variant).active);
        // The row focused as the menu opens is already where it belongs: no animation.
        scroll_into_view(!initial_focus);
        // Cleared only after the scroll call has read it; from then on the argument is true and
        // scrolling is animated.
        initial_focus = false;
        queue_update();
        break;
    case EventType::Hover: set_style_enabled("hover", std::get<EventHover>(event.variant).active); break;
    case EventType::Update: control_states::pulse_focus_color(*this, focus_style, game_mode_option_pulse_ms); break;
    default: break;
    }
}

} // namespace trelicui
