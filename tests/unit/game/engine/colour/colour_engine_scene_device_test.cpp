// The synthetic terrain drawn through the program's own render core on lavapipe with the
// validation layer: a view channel of CHAN with the terrain attached, its frame run as
// the graphics manager runs it (the frame-opening list, the channel's draw with its
// callback list, the closing list) with the program's float and fixed matrices, render
// state, sort layers and terrain passes; the graphics manager stands in with a display
// list of the test's own, which the test wraps in the frame's images, fills and viewport.
// The image's environment is on the channel: its clear fills the view before the
// terrain. Then COLR tints the loaded chunks toward red by their weights and the same
// frame is drawn again: the flats (weight 1) turn as the tint's rule says, the ramps
// (weight 0) and the clear stay. Last the environment's depth fog, in a frame of its
// own over the finished picture, lays its farthest fog over the clear.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "../../support/guest_frame_device.h"
#include "../frame_world.h"
#include "first_picture_scene.h"
#include "game/engine/colour/colour_grading.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/main_segment/game_globals.h"
#include "game/render_core/view_channels.h"
#include "synthetic_rom/environment_asset_builder.h"
#include "synthetic_rom/synthetic_image.h"
#include "synthetic_rom/terrain_asset_builder.h"
#include "synthetic_rom/terrain_files.h"

namespace engine_test {
namespace colour_engine_scene_device_test {
namespace {

namespace chan = game::render_core::view_channels;
namespace colr = game::engine::colour_grading;
namespace env = game::engine::environment;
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
        return {{four_cc("QZEN"), {synthetic_rom::write_environment_file(synthetic_rom::image_environment())}},
                {four_cc("QZTR"), {tf::terrain_file(tf::synthetic_terrain())}},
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
            ctx->r2 = height;
        };
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            ctx->r2 = width;
        };
        colour_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
        depth_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_depth_buffer}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = depth_;
        };
        // A fill of the viewport in a colour, then back to the frame's two-cycle surface mode.
        spy_behaviours()[{four_cc("GMGR"), gm::slot::fill_viewport}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint16_t fill = test::first_picture::rgba5551(static_cast<int>(args.word(0) & 0xFF) >> 3,
                                                                static_cast<int>(args.word(1) & 0xFF) >> 3,
                                                                static_cast<int>(args.word(2) & 0xFF) >> 3);
            for (const auto& [w0, w1] : fill_commands(fill)) {
                emit(w0, w1);
            }
            emit(surface_mode[0], surface_mode[1]);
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
        // The image's environment on the channel: its clear first, its depth fog over the finished frame.
        environment_ = acquire(env::module.tag());
        ASSERT_NE(environment_, 0u);
        call_slot(environment_, env::slot::attach_channel, {0});
        call_slot(environment_, env::slot::set_channel_env, {0, synthetic_rom::environment_asset_id});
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
        return picture_of(frame_of(take_commands(), true));
    }

    /// The environment's depth-fog overlay drawn over the last picture in a frame of its
    /// own: the renderer reads a depth image that the same frame drew from its own depth
    /// target, whose values are not the console's encoding; a later frame reads it as
    /// the earlier one wrote it back.
    std::vector<Rgb5> draw_fog_over() {
        caller().word(0).call(image_of(env::module.tag(), environment_) + env::qzEnvDrawFogOverlay_offset);
        return picture_of(frame_of(take_commands(), false));
    }

    /// Whether the overlay draws as part of the channel's own frame.
    void set_overlay_in_frame(bool on) {
        ram.write_u32(ram.read_u32(environment_ + 4 * env::slot::fog_overlay_off), on ? 0u : 1u);
    }

    std::vector<Rgb5> picture_of(uint32_t frame) {
        {
            test::GuestFrameDevice gpu(Suite::gpu->device, Suite::library.get(), rdram());
            gpu.draw(frame);
        }
        std::vector<Rgb5> picture;
        for (uint32_t k = 0; k < width * height; ++k) {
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

    // The overlay's strips are three rows of 320 depth texels, laid from the bottom up:
    // the frame is that wide and a whole number of strips high.
    static constexpr uint32_t width = 320;
    static constexpr uint32_t height = 30;
    static constexpr uint16_t background_5551 = test::first_picture::rgba5551(2, 4, 8);
    /// The environment's clear, in five bits a channel.
    static Rgb5 clear_colour() {
        const synthetic_rom::Environment e = synthetic_rom::image_environment();
        return {e.clear_color[0] >> 3u & 31u, e.clear_color[1] >> 3u & 31u, e.clear_color[2] >> 3u & 31u};
    }
    /// The clear under the fog the environment's table gives the farthest depth (its
    /// last entry: the strength in full, as the environment has no sky model), in
    /// five-bit steps before the noise dither the overlay draws with.
    static std::array<double, 3> far_fog() {
        const synthetic_rom::Environment e = synthetic_rom::image_environment();
        const Rgb5 clear = clear_colour();
        const uint32_t bits[3] = {clear.r, clear.g, clear.b};
        const double amount = std::trunc(e.fog_strength * 255.0f) / 255.0;
        std::array<double, 3> fog{};
        for (uint32_t k = 0; k < 3; ++k) {
            const double memory = (bits[k] << 3) | (bits[k] >> 2);
            fog[k] = (e.fog_color[k] * amount + memory * (1.0 - amount)) / 8.0;
        }
        return fog;
    }

    void emit(uint32_t w0, uint32_t w1) {
        const uint32_t at = ram.read_u32(list_cursor_cell());
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        ram.write_u32(list_cursor_cell(), at + 8);
    }

    /// A fill of the whole image in a 5551 colour.
    static std::vector<std::pair<uint32_t, uint32_t>> fill_commands(uint16_t colour) {
        namespace c = test::first_picture::command;
        return {{c::op(c::G_RDPPIPESYNC), 0},
                {c::op(c::G_RDPSETOTHERMODE) | c::fill_mode_high, 0},
                {c::op(c::G_SETFILLCOLOR), (uint32_t{colour} << 16) | colour},
                {c::op(c::G_FILLRECT) | c::field(c::pixels(width - 1), 12, 12) | c::field(c::pixels(height - 1), 0, 12),
                 0}};
    }

    // Two cycles, as the render state's combiner (its second cycle takes the first's result) wants.
    static constexpr std::array<uint32_t, 2> surface_mode = {
        test::first_picture::command::op(test::first_picture::command::G_RDPSETOTHERMODE) | (1u << 20) |
            test::first_picture::command::one_cycle_high,
        test::first_picture::command::opaque_surface_low};

    /// The frame around the channel's commands; `clear` fills the depth and colour images first.
    uint32_t frame_of(const std::vector<std::pair<uint32_t, uint32_t>>& commands, bool clear) {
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
        const uint32_t viewport = alloc(16);
        for (uint32_t part = 0; part < 2; ++part) {
            ram.write_u32(viewport + 8 * part, ((width * 2) << 16) | (height * 2));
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
                    c::field(width - 1, 0, 12),
                phys(address));
        };
        const auto fill = [&](uint16_t colour) {
            for (const auto& [w0, w1] : fill_commands(colour)) {
                put(w0, w1);
            }
        };
        put(0xFE000000u, phys(depth_));
        put(c::op(c::G_SETSCISSOR), c::field(c::pixels(width), 12, 12) | c::field(c::pixels(height), 0, 12));
        if (clear) {
            image(depth_);
            fill(0xFFFC);
        }
        image(colour_);
        if (clear) {
            fill(background_5551);
        }
        put(c::op(c::G_RDPPIPESYNC), 0);
        put(surface_mode[0], surface_mode[1]);
        put(c::op(c::G_MOVEMEM) | c::field((16 - 1) / 8, 19, 5) | c::field(c::G_MV_VIEWPORT, 0, 8), phys(viewport));
        put(c::op(0xDE), phys(list));
        put(c::op(c::G_RDPFULLSYNC), 0);
        put(c::op(c::G_ENDDL), 0);
        return frame;
    }

    uint32_t channels_ = 0, terrain_ = 0, colour_module_ = 0, environment_ = 0, colour_ = 0, depth_ = 0;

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

TEST_F(EngineSceneOnDevice, TheChannelDrawsTheTerrainInItsEnvironmentAndAColrTintTurnsTheWeightedFlats) {
    const Rgb5 flat = vertex_colour(tf::ChunkKind::flat), ramp = vertex_colour(tf::ChunkKind::ramp);
    const Rgb5 background = clear_colour();
    set_overlay_in_frame(false);
    const std::vector<Rgb5> before = draw();
    // The near rows show the flats, the middle the ramps, the far the walls; beyond, the
    // environment's clear over the frame's own fill.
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

    // The depth fog over the finished frame: the far fog where the depth stayed at its
    // cleared farthest value, noise-dithered (within two steps a pixel, its mean within
    // one). The image's edge rows and columns take the strips' edges half.
    set_overlay_in_frame(true);
    const std::vector<Rgb5> fogged = draw_fog_over();
    const std::array<double, 3> fog = far_fog();
    std::array<double, 3> sum{};
    uint32_t inside = 0;
    for (const uint32_t k : backdrop) {
        if (k % width == 0 || k % width == width - 1 || k < width || k >= width * (height - 1)) {
            continue;
        }
        const uint32_t seen[3] = {fogged[k].r, fogged[k].g, fogged[k].b};
        for (uint32_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(seen[c], fog[c], 2.0) << "background pixel " << k << ", channel " << c;
            sum[c] += seen[c];
        }
        ++inside;
    }
    ASSERT_GE(inside, 300u);
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(sum[c] / inside, fog[c], 1.0) << "channel " << c;
    }
}

} // namespace
} // namespace colour_engine_scene_device_test
} // namespace engine_test
