// The path's debug ribbon on a track of 20 segments 10 apart along +y (side +x), the
// render state, the frame vertices and the matrices spies: the window of quads around a
// centre index (from the path's start when it would begin before it, cut at its end),
// each quad across the full side vector each way at ten vertex units a world unit, the
// colours of the image's table cycling every four quads, and the calls around it in the
// order the render state and the matrices need.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "track_world.h"

namespace engine_test {
namespace track_data_debug_path_test {
namespace {

namespace sr = synthetic_rom;
namespace stat_slot = game::engine::render_state::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;

constexpr uint32_t stat_tag = four_cc("STAT");
constexpr uint32_t dgeo_tag = four_cc("DGEO");
constexpr uint32_t fmtx_tag = four_cc("FMTX");

class DebugPath : public TrackWorld {
protected:
    DebugPath() : TrackWorld({misc_tag, stat_tag, dgeo_tag}) {}
    void SetUp() override {
        tracks_ = {sr::track::track_file(ladder_track({12, 8}), false)};
        TrackWorld::SetUp();
        load_track(0);
        ram.write_u32(tdta::module_words::render_state, acquire(stat_tag));
        ram.write_u32(tdta::module_words::frame_vertices, acquire(dgeo_tag));
    }
    void draw(int32_t centre, int32_t width) {
        spy_calls().clear();
        tdta_call(tdta::slot::draw_track_debug, {0x51DE, static_cast<uint32_t>(centre), static_cast<uint32_t>(width), 0});
    }
    /// The image's colour entry, as the drawing turns it into integers.
    std::vector<uint32_t> colour(uint32_t entry) {
        std::vector<uint32_t> c;
        for (const float v : floats_at(tdta::module.address_of(tdta::state::debug_colours + 12 * entry), 3)) {
            c.push_back(static_cast<uint32_t>(static_cast<int32_t>(v)));
        }
        return c;
    }
};

TEST_F(DebugPath, TheWindowsQuadsSpanTheSideVectorInTheTablesColours) {
    struct Case {
        const char* what;
        int32_t centre, width;
        int32_t first; // index of the first quad's first point
        uint32_t quads;
    };
    const Case cases[] = {
        {"in the middle", 8, 6, 5, 5},
        {"an odd width", 8, 5, 6, 4},
        {"from the path's start, its width kept", 0, 10, 0, 9},
        {"cut at the path's end, one segment fewer there", 17, 8, 13, 4},
        {"a window of one position draws nothing", 8, 1, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw(c.centre, c.width);
        const auto strips = calls_to(dgeo_tag, dgeo_slot::mark_strip);
        const auto ends = calls_to(dgeo_tag, dgeo_slot::draw_strip);
        const auto vertices = calls_to(dgeo_tag, dgeo_slot::add_vertex);
        ASSERT_EQ(strips.size(), c.quads);
        ASSERT_EQ(ends.size(), c.quads);
        ASSERT_EQ(vertices.size(), 4 * c.quads);
        for (uint32_t q = 0; q < c.quads; ++q) {
            SCOPED_TRACE(q);
            const std::vector<uint32_t> rgb = colour(q % 4);
            for (uint32_t v = 0; v < 4; ++v) {
                const auto& vertex = vertices[4 * q + v];
                const int32_t point = c.first + static_cast<int32_t>(q + v / 2);
                EXPECT_EQ(static_cast<int32_t>(vertex.word(0)), v % 2 == 0 ? -10 : 10) << "x: the full side each way";
                EXPECT_EQ(static_cast<int32_t>(vertex.word(1)), 100 * point) << "y: ten units a world unit";
                EXPECT_EQ(vertex.word(2), 0u);
                EXPECT_EQ(vertex.word(3), 0u);
                EXPECT_EQ(vertex.word(4), 0u);
                EXPECT_EQ((std::vector<uint32_t>{vertex.word(5), vertex.word(6), vertex.word(7)}), rgb);
                EXPECT_EQ(vertex.word(8), 255u);
            }
        }
    }
}

TEST_F(DebugPath, TheRenderStateAndTheScaledMatrixFrameTheRibbon) {
    draw(8, 4);
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const auto& call : spy_calls()) {
        if (call.tag == stat_tag || (call.tag == dgeo_tag && call.slot != dgeo_slot::add_vertex) || call.tag == fmtx_tag) {
            order.emplace_back(call.tag, call.slot);
        }
    }
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {stat_tag, stat_slot::push},          {stat_tag, stat_slot::clear_flags},
        {stat_tag, stat_slot::set_texture_index}, {fmtx_tag, fmtx_slot::identity},
        {fmtx_tag, fmtx_slot::scale},         {fmtx_tag, fmtx_slot::sub_origin},
        {fmtx_tag, fmtx_slot::load},          {dgeo_tag, dgeo_slot::mark_strip},
        {dgeo_tag, dgeo_slot::draw_strip},    {dgeo_tag, dgeo_slot::mark_strip},
        {dgeo_tag, dgeo_slot::draw_strip},    {dgeo_tag, dgeo_slot::mark_strip},
        {dgeo_tag, dgeo_slot::draw_strip},    {stat_tag, stat_slot::pop},
        {fmtx_tag, fmtx_slot::pop}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(calls_to(stat_tag, stat_slot::push)[0].word(0), 0x51DEu) << "the caller's word";
    EXPECT_EQ(calls_to(stat_tag, stat_slot::clear_flags)[0].word(0), tdta::debug_path::cleared_render_flags);
    EXPECT_EQ(calls_to(stat_tag, stat_slot::set_texture_index)[0].word(0), 4095u);
    const float scale = cell_f32(tdta::state::debug_model_scale);
    const auto scaled = calls_to(fmtx_tag, fmtx_slot::scale)[0];
    const uint32_t model = calls_to(fmtx_tag, fmtx_slot::identity)[0].word(0);
    EXPECT_EQ(scaled.word(0), model);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(scaled.single_word(k), scale) << k;
    }
    const auto placed = calls_to(fmtx_tag, fmtx_slot::sub_origin)[0];
    EXPECT_EQ(placed.word(1), model);
    const auto loaded = calls_to(fmtx_tag, fmtx_slot::load)[0];
    EXPECT_EQ(loaded.word(0), placed.word(0)) << "the matrix taken relative to the origin is loaded";
    EXPECT_EQ(loaded.word(1), 1u);
}

} // namespace
} // namespace track_data_debug_path_test
} // namespace engine_test
