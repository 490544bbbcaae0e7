// The material editor's camera rig on the synthetic image with the program's FMTX, the
// controller and misc's angle helpers as spies (the helpers' results marked): the rig's
// start, the free camera's speeds and its unwrapped angles, the orbit camera's speeds,
// its wrapped and folded angles and its look-at matrix, and R handing the controls over.
// Each expected matrix is built from the same FMTX operations in the order they are due.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/car/camera.h"
#include "game/engine/math/float_matrices.h"
#include "game/front_end/utility.h"
#include "material_editor_world.h"

namespace front_end_test {
namespace material_editor_camera_test {
namespace {

namespace camm_slot = game::car::camera::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace button = game::front_end::material_editor::button;
using Matrix = std::array<float, 16>;

// Drives the camera routines of the material editor one at a time and compares the rig they leave
// in memory with values worked out here. The fixture loads the module, finds the rig in its state
// and clears the call log. Each test then writes angles, position, buttons and stick, runs a
// routine and checks the rig's fields and the matrix handed to the camera. The expected matrices
// are built in scratch memory by calling the same FMTX slots, so the floats can be compared for
// equality.
constexpr uint32_t medt_tag = four_cc("medt");
// The frame time used in the expectations. It is 1/32, a power of two, so multiplying by it adds
// no rounding.
constexpr float dt = 0.03125f;

class MaterialEditorCamera : public MaterialEditorWorld {
protected:
    MaterialEditorCamera() : MaterialEditorWorld({four_cc("FMTX")}) {
        module_stand_ins_ = {
            {medt_tag, medt::medt_buildMenu_offset, medt_stand_in<medt::medt_buildMenu_offset>},
            {medt_tag, medt::medt_loadEditColor_offset, medt_stand_in<medt::medt_loadEditColor_offset>}};
    }

    void SetUp() override {
        MaterialEditorWorld::SetUp();
        // The marked results let a test tell an angle that went through wrap_angle or fold_angle
        // from one that was merely added up.
        mark_angle_helpers();
        load();
        // The rig lies in the module's state, so its address can be taken only once the module is
        // loaded.
        rig_ = cell(medt_state::camera_rig);
        // Room for three matrices of sixteen floats, 64 bytes each; the orbit test uses them as
        // eye, target and result.
        scratch_ = alloc(3 * 64);
        spy_calls().clear();
    }
    // Arguments are raw words, so a float has to be passed through bits().
    void fmtx(uint32_t slot, std::initializer_list<uint32_t> words) { call_slot(handle(four_cc("FMTX")), slot, words); }
    Matrix rig_matrix() { return matrix_at(rig_ + medt_rig::matrix); }
    // Expects exactly one placement in the log, so the log must be cleared before each routine
    // under check. The camera is given the address of the rig's own matrix.
    void expect_camera_placed() {
        const std::vector<SpyCall> set = calls_to(four_cc("camm"), camm_slot::set_view_matrix);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set[0].word(0), camera_);
        EXPECT_EQ(set[0].word(1), rig_ + medt_rig::matrix);
    }

    uint32_t rig_ = 0, scratch_ = 0;
};

TEST_F(MaterialEditorCamera, TheRigStartsAtItsPlaceAndTheFirstUpdateKeepsItThere) {
    // A nonzero mode selects the free camera, so the update made during the start takes that path.
    ram.write_u32(cell(medt_state::camera_mode), 1);
    for (uint32_t i = 0; i < 16; ++i) {
        ram.write_u32(rig_ + medt_rig::matrix + 4 * i, bits(9.0f)); // the start writes the whole matrix
    }
    routine(medt::medt_initCameraRig_offset, {rig_});
    EXPECT_EQ(ram.read_u32(rig_ + medt_rig::camera), camera_);
    EXPECT_EQ(calls_to(four_cc("camm"), camm_slot::create).size(), 1u);
    // The free camera's first frame: the image's angles, no move, from (0, -10, 5).
    const uint32_t m = scratch_;
    fmtx(fmtx_slot::identity, {m});
    // The turn about z comes before the one about x; exchanged, they would give another matrix.
    fmtx(fmtx_slot::rotate, {m, bits(0.4375f), 'z'});
    fmtx(fmtx_slot::rotate, {m, bits(-0.1875f), 'x'});
    Matrix want = matrix_at(m);
    // Elements 12 to 14 hold the translation, here the starting place itself since no button moves
    // the camera.
    want[12] = 0.0f;
    want[13] = -10.0f;
    want[14] = 5.0f;
    EXPECT_EQ(rig_matrix(), want);
    expect_camera_placed();

    spy_calls().clear();
    routine(medt::medt_releaseCamera_offset, {rig_});
    const std::vector<SpyCall> destroyed = calls_to(four_cc("camm"), camm_slot::destroy);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].word(0), camera_);
}

TEST_F(MaterialEditorCamera, TheFreeCameraFliesAlongItsAxesAtTheSpeedZAndLGiveAndStopsWhileRIsHeld) {
    struct Case {
        uint32_t buttons;
        float step;                // before the frame time; 0 while R is held
        std::array<float, 3> move; // in steps
    };
    // Where both buttons of a pair are held, the expected move shows which one wins. The base
    // speed is 20, Z makes it 400 and L multiplies by 40, so L alone gives 800 and both give
    // 16000. At the base speed one frame moves 20 * 0.03125 = 0.625.
    const Case cases[] = {
        {button::a, 20.0f, {0, 1, 0}},
        {button::b | button::a, 20.0f, {0, -1, 0}}, // B before A
        {button::c_right, 20.0f, {1, 0, 0}},
        {button::c_left | button::c_right, 20.0f, {-1, 0, 0}}, // C-left before C-right
        {button::c_up | button::c_down, 20.0f, {0, 0, 1}},     // C-up before C-down
        {button::c_down, 20.0f, {0, 0, -1}},
        {button::z | button::a, 400.0f, {0, 1, 0}}, // Z replaces the base speed
        {button::l | button::a, 800.0f, {0, 1, 0}}, // L multiplies it
        {button::z | button::l | button::c_up, 16000.0f, {0, 0, 1}},
        {button::r | button::z | button::a | button::c_right, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const float yaw = 6.25f, pitch = -0.1875f; // past a turn: never wrapped
        put_floats(cell(medt_state::free_camera_yaw), {yaw, pitch});
        put_floats(rig_ + medt_rig::position, {1.5f, -2.5f, 4.0f});
        buttons_ = c.buttons;
        stick_[0] = 0.5f;
        stick_[1] = -0.75f;
        spy_calls().clear();
        routine(medt::medt_updateFreeCamera_offset, {rig_});

        const bool frozen = (c.buttons & button::r) != 0;
        // The rate is twice the stick times its own magnitude, which squares the deflection but
        // keeps its sign. With 0.5 the yaw goes from 6.25 to 6.234375; with -0.75 the pitch goes
        // from -0.1875 to -0.15234375.
        const float new_yaw = frozen ? yaw : yaw - 2.0f * 0.5f * 0.5f * dt;
        const float new_pitch = frozen ? pitch : pitch - 2.0f * 0.75f * -0.75f * dt;
        EXPECT_EQ(cell_f32(medt_state::free_camera_yaw), new_yaw) << c.buttons;
        EXPECT_EQ(cell_f32(medt_state::free_camera_pitch), new_pitch) << c.buttons;
        EXPECT_TRUE(calls_to(four_cc("misc")).empty()) << c.buttons;

        const float step = c.step * dt;
        const uint32_t m = scratch_;
        fmtx(fmtx_slot::identity, {m});
        fmtx(fmtx_slot::rotate, {m, bits(new_yaw), 'z'});
        fmtx(fmtx_slot::rotate, {m, bits(new_pitch), 'x'});
        // Translating after the turns moves along the camera's own axes, not the world's.
        fmtx(fmtx_slot::translate, {m, bits(c.move[0] * step), bits(c.move[1] * step), bits(c.move[2] * step)});
        Matrix want = matrix_at(m);
        // The translation already holds the turned move, so the old position is added to it and
        // not written over it.
        want[12] += 1.5f;
        want[13] += -2.5f;
        want[14] += 4.0f;
        EXPECT_EQ(rig_matrix(), want) << c.buttons;
        expect_camera_placed();
    }
}

TEST_F(MaterialEditorCamera, TheOrbitCameraTurnsAboutItsPivotAndMovesAtTheRateZAndLGiveAndStopsWhileRIsHeld) {
    struct Case {
        uint32_t buttons;
        float k;
        float height, distance; // the look-at height's and the distance's rates, in 10s
    };
    // All four buttons together, so that each opposing pair must be settled by precedence.
    const uint32_t pairs = button::a | button::b | button::c_up | button::c_down;
    // The factor k is 1 by default, 20 with Z, 40 with L and 800 with both, while R makes it 0
    // even with Z held. At k = 1 a frame takes the height from 1.5 to 1.8125 and the distance from
    // 12 to 11.6875.
    const Case cases[] = {
        {pairs, 1.0f, 1, -1}, // C-up before C-down, A before B
        {button::b | button::c_down, 1.0f, -1, 1},
        {pairs | button::z, 20.0f, 1, -1},
        {pairs | button::l, 40.0f, 1, -1},
        {pairs | button::z | button::l, 800.0f, 1, -1},
        {pairs | button::r | button::z, 0.0f, 1, -1},
    };
    for (const Case& c : cases) {
        const float yaw = 0.5f, pitch = 0.25f, distance = 12.0f, height = 1.5f;
        // One write fills nine adjacent floats: yaw, pitch, distance, the three of the pivot and
        // the three of the look offset, the last being the height.
        put_floats(rig_ + medt_rig::orbit_yaw, {yaw, pitch, distance, 1.0f, 2.0f, 3.0f, 0.5f, -0.5f, height});
        buttons_ = c.buttons;
        stick_[0] = 0.5f;
        stick_[1] = -0.75f;
        spy_calls().clear();
        routine(medt::medt_updateOrbitCamera_offset, {rig_});

        // The turn does not scale with k; R stops it.
        const bool turning = c.k != 0.0f;
        // The stick's sign is added here, where the free camera subtracts it: 0.5 becomes 0.515625
        // before wrapping, and the pitch 0.25 becomes 0.21484375 before folding.
        const float new_yaw = turning ? wrapped(yaw + 2.0f * 0.5f * 0.5f * dt) : yaw;
        const float new_pitch = turning ? folded(pitch + 2.0f * 0.75f * -0.75f * dt) : pitch;
        EXPECT_EQ(float_at(rig_ + medt_rig::orbit_yaw), new_yaw) << c.buttons;
        EXPECT_EQ(float_at(rig_ + medt_rig::orbit_pitch), new_pitch) << c.buttons;
        // While R is held the helpers are not called at all, so the stored angles stay as they
        // were.
        EXPECT_EQ(calls_to(four_cc("misc"), misc_slot::wrap_angle).size(), turning ? 1u : 0u);
        EXPECT_EQ(calls_to(four_cc("misc"), misc_slot::fold_angle).size(), turning ? 1u : 0u);

        // This frame's matrix still has the distance and the height it found.
        const uint32_t eye = scratch_, target = scratch_ + 64, want = scratch_ + 128;
        // The eye starts at the pivot, turns, then backs away along its own y axis by the
        // distance. The pitch enters negated.
        fmtx(fmtx_slot::identity, {eye});
        fmtx(fmtx_slot::translate, {eye, bits(1.0f), bits(2.0f), bits(3.0f)});
        fmtx(fmtx_slot::rotate, {eye, bits(new_yaw), 'z'});
        fmtx(fmtx_slot::rotate, {eye, bits(-new_pitch), 'x'});
        fmtx(fmtx_slot::translate, {eye, 0, bits(-distance), 0});
        fmtx(fmtx_slot::identity, {target});
        fmtx(fmtx_slot::translate, {target, bits(1.0f), bits(2.0f), bits(3.0f)});
        // Byte 48 is element 12, so this replaces the translation with the pivot plus the look
        // offset, giving (1.5, 1.5, 4.5).
        put_floats(target + 48, {1.0f + 0.5f, 2.0f - 0.5f, 3.0f + height});
        fmtx(fmtx_slot::aim, {want, target, eye});
        EXPECT_EQ(rig_matrix(), matrix_at(want)) << c.buttons;
        EXPECT_EQ(rig_matrix()[12], float_at(eye + 48)) << "the camera stands at the eye";

        // The products are grouped to match the result bit for bit; another grouping could round
        // differently.
        EXPECT_EQ(float_at(rig_ + medt_rig::look_offset + 8), height + dt * c.k * (10.0f * c.height)) << c.buttons;
        EXPECT_EQ(float_at(rig_ + medt_rig::orbit_distance), distance + dt * c.k * (10.0f * c.distance)) << c.buttons;
        EXPECT_EQ(floats_at(rig_ + medt_rig::pivot, 5), (std::vector<float>{1.0f, 2.0f, 3.0f, 0.5f, -0.5f}));
        expect_camera_placed();
    }
}

TEST_F(MaterialEditorCamera, TheModeWordChoosesTheBehaviour) {
    // The value 7 shows that any nonzero word, not just 1, is tried as the free camera.
    for (const uint32_t mode : {0u, 1u, 7u}) {
        ram.write_u32(cell(medt_state::camera_mode), mode);
        // Both yaws are zeroed in each pass, so the one that moved tells which camera ran. A full
        // stick turns by 2 * 0.03125 = 0.0625, downwards in the free camera and upwards in the
        // orbit.
        put_floats(cell(medt_state::free_camera_yaw), {0.0f});
        put_floats(rig_ + medt_rig::orbit_yaw, {0.0f});
        stick_[0] = 1.0f;
        routine(medt::medt_updateCamera_offset, {rig_});
        const bool free_fly = mode != 0;
        EXPECT_EQ(cell_f32(medt_state::free_camera_yaw), free_fly ? -2.0f * dt : 0.0f) << mode;
        EXPECT_EQ(float_at(rig_ + medt_rig::orbit_yaw), free_fly ? 0.0f : wrapped(2.0f * dt)) << mode;
    }
}

} // namespace
} // namespace material_editor_camera_test
} // namespace front_end_test
