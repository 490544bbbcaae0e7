// The pulse colour at chosen times, pseudo and focus borders laid out and drawn around
// their parent, and the flex and scroll containers.
#include <gtest/gtest.h>

#include "element_test_support.h"
#include "trelicui/container.h"
#include "trelicui/pseudo_border.h"
#include "trelicui/pulse_color.h"

namespace borders_and_containers_test {
namespace {

using element_test_support::DrawnContextTest;
using element_test_support::PulseClockTest;
using element_test_support::local;
using element_test_support::with_alpha;
using trelicui::Color;
using trelicui::theme::color;
using uidoc::PropertyId;

Color secondary() { return trelicui::theme::get_color(color::Secondary); }
Color secondary_light() { return trelicui::theme::get_color(color::SecondaryL); }

// One period runs from the light colour at its start to the dark one at its middle and back. 375
// of 750 ms is the middle, and 750 * 7 + 375 = 5625 ms leaves the same 375 after seven whole
// periods. At 250 and 750 of 1000 ms the colour is halfway, once falling and once rising. A period
// of 0 gives the light colour.
TEST_F(PulseClockTest, PulseSwingsFromSecondaryLightToSecondaryAndBack) {
    struct Case {
        int64_t ms;
        uint32_t period;
        Color expected;
    };
    const Color low = secondary();
    const Color high = secondary_light();
    // A quarter period in: halfway, truncated per channel.
    auto halfway = [&](uint8_t a, uint8_t b) {
        // Computed in float and then cut off, not rounded: between 101 and 200 the middle is
        // 150.5, which becomes 150. Rounding here could make the exact comparison below differ by
        // one.
        return static_cast<uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * 0.5f);
    };
    const Color quarter{halfway(low.r, high.r), halfway(low.g, high.g), halfway(low.b, high.b),
                        halfway(low.a, high.a)};
    for (const Case& c : {Case{0, 750, high}, Case{375, 750, low}, Case{750, 750, high}, Case{750 * 7 + 375, 750, low},
                          Case{250, 1000, quarter}, Case{750, 1000, quarter}, Case{123, 0, high}}) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms of " << c.period);
        set_clock_ms(c.ms);
        EXPECT_EQ(trelicui::get_pulse_color(c.period), c.expected);
    }
}

TEST_F(PulseClockTest, FocusBorderPulsesOnlyWhileItsParentHasFocus) {
    // A focusable parent 40 px square at (50, 20), the border 4.4 px outside it.
    trelicui::Element* parent = id.create_element<trelicui::Element>(root(), 0u);
    parent->set_position(trelicui::Position::Absolute);
    parent->set_left(50.0f, trelicui::Unit::Px);
    parent->set_top(20.0f, trelicui::Unit::Px);
    parent->set_width(40.0f, trelicui::Unit::Px);
    parent->set_height(40.0f, trelicui::Unit::Px);
    trelicui::FocusBorder* border = id.create_element<trelicui::FocusBorder>(parent, false);
    EXPECT_EQ(border->get_type_name(), "FocusBorder");
    // Inside the outline's 2.2 px left border, which starts 4.4 px left of the parent.
    auto outline = [&] { return draw().pixel(46, 40); };
    const Color black{0, 0, 0, 255};

    EXPECT_EQ(outline(), black);
    // Without focus the border is still laid out, but its colour has alpha 0, so the black
    // background shows through.
    EXPECT_EQ(local(border, PropertyId::border_left_color).colour, with_alpha(color::PrimaryL, 0));
    // Focus is read from the parent's "focus" style, not from the border's own. Enabling it is
    // enough to start the pulse.
    parent->set_style_enabled("focus", true);
    set_clock_ms(375);
    EXPECT_EQ(outline(), secondary());
    set_clock_ms(750);
    EXPECT_EQ(outline(), secondary_light());
    // Losing focus has to restore the transparent colour. Merely stopping the pulse would leave
    // the last light colour on screen.
    parent->set_style_enabled("focus", false);
    EXPECT_EQ(outline(), black);
    EXPECT_EQ(local(border, PropertyId::border_left_color).colour, with_alpha(color::PrimaryL, 0));
}

TEST_F(DrawnContextTest, OutlinesSurroundOrLineTheirParent) {
    struct Case {
        bool inside;
        float width;
        float gap;
        bool focus_border;
        bool wide;
        // Positive values push the edge outward and negative ones pull it inward. The expected
        // left is 50 minus this, and the expected width is 40 plus twice this.
        float expected_inset; // the outline's box edge from the parent's, outward
        float expected_width;
    };
    const float g = trelicui::theme::border::width();
    // A focus border is 2g wide, with a gap of 2g or, when wide, 4g. An outside border of width 3
    // and gap 2 starts 5 px out: left 45, width 50. An inside border ignores its gap of 9 and
    // moves in by its own width: left 53, width 34. A width of -1 falls back to the theme's width.
    const Case cases[] = {
        {false, 0.0f, 0.0f, true, false, 4.0f * g, 2.0f * g}, // 4.4
        {false, 0.0f, 0.0f, true, true, 6.0f * g, 2.0f * g},  // 6.6
        {false, 3.0f, 2.0f, false, false, 5.0f, 3.0f},
        {true, 3.0f, 9.0f, false, false, -3.0f, 3.0f},
        {true, -1.0f, 0.0f, false, false, -g, g},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inside << " " << c.width << " " << c.wide);
        trelicui::Element* parent = id.create_element<trelicui::Element>(root(), 0u);
        parent->set_position(trelicui::Position::Absolute);
        parent->set_left(50.0f, trelicui::Unit::Px);
        parent->set_top(20.0f, trelicui::Unit::Px);
        parent->set_width(40.0f, trelicui::Unit::Px);
        parent->set_height(30.0f, trelicui::Unit::Px);
        // The two branches create different types, so the cast on the first gives the conditional
        // expression a common pointer type.
        trelicui::Element* outline =
            c.focus_border
                ? static_cast<trelicui::Element*>(id.create_element<trelicui::FocusBorder>(parent, c.wide))
                : id.create_element<trelicui::PseudoBorder>(parent, c.inside, c.width, c.gap);
        frame();
        const uidoc::LayoutBox& box = outline->get_rml_element()->box();
        // Multiples of the theme's border width are not exact in float, hence a tolerance instead
        // of equality.
        EXPECT_NEAR(outline->get_absolute_left(), 50.0f - c.expected_inset, 1e-3);
        EXPECT_NEAR(outline->get_absolute_top(), 20.0f - c.expected_inset, 1e-3);
        EXPECT_NEAR(box.width, 40.0f + 2.0f * c.expected_inset, 1e-3);
        EXPECT_NEAR(box.height, 30.0f + 2.0f * c.expected_inset, 1e-3);
        EXPECT_NEAR(box.border.left, c.expected_width, 1e-3);
        // The outline ignores the pointer, so events over it can still reach the elements beneath.
        EXPECT_TRUE(local(outline, PropertyId::pointer_events).is_keyword(uidoc::kw::none));
        root()->remove_child(parent->get_resource_id(), true);
    }
}

TEST_F(DrawnContextTest, ContainerIsAFlexBoxOfTheGivenDirection) {
    trelicui::Container* row = id.create_element<trelicui::Container>(
        root(), trelicui::FlexDirection::Column, trelicui::JustifyContent::FlexEnd,
        trelicui::events(trelicui::EventType::Click));
    EXPECT_EQ(row->get_type_name(), "Container");
    EXPECT_EQ(row->get_events_enabled(), trelicui::event_mask(trelicui::EventType::Click));
    // The height leaves free space along the column. Without it, packing at the end would look the
    // same as packing at the start.
    row->set_height(100.0f, trelicui::Unit::Px);
    trelicui::Element* child = id.create_element<trelicui::Element>(row, 0u);
    child->set_height(10.0f, trelicui::Unit::Px);
    frame();
    EXPECT_FLOAT_EQ(child->get_absolute_top(), 90.0f); // packed at the column's end
}

TEST_F(DrawnContextTest, ScrollContainerFillsItsParentAndScrollsOnItsAxis) {
    trelicui::Element* parent = id.create_element<trelicui::Element>(root(), 0u);
    parent->set_display(trelicui::Display::Flex);
    parent->set_flex_direction(trelicui::FlexDirection::Column);
    parent->set_width(120.0f, trelicui::Unit::Px);
    parent->set_height(60.0f, trelicui::Unit::Px);
    trelicui::ScrollContainer* scroll =
        id.create_element<trelicui::ScrollContainer>(parent, trelicui::ScrollDirection::Vertical);
    EXPECT_EQ(scroll->get_type_name(), "ScrollContainer");
    trelicui::Element* last = nullptr;
    for (int i = 0; i < 5; ++i) {
        last = id.create_element<trelicui::Element>(scroll, 0u);
        last->set_height(30.0f, trelicui::Unit::Px);
        // Flex items shrink by default, so without this the five 30 px rows could be squeezed into
        // the 60 px parent and leave nothing to scroll.
        last->set_flex_shrink(0.0f);
    }
    frame();
    const uidoc::LayoutBox& box = scroll->get_rml_element()->box();
    EXPECT_TRUE(local(scroll, PropertyId::overflow_y).is_keyword(static_cast<int>(trelicui::Overflow::Auto)));
    // The container takes the parent's size and not that of its rows, which add up to 5 * 30 = 150
    // px of scrollable height.
    EXPECT_FLOAT_EQ(box.height, 60.0f);
    EXPECT_FLOAT_EQ(box.width, 120.0f);
    EXPECT_FLOAT_EQ(scroll->get_rml_element()->scroll_height(), 150.0f);
    last->scroll_into_view();
    frame();
    // The last row spans 120 to 150. Bringing its lower edge into a 60 px view needs an offset of
    // 150 - 60 = 90.
    EXPECT_FLOAT_EQ(scroll->get_scroll_top(), 90.0f);

    trelicui::ScrollContainer* across =
        id.create_element<trelicui::ScrollContainer>(root(), trelicui::ScrollDirection::Horizontal);
    EXPECT_TRUE(local(across, PropertyId::overflow_x).is_keyword(static_cast<int>(trelicui::Overflow::Auto)));
    // Only the chosen axis receives an overflow value. The other property is left unset, not set
    // to some default.
    EXPECT_FALSE(across->properties().contains(PropertyId::overflow_y));
    EXPECT_FLOAT_EQ(across->properties().at(PropertyId::max_width).number, 100.0f);
}

} // namespace
} // namespace borders_and_containers_test
