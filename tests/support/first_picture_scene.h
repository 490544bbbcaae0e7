#pragma once
// The first picture: one F3DEX2 frame as a game builds it, for the tests that follow
// it from the game's graphics task to the window. It clears a 320 x 240 RGBA16
// framebuffer with a fill rectangle, fills a box, draws a smooth-shaded triangle
// through an orthographic projection and the viewport, and draws a textured
// rectangle from a 16 x 16 texture loaded into TMEM as one block; then it syncs and
// ends. Beside the list lie its records (matrices, viewport, vertices, texture) and a
// small made-up microcode (text and data) that the tests register as F3DEX2.
//
// Everything is written as emulated RAM holds it: 32-bit words in host order, at
// physical addresses, through a caller's `put(address, word)`.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace test::first_picture {

constexpr uint32_t width = 320;
constexpr uint32_t height = 240;
constexpr uint32_t framebuffer_bytes = width * height * 2;

// Where the scene's parts lie, from its 8-byte aligned base.
namespace layout {
constexpr uint32_t display_list = 0x000;
constexpr uint32_t projection = 0x400;
constexpr uint32_t model_view = 0x440;
constexpr uint32_t viewport = 0x480;
constexpr uint32_t vertices = 0x490;
constexpr uint32_t texture = 0x500;
constexpr uint32_t ucode_text = 0x700;
constexpr uint32_t ucode_data = 0x800;
constexpr uint32_t bytes = 0x900;
} // namespace layout
constexpr uint32_t ucode_text_bytes = 0x100;
constexpr uint32_t ucode_data_bytes = 0x100;
/// The records are reached through this segment, set to the base by the list.
constexpr uint32_t scene_segment = 1;

struct Rgb {
    int r, g, b;
};

/// RGBA 5551 with alpha set, and the colour it stands for.
constexpr uint16_t rgba5551(int r5, int g5, int b5) {
    return static_cast<uint16_t>((r5 << 11) | (g5 << 6) | (b5 << 1) | 1);
}
constexpr int widen5(int v) {
    return (v << 3) | (v >> 2);
}

constexpr uint16_t background_5551 = rgba5551(4, 8, 16);
constexpr Rgb background = {widen5(4), widen5(8), widen5(16)};
constexpr uint16_t box_5551 = rgba5551(31, 20, 0);
constexpr Rgb box = {widen5(31), widen5(20), widen5(0)};
/// The filled box, corners inclusive (fill mode covers the lower-right edge).
constexpr int box_left = 24, box_top = 24, box_right = 103, box_bottom = 103;

/// The triangle's corners in framebuffer pixels and their colours.
struct Corner {
    int x, y;
    Rgb colour;
};
constexpr std::array<Corner, 3> triangle = {{{230, 24, {255, 0, 0}}, {300, 130, {0, 255, 0}}, {150, 130, {0, 0, 255}}}};

/// The textured rectangle: 64 x 64 pixels showing the 16 x 16 texture four times enlarged.
constexpr int texrect_left = 40, texrect_top = 136, texrect_size = 64;
constexpr uint32_t texture_size = 16;
/// The texture's four 8 x 8 quadrants: upper left, upper right, lower left, lower right.
constexpr std::array<uint16_t, 4> quadrant_5551 = {rgba5551(31, 0, 0), rgba5551(0, 31, 0), rgba5551(0, 0, 31),
                                                   rgba5551(31, 31, 31)};
constexpr std::array<Rgb, 4> quadrant = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};

/// A point of the framebuffer well inside one shape, and the colour it must show.
struct Probe {
    const char* what;
    double x, y; // framebuffer pixels (pixel centres at .5)
    Rgb colour;
};

/// Interior points of every shape and of the background around them.
inline std::vector<Probe> probes() {
    std::vector<Probe> found = {
        {"background, upper left", 8.5, 8.5, background},
        {"background, lower right", 300.5, 220.5, background},
        {"background, between the shapes", 150.5, 180.5, background},
        {"fill box, centre", 64.5, 64.5, box},
        {"fill box, near its corner", 30.5, 98.5, box},
    };
    // The triangle at its centroid and towards each corner: smooth shading blends the
    // corner colours by barycentric weight.
    const auto inside = [](double wa, double wb, double wc) {
        const auto mix = [&](int Rgb::*channel) {
            return static_cast<int>(std::lround(wa * (triangle[0].colour.*channel) + wb * (triangle[1].colour.*channel) +
                                                wc * (triangle[2].colour.*channel)));
        };
        return Probe{"triangle", wa * triangle[0].x + wb * triangle[1].x + wc * triangle[2].x,
                     wa * triangle[0].y + wb * triangle[1].y + wc * triangle[2].y,
                     {mix(&Rgb::r), mix(&Rgb::g), mix(&Rgb::b)}};
    };
    const std::array<std::array<double, 3>, 4> weights = {
        {{1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.7, 0.15, 0.15}, {0.15, 0.7, 0.15}, {0.15, 0.15, 0.7}}};
    const char* names[] = {"triangle, centroid", "triangle, towards the red corner",
                           "triangle, towards the green corner", "triangle, towards the blue corner"};
    for (size_t i = 0; i < weights.size(); ++i) {
        Probe probe = inside(weights[i][0], weights[i][1], weights[i][2]);
        probe.what = names[i];
        found.push_back(probe);
    }
    const char* quadrants[] = {"texture, upper left quadrant", "texture, upper right quadrant",
                               "texture, lower left quadrant", "texture, lower right quadrant"};
    for (int q = 0; q < 4; ++q) {
        const double quarter = texrect_size / 4.0;
        found.push_back({quadrants[q], texrect_left + quarter * (1 + 2 * (q % 2)) + 0.5,
                         texrect_top + quarter * (1 + 2 * (q / 2)) + 0.5, quadrant[q]});
    }
    return found;
}

/// Command words (F3DEX2 and RDP), from their bit layouts.
namespace command {
constexpr uint32_t field(uint32_t value, uint32_t pos, uint32_t bits) {
    return (value & ((1u << bits) - 1u)) << pos;
}
constexpr uint32_t op(uint32_t opcode) {
    return opcode << 24;
}
constexpr uint32_t pixels(int v) { // 10.2 fixed point
    return static_cast<uint32_t>(v) << 2;
}
constexpr uint32_t G_VTX = 0x01, G_TRI1 = 0x05, G_GEOMETRYMODE = 0xD9, G_MTX = 0xDA, G_MOVEWORD = 0xDB,
                   G_MOVEMEM = 0xDC, G_ENDDL = 0xDF, G_TEXRECT = 0xE4, G_RDPHALF_1 = 0xE1, G_RDPHALF_2 = 0xF1,
                   G_RDPLOADSYNC = 0xE6, G_RDPPIPESYNC = 0xE7, G_RDPFULLSYNC = 0xE9, G_SETSCISSOR = 0xED,
                   G_RDPSETOTHERMODE = 0xEF, G_SETTILESIZE = 0xF2, G_LOADBLOCK = 0xF3, G_SETTILE = 0xF5,
                   G_FILLRECT = 0xF6, G_SETFILLCOLOR = 0xF7, G_SETCOMBINE = 0xFC, G_SETTIMG = 0xFD, G_SETCIMG = 0xFF;
constexpr uint32_t G_MW_SEGMENT = 6, G_MV_VIEWPORT = 8;
constexpr uint32_t G_MTX_NOPUSH_BIT = 1, G_MTX_LOAD = 2, G_MTX_PROJECTION = 4; // the push bit is inverted
constexpr uint32_t G_SHADE = 0x4, G_SHADING_SMOOTH = 0x200000;
constexpr uint32_t G_IM_FMT_RGBA = 0, G_IM_SIZ_16b = 2;

// Other modes: dithering off; fill, or one cycle with point sampling, the texture
// filter's bilinear bits set as games set them (clear, they select the YUV conversion),
// and an opaque surface blend (colour in, alpha 1).
constexpr uint32_t no_dither = (3u << 6) | (3u << 4);
constexpr uint32_t texture_filter_bits = 6u << 9;
constexpr uint32_t fill_mode_high = (3u << 20) | no_dither;
constexpr uint32_t one_cycle_high = no_dither | texture_filter_bits;
constexpr uint32_t opaque_surface_low = (3u << 26) | (2u << 18) | (3u << 24) | (2u << 16) | 0x4000u;

/// A one-cycle combine passing `colour` and `alpha` through: (0 - 0) * 0 + input.
constexpr std::array<uint32_t, 2> combine_pass(uint32_t colour, uint32_t alpha) {
    constexpr uint32_t a = 15, b = 15, c = 31, alpha_zero = 7;
    return {op(G_SETCOMBINE) | field(a, 20, 4) | field(c, 15, 5) | field(alpha_zero, 12, 3) |
                field(alpha_zero, 9, 3) | field(a, 5, 4) | field(c, 0, 5),
            field(b, 28, 4) | field(b, 24, 4) | field(alpha_zero, 21, 3) | field(alpha_zero, 18, 3) |
                field(colour, 15, 3) | field(alpha_zero, 12, 3) | field(alpha, 9, 3) | field(colour, 6, 3) |
                field(alpha_zero, 3, 3) | field(alpha, 0, 3)};
}
constexpr uint32_t SHADE_INPUT = 4, TEXEL0_INPUT = 1;
} // namespace command

/// The made-up microcode's two segments, as words.
inline std::vector<uint32_t> ucode_words(uint32_t bytes, uint32_t seed) {
    std::vector<uint32_t> words(bytes / 4);
    uint32_t value = seed;
    for (uint32_t& word : words) {
        value = value * 1664525u + 1013904223u;
        word = value;
    }
    return words;
}
inline std::vector<uint32_t> ucode_text() {
    return ucode_words(ucode_text_bytes, 0x7E47u);
}
inline std::vector<uint32_t> ucode_data() {
    return ucode_words(ucode_data_bytes, 0xDA7Au);
}

/// 16.16 fixed-point matrix words: the integer halves of all sixteen elements, then
/// their fractions, row by row.
inline std::array<uint32_t, 16> matrix_words(const std::array<double, 16>& m) {
    std::array<uint32_t, 16> words{};
    for (uint32_t i = 0; i < 16; i += 2) {
        const auto fixed = [&](uint32_t k) { return static_cast<int32_t>(std::lround(m[k] * 65536.0)); };
        const uint32_t a = static_cast<uint32_t>(fixed(i)), b = static_cast<uint32_t>(fixed(i + 1));
        words[i / 2] = (a & 0xFFFF0000u) | (b >> 16);
        words[8 + i / 2] = (a << 16) | (b & 0xFFFFu);
    }
    return words;
}

/// The opening commands the first picture shares with the engine's frames, written
/// through `emit(w0, w1)`; addresses are as the list names them.
namespace frame_pieces {

/// The viewport record of a whole `width` x `height` screen, through `put(address, word)`:
/// scale and translation (x, y, z, pad) in quarter pixels.
template <class Put>
void viewport_record(Put&& put, uint32_t address, uint32_t width, uint32_t height) {
    const uint32_t half_width = width * 2, half_height = height * 2, half_depth = 0x1FF;
    for (uint32_t part = 0; part < 2; ++part) {
        put(address + 8 * part, (half_width << 16) | half_height);
        put(address + 8 * part + 4, half_depth << 16);
    }
}

/// The RGBA16 colour image at `address`, `width` pixels a line.
template <class Emit>
void colour_image(Emit&& emit, uint32_t width, uint32_t address) {
    using namespace command;
    emit(op(G_SETCIMG) | field(G_IM_FMT_RGBA, 21, 3) | field(G_IM_SIZ_16b, 19, 2) | field(width - 1, 0, 12), address);
}

/// A scissor of the whole `width` x `height` image.
template <class Emit>
void scissor(Emit&& emit, uint32_t width, uint32_t height) {
    using namespace command;
    emit(op(G_SETSCISSOR), field(pixels(static_cast<int>(width)), 12, 12) | field(pixels(static_cast<int>(height)), 0, 12));
}

/// Fill mode, once the pipe has drained.
template <class Emit>
void fill_mode(Emit&& emit) {
    using namespace command;
    emit(op(G_RDPPIPESYNC), 0);
    emit(op(G_RDPSETOTHERMODE) | fill_mode_high, 0);
}

/// A fill in `colour_5551` of the pixels from (left, top) to (right, bottom), both included.
template <class Emit>
void fill(Emit&& emit, uint16_t colour_5551, int left, int top, int right, int bottom) {
    using namespace command;
    emit(op(G_SETFILLCOLOR), (uint32_t{colour_5551} << 16) | colour_5551);
    emit(op(G_FILLRECT) | field(pixels(right), 12, 12) | field(pixels(bottom), 0, 12),
         field(pixels(left), 12, 12) | field(pixels(top), 0, 12));
}

/// One cycle with a shaded opaque surface, once the pipe has drained; `depth_bits` join
/// the mode's low word.
template <class Emit>
void shaded_surface(Emit&& emit, uint32_t depth_bits) {
    using namespace command;
    emit(op(G_RDPPIPESYNC), 0);
    emit(op(G_RDPSETOTHERMODE) | one_cycle_high, opaque_surface_low | depth_bits);
    const std::array<uint32_t, 2> shade = combine_pass(SHADE_INPUT, SHADE_INPUT);
    emit(shade[0], shade[1]);
}

/// The viewport, then the projection and the model view loaded.
template <class Emit>
void view(Emit&& emit, uint32_t viewport, uint32_t projection, uint32_t model_view) {
    using namespace command;
    emit(op(G_MOVEMEM) | field((16 - 1) / 8, 19, 5) | field(G_MV_VIEWPORT, 0, 8), viewport);
    emit(op(G_MTX) | field((64 - 1) / 8, 19, 5) | (G_MTX_NOPUSH_BIT | G_MTX_LOAD | G_MTX_PROJECTION), projection);
    emit(op(G_MTX) | field((64 - 1) / 8, 19, 5) | (G_MTX_NOPUSH_BIT | G_MTX_LOAD), model_view);
}

} // namespace frame_pieces

/// Writes the scene at `base` (physical, 8-byte aligned) drawing into the framebuffer
/// at `framebuffer` (physical); the list starts at base + layout::display_list.
template <class Put>
void write_scene(uint32_t base, uint32_t framebuffer, Put&& put) {
    using namespace command;
    const auto segmented = [](uint32_t offset) { return (scene_segment << 24) | offset; };

    // Records.
    const std::array<double, 16> ortho = {2.0 / width, 0, 0, 0, 0, -2.0 / height, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    const std::array<double, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::array<uint32_t, 16> projection = matrix_words(ortho);
    const std::array<uint32_t, 16> model_view = matrix_words(identity);
    for (uint32_t i = 0; i < 16; ++i) {
        put(base + layout::projection + 4 * i, projection[i]);
        put(base + layout::model_view + 4 * i, model_view[i]);
    }
    frame_pieces::viewport_record(put, base + layout::viewport, width, height);
    for (uint32_t i = 0; i < triangle.size(); ++i) {
        const uint32_t v = base + layout::vertices + 16 * i;
        const Corner& corner = triangle[i];
        put(v, (static_cast<uint32_t>(corner.x) << 16) | static_cast<uint32_t>(corner.y));
        put(v + 4, 0);
        put(v + 8, 0);
        put(v + 12, (static_cast<uint32_t>(corner.colour.r) << 24) | (static_cast<uint32_t>(corner.colour.g) << 16) |
                        (static_cast<uint32_t>(corner.colour.b) << 8) | 0xFFu);
    }
    for (uint32_t y = 0; y < texture_size; ++y) {
        for (uint32_t x = 0; x < texture_size; x += 2) {
            const uint16_t texel = quadrant_5551[(x >= 8 ? 1 : 0) + (y >= 8 ? 2 : 0)];
            put(base + layout::texture + (y * texture_size + x) * 2, (uint32_t{texel} << 16) | texel);
        }
    }
    const std::vector<uint32_t> text = ucode_text(), data = ucode_data();
    for (uint32_t i = 0; i < text.size(); ++i) {
        put(base + layout::ucode_text + 4 * i, text[i]);
    }
    for (uint32_t i = 0; i < data.size(); ++i) {
        put(base + layout::ucode_data + 4 * i, data[i]);
    }

    // The list.
    uint32_t at = base + layout::display_list;
    const auto emit = [&](uint32_t w0, uint32_t w1) {
        put(at, w0);
        put(at + 4, w1);
        at += 8;
    };
    const auto emit_pair = [&](std::array<uint32_t, 2> words) { emit(words[0], words[1]); };

    emit(op(G_MOVEWORD) | field(G_MW_SEGMENT, 16, 8) | field(scene_segment * 4, 0, 16), base);
    frame_pieces::colour_image(emit, width, framebuffer);
    frame_pieces::scissor(emit, width, height);

    // Fill rectangles: the whole screen, then the box.
    frame_pieces::fill_mode(emit);
    frame_pieces::fill(emit, background_5551, 0, 0, width - 1, height - 1);
    frame_pieces::fill(emit, box_5551, box_left, box_top, box_right, box_bottom);

    // The shaded triangle.
    frame_pieces::shaded_surface(emit, 0);
    frame_pieces::view(emit, segmented(layout::viewport), segmented(layout::projection), segmented(layout::model_view));
    emit(op(G_GEOMETRYMODE), G_SHADE | G_SHADING_SMOOTH); // clears every other bit
    emit(op(G_VTX) | field(3, 12, 8) | field(3, 1, 7), segmented(layout::vertices));
    emit(op(G_TRI1) | field(0, 17, 7) | field(1, 9, 7) | field(2, 1, 7), 0);

    // The textured rectangle: the texture as one block into TMEM through tile 7, drawn
    // with tile 0 at a quarter texel a pixel.
    emit(op(G_RDPPIPESYNC), 0);
    emit_pair(combine_pass(TEXEL0_INPUT, TEXEL0_INPUT));
    emit(op(G_SETTIMG) | field(G_IM_FMT_RGBA, 21, 3) | field(G_IM_SIZ_16b, 19, 2), segmented(layout::texture));
    emit(op(G_SETTILE) | field(G_IM_FMT_RGBA, 21, 3) | field(G_IM_SIZ_16b, 19, 2), field(7, 24, 3));
    emit(op(G_RDPLOADSYNC), 0);
    const uint32_t texels = texture_size * texture_size;
    const uint32_t words_per_line = texture_size * 2 / 8;
    emit(op(G_LOADBLOCK), field(7, 24, 3) | field(texels - 1, 12, 12) |
                              field((2048 + words_per_line - 1) / words_per_line, 0, 12));
    emit(op(G_RDPPIPESYNC), 0);
    emit(op(G_SETTILE) | field(G_IM_FMT_RGBA, 21, 3) | field(G_IM_SIZ_16b, 19, 2) | field(words_per_line, 9, 9),
         field(0, 24, 3) | field(4, 14, 4) | field(4, 4, 4)); // masks of 16 texels, wrapping
    emit(op(G_SETTILESIZE), field(0, 24, 3) | field((texture_size - 1) << 2, 12, 12) |
                                field((texture_size - 1) << 2, 0, 12));
    const int right = texrect_left + texrect_size, bottom = texrect_top + texrect_size;
    emit(op(G_TEXRECT) | field(pixels(right), 12, 12) | field(pixels(bottom), 0, 12),
         field(0, 24, 3) | field(pixels(texrect_left), 12, 12) | field(pixels(texrect_top), 0, 12));
    emit(op(G_RDPHALF_1), 0);                                      // s, t = 0
    emit(op(G_RDPHALF_2), field(1u << 8, 16, 16) | field(1u << 8, 0, 16)); // 1/4 in 5.10

    emit(op(G_RDPFULLSYNC), 0);
    emit(op(G_ENDDL), 0);
}

} // namespace test::first_picture
