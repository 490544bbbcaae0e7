// A frame of the sun's glare and, apart, the game thread's wait for the depth image it
// samples. The glare's frame is its three per-frame routines (the sun located through
// the program's FMTX and MATH, the 25 depth samples of a 320 x 240 depth image that a
// box hides in part, the flare's twelve untextured copies drawn through the program's
// render state and geometry module into the stand-in graphics manager's list), against
// the same three calls with glare switched off. The wait is the renderer's drawing of
// the glare test's scene (depth clear, background, a box drawn with depth) at its full
// synchronisation on the bench device, written back into RDRAM, colour and depth: the
// game thread's wait (the graphics manager's sync) returns only once that is done. Its
// baseline is the same scene drawn without depth, so that no depth image goes back.
// Both report the share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "../support/world_frames.h"
#include "bench_vulkan_device.h"
#include "emulated_ram.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_interface.h"
#include "glare_world.h"
#include "guest_frame_renderer.h"
#include "neighbour_stand_ins.h"
#include "renderer/shaders/shader_library.h"

namespace glare_frame_bench {
namespace {

namespace glar = game::world::glare;
namespace c = test::first_picture::command;
namespace piece = test::first_picture::frame_pieces;
namespace graphics_cells = test::neighbours::graphics_cells;
using engine_test::four_cc;

constexpr uint32_t width = 320, height = 240;
constexpr uint16_t sky = 0xFFFC;

class GlareFrame : public world_test::GlareWorld {
public:
    GlareFrame() : GlareWorld({four_cc("GMGR"), four_cc("CHAN"), four_cc("CBCK"), world_test::texture_tag}) {}
    void TestBody() override {}
    void before_acquiring() override { test::neighbours::stand_in_graphics_manager(8); }

    bool start(bool glare_on) {
        SetUp();
        if (glar_ == 0) {
            return false;
        }
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.word(glar::key::position).double_precision(-100.0).double_precision(-200.0).double_precision(60.0);
        // Untextured elements: the world's texture loader makes no real textures.
        for (uint32_t n = 0; n < glar::element::count; ++n) {
            call.word(glar::key::element).word(n).word(glar::key::texture).word(0xFFFF);
        }
        call.word(0).call_export(glar_, glar::slot::set);
        fill_depth(sky);
        // A box over the pattern's right columns and top rows (rows from the top).
        for (uint32_t row = 40; row < 90; ++row) {
            for (uint32_t column = 90; column < 140; ++column) {
                put_depth(column, row, 0x8000);
            }
        }
        ram.write_u32(glar::glare_enabled, glare_on ? 1 : 0);
        list_start_ = ram.read_u32(test::neighbours::graphics_base() + graphics_cells::list_start);
        frame();
        return !glare_on || sun().f32(glar::sun::visible_fraction) == 16.0f / 25.0f;
    }
    void stop() { TearDown(); }

    void frame() {
        ram.write_u32(test::neighbours::graphics_base() + graphics_cells::list_cursor, list_start_);
        engine_test::spy_calls().clear();
        locate_sun();
        test_occlusion();
        draw_flare();
    }

private:
    uint32_t list_start_ = 0;
};

void glare_off(benchmark::State& state) {
    bench_support::run_world_frames<GlareFrame>(state, false, "the glare module did not load");
}
BENCHMARK(glare_off)->Name("glare_frame:baseline")->Unit(benchmark::kMicrosecond);

void glare_on(benchmark::State& state) {
    bench_support::run_world_frames<GlareFrame>(state, true, "the glare module did not load or saw the wrong share");
}
BENCHMARK(glare_on)->Name("glare_frame:locate_sample_and_draw")->Unit(benchmark::kMicrosecond);

/// The glare test's scene drawn by the renderer on the bench device and written back.
class SceneOnDevice {
public:
    bool start(bool depth) {
        device_ = pravik::benchVulkanDevice();
        if (device_ == nullptr) {
            return false;
        }
        library_ = std::make_unique<Vexo::ShaderLibrary>(false, false);
        library_->setup(pravik::benchVulkanInterface(), device_);
        pravik::RenderMultisampling multisampling;
        multisampling.sampleCount = 4;
        library_->setupMultisampling(pravik::benchVulkanInterface(), device_, multisampling);
        renderer_ = std::make_unique<test::GuestFrameDevice>(device_, library_.get(), ram_.rdram());
        write_scene(depth);
        frame();
        // The box's depth came back, and the sky's.
        const uint16_t box = ram_.read_u16(depth_ + 2 * (60 * width + 100));
        const uint16_t open = ram_.read_u16(depth_ + 2 * (200 * width + 10));
        return !depth || (box < 65501 && open == sky);
    }
    void frame() { renderer_->draw(frame_); }
    void stop() {
        renderer_.reset();
        library_.reset();
    }

private:
    void write_scene(bool depth) {
        const uint32_t base = 0x80200000u;
        frame_ = base;
        records_ = base + 0x400;
        vertices_ = base + 0x500;
        colour_ = base + 0x1000;
        depth_ = colour_ + width * height * 2 + 0x40;
        const std::array<double, 16> ortho = {2.0 / width, 0, 0, 0, 0, -2.0 / height, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
        test::frame_prologue::write_matrices(ram_, records_, ortho, test::frame_prologue::identity());
        for (uint32_t k = 0; k < width * height; ++k) {
            ram_.write_u16(depth_ + 2 * k, 0);
        }
        uint32_t at = test::frame_prologue::write(
            ram_, frame_,
            {.colour_image = colour_,
             .depth_image = depth_,
             .width = width,
             .height = height,
             .clear = depth ? test::frame_prologue::Clear::depth : test::frame_prologue::Clear::background,
             .background_5551 = test::first_picture::rgba5551(2, 4, 8),
             .depth_tested = depth,
             .records = records_});
        const auto put = [&](uint32_t w0, uint32_t w1) {
            ram_.write_u32(at, w0);
            ram_.write_u32(at + 4, w1);
            at += 8;
        };
        piece::fill_mode(put);
        piece::fill(put, test::first_picture::rgba5551(2, 4, 8), 0, 0, width - 1, height - 1);
        piece::shaded_surface(put, depth ? test::frame_prologue::z_compare_and_update : 0);
        put(c::op(c::G_GEOMETRYMODE), c::G_SHADE | c::G_SHADING_SMOOTH | (depth ? test::frame_prologue::G_ZBUFFER : 0));
        const int16_t corners[4][2] = {{90, 40}, {140, 40}, {140, 90}, {90, 90}};
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t v = vertices_ + 16 * k;
            ram_.write_u32(v, (static_cast<uint32_t>(static_cast<uint16_t>(corners[k][0])) << 16) |
                                  static_cast<uint16_t>(corners[k][1]));
            ram_.write_u32(v + 4, 0);
            ram_.write_u32(v + 8, 0);
            ram_.write_u32(v + 12, 0x30A030FFu);
        }
        put(c::op(0x01) | c::field(4, 12, 8) | c::field(4, 1, 7), vertices_ & 0x1FFFFFFFu);
        put(c::op(0x06) | c::field(0, 17, 7) | c::field(1, 9, 7) | c::field(2, 1, 7),
            c::field(0, 17, 7) | c::field(2, 9, 7) | c::field(3, 1, 7));
        put(c::op(c::G_RDPFULLSYNC), 0);
        put(c::op(c::G_ENDDL), 0);
    }

    test::EmulatedRam ram_;
    pravik::RenderDevice* device_ = nullptr;
    std::unique_ptr<Vexo::ShaderLibrary> library_;
    std::unique_ptr<test::GuestFrameDevice> renderer_;
    uint32_t frame_ = 0, records_ = 0, vertices_ = 0, colour_ = 0, depth_ = 0;
};

void run_scene(benchmark::State& state, bool depth) {
    const auto scene = std::make_unique<SceneOnDevice>();
    if (!scene->start(depth)) {
        state.SkipWithError("no bench device, or the scene's depth did not come back");
        scene->stop();
        return;
    }
    for (auto _ : state) {
        scene->frame();
    }
    state.counters["percent_of_33ms"] = bench_support::percent_of_33ms(state);
    scene->stop();
}

void scene_without_depth(benchmark::State& state) {
    run_scene(state, false);
}
BENCHMARK(scene_without_depth)->Name("glare_depth_wait:baseline")->Unit(benchmark::kMillisecond)->UseRealTime();

void scene_with_depth(benchmark::State& state) {
    run_scene(state, true);
}
BENCHMARK(scene_with_depth)->Name("glare_depth_wait:scene_drawn_and_depth_read_back")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace glare_frame_bench
