#pragma once
// Layout boxes: Container is a flex box; ScrollContainer fills its parent and scrolls on
// one axis.
#include <cstdint>

#include "trelicui/element.h"

namespace trelicui {

enum class ScrollDirection : uint32_t { Horizontal = 0, Vertical = 1 };

class Container : public Element {
public:
    Container(ResourceId id, Element* parent, FlexDirection direction, JustifyContent justify,
              uint32_t events_enabled = 0);
    ~Container() override;

    std::string_view get_type_name() const override { return "Container"; }
};

class ScrollContainer : public Element {
public:
    ScrollContainer(ResourceId id, Element* parent, ScrollDirection direction);
    ~ScrollContainer() override;

    std::string_view get_type_name() const override { return "ScrollContainer"; }
};

} // namespace trelicui
