// The page strip: a header has its line below, a footer its line above and rounded
// bottom corners; both are shadowed rows with two horizontal groups.
#include "trelicui/config_header_footer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "trelicui/theme.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"

namespace config_header_footer_test {
namespace {

using trelicui::ConfigHeaderFooter;
using uidoc::PropertyId;

// Keeps a property that was never set apart from one set to zero, a difference the checks on the
// missing line and the square corners depend on.
std::optional<float> length(const trelicui::Style& style, PropertyId id) {
    const auto found = style.properties().find(id);
    if (found == style.properties().end()) {
        return std::nullopt;
    }
    return found->second.number;
}

TEST(ConfigHeaderFooter, HeaderAndFooterDrawTheirLineOnTheSideFacingThePage) {
    // There is no fixture here, so the test builds the shared UI state itself, before the first
    // context is created, and takes it down again at the end.
    trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
    trelicui::ContextId context = trelicui::create_context(trelicui::create_empty_document());
    context.open();
    struct Case {
        bool is_header;
        PropertyId line;
        PropertyId no_line;
        std::optional<float> bottom_radius;
    };
    const float line = trelicui::theme::border::width();
    // The header has its line at the bottom and no radius set; the footer has its line on top and
    // 16 on both bottom corners.
    for (const Case& c : {Case{true, PropertyId::border_bottom_width, PropertyId::border_top_width, std::nullopt},
                          Case{false, PropertyId::border_top_width, PropertyId::border_bottom_width, 16.0f}}) {
        auto* strip = context.create_element<ConfigHeaderFooter>(context.get_document(), c.is_header);
        EXPECT_EQ(length(*strip, c.line), line) << c.is_header;
        // The opposite side must have no width at all: an explicit zero would fail this check.
        EXPECT_EQ(length(*strip, c.no_line), std::nullopt) << c.is_header;
        EXPECT_EQ(length(*strip, PropertyId::border_bottom_left_radius), c.bottom_radius) << c.is_header;
        EXPECT_EQ(length(*strip, PropertyId::border_bottom_right_radius), c.bottom_radius) << c.is_header;
        EXPECT_EQ(strip->properties().at(PropertyId::background_color).colour,
                  trelicui::theme::get_color(trelicui::theme::color::BGShadow));
        EXPECT_EQ(strip->get_navigation_type(), trelicui::NavigationType::Horizontal);
        // The groups are compared by address and in order, left before right, so swapping them or
        // adding a third child fails. The loop below then relies on both pointers.
        ASSERT_EQ(strip->get_children(), (std::vector<trelicui::Element*>{strip->left, strip->right}));
        for (trelicui::Element* group : {strip->left, strip->right}) {
            EXPECT_TRUE(group->is_navigation_container());
            EXPECT_EQ(group->get_navigation_type(), trelicui::NavigationType::Horizontal);
            EXPECT_EQ(length(*group, PropertyId::column_gap), 8.0f);
        }
        EXPECT_EQ(strip->left->get_type_name(), "Container");
    }
    context.close();
    // Also resets the context table, so the next test finds it as this one did.
    trelicui::destroy_all_contexts();
    // The state goes last, once the contexts have been closed and destroyed.
    trelicui::set_ui_state(nullptr);
}

} // namespace
} // namespace config_header_footer_test
