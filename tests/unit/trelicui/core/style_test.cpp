// Typed style setters: the properties they store, their order, fallbacks and memories.
#include "trelicui/style.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "uidoc/keywords.h"

namespace style_test {
namespace {

using trelicui::Style;
using uidoc::Property;
using uidoc::PropertyId;

// Records every set_property in order, as an Element's override would see them.
class RecordingStyle : public Style {
public:
    // The id is logged before the call is forwarded, so the list also keeps repeated writes of one
    // property, which the stored map cannot show. Forwarding to the base is what lets find() read
    // the value back afterwards.
    void set_property(PropertyId id, const Property& property) override {
        order.push_back(id);
        Style::set_property(id, property);
    }
    // Grows with each write and is never cleared, so every sequence to be checked needs a new
    // RecordingStyle.
    std::vector<PropertyId> order;
};

// Null means the property was never stored or has been unset. Many checks below dereference the
// result directly, which relies on a setter having stored that property just before.
const Property* find(const Style& style, PropertyId id) {
    const auto found = style.properties().find(id);
    return found == style.properties().end() ? nullptr : &found->second;
}

// Gives -1 both for an absent property and for one stored with another unit, so a wrong kind of
// value shows up as a failed comparison instead of a null dereference.
int keyword_of(const Style& style, PropertyId id) {
    const Property* p = find(style, id);
    return p && p->unit == uidoc::Unit::keyword ? p->keyword : -1;
}

TEST(Style, LengthsTakeTheirUnitFromTheTable) {
    Style style;
    style.set_width(50, trelicui::Unit::Percent);
    EXPECT_EQ(find(style, PropertyId::width)->unit, uidoc::Unit::percent);
    EXPECT_FLOAT_EQ(find(style, PropertyId::width)->number, 50.0f);
    EXPECT_EQ(find(style, PropertyId::width)->specificity, -1);
    // A unit value of 7 does not make the setter do nothing: the number 50 is still stored, but
    // with unit none.
    style.set_width(50, static_cast<trelicui::Unit>(7));
    EXPECT_EQ(find(style, PropertyId::width)->unit, uidoc::Unit::none);
    EXPECT_FLOAT_EQ(find(style, PropertyId::width)->number, 50.0f);
    style.set_height(-3, trelicui::Unit::Dp);
    EXPECT_EQ(find(style, PropertyId::height)->unit, uidoc::Unit::dp);
    EXPECT_FLOAT_EQ(find(style, PropertyId::height)->number, -3.0f); // no range limits
    // Auto goes into the same width property as a keyword, replacing the length stored above.
    style.set_width_auto();
    EXPECT_TRUE(find(style, PropertyId::width)->is_keyword(uidoc::kw::auto_));
}

// Comparing whole vectors catches a missing, extra or repeated write as well as a swapped one. The
// side order differs between groups: inset starts with top, padding and margin with left, and
// border widths go top, bottom, left, right.
TEST(Style, GroupSettersSetTheirPropertiesInOrder) {
    struct Case {
        std::function<void(Style&)> set;
        std::vector<PropertyId> order;
    };
    const std::vector<Case> cases = {
        {[](Style& s) { s.set_inset(0, trelicui::Unit::Px); },
         {PropertyId::top, PropertyId::left, PropertyId::right, PropertyId::bottom}},
        {[](Style& s) { s.set_padding(1, trelicui::Unit::Px); },
         {PropertyId::padding_left, PropertyId::padding_top, PropertyId::padding_right, PropertyId::padding_bottom}},
        {[](Style& s) { s.set_border_width(1, trelicui::Unit::Px); },
         {PropertyId::border_top_width, PropertyId::border_bottom_width, PropertyId::border_left_width,
          PropertyId::border_right_width}},
        {[](Style& s) { s.set_border_radius(1, trelicui::Unit::Px); },
         {PropertyId::border_top_left_radius, PropertyId::border_top_right_radius, PropertyId::border_bottom_left_radius,
          PropertyId::border_bottom_right_radius}},
        {[](Style& s) { s.set_margin_auto(); },
         {PropertyId::margin_left, PropertyId::margin_top, PropertyId::margin_right, PropertyId::margin_bottom}},
        {[](Style& s) { s.set_border_color(trelicui::Color{1, 2, 3, 4}); },
         {PropertyId::border_top_color, PropertyId::border_bottom_color, PropertyId::border_left_color,
          PropertyId::border_right_color}},
        {[](Style& s) { s.set_flex(1, 0); }, {PropertyId::flex_grow, PropertyId::flex_shrink, PropertyId::flex_basis}},
        {[](Style& s) { s.set_overflow(trelicui::Overflow::Hidden); }, {PropertyId::overflow_x, PropertyId::overflow_y}},
    };
    for (const Case& c : cases) {
        // The setters take a Style&, so their writes reach the recorder through the virtual
        // set_property. A recorder shared between cases would carry the earlier ids along.
        RecordingStyle style;
        c.set(style);
        EXPECT_EQ(style.order, c.order);
    }
    // The order alone says nothing about values, so the last of the four sides is checked too: a
    // zero length still carries its px unit.
    RecordingStyle inset;
    inset.set_inset(0, trelicui::Unit::Px);
    EXPECT_EQ(find(inset, PropertyId::bottom)->unit, uidoc::Unit::px);
}

// The answer to an out-of-range value depends on the setter: flex direction and position keep what
// was stored, align items falls back to flex-start, tab index to none, and visibility stores
// nothing.
TEST(Style, KeywordSettersMapOrIgnoreOutOfRangeValues) {
    Style style;
    style.set_flex_direction(trelicui::FlexDirection::Column);
    EXPECT_EQ(keyword_of(style, PropertyId::flex_direction), uidoc::kw::column);
    style.set_flex_direction(trelicui::FlexDirection::RowReverse);
    EXPECT_EQ(keyword_of(style, PropertyId::flex_direction), uidoc::kw::row_reverse);
    style.set_flex_direction(static_cast<trelicui::FlexDirection>(9));
    EXPECT_EQ(keyword_of(style, PropertyId::flex_direction), uidoc::kw::row_reverse);

    // Center is stored first so that ending on flex-start proves the out-of-range call wrote a
    // fallback and did not just leave the old value.
    style.set_align_items(trelicui::AlignItems::Center);
    style.set_align_items(static_cast<trelicui::AlignItems>(9));
    EXPECT_EQ(keyword_of(style, PropertyId::align_items), uidoc::kw::align_flex_start);

    style.set_position(trelicui::Position::Absolute);
    EXPECT_EQ(keyword_of(style, PropertyId::position), uidoc::kw::position_absolute);
    style.set_position(static_cast<trelicui::Position>(5));
    EXPECT_EQ(keyword_of(style, PropertyId::position), uidoc::kw::position_absolute);

    style.set_tab_index(static_cast<trelicui::TabIndex>(7));
    EXPECT_EQ(keyword_of(style, PropertyId::tab_index), uidoc::kw::none);
    style.set_tab_index_auto();
    EXPECT_EQ(keyword_of(style, PropertyId::tab_index), uidoc::kw::auto_on);

    // The weight is stored as a keyword whose value is the number itself, 700, not an entry of a
    // keyword table.
    style.set_font_weight(700);
    EXPECT_EQ(keyword_of(style, PropertyId::font_weight), 700);

    style.set_cursor(trelicui::Cursor::Default);
    ASSERT_NE(find(style, PropertyId::cursor), nullptr);
    EXPECT_EQ(find(style, PropertyId::cursor)->unit, uidoc::Unit::string);
    EXPECT_EQ(find(style, PropertyId::cursor)->text, "");
    style.set_cursor(static_cast<trelicui::Cursor>(4));
    EXPECT_EQ(find(style, PropertyId::cursor)->text, "");

    // Visibility has not been set on this style before, so a null result shows that the call
    // stored nothing.
    style.set_visibility(static_cast<trelicui::Visibility>(2));
    EXPECT_EQ(find(style, PropertyId::visibility), nullptr);
}

TEST(Style, DisplayIsRememberedAcrossHideAndShow) {
    Style fresh;
    EXPECT_EQ(fresh.get_display(), trelicui::Display::Block);
    fresh.show();
    EXPECT_EQ(keyword_of(fresh, PropertyId::display), uidoc::kw::display_block);

    Style style;
    style.set_display(trelicui::Display::Flex);
    style.hide();
    EXPECT_EQ(style.get_display(), trelicui::Display::None);
    // The second hide matters: if it remembered the current display, None would replace Flex and
    // show() could not bring Flex back.
    style.hide();
    style.show();
    EXPECT_EQ(keyword_of(style, PropertyId::display), uidoc::kw::display_flex);

    Style large;
    // An out-of-range display is stored as block, and block is also what show() restores after
    // None.
    large.set_display(static_cast<trelicui::Display>(20));
    EXPECT_EQ(keyword_of(large, PropertyId::display), uidoc::kw::display_block);
    large.set_display(trelicui::Display::None);
    large.show();
    EXPECT_EQ(keyword_of(large, PropertyId::display), uidoc::kw::display_block);
}

TEST(Style, TransformPrimitivesReplaceTheirOwnKindInPlace) {
    Style style;
    style.set_rotation(90);
    style.set_translate_2d(10, 0, trelicui::Unit::Px);
    // Keeps hold of the list as it is now, rotate 90 then translate 10, to compare with after the
    // next setter has run.
    const auto before = find(style, PropertyId::transform)->transform;
    ASSERT_EQ(before->size(), 2u);
    style.set_rotation(45);
    const auto& after = *find(style, PropertyId::transform)->transform;
    // Still two entries: the second rotation took the place of the first at index 0 instead of
    // being appended, so the order in which the transforms apply is kept.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].kind, uidoc::TransformPrimitive::Kind::rotate);
    EXPECT_FLOAT_EQ(after[0].x, 45.0f);
    EXPECT_EQ(after[1].kind, uidoc::TransformPrimitive::Kind::translate);
    EXPECT_FLOAT_EQ(after[1].x, 10.0f);
    EXPECT_FLOAT_EQ((*before)[0].x, 90.0f); // the old list is not modified
    // A kind not yet in the list is added, taking it from two entries to three.
    style.set_scale_2d(2, 3);
    EXPECT_EQ(find(style, PropertyId::transform)->transform->size(), 3u);
    style.unset_transform();
    EXPECT_EQ(find(style, PropertyId::transform), nullptr);
}

TEST(Style, ThemeColoursTakeTheGivenAlphaLowByte) {
    const trelicui::theme::color index = trelicui::theme::color::PrimaryA50;
    const trelicui::Color theme_colour = trelicui::theme::get_color(index);
    // The theme colour must not be opaque already, or the checks for -1 and 255 below could not
    // tell the theme's own alpha from a given one.
    ASSERT_NE(theme_colour.a, 255);
    Style style;
    // -1 means keep the theme's alpha. It has to be handled before any cut to the low byte, which
    // would turn -1 into 255.
    style.set_background_color(index, -1);
    EXPECT_EQ(find(style, PropertyId::background_color)->colour, theme_colour);
    style.set_background_color(index, 255);
    EXPECT_EQ(find(style, PropertyId::background_color)->colour.a, 255);
    // 256 is 0x100, whose low byte is 0, so the colour becomes fully transparent instead of being
    // clamped to 255. Red still comes from the theme.
    style.set_background_color(index, 256);
    EXPECT_EQ(find(style, PropertyId::background_color)->colour.a, 0);
    EXPECT_EQ(find(style, PropertyId::background_color)->colour.r, theme_colour.r);
}

TEST(Style, TypographySetsSizesInDpThenWeight) {
    RecordingStyle style;
    style.set_typography(trelicui::theme::Typography::Header1);
    const auto& entry = trelicui::theme::get_typography(trelicui::theme::Typography::Header1);
    EXPECT_EQ(style.order, (std::vector<PropertyId>{PropertyId::font_size, PropertyId::letter_spacing,
                                                    PropertyId::line_height, PropertyId::font_weight,
                                                    PropertyId::font_style}));
    EXPECT_EQ(find(style, PropertyId::font_size)->unit, uidoc::Unit::dp);
    EXPECT_FLOAT_EQ(find(style, PropertyId::font_size)->number, entry.font_size);
    // The expected weight comes from the theme's table, so changing the typography there does not
    // break this check.
    EXPECT_EQ(keyword_of(style, PropertyId::font_weight), entry.font_weight);
}

} // namespace
} // namespace style_test
