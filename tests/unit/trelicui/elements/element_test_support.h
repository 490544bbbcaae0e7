#pragma once
// What the element tests share: the drawn picture of the fixture's document, a held
// pulse clock, blends over the black background and reads of an element's document
// properties.
#include <gtest/gtest.h>

#include <atomic>

#include "../core/ui_test_context.h"
#include "trelicui/element.h"
#include "trelicui/pulse_color.h"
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

/// The fixture with the pulse colour's clock held at a chosen time, the runtime's
/// given back after each test.
class PulseClockTest : public DrawnContextTest {
protected:
    void SetUp() override {
        DrawnContextTest::SetUp();
        set_clock_ms(0);
        trelicui::set_pulse_clock(&held_clock);
    }
    void TearDown() override {
        trelicui::set_pulse_clock(nullptr);
        DrawnContextTest::TearDown();
    }
    static void set_clock_ms(int64_t ms) { clock_ns().store(ms * 1000000); }

private:
    static std::atomic<int64_t>& clock_ns() {
        static std::atomic<int64_t> value{0};
        return value;
    }
    static int64_t held_clock() { return clock_ns().load(); }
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
