// The configuration page frame laid out in a context: which strips show, who holds the
// rounded bottom corners, the strips' lines and background, and the body's two columns.
#include <gtest/gtest.h>

#include "../elements/element_test_support.h"
#include "trelicui/config_page.h"
#include "trelicui/theme.h"

namespace config_page_test {
namespace {

using element_test_support::local;
using trelicui::ConfigPage;
using trelicui::Display;
using trelicui::theme::color;
using uidoc::PropertyId;

// Most checks read the local style properties, which are set without a layout pass. Box sizes are
// valid only after frame(), so tests that measure call it first.
class ConfigPageTest : public ui_test::UiContextTest {
protected:
    // The fixed size of 200 by 100 px gives the layout definite space to share out, which the
    // height and width checks need.
    ConfigPage* page() {
        ConfigPage* p = id.create_element<ConfigPage>(root(), 0u);
        p->set_width(200.0f, trelicui::Unit::Px);
        p->set_height(100.0f, trelicui::Unit::Px);
        return p;
    }
    static int display(trelicui::Element* e) { return local(e, PropertyId::display).keyword; }
    static float bottom_radius(trelicui::Element* e, PropertyId corner) { return local(e, corner).number; }
    // Both bottom corners are checked together, since the page and its footer hand them over as a
    // pair.
    static void expect_bottom_corners(trelicui::Element* e, float radius) {
        EXPECT_FLOAT_EQ(bottom_radius(e, PropertyId::border_bottom_left_radius), radius);
        EXPECT_FLOAT_EQ(bottom_radius(e, PropertyId::border_bottom_right_radius), radius);
    }
};

// Style keywords are compared as plain integers, so the enum values are converted once here.
constexpr int none = static_cast<int>(Display::None);
constexpr int flex = static_cast<int>(Display::Flex);

TEST_F(ConfigPageTest, FreshPageShowsOnlyItsBodyWithRoundedBottomCorners) {
    ConfigPage* p = page();
    EXPECT_EQ(p->get_type_name(), "ConfigPage");
    ASSERT_EQ(p->get_children().size(), 3u);
    EXPECT_EQ(p->get_children()[0], p->header);
    EXPECT_EQ(p->get_children()[1], p->body);
    EXPECT_EQ(p->get_children()[2], p->footer);
    EXPECT_EQ(display(p->header), none);
    EXPECT_EQ(display(p->footer), none);
    EXPECT_EQ(display(p->body), flex);
    expect_bottom_corners(p, 16.0f);

    frame();
    // A hidden strip must take no room at all, leaving the height to the body.
    EXPECT_FLOAT_EQ(p->header->get_rml_element()->box().height, 0.0f);
    EXPECT_FLOAT_EQ(p->footer->get_rml_element()->box().height, 0.0f);
    EXPECT_GT(p->body->get_rml_element()->box().height, 0.0f);
}

TEST_F(ConfigPageTest, ShownFooterTakesTheRoundedCornersUntilHiddenAgain) {
    ConfigPage* p = page();
    trelicui::ConfigHeaderFooter* f = p->show_footer();
    EXPECT_EQ(f, p->footer);
    EXPECT_EQ(display(f), flex);
    // Exactly one element is rounded at a time: showing the footer takes the page from 16 to 0 and
    // puts the 16 on the footer, which now forms the bottom edge.
    expect_bottom_corners(p, 0.0f);
    expect_bottom_corners(f, 16.0f);
    // A second call returns the same strip and must not change the corners again.
    EXPECT_EQ(p->show_footer(), f);
    expect_bottom_corners(p, 0.0f);
    frame();
    EXPECT_GT(f->get_rml_element()->box().height, 0.0f);

    p->hide_footer();
    EXPECT_EQ(display(f), none);
    expect_bottom_corners(p, 16.0f);
}

TEST_F(ConfigPageTest, TheRoundedCornersFollowTheThemesLargeRadius) {
    // The radius is shared theme state, read when the corners are set rather than when they are
    // checked. Each call under test runs while the radius is 20, and 16 is put back before the
    // checks. A result of 20 therefore proves that the call read the theme, and later tests find
    // the usual value.
    trelicui::theme::border::set_radius_lg(20.0f);
    ConfigPage* p = page();
    trelicui::ConfigHeaderFooter* f = p->show_footer();
    trelicui::theme::border::set_radius_lg(16.0f);
    expect_bottom_corners(p, 0.0f);
    expect_bottom_corners(f, 20.0f);
    trelicui::theme::border::set_radius_lg(20.0f);
    // Hiding the footer reads the radius afresh: with 20 set at this moment the page gets 20 back,
    // although the theme says 16 by the time of the check.
    p->hide_footer();
    trelicui::theme::border::set_radius_lg(16.0f);
    expect_bottom_corners(p, 20.0f);
}

TEST_F(ConfigPageTest, HeaderShowsAndHidesWithoutTouchingTheCorners) {
    ConfigPage* p = page();
    EXPECT_EQ(p->show_header(), p->header);
    EXPECT_EQ(p->show_header(), p->header);
    EXPECT_EQ(display(p->header), flex);
    // The header sits at the top, so showing it leaves the page's bottom corners at 16; only the
    // footer takes them over.
    expect_bottom_corners(p, 16.0f);
    p->hide_header();
    EXPECT_EQ(display(p->header), none);
}

TEST_F(ConfigPageTest, HeaderHasALineBelowFooterALineAboveBothOnTheShadowBackground) {
    ConfigPage* p = page();
    const trelicui::Color shadow = trelicui::theme::get_color(color::BGShadow);
    const trelicui::Color line = trelicui::theme::get_color(color::BorderSoft);
    // Taken from the theme, like the two colours above, so the test keeps to the theme's values
    // and not to fixed numbers.
    const float width = trelicui::theme::border::width();
    for (trelicui::ConfigHeaderFooter* strip : {p->header, p->footer}) {
        EXPECT_EQ(strip->get_type_name(), "ConfigHeaderFooter");
        EXPECT_EQ(local(strip, PropertyId::background_color).colour, shadow);
        ASSERT_NE(strip->left, nullptr);
        ASSERT_NE(strip->right, nullptr);
        EXPECT_EQ(strip->left->get_navigation_type(), trelicui::NavigationType::Horizontal);
        EXPECT_EQ(strip->right->get_navigation_type(), trelicui::NavigationType::Horizontal);
    }
    EXPECT_FLOAT_EQ(local(p->header, PropertyId::border_bottom_width).number, width);
    EXPECT_EQ(local(p->header, PropertyId::border_bottom_color).colour, line);
    // The property must be absent, not merely zero: each strip sets a line only on the side facing
    // the body.
    EXPECT_FALSE(p->header->properties().contains(PropertyId::border_top_width));
    EXPECT_FLOAT_EQ(local(p->footer, PropertyId::border_top_width).number, width);
    EXPECT_EQ(local(p->footer, PropertyId::border_top_color).colour, line);
    EXPECT_FALSE(p->footer->properties().contains(PropertyId::border_bottom_width));
}

TEST_F(ConfigPageTest, BodyColumnsShareTheWidthEqually) {
    ConfigPage* p = page();
    EXPECT_EQ(p->body->get_type_name(), "ConfigBody");
    frame();
    const float left = p->body->left->get_rml_element()->box().width;
    const float right = p->body->right->get_rml_element()->box().width;
    EXPECT_GT(left, 0.0f);
    // Half a pixel of tolerance allows for layout rounding. A body 200 px wide would give two
    // columns of 100, and the sum check below rules out a gap between them.
    EXPECT_NEAR(left, right, 0.5f);
    EXPECT_NEAR(left + right, p->body->get_rml_element()->box().width, 0.5f);
}

} // namespace
} // namespace config_page_test
