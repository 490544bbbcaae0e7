// The synthetic 3 x 3 terrain with the image's environment, drawn as a channel's frame
// draws it: the channel's callback list (the program's callback-list module, run with
// the channel as the channel's draw runs it) calls the environment draw, the
// visible-cell pass over the channel's view, the far pass, the depth-fog overlay and
// the near pass in their orders. The frame's list goes to the renderer on lavapipe with
// the validation layer; its picture is checked by pixels: the cells the footprint takes
// in (a triangle whose diagonal edge leaves out the wall cell that its box holds) show
// their pieces, the rest the environment's clear; then the depth-fog overlay lays the
// fog colour over the clear, where the depth stayed farthest, and leaves the cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/environment/environment.h"
#include "game/engine/terrain/terrain.h"
#include "synthetic_rom/synthetic_image.h"
#include "terrain_frame_device_world.h"

namespace engine_test {
namespace terrain_scene_device_test {
namespace {

namespace terr = game::engine::terrain;
namespace env = game::engine::environment;
namespace cb = game::engine::callback_lists;

class TerrainSceneOnDevice : public TerrainFrameDeviceWorld {
protected:
    TerrainSceneOnDevice() : TerrainFrameDeviceWorld({four_cc("CBCK")}) {
        // The overlay's strips are rows of 320 depth texels: the frame is that wide.
        image_width = 320;
        image_height = 48;
        environments = {synthetic_rom::write_environment_file(synthetic_rom::image_environment())};
    }

    void SetUp() override {
        TerrainFrameDeviceWorld::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        test_depth();
        callbacks_ = acquire(four_cc("CBCK"));
        ASSERT_NE(callbacks_, 0u);
        list_ = call_slot(callbacks_, cb::slot::create, {8}).v0;
        ASSERT_NE(list_, 0u);
        channels[0].callback_list = list_;
        environment_ = acquire(env::module.tag());
        ASSERT_NE(environment_, 0u);
        call_slot(environment_, env::slot::attach_channel, {0});
        call_slot(environment_, env::slot::set_channel_env, {0, synthetic_rom::environment_asset_id});
        call_slot(terrain_module(), terr::slot::attach_channel, {0});
        // A level view whose footprint is the triangle of the eye (5, 5) and the far
        // corners (195, 5) and (5, 295): corner 0 lies lowest, so it drops out.
        ChannelRecord& channel = channels[0];
        channel.camera[6] = 0.0390625f;
        const float corners[4][2] = {{0, 0}, {195, 5}, {100, 100}, {5, 295}};
        for (uint32_t k = 0; k < 4; ++k) {
            channel.volume[3 * k] = corners[k][0];
            channel.volume[3 * k + 1] = corners[k][1];
            channel.volume[3 * k + 2] = k == 0 ? -3.0f : 10.0f;
        }
        channel.volume[15] = 5.0f;
        channel.volume[16] = 5.0f;
        channel.volume[17] = 20.0f;
        publish_volumes();
    }

    /// Runs the channel's callback list, as the channel's draw does, and writes the frame around it.
    uint32_t draw_channel() {
        call_slot(callbacks_, cb::slot::run, {list_, 0});
        return finish_frame();
    }

    /// Runs one callback of the channel's list by itself and writes the frame around it.
    uint32_t frame_of_callback(uint32_t function) {
        caller().word(0).call(function);
        return finish_frame();
    }

    /// The callback list's functions in the order it runs them.
    std::vector<uint32_t> list_functions() {
        std::vector<std::pair<int32_t, uint32_t>> entries;
        for (uint32_t i = 0; i < ram.read_u32(list_ + cb::list::capacity); ++i) {
            const uint32_t entry = list_ + cb::list::entry(i);
            if (ram.read_u32(entry + cb::list::function) != 0) {
                entries.emplace_back(static_cast<int32_t>(ram.read_u32(entry + cb::list::order)),
                                     ram.read_u32(entry + cb::list::function));
            }
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<uint32_t> functions;
        for (const auto& entry : entries) {
            functions.push_back(entry.second);
        }
        return functions;
    }

    std::vector<uint32_t> visible_cells() {
        const game::kit::GuestRecord s = record(image_of(terr::module.tag(), terrain_module()));
        const uint32_t cells =
            record(call_slot(terrain_module(), terr::slot::get_terrain, {0}).v0).u32(terr::terrain_record::cells);
        std::vector<uint32_t> found;
        for (uint32_t k = 0; k < s.u32(terr::state::visible_count); ++k) {
            const uint32_t cell = record(s.u32(terr::state::visible_cells) + 16 * k).u32(terr::visible_cell::cell);
            found.push_back((cell - cells) / terr::terrain_cell::bytes);
        }
        return found;
    }

    uint32_t callbacks_ = 0, list_ = 0, environment_ = 0;
};

TEST_F(TerrainSceneOnDevice, TheFootprintsCellsStandInTheEnvironmentsClearUnderItsDepthFog) {
    const uint32_t environment_image = image_of(env::module.tag(), environment_);
    EXPECT_EQ(list_functions(), (std::vector<uint32_t>{environment_image + env::qzEnvDrawChannel_offset,
                                                       terr::module.address_of(terr::qzTerrFindVisibleCells_offset),
                                                       terr::module.address_of(terr::qzTerrDrawFarPass_offset),
                                                       environment_image + env::qzEnvDrawFogOverlay_offset,
                                                       terr::module.address_of(terr::qzTerrDrawNearPass_offset)}));
    // The renderer reads a depth image that the same frame drew from its own depth
    // target, whose values differ from the console's encoding: the overlay waits for
    // a frame of its own, which reads the depth as the first frame wrote it back.
    const uint32_t overlay_off_cell = ram.read_u32(environment_ + 4 * env::slot::fog_overlay_off);
    ram.write_u32(overlay_off_cell, 1);
    const uint32_t frame = draw_channel();
    // The triangle takes in the left column, the flat and the ramp of the middle one; the
    // wall cell 7 lies in its box but beyond the diagonal edge.
    std::vector<uint32_t> found = visible_cells();
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, (std::vector<uint32_t>{0, 1, 3, 4, 6}));
    draw_on_device(frame);

    const synthetic_rom::Environment e = synthetic_rom::image_environment();
    const Rgb5 clear = {e.clear_color[0] >> 3u & 31u, e.clear_color[1] >> 3u & 31u, e.clear_color[2] >> 3u & 31u};
    // The clear under the fog the table gives the farthest depth (its last entry: the
    // strength in full, as the environment has no sky model).
    const uint32_t clear_bits[3] = {clear.r, clear.g, clear.b};
    const auto fogged = [&](uint32_t k) {
        const double amount = std::trunc(e.fog_strength * 255.0f) / 255.0;
        const double memory = (clear_bits[k] << 3) | (clear_bits[k] >> 2);
        return static_cast<uint32_t>((e.fog_color[k] * amount + memory * (1.0 - amount)) / 8.0);
    };
    const Rgb5 far_fog = {fogged(0), fogged(1), fogged(2)};
    const Rgb5 flat = five_bits(0x30A030FFu), ramp = five_bits(0xC08040FFu), wall = five_bits(0x8080C0FFu);
    struct Probe {
        const char* what;
        float x, y, z;
        Rgb5 colour;
        bool background;
    };
    const Probe probes[] = {
        {"flat, cell 0", 50.0f, 40.0f, 0.0f, flat, false},
        {"flat, cell 1", 150.0f, 40.0f, 0.0f, flat, false},
        {"ramp, cell 3, low end", 20.0f, 150.0f, 10.0f, ramp, false},
        {"ramp, cell 4, high end", 180.0f, 150.0f, 40.0f, ramp, false},
        {"wall, cell 6", 50.0f, 250.0f, 25.0f, wall, false},
        {"beyond the edge: wall cell 7", 150.0f, 250.0f, 25.0f, clear, true},
        {"out of view: flat cell 2", 250.0f, 40.0f, 0.0f, clear, true},
        {"out of view: ramp cell 5", 250.0f, 150.0f, 25.0f, clear, true},
    };
    const auto check = [&](bool after_fog) {
        for (const Probe& probe : probes) {
            SCOPED_TRACE(probe.what);
            const std::array<double, 2> at = pixel_of(probe.x, probe.y, probe.z);
            const Rgb5 seen = pixel(at[0], at[1]);
            const Rgb5 colour = after_fog && probe.background ? far_fog : probe.colour;
            EXPECT_NEAR(seen.r, colour.r, 1u) << at[0] << ", " << at[1];
            EXPECT_NEAR(seen.g, colour.g, 1u);
            EXPECT_NEAR(seen.b, colour.b, 1u);
        }
    };
    {
        SCOPED_TRACE("the channel's frame");
        check(false);
    }

    // The overlay over the finished frame: the fog colour where the depth stayed at its
    // cleared farthest value, the terrain's cells near the eye left as they were.
    ram.write_u32(overlay_off_cell, 0);
    draw_over();
    const uint32_t overlay = frame_of_callback(environment_image + env::qzEnvDrawFogOverlay_offset);
    draw_on_device(overlay);
    SCOPED_TRACE("after the depth-fog overlay");
    check(true);
}

} // namespace
} // namespace terrain_scene_device_test
} // namespace engine_test
