// Surface-handle queries on the ground terrain: plane heights and normals against the
// triangles' world planes worked out here, the level and degenerate cases, the surface
// word and texture with their "none", handles that name nothing leaving every output
// alone, vertex colours (mean and interpolated), vertices and cell centres, the scan-line
// weights, and texels sampled with repeat and mirror wrapping in both formats.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/textures/texture_record.h"
#include "ground_world.h"

namespace engine_test {
namespace terrain_surface_handles_test {
namespace {

namespace terr = game::engine::terrain;
namespace slot = terr::slot;
using Corners = std::array<std::array<double, 3>, 3>;

constexpr float weight_start = 0.3125f; // the module data's value in the synthetic image

std::array<double, 3> plane_normal(const Corners& c) {
    const double ux = c[1][0] - c[0][0], uy = c[1][1] - c[0][1], uz = c[1][2] - c[0][2];
    const double vx = c[2][0] - c[0][0], vy = c[2][1] - c[0][1], vz = c[2][2] - c[0][2];
    const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return {n[0] / length, n[1] / length, n[2] / length};
}

double plane_height(const Corners& c, double x, double y) {
    const auto n = plane_normal(c);
    return c[0][2] - (n[0] * (x - c[0][0]) + n[1] * (y - c[0][1])) / n[2];
}

class SurfaceHandles : public GroundWorld {
protected:
    void SetUp() override {
        GroundWorld::SetUp();
        out_ = alloc(64);
    }

    /// Slot 5: the height and normal, each word preset to a marker.
    std::pair<float, std::vector<float>> height_at(uint32_t handle, float x, float y, uint32_t terrain_id = 0) {
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u32(out_ + 4 * k, marker);
        }
        terr_slot(slot::surface_height, {terrain_id, handle, bits(x), bits(y), out_, out_ + 4});
        return {float_at(out_), floats_at(out_ + 4, 3)};
    }

    uint32_t weights(uint32_t p0, uint32_t p1, uint32_t p2, float x, float y) {
        return caller()
            .word(p0)
            .word(p1)
            .word(p2)
            .word(out_)
            .word(out_ + 4)
            .word(out_ + 8)
            .single(x)
            .single(y)
            .call(terr_image() + terr::qzTerrTriangleWeights_offset)
            .v0;
    }

    static constexpr uint32_t marker = 0x7FBADBAD;
    uint32_t out_ = 0;
};

TEST_F(SurfaceHandles, HeightAndNormalFollowTheTrianglesPlane) {
    std::mt19937 random(51);
    for (const GroundTriangle& t : ground_triangles()) {
        const uint32_t cell = t.handle >> 22;
        const double cx = cell % 2 == 0 ? -32.0 : 32.0;
        const double cy = cell < 2 ? 32.0 : 96.0;
        const auto expected_normal = plane_normal(t.corners);
        for (int k = 0; k < 6; ++k) {
            const auto x = static_cast<float>(cx + std::uniform_real_distribution<double>(-31.5, 31.5)(random));
            const auto y = static_cast<float>(cy + std::uniform_real_distribution<double>(-31.5, 31.5)(random));
            const auto [height, normal] = height_at(t.handle, x, y);
            EXPECT_NEAR(height, plane_height(t.corners, x, y), 2e-3) << std::hex << t.handle;
            for (uint32_t axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(normal[axis], expected_normal[axis], 1e-5) << std::hex << t.handle << " axis " << axis;
            }
            terr_slot(slot::surface_normal, {0, t.handle, out_ + 16});
            EXPECT_EQ(floats_at(out_ + 16, 3), normal);
        }
    }
}

TEST_F(SurfaceHandles, LevelAndDegenerateTriangles) {
    // Level: the vertex height everywhere, the normal straight up.
    const auto [level, up] = height_at(surface(2, 0, 1), -50.25f, 70.5f);
    EXPECT_EQ(level, 0.0f);
    EXPECT_EQ(up, (std::vector<float>{0.0f, 0.0f, 1.0f}));
    const auto [stacked_height, stacked_up] = height_at(surface(1, 1, 11), 45.0f, 45.0f);
    EXPECT_EQ(stacked_height, 12.0f);
    // Three points on a line: height of the first vertex (8 units of 4 up, above 5), normal up;
    // the normal slot gives the zero vector.
    const auto [flat, fallback] = height_at(surface(0, 3, 0), -30.0f, 30.0f);
    EXPECT_EQ(flat, 7.0f);
    EXPECT_EQ(fallback, (std::vector<float>{0.0f, 0.0f, 1.0f}));
    terr_slot(slot::surface_normal, {0, surface(0, 3, 0), out_ + 16});
    EXPECT_EQ(floats_at(out_ + 16, 3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(SurfaceHandles, SurfaceWordsAndHandlesThatNameNothing) {
    struct Case {
        const char* what;
        uint32_t terrain_id;
        uint32_t handle;
        uint32_t word; // 4095: none
    };
    const Case cases[] = {
        {"the ramp", 0, surface(0, 0, 1), 0x00A00007u},
        {"the steep slope", 0, surface(0, 1, 0), 0x00200FFFu},
        {"a level cell", 0, surface(2, 0, 0), 9},
        {"-1", 0, 0xFFFFFFFFu, 4095},
        {"a cell without a chunk", 0, surface(3, 0, 0), 4095},
        {"a cell past the grid", 0, surface(4, 0, 0), 4095},
        {"a piece past the chunk's", 0, surface(0, 4, 0), 4095},
        {"a triangle past the piece's", 0, surface(0, 0, 2), 4095},
        {"a terrain that is not loaded", 1, surface(0, 0, 0), 4095},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terr_slot(slot::surface_word, {c.terrain_id, c.handle}).v0, c.word) << c.what;
        EXPECT_EQ(terr_slot(slot::surface_texture, {c.terrain_id, c.handle}).v0,
                  c.word == 4095 ? 4095 : c.word & 0xFFFu)
            << c.what;
        if (c.word != 4095) {
            continue;
        }
        // Every other query leaves its outputs alone.
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(out_ + 4 * k, marker);
        }
        const uint32_t o = out_;
        terr_slot(slot::surface_height, {c.terrain_id, c.handle, bits(-30.0f), bits(30.0f), o, o + 4});
        terr_slot(slot::surface_normal, {c.terrain_id, c.handle, o + 16});
        terr_slot(slot::surface_color, {c.terrain_id, c.handle, o + 28, o + 29, o + 30});
        terr_slot(slot::surface_vertices, {c.terrain_id, c.handle, o + 32, o + 44, o + 32});
        terr_slot(slot::surface_color_at,
                  {c.terrain_id, c.handle, bits(-30.0f), bits(30.0f), o + 56, o + 57, o + 58, o + 59});
        terr_slot(slot::surface_texel_at,
                  {c.terrain_id, c.handle, bits(-30.0f), bits(30.0f), o + 60, o + 61, o + 62, o + 63});
        for (uint32_t k = 0; k < 16; ++k) {
            EXPECT_EQ(ram.read_u32(out_ + 4 * k), marker) << c.what << " word " << k;
        }
    }
}

TEST_F(SurfaceHandles, ColoursVerticesAndCellCentres) {
    // Reds 255, 255, 254 give 254; greens 0, 0, 255 give 85; blues 0, 255, 254 give 169.
    terr_slot(slot::surface_color, {0, surface(0, 0, 1), out_, out_ + 1, out_ + 2});
    EXPECT_EQ(ram.read_u32(out_) >> 8, 0xFE55A9u);

    terr_slot(slot::surface_vertices, {0, surface(0, 0, 1), out_, out_ + 12, out_ + 24});
    EXPECT_EQ(floats_at(out_, 9), (std::vector<float>{-64, -64, 0, 64, 64, 64, -64, 64, 0}));

    struct Case {
        uint32_t terrain_id;
        uint32_t handle;
        uint32_t result;
        float x, y;
    };
    // The handle is not tested for -1: cell 1023 lies past this grid.
    const Case cases[] = {{0, surface(1, 0, 0), 1, 32.0f, 32.0f},
                          {0, surface(2, 7, 9), 1, -32.0f, 96.0f},
                          {0, 0xFFFFFFFFu, 0, 0.0f, 0.0f},
                          {1, surface(1, 0, 0), 0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        put_floats(out_, {-1.0f, -1.0f});
        EXPECT_EQ(terr_slot(slot::surface_cell_centre, {c.terrain_id, c.handle, out_, out_ + 4}).v0, c.result);
        EXPECT_EQ(floats_at(out_, 2), (std::vector<float>{c.x, c.y})) << std::hex << c.handle;
    }
}

TEST_F(SurfaceHandles, ScanLineWeights) {
    // Vertices of a console vertex layout: x, y at +0, +2.
    const auto vertex_at = [&](int16_t x, int16_t y) {
        const uint32_t v = alloc(16);
        ram.write_u32(v, static_cast<uint32_t>(static_cast<uint16_t>(x)) << 16 | static_cast<uint16_t>(y));
        ram.write_u32(v + 4, 0);
        return v;
    };
    const int16_t corners[3][2] = {{0, 0}, {40, 10}, {10, 30}};
    const uint32_t p[3] = {vertex_at(0, 0), vertex_at(40, 10), vertex_at(10, 30)};
    struct Case {
        float x, y;
        uint32_t inside;
    };
    // Lone vertex below (p0), lone vertex above (p2), and the point on either end of its scan segment.
    const Case cases[] = {{12.0f, 8.0f, 1}, {20.5f, 20.25f, 1}, {30.0f, 7.5f, 1}, {2.5f, 7.5f, 1},
                          {31.0f, 7.5f, 0}, {1.0f, 7.5f, 0},    {5.0f, 40.0f, 0}, {5.0f, -1.0f, 0}};
    for (const Case& c : cases) {
        const uint32_t inside = weights(p[0], p[1], p[2], c.x, c.y);
        EXPECT_EQ(inside, c.inside) << c.x << "," << c.y;
        const std::vector<float> w = floats_at(out_, 3);
        if (c.inside == 1) {
            // The weights rebuild the point.
            double x = 0, y = 0;
            for (uint32_t k = 0; k < 3; ++k) {
                x += w[k] * corners[k][0];
                y += w[k] * corners[k][1];
            }
            EXPECT_NEAR(x, c.x, 1e-4);
            EXPECT_NEAR(y, c.y, 1e-4);
            EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-6);
        } else {
            // The lone vertex's weight keeps the value of the module's data.
            int kept = 0;
            for (const float value : w) {
                kept += value == weight_start;
            }
            EXPECT_GE(kept, 1) << c.x << "," << c.y;
        }
    }
    // No vertex below the line: all three keep the starting value.
    EXPECT_EQ(weights(p[0], p[1], p[2], 5.0f, -1.0f), 0u);
    EXPECT_EQ(floats_at(out_, 3), (std::vector<float>{weight_start, weight_start, weight_start}));
}

TEST_F(SurfaceHandles, ColourAtAPointBlendsTheVertexColours) {
    // Triangle (0, 1, 2) of the ramp: corners (-64, -64), (64, -64), (64, 64) in chunk
    // units of the cell centred on (-32, 32); colours red, green, magenta with alphas 255, 128, 0.
    const double colours[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {255, 0, 255, 0}};
    struct Case {
        float x, y;
        double w[3];
    };
    const Case cases[] = {{-32.0f, 32.0f, {0.5, 0.0, 0.5}},
                          {-8.0f, 16.0f, {0.125, 0.625, 0.25}},
                          {-60.0f, 4.0f, {0.9375, 0.0, 0.0625}},
                          {-2.0f, 32.0f, {0.03125, 0.46875, 0.5}}};
    for (const Case& c : cases) {
        terr_slot(slot::surface_color_at,
                  {0, surface(0, 0, 0), bits(c.x), bits(c.y), out_, out_ + 1, out_ + 2, out_ + 3});
        for (uint32_t channel = 0; channel < 4; ++channel) {
            double expected = 0;
            for (uint32_t k = 0; k < 3; ++k) {
                expected += c.w[k] * colours[k][channel];
            }
            const auto got = static_cast<double>(ram.read_u32(out_) >> (24 - 8 * channel) & 0xFF);
            EXPECT_NEAR(got, std::floor(expected), 1.0) << c.x << "," << c.y << " channel " << channel;
        }
    }
}

TEST_F(SurfaceHandles, TexelsWithRepeatAndMirrorWrapping) {
    namespace tex = game::engine::textures::texture;
    const uint32_t texture = call(qzAssetGet, {four_cc("QZTX"), ramp_texture});
    ASSERT_NE(texture, 0u);
    constexpr uint32_t width = 32, height = 16;
    const uint32_t texels = alloc(2 * width * height);
    // Each 5-5-5-1 texel holds its column in red and its row in green.
    for (uint32_t j = 0; j < height; ++j) {
        for (uint32_t i = 0; i < width; ++i) {
            const uint32_t c = (i << 11) | (j << 6) | (7u << 1) | 1u;
            const uint32_t at = texels + 2 * (i + width * j);
            ram.write_u32(at & ~3u,
                          (ram.read_u32(at & ~3u) & (at & 2 ? 0xFFFF0000u : 0xFFFFu)) | (at & 2 ? c : c << 16));
        }
    }
    const game::kit::GuestRecord t = record(texture);
    t.set_u32(tex::texels, texels);
    t.set_u16(tex::width, width);
    t.set_u16(tex::height, height);
    t.set_u8(0x21, 4);

    // Every ramp vertex gets the same texture coordinates, so the point does not matter.
    const game::kit::GuestRecord chunk = record(call(qzAssetGet, {four_cc("QZCT"), ramp_chunk_id}));
    const auto set_coordinates = [&](float s, float u) {
        for (uint32_t v = 0; v < 4; ++v) {
            const game::kit::GuestRecord vertex = record(chunk.u32(terr::terrain_chunk::vertices) + 16 * v);
            vertex.set_u16(8, static_cast<uint16_t>(static_cast<int16_t>(s * 32.0f)));
            vertex.set_u16(10, static_cast<uint16_t>(static_cast<int16_t>(u * 32.0f)));
        }
    };
    struct Case {
        float s, t;
        uint8_t mode_s, mode_t;
        uint32_t i, j;
    };
    const Case cases[] = {
        {40.5f, 3.5f, 0, 0, 8, 3},  {40.5f, 3.5f, 2, 0, 23, 3},  {-3.5f, -3.5f, 1, 1, 28, 12},
        {-3.5f, -3.5f, 2, 2, 3, 3}, {20.5f, 20.5f, 0, 0, 20, 4}, {20.5f, 20.5f, 0, 2, 20, 11},
        {100.5f, 0.5f, 0, 0, 4, 0}, {100.5f, 0.5f, 2, 0, 27, 0},
    };
    for (const Case& c : cases) {
        set_coordinates(c.s, c.t);
        t.set_u8(0x25, c.mode_s);
        t.set_u8(0x26, c.mode_t);
        terr_slot(slot::surface_texel_at,
                  {0, surface(0, 0, 0), bits(-30.0f), bits(20.0f), out_, out_ + 1, out_ + 2, out_ + 3});
        EXPECT_EQ(ram.read_u32(out_), (c.i << 27) | (c.j << 19) | (56u << 8) | 128u)
            << c.s << "," << c.t << " modes " << int{c.mode_s} << int{c.mode_t};
    }

    // Intensity and alpha, 4 bits each: 0xF3 gives 15, 15, 15 and 3.
    t.set_u8(0x21, 2);
    set_coordinates(5.5f, 1.5f);
    t.set_u8(0x25, 0);
    t.set_u8(0x26, 0);
    const uint32_t at = texels + 5 + width * 1;
    ram.write_u32(at & ~3u,
                  (ram.read_u32(at & ~3u) & ~(0xFFu << (24 - 8 * (at & 3)))) | (0xF3u << (24 - 8 * (at & 3))));
    terr_slot(slot::surface_texel_at,
              {0, surface(0, 0, 0), bits(-30.0f), bits(20.0f), out_, out_ + 1, out_ + 2, out_ + 3});
    EXPECT_EQ(ram.read_u32(out_), 0x0F0F0F03u);

    // Another format, and a piece without a texture: all four stay 255.
    for (const auto& [format, handle] : {std::pair<uint8_t, uint32_t>{3, surface(0, 0, 0)}, {4, surface(0, 1, 0)}}) {
        t.set_u8(0x21, format);
        ram.write_u32(out_, 0);
        terr_slot(slot::surface_texel_at, {0, handle, bits(-30.0f), bits(20.0f), out_, out_ + 1, out_ + 2, out_ + 3});
        EXPECT_EQ(ram.read_u32(out_), 0xFFFFFFFFu) << int{format};
    }
}

} // namespace
} // namespace terrain_surface_handles_test
} // namespace engine_test
