/*
 * Lays out a configuration page as a column of header, body and footer. The header and footer are
 * created at once but stay hidden until a show call, which reveals the strip and returns it for
 * the caller to fill.
 */
#include "trelicui/config_page.h"

#include "trelicui/theme.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

void set_bottom_corners(Element* element, float radius) {
    element->set_border_bottom_left_radius(radius, Unit::Dp);
    element->set_border_bottom_right_radius(radius, Unit::Dp);
}

} // namespace

ConfigPage::ConfigPage(ResourceId id, Element* parent, uint32_t events_enabled)
    : Element(id, parent, events_enabled, "div", false) {
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_grow(1.0f);
    set_flex_shrink(1.0f);
    set_flex_basis(100.0f, Unit::Percent);
    set_flex_direction(FlexDirection::Column);
    set_justify_content(JustifyContent::SpaceBetween);
    set_width(100.0f, Unit::Percent);
    set_height(100.0f, Unit::Percent);
    ContextId context = get_current_context();
    // The three parts are created in the order in which the column stacks them.
    header = context.create_element<ConfigHeaderFooter>(this, true);
    header->set_display(Display::None);
    body = context.create_element<ConfigBody>(this);
    // Without a footer the page itself forms the bottom edge, so it carries the rounded corners;
    // show_footer() squares them and hide_footer() restores them.
    set_bottom_corners(this, theme::border::radius_lg());
    footer = context.create_element<ConfigHeaderFooter>(this, false);
    footer->set_display(Display::None);
}

ConfigPage::~ConfigPage() = default;

// Returns the same strip on each call, and hiding does not empty it. A caller that shows it
// repeatedly must reuse or clear its earlier children.
ConfigHeaderFooter* ConfigPage::show_header() {
    header->set_display(Display::Flex);
    return header;
}

void ConfigPage::hide_header() {
    header->set_display(Display::None);
}

ConfigHeaderFooter* ConfigPage::show_footer() {
    footer->set_display(Display::Flex);
    set_bottom_corners(this, 0.0f);
    return footer;
}

void ConfigPage::hide_footer() {
    footer->set_display(Display::None);
    set_bottom_corners(this, theme::border::radius_lg());
}

} // namespace trelicui
