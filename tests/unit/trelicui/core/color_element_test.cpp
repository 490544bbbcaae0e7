/*
 * Checks the inline element that colours its text with a theme colour picked by attribute name.
 * One test goes through markup, with the tag registered on the context; the other calls the
 * instancer directly and changes attributes by hand. Both read the result from computed styles, so
 * the document is updated first.
 */
#include "trelicui/color_element.h"

#include <gtest/gtest.h>

#include "trelicui/theme.h"
#include "uidoc/context.h"
#include "uidoc/document.h"
#include "uidoc/keywords.h"

namespace color_element_test {
namespace {

const uidoc::Colour& theme_colour(trelicui::theme::color index) { return trelicui::theme::get_color(index); }

TEST(ColorElement, MarkupSpanTakesItsThemeColourInline) {
    using trelicui::theme::color;
    const struct {
        const char* attribute;
        color expected;
    } cases[] = {{"primary", color::Primary}, {"warning", color::Warning}, {"success", color::Success}};
    for (const auto& c : cases) {
        uidoc::Context context("colour-element");
        // Has to come before the markup is parsed, since the parser makes the element through this
        // registration.
        trelicui::register_color_element(context);
        uidoc::Document* document = context.create_document();
        uidoc::Element* label = document->append_child(document->create_element("div"));
        label->set_inner_markup(std::string("Mode: <trelic-color ") + c.attribute + ">Auto</trelic-color>");
        document->update();
        // The text "Mode: " is the first child and the coloured span the second. It asserts
        // because child(1) is used next.
        ASSERT_EQ(label->child_count(), 2) << c.attribute;
        uidoc::Element* span = label->child(1);
        ASSERT_NE(dynamic_cast<trelicui::ElementColor*>(span), nullptr);
        EXPECT_TRUE(span->computed(uidoc::PropertyId::display).is_keyword(uidoc::kw::display_inline));
        EXPECT_EQ(span->computed(uidoc::PropertyId::color).colour, theme_colour(c.expected)) << c.attribute;
        ASSERT_EQ(span->child_count(), 1);
        // The text node has no colour of its own; it inherits the span's.
        EXPECT_EQ(span->child(0)->computed(uidoc::PropertyId::color).colour, theme_colour(c.expected));
    }
}

TEST(ColorElement, LastChangedAttributeWinsAndRemovalKeepsTheColour) {
    uidoc::Context context("colour-element");
    uidoc::Document* document = context.create_document();
    std::unique_ptr<uidoc::Element> made = trelicui::instance_color_element(*document, "trelic-color");
    ASSERT_NE(made, nullptr);
    // Tag names other than the element's own get null, not a plain element.
    EXPECT_EQ(trelicui::instance_color_element(*document, "div"), nullptr);
    EXPECT_EQ(trelicui::get_color_element_instancer("span"), nullptr);
    // Ownership moves into the document; span is a plain pointer from here on.
    uidoc::Element* span = document->append_child(std::move(made));
    span->set_attribute("danger", "");
    span->set_attribute("secondary", "ignored value");
    // Setting danger and then secondary leaves Secondary, whatever the attribute's value. Removing
    // secondary neither clears the colour nor goes back to danger.
    span->remove_attribute("secondary");
    document->update();
    EXPECT_EQ(span->computed(uidoc::PropertyId::color).colour, theme_colour(trelicui::theme::color::Secondary));
}

} // namespace
} // namespace color_element_test
