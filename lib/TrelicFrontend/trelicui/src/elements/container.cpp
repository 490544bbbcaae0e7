/*
 * Two layout boxes: Container is a flex box with a chosen direction and justification, and
 * ScrollContainer fills its parent and scrolls along one axis.
 */
#include "trelicui/container.h"

namespace trelicui {

Container::Container(ResourceId id, Element* parent, FlexDirection direction, JustifyContent justify,
                     uint32_t events_enabled)
    : Element(id, parent, events_enabled, "div", false) {
    set_display(Display::Flex);
    set_flex_direction(direction);
    set_justify_content(justify);
}

Container::~Container() = default;

ScrollContainer::ScrollContainer(ResourceId id, Element* parent, ScrollDirection direction)
    : Element(id, parent, 0, "div", false) {
    set_flex(1.0f, 1.0f, 100.0f, Unit::Percent);
    set_width(100.0f, Unit::Percent);
    set_height(100.0f, Unit::Percent);
    switch (direction) {
    case ScrollDirection::Vertical:
        // The size limit is set on the scrolling axis only: it holds the box to its parent's
        // height, so that longer content overflows and scrolls instead of stretching the box.
        set_max_height(100.0f, Unit::Percent);
        set_overflow_y(Overflow::Auto);
        break;
    case ScrollDirection::Horizontal:
        set_max_width(100.0f, Unit::Percent);
        set_overflow_x(Overflow::Auto);
        break;
    }
}

ScrollContainer::~ScrollContainer() = default;

} // namespace trelicui
