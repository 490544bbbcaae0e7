// A frame of billboards: 200 upright textured billboards spread over a 20 x 10 grid in
// front of the eye, the frame's start (the billboards' vertex marks and DGEO cleared) and
// one channel's view pass, which turns each towards the eye and draws it through the
// program's FMTX, IMTX, MATH, DGEO and GEOM, in the world of the billboards' device test
// (CBCK the program's, GMGR, STAT, CHAN and the terrain's queue stand-ins). The baseline
// is the same frame with the 200 billboards allocated but inactive: the pool loaded, the
// pass walking it, nothing drawn. Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../support/world_frames.h"
#include "billboard_frame_world.h"
#include "game/engine/render_core/frame_vertices.h"

namespace billboard_frame_bench {
namespace {

namespace bill = game::effects::billboards;
namespace dgeo = game::engine::frame_vertices;

constexpr uint32_t columns = 20, rows = 10;
constexpr int32_t billboards = columns * rows;

class BillboardFrame : public engine_test::BillboardFrameWorld {
public:
    void TestBody() override {}

    /// Sets the world up; false when the pool did not load or the frame drew other than asked.
    bool start(bool idle) {
        vertex_room_ = 4 * billboards + 16;
        pool_size_ = billboards;
        load_textures_ = false; // the render state's own work is not the billboards'
        SetUp();
        if (bill_ == 0) {
            return false;
        }
        for (uint32_t k = 0; k < static_cast<uint32_t>(billboards); ++k) {
            const auto x = static_cast<float>(k % columns) * 6.0f, z = static_cast<float>(k / columns) * 6.0f;
            const uint32_t index = place(bill::billboard::upright, x, 0.0f, z, [&](game::kit::GuestCall& call) {
                call.word(bill::key::active).word(idle ? 0 : 1);
            });
            if (index != k) {
                return false;
            }
        }
        dgeo_image_ = image_of(dgeo::module.tag(), acquire(dgeo::module.tag()));
        list_start_ = ram.read_u32(list_cursor_cell());
        frame();
        return vertices() == (idle ? 0 : 4 * billboards);
    }
    void stop() { TearDown(); }

    /// One frame: its start, the channel's pass, the list written from its start again.
    void frame() {
        ram.write_u32(list_cursor_cell(), list_start_);
        start_frame();
        run_channel(0);
        engine_test::spy_calls().clear(); // the spies' log would grow frame by frame
    }

    int32_t vertices() { return static_cast<int16_t>(ram.read_u16(dgeo_image_ + dgeo::count)); }

private:
    uint32_t dgeo_image_ = 0, list_start_ = 0;
};

void idle_pool(benchmark::State& state) {
    bench_support::run_world_frames<BillboardFrame>(state, true,
                                                    "the billboards did not load or the frame drew billboards");
}
BENCHMARK(idle_pool)->Name("billboards:baseline")->Unit(benchmark::kMicrosecond);

void two_hundred_billboards(benchmark::State& state) {
    bench_support::run_world_frames<BillboardFrame>(state, false,
                                                    "the billboards did not load or the frame drew other than 200");
}
BENCHMARK(two_hundred_billboards)->Name("billboards:frame_of_200")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace billboard_frame_bench
