/*
 * Lays out a full-width strip with one group of controls at each end, used as either the header or
 * the footer of a page. The constructor styles the strip, draws a line on the edge facing the
 * page's body, and then fills left and right with groups from make_group, to which callers add
 * their own elements.
 */
#include "trelicui/config_header_footer.h"

#include "trelicui/container.h"
#include "trelicui/theme.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

constexpr float strip_padding = 20.0f;
constexpr float group_gap = 8.0f;

// The automatic width and basis let a group take its size from its content, which leaves the strip
// free space to put between the two groups.
Element* make_group(ContextId context, Element* strip, JustifyContent justify) {
    Element* group = context.create_element<Container>(strip, FlexDirection::Row, justify, 0u);
    group->set_align_items(AlignItems::Center);
    group->set_width_auto();
    group->set_height_auto();
    group->set_flex_basis_auto();
    group->set_gap(group_gap, Unit::Dp);
    group->set_as_navigation_container(NavigationType::Horizontal);
    return group;
}

} // namespace

ConfigHeaderFooter::ConfigHeaderFooter(ResourceId id, Element* parent, bool is_header) : Element(id, parent) {
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_direction(FlexDirection::Row);
    set_align_items(AlignItems::Center);
    set_justify_content(JustifyContent::SpaceBetween);
    set_width(100.0f, Unit::Percent);
    set_height_auto();
    set_as_navigation_container(NavigationType::Horizontal);
    set_padding(strip_padding, Unit::Dp);
    set_background_color(theme::color::BGShadow);
    const float line = theme::border::width();
    if (is_header) {
        set_border_bottom_width(line, Unit::Dp);
        set_border_bottom_color(theme::color::BorderSoft);
    } else {
        set_border_top_width(line, Unit::Dp);
        set_border_top_color(theme::color::BorderSoft);
        // The page's own corners, which the footer takes over while it shows.
        set_border_bottom_left_radius(theme::border::radius_lg(), Unit::Dp);
        set_border_bottom_right_radius(theme::border::radius_lg(), Unit::Dp);
    }
    const ContextId context = get_current_context();
    // Creation order matters: in a row with SpaceBetween the first child goes to the left end and
    // the second to the right.
    left = make_group(context, this, JustifyContent::FlexStart);
    right = make_group(context, this, JustifyContent::FlexEnd);
}

ConfigHeaderFooter::~ConfigHeaderFooter() = default;

} // namespace trelicui
