/*
 * Svg and Image are thin elements that differ in their tag; both take no events and set their
 * source on construction.
 */
#include "trelicui/image.h"

namespace trelicui {

Svg::Svg(ResourceId id, Element* parent, std::string_view source) : Element(id, parent, 0, "svg", false) {
    set_src(source);
}

Svg::~Svg() = default;

Image::Image(ResourceId id, Element* parent, std::string_view source) : Element(id, parent, 0, "img", false) {
    set_src(source);
}

Image::~Image() = default;

} // namespace trelicui
