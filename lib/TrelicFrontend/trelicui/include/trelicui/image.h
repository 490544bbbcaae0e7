#pragma once
// Pictures by source name: Svg rasterises an SVG file found against the context's base
// folder; Image shows an image queued by name with the render interface (a name never
// queued shows nothing).
#include <string_view>

#include "trelicui/element.h"

namespace trelicui {

class Svg : public Element {
public:
    Svg(ResourceId id, Element* parent, std::string_view source);
    ~Svg() override;

    std::string_view get_type_name() const override { return "Svg"; }
};

class Image : public Element {
public:
    Image(ResourceId id, Element* parent, std::string_view source);
    ~Image() override;

    std::string_view get_type_name() const override { return "ImageView"; }
};

} // namespace trelicui
