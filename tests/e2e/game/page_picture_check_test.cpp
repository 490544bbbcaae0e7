// The page checks on small pictures drawn here: a text drawn with the font's own glyphs at
// its place (or a pixel or two off, or with its edges blended) passes; a text drawn as
// striped blocks, as empty boxes, with another font's glyphs or with characters its font
// lacks fails and says which; a page with an earlier page's text left outside its own
// drawing fails, and one whose pixels are all its own passes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "page_picture_check.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/front_end_assets.h"

namespace page_picture_check_test {
namespace {

using namespace page_picture_check;

constexpr Rgb black{0, 0, 0};
constexpr Rgb yellow{251, 204, 30};
constexpr Rgb grey{210, 210, 210};
constexpr uint32_t menu_font = synthetic_rom::front_end::menu_font_id;

/// A 320 x 240 picture of one colour that tests draw into.
struct Canvas {
    std::vector<Rgb> pixels = std::vector<Rgb>(320 * 240, black);
    Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y * 320 + x)]; }
    Screen screen() const {
        return {320, 240, [this](int x, int y) { return pixels[static_cast<size_t>(y * 320 + x)]; }};
    }
    /// Draws a text with `font`'s glyphs, `scale` pixels a texel, as the game would.
    void draw(const PageText& text, uint32_t font_id) {
        const ImageFont& font = image_font(font_id);
        int x = text.left;
        for (const char c : text.text) {
            const Glyph* glyph = font.glyph(c);
            if (glyph == nullptr) continue;
            for (int y = 0; y < glyph->height * text.scale; ++y) {
                for (int cx = 0; cx < glyph->width * text.scale; ++cx) {
                    if (glyph->inks(cx / text.scale, y / text.scale)) at(x + cx, text.top + y) = text.colour;
                }
            }
            x += glyph->width * text.scale;
        }
    }
    void fill(const Box& box, Rgb colour) {
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) at(x, y) = colour;
    }
};

/// A font file of the space, 'A' and 'R', 'A' and 'R' side by side in one 16-texel-wide image
/// (at columns 0 and 8), their texels full where `rows` set a bit and half-alpha in the gaps.
std::vector<uint8_t> two_letter_font(const std::array<uint8_t, 3>& rows) {
    using synthetic_rom::Chunk;
    using synthetic_rom::four_cc;
    const auto be16 = [](std::vector<uint8_t>& out, uint32_t v) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    };
    const auto be32 = [&](std::vector<uint8_t>& out, uint32_t v) {
        be16(out, v >> 16);
        be16(out, v & 0xFFFF);
    };
    std::vector<Chunk> chunks;
    Chunk format{four_cc("FRMT"), {}, false};
    be32(format.data, 3);
    be32(format.data, 1);
    chunks.push_back(format);
    chunks.push_back({four_cc("IMAG"), std::vector<uint8_t>(16 * 3, 0x00), false}); // the space
    Chunk letters{four_cc("IMAG"), {}, false};
    for (const uint8_t row : rows) {
        for (int column = 0; column < 16; ++column) {
            const int bit = column < 8 ? column : column - 8;
            letters.data.push_back(bit < 5 && (row >> (4 - bit) & 1) != 0 ? 0xFF : 0xF4);
        }
    }
    chunks.push_back(letters);
    Chunk bitmaps{four_cc("BITM"), {}, true};
    for (const auto& [width, column, image] : {std::array<uint32_t, 3>{4, 0, 0}, {6, 0, 1}, {6, 8, 1}}) {
        be16(bitmaps.data, width);
        be16(bitmaps.data, 16);
        be16(bitmaps.data, column);
        be16(bitmaps.data, 0);
        be32(bitmaps.data, image);
        be16(bitmaps.data, 3);
        be16(bitmaps.data, 0);
    }
    chunks.push_back(bitmaps);
    chunks.push_back({four_cc("STRG"), {' ', 'A', 'R', '!'}, false});
    return synthetic_rom::write_chunk_file(four_cc("QZFT"), chunks);
}

TEST(PagePictureCheck, AFontFileIsReadAsTheGameReadsItPackedGlyphTableIncluded) {
    const ImageFont font = ImageFont::read(two_letter_font({0x0E, 0x11, 0x1F}));
    const Glyph* r = font.glyph('R');
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 6);
    EXPECT_EQ(r->height, 3);
    // The same rows at the glyph's own column; a half-alpha texel does not ink.
    const std::vector<bool> ink = {false, true,  true,  true,  false, false, true, false, false,
                                   false, true,  false, true,  true,  true,  true, true,  false};
    EXPECT_EQ(r->ink, ink);
    EXPECT_EQ(font.glyph('A')->ink, ink);
    EXPECT_EQ(font.glyph('!'), nullptr) << "the character string is cut after the last glyph";
    EXPECT_EQ(font.glyph('B'), nullptr);
    EXPECT_EQ(font.advance('B'), 4) << "glyph 0's room";
    EXPECT_EQ(font.text_width("AR B"), 6 + 6 + 4 + 4);
    EXPECT_EQ(font.line_height(), 3);
    EXPECT_THROW(ImageFont::read(std::vector<uint8_t>{'F', 'O', 'R', 'M'}), std::runtime_error);
    // A blank design reads as a glyph without ink, which no blank place may pass for.
    const ImageFont blank = ImageFont::read(two_letter_font({0, 0, 0}));
    EXPECT_EQ(blank.glyph('R')->ink, std::vector<bool>(18, false));
    const std::string said = text_differences(Canvas().screen(), {"A R", 0, 100, 100, grey}, blank);
    EXPECT_NE(said.find("the font's glyphs for \"AR\" are blank"), std::string::npos) << said;
}

TEST(PagePictureCheck, ATextDrawnWithItsFontsGlyphsNearItsPlacePasses) {
    const PageText text = centred("ONE PLAYER", menu_font, 160, 84, yellow);
    struct Case {
        const char* what;
        int dx, dy;
        bool blended_edges;
    } cases[] = {{"at its place", 0, 0, false}, {"two pixels off", 2, -1, false}, {"edges blended", 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        PageText drawn = text;
        drawn.left += c.dx;
        drawn.top += c.dy;
        canvas.draw(drawn, menu_font);
        if (c.blended_edges) {
            // A filtered picture: the pixel right of each inked one takes some of the colour.
            Canvas blurred = canvas;
            for (int y = 0; y < 240; ++y)
                for (int x = 1; x < 320; ++x)
                    if (canvas.at(x - 1, y).r > 0 && canvas.at(x, y).r == 0) blurred.at(x, y) = {110, 89, 13};
            canvas = blurred;
        }
        EXPECT_EQ(texts_differences(canvas.screen(), {text}), "");
    }
}

TEST(PagePictureCheck, ATextNotDrawnWithItsFontsGlyphsFailsAndSaysWhichGlyphs) {
    const PageText text = centred("RACE", menu_font, 160, 104, grey);
    const Box cells{text.left, text.top, text.left + 24, text.top + 7};
    struct Case {
        const char* what;
        void (*draw)(Canvas&, const PageText&, const Box&);
        const char* said;
    } cases[] = {
        {"nothing drawn", [](Canvas&, const PageText&, const Box&) {}, "'R' at"},
        {"solid boxes", [](Canvas& c, const PageText& t, const Box& b) { c.fill(b, t.colour); }, "'R' at"},
        {"striped blocks",
         [](Canvas& c, const PageText& t, const Box& b) {
             for (int y = b.y0; y < b.y1; y += 2) c.fill({b.x0, y, b.x1, y + 1}, t.colour);
         },
         "pixels differ from the font's glyph"},
        {"another text", [](Canvas& c, const PageText& t, const Box&) { c.draw({"ZZZZ", 0, t.left, t.top, t.colour}, 0); },
         "'R' at"},
        {"in another colour",
         [](Canvas& c, const PageText& t, const Box&) { c.draw({t.text, 0, t.left, t.top, yellow}, 0); }, "'R' at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        c.draw(canvas, text, cells);
        const std::string said = texts_differences(canvas.screen(), {text});
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    // A character the font has no glyph for is named, whatever is drawn.
    Canvas canvas;
    canvas.draw(text, menu_font);
    const std::string said = texts_differences(canvas.screen(), {{"RACE\x7f", menu_font, text.left, text.top, grey}});
    EXPECT_NE(said.find("the font has no glyph for \"\x7f\""), std::string::npos) << said;
}

TEST(PagePictureCheck, OverThePagesPictureATextIsHeldToItsGlyphsInkOnly) {
    // A text drawn over the game's view, where a car of the text's own colour stands behind it.
    const PageText text = centred("RACE", menu_font, 160, 104, yellow);
    const PageDrawing over_view{black, {}, {}, {{0, 0, 320, 240}}, {}};
    const PageDrawing plain{black, {}, {}, {}, {}};
    Canvas car;
    car.fill({text.left - 2, text.top - 2, text.left + 30, text.top + 10}, yellow);
    car.draw(text, menu_font);
    EXPECT_EQ(texts_differences(car.screen(), {text}, over_view), "");
    EXPECT_NE(texts_differences(car.screen(), {text}, plain), "");
    // Glyphs drawn as dark boxes over the view still fail: their ink is missing.
    Canvas boxes;
    boxes.fill({text.left, text.top, text.left + 24, text.top + 7}, {20, 20, 20});
    EXPECT_NE(texts_differences(boxes.screen(), {text}, over_view).find("pixels differ from the font's glyph"),
              std::string::npos);
}

TEST(PagePictureCheck, TheHudsDoubledFontIsComparedAtItsScale) {
    // The numbers font holds the 5 x 7 design doubled: its '1' drawn at scale 1 is its own
    // glyph; the menu font's letters drawn twice as large in its place are not.
    const PageText lap{"1/3", 7, 240, 50, {255, 255, 255}};
    Canvas right;
    right.draw(lap, 7);
    EXPECT_EQ(texts_differences(right.screen(), {lap}), "");
    Canvas wrong;
    wrong.draw({"LAP", menu_font, 240, 50, {255, 255, 255}, 2}, menu_font);
    EXPECT_NE(texts_differences(wrong.screen(), {lap}), "");
}

TEST(PagePictureCheck, ADigitsTextIsReadByTheFontsGlyphsAndAPaleFaceIsToldFromItsGreyText) {
    // The race time in the HUD's small font over its label, its digits not known beforehand.
    constexpr Rgb label{0, 175, 255}, text_grey{175, 175, 175}, pale{208, 210, 212};
    const PageText time{"03:27.58", 8, 212, 32, text_grey};
    Canvas clock;
    clock.fill({208, 28, 292, 48}, label);
    clock.draw(time, 8);
    PageText pattern = time;
    pattern.text = "##:##.##";
    pattern.left += 1; // a pixel off its place
    const ReadText read = read_text(clock.screen(), pattern, false);
    EXPECT_EQ(read.text, "03:27.58");
    EXPECT_EQ(read.differences, "");
    // Striped blocks in the digits' places are read as some digits, and fail.
    Canvas stripes;
    stripes.fill({208, 28, 292, 48}, label);
    for (int y = 32; y < 39; y += 2)
        stripes.fill({212, y, 260, y + 1}, text_grey);
    EXPECT_NE(read_text(stripes.screen(), pattern, false).differences, "");

    // The gear on the gauge's pale face: the face is as bright as the grey, so only nearness
    // to the text's colour tells the glyph's ink from it.
    PageText gear{"G2", 8, 61, 27, text_grey};
    Canvas face;
    face.fill({25, 21, 77, 53}, pale);
    face.draw(gear, 8);
    EXPECT_NE(text_differences(face.screen(), gear), "");
    gear.background = pale;
    EXPECT_EQ(text_differences(face.screen(), gear), "");
    Canvas bare;
    bare.fill({25, 21, 77, 53}, pale);
    PageText gear_pattern = gear;
    gear_pattern.text = "G#";
    EXPECT_NE(read_text(bare.screen(), gear_pattern, false).differences, "");
}

TEST(PagePictureCheck, WhatAnEarlierPageLeftOutsideThePagesDrawingFails) {
    const PageText go = centred("GO", menu_font, 160, 79, yellow);
    const PageDrawing page{black, {{0, 0, 320, 40}}, {{0, 99, 255}}, {}, {}};
    Canvas clean;
    clean.fill({0, 0, 320, 40}, {200, 0, 200}); // the page's frame, in its box
    clean.fill({100, 200, 140, 210}, {0, 99, 255}); // a picture in one of its colours
    clean.draw(go, menu_font);
    EXPECT_EQ(leftover_differences(clean.screen(), page, {go}), "");

    Canvas left_over = clean;
    left_over.draw({"TIME TRIAL", menu_font, 130, 150, grey}, menu_font);
    const std::string said = leftover_differences(left_over.screen(), page, {go});
    EXPECT_NE(said.find("not its clear colour 0,0,0, from 130,150 to"), std::string::npos) << said;
    // The same text where the page draws a text of its own is not a leftover.
    EXPECT_EQ(leftover_differences(left_over.screen(), page, {go, {"TIME TRIAL", menu_font, 130, 150, grey}}), "");

    // On a picture any colour is the page's own but a text's: the earlier text is still found.
    const PageDrawing picture_page{black, {}, {}, {{0, 100, 320, 240}}, {yellow}};
    Canvas picture;
    picture.fill({0, 100, 320, 240}, {255, 255, 255});
    picture.fill({40, 180, 280, 200}, {40, 60, 230}); // the course
    picture.draw(go, menu_font);
    EXPECT_EQ(leftover_differences(picture.screen(), picture_page, {go}), "");
    picture.draw({"TIME TRIAL", menu_font, 130, 150, {125, 102, 15}}, menu_font); // yellow, half as bright
    const std::string on_picture = leftover_differences(picture.screen(), picture_page, {go});
    EXPECT_NE(on_picture.find("of the page's pictures show a text's colour outside its texts, from 130,150 to"),
              std::string::npos)
        << on_picture;
}

} // namespace
} // namespace page_picture_check_test
