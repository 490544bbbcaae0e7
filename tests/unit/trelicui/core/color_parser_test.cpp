/*
 * Checks how colour text becomes RGBA bytes and that the theme's colour, typography and border
 * tables hold their expected values. The parser accepts hex, rgb() and rgba() forms, theme names
 * and CSS names; a table of inputs drives it through one helper. The theme tests read the tables
 * directly, without the parser.
 */
#include "trelicui/color_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "trelicui/theme.h"

namespace color_parser_test {
namespace {

using trelicui::Color;

// Gives nullopt when the parser refuses the text, so the table can hold refusals beside colours.
// Accepted text must also set the property's unit to colour.
std::optional<Color> parse(const std::string& text) {
    const trelicui::PropertyParserColorHack parser;
    uidoc::Property property;
    if (!parser.ParseValue(property, text)) return std::nullopt;
    EXPECT_EQ(property.unit, uidoc::Unit::colour);
    return property.colour;
}

TEST(ColorParser, Table) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    // Short hex doubles each digit: in #f008 the 8 becomes 0x88, or 136. Channels clamp to 0..255,
    // so 300 gives 255 and -5 gives 0, and fractions are cut off: 50% is 127.5 and gives 127. NaN
    // gives 0, and a missing closing bracket is accepted, but a wrong count of channels or hex
    // digits is not. Names ignore case, yet a leading space is refused.
    const std::vector<Case> cases = {
        {"#fff", Color{255, 255, 255, 255}},
        {"#FFFFFF", Color{255, 255, 255, 255}},
        {"#f008", Color{255, 0, 0, 136}},
        {"#12345678", Color{0x12, 0x34, 0x56, 0x78}},
        {"#1a2B3c", Color{0x1a, 0x2b, 0x3c, 255}},
        {"#12345", std::nullopt},
        {"#ggg", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"rgb(300, -5, 50%)", Color{255, 0, 127, 255}},
        {"rgba(0, 0, 0, 0.5)", Color{0, 0, 0, 127}},
        {"rgba(10,20,30,50%)", Color{10, 20, 30, 127}},
        {"rgba(1, 2, 3, 7)", Color{1, 2, 3, 255}},
        {"rgb(1, 2, 3", Color{1, 2, 3, 255}},
        {"rgba(1, 2, 3)", std::nullopt},
        {"rgba(1e300%, nan%, 99999999999999999999, -1e300)", Color{255, 0, 255, 0}},
        {"rgb(1, 2, 3, 4)", std::nullopt},
        {"rgb 1, 2, 3", std::nullopt},
        {"Primary", Color{29, 93, 226, 255}},
        {"primary", Color{29, 93, 226, 255}},
        {"PRIMARY", Color{29, 93, 226, 255}},
        {"SecondaryA50", Color{247, 158, 8, 128}},
        {"AA80", Color{51, 51, 255, 204}},
        {"whitesmoke", Color{245, 245, 245, 255}},
        {"Orange", Color{255, 165, 0, 255}},
        {"transparent", Color{0, 0, 0, 0}},
        {"Player8", Color{255, 186, 118, 255}},
        {" primary", std::nullopt},
        {"notacolour", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Color> got = parse(c.text);
        // Stops the test on a mismatch, so that when got has a value, expected has one too and
        // both can be dereferenced below.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (got) {
            EXPECT_EQ(*got, *c.expected) << '"' << c.text << "\" gave " << int(got->r) << ' ' << int(got->g) << ' '
                                         << int(got->b) << ' ' << int(got->a);
        }
    }
}

// A variant shares red, green and blue with its base, and its alpha is the percentage in its name,
// rounded: 5% of 255 is 12.75 and gives 13, 50% is 127.5 and gives 128. The parser's own 50% gives
// 127, so SecondaryA50 and an rgba() alpha of 0.5 differ by one.
TEST(Theme, AlphaVariantsCarryTheirFamilyColour) {
    using trelicui::theme::color;
    const struct {
        color variant;
        color base;
        uint8_t alpha;
    } cases[] = {
        {color::TextA5, color::Text, 13},        {color::PrimaryA20, color::Primary, 51},
        {color::WarningA30, color::Warning, 77}, {color::DangerA50, color::Danger, 128},
        {color::SuccessA80, color::Success, 204}, {color::WhiteA5, color::White, 13},
        {color::AA30, color::A, 77},
    };
    for (const auto& c : cases) {
        Color expected = trelicui::theme::get_color(c.base);
        expected.a = c.alpha;
        EXPECT_EQ(trelicui::theme::get_color(c.variant), expected) << trelicui::theme::get_color_name(c.variant);
    }
    EXPECT_EQ(trelicui::theme::get_color_name(color::ElevatedBorderHard), "ElevatedBorderHard");
    EXPECT_EQ(trelicui::theme::get_color_name(color::Player8), "Player8");
    // Adding or removing a theme colour means changing this number as well.
    EXPECT_EQ(trelicui::theme::color_count, 93);
}

TEST(Theme, TypographyLineHeightIsTheSizeAndSpacingAFactorOfIt) {
    using trelicui::theme::Typography;
    const auto& header = trelicui::theme::get_typography(Typography::Header1);
    EXPECT_EQ(header.font_size, 68.0f);
    EXPECT_EQ(header.line_height, 68.0f);
    // The spacing is 0.07 of the size, 68 x 0.07 = 4.76. It is a floating-point product, hence the
    // tolerant comparison.
    EXPECT_FLOAT_EQ(header.letter_spacing, 4.76f);
    EXPECT_EQ(header.font_weight, 700);
    const auto& body = trelicui::theme::get_typography(Typography::Body);
    EXPECT_EQ(body.font_size, 20.0f);
    EXPECT_EQ(body.letter_spacing, 0.0f);
    EXPECT_EQ(body.font_weight, 400);
    EXPECT_FLOAT_EQ(trelicui::theme::get_typography(Typography::LabelXS).letter_spacing, 2.52f);
    EXPECT_FLOAT_EQ(trelicui::theme::border::width(), 1.1f);
    EXPECT_EQ(trelicui::theme::border::radius_lg(), 16.0f);
}

} // namespace
} // namespace color_parser_test
