// COLR's conversions and its vertex and texel passes, called at their routines in a
// loaded module: the game's worked tables, the stores past a field's range, and the
// image's constants (byte and field scales, grey threshold, 16-bit intensity scale)
// deciding the results they enter.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "colour_world.h"

namespace engine_test {
namespace colour_passes_test {
namespace {

using Rgb = std::array<uint8_t, 3>;

// Each helper places its inputs in guest memory, calls one routine of the loaded module by offset
// and hands the result back as plain values. The tests can therefore compare whole arrays, and
// bytes that a pass should have left alone show up in the comparison too.
class ColourPasses : public ColourWorld {
protected:
    // The base world has to be up before COLR can be acquired, and routine() works from the record
    // that load_colr() stores. A zero record is a fatal failure, so gtest skips the test body and
    // no routine is called through a bad address.
    void SetUp() override {
        ColourWorld::SetUp();
        ASSERT_NE(load_colr(), 0u);
    }

    // Both conversions take three singles followed by three separate output pointers, so one
    // 12-byte block serves as three adjacent floats at out, out + 4 and out + 8.
    std::array<float, 3> convert(uint32_t offset, float a, float b, float c) {
        const uint32_t out = alloc(12);
        caller().single(a).single(b).single(c).word(out).word(out + 4).word(out + 8).call(routine(offset));
        return {float_at(out), float_at(out + 4), float_at(out + 8)};
    }
    std::array<float, 3> to_hsv(float r, float g, float b) { return convert(colr::qzColorRgbToHsv_offset, r, g, b); }
    std::array<float, 3> to_rgb(float h, float s, float v) { return convert(colr::qzColorHsvToRgb_offset, h, s, v); }

    /// Runs a vertex pass with (vertices, count, values...) over `in`; the colours after it.
    std::vector<ColourVertex> vertex_pass(uint32_t offset, const std::vector<ColourVertex>& in,
                                          std::vector<float> values, int32_t count = -1) {
        const uint32_t vertices = make_vertices(in);
        game::kit::GuestCall call = caller();
        // A count of -1 is the default and stands for the whole of `in`; 0 and anything below -1
        // reach the routine as given. A test of negative counts must therefore use -2 or less.
        call.word(vertices).signed_word(count < -1 ? count : (count == -1 ? static_cast<int32_t>(in.size()) : count));
        for (const float value : values) {
            call.single(value);
        }
        call.call(routine(offset));
        // The vertices are checked for stray writes on each run, whatever the test itself
        // compares. The check is not fatal, so the colours are still returned and compared after a
        // failure.
        EXPECT_TRUE(pattern_kept(vertices, static_cast<uint32_t>(in.size())));
        return vertices_at(vertices, static_cast<uint32_t>(in.size()));
    }

    /// Runs a texel pass with (format, bits, bytes, texels, values...) over `texels`; the bytes after it.
    std::vector<uint8_t> texel_pass(uint32_t offset, int32_t format, int32_t bits, std::vector<uint8_t> texels,
                                    std::vector<float> values, int32_t bytes = -1) {
        const uint32_t address = alloc(static_cast<uint32_t>(texels.size()) + 1);
        ram.write_bytes(address, texels);
        game::kit::GuestCall call = caller();
        call.signed_word(format).signed_word(bits);
        // Here any negative value means the full size, while 0 is passed on, so a test can offer
        // texels and ask for none to be processed.
        call.signed_word(bytes < 0 ? static_cast<int32_t>(texels.size()) : bytes).word(address);
        for (const float value : values) {
            call.single(value);
        }
        call.call(routine(offset));
        std::vector<uint8_t> out;
        // The whole block is read back whatever byte count the routine was given, which exposes a
        // write beyond that count inside the block.
        for (uint32_t i = 0; i < texels.size(); ++i) {
            out.push_back(ram.read_u8(address + i));
        }
        return out;
    }
};

Rgb rgb_of(const ColourVertex& v) {
    return {v.rgba[0], v.rgba[1], v.rgba[2]};
}

ColourVertex vertex(uint16_t flag, uint8_t r, uint8_t g, uint8_t b) {
    // The alpha is a fixed, recognisable 0xA5, so a pass that touches it is caught by the alpha
    // check or by comparing whole vertices.
    return {flag, {r, g, b, 0xA5}};
}

TEST_F(ColourPasses, RgbToHsvGivesTheGamesHuesAndGreys) {
    struct Case {
        std::array<float, 3> rgb;
        std::array<float, 3> hsv;
    };
    // Hue is a fraction of a turn, and a grey has no hue, which is reported as -1 and not 0. Pure
    // red is the case with hue 0. Magenta gives 300/360, a positive hue, although green minus blue
    // is negative there. For (0.5, 0.25, 0.25) the saturation is (0.5 - 0.25) / 0.5 = 0.5 and the
    // value is the largest channel, 0.5.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {{0.25f, 0.25f, 0.25f}, {-1.0f, 0.0f, 0.25f}},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f}},
        {{0.0f, 1.0f, 0.0f}, {120.0f / 360.0f, 1.0f, 1.0f}},
        {{0.0f, 0.0f, 1.0f}, {240.0f / 360.0f, 1.0f, 1.0f}},
        {{1.0f, 0.0f, 1.0f}, {300.0f / 360.0f, 1.0f, 1.0f}},
        {{0.5f, 0.25f, 0.25f}, {0.0f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        // The floats are compared exactly, so a change in the order of the arithmetic that moves a
        // last bit fails here.
        EXPECT_EQ(to_hsv(c.rgb[0], c.rgb[1], c.rgb[2]), c.hsv) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
    }
}

TEST_F(ColourPasses, HsvToRgbWalksTheSixSectorsAndWrapsTheHue) {
    // s = v = 1 and the middle of each sector: p = 0, q = t = 0.5.
    const std::array<float, 3> sectors[] = {{1.0f, 0.5f, 0.0f}, {0.5f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.5f},
                                            {0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.5f}};
    for (int i = 0; i < 6; ++i) {
        // For i = 2 the hue is 2.5 / 6; six times that is 2.5, which is sector 2 with fraction
        // 0.5. The division by 6 is not exact in binary, hence the tolerance below.
        const auto rgb = to_rgb((static_cast<float>(i) + 0.5f) / 6.0f, 1.0f, 1.0f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(rgb[k], sectors[i][k], 1e-5f) << "sector " << i << " channel " << k;
        }
    }
    // A whole turn either way lands on hue 0, and a negative hue is raised by one turn: -0.25
    // becomes 0.75, the middle of sector 4. The expected side goes through the same routine, so
    // exact equality is fair.
    EXPECT_EQ(to_rgb(1.0f, 0.75f, 0.5f), to_rgb(0.0f, 0.75f, 0.5f));
    EXPECT_EQ(to_rgb(-1.0f, 0.75f, 0.5f), to_rgb(0.0f, 0.75f, 0.5f));
    EXPECT_EQ(to_rgb(-0.25f, 1.0f, 1.0f), to_rgb(0.75f, 1.0f, 1.0f));
}

TEST_F(ColourPasses, SaturationsAtOrBelowTheImagesGreyThresholdConvertAsGrey) {
    const float threshold = image_f32(colr::state::grey_threshold);
    ASSERT_EQ(threshold, 0.001953125f); // the image's unusual value
    EXPECT_EQ(to_rgb(0.0f, threshold, 0.5f), (std::array<float, 3>{0.5f, 0.5f, 0.5f}));
    // The next float above the threshold is the smallest saturation that must still count as
    // colour. At hue 0 red stays at the value 0.5, while green falls to about 0.5 * (1 - 0.00195)
    // = 0.499. Together with the line before, this fixes the comparison as inclusive.
    const auto above = to_rgb(0.0f, std::nextafter(threshold, 1.0f), 0.5f);
    EXPECT_EQ(above[0], 0.5f);
    EXPECT_LT(above[1], 0.5f);
}

TEST_F(ColourPasses, RgbVertexTableOfTheGame) {
    struct Case {
        std::string name;
        uint32_t routine;
        // A tint takes three target components and then three factors; a modulate takes the three
        // factors alone. A tint factor is the share of the old colour that is kept, so 1 changes
        // nothing and 0 gives the target.
        std::vector<float> values;
        ColourVertex in;
        Rgb out;
    };
    const uint32_t tint = colr::qzColorTintVtxRgb_offset;
    const uint32_t modulate = colr::qzColorModulateVtxRgb_offset;
    // A channel becomes c * f + (1 - f) * 255 * target, cut to a whole number; a flag of 0 uses f
    // cubed, any other flag f itself. With f = 0.5 and target 1, black gives 127.5, stored as 127,
    // or 0.875 * 255 = 223.1, stored as 223, when cubed. Nothing is clamped: a target of 2 gives
    // 510, whose low byte is 254. A negative result is not wrapped in the same way: -127.5 is
    // stored as 255, not 129.
    const Case cases[] = {
        {"tint factor 1, linear", tint, {0.3f, 0.6f, 0.9f, 1, 1, 1}, vertex(1, 17, 128, 250), {17, 128, 250}},
        {"tint factor 1, cubed", tint, {0.3f, 0.6f, 0.9f, 1, 1, 1}, vertex(0, 17, 128, 250), {17, 128, 250}},
        {"tint factor 0 to full", tint, {1, 1, 1, 0, 0, 0}, vertex(1, 3, 4, 5), {255, 255, 255}},
        {"tint half to black, linear", tint, {0, 0, 0, 0.5f, 0.5f, 0.5f}, vertex(1, 200, 200, 200), {100, 100, 100}},
        {"tint half to black, cubed", tint, {0, 0, 0, 0.5f, 0.5f, 0.5f}, vertex(0, 200, 200, 200), {25, 25, 25}},
        {"tint black to (1, .5, 0), linear", tint, {1, 0.5f, 0, 0.5f, 0.5f, 0.5f}, vertex(7, 0, 0, 0), {127, 63, 0}},
        {"tint black to (1, .5, 0), cubed", tint, {1, 0.5f, 0, 0.5f, 0.5f, 0.5f}, vertex(0, 0, 0, 0), {223, 111, 0}},
        {"tint past full wraps", tint, {2, 1, 1, 0, 1, 1}, vertex(1, 9, 9, 9), {254, 9, 9}},
        {"tint below zero stores 255", tint, {-0.5f, 1, 1, 0, 1, 1}, vertex(1, 9, 9, 9), {255, 9, 9}},
        {"modulate half, linear", modulate, {0.5f, 0.5f, 0.5f}, vertex(1, 255, 255, 255), {127, 127, 127}},
        {"modulate half, cubed", modulate, {0.5f, 0.5f, 0.5f}, vertex(0, 255, 255, 255), {31, 31, 31}},
        {"modulate per channel", modulate, {1, 0.5f, 0}, vertex(2, 90, 90, 90), {90, 45, 0}},
    };
    for (const Case& c : cases) {
        const auto out = vertex_pass(c.routine, {c.in}, c.values);
        EXPECT_EQ(rgb_of(out[0]), c.out) << c.name;
        EXPECT_EQ(out[0].flag, c.in.flag) << c.name;
        EXPECT_EQ(out[0].rgba[3], 0xA5) << c.name;
    }
}

TEST_F(ColourPasses, CountsBelowOneChangeNoVertex) {
    const std::vector<ColourVertex> in = {vertex(1, 10, 20, 30), vertex(0, 40, 50, 60)};
    // The values below would turn each vertex white or black if it were processed, so a single
    // pass through the loop is enough to fail. The negative count is -3 because vertex_pass reads
    // -1 as the full count.
    for (const int32_t count : {0, -3}) {
        EXPECT_EQ(vertex_pass(colr::qzColorTintVtxRgb_offset, in, {1, 1, 1, 0, 0, 0}, count), in);
        EXPECT_EQ(vertex_pass(colr::qzColorModulateVtxRgb_offset, in, {0, 0, 0}, count), in);
        EXPECT_EQ(vertex_pass(colr::qzColorTintVtxHsv_offset, in, {0, 0, 1, 0, 0, 0}, count), in);
        EXPECT_EQ(vertex_pass(colr::qzColorModulateVtxHsv_offset, in, {0, 0, 0}, count), in);
    }
}

TEST_F(ColourPasses, HsvRoundTripComesBackWithinOneStepOnEveryGreyAndASample) {
    std::vector<ColourVertex> in;
    for (uint32_t c = 0; c < 256; ++c) {
        const auto grey = static_cast<uint8_t>(c);
        // The low bit alternates the flag, so both the linear and the cubed path are covered. They
        // must agree here, since 1 cubed is still 1.
        in.push_back(vertex(static_cast<uint16_t>(c & 1), grey, grey, grey));
    }
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(53);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int k = 0; k < 500; ++k) {
        in.push_back(vertex(static_cast<uint16_t>(k & 1), static_cast<uint8_t>(byte(random)),
                            static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random))));
    }
    const auto out = vertex_pass(colr::qzColorModulateVtxHsv_offset, in, {1, 1, 1});
    for (size_t i = 0; i < in.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            // Widening to int keeps `was - 1` at -1 for a channel of 0, so 255 cannot pass as one
            // step below 0.
            const int was = in[i].rgba[k];
            const int now = out[i].rgba[k];
            // One step down is accepted because the result is cut to a whole number; a step up is
            // a failure.
            EXPECT_TRUE(now == was || now == was - 1)
                << "vertex " << i << " channel " << k << ": " << was << " -> " << now;
        }
    }
}

TEST_F(ColourPasses, HsvPassesCubeOnlyTheValue) {
    // A half value keeps hue and saturation: every channel halves (an eighth when cubed), within a step.
    const std::vector<ColourVertex> in = {vertex(1, 200, 120, 40), vertex(0, 200, 120, 40)};
    const auto out = vertex_pass(colr::qzColorModulateVtxHsv_offset, in, {1, 1, 0.5f});
    // Scaling the value alone keeps the channels in the ratio 5 : 3 : 1. The factor 0.5 takes 200
    // to 100, and its cube 0.125 takes it to 25.
    const Rgb linear = {100, 60, 20};
    const Rgb cubed = {25, 15, 5};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(out[0].rgba[k], linear[k], 1) << k;
        EXPECT_NEAR(out[1].rgba[k], cubed[k], 1) << k;
    }
}

TEST_F(ColourPasses, HsvVertexTintReachesTheImagesByteScale) {
    const double scale = image_f64(colr::state::byte_scale);
    ASSERT_EQ(scale, 254.0); // the image's unusual value
    // Black toward value 1 with the value factor 0: full value, as the image scales it; the hue of a
    // grey (-1) enters unchanged and the grey comes back grey.
    const auto out = vertex_pass(colr::qzColorTintVtxHsv_offset, {vertex(1, 0, 0, 0), vertex(0, 0, 0, 0)},
                                 {0.25f, 0.5f, 1.0f, 1, 1, 0});
    // The value becomes 0 * 0 + (1 - 0) * 1 = 1, and 1 * 254 = 254. Both flags give the same
    // result because 0 cubed is 0. The hue and saturation factors are 1, so the targets 0.25 and
    // 0.5 must not enter.
    EXPECT_EQ(rgb_of(out[0]), (Rgb{254, 254, 254}));
    EXPECT_EQ(rgb_of(out[1]), (Rgb{254, 254, 254}));
}

TEST_F(ColourPasses, TexelTableOfTheGame) {
    struct Case {
        std::string name;
        uint32_t routine;
        // In this table 4 holds three 5-bit fields and an alpha bit, 2 intensity with alpha and 1
        // intensity alone. The codes 0, 3 and 5 must leave the texels as they are.
        int32_t format;
        // The size selects the layout for formats 1 and 2 and is ignored for format 4. A size
        // without a layout, such as 12 for intensity, changes nothing.
        int32_t bits;
        // An intensity has one channel, so an RGB pass must choose among three values. Modulate
        // uses the largest factor. A tint uses the channel whose target is largest: with targets
        // (0.5, 0.8, 0.8) and blue's factor 0.5, 100 becomes 50 + 0.5 * 0.8 * 255 = 152, while
        // green's factor 0.2 would have given 183.
        std::vector<float> values;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    const uint32_t tint = colr::qzColorTintTexRgb_offset;
    const uint32_t tint_hsv = colr::qzColorTintTexHsv_offset;
    const uint32_t modulate = colr::qzColorModulateTexRgb_offset;
    const uint32_t modulate_hsv = colr::qzColorModulateTexHsv_offset;
    const std::vector<float> halves = {0.5f, 0.5f, 0.5f};
    // Fields are cut to whole numbers and repacked around the alpha. In 0xFFFF each 5-bit 31
    // halves to 15, which packs with the alpha bit to 0x7BDF. In 0xEF each nibble is a 3-bit
    // intensity over one alpha bit: 7 halves to 3, so E becomes 6 and F becomes 7. In 0xF3 the
    // high nibble 15 becomes 7 and the alpha 3 stays. Texels of 16 bits are written high byte
    // first, and a last odd byte is not part of any texel.
    const Case cases[] = {
        {"rgba modulate half", modulate, 4, 16, halves, {0xFF, 0xFF, 0xFF, 0xFE}, {0x7B, 0xDF, 0x7B, 0xDE}},
        {"rgba ignores the bits", modulate, 4, 5, halves, {0xFF, 0xFF}, {0x7B, 0xDF}},
        {"ia4 modulate half", modulate, 2, 4, halves, {0xEF}, {0x67}},
        {"ia8 modulate half", modulate, 2, 8, halves, {0xF3}, {0x73}},
        {"ia16 modulate half", modulate, 2, 16, halves, {0xFF, 0x12}, {0x7F, 0x12}},
        {"i4 modulate half", modulate, 1, 4, halves, {0xFF}, {0x77}},
        {"i8 modulate takes the largest", modulate, 1, 8, {1.0f, 0.5f, 0.25f}, {0xC8}, {0xC8}},
        {"i8 below zero stores all ones", modulate, 1, 8, {-0.5f, -0.5f, -0.5f}, {100}, {0xFF}},
        {"i16 below zero stores all ones", modulate, 1, 16, {-0.5f, -0.5f, -0.5f}, {0, 100}, {0xFF, 0xFF}},
        {"hsv modulate on intensity takes the value", modulate_hsv, 2, 8, {0, 0, 0.5f}, {0xF3}, {0x73}},
        {"rgba tint black", tint, 4, 16, {1, 0.5f, 0, 0.5f, 0.5f, 0.5f}, {0x00, 0x01}, {0x79, 0xC1}},
        {"i8 tint takes blue on a green-blue tie", tint, 1, 8, {0.5f, 0.8f, 0.8f, 0.1f, 0.2f, 0.5f}, {100}, {152}},
        {"i8 tint takes red when it leads", tint, 1, 8, {0.8f, 0.5f, 0.5f, 0.5f, 0, 0}, {100}, {152}},
        {"ia8 hsv tint on the value, alpha kept", tint_hsv, 2, 8, {0, 0, 1, 1, 1, 0.5f}, {0x03}, {0x73}},
        {"ia4 hsv tint: one offset for both", tint_hsv, 2, 4, {0, 0, 1, 1, 1, 0.5f}, {0x11}, {0x77}},
        {"i8 hsv tint changes nothing", tint_hsv, 1, 8, {0, 0, 1, 1, 1, 0.5f}, {0x03}, {0x03}},
        {"format 0 changes nothing", modulate, 0, 16, halves, {0xFF, 0xFF}, {0xFF, 0xFF}},
        {"format 3 changes nothing", modulate, 3, 16, halves, {0xFF, 0xFF}, {0xFF, 0xFF}},
        {"format 5 changes nothing", tint, 5, 16, {1, 1, 1, 0, 0, 0}, {0x00, 0x00}, {0x00, 0x00}},
        {"i12 changes nothing", modulate, 1, 12, halves, {0xFF, 0xFF}, {0xFF, 0xFF}},
        {"odd byte of a halfword block kept", modulate, 2, 16, halves, {0xFF, 0x12, 0xFF}, {0x7F, 0x12, 0xFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texel_pass(c.routine, c.format, c.bits, c.in, c.values), c.out) << c.name;
    }
    // The modulate would darken this texel if it were reached, so a byte count of 0 must stop the
    // pass before its first texel.
    EXPECT_EQ(texel_pass(modulate, 4, 16, {0xFF, 0xFF}, halves, 0), (std::vector<uint8_t>{0xFF, 0xFF}));
}

TEST_F(ColourPasses, TexelTintsReachTheImagesScales) {
    ASSERT_EQ(image_f64(colr::state::field_scale), 30.0); // the image's unusual values
    // In the intensity case below, blue has the largest target and the factor 0, which gives the
    // full scale. Red's or green's factor of 1 would have left the texel at 0, so the result also
    // shows which channel was chosen.
    ASSERT_EQ(image_f32(colr::state::intensity16_scale), 60000.0f);
    // Black toward value 1: each 5-bit field becomes the field scale, 30 (0xF7BC), the alpha bit kept.
    EXPECT_EQ(texel_pass(colr::qzColorTintTexHsv_offset, 4, 16, {0x00, 0x01}, {0, 0, 1, 1, 1, 0}),
              (std::vector<uint8_t>{0xF7, 0xBD}));
    // A 16-bit intensity tinted fully toward 1: the image's 16-bit scale, 60000 (0xEA60).
    EXPECT_EQ(texel_pass(colr::qzColorTintTexRgb_offset, 1, 16, {0x00, 0x00}, {0, 0, 1, 1, 1, 0}),
              (std::vector<uint8_t>{0xEA, 0x60}));
}

} // namespace
} // namespace colour_passes_test
} // namespace engine_test
