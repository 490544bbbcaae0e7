#include "trelicui/config_page.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

constexpr float column_padding = 16.0f;

// Both columns grow from a full-width basis, so they share the body equally.
Element* make_column(ContextId context, Element* body) {
    Element* column = context.create_element<Element>(body, 0u, "div", false);
    column->set_flex_grow(1.0f);
    column->set_flex_shrink(1.0f);
    column->set_flex_basis(100.0f, Unit::Percent);
    column->set_width_auto();
    column->set_height_auto();
    column->set_padding(column_padding, Unit::Dp);
    return column;
}

} // namespace

ConfigBody::ConfigBody(ResourceId id, Element* parent) : Element(id, parent, 0u, "div", false) {
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_grow(1.0f);
    set_flex_shrink(1.0f);
    set_flex_basis_auto();
    // Shares the page with its header and footer: long columns scroll instead of
    // pushing the footer out of the page.
    set_min_height(0.0f, Unit::Dp);
    set_flex_direction(FlexDirection::Row);
    set_width(100.0f, Unit::Percent);
    const ContextId context = get_current_context();
    left = make_column(context, this);
    right = make_column(context, this);
}

ConfigBody::~ConfigBody() = default;

} // namespace trelicui
