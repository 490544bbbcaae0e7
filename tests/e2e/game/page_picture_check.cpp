/*
 * Holds the texts of a captured screen against the glyphs of the synthetic image's own fonts and
 * returns the differences as text, empty when the picture matches. ImageFont::read turns a font
 * file into ink masks, and image_font keeps one font per id. compare_cell counts the wrong pixels
 * of one glyph; text_differences uses it first to find where the text stands and then to judge its
 * glyphs there. page_differences adds a sweep over the pixels that no text or box of the page
 * accounts for. The last two functions copy shots into a folder per test.
 */
#include "page_picture_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "emulated_ram.h"
#include "environment_value.h"
#include "game/main_segment/lz_decode.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/synthetic_image.h"

namespace page_picture_check {

namespace fs = std::filesystem;

// The screen reads its pixels through a reference to the shot, so the shot must outlive it.
Screen screen_of(const Shot& shot) {
    return {boot_e2e::selection_pages::screen_width, boot_e2e::selection_pages::screen_height,
            [&shot](int x, int y) { return shot.at(x, y); }};
}

namespace {

// Reads a big-endian word: the bytes 00 00 01 02 give 258. A field that runs past the end throws
// instead of reading beyond the span.
uint32_t be32(std::span<const uint8_t> bytes, size_t at) {
    if (at + 4 > bytes.size()) throw std::runtime_error("a font field lies past its chunk");
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}
// The result is signed, so FF FF reads as -1; ImageFont::read raises negative widths and heights
// to 0 for this reason.
int16_t be16(std::span<const uint8_t> bytes, size_t at) {
    if (at + 2 > bytes.size()) throw std::runtime_error("a font field lies past its chunk");
    return static_cast<int16_t>(bytes[at] << 8 | bytes[at + 1]);
}

/// A packed chunk's data unpacked by the game's own decoder, in guest memory as the game has it.
std::vector<uint8_t> unpacked(std::span<const uint8_t> stream) {
    // The stream has 2 MiB before it would reach the destination, and the output may fill 1 MiB
    // from there. The RAM is static and overwritten by each call, so two calls must not overlap in
    // time; image_font makes its calls under its lock.
    constexpr uint32_t source = 0x80100000u, destination = 0x80300000u, capacity = 0x100000u;
    static test::EmulatedRam ram;
    ram.write_bytes(source, std::vector<uint8_t>(stream.begin(), stream.end()));
    const game::main_segment::LzResult result = game::main_segment::lz_decode(
        ram.rdram(), source, static_cast<uint32_t>(stream.size()), destination, capacity);
    if (result.status != game::main_segment::LzStatus::ok) {
        throw std::runtime_error(std::string("a packed font chunk: ") + game::main_segment::lz_status_name(result.status));
    }
    // Takes just the bytes this call wrote, since the RAM behind them may still hold a longer
    // earlier chunk.
    return ram.read_bytes(destination, result.written);
}

} // namespace

ImageFont ImageFont::read(std::span<const uint8_t> file) {
    std::vector<std::vector<uint8_t>> images;
    std::vector<uint8_t> bitmaps;
    std::string characters;
    uint32_t format = 0, size = 0;
    try {
        for (const synthetic_rom::ChunkView& chunk : synthetic_rom::list_chunks(file)) {
            std::span<const uint8_t> data = file.subspan(chunk.data_offset, chunk.size);
            uint32_t tag = chunk.tag;
            // Declared outside the branch below because `data` may point into it until the end of
            // this pass.
            std::vector<uint8_t> unpacked_data;
            // A packed chunk's data begins with the tag of the chunk inside it; the packed stream
            // starts at byte 8. From here on the chunk is handled under that inner tag, as if it
            // had been stored unpacked.
            if (tag == synthetic_rom::gzip_tag) {
                tag = be32(data, 0);
                unpacked_data = unpacked(data.subspan(8));
                data = unpacked_data;
            }
            if (tag == synthetic_rom::four_cc("FRMT")) {
                format = be32(data, 0);
                size = be32(data, 4);
            } else if (tag == synthetic_rom::four_cc("IMAG")) {
                // The order of the images matters: a glyph record names its image by its index in
                // this list.
                images.emplace_back(data.begin(), data.end());
            } else if (tag == synthetic_rom::four_cc("BITM")) {
                bitmaps.assign(data.begin(), data.end());
            } else if (tag == synthetic_rom::four_cc("STRG")) {
                characters.assign(data.begin(), data.end());
            }
        }
    } catch (const synthetic_rom::ChunkFileError& error) {
        throw std::runtime_error(std::string("not a font file: ") + error.what());
    }
    // Both values start at 0, so a file without a FRMT chunk is turned away here too.
    if (format != 3 || size != 1) {
        throw std::runtime_error("the font's texels are not 8-bit IA");
    }
    ImageFont font;
    // A glyph record takes 16 bytes, and a partial one at the end is dropped: 40 bytes make 2
    // glyphs.
    const size_t glyph_count = bitmaps.size() / 16;
    // The loader cuts the character string after the last glyph.
    font.characters_ = characters.substr(0, std::min(characters.size(), glyph_count));
    for (size_t k = 0; k < font.characters_.size(); ++k) {
        // Within a record the width stands at byte 0, the texels per image row at 2, the glyph's
        // first texel at 4, the image index at 8 and the height at 12.
        const size_t record = 16 * k;
        Glyph glyph;
        glyph.width = std::max<int>(0, be16(bitmaps, record));
        const int row = be16(bitmaps, record + 2);
        const int column = be16(bitmaps, record + 4);
        const uint32_t image = be32(bitmaps, record + 8);
        glyph.height = std::max<int>(0, be16(bitmaps, record + 12));
        glyph.ink.assign(static_cast<size_t>(glyph.width * glyph.height), false);
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                // With a row of 64 texels and a first texel of 10, the texel at x 3, y 2 is number
                // 2 * 64 + 10 + 3 = 141. A negative sum becomes a huge size_t, so the bounds check
                // below leaves that texel without ink, like one past the image's end.
                const size_t at = static_cast<size_t>(y * row + column + x);
                if (image < images.size() && at < images[image].size()) {
                    const uint8_t texel = images[image][at];
                    // The high four bits are the intensity and the low four the alpha, and ink
                    // needs at least 8 in both: 0x88 is ink, while 0xF7 (too transparent) and 0x7F
                    // (too dark) are not.
                    glyph.ink[static_cast<size_t>(y * glyph.width + x)] = (texel >> 4) >= 8 && (texel & 0xF) >= 8;
                }
            }
        }
        font.glyphs_.push_back(std::move(glyph));
    }
    return font;
}

// A character's position in characters_ is its index in glyphs_, so the two must stay the same
// length. A character listed twice gets its first glyph. The pointer is good for as long as the
// font lives.
const Glyph* ImageFont::glyph(char character) const {
    const size_t at = characters_.find(character);
    return at == std::string::npos ? nullptr : &glyphs_[at];
}

// A character without a glyph moves the pen by the first glyph's width, and by nothing in a font
// with no glyphs.
int ImageFont::advance(char character) const {
    if (const Glyph* g = glyph(character)) return g->width;
    return glyphs_.empty() ? 0 : glyphs_.front().width;
}

int ImageFont::text_width(const std::string& text) const {
    int width = 0;
    for (const char c : text) width += advance(c);
    return width;
}

// The returned reference stays valid while further fonts are added, because a std::map does not
// move its elements. The lock is held through the reading as well, so two threads cannot build the
// same font at once. If the reading throws, nothing is stored and the next call tries again.
const ImageFont& image_font(uint32_t id) {
    static std::mutex lock;
    static std::map<uint32_t, ImageFont> fonts;
    const std::lock_guard<std::mutex> held(lock);
    if (const auto found = fonts.find(id); found != fonts.end()) return found->second;
    // The font file the image holds, as the game's loader finds it there.
    static const synthetic_rom::SyntheticImage image = synthetic_rom::build_synthetic_image();
    const std::optional<synthetic_rom::PlacedAsset> asset =
        synthetic_rom::find_asset(image, synthetic_rom::font_asset_type, id);
    if (!asset) {
        throw std::invalid_argument("the image has no font " + std::to_string(id));
    }
    const std::span<const uint8_t> file(image.bytes.data() + asset->location, asset->size);
    return fonts.emplace(id, ImageFont::read(file)).first->second;
}

// The width is scaled before it is halved, so an odd width loses its half pixel only at an odd
// scale: a text 25 wide starts 12 left of the centre at scale 1 and 25 left of it at scale 2.
PageText centred(const std::string& text, uint32_t font, int centre_x, int top, Rgb colour, int scale) {
    return {text, font, centre_x - image_font(font).text_width(text) * scale / 2, top, colour, scale};
}

namespace {

/// How a pixel shows the text's colour: a glyph's texel in full, the background, or between
/// the two, where the display's filtering blends a glyph's edge (not counted either way).
enum class Shown { ink, background, blend };
int distance_squared(Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}
// Brightness is the sum of the three channels against the text colour's sum. For a colour of 200,
// 200, 200 (sum 600), a tinted pixel is ink from 360 up, background below 180 and a blend between;
// a pixel without the colour's tint is background at any brightness.
Shown shown(Rgb got, Rgb colour, const std::optional<Rgb>& background) {
    const int full = colour.r + colour.g + colour.b;
    const int level = got.r + got.g + got.b;
    if (Shot::tinted(got, colour) && level * 10 >= full * 6) {
        // A pale background is as bright as the text: only nearness tells them apart.
        const bool nearer_background =
            background && distance_squared(got, *background) <= distance_squared(got, colour);
        return nearer_background ? Shown::background : Shown::ink;
    }
    if (level * 10 < full * 3 || !Shot::tinted(got, colour)) return Shown::background;
    return Shown::blend;
}

struct CellResult {
    int differing = 0;
    int pixels = 0;
};

/// `ink_only`: only the glyph's ink is held to the picture (a text over the game's view, whose
/// pixels between the strokes may take the text's colour).
CellResult compare_cell(const Screen& screen, const Glyph& glyph, const PageText& text, int left, int top,
                        bool ink_only) {
    const int scale = text.scale;
    CellResult result;
    for (int cy = 0; cy < glyph.height * scale; ++cy) {
        for (int cx = 0; cx < glyph.width * scale; ++cx) {
            const int x = left + cx, y = top + cy;
            // Each texel covers a square of scale by scale pixels: at scale 2, cx 4 and 5 both
            // read texel 2.
            const bool want = glyph.inks(cx / scale, cy / scale);
            // Counted before the ink_only test skips the pixel, so the share allowed to differ is
            // taken of the whole cell in both modes.
            ++result.pixels;
            // A place off the screen counts as background, so a glyph that hangs over the edge
            // differs by the ink it loses there.
            const Shown got = x >= 0 && y >= 0 && x < screen.width && y < screen.height
                                  ? shown(screen.at(x, y), text.colour, text.background)
                                  : Shown::background;
            if (ink_only && !want)
                continue;
            if (got != Shown::blend && (got == Shown::ink) != want) ++result.differing;
        }
    }
    return result;
}

/// Most pixels of a cell that may differ.
int allowed(const CellResult& cell) {
    // The 1 lets a cell miss one pixel even when it is so small that its share rounds down to 0.
    return 1 + static_cast<int>(glyph_tolerance * cell.pixels);
}

std::string quoted(const PageText& text) {
    return "\"" + text.text + "\" (font " + std::to_string(text.font) + " at " + std::to_string(text.left) + "," +
           std::to_string(text.top) + ")";
}

} // namespace

std::string text_differences(const Screen& screen, const PageText& text) {
    return text_differences(screen, text, image_font(text.font));
}

std::string text_differences(const Screen& screen, const PageText& text, const ImageFont& font) {
    return text_differences(screen, text, font, false);
}

// Works in three steps: it reports characters the font cannot show, finds the one offset at which
// the whole text fits best, and judges each glyph there by itself. Judging them one by one keeps a
// single wrong character from being lost among many right ones.
std::string text_differences(const Screen& screen, const PageText& text, const ImageFont& font, bool ink_only) {
    std::string differences;
    std::string missing, blank;
    for (const char c : text.text) {
        const Glyph* glyph = font.glyph(c);
        // The search in `missing` names a repeated character once; `blank` is kept the same way.
        if (glyph == nullptr && missing.find(c) == std::string::npos) missing += c;
        // A blank glyph matches any blank place: a character other than the space must ink.
        if (glyph != nullptr && c != ' ' && blank.find(c) == std::string::npos &&
            std::none_of(glyph->ink.begin(), glyph->ink.end(), [](bool ink) { return ink; })) {
            blank += c;
        }
    }
    if (!missing.empty()) {
        differences += "\n  " + quoted(text) + ": the font has no glyph for \"" + missing + "\"";
    }
    if (!blank.empty()) {
        differences += "\n  " + quoted(text) + ": the font's glyphs for \"" + blank + "\" are blank";
    }
    // The text stands where its glyphs match best within the slack; the characters the font
    // lacks only move the pen.
    int best_total = -1, best_dx = 0, best_dy = 0;
    // One offset serves the whole text, as its glyphs move together. On equal totals the first
    // offset tried stays, that is the topmost and then the leftmost.
    for (int dy = -place_slack; dy <= place_slack; ++dy) {
        for (int dx = -place_slack; dx <= place_slack; ++dx) {
            int total = 0, x = text.left + dx;
            for (const char c : text.text) {
                if (const Glyph* glyph = font.glyph(c)) {
                    total += compare_cell(screen, *glyph, text, x, text.top + dy, ink_only).differing;
                }
                x += font.advance(c) * text.scale;
            }
            if (best_total < 0 || total < best_total) {
                best_total = total;
                best_dx = dx;
                best_dy = dy;
            }
        }
    }
    // The pen must advance here exactly as in the search above, or the glyphs would be judged at
    // other places than those the offset was chosen for.
    int x = text.left + best_dx;
    for (const char c : text.text) {
        const Glyph* glyph = font.glyph(c);
        if (glyph == nullptr) {
            x += font.advance(c) * text.scale;
            continue;
        }
        const CellResult cell = compare_cell(screen, *glyph, text, x, text.top + best_dy, ink_only);
        if (cell.differing > allowed(cell)) {
            differences += "\n  " + quoted(text) + ": '" + std::string(1, c) + "' at " + std::to_string(x) + "," +
                           std::to_string(text.top + best_dy) + ": " + std::to_string(cell.differing) + " of " +
                           std::to_string(cell.pixels) + " pixels differ from the font's glyph";
        }
        x += glyph->width * text.scale;
    }
    return differences;
}

std::string texts_differences(const Screen& screen, const std::vector<PageText>& texts) {
    std::string differences;
    for (const PageText& text : texts) differences += text_differences(screen, text);
    return differences;
}

// Reads a text whose digits are not known beforehand. Each '#' in the pattern stands for one
// digit, and the other characters are taken as given: "#/8" can read as "3/8" but not as "3/9".
// The result carries the text read and its differences from the picture, so a poor best guess
// still shows as a mismatch.
ReadText read_text(const Screen& screen, const PageText& pattern, bool ink_only) {
    const ImageFont& font = image_font(pattern.font);
    constexpr char digit = '#';
    // Every place in the slack is read; the reading whose glyphs differ least is the text.
    ReadText best;
    int best_total = -1;
    for (int dy = -place_slack; dy <= place_slack; ++dy) {
        for (int dx = -place_slack; dx <= place_slack; ++dx) {
            std::string text;
            int total = 0, x = pattern.left + dx;
            for (const char c : pattern.text) {
                char chosen = c;
                // -1 means that no candidate has had a glyph yet. If none has, the pattern's own
                // character stays in the text and the total does not grow.
                int fewest = -1;
                for (const char candidate : c == digit ? std::string("0123456789") : std::string(1, c)) {
                    const Glyph* glyph = font.glyph(candidate);
                    if (glyph == nullptr)
                        continue;
                    // Digits are told apart by every pixel of their cells: over the game's view
                    // the ink alone also matches a digit whose strokes are a part of another's.
                    const int differing = compare_cell(screen, *glyph, pattern, x, pattern.top + dy, false).differing;
                    if (fewest < 0 || differing < fewest) {
                        fewest = differing;
                        chosen = candidate;
                    }
                }
                text += chosen;
                total += std::max(0, fewest);
                // The pen moves by the chosen digit's width, so where digits differ in width this
                // choice also decides where the next character is looked for.
                x += font.advance(chosen) * pattern.scale;
            }
            if (best_total < 0 || total < best_total) {
                best_total = total;
                best.text = text;
            }
        }
    }
    PageText read = pattern;
    read.text = best.text;
    // The text read is checked like a known one, with its place searched anew. ink_only takes
    // effect only here, not in the choice of digits above.
    best.differences = text_differences(screen, read, font, ink_only);
    return best;
}

// A text whose box touches one of the page's pictures is held to its ink alone, because the
// picture shows between its strokes; the other texts must match in the pixels around the strokes
// too.
std::string texts_differences(const Screen& screen, const std::vector<PageText>& texts, const PageDrawing& page) {
    std::string differences;
    for (const PageText& text : texts) {
        const Box box = text_box(text);
        const bool over_picture = std::any_of(page.pictures.begin(), page.pictures.end(),
                                              [&](const Box& picture) { return box.overlaps(picture); });
        differences += text_differences(screen, text, image_font(text.font), over_picture);
    }
    return differences;
}

// The box covers every place the slack lets the text take, with one pixel to spare. For a text 50
// wide at left 100, scale 1 and slack s, it runs from 99 - s to 155 + s. leftover_differences
// passes over what lies inside, so a box too small would report the text's own edges and shadow.
Box text_box(const PageText& text) {
    // The soft shadow stands a few pixels right of and below the text.
    constexpr int shadow = 4;
    const ImageFont& font = image_font(text.font);
    return {text.left - place_slack - 1, text.top - place_slack - 1,
            text.left + font.text_width(text.text) * text.scale + place_slack + shadow + 1,
            text.top + font.line_height() * text.scale + place_slack + shadow + 1};
}

namespace {

/// Pixels counted and the box they lie in.
struct Found {
    int count = 0;
    // Starts inside out, with its left and top at the screen's far edges and its right and bottom
    // at 0, so the first pixel sets all four sides: 10,20 gives the box 10,20 to 11,21. The right
    // and bottom sides lie one past the last pixel.
    Box where{boot_e2e::selection_pages::screen_width, boot_e2e::selection_pages::screen_height, 0, 0};
    void add(int x, int y) {
        ++count;
        where = {std::min(where.x0, x), std::min(where.y0, y), std::max(where.x1, x + 1), std::max(where.y1, y + 1)};
    }
    std::string said(const std::string& what) const {
        // Nothing found gives an empty string, which the callers take as no difference.
        if (count == 0) return "";
        return "\n  " + std::to_string(count) + " pixels " + what + ", from " + std::to_string(where.x0) + "," +
               std::to_string(where.y0) + " to " + std::to_string(where.x1) + "," + std::to_string(where.y1);
    }
};

bool in_any(const std::vector<Box>& boxes, int x, int y) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& box) { return box.contains(x, y); });
}
bool near_any(const std::vector<Rgb>& colours, Rgb got) {
    return std::any_of(colours.begin(), colours.end(), [&](Rgb c) { return Shot::near(got, c); });
}

} // namespace

// Finds what should not be on the page, such as remains of an earlier text. Pixels in the boxes of
// the page or its texts are passed over. In a picture only the tint of a text colour is reported,
// as its other colours are not known here; elsewhere a pixel must be near the clear colour or one
// of the page's colours.
std::string leftover_differences(const Screen& screen, const PageDrawing& page, const std::vector<PageText>& texts) {
    std::vector<Box> own;
    for (const PageText& text : texts) own.push_back(text_box(text));
    Found outside, in_pictures;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            // Comes before the test for pictures, so a box lying over a picture exempts the pixels
            // they share.
            if (in_any(own, x, y) || in_any(page.boxes, x, y)) continue;
            const Rgb got = screen.at(x, y);
            if (in_any(page.pictures, x, y)) {
                // A text's colour at any brightness: an earlier text's glyphs blend at their edges.
                if (std::any_of(page.text_colours.begin(), page.text_colours.end(),
                                [&](Rgb c) { return Shot::tinted(got, c); })) {
                    in_pictures.add(x, y);
                }
            } else if (!Shot::near(got, page.clear) && !near_any(page.colours, got)) {
                outside.add(x, y);
            }
        }
    }
    return outside.said("outside the page's drawing are not its clear colour " +
                        boot_e2e::selection_pages::describe(page.clear)) +
           in_pictures.said("of the page's pictures show a text's colour outside its texts");
}

// A shot that cannot be loaded is returned as a difference, so it fails the caller's check like a
// wrong picture. The file's name heads the list only when there is something to list.
std::string page_differences(const fs::path& shot, const std::vector<PageText>& texts, const PageDrawing& page) {
    const Shot picture(shot);
    if (!picture.loaded()) return "\n  " + shot.filename().string() + ": no picture";
    const Screen screen = screen_of(picture);
    const std::string differences = texts_differences(screen, texts, page) + leftover_differences(screen, page, texts);
    return differences.empty() ? "" : "\n" + shot.filename().string() + ":" + differences;
}

// A variable that is set but empty counts as unset. The default lies beside the folder that holds
// the executable: /build/bin/tests gives /build/walkthrough-shots.
fs::path walkthrough_folder() {
    if (const char* set = test::environment_value("VANTOR_WALKTHROUGH_SHOTS"); set != nullptr && *set != '\0') {
        return set;
    }
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "walkthrough-shots";
}

// File errors go into `ignored`, so a shot that cannot be copied does not fail the test that took
// it.
void keep_for_walkthrough(const fs::path& shot, const std::string& page) {
    // One folder per test: a run's shots are numbered in the order it kept them.
    static std::mutex lock;
    static std::map<std::string, int> kept;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string run = test == nullptr ? "run" : std::string(test->test_suite_name()) + "." + test->name();
    // Held through the file work as well as the counting, so that one thread's clearing of the
    // folder cannot remove a shot another has just copied.
    const std::lock_guard<std::mutex> held(lock);
    const fs::path folder = walkthrough_folder() / run;
    std::error_code ignored;
    int& number = kept[run];
    // Only a test's first shot clears its folder, which removes the pictures of an earlier run of
    // the program and keeps those of this one.
    if (number == 0) fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    ++number;
    // The leading zero keeps the names in order when sorted, up to 99 shots: the third begins with
    // "03-" and the twelfth with "12-".
    const std::string prefix = (number < 10 ? "0" : "") + std::to_string(number) + "-";
    fs::copy_file(shot, folder / (prefix + page + ".png"), fs::copy_options::overwrite_existing, ignored);
}

} // namespace page_picture_check
