// The synthetic terrain drawn through the program's own render core on lavapipe with the
// validation layer: a view channel of CHAN with the terrain attached, its frame run as
// the graphics manager runs it (the frame-opening list, the channel's draw with its
// callback list, the closing list) with the program's float and fixed matrices, render
// state, sort layers and terrain passes; the graphics manager stands in with a display
// list of the test's own, which the test wraps in the frame's images, fills and viewport.
// Then COLR tints the loaded chunks toward red by their weights and the same frame is
// drawn again: the flats (weight 1) turn as the tint's rule says, the ramps (weight 0)
// and the background stay.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "../../support/guest_frame_device.h"
#include "../frame_world.h"
#include "first_picture_scene.h"
#include "game/engine/colour/colour_grading.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/main_segment/game_globals.h"
#include "game/render_core/view_channels.h"
#include "synthetic_rom/terrain_asset_builder.h"
#include "synthetic_rom/terrain_files.h"

namespace engine_test {
namespace colour_engine_scene_device_test {
namespace {

namespace chan = game::render_core::view_channels;
namespace colr = game::engine::colour_grading;
namespace fmtx = game::engine::float_matrices;
namespace terr = game::engine::terrain;
namespace tf = synthetic_rom::terrain;

struct Rgb5 {
    uint32_t r, g, b;
    bool operator==(const Rgb5&) const = default;
};

class EngineSceneOnDevice : public FrameWorld {
protected:
    EngineSceneOnDevice() { use_program_float_matrices(); }
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override {
        return {{four_cc("QZTR"), {tf::terrain_file(tf::synthetic_terrain())}},
                {four_cc("QZCT"),
                 {tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::flat)),
                  tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::ramp)),
                  tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::wall))}}};
    }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        FrameWorld::SetUp();
        namespace gm = game::graphics_manager;
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            ctx->r2 = size;
        };
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            ctx->r2 = size;
        };
        ram.write_u32(game::main_segment::rawDataSwitch, 0); // no companion data: no sector culling
        channels_ = acquire(four_cc("CHAN"));
        terrain_ = acquire(four_cc("TERR"));
        colour_module_ = acquire(colr::module.tag());
        const uint32_t matrices = acquire(four_cc("FMTX"));
        ASSERT_NE(channels_, 0u);
        ASSERT_NE(terrain_, 0u);
        ASSERT_NE(colour_module_, 0u);
        ASSERT_NE(call(qzAssetAcquire, {four_cc("QZTR"), tf::synthetic_terrain_id}), 0u);
        // The synthetic image's view turn is deliberately not a quarter turn; the scene
        // takes the game's, so that the camera looks where its matrix says.
        ram.write_f32(image_of(four_cc("FMTX"), matrices) + fmtx::state::negative_quarter_turn, -1.5707963705062866f);

        ASSERT_EQ(static_cast<int32_t>(call_slot(channels_, chan::slot::open).v0), 0);
        caller()
            .signed_word(0)
            .single(-1.0f)
            .single(1.0f)
            .single(-1.0f)
            .single(1.0f)
            .single(1.0f)
            .single(2000.0f)
            .call_export(channels_, chan::slot::set_frustum);
        // From (150, -100, 250) along +y, pitched 45 degrees down (row 1 forward, row 2 up).
        const uint32_t camera = alloc(64);
        put_floats(camera,
                   {1, 0, 0, 0, 0, 0.70710678f, -0.70710678f, 0, 0, 0.70710678f, 0.70710678f, 0, 150, -100, 250, 1});
        call_slot(channels_, chan::slot::set_camera, {0, camera});
        call_slot(channels_, chan::slot::set_flags, {0, chan::flag::drawn});
        call_slot(terrain_, terr::slot::set_channel_terrain, {0, tf::synthetic_terrain_id});
        call_slot(terrain_, terr::slot::attach_channel, {0});
    }
    void TearDown() override {
        FrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// One frame of channel 0 drawn on the device; its picture.
    std::vector<Rgb5> draw() {
        start_frame();
        call_slot(channels_, chan::slot::draw, {0});
        end_frame();
        const uint32_t frame = frame_of(take_commands());
        {
            test::GuestFrameDevice gpu(Suite::gpu->device, Suite::library.get(), rdram());
            gpu.draw(frame);
        }
        std::vector<Rgb5> picture;
        for (uint32_t k = 0; k < size * size; ++k) {
            const uint16_t p = ram.read_u16(colour_ + 2 * k);
            picture.push_back({(p >> 11) & 31u, (p >> 6) & 31u, (p >> 1) & 31u});
        }
        return picture;
    }

    uint32_t chunk(tf::ChunkKind kind) { return call(qzAssetGet, {four_cc("QZCT"), static_cast<uint32_t>(kind)}); }
    /// A chunk's first vertex colour in five bits a channel.
    Rgb5 vertex_colour(tf::ChunkKind kind) {
        const uint32_t v = ram.read_u32(chunk(kind) + terr::terrain_chunk::vertices);
        const auto five = [&](uint32_t at) { return static_cast<uint32_t>(ram.read_u8(at)) >> 3u; };
        return {five(v + 12), five(v + 13), five(v + 14)};
    }

    static constexpr uint32_t size = 32;
    static constexpr uint16_t background_5551 = test::first_picture::rgba5551(2, 4, 8);
    static constexpr Rgb5 background = {2, 4, 8};

    uint32_t frame_of(const std::vector<std::pair<uint32_t, uint32_t>>& commands) {
        namespace c = test::first_picture::command;
        const uint32_t list = alloc(8 * static_cast<uint32_t>(commands.size() + 1));
        uint32_t at = list;
        for (const auto& [w0, w1] : commands) {
            ram.write_u32(at, w0);
            ram.write_u32(at + 4, w1);
            at += 8;
        }
        ram.write_u32(at, c::op(c::G_ENDDL));
        ram.write_u32(at + 4, 0);
        colour_ = (alloc(size * size * 2 + 64) + 63) & ~63u;
        depth_ = (alloc(size * size * 2 + 64) + 63) & ~63u;
        const uint32_t viewport = alloc(16);
        for (uint32_t part = 0; part < 2; ++part) {
            ram.write_u32(viewport + 8 * part, ((size * 2) << 16) | (size * 2));
            ram.write_u32(viewport + 8 * part + 4, 0x1FFu << 16);
        }
        const uint32_t frame = alloc(0x200);
        at = frame;
        const auto put = [&](uint32_t w0, uint32_t w1) {
            ram.write_u32(at, w0);
            ram.write_u32(at + 4, w1);
            at += 8;
        };
        const auto phys = [](uint32_t address) { return address & 0x1FFFFFFFu; };
        const auto image = [&](uint32_t address) {
            put(c::op(c::G_SETCIMG) | c::field(c::G_IM_FMT_RGBA, 21, 3) | c::field(c::G_IM_SIZ_16b, 19, 2) |
                    c::field(size - 1, 0, 12),
                phys(address));
        };
        const auto fill = [&](uint16_t colour) {
            put(c::op(c::G_RDPPIPESYNC), 0);
            put(c::op(c::G_RDPSETOTHERMODE) | c::fill_mode_high, 0);
            put(c::op(c::G_SETFILLCOLOR), (uint32_t{colour} << 16) | colour);
            put(c::op(c::G_FILLRECT) | c::field(c::pixels(size - 1), 12, 12) | c::field(c::pixels(size - 1), 0, 12), 0);
        };
        put(0xFE000000u, phys(depth_));
        image(depth_);
        put(c::op(c::G_SETSCISSOR), c::field(c::pixels(size), 12, 12) | c::field(c::pixels(size), 0, 12));
        fill(0xFFFC);
        image(colour_);
        fill(background_5551);
        put(c::op(c::G_RDPPIPESYNC), 0);
        // Two cycles, as the render state's combiner (its second cycle takes the first's result) wants.
        put(c::op(c::G_RDPSETOTHERMODE) | (1u << 20) | c::one_cycle_high, c::opaque_surface_low);
        put(c::op(c::G_MOVEMEM) | c::field((16 - 1) / 8, 19, 5) | c::field(c::G_MV_VIEWPORT, 0, 8), phys(viewport));
        put(c::op(0xDE), phys(list));
        put(c::op(c::G_RDPFULLSYNC), 0);
        put(c::op(c::G_ENDDL), 0);
        return frame;
    }

    uint32_t channels_ = 0, terrain_ = 0, colour_module_ = 0, colour_ = 0, depth_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

/// Whether a pixel is within one step of a colour on every channel.
bool near(const Rgb5& a, const Rgb5& b) {
    const auto close = [](uint32_t x, uint32_t y) { return x + 1 >= y && y + 1 >= x; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

TEST_F(EngineSceneOnDevice, TheChannelDrawsTheTerrainAndAColrTintTurnsTheWeightedFlats) {
    const Rgb5 flat = vertex_colour(tf::ChunkKind::flat), ramp = vertex_colour(tf::ChunkKind::ramp);
    const std::vector<Rgb5> before = draw();
    // The near rows show the flats, the middle the ramps, the far the walls; beyond, the background.
    std::vector<uint32_t> flats, ramps, backdrop;
    for (uint32_t k = 0; k < before.size(); ++k) {
        if (before[k] == flat) {
            flats.push_back(k);
        } else if (near(before[k], ramp)) {
            ramps.push_back(k);
        } else if (before[k] == background) {
            backdrop.push_back(k);
        }
    }
    ASSERT_GE(flats.size(), 20u);
    ASSERT_GE(ramps.size(), 10u);
    ASSERT_GE(backdrop.size(), 300u);
    EXPECT_LT(*std::max_element(ramps.begin(), ramps.end()), *std::max_element(flats.begin(), flats.end()))
        << "the flats are nearer the bottom";

    // Toward red by half, the flats fully weighted, the ramps and walls not.
    ram.write_f32(chunk(tf::ChunkKind::flat) + terr::terrain_chunk::third_float, 1.0f);
    ram.write_f32(chunk(tf::ChunkKind::ramp) + terr::terrain_chunk::third_float, 0.0f);
    ram.write_f32(chunk(tf::ChunkKind::wall) + terr::terrain_chunk::third_float, 0.0f);
    call_slot(colour_module_, colr::slot::set_target, {0, bits(1.0f), bits(0.0f), bits(0.0f)});
    call_slot(colour_module_, colr::slot::tint, {0, bits(0.5f), bits(0.5f), bits(0.5f)});
    const Rgb5 tinted = vertex_colour(tf::ChunkKind::flat);
    ASSERT_GT(tinted.r, flat.r);
    ASSERT_LT(tinted.g, flat.g);

    const std::vector<Rgb5> after = draw();
    for (const uint32_t k : flats) {
        EXPECT_TRUE(near(after[k], tinted)) << "flat pixel " << k;
    }
    for (const uint32_t k : ramps) {
        EXPECT_EQ(after[k], before[k]) << "ramp pixel " << k;
    }
    for (const uint32_t k : backdrop) {
        EXPECT_EQ(after[k], background) << "background pixel " << k;
    }
}

} // namespace
} // namespace colour_engine_scene_device_test
} // namespace engine_test
