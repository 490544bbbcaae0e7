// A scene tint through COLR seen on lavapipe with the validation layer: the synthetic
// 3 x 3 terrain (flats, ramps, walls) drawn by TERR's far pass after COLR moved the
// vertex colours of its loaded chunks toward red, each chunk by its own colour weight
// (the flats fully, the ramps by half, the walls not at all). The 32 x 32 picture holds
// the colours that the tint's rule gives for each chunk's vertices, the walls and the
// background as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../support/guest_frame_device.h"
#include "../terrain/terrain_frame_world.h"
#include "game/engine/colour/colour_grading.h"
#include "game/main_segment/asset_directory.h"

namespace engine_test {
namespace colour_scene_device_test {
namespace {

namespace colr = game::engine::colour_grading;
namespace terr = game::engine::terrain;
namespace tf = synthetic_rom::terrain;

/// The tint of one vertex byte toward `target` with factor f, as the vertex pass
/// computes it (the linear factor for a vertex whose flag is set, its cube otherwise).
uint8_t tinted(uint8_t c, float f, float target, bool linear) {
    const float cube = f * f * f;
    const float v = linear ? static_cast<float>(c) * f + (1.0f - f) * 255.0f * target
                           : static_cast<float>(c) * cube + (1.0f - cube) * 255.0f * target;
    return static_cast<uint8_t>(static_cast<int32_t>(v));
}

class ColourSceneOnDevice : public TerrainFrameWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        TerrainFrameWorld::SetUp();
        colr_ = acquire(colr::module.tag());
        ASSERT_NE(colr_, 0u);
    }
    void TearDown() override {
        TerrainFrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// The loaded chunk record of a kind.
    uint32_t chunk(tf::ChunkKind kind) { return call(qzAssetGet, {four_cc("QZCT"), static_cast<uint32_t>(kind)}); }

    /// The first vertex's colour of a chunk, in the image's five bits a channel.
    Rgb5 first_vertex_colour(uint32_t chunk_record) {
        const uint32_t v = ram.read_u32(chunk_record + terr::terrain_chunk::vertices);
        const auto five = [&](uint32_t at) { return static_cast<uint32_t>(ram.read_u8(at)) >> 3u; };
        return {five(v + 12), five(v + 13), five(v + 14)};
    }

    uint32_t colr_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

protected:
    static pravik::RenderDevice* device() { return Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return Suite::library.get(); }
};

TEST_F(ColourSceneOnDevice, ATintTowardRedChangesEachChunksPiecesByItsWeight) {
    const float weights[] = {1.0f, 0.5f, 0.0f}; // flat, ramp, wall
    const tf::ChunkKind kinds[] = {tf::ChunkKind::flat, tf::ChunkKind::ramp, tf::ChunkKind::wall};
    // Every vertex's colour before the tint and the colour the rule gives it after.
    std::vector<std::vector<std::array<uint8_t, 3>>> expected(3);
    constexpr float amount = 0.5f;
    const float target[3] = {1.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t c = chunk(kinds[k]);
        ASSERT_NE(c, 0u);
        ram.write_u32(c + terr::terrain_chunk::third_float, bits(weights[k]));
        const float f = 1.0f - amount * weights[k];
        const uint32_t vertices = ram.read_u32(c + terr::terrain_chunk::vertices);
        for (uint32_t v = 0; v < ram.read_u16(c + terr::terrain_chunk::vertex_count); ++v) {
            const uint32_t at = vertices + terr::vertex_bytes * v;
            const bool linear = ram.read_u16(at + 6) != 0;
            std::array<uint8_t, 3> rgb{};
            for (uint32_t ch = 0; ch < 3; ++ch) {
                const uint8_t before = ram.read_u8(at + 12 + ch);
                rgb[ch] = weights[k] == 0.0f ? before : tinted(before, f, target[ch], linear);
            }
            expected[k].push_back(rgb);
        }
    }
    const Rgb5 flat_before = first_vertex_colour(chunk(tf::ChunkKind::flat));
    const Rgb5 ramp_before = first_vertex_colour(chunk(tf::ChunkKind::ramp));
    const Rgb5 wall_before = first_vertex_colour(chunk(tf::ChunkKind::wall));

    call_slot(colr_, colr::slot::set_target, {0, bits(target[0]), bits(target[1]), bits(target[2])});
    call_slot(colr_, colr::slot::tint, {0, bits(amount), bits(amount), bits(amount)});
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t vertices = ram.read_u32(chunk(kinds[k]) + terr::terrain_chunk::vertices);
        for (uint32_t v = 0; v < expected[k].size(); ++v) {
            for (uint32_t ch = 0; ch < 3; ++ch) {
                ASSERT_EQ(ram.read_u8(vertices + terr::vertex_bytes * v + 12 + ch), expected[k][v][ch])
                    << "chunk " << k << ", vertex " << v << ", channel " << ch;
            }
        }
    }

    set_visible({0, 3, 6, 1, 4, 7});
    const uint32_t frame = draw_frame();
    {
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(frame);
    }
    const Rgb5 flat = first_vertex_colour(chunk(tf::ChunkKind::flat));
    const Rgb5 ramp = first_vertex_colour(chunk(tf::ChunkKind::ramp));
    // Toward red: red up and green down, the ramps less far than the flats.
    EXPECT_GE(flat.r, flat_before.r + 8) << "the flats went half the way or more";
    EXPECT_LE(flat.g + 8, flat_before.g);
    EXPECT_LT(ramp.g, ramp_before.g);
    EXPECT_LT(ramp_before.g - ramp.g, flat_before.g - flat.g);
    const ColourProbe probes[] = {
        {"flat, cell 0", 50.0f, 40.0f, 0.0f, flat},
        {"flat, cell 1", 150.0f, 40.0f, 0.0f, flat},
        {"ramp, cell 3, low end", 20.0f, 150.0f, 10.0f, ramp},
        {"ramp, cell 4, high end", 180.0f, 150.0f, 40.0f, ramp},
        {"wall, cell 6 (weight 0)", 50.0f, 250.0f, 25.0f, wall_before},
        {"out of view: cell 2", 250.0f, 40.0f, 0.0f, {2, 4, 8}},
    };
    expect_colours(probes);
}

} // namespace
} // namespace colour_scene_device_test
} // namespace engine_test
