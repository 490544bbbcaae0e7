#include "drawn_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace drawn_text {

namespace {

// A pixel is at an edge of ink when its luminance steps by more than this to a neighbour.
constexpr int edge_step = 32;
// Edges this close (px) belong to one line: glyphs and the words of a line join, lines do not.
constexpr int join_across = 16;
constexpr int join_down = 3;
// A glyph's ink, scaled to the box FreeType's glyph needs, correlates at least this well.
constexpr double least_correlation = 0.75;
// Glyphs that touch (no column without ink between them) are matched together.
constexpr size_t most_touching_glyphs = 3;

/// A grey picture of floats, rows packed.
struct Grey {
    int width = 0;
    int height = 0;
    std::vector<float> values;
    float at(int x, int y) const { return values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    float& at(int x, int y) { return values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

Grey luminance(const Picture& picture) {
    Grey grey{picture.width, picture.height, std::vector<float>(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))};
    for (size_t i = 0; i < grey.values.size(); ++i) {
        grey.values[i] = 0.299f * picture.rgb[i * 3] + 0.587f * picture.rgb[i * 3 + 1] + 0.114f * picture.rgb[i * 3 + 2];
    }
    return grey;
}

/// Boxes of the places where edges cluster into lines.
std::vector<Box> line_boxes(const Grey& grey) {
    const int w = grey.width;
    const int h = grey.height;
    std::vector<unsigned char> edge(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = 0; y + 1 < h; ++y) {
        for (int x = 0; x + 1 < w; ++x) {
            const float here = grey.at(x, y);
            if (std::abs(grey.at(x + 1, y) - here) > edge_step || std::abs(grey.at(x, y + 1) - here) > edge_step) {
                edge[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 1;
            }
        }
    }
    // Components of the edges grown by the joining distances; each box is its edges' own extent.
    std::vector<int> label(edge.size(), -1);
    std::vector<Box> boxes;
    std::vector<std::pair<int, int>> stack;
    for (int sy = 0; sy < h; ++sy) {
        for (int sx = 0; sx < w; ++sx) {
            const size_t start = static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx);
            if (!edge[start] || label[start] >= 0) continue;
            const int id = static_cast<int>(boxes.size());
            int x0 = sx, x1 = sx, y0 = sy, y1 = sy;
            label[start] = id;
            stack.assign(1, {sx, sy});
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                for (int ny = std::max(0, y - join_down); ny <= std::min(h - 1, y + join_down); ++ny) {
                    for (int nx = std::max(0, x - join_across); nx <= std::min(w - 1, x + join_across); ++nx) {
                        const size_t k = static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
                        if (edge[k] && label[k] < 0) {
                            label[k] = id;
                            stack.emplace_back(nx, ny);
                        }
                    }
                }
            }
            boxes.push_back({x0, y0, x1 - x0 + 2, y1 - y0 + 2});
        }
    }
    std::erase_if(boxes, [](const Box& b) { return b.height < 6 || b.height > 200 || b.width < 4; });
    return boxes;
}

/// How much of the ink colour each pixel of the box holds: 0 for the box's background
/// (its most common luminance), 1 for the colour furthest from it.
Grey coverage(const Grey& grey, const Box& box) {
    std::array<int, 256> histogram{};
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            ++histogram[static_cast<size_t>(std::clamp(static_cast<int>(grey.at(x, y)), 0, 255))];
        }
    }
    const float background = static_cast<float>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    Grey out{box.width, box.height, std::vector<float>(static_cast<size_t>(box.width) * static_cast<size_t>(box.height))};
    float furthest = 1.0f;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            out.at(x, y) = std::abs(grey.at(box.x + x, box.y + y) - background);
            furthest = std::max(furthest, out.at(x, y));
        }
    }
    for (float& v : out.values) v /= furthest;
    return out;
}

struct Piece {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0; // ink extent, inclusive, in the image it was cut from
};

/// The runs of columns with ink, each with its rows of ink.
std::vector<Piece> cut_into_pieces(const Grey& ink) {
    constexpr float inked = 0.3f;
    std::vector<Piece> pieces;
    bool in_piece = false;
    for (int x = 0; x <= ink.width; ++x) {
        int top = ink.height, bottom = -1;
        for (int y = 0; x < ink.width && y < ink.height; ++y) {
            if (ink.at(x, y) > inked) top = std::min(top, y), bottom = std::max(bottom, y);
        }
        if (bottom >= 0) {
            if (!in_piece) pieces.push_back({x, x, top, bottom});
            Piece& p = pieces.back();
            p.x1 = x, p.y0 = std::min(p.y0, top), p.y1 = std::max(p.y1, bottom);
            in_piece = true;
        } else {
            in_piece = false;
        }
    }
    return pieces;
}

/// Pearson correlation of the piece's ink with the expected glyphs at the same pixel size,
/// at the best of a few offsets (where a glyph lands in its pixels varies by a pixel).
double correlation(const Grey& ink, const Piece& piece, const Grey& expected, const Piece& wanted) {
    constexpr int shift = 2;
    const int w = std::max(piece.x1 - piece.x0, wanted.x1 - wanted.x0) + 1 + 2 * shift;
    const int h = std::max(piece.y1 - piece.y0, wanted.y1 - wanted.y0) + 1 + 2 * shift;
    auto value = [](const Grey& g, int x, int y) { return x < 0 || y < 0 || x >= g.width || y >= g.height ? 0.0 : double(g.at(x, y)); };
    double best = -1.0;
    for (int dy = -shift; dy <= shift; ++dy) {
        for (int dx = -shift; dx <= shift; ++dx) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            for (int y = -shift; y < h - shift; ++y) {
                for (int x = -shift; x < w - shift; ++x) {
                    const double a = value(ink, piece.x0 + x, piece.y0 + y);
                    const double b = value(expected, wanted.x0 + x - dx, wanted.y0 + y - dy);
                    sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b;
                }
            }
            const double n = static_cast<double>(w) * h;
            const double va = saa - sa * sa / n;
            const double vb = sbb - sb * sb / n;
            if (va > 0 && vb > 0) best = std::max(best, (sab - sa * sb / n) / std::sqrt(va * vb));
        }
    }
    return best;
}

std::vector<char32_t> code_points(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + static_cast<size_t>(k) < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

/// The text as FreeType draws it at one size: its coverage, and where each glyph's ink is.
struct Rendering {
    Grey picture;
    std::vector<Piece> glyphs; // one per character that is not a space
};

class Font {
public:
    explicit Font(const std::filesystem::path& file) {
        if (FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, file.c_str(), 0, &face_) != 0) face_ = nullptr;
    }
    ~Font() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    bool loaded() const { return face_ != nullptr; }

    /// The text drawn at the pixel size whose first glyph's ink is `ink_height` px high,
    /// as near as a whole size comes.
    const Rendering& render_for_first_glyph(const std::vector<char32_t>& text, int ink_height) {
        const auto first = std::find_if(text.begin(), text.end(), [](char32_t c) { return c != U' '; });
        const char32_t glyph = first == text.end() ? U' ' : *first;
        // Ink grows with the size: start near the size a proportion gives, then step.
        constexpr int probe = 100;
        const int at_probe = std::max(1, glyph_height(glyph, probe));
        const int guess = std::max(4, ink_height * probe / at_probe);
        int best_size = guess, best_error = 1 << 30;
        for (int size = std::max(4, guess - 3); size <= guess + 3; ++size) {
            const int error = std::abs(glyph_height(glyph, size) - ink_height);
            if (error < best_error) best_error = error, best_size = size;
        }
        const auto cached = renderings_.find(best_size);
        if (cached != renderings_.end()) return cached->second;
        return renderings_.emplace(best_size, render(text, best_size)).first->second;
    }

private:
    int glyph_height(char32_t c, int size) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
        if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) return 0;
        return static_cast<int>(face_->glyph->bitmap.rows);
    }

    Rendering render(const std::vector<char32_t>& text, int size) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
        // Glyphs side by side with a pixel of room, so each is a piece of its own.
        Rendering out;
        const int ascent = size * 2;
        out.picture = Grey{static_cast<int>(text.size()) * (size * 2 + 2) + 4, size * 4, {}};
        out.picture.values.assign(static_cast<size_t>(out.picture.width) * static_cast<size_t>(out.picture.height), 0.0f);
        int pen = 2;
        for (char32_t c : text) {
            if (c == U' ') continue;
            if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) {
                out.glyphs.push_back({pen, pen, ascent, ascent});
                pen += 2;
                continue;
            }
            const FT_Bitmap& bitmap = face_->glyph->bitmap;
            Piece piece{pen, pen, out.picture.height, -1};
            for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
                for (int col = 0; col < static_cast<int>(bitmap.width); ++col) {
                    const float v = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
                    const int x = pen + col;
                    const int y = ascent - face_->glyph->bitmap_top + row;
                    if (v <= 0.0f || x >= out.picture.width || y < 0 || y >= out.picture.height) continue;
                    out.picture.at(x, y) = v;
                    if (v > 0.3f) {
                        piece.x1 = std::max(piece.x1, x), piece.y0 = std::min(piece.y0, y), piece.y1 = std::max(piece.y1, y);
                    }
                }
            }
            if (piece.y1 < 0) piece.y0 = piece.y1 = ascent;
            out.glyphs.push_back(piece);
            pen += static_cast<int>(bitmap.width) + 2;
        }
        return out;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::map<int, Rendering> renderings_; // by pixel size, for the one text asked for
};

Piece joined(const std::vector<Piece>& glyphs, size_t from, size_t count) {
    Piece p = glyphs[from];
    for (size_t k = from + 1; k < from + count; ++k) {
        p.x1 = glyphs[k].x1, p.y0 = std::min(p.y0, glyphs[k].y0), p.y1 = std::max(p.y1, glyphs[k].y1);
    }
    return p;
}

/// Whether the line's pieces from `start` on are the text's glyphs in order: each piece
/// one to a few touching glyphs, of their size and height beside the first, and of their
/// shape; then the extent of those pieces. From a start, as a line may hold other words or
/// a button's edges beside the text.
std::optional<Piece> pieces_spell(const Grey& ink, const std::vector<Piece>& pieces, size_t start,
                                  const Rendering& expected) {
    const std::vector<Piece>& glyphs = expected.glyphs;
    if (glyphs.empty() || start >= pieces.size()) return std::nullopt;
    const int line_top = pieces[start].y0;
    const int text_top = glyphs.front().y0;
    const size_t m = pieces.size();
    const size_t n = glyphs.size();
    // reached[i][j]: the pieces from `start` to before i are the first j glyphs.
    std::vector<std::vector<char>> reached(m + 1, std::vector<char>(n + 1, 0));
    reached[start][0] = 1;
    for (size_t i = start; i < m; ++i) {
        const Piece& p = pieces[i];
        const int pw = p.x1 - p.x0 + 1, ph = p.y1 - p.y0 + 1;
        for (size_t j = 0; j < n; ++j) {
            if (!reached[i][j]) continue;
            for (size_t k = 1; k <= most_touching_glyphs && j + k <= n; ++k) {
                const Piece g = joined(glyphs, j, k);
                const int gw = g.x1 - g.x0 + 1, gh = g.y1 - g.y0 + 1;
                const int slack = std::max(2, gh / 5);
                const bool sized = std::abs(ph - gh) <= slack && std::abs(pw - gw) <= std::max(3, gw / 4);
                const bool placed = std::abs((p.y0 - line_top) - (g.y0 - text_top)) <= slack;
                if (sized && placed && correlation(ink, p, expected.picture, g) >= least_correlation) {
                    reached[i + 1][j + k] = 1;
                }
            }
        }
    }
    for (size_t i = start + 1; i <= m; ++i) {
        if (reached[i][n] == 0) continue;
        Piece run = pieces[start];
        for (size_t k = start + 1; k < i; ++k) {
            run.x1 = pieces[k].x1, run.y0 = std::min(run.y0, pieces[k].y0), run.y1 = std::max(run.y1, pieces[k].y1);
        }
        return run;
    }
    return std::nullopt;
}

} // namespace

Picture load_png(const std::filesystem::path& file) {
    Picture picture;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
    if (pixels == nullptr) return {};
    picture.rgb.assign(pixels, pixels + static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
    stbi_image_free(pixels);
    return picture;
}

TextFinder::TextFinder(std::filesystem::path font_file) : font_file_(std::move(font_file)) {}

std::optional<Box> TextFinder::find(const Picture& picture, const std::string& text) const {
    if (!picture.loaded()) return std::nullopt;
    Font font(font_file_);
    if (!font.loaded()) return std::nullopt;
    const Grey grey = luminance(picture);
    const std::vector<char32_t> codes = code_points(text);
    for (const Box& box : line_boxes(grey)) {
        const Grey ink = coverage(grey, box);
        const std::vector<Piece> pieces = cut_into_pieces(ink);
        const size_t glyphs = static_cast<size_t>(std::count_if(codes.begin(), codes.end(), [](char32_t c) { return c != U' '; }));
        if (pieces.empty() || pieces.size() * most_touching_glyphs < glyphs) continue;
        for (size_t start = 0; start + (glyphs + most_touching_glyphs - 1) / most_touching_glyphs <= pieces.size(); ++start) {
            const Rendering& expected = font.render_for_first_glyph(codes, pieces[start].y1 - pieces[start].y0 + 1);
            if (const std::optional<Piece> run = pieces_spell(ink, pieces, start, expected)) {
                return Box{box.x + run->x0, box.y + run->y0, run->x1 - run->x0 + 1, run->y1 - run->y0 + 1};
            }
        }
    }
    return std::nullopt;
}

std::string TextFinder::describe_lines(const Picture& picture) const {
    if (!picture.loaded()) return "no picture";
    std::ostringstream out;
    const Grey grey = luminance(picture);
    for (const Box& box : line_boxes(grey)) {
        out << "(" << box.x << "," << box.y << " " << box.width << "x" << box.height << ": "
            << cut_into_pieces(coverage(grey, box)).size() << " glyphs) ";
    }
    return out.str();
}

} // namespace drawn_text
