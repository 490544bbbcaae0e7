// The free-camera view from the synthetic image on the program's matrices, vectors and
// utility module: the controller, the camera module and the track data stand in as spies.
// A view created at a start flies by the stick and the buttons at the frame time, its
// camera receives its matrix every frame, and its locator follows it only while a track
// is loaded.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine_world.h"
#include "game/car/camera.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/tracks/track_data.h"

namespace free_camera_view_flight_test {
namespace {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
namespace ufov = game::dev_tools::free_camera_view;
namespace view = game::dev_tools::free_camera_view::record;
namespace cont_slot = game::engine::controller::slot;
namespace camm_slot = game::car::camera::slot;
namespace tdta_slot = game::tracks::track_data::slot;
namespace misc_slot = game::front_end::utility::slot;

// Runs the view module's create and update code in guest memory and compares the angles, position,
// locator and camera matrix it leaves with worked values. SetUp publishes the neighbours' handles
// in the module's slot words and installs spies that read the fixture's buttons and stick and log
// wrapped angles and matrices. A test calls create, sets the input, then calls fly, which writes
// the frame time and runs update once per frame. The logs grow over a whole test, so a loop over
// several views must clear them or read only the last entry.
constexpr uint32_t port = 2;

class FreeCameraView : public engine_test::EngineWorld {
protected:
    FreeCameraView()
        : EngineWorld({four_cc("CONT"), four_cc("camm"), four_cc("tdta"), four_cc("misc"), four_cc("GMGR")}) {
        // Matrices and vectors are missing from the spy list because the tests compare computed
        // rotations and positions, which a spy answering fixed values could not give.
        use_program_float_matrices();
    }

    // Handles go in before the view module is acquired, and the call log is cleared last, so a
    // test sees only the calls its own create and update make. tdta is left unpublished here;
    // load_track adds it for the test that needs it.
    void SetUp() override {
        EngineWorld::SetUp();
        const std::pair<uint32_t, uint32_t> published[] = {{four_cc("CONT"), ufov::slot_words::controller},
                                                           {four_cc("FMTX"), ufov::slot_words::float_matrices},
                                                           {four_cc("FVEC"), ufov::slot_words::float_vectors},
                                                           {four_cc("camm"), ufov::slot_words::camera},
                                                           {four_cc("misc"), ufov::slot_words::utility}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        camera_ = alloc(0x268);
        auto& behave = spy_behaviours();
        // The pad of the view's port only: any other port holds nothing.
        behave[{four_cc("CONT"), cont_slot::is_held}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_unsigned(ctx, args.word(0) == port && (buttons_ & args.word(1)) != 0 ? 1 : 0);
        };
        behave[{four_cc("CONT"), cont_slot::get_stick}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_single(ctx, args.word(0) == port ? stick_.at(args.word(1)) : 0.0f);
        };
        // Every angle of these flights lies inside one turn: the wrap gives it back.
        behave[{four_cc("misc"), misc_slot::wrap_angle}] = [this](uint8_t*, trelic_context* ctx) {
            // The angle arrives in f12, which the spy's record of the call now running holds, so
            // the log's last entry is this call.
            wrapped_.push_back(spy_calls().back().f12);
            game::kit::return_single(ctx, spy_calls().back().f12);
        };
        behave[{four_cc("camm"), camm_slot::create}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, camera_);
        };
        behave[{four_cc("camm"), camm_slot::set_view_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // The matrix is copied out at the call, because a later frame may write over the same
            // guest memory; without the copy, comparing frame 0 with frame 2 could compare one
            // matrix with itself.
            std::array<float, 16> m{};
            for (uint32_t i = 0; i < 16; ++i) {
                m[i] = game::kit::guest_f32(rdram, args.word(1) + 4 * i);
            }
            matrices_.push_back(m);
        };
        block_ = acquire(ufov::module.tag());
        ASSERT_NE(block_, 0u);
        start_ = alloc(12);
        put_floats(start_, {3.5f, -4.25f, 1.75f});
        engine_test::spy_calls().clear();
    }

    // A track data handle in the slot word is what makes the view treat a track as loaded. It has
    // to be written before create, which already makes locator calls.
    void load_track() {
        const uint32_t handle = acquire(four_cc("tdta"));
        ASSERT_NE(handle, 0u);
        ram.write_u32(ufov::slot_words::track_data, handle);
    }
    uint32_t create() { return call_slot(block_, ufov::slot::create_camera, {port, start_}).v0; }
    // The frame time is a global of the module, so it is set once and holds for each frame; the
    // flight lasts frames times dt seconds, as 4 frames of 0.25 make one second.
    void fly(uint32_t v, uint32_t frames, float dt) {
        ram.write_u32(ufov::globals::frame_time, bits(dt));
        for (uint32_t i = 0; i < frames; ++i) {
            call_slot(block_, ufov::slot::update, {v});
        }
    }
    std::vector<float> position(uint32_t v) { return floats_at(v + view::position, 3); }

    uint32_t block_ = 0, start_ = 0, camera_ = 0;
    uint32_t buttons_ = 0;
    std::array<float, 2> stick_{};
    std::vector<std::array<float, 16>> matrices_;
    std::vector<float> wrapped_;
};

TEST_F(FreeCameraView, ANewViewStandsAtTheStartAndAtRestKeepsItsPlaceAndMatrix) {
    const uint32_t v = create();
    ASSERT_NE(v, 0u);
    EXPECT_EQ(ram.read_u32(v + view::port), port);
    EXPECT_EQ(ram.read_u32(v + view::camera), camera_);
    EXPECT_EQ(position(v), (std::vector<float>{3.5f, -4.25f, 1.75f}));
    // Read as raw words, so a field holding -0.0 would fail here; after the flight yaw is compared
    // as a float, where -0.0 equals 0.0.
    for (const uint32_t zero : {view::yaw, view::pitch, view::reserved_24, view::reserved_30}) {
        EXPECT_EQ(ram.read_u32(v + zero), 0u) << zero;
    }
    fly(v, 3, 1.0f / 30.0f);
    EXPECT_EQ(position(v), (std::vector<float>{3.5f, -4.25f, 1.75f}));
    EXPECT_EQ(float_at(v + view::yaw), 0.0f);
    ASSERT_EQ(matrices_.size(), 3u);
    EXPECT_EQ(matrices_[0], matrices_[2]);
    EXPECT_EQ((std::array<float, 4>{matrices_[0][12], matrices_[0][13], matrices_[0][14], matrices_[0][15]}),
              (std::array<float, 4>{3.5f, -4.25f, 1.75f, 1.0f}));
    // No track: the locator is never touched.
    EXPECT_TRUE(calls_to(four_cc("tdta")).empty());
    for (uint32_t i = 0; i < view::locator_bytes; i += 4) {
        EXPECT_EQ(ram.read_u32(v + view::locator + i), 0u);
    }
}

TEST_F(FreeCameraView, TheStickTurnsByTheSignedSquareOfItsDeflection) {
    struct Case {
        float x, y, yaw, pitch;
    };
    constexpr float dt = 0.125f;
    // Both rates are -2 times the deflection times its absolute value, per second. With x at 0.5
    // that is -2 * 0.25 * 0.125 = -0.0625 of yaw, and with y at -0.5 the pitch is +0.0625, so
    // squaring keeps the direction.
    for (const Case& c : {Case{1.0f, 0.0f, -2.0f * dt, 0.0f}, Case{0.5f, 0.0f, -0.5f * dt, 0.0f},
                          Case{-1.0f, 0.5f, 2.0f * dt, -0.5f * dt}, Case{0.0f, -0.5f, 0.0f, 0.5f * dt}}) {
        SCOPED_TRACE(c.x);
        const uint32_t v = create();
        stick_ = {c.x, c.y};
        fly(v, 1, dt);
        EXPECT_FLOAT_EQ(float_at(v + view::yaw), c.yaw);
        EXPECT_FLOAT_EQ(float_at(v + view::pitch), c.pitch);
        // Both angles went through the wrap, yaw first.
        ASSERT_EQ(wrapped_.size(), 2u);
        EXPECT_FLOAT_EQ(wrapped_[0], c.yaw);
        EXPECT_FLOAT_EQ(wrapped_[1], c.pitch);
        wrapped_.clear();
    }
}

TEST_F(FreeCameraView, ButtonsMoveAlongTheViewsOwnAxesAtTheSpeedZAndLGive) {
    namespace b = ufov::button;
    struct Case {
        uint32_t buttons;
        float yaw;
        std::array<float, 3> moved;
    };
    const float quarter = static_cast<float>(std::numbers::pi / 2);
    // The base speed is 20 units a second; Z multiplies it by 20 and L by 40, so both give 20 * 20
    // * 40 = 16000. Of two opposing buttons one wins rather than cancelling: C-left over C-right
    // and C-up over C-down.
    const Case cases[] = {
        {b::a, 0.0f, {0.0f, 20.0f, 0.0f}},
        {b::a | b::z, 0.0f, {0.0f, 400.0f, 0.0f}},
        {b::a | b::z | b::l, 0.0f, {0.0f, 16000.0f, 0.0f}},
        {b::a | b::l, 0.0f, {0.0f, 800.0f, 0.0f}},
        {b::a | b::b, 0.0f, {0.0f, -20.0f, 0.0f}}, // B is tested first
        {b::c_left | b::c_right, 0.0f, {-20.0f, 0.0f, 0.0f}},
        {b::c_up | b::c_down, 0.0f, {0.0f, 0.0f, 20.0f}},
        {b::c_down, 0.0f, {0.0f, 0.0f, -20.0f}},
        {b::a, quarter, {-20.0f, 0.0f, 0.0f}}, // turned a quarter left, forward is -x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        const uint32_t v = create();
        // Set after create, which zeroes the yaw; the stick stays centred, so the flight keeps
        // this angle.
        put_floats(v + view::yaw, {c.yaw});
        buttons_ = c.buttons;
        fly(v, 4, 0.25f); // one second
        const std::vector<float> p = position(v);
        // Within the error of MATH's sine and cosine for the turned view.
        EXPECT_NEAR(p[0] - 3.5f, c.moved[0], 1e-2f);
        EXPECT_NEAR(p[1] + 4.25f, c.moved[1], 1e-2f);
        EXPECT_NEAR(p[2] - 1.75f, c.moved[2], 1e-2f);
        const std::array<float, 16>& m = matrices_.back();
        EXPECT_EQ((std::vector<float>{m[12], m[13], m[14]}), p);
    }
}

TEST_F(FreeCameraView, WhileATrackIsLoadedTheLocatorFollowsTheView) {
    load_track();
    const uint32_t v = create();
    const auto made = calls_to(four_cc("tdta"));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].slot, tdta_slot::init_pos);
    EXPECT_EQ(made[0].word(0), v + view::locator);
    EXPECT_EQ(made[1].slot, tdta_slot::update_pos);
    // Word 3 is compared with itself, so its value is left open. Word 2 is the start passed to
    // create, where update passes the view's own position.
    EXPECT_EQ(made[1].registers(), (std::array<uint32_t, 4>{v + view::locator, 0, start_, made[1].word(3)}));

    engine_test::spy_calls().clear();
    buttons_ = ufov::button::a;
    // Half a second at 20 units a second moves the view 10 along y, from -4.25 to 5.75.
    fly(v, 1, 0.5f);
    const auto flown = calls_to(four_cc("tdta"));
    ASSERT_EQ(flown.size(), 1u);
    EXPECT_EQ(flown[0].slot, tdta_slot::update_pos);
    EXPECT_EQ(flown[0].word(0), v + view::locator);
    EXPECT_EQ(flown[0].word(1), 0u);
    EXPECT_EQ(flown[0].word(2), v + view::position);
    // The camera is given the matrix after the move.
    EXPECT_FLOAT_EQ(matrices_.back()[13], -4.25f + 10.0f);
}

} // namespace
} // namespace free_camera_view_flight_test
