/*
 * Draws small meshes into targets of a few pixels and compares the result with values worked out
 * by hand. A test creates a renderer, sets the transform, scissor or texture it needs, draws
 * through Mesh::draw with a translation, and reads pixels back. Rectangles come from quad, and
 * coverage_picture turns a target into text where the shape alone matters. Renderer state and
 * pixels last from one draw to the next, so tests with several stages clear the target or reset
 * the state in between.
 */
#include "uidoc/software_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "uidoc/matrix.h"
#include "uidoc/mesh.h"

namespace software_renderer_test {
using namespace uidoc;

// Lists the corners clockwise from the top left, with y pointing down, and cuts the rectangle
// along the diagonal from (x0, y0) to (x1, y1). The default texture coordinates stretch the whole
// texture over it.
Mesh quad(float x0, float y0, float x1, float y1, Colour c, Vector2f uv0 = {0, 0}, Vector2f uv1 = {1, 1}) {
    Mesh m;
    m.vertices = {{{x0, y0}, c, uv0}, {{x1, y0}, c, {uv1.x, uv0.y}}, {{x1, y1}, c, uv1}, {{x0, y1}, c, {uv0.x, uv1.y}}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

/// The pixels whose alpha is not zero, as a picture of '#' and '.' rows.
std::string coverage_picture(const SoftwareRenderer& r) {
    std::string out;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            // Works on alpha, so it suits targets that start out transparent; one cleared to an
            // opaque colour would be '#' throughout.
            out += r.pixel(x, y).a != 0 ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

TEST(SoftwareRenderer, FillsPixelsWhoseCentresAreInsideWithTopLeftEdgesOwningTies) {
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        const char* picture;
    };
    // Pixel n has its centre at n + 0.5. From 1 to 3 the centres 1.5 and 2.5 are covered; from 0.5
    // to 2.5 it is 0.5 and 1.5, as 2.5 lies on the right edge; between 1.1 and 1.4 there is none.
    const Case cases[] = {
        {"whole pixels", 1, 1, 3, 3, "....\n.##.\n.##.\n....\n"},
        // Centres exactly on the left and top edges are in, on the right and bottom out.
        {"edges through centres", 0.5f, 0.5f, 2.5f, 1.5f, "##..\n....\n....\n....\n"},
        {"no centre covered", 1.1f, 1.1f, 1.4f, 3.9f, "....\n....\n....\n....\n"},
    };
    for (const Case& c : cases) {
        SoftwareRenderer r(4, 4);
        quad(c.x0, c.y0, c.x1, c.y1, {255, 255, 255, 255}).draw(r, {0, 0});
        EXPECT_EQ(coverage_picture(r), c.picture) << c.name;
    }
}

TEST(SoftwareRenderer, TrianglesSharingAnEdgeDrawEachPixelOnceInEitherWinding) {
    // Half-transparent: a pixel drawn twice would come out darker.
    SoftwareRenderer r(6, 6);
    // On white, one layer of black at alpha 128 leaves 255 * (1 - 128/255) = 127. A second layer
    // would leave about 63, which the loop below would catch.
    r.clear({255, 255, 255, 255});
    Mesh m;
    const Colour c{0, 0, 0, 128};
    m.vertices = {{{0.3f, 0.7f}, c, {}}, {{5.6f, 0.2f}, c, {}}, {{5.1f, 5.9f}, c, {}}, {{0.2f, 5.3f}, c, {}}};
    m.indices = {0, 1, 2, 2, 0, 3}; // the second triangle wound the other way
    m.draw(r, {0, 0});
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const uint8_t v = r.pixel(x, y).r;
            EXPECT_TRUE(v == 255 || v == 127) << x << "," << y << " " << int(v);
        }
    }
    // The loop also accepts 255, for pixels outside the shape, so an empty target would pass it;
    // this pixel shows that something was drawn.
    EXPECT_EQ(r.pixel(3, 3).r, 127);
}

TEST(SoftwareRenderer, BlendsStraightAlphaSourceOver) {
    SoftwareRenderer r(1, 1);
    // The target is itself half-transparent, so the alpha sum is tested too; over an opaque target
    // the result would be 255 for whatever source.
    r.clear({200, 100, 0, 128});
    quad(0, 0, 1, 1, {0, 40, 255, 64}).draw(r, {0, 0});
    // sa = 64/255; colour = src·sa + dst·(1−sa); alpha = sa + da·(1−sa).
    const double sa = 64.0 / 255.0;
    const Colour expected{static_cast<uint8_t>(std::lround(200 * (1 - sa))),
                          static_cast<uint8_t>(std::lround(40 * sa + 100 * (1 - sa))),
                          static_cast<uint8_t>(std::lround(255 * sa)),
                          static_cast<uint8_t>(std::lround(255 * (sa + (128.0 / 255.0) * (1 - sa))))};
    EXPECT_EQ(r.pixel(0, 0), expected);
    // The literal pins the formula above: red is 200 * 0.749 = 149.8, so 150, and alpha is 64 +
    // 128 * 0.749 = 159.9, so 160.
    EXPECT_EQ(expected, (Colour{150, 85, 64, 160}));
}

TEST(SoftwareRenderer, InterpolatesVertexColoursAtPixelCentres) {
    SoftwareRenderer r(4, 4);
    Mesh m;
    // With legs of 4, a point weighs the second vertex by x / 4, the third by y / 4 and the first
    // by the rest. Each vertex has a channel of its own, so a channel reads as weight * 255: 0.75
    // gives 191 and 0.125 gives 32.
    m.vertices = {{{0, 0}, {255, 0, 0, 255}, {}}, {{4, 0}, {0, 255, 0, 255}, {}}, {{0, 4}, {0, 0, 255, 255}, {}}};
    m.indices = {0, 1, 2};
    m.draw(r, {0, 0});
    // The centre (0.5, 0.5) weighs the vertices 0.75, 0.125, 0.125.
    EXPECT_EQ(r.pixel(0, 0), (Colour{191, 32, 32, 255}));
    // (2.5, 0.5): 0.25, 0.625, 0.125.
    EXPECT_EQ(r.pixel(2, 0), (Colour{64, 159, 32, 255}));
}

TEST(SoftwareRenderer, ScissorClipsInTargetPixelsWhateverTheTransform) {
    SoftwareRenderer r(8, 8);
    const Matrix4 half = Matrix4::scaling(0.5f, 0.5f);
    r.set_transform(half.m.data());
    r.enable_scissor_region(true);
    // Left 2, top 1, width 3, height 2: columns 2 to 4 and rows 1 to 2, not halved by the
    // transform.
    r.set_scissor_region(2, 1, 3, 2);
    // The clear is expected to fill the whole target although the scissor is on: the pixels
    // outside it must be blue below.
    r.clear({0, 0, 255, 255});
    quad(0, 0, 16, 16, {255, 0, 0, 128}).draw(r, {0, 0});
    // Inside the scissor the half-transparent red over blue, exactly; outside untouched.
    const Colour blended{128, 0, 127, 255};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(r.pixel(x, y), (in ? blended : Colour{0, 0, 255, 255})) << x << "," << y;
        }
    }
    r.enable_scissor_region(false);
    r.set_transform(half.m.data());
    // Clearing to transparent removes the opaque blue, which would make the alpha check at (2, 2)
    // fail. The 4-unit quad is halved to 2 pixels, so (1, 1) is inside and (2, 2) is not.
    r.clear({0, 0, 0, 0});
    quad(0, 0, 4, 4, {255, 255, 255, 255}).draw(r, {0, 0});
    EXPECT_EQ(r.pixel(1, 1).a, 255);
    EXPECT_EQ(r.pixel(2, 2).a, 0);
}

TEST(SoftwareRenderer, AddsTheTranslationBeforeTheTransform) {
    SoftwareRenderer r(6, 1);
    const Matrix4 twice = Matrix4::scaling(2.0f, 1.0f);
    r.set_transform(twice.m.data());
    quad(0, 0, 1, 1, {255, 255, 255, 255}).draw(r, {1, 0});
    // (0..1 + 1) × 2 = 2..4; scaling first would give 1..3.
    EXPECT_EQ(coverage_picture(r), "..##..\n");
    // A null transform means none: the same quad and translation now cover 1 to 2 instead of 2 to
    // 4.
    r.set_transform(nullptr);
    r.clear({0, 0, 0, 0});
    quad(0, 0, 1, 1, {255, 255, 255, 255}).draw(r, {1, 0});
    EXPECT_EQ(coverage_picture(r), ".#....\n");
}

TEST(SoftwareRenderer, SamplesTexturesBilinearlyAroundTexelCentresClampedToTheEdge) {
    SoftwareRenderer r(4, 2);
    const uint8_t texels[] = {0, 0, 0, 255, 255, 255, 255, 255};
    TextureHandle t = 0;
    ASSERT_TRUE(r.generate_texture(t, texels, {2, 1}));
    // Two texels over four pixels: the centre of pixel x falls at (x + 0.5) / 4 * 2 - 0.5 in
    // texels, so pixel 1 is at 0.25 and blends to 0.25 * 255, rounded to 64.
    Mesh m = quad(0, 0, 4, 1, {255, 255, 255, 255});
    m.texture = t;
    m.draw(r, {0, 0});
    // Texel positions of the centres: -0.25 (clamped), 0.25, 0.75, 1.25 (clamped).
    const uint8_t expected[] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(r.pixel(x, 0).r, expected[x]) << x;
    }
    // Texel-aligned, modulated by the vertex colour: the texels exactly.
    Mesh aligned = quad(0, 1, 2, 2, {255, 128, 255, 255});
    aligned.texture = t;
    aligned.draw(r, {0, 0});
    // At one pixel per texel the centres hit texels 0 and 1 exactly, so nothing is blended. White
    // times the vertex green of 128 gives 128, and black stays black.
    EXPECT_EQ(r.pixel(0, 1), (Colour{0, 0, 0, 255}));
    EXPECT_EQ(r.pixel(1, 1), (Colour{255, 128, 255, 255}));
}

TEST(SoftwareRenderer, LoadsOnlyRegisteredSourcesAndForgetsReleasedTextures) {
    SoftwareRenderer r(2, 2);
    TextureHandle t = 0;
    Vector2i size;
    EXPECT_FALSE(r.load_texture(t, size, "icons/Caret.svg"));
    EXPECT_FALSE(r.generate_texture(t, nullptr, {1, 1}));
    r.add_texture_source("red", {255, 0, 0, 255}, {1, 1});
    // Three bytes are one short of a 1 by 1 RGBA image. Registering it reports nothing; the
    // refusal comes when it is loaded.
    r.add_texture_source("short", {255, 0, 0}, {1, 1});
    EXPECT_FALSE(r.load_texture(t, size, "short"));
    ASSERT_TRUE(r.load_texture(t, size, "red"));
    EXPECT_EQ(size.x, 1);
    EXPECT_EQ(size.y, 1);
    // One texture is alive after three refused attempts and one success, so the refusals left
    // nothing behind.
    EXPECT_EQ(r.live_texture_count(), 1u);
    Mesh m = quad(0, 0, 2, 2, {255, 255, 255, 255});
    m.texture = t;
    m.draw(r, {0, 0});
    EXPECT_EQ(r.pixel(1, 1), (Colour{255, 0, 0, 255}));
    r.release_texture(t);
    EXPECT_EQ(r.live_texture_count(), 0u);
    // The red from the first draw has to go, or the next check would read it. The mesh still
    // carries the released handle and must draw nothing, not an untextured white quad.
    r.clear({0, 0, 0, 0});
    m.draw(r, {0, 0});
    EXPECT_EQ(r.pixel(1, 1).a, 0);
}

TEST(SoftwareRenderer, SkipsTrianglesWithIndicesOutsideTheVertices) {
    SoftwareRenderer r(2, 2);
    Mesh m = quad(0, 0, 2, 2, {255, 255, 255, 255});
    // Index 7 is past the four vertices, so the first triangle is dropped as a whole while the
    // second, with good indices, is still drawn.
    m.indices = {0, 1, 7, 0, 2, 3};
    m.draw(r, {0, 0});
    // The kept lower-left half: the diagonal through (0.5, 0.5) and (1.5, 1.5) is its
    // right edge, which does not own those centres.
    EXPECT_EQ(coverage_picture(r), "..\n#.\n");
}

} // namespace software_renderer_test
