#pragma once
// What the element tests share: the drawn picture of the fixture's document, blends
// over its black background and reads of an element's document properties.
#include <gtest/gtest.h>

#include "../core/ui_test_context.h"
#include "trelicui/element.h"
#include "trelicui/theme.h"
#include "uidoc/document.h"
#include "uidoc/software_renderer.h"

namespace element_test_support {

/// The fixture with a picture: frame() then draw() renders the shown document.
class DrawnContextTest : public ui_test::UiContextTest {
protected:
    uidoc::SoftwareRenderer& draw() {
        frame();
        picture.clear({0, 0, 0, 255});
        library.render(picture);
        return picture;
    }
    uidoc::SoftwareRenderer picture{200, 100};
};

/// A theme colour at the alpha drawn over opaque black, rounded as the renderer blends.
inline trelicui::Color over_black(trelicui::theme::color color, int alpha) {
    const trelicui::Color& c = trelicui::theme::get_color(color);
    auto channel = [&](uint8_t v) { return static_cast<uint8_t>((v * alpha + 127) / 255); };
    return {channel(c.r), channel(c.g), channel(c.b), 255};
}

/// The theme colour with its alpha replaced, as the colour setters store it.
inline trelicui::Color with_alpha(trelicui::theme::color color, int alpha) {
    trelicui::Color c = trelicui::theme::get_color(color);
    c.a = static_cast<uint8_t>(alpha);
    return c;
}

/// The element's own value of a property on its document element (inline or sheet).
inline const uidoc::Property& local(trelicui::Element* element, uidoc::PropertyId id) {
    static const uidoc::Property none;
    const uidoc::Property* found = element->get_rml_element()->local_property(id);
    return found ? *found : none;
}

inline bool near_colour(trelicui::Color a, trelicui::Color b) {
    auto close = [](int x, int y) { return x - y <= 1 && y - x <= 1; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

} // namespace element_test_support
