// A car of the synthetic image drawn on lavapipe with the validation layer: cara poses its
// body model (the image's wheeled body, 'QZMD' 300) and its four lamp billboards (108) on
// display objects of the program's DOBJ, and the program's view channel, callback lists,
// float matrices, vectors, maths, render state and lights draw them through the frame's
// display list (the graphics manager stands in with a list of the test's own, the terrain
// with a deferred draw run at once). The camera looks along the car from behind, at 96 x
// 96 pixels; the scene is in world units, the models ten times smaller than their own
// units. The rear wheels show the colour of the face the animation turns toward the
// camera; the rear face's top edge leans by the roll the tilt constants give a scripted
// lateral acceleration; the billboards sit where the body's lamp points project; a switch
// to type 1 draws the plain body ('QZMD' 303) and no billboards.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../engine/frame_world.h"
#include "../support/device_picture.h"
#include "../support/guest_frame_device.h"
#include "../support/view_frame.h"
#include "car_model_assets.h"
#include "car_view_stand_ins.h"
#include "first_picture_scene.h"
#include "game/car/car.h"
#include "game/car/car_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace car_drawing_device_test {
namespace {

namespace cara = game::car::car;
namespace chan = game::engine::view_channels;
namespace dobj = game::engine::display_objects;
namespace fmtx = game::engine::float_matrices;
namespace field = game::car::car::car_record;

constexpr uint32_t width = 96, height = 96;
/// The camera: behind the car on its centre line, at the height of the body's middle.
constexpr float camera_y = -6.0f, camera_z = 0.7f;
constexpr float frame_seconds = 1.0f / 30.0f;

struct Rgb5 {
    uint32_t r, g, b;
};

/// The dominant colours the flat faces show, told apart by their strong channels.
enum class Seen { other, red, green, blue, cyan, magenta, yellow };

Seen seen(const Rgb5& p) {
    const bool r = p.r >= 16, g = p.g >= 16, b = p.b >= 16;
    const bool r_low = p.r <= 8, g_low = p.g <= 8, b_low = p.b <= 8;
    if (r && g_low && b_low) {
        return Seen::red;
    }
    if (g && r_low && b_low) {
        return Seen::green;
    }
    if (b && r_low && g_low) {
        return Seen::blue;
    }
    if (g && b && r_low) {
        return Seen::cyan;
    }
    if (r && b && g_low) {
        return Seen::magenta;
    }
    if (r && g && b_low) {
        return Seen::yellow;
    }
    return Seen::other;
}

/// A world point's pixel: the camera looks along +y with a frustum of +-1 at distance 1.
std::pair<float, float> project(float x, float y, float z) {
    const float depth = y - camera_y;
    return {(1.0f + x / depth) * width / 2.0f, (1.0f - (z - camera_z) / depth) * height / 2.0f};
}

class CarOnDevice : public FrameWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    CarOnDevice()
        : FrameWorld({four_cc("TERR"), four_cc("camm"), four_cc("misc"), four_cc("scen"), four_cc("lght"),
                      four_cc("shad"), four_cc("skid"), four_cc("spry"), four_cc("spar"), four_cc("UPFX"),
                      four_cc("caud"), four_cc("ugui")}) {
        use_program_float_matrices();
    }

    std::vector<module_test::AssetFiles> asset_types() const override { return {test::car_model_assets()}; }

    void SetUp() override;
    void TearDown() override {
        FrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// cara_set with the words after the car as given.
    void set(std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call = caller();
        call.word(car_);
        for (const uint32_t w : words) {
            call.word(w);
        }
        call.call_export(cara_, cara::slot::set);
    }
    void set_vector(int32_t key, std::array<float, 3> v) {
        put_floats(vector_, {v[0], v[1], v[2]});
        set({static_cast<uint32_t>(key), vector_, 0});
    }

    /// The car's frame (its look, then its animation), then the channel's frame drawn on
    /// the device; its picture.
    std::vector<Rgb5> frame() {
        call_slot(cara_, cara::slot::update, {car_});
        start_frame();
        call_slot(channels_, chan::slot::draw, {0});
        end_frame();
        const uint32_t frame = test::view_frame::write(
            ram, [this](uint32_t bytes) { return alloc(bytes); }, images_, take_commands(),
            test::first_picture::rgba5551(2, 4, 8));
        return test::device_picture::drawn<Rgb5>(Suite::gpu->device, Suite::library.get(), ram, frame, images_.colour,
                                                 width * height);
    }

    static Seen at(const std::vector<Rgb5>& picture, float x, float y) {
        return seen(picture[static_cast<uint32_t>(y) * width + static_cast<uint32_t>(x)]);
    }
    static uint32_t count(const std::vector<Rgb5>& picture, Seen colour) {
        uint32_t n = 0;
        for (const Rgb5& p : picture) {
            n += seen(p) == colour ? 1 : 0;
        }
        return n;
    }
    /// The first row from the top that shows the colour in a column, or height.
    static uint32_t top_of(const std::vector<Rgb5>& picture, uint32_t column, Seen colour) {
        for (uint32_t y = 0; y < height; ++y) {
            if (seen(picture[y * width + column]) == colour) {
                return y;
            }
        }
        return height;
    }

    /// The program's FMTX turning an identity matrix about one axis.
    std::array<float, 16> rotation(float angle, char axis) {
        const uint32_t m = alloc(64);
        call_slot(ram.read_u32(cara::module_words::float_matrices), fmtx::slot::identity, {m});
        call_slot(ram.read_u32(cara::module_words::float_matrices), fmtx::slot::rotate,
                  {m, bits(angle), static_cast<uint32_t>(axis)});
        std::array<float, 16> out{};
        for (uint32_t k = 0; k < 16; ++k) {
            out[k] = float_at(m + 4 * k);
        }
        return out;
    }

    uint32_t cara_ = 0, channels_ = 0, car_ = 0, vector_ = 0;
    test::view_frame::Images images_;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

void CarOnDevice::SetUp() {
    ASSERT_TRUE(Suite::gpu->ready());
    FrameWorld::SetUp();
    images_ = test::car_view_stand_ins::install([this](uint32_t bytes) { return alloc(bytes); }, width, height);
    namespace w = cara::module_words;
    const std::pair<uint32_t, uint32_t> published[] = {
        {four_cc("CHAN"), w::channels},         {four_cc("CBCK"), w::callback_lists},
        {four_cc("DOBJ"), w::display_objects},  {four_cc("FMTX"), w::float_matrices},
        {four_cc("FVEC"), w::vectors},          {four_cc("GMGR"), w::graphics_manager},
        {four_cc("TERR"), w::terrain},          {four_cc("TEXT"), w::texture_binding},
        {four_cc("MATH"), w::scalar_math},      {four_cc("GEOM"), w::geometry},
        {four_cc("STAT"), w::render_state},     {four_cc("TANM"), w::texture_scrolling},
        {four_cc("LGHT"), w::lights},           {four_cc("ugui"), w::gui_toolkit},
        {four_cc("UPFX"), w::particle_effects}, {four_cc("camm"), w::cameras},
        {four_cc("misc"), w::utility},          {four_cc("scen"), w::scene},
        {four_cc("lght"), w::scene_lights},     {four_cc("caud"), w::car_audio}};
    for (const auto& [tag, word] : published) {
        const uint32_t handle = acquire(tag);
        ASSERT_NE(handle, 0u) << std::hex << tag;
        ram.write_u32(word, handle);
    }
    channels_ = ram.read_u32(w::channels);
    // The synthetic image's view turn is deliberately not a quarter turn; the scene takes
    // the game's, so that the camera looks where its matrix says.
    ram.write_f32(image_of(four_cc("FMTX"), ram.read_u32(w::float_matrices)) + fmtx::state::negative_quarter_turn,
                  -1.5707963705062866f);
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
    const uint32_t camera = alloc(64);
    put_floats(camera, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, camera_y, camera_z, 1});
    call_slot(channels_, chan::slot::set_camera, {0, camera});
    call_slot(channels_, chan::slot::set_flags, {0, chan::flag::drawn});
    // The current camera, without an environment: the car is drawn unlit.
    const uint32_t camera_record = alloc(0x230);
    ram.write_u16(camera_record, 0);
    ram.write_u32(camera_record + 0x220, 0xFFFFFFFFu);
    const uint32_t current = alloc(4);
    ram.write_u32(current, camera_record);
    ram.write_u32(ram.read_u32(w::cameras) + 4 * cara::camm_slot::current_camera, current);
    ram.write_u32(cara::global_address(cara::globals_field::tilt_on), 1);
    ram.write_f32(cara::global_address(game::main_segment::game_globals::frame_time), frame_seconds);
    ram.write_u32(cara::global_address(game::main_segment::game_globals::players), 2);

    cara_ = acquire(four_cc("cara"));
    ASSERT_NE(cara_, 0u);
    // The rear axle's adjustable angle at rest, so that only the animation turns it.
    ram.write_f32(cara::module.address_of(cara::state::rear_axle_angle), 0.0f);
    const uint32_t objects = ram.read_u32(w::display_objects);
    call_slot(objects, dobj::slot::attach_channel, {0});
    call_slot(cara_, cara::slot::register_view_callback, {0});
    const uint32_t body = call_slot(objects, dobj::slot::alloc).v0;
    car_ = call_slot(cara_, cara::slot::create_car, {0, body, 0}).v0;
    ASSERT_NE(car_, 0u);
    ASSERT_EQ(game::kit::GuestRecord(rdram(), car_).s32(field::loaded_type), 0);
    vector_ = alloc(12);
    // Posed, lamp billboards handled, lamps on, at the origin facing +y.
    set({3, 1, 5, 1, 0});
    caller().word(car_).word(1).call_export(cara_, cara::slot::set_lights);
    const uint32_t placement = alloc(64);
    put_floats(placement, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    set({15, placement, 0});
}

TEST_F(CarOnDevice, TheWheelsTurnTheBodyTiltsTheLampsShowAndATypeSwitchDrawsTheOtherModel) {
    const std::vector<Rgb5> still = frame();
    {
        SCOPED_TRACE("standing: the rear face square, the wheels' backs, the rear lamps at their points");
        const auto [body_x, body_y] = project(0.0f, -2.2f, 0.7f);
        EXPECT_EQ(at(still, body_x, body_y), Seen::red);
        const auto [left_x, left_top] = project(-0.5f, -2.2f, 1.2f);
        const auto [right_x, right_top] = project(0.5f, -2.2f, 1.2f);
        EXPECT_EQ(top_of(still, static_cast<uint32_t>(left_x), Seen::red),
                  top_of(still, static_cast<uint32_t>(right_x), Seen::red));
        EXPECT_NEAR(top_of(still, static_cast<uint32_t>(left_x), Seen::red), left_top, 1.0f);
        for (const float side : {-1.0f, 1.0f}) {
            const auto [wx, wy] = project(side * 1.3f, -1.9f, 0.4f);
            EXPECT_EQ(at(still, wx, wy), Seen::green) << side;
            const auto [lx, ly] = project(side * 0.7f, -2.3f, 0.6f);
            EXPECT_EQ(at(still, lx, ly), Seen::yellow) << side;
        }
        EXPECT_GE(count(still, Seen::yellow), 20u);
    }

    // A quarter turn of the rear wheels in one frame: dt x -v / 1.5 = pi / 2.
    const float v = -1.5f * std::numbers::pi_v<float> / 2.0f / frame_seconds;
    set_vector(17, {0.0f, v, 0.0f});
    const std::vector<Rgb5> rolled = frame();
    {
        SCOPED_TRACE("the rear wheels turned a quarter: the face turned toward the camera shows");
        const float spin = game::kit::GuestRecord(rdram(), car_).f32(field::rear_spin);
        ASSERT_NEAR(spin, std::numbers::pi_v<float> / 2.0f, 1e-5f);
        // The wheel's face whose normal the turn sends to -y.
        const std::array<float, 16> r = rotation(spin, 'x');
        const float top_y = r[9], bottom_y = -r[9];
        const Seen expected = top_y < -0.5f ? Seen::blue : bottom_y < -0.5f ? Seen::cyan : Seen::other;
        ASSERT_NE(expected, Seen::other);
        for (const float side : {-1.0f, 1.0f}) {
            const auto [wx, wy] = project(side * 1.3f, -1.9f, 0.4f);
            EXPECT_EQ(at(rolled, wx, wy), expected) << side;
        }
    }

    // A hard lateral acceleration: roll = -C x a x gain, clamped at the roll limit, times
    // the type's tilt factor.
    set_vector(17, {0.0f, 0.0f, 0.0f});
    const float lateral = 100.0f;
    float roll = static_cast<float>(-(0.0125 * static_cast<double>(lateral) * 0.5));
    roll = std::fabs(roll) > 0.375f ? std::copysign(0.375f, roll) : roll;
    roll *= 0.875f;
    set_vector(16, {lateral, 0.0f, 0.0f});
    const std::vector<Rgb5> tilted = frame();
    {
        SCOPED_TRACE("the body rolled: the rear face's top edge leans by the roll");
        ASSERT_FLOAT_EQ(game::kit::GuestRecord(rdram(), car_).f32(field::body_roll), roll);
        // The top corners of the rear face turned about the body's forward axis.
        const std::array<float, 16> r = rotation(roll, 'y');
        const auto corner = [&](float x, float z) { return project(x * r[0] + z * r[8], -2.2f, x * r[2] + z * r[10]); };
        const auto [x0, y0] = corner(-1.0f, 1.2f);
        const auto [x1, y1] = corner(1.0f, 1.2f);
        ASSERT_GT(std::fabs(y1 - y0), 6.0f) << "a lean the picture shows";
        for (const float t : {0.25f, 0.5f, 0.75f}) {
            const float column = x0 + t * (x1 - x0);
            const float edge = y0 + t * (y1 - y0);
            EXPECT_NEAR(static_cast<float>(top_of(tilted, static_cast<uint32_t>(column), Seen::red)), edge, 1.5f)
                << "column " << column;
        }
    }

    set_vector(16, {0.0f, 0.0f, 0.0f});
    set({9, 1, 0});
    const std::vector<Rgb5> switched = frame();
    {
        SCOPED_TRACE("type 1: the plain body, no wheels and no billboards");
        ASSERT_EQ(game::kit::GuestRecord(rdram(), car_).s32(field::loaded_type), 1);
        const auto [body_x, body_y] = project(0.0f, -2.0f, 0.9f);
        EXPECT_EQ(at(switched, body_x, body_y), Seen::blue);
        const auto [top_x, top_y] = project(0.0f, -2.0f, 1.6f);
        EXPECT_NEAR(static_cast<float>(top_of(switched, static_cast<uint32_t>(top_x), Seen::blue)), top_y, 1.0f);
        EXPECT_EQ(count(switched, Seen::red), 0u);
        EXPECT_EQ(count(switched, Seen::yellow), 0u);
        EXPECT_EQ(count(switched, Seen::green), 0u);
    }
}

} // namespace
} // namespace car_drawing_device_test
} // namespace engine_test
