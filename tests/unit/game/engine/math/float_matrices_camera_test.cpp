// FMTX's camera side: the fixed-point conversions with their truncation, the frustum
// built from what the port's draw-distance hook leaves, the orthographic boxes and the
// look-at view, and the projection and view handed to IMTX's pool as gSPMatrix.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "game/engine/math/float_matrices.h"
#include "game/engine/math/fixed_matrices.h"
#include "matrix_world.h"
#include "qev/hooks/frustum.h"
#include "qev/hooks/frustum_state.h"
#include "test_in_child.h"

namespace float_matrices_camera_test {

using namespace matrix_test;
namespace fm = game::engine::float_matrices;
namespace im = game::engine::fixed_matrices;

class FloatMatrixCamera : public MatrixWorld {
protected:
    void SetUp() override {
        MatrixWorld::SetUp();
        fmtx_ = acquire(four_cc("FMTX"));
        ASSERT_NE(fmtx_, 0u);
        spy_calls().clear();
    }

    /// The fixed-point matrix's halves of element i.
    std::pair<uint16_t, uint16_t> halves(uint32_t mtx, uint32_t i) const {
        return {ram.read_u16(mtx + 2 * i), ram.read_u16(mtx + 32 + 2 * i)};
    }

    void frustum(uint32_t m, float l, float r, float b, float t, float n, float f) {
        caller().word(m).single(l).single(r).single(b).single(t).single(n).single(f).call_export(fmtx_,
                                                                                                 fm::slot::frustum);
    }

    void look_at(uint32_t m, std::array<float, 3> eye, std::array<float, 3> at, std::array<float, 3> up) {
        game::kit::GuestCall call = caller();
        call.word(m);
        for (const auto& v : {eye, at, up}) {
            call.single(v[0]).single(v[1]).single(v[2]);
        }
        call.call_export(fmtx_, fm::slot::look_at);
    }

    /// A float matrix made of one value in every element.
    uint32_t filled(float value) {
        Matrix16 m;
        m.fill(value);
        return new_matrix(m);
    }

    uint32_t fmtx_ = 0;
};

TEST_F(FloatMatrixCamera, ToFixedAddsAHalfAndTruncatesTowardZero) {
    const struct {
        float value;
        uint16_t integer;
        uint16_t fraction;
    } cases[] = {
        {1.0f, 1, 0},
        {0.5f, 0, 0x8000},
        {-0.5f, 0xFFFF, 0x8001},
        {-1.0f, 0xFFFF, 0x0001}, // trunc(-65535.5): not -65536
        {0x1p-17f, 0, 1},
        {-2.25f, 0xFFFD, 0xC001},
        {32767.0f, 0x7FFF, 0},
        {40000.0f, 0x7FFF, 0xFFFF},
        {-40000.0f, 0x7FFF, 0xFFFF},
    };
    const uint32_t dst = alloc(64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        call_slot(fmtx_, fm::slot::to_fixed, {dst, filled(c.value)});
        for (uint32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(halves(dst, i), std::make_pair(c.integer, c.fraction)) << i;
        }
    }

    // In place: the halves go through a temporary and IMTX's copy.
    const uint32_t same = new_matrix({1, 0.5f, -0.5f, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    call_slot(fmtx_, fm::slot::to_fixed, {same, same});
    EXPECT_EQ(ram.read_u32(same), 0x00010000u);
    EXPECT_EQ(ram.read_u32(same + 4), 0xFFFFFFFFu);
    EXPECT_EQ(ram.read_u32(same + 32), 0x00008000u);
    EXPECT_EQ(ram.read_u32(same + 36), 0x80010001u);
}

TEST_F(FloatMatrixCamera, FixedRoundTripKeepsNonNegativeStepsAndRaisesNegativeOnesByOne) {
    Matrix16 m{};
    for (uint32_t i = 0; i < 16; ++i) {
        m[i] = static_cast<float>(static_cast<int32_t>(i * 40503u) - 300000) / 65536.0f;
    }
    const uint32_t fixed = alloc(64);
    call_slot(fmtx_, fm::slot::to_fixed, {fixed, new_matrix(m)});
    const uint32_t back = alloc(64);
    game::kit::GuestCall from = caller();
    from.word(back).word(0);
    for (uint32_t k = 0; k < 16; ++k) {
        from.word(ram.read_u32(fixed + 4 * k));
    }
    from.call_export(fmtx_, fm::slot::from_fixed);
    const Matrix16 out = read_matrix(back);
    for (uint32_t i = 0; i < 16; ++i) {
        const bool whole = m[i] == std::trunc(m[i]);
        EXPECT_EQ(out[i], m[i] >= 0.0f || whole ? m[i] : m[i] + 0x1p-16f) << i;
    }
}

TEST_F(FloatMatrixCamera, FrustumBuildsTheRowVectorPerspective) {
    const uint32_t m = filled(7.0f);
    frustum(m, -1, 1, -1, 1, 1, 3);
    EXPECT_EQ(read_matrix(m), (Matrix16{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}));
    frustum(m, -2, 1, -1, 3, 0.5f, 100);
    const Matrix16 out = read_matrix(m);
    EXPECT_EQ(out[0], 1.0f / 3.0f);
    EXPECT_EQ(out[5], 1.0f / 4.0f);
    EXPECT_EQ(out[8], -1.0f / 3.0f);
    EXPECT_EQ(out[9], 2.0f / 4.0f);
    EXPECT_EQ(out[10], -100.5f / 99.5f);
    EXPECT_EQ(out[14], -(100.0f * 1.0f) / 99.5f);
}

// The hook's draw distance, widening and memory are process-wide: the case runs in a child.
TEST_IN_CHILD(FloatMatrixCameraHook, TheFrustumIsBuiltFromWhatTheHookLeavesAndThePlanesBesideItWiden) {
    struct Hooked : FloatMatrixCamera {
        void TestBody() override {}
        void run() {
            SetUp();
            qev::set_draw_distance(2.0f);
            qev::frustum_state::default_cull_widening.store(2.0f);
            // A record that keeps its culling planes at +0xD8, as the game's channels do.
            const uint32_t record = alloc(0x100);
            const float planes[6] = {-1, 1, -1, 1, 1, 3};
            for (uint32_t i = 0; i < 6; ++i) {
                ram.write_f32(record + 0xD8 + 4 * i, planes[i]);
            }
            frustum(record, -1, 1, -1, 1, 1, 3);
            // far 6: m[2][2] = -(1 + 6) / 5, m[3][2] = -(6 x 2) / 5; left and right as passed.
            EXPECT_EQ(read_matrix(record),
                      (Matrix16{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -7.0f / 5, -1, 0, 0, -12.0f / 5, 0}));
            // The culling planes beside the matrix widened about their centre.
            EXPECT_EQ(ram.read_f32(record + 0xD8), -2.0f);
            EXPECT_EQ(ram.read_f32(record + 0xDC), 2.0f);

            // Handed the widened pair back, the hook restores the pair it widened.
            const uint32_t other = alloc(0x100);
            frustum(other, -2, 2, -1, 1, 1, 3);
            EXPECT_EQ(ram.read_f32(other), 1.0f) << "2 x near / (1 - (-1))";
            TearDown();
        }
    };
    Hooked world;
    world.run();
}

TEST_F(FloatMatrixCamera, OrthographicBoxesAndTheTwoDimensionalTurn) {
    const uint32_t m = filled(7.0f);
    caller().word(m).single(0).single(320).single(0).single(240).single(-1).single(1).call_export(fmtx_,
                                                                                                  fm::slot::ortho);
    EXPECT_EQ(read_matrix(m), (Matrix16{2.0f / 320, 0, 0, 0, 0, 2.0f / 240, 0, 0, 0, 0, -1, 0, -1, -1, -0.0f, 1}));

    // The turn about x is the module's constant, not one written into the code: an uneven
    // turn put there shows.
    const float turn = 1.375f;
    ram.write_f32(fm::module.address_of(fm::state::quarter_turn), turn);
    caller().word(m).single(0).single(320).single(0).single(240).call_export(fmtx_, fm::slot::ortho_2d);
    const std::vector<SpyCall> sine = calls_to(four_cc("MATH"), math_slot::sin);
    ASSERT_EQ(sine.size(), 1u);
    EXPECT_EQ(sine[0].f12, turn);
    const float s = stand_in_sin(turn), c = stand_in_cos(turn);
    const float y = 2.0f / 240;
    const Matrix16 out = read_matrix(m);
    EXPECT_EQ(out[5], y * c + 0.0f * s);
    EXPECT_EQ(out[6], 0.0f * c + -1.0f * s);
    EXPECT_EQ(out[9], 0.0f * c - y * s);
    EXPECT_EQ(out[10], -1.0f * c - 0.0f * s);
    EXPECT_EQ(out[13], -1.0f);
}

TEST_F(FloatMatrixCamera, LookAtFacesTheTargetWithTheViewAlongMinusZ) {
    const uint32_t m = filled(7.0f);
    look_at(m, {1, 2, 3}, {1, 12, 3}, {0, 0, 1}); // straight ahead along +y
    // Columns: R = (1, 0, 0), U = (0, 0, 1), L = (0, -1, 0); row 3 = -(eye . column).
    EXPECT_EQ(read_matrix(m), (Matrix16{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, -1, -3, 2, 1}));
    const uint32_t target = new_vector(1, 12, 3);
    call_slot(fmtx_, fm::slot::transform_point, {m, target, target});
    EXPECT_EQ(read_vector(target), (std::array<float, 3>{0, 0, -10}));

    // Any placement: the eye goes to the origin, the target straight ahead along -z,
    // and a point above the eye (along up) to positive y.
    look_at(m, {3, -2, 5}, {-1, 4, 2}, {0, 0, 1});
    const float distance = std::sqrt(16.0f + 36.0f + 9.0f);
    const struct {
        std::array<float, 3> point, expected;
    } cases[] = {{{3, -2, 5}, {0, 0, 0}}, {{-1, 4, 2}, {0, 0, -distance}}};
    for (const auto& [point, expected] : cases) {
        const uint32_t p = new_vector(point[0], point[1], point[2]);
        call_slot(fmtx_, fm::slot::transform_point, {m, p, p});
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(read_vector(p)[i], expected[i], 2e-5f) << i;
        }
    }
    const uint32_t above = new_vector(3, -2, 6);
    call_slot(fmtx_, fm::slot::transform_point, {m, above, above});
    EXPECT_GT(read_vector(above)[1], 0.9f);
}

TEST_F(FloatMatrixCamera, TheViewTurnsByTheImagesConstantAndTheCameraGoesToTheProjectionSlot) {
    const uint32_t pool = get(four_cc("IMTX"));
    // An uneven turn in the module's data, so that a turn written into the code shows.
    const float turn = -1.375f;
    ram.write_f32(fm::module.address_of(fm::state::negative_quarter_turn), turn);
    const float c = stand_in_cos(turn), s = stand_in_sin(turn);

    const Matrix16 p = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1, -1, 0, 0, -4, 0};
    const uint32_t projection = call_slot(fmtx_, fm::slot::set_projection, {new_matrix(p)}).v0;
    ASSERT_NE(projection, 0u);
    const uint32_t model_view = call_slot(fmtx_, fm::slot::set_view, {new_matrix(identity16)}).v0;
    ASSERT_NE(model_view, 0u);

    const uint32_t view = alloc(64);
    call_slot(fmtx_, fm::slot::get_view, {view});
    EXPECT_EQ(read_matrix(view), (Matrix16{1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}));
    const uint32_t vp = alloc(64);
    call_slot(fmtx_, fm::slot::get_view_projection, {vp});
    const uint32_t expected = alloc(64);
    call_slot(fmtx_, fm::slot::mul, {expected, new_matrix(p), view});
    EXPECT_EQ(read_matrix(vp), read_matrix(expected));

    // Three loads: projection (set_projection), projection then identity model-view (set_view).
    const auto list = display_list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].first, 0xDA380007u);
    EXPECT_EQ(list[1].first, 0xDA380007u);
    EXPECT_EQ(list[2], std::make_pair(0xDA380003u, model_view + 0x80000000u));
    const uint32_t fixed_vp = alloc(64);
    call_slot(fmtx_, fm::slot::to_fixed, {fixed_vp, vp});
    EXPECT_EQ(ram.read_bytes(list[1].second + 0x80000000u, 64), ram.read_bytes(fixed_vp, 64));
    EXPECT_EQ(ram.read_u32(model_view), 0x00010000u);
    EXPECT_EQ(ram.read_u32(model_view + 8), 0x00000001u);
    start_frame();
    EXPECT_EQ(call_slot(pool, im::slot::get_stats, {im::stats::emitted}).v0, 3u);
    EXPECT_EQ(call_slot(pool, im::slot::get_stats, {im::stats::multiplied}).v0, 0u);
}

TEST_F(FloatMatrixCamera, LoadPushAndPopGoThroughThePoolAndAFullPoolEmitsNothing) {
    const uint32_t m = new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1});
    const uint32_t multiplied = call_slot(fmtx_, fm::slot::load, {m, 0xFFFF0001u}).v0;
    const uint32_t pushed = call_slot(fmtx_, fm::slot::push, {m}).v0;
    call_slot(fmtx_, fm::slot::pop);
    const auto list = display_list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], std::make_pair(0xDA380000u, multiplied + 0x80000000u)) << "flags 1: push, multiply";
    EXPECT_EQ(list[1], std::make_pair(0xDA380002u, pushed + 0x80000000u));
    EXPECT_EQ(list[2], std::make_pair(0xD8380002u, 0x40u));
    EXPECT_EQ(ram.read_u32(pushed + 24), 0x00020003u) << "the translation's integer halves";

    // Fill the rest of the frame's pool: then a push returns 0 and appends nothing.
    uint32_t emitted = 2;
    while (call_slot(fmtx_, fm::slot::push, {m}).v0 != 0) {
        ++emitted;
    }
    EXPECT_EQ(emitted, static_cast<uint32_t>(im::default_capacity));
    EXPECT_EQ(display_list().size(), 1u + emitted);
}

} // namespace float_matrices_camera_test
