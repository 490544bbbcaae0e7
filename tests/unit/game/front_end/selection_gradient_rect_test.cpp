// The gradient rectangle: one fan of four corners in the frame vertex buffer, the y0 edge in
// the first colour and the y1 edge in the second, over an orthographic projection of the
// whole screen, inside a pushed and popped render state, with the camera's projection
// given back at the end.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "selection_scene_trace.h"

namespace selection_gradient_rect_test {

using namespace selection_scene_trace;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace chan_slot = game::engine::view_channels::slot;

// The two sizes differ, so swapped width and height would show. The viewport is expected to get
// 400 and 300 as they are, while the projection's far edges are one less, 399 and 299.
constexpr uint32_t screen_width = 400;
constexpr uint32_t screen_height = 300;
/// The camera's projection as the view channel answers it: 16 distinct values.
std::array<float, 16> camera_projection() {
    std::array<float, 16> m{};
    for (size_t k = 0; k < m.size(); ++k) {
        // Runs from 0.5 to 19.25 in steps of 1.25. These values are exact in a float, so the
        // matrices can be compared with plain equality.
        m[k] = 0.5f + static_cast<float>(k) * 1.25f;
    }
    return m;
}

class SelectionGradientRect : public SelectionSceneWorld {
protected:
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        auto& behave = spy_behaviours();
        behave[{four_cc("GMGR"), gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, screen_width);
        };
        behave[{four_cc("GMGR"), gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, screen_height);
        };
        // Answers the projection key by writing 16 floats to the guest address in the third
        // argument. For another key the caller's buffer stays as it was.
        behave[{four_cc("CHAN"), chan_slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            if (a.word(1) == game::engine::view_channels::key::projection) {
                const auto m = camera_projection();
                for (uint32_t k = 0; k < 16; ++k) {
                    game::kit::guest_put_f32(rdram, a.word(2) + 4 * k, m[k]);
                }
            }
        };
        // Makes the recorded set_projection calls carry the matrix behind their pointer. The first
        // test needs this to compare contents as well as addresses.
        test::spies::matrix_argument_slots().insert({four_cc("FMTX"), fmtx_slot::set_projection});
    }
    // The words are x0, y0, x1, y1, then red, green and blue of the y0 edge, then the same three
    // for the y1 edge.
    void draw(std::array<uint32_t, 10> w) {
        run(slct::slct_drawGradientRect_offset, {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9]});
    }
};

TEST_F(SelectionGradientRect, TheDrawingSitsInsideOnePushAndPopAndTheCameraProjectionComesBack) {
    draw({10, 200, 120, 40, 1, 2, 3, 4, 5, 6});
    // The whole list is compared, so one extra, lost or moved call fails the test. The four DGEO 1
    // entries in a row are the corners.
    const std::vector<std::string> expected = {
        "CHAN 1",  "GMGR 34", "GMGR 33", "GMGR 22", "FMTX 22", "FMTX 29", "STAT 20", "STAT 3",
        "STAT 4",  "FMTX 7",  "FMTX 31", "DGEO 3",  "DGEO 1",  "DGEO 1",  "DGEO 1",  "DGEO 1",
        "DGEO 8",  "FMTX 28", "STAT 21", "FMTX 28", "FMTX 29"};
    EXPECT_EQ(trace(), expected);

    const SpyCall got = calls_to(four_cc("CHAN"), chan_slot::get)[0];
    // The third register is the address the routine chose for its saved copy. The test can't know
    // it beforehand, so it is taken from the call itself and reused below.
    EXPECT_EQ(got.registers(), (std::array<uint32_t, 4>{uint32_t{view}, 1, got.word(2), 0}));
    EXPECT_EQ(calls_words(four_cc("STAT"), 3, 0), std::vector<uint32_t>{0x00800000u});
    EXPECT_EQ(calls_words(four_cc("STAT"), 4, 0), std::vector<uint32_t>{0xBE7C0000u});
    const auto identity = calls_to(four_cc("FMTX"), fmtx_slot::identity);
    EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx_slot::set_view)[0].word(0), identity[0].word(0));

    // The screen's projection first, the camera's own (the saved copy, unchanged) last.
    const auto projections = calls_to(four_cc("FMTX"), fmtx_slot::set_projection);
    // Stops the test here on a wrong count, because the lines below index both calls.
    ASSERT_EQ(projections.size(), 2u);
    const SpyCall ortho = calls_to(four_cc("FMTX"), fmtx_slot::ortho_2d)[0];
    // The matrix built here must be the one set first. The fifth argument lies beyond the four
    // registers and is checked separately.
    EXPECT_EQ(ortho.registers(), (std::array<uint32_t, 4>{projections[0].word(0), bits(0.0f), bits(399.0f), bits(0.0f)}));
    EXPECT_EQ(ortho.word(4), bits(299.0f));
    EXPECT_EQ(projections[1].word(0), got.word(2));
    EXPECT_EQ(projections[1].matrix, camera_projection());
    // With one buffer for both, building the screen's projection would overwrite the camera's
    // saved one.
    EXPECT_NE(projections[0].word(0), got.word(2));
}

TEST_F(SelectionGradientRect, TheFanRunsDownTheX0EdgeAndBackUpX1WithEachEdgeInItsColour) {
    // Six different colour values make a swapped channel or edge visible. Alpha is not among the
    // arguments, yet 255 is expected at every corner.
    draw({10, 200, 120, 40, 11, 22, 33, 210, 180, 150});
    EXPECT_EQ(calls_to(four_cc("GMGR"), gmgr_slot::push_viewport)[0].registers(),
              (std::array<uint32_t, 4>{0, screen_width, 0, screen_height}));
    std::vector<std::vector<uint32_t>> corners;
    for (const SpyCall& c : calls_to(four_cc("DGEO"), dgeo_slot::add_vertex)) {
        corners.emplace_back(c.words.begin(), c.words.begin() + 9);
    }
    // x, y, z, s, t, red, green, blue, alpha.
    const std::vector<std::vector<uint32_t>> expected = {{10, 200, 0, 0, 0, 11, 22, 33, 255},
                                                         {10, 40, 0, 0, 0, 210, 180, 150, 255},
                                                         {120, 40, 0, 0, 0, 210, 180, 150, 255},
                                                         {120, 200, 0, 0, 0, 11, 22, 33, 255}};
    // The order matters for a fan: (10,200), (10,40), (120,40), (120,200) walks round the outline,
    // whereas swapping two neighbours would make its triangles overlap.
    EXPECT_EQ(corners, expected);
}

} // namespace selection_gradient_rect_test
