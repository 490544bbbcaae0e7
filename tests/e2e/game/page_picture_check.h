#pragma once
// What a page of the game shows, checked by its pixels: its texts, each glyph cell compared
// with the glyph of the image's own font ('QZFT' file, read as the game reads it) scaled as
// the game draws it, and what lies outside the page's own drawing, which must be the page's
// clear colour (or a colour the page draws itself) and nothing an earlier page left. Every
// shot a run keeps is also copied to the walkthrough folder for the contact sheet.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "selection_pages_shots.h"

namespace page_picture_check {

using boot_e2e::selection_pages::Rgb;
using boot_e2e::selection_pages::Shot;

/// A picture in the game's 320 x 240 screen pixels, y from the top.
struct Screen {
    int width = boot_e2e::selection_pages::screen_width;
    int height = boot_e2e::selection_pages::screen_height;
    std::function<Rgb(int x, int y)> at;
};
Screen screen_of(const Shot& shot);

/// One glyph as the font holds it: its advance, its rows and whether each texel inks (both
/// the IA texel's intensity and its alpha at least half).
struct Glyph {
    int width = 0;
    int height = 0;
    std::vector<bool> ink; // width x height, rows from the top
    bool inks(int x, int y) const { return ink[static_cast<size_t>(y * width + x)]; }
};

class ImageFont {
public:
    /// The font file as the game's loader reads it; throws std::runtime_error when it is not one.
    static ImageFont read(std::span<const uint8_t> file);
    /// The glyph of `character`, none when the font has no glyph for it.
    const Glyph* glyph(char character) const;
    /// How far a character moves the pen: its glyph's width, or glyph 0's room for a
    /// character the font lacks, which draws nothing.
    int advance(char character) const;
    /// The text's width as the game measures it: the characters' advances added up.
    int text_width(const std::string& text) const;
    int line_height() const { return glyphs_.empty() ? 0 : glyphs_.front().height; }

private:
    std::string characters_;
    std::vector<Glyph> glyphs_;
};

/// The image's font by its 'QZFT' id: the file the synthetic image holds.
const ImageFont& image_font(uint32_t id);

/// A text as a page draws it: its font and colour, its left edge and top in screen pixels and
/// the scale the game draws its glyphs at.
struct PageText {
    std::string text;
    uint32_t font = 0;
    int left = 0;
    int top = 0;
    Rgb colour{};
    int scale = 1;
    /// The one plain colour the text stands on, when that is near the text's own (a grey text
    /// on a pale panel): a pixel then inks only where it is nearer the text's colour.
    std::optional<Rgb> background = std::nullopt;
};
/// A text centred on `centre_x` as the game centres it (half the text's width to the left).
PageText centred(const std::string& text, uint32_t font, int centre_x, int top, Rgb colour, int scale = 1);

/// How far a text may stand from where the page's data puts it (rounding, the display's
/// filtering), and the part of a glyph cell's pixels that may differ from the glyph.
constexpr int place_slack = 3;
constexpr double glyph_tolerance = 0.12;

/// Empty when every glyph of `text` is drawn from the font's own glyph at about its place.
std::string text_differences(const Screen& screen, const PageText& text);
/// The same with the text's glyphs from `font` in place of the image's font `text.font`;
/// `ink_only` holds only the glyphs' ink to the picture.
std::string text_differences(const Screen& screen, const PageText& text, const ImageFont& font);
std::string text_differences(const Screen& screen, const PageText& text, const ImageFont& font, bool ink_only);
std::string texts_differences(const Screen& screen, const std::vector<PageText>& texts);

/// A text whose digits the page's data does not give (a clock, a speed): `pattern.text` holds
/// the characters it draws, with '#' for a digit. The digits read are those whose glyphs match
/// the picture best at each place; the text so read is then checked as text_differences checks
/// a known one.
struct ReadText {
    std::string text;
    std::string differences;
};
ReadText read_text(const Screen& screen, const PageText& pattern, bool ink_only);

/// A box of screen pixels [x0, x1) x [y0, y1).
struct Box {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool overlaps(const Box& other) const { return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1; }
};
/// The box a text may cover, its slack and its shadow included.
Box text_box(const PageText& text);
/// What the page draws besides its texts: boxes of its own drawing and the colours it shows
/// elsewhere, and pictures, boxes whose pixels may be anything but a text's colour (at any
/// brightness: a colour a picture does not show, a neutral grey is no use on a white picture).
struct PageDrawing {
    Rgb clear{0, 0, 0};
    std::vector<Box> boxes;
    std::vector<Rgb> colours;
    std::vector<Box> pictures;
    std::vector<Rgb> text_colours;
};
/// The texts' differences on `page`: a text over one of its pictures (the game's view, whose
/// pixels may take any colour, the text's too) is held to its glyphs' ink only.
std::string texts_differences(const Screen& screen, const std::vector<PageText>& texts, const PageDrawing& page);
/// Empty when every pixel outside the page's boxes, pictures and texts shows the clear colour
/// or one of the page's colours, and no pixel of its pictures outside its texts shows a text
/// colour; else how many do not and where they lie.
std::string leftover_differences(const Screen& screen, const PageDrawing& page, const std::vector<PageText>& texts);

/// Both checks of a kept shot; the file's name in the message.
std::string page_differences(const std::filesystem::path& shot, const std::vector<PageText>& texts,
                             const PageDrawing& page);

/// The folder the runs' kept shots are copied to: VANTOR_WALKTHROUGH_SHOTS, else
/// "walkthrough-shots" beside the test program's folder; one folder per run inside.
std::filesystem::path walkthrough_folder();
/// Copies a kept shot there as "<run>/<NN>-<page>.png", NN the order it was kept in.
void keep_for_walkthrough(const std::filesystem::path& shot, const std::string& page);

} // namespace page_picture_check
