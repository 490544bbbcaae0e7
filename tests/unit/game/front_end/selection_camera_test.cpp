// The preview car and camera helpers: a car shown or hidden through the car module, and the
// current camera turned about its pivot by the scene's yaw and a pitch, composed onto its
// working matrix (the turn) or from an unrotated start (the aim), then handed to the matrix
// the camera module uses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "game/kit/guest_call.h"
#include "selection_world.h"

namespace selection_camera_test {

using namespace selection_test;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace camera_record = game::car::camera::record;

constexpr float pivot_height = 4.25f;

class SelectionCamera : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        // The current camera is the second of the module's cameras: the slot names its word.
        camera_ = game::kit::engine_heap_allocate(rdram(), &ctx_, camera_record_bytes);
        game::kit::engine_fill_memory(rdram(), &ctx_, camera_, 0, camera_record_bytes);
        ram.write_u32(cell(slct_state::cameras + 4), camera_);
        ram.write_u32(cell(slct_state::camera_slot), cell(slct_state::cameras + 4));
        ram.write_u32(camera_ + camera_record::pivot_height, bits(pivot_height));
        ram.write_u32(cell(slct_state::car_module), acquire(four_cc("cara")));
        // The load made cameras and cars: the tests follow only the calls of the routine they run.
        spy_calls().clear();
    }

    uint32_t working() const { return camera_ + camera_record::work_matrix; }
    uint32_t view() const { return camera_ + camera_record::view_matrix; }
    void set_yaw(float degrees) { ram.write_u32(cell(slct_state::camera_yaw), bits(degrees)); }
    float factor(uint32_t offset) { return float_at(cell(offset)); }

    void turn(float x, float z, float ignored3, float pitch, float ignored5) {
        game::kit::GuestCall(rdram(), &ctx_)
            .single(x)
            .single(z)
            .single(ignored3)
            .single(pitch)
            .single(ignored5)
            .call(cell(slct::slct_turnCamera_offset));
    }
    void aim(float x, float z, float pitch) {
        game::kit::GuestCall(rdram(), &ctx_).single(x).single(z).single(pitch).call(cell(slct::slct_aimCamera_offset));
    }

    /// The matrix module's calls since call `from`: slot and the words it takes (a translate
    /// four, a rotate three, a copy two).
    using MatrixCall = std::pair<uint32_t, std::vector<uint32_t>>;
    std::vector<MatrixCall> matrix_calls(size_t from = 0) {
        std::vector<MatrixCall> calls;
        const auto all = calls_to(four_cc("FMTX"));
        for (size_t k = from; k < all.size(); ++k) {
            const size_t taken = all[k].slot == fmtx_slot::translate ? 4 : all[k].slot == fmtx_slot::rotate ? 3 : 2;
            calls.push_back({all[k].slot, std::vector<uint32_t>(all[k].words.begin(), all[k].words.begin() + taken)});
        }
        return calls;
    }

    uint32_t camera_ = 0;
};

TEST_F(SelectionCamera, TurnTranslatesToThePivotTurnsByYawAndPitchAndBackThenHandsTheMatrixOn) {
    set_yaw(40.0f);
    ram.write_u32(cell(slct_state::turn_yaw_factor), bits(0.5f)); // the image's factors are read
    turn(2.0f, -3.0f, 99.0f, 12.0f, 77.0f);
    const float yaw_angle = 40.0f * 0.5f;
    const float pitch_angle = factor(slct_state::turn_pitch_factor) * 12.0f;
    const std::vector<MatrixCall> expected = {
        {fmtx_slot::translate, {working(), bits(-2.0f), bits(-pivot_height), bits(3.0f)}},
        {fmtx_slot::rotate, {working(), bits(yaw_angle), 'z'}},
        {fmtx_slot::rotate, {working(), bits(pitch_angle), 'x'}},
        {fmtx_slot::translate, {working(), bits(2.0f), bits(pivot_height), bits(-3.0f)}},
        {fmtx_slot::copy, {view(), working()}}};
    EXPECT_EQ(matrix_calls(), expected);

    // The third and fifth arguments change nothing.
    const size_t first = calls_to(four_cc("FMTX")).size();
    turn(2.0f, -3.0f, -1.0e6f, 12.0f, 0.125f);
    EXPECT_EQ(matrix_calls(first), expected);
}

TEST_F(SelectionCamera, AimWorksOnAStackCopyWithItsOwnFactorsAndEndsInBothMatrices) {
    set_yaw(90.0f);
    aim(1.5f, 0.25f, -17.5f);
    const auto calls = calls_to(four_cc("FMTX"));
    ASSERT_EQ(calls.size(), 7u);
    const uint32_t copy_of = calls[0].word(0);
    EXPECT_NE(copy_of, working());
    EXPECT_EQ(calls[0].slot, fmtx_slot::copy);
    EXPECT_EQ(calls[0].word(1), working());
    EXPECT_EQ(calls[1].slot, fmtx_slot::translate);
    EXPECT_EQ(calls[1].registers(), (std::array<uint32_t, 4>{copy_of, bits(-1.5f), bits(-pivot_height), bits(-0.25f)}));
    EXPECT_EQ(calls[2].slot, fmtx_slot::rotate);
    EXPECT_EQ(calls[2].word(0), copy_of);
    EXPECT_EQ(calls[2].single_word(1), 90.0f * factor(slct_state::aim_yaw_factor));
    EXPECT_EQ(calls[2].word(2), uint32_t{'z'});
    EXPECT_EQ(calls[3].single_word(1), factor(slct_state::aim_pitch_factor) * -17.5f);
    EXPECT_EQ(calls[3].word(2), uint32_t{'x'});
    EXPECT_EQ(calls[4].registers(), (std::array<uint32_t, 4>{copy_of, bits(1.5f), bits(pivot_height), bits(0.25f)}));
    EXPECT_EQ(calls[5].slot, fmtx_slot::copy);
    EXPECT_EQ(calls[5].word(0), working());
    EXPECT_EQ(calls[5].word(1), copy_of);
    EXPECT_EQ(calls[6].slot, fmtx_slot::copy);
    EXPECT_EQ(calls[6].word(0), view());
    EXPECT_EQ(calls[6].word(1), working());
}

TEST_F(SelectionCamera, SetCarVisibleSetsTheShownTagThenUpdatesTheCar) {
    for (uint32_t i = 0; i < slct::preview_car_count; ++i) {
        ram.write_u32(cell(slct_state::preview_cars + 4 * i), 0x700 + i);
    }
    run(slct::slct_setCarVisible_offset, {5, 0});
    run(slct::slct_setCarVisible_offset, {5, 3}); // any non-zero value shows it
    const auto calls = calls_to(four_cc("cara"));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].slot, cara_slot::set);
    EXPECT_EQ(calls[0].registers(), (std::array<uint32_t, 4>{0x705, 27, 0, 0}));
    EXPECT_EQ(calls[1].slot, cara_slot::update);
    EXPECT_EQ(calls[1].word(0), 0x705u);
    EXPECT_EQ(calls[2].registers(), (std::array<uint32_t, 4>{0x705, 27, 3, 0}));
    EXPECT_EQ(calls[3].slot, cara_slot::update);
}

/// The same with the program's float matrix module doing the work.
class SelectionCameraMatrices : public SelectionCamera {
protected:
    SelectionCameraMatrices() { use_program_float_matrices(); }

    /// A camera already turned somewhere: rotation rows, fourth column 0 0 0 1, a place.
    void put_working(float angle_seed) {
        const float c = std::cos(angle_seed), s = std::sin(angle_seed);
        put_floats(working(), {c, s, 0.0f, 0.0f, -s * 0.6f, c * 0.6f, 0.8f, 0.0f, s * 0.8f, -c * 0.8f, 0.6f, 0.0f, 7.0f,
                               -2.0f, 30.0f, 1.0f});
    }
    std::vector<float> rotation_rows(uint32_t matrix) { return floats_at(matrix, 12); }
};

TEST_F(SelectionCameraMatrices, TurnWithoutYawOrPitchLeavesTheMatrixAndCopiesIt) {
    put_working(0.7f);
    const std::vector<float> before = floats_at(working(), 16);
    set_yaw(0.0f);
    turn(5.0f, -9.0f, 0.0f, 0.0f, 0.0f);
    const std::vector<float> after = floats_at(working(), 16);
    for (size_t k = 0; k < 16; ++k) {
        EXPECT_NEAR(after[k], before[k], 1e-4f) << k;
    }
    EXPECT_EQ(floats_at(view(), 16), after);
}

TEST_F(SelectionCameraMatrices, TurnsComposeButAnAimEndsAtTheSameRotationWhateverCameBefore) {
    set_yaw(33.0f);
    put_working(0.7f);
    turn(1.0f, 2.0f, 0.0f, -20.0f, 0.0f);
    const std::vector<float> once = rotation_rows(working());
    turn(1.0f, 2.0f, 0.0f, -20.0f, 0.0f);
    EXPECT_NE(rotation_rows(working()), once) << "a second turn turns again";

    aim(1.0f, 2.0f, -20.0f);
    const std::vector<float> aimed = floats_at(working(), 16);
    EXPECT_EQ(floats_at(view(), 16), aimed);
    aim(1.0f, 2.0f, -20.0f);
    const std::vector<float> again = floats_at(working(), 16);
    for (size_t k = 0; k < 16; ++k) {
        EXPECT_NEAR(again[k], aimed[k], 1e-4f) << "a repeated aim stays where the first put it, element " << k;
    }
    put_working(-2.1f);
    aim(1.0f, 2.0f, -20.0f);
    EXPECT_EQ(rotation_rows(working()), std::vector<float>(aimed.begin(), aimed.begin() + 12));

    // From an unrotated camera, with the turn's factors made the aim's, the turn gives the same.
    ram.write_u32(cell(slct_state::turn_yaw_factor), ram.read_u32(cell(slct_state::aim_yaw_factor)));
    ram.write_u32(cell(slct_state::turn_pitch_factor), ram.read_u32(cell(slct_state::aim_pitch_factor)));
    put_floats(working(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7.0f, -2.0f, 30.0f, 1.0f});
    turn(1.0f, 2.0f, 0.0f, -20.0f, 0.0f);
    EXPECT_EQ(rotation_rows(working()), std::vector<float>(aimed.begin(), aimed.begin() + 12));
}

} // namespace selection_camera_test
