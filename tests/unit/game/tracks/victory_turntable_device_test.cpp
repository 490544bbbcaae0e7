// The victory ceremony's turntable drawn on lavapipe with the validation layer: the real
// vict stages its scene with the real cara (the synthetic image's wheeled body, 'QZMD'
// 300, for both cars) and the program's DOBJ, and its frames turn the platform (a flat
// slab of the test's own at the platform's model id) with the cars on it; the program's
// view channel, callback lists, float matrices, vectors, maths, render state and lights
// draw them through the frame's display list. The camera module stands in: its create
// hands out a camera record that keeps the view matrix it is given, and the camera's
// frame hands that to its channel, so the staging record (set straight above the
// platform, looking down, as the developer menu allows) places the view. Three frames of
// a fixed long frame time: after each, the long axes of the cars' red and of the whole
// turntable lie along the turn n frames in at the image's rate, wrapped by the image's
// bound and step (which is not a whole turn), as projected through the camera; and the
// red reaches as far to each side as the flat first car and the tilted second one do.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "../car/car_view_stand_ins.h"
#include "../engine/frame_world.h"
#include "../support/device_picture.h"
#include "../support/guest_frame_device.h"
#include "../support/view_frame.h"
#include "first_picture_scene.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/car/car_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/tracks/victory_ceremony.h"
#include "synthetic_rom/car_model_files.h"
#include "synthetic_rom/model_asset_builder.h"

namespace engine_test {
namespace victory_turntable_device_test {
namespace {

namespace vict = game::tracks::victory_ceremony;
namespace cara = game::car::car;
namespace chan = game::engine::view_channels;
namespace dobj = game::engine::display_objects;
namespace fmtx = game::engine::float_matrices;
namespace models = synthetic_rom::car_models;

constexpr uint32_t width = 96, height = 96;
/// The staging camera: straight above the platform's middle, high enough for the slab.
constexpr float camera_height = 5.0f;
/// A long frame, so that each turn shows plainly and the third crosses the upper bound.
constexpr float frame_seconds = 1.25f;
constexpr uint32_t frames = 3;
/// How far a picture's axis may lie from the projected one (the pixels' grain).
constexpr double axis_tolerance_degrees = 1.0;
/// How far the red may stop short of a body's edge or pass it: the edge's pixels blend with the
/// slab's colour.
constexpr double reach_tolerance_pixels = 1.5;

/// The platform: a flat slab about the platform's origin, longer and wider than a car, in
/// the cars' model units (the same bounds scale).
constexpr int16_t slab_half_x = 24, slab_half_y = 34;
constexpr models::Colour slab_cyan = {0x20, 0xC0, 0xC0};

struct Rgb5 {
    uint32_t r, g, b;
};
enum class Seen { background, other, red, cyan };
constexpr Rgb5 background = {2, 4, 8};

Seen seen(const Rgb5& p) {
    if (p.r == background.r && p.g == background.g && p.b == background.b) {
        return Seen::background;
    }
    const bool r = p.r >= 16, g = p.g >= 16, b = p.b >= 16;
    if (r && p.g <= 8 && p.b <= 8) {
        return Seen::red;
    }
    if (g && b && p.r <= 8) {
        return Seen::cyan;
    }
    return Seen::other;
}

/// The slab's top face, one flat-coloured quad seen from above, without light or texture.
std::vector<uint8_t> platform_file() {
    synthetic_rom::ModelMaterial top;
    top.state = 0xFFFu | (1u << 21); // no texture, depth-tested
    const int16_t corners[4][2] = {{-slab_half_x, -slab_half_y},
                                   {slab_half_x, -slab_half_y},
                                   {slab_half_x, slab_half_y},
                                   {-slab_half_x, slab_half_y}};
    for (const auto& [x, y] : corners) {
        std::array<uint8_t, 16> v{};
        v[0] = static_cast<uint8_t>(static_cast<uint16_t>(x) >> 8);
        v[1] = static_cast<uint8_t>(x);
        v[2] = static_cast<uint8_t>(static_cast<uint16_t>(y) >> 8);
        v[3] = static_cast<uint8_t>(y);
        v[12] = slab_cyan.r;
        v[13] = slab_cyan.g;
        v[14] = slab_cyan.b;
        v[15] = 0xFF;
        top.vertices.push_back(v);
    }
    top.words = {synthetic_rom::packed_vertex_load(0, 4, 0), synthetic_rom::packed_triangle(0, 1, 2),
                 synthetic_rom::packed_triangle(0, 2, 3)};
    synthetic_rom::ModelAsset model;
    model.radius = 5.0f;
    model.bounds_scale = models::model_units_per_world_unit;
    synthetic_rom::ModelPart root;
    root.materials = {top};
    model.levels = {{0, 1000.0f, {root}}};
    model.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    return synthetic_rom::write_model_file(model);
}

/// The platform angle `n` frames in: the frame time times the image's rate, n times,
/// brought back within the image's bounds by its steps.
float platform_angle_after(uint32_t n, float rate, float upper, float step_down, float lower, float step_up) {
    float angle = static_cast<float>(n) * frame_seconds * rate;
    while (angle > upper) {
        angle -= step_down;
    }
    while (angle < lower) {
        angle += step_up;
    }
    return angle;
}

/// The direction of the long axis of the pixels that pass `taken`, in radians from the
/// picture's x toward its y, from their second moments; and how many there are.
struct Axis {
    double angle = 0.0;
    uint32_t pixels = 0;
};
template <typename Taken>
Axis long_axis(const std::vector<Rgb5>& picture, Taken taken) {
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (!taken(seen(picture[y * width + x]))) {
                continue;
            }
            const double px = x + 0.5, py = y + 0.5;
            n += 1;
            sx += px;
            sy += py;
            sxx += px * px;
            syy += py * py;
            sxy += px * py;
        }
    }
    if (n == 0) {
        return {};
    }
    const double mx = sx / n, my = sy / n;
    const double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
    return {0.5 * std::atan2(2.0 * cxy, cxx - cyy), static_cast<uint32_t>(n)};
}

/// The farthest the pixels that pass `taken` reach to each side of the line through
/// `centre` along the unit vector `along`, in pixels (right of the line negative).
struct Reach {
    double right = 0.0, left = 0.0;
};
template <typename Taken>
Reach side_reach(const std::vector<Rgb5>& picture, std::pair<double, double> centre, std::pair<double, double> along,
                 Taken taken) {
    Reach reach{1e9, -1e9};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (taken(seen(picture[y * width + x]))) {
                const double d = along.first * (y + 0.5 - centre.second) - along.second * (x + 0.5 - centre.first);
                reach = {std::min(reach.right, d), std::max(reach.left, d)};
            }
        }
    }
    return reach;
}

/// How far apart two axis directions lie, in degrees (an axis has no sense: modulo a half turn).
double axis_difference_degrees(double a, double b) {
    return std::fabs(std::remainder(a - b, std::numbers::pi)) * 180.0 / std::numbers::pi;
}

class TurntableOnDevice : public FrameWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    // Spies: the neighbours that draw nothing here (the character's animation, the
    // sounds, the environment, the pad, the menus) and those the car reaches that have no
    // part in the picture.
    TurntableOnDevice()
        : FrameWorld({four_cc("TERR"), four_cc("camm"), four_cc("misc"), four_cc("scen"), four_cc("lght"),
                      four_cc("shad"), four_cc("skid"), four_cc("spry"), four_cc("spar"), four_cc("UPFX"),
                      four_cc("caud"), four_cc("ugui"), four_cc("scrn"), four_cc("JANM"), four_cc("UENV"),
                      four_cc("rply"), four_cc("ggui"), four_cc("sndm"), four_cc("EMIT")}) {
        use_program_float_matrices();
    }

    // The car models of the image and the test's platform; the character's model (the
    // plain body's id in this image, by the settings' choice below) is left out, so that
    // only the turntable shows.
    std::vector<module_test::AssetFiles> asset_types() const override {
        module_test::AssetFiles files{four_cc("QZMD"), {}};
        files.files.resize(vict::platform_model + 1);
        for (auto& [id, bytes] : models::car_model_files()) {
            if (id != models::plain_body_id) {
                files.files[id] = std::move(bytes);
            }
        }
        files.files[vict::platform_model] = platform_file();
        return {files};
    }

    void SetUp() override;
    void TearDown() override {
        FrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// One ceremony frame, the camera's (its view matrix handed to its channel), then the
    /// channel's frame drawn on the device; its picture.
    std::vector<Rgb5> frame() {
        call_slot(vict_, vict::slot::update);
        call_slot(channels_, chan::slot::set_camera, {0, view_});
        start_frame();
        call_slot(channels_, chan::slot::draw, {0});
        end_frame();
        const uint32_t frame = test::view_frame::write(
            ram, [this](uint32_t bytes) { return alloc(bytes); }, images_, take_commands(),
            test::first_picture::rgba5551(background.r, background.g, background.b));
        return test::device_picture::drawn<Rgb5>(Suite::gpu->device, Suite::library.get(), ram, frame, images_.colour,
                                                 width * height);
    }

    /// A world point's pixel through the channel's camera (rows: its x, view and up axes
    /// in the world, then its place), with a frustum of +-1 at distance 1.
    std::pair<double, double> project(std::array<double, 3> p) {
        std::array<double, 3> local{};
        for (uint32_t row = 0; row < 3; ++row) {
            for (uint32_t k = 0; k < 3; ++k) {
                local[row] += (p[k] - float_at(view_ + 48 + 4 * k)) * float_at(view_ + 16 * row + 4 * k);
            }
        }
        return {(1.0 + local[0] / local[1]) * width / 2.0, (1.0 - local[2] / local[1]) * height / 2.0};
    }
    /// The picture's direction of the platform's y axis turned by `angle` about z.
    double projected_axis(float angle) {
        const auto [x0, y0] = project({0.0, 0.0, 0.0});
        const auto [x1, y1] = project({-10.0 * std::sin(angle), 10.0 * std::cos(angle), 0.0});
        return std::atan2(y1 - y0, x1 - x0);
    }
    /// How far the two bodies' corners above the slab reach to each side of the picture's
    /// line along the platform's y: the first car turned by `angle` about z, the second
    /// first tilted by `tilt` about its own y (FMTX's turns, on the local side).
    Reach projected_body_reach(float angle, float tilt) {
        const auto centre = project({0.0, 0.0, 0.0});
        const double direction = projected_axis(angle);
        const std::pair along{std::cos(direction), std::sin(direction)};
        const double world = models::model_units_per_world_unit;
        Reach reach{1e9, -1e9};
        for (const float t : {0.0f, tilt}) {
            for (const int sx : {-1, 1}) {
                for (const int sy : {-1, 1}) {
                    for (const double z : {models::body_floor / world, models::body_roof / world}) {
                        const double x = sx * models::body_half_x / world, y = sy * models::body_half_y / world;
                        const double tx = x * std::cos(t) + z * std::sin(t), tz = z * std::cos(t) - x * std::sin(t);
                        if (tz < 0.0) {
                            continue; // under the slab
                        }
                        const auto [px, py] = project({tx * std::cos(angle) - y * std::sin(angle),
                                                       tx * std::sin(angle) + y * std::cos(angle), tz});
                        const double d = along.first * (py - centre.second) - along.second * (px - centre.first);
                        reach = {std::min(reach.right, d), std::max(reach.left, d)};
                    }
                }
            }
        }
        return reach;
    }

    float image_f32(uint32_t offset) { return std::bit_cast<float>(image_word(vict::module.tag(), offset)); }

    uint32_t vict_ = 0, channels_ = 0, view_ = 0;
    test::view_frame::Images images_;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

void TurntableOnDevice::SetUp() {
    ASSERT_TRUE(Suite::gpu->ready());
    FrameWorld::SetUp();
    images_ = test::car_view_stand_ins::install([this](uint32_t bytes) { return alloc(bytes); }, width, height);
    auto& b = spy_behaviours();
    // Both modules find their neighbours in the main data's module slot table.
    namespace w = cara::module_words;
    namespace v = vict::slot_words;
    const std::pair<uint32_t, uint32_t> published[] = {{four_cc("CHAN"), w::channels},
                                                       {four_cc("CBCK"), w::callback_lists},
                                                       {four_cc("DOBJ"), w::display_objects},
                                                       {four_cc("FMTX"), w::float_matrices},
                                                       {four_cc("FVEC"), w::vectors},
                                                       {four_cc("GMGR"), w::graphics_manager},
                                                       {four_cc("TERR"), w::terrain},
                                                       {four_cc("TEXT"), w::texture_binding},
                                                       {four_cc("MATH"), w::scalar_math},
                                                       {four_cc("GEOM"), w::geometry},
                                                       {four_cc("STAT"), w::render_state},
                                                       {four_cc("TANM"), w::texture_scrolling},
                                                       {four_cc("LGHT"), w::lights},
                                                       {four_cc("ugui"), w::gui_toolkit},
                                                       {four_cc("UPFX"), w::particle_effects},
                                                       {four_cc("camm"), w::cameras},
                                                       {four_cc("misc"), w::utility},
                                                       {four_cc("scen"), w::scene},
                                                       {four_cc("lght"), w::scene_lights},
                                                       {four_cc("caud"), w::car_audio},
                                                       {four_cc("EMIT"), v::emitters},
                                                       {four_cc("UENV"), v::environment},
                                                       {four_cc("JANM"), v::joint_animation},
                                                       {four_cc("ggui"), v::developer_menu},
                                                       {four_cc("sndm"), v::sound_manager},
                                                       {four_cc("scrn"), v::screen_layout},
                                                       {four_cc("rply"), v::replay}};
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

    // The camera's channel, as the camera module opens one, the display objects drawing
    // in it; the camera's record keeps the view matrix it is given.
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
    call_slot(channels_, chan::slot::set_flags, {0, chan::flag::drawn});
    call_slot(ram.read_u32(w::display_objects), dobj::slot::attach_channel, {0});
    namespace record = game::car::camera::record;
    const uint32_t camera_record = alloc(record::size);
    ram.write_u16(camera_record + record::channel, 0);
    view_ = camera_record + record::view_matrix;
    put_floats(view_, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Without an environment: the cars are drawn unlit.
    ram.write_u32(camera_record + record::env_id, 0xFFFFFFFFu);
    b[{four_cc("camm"), game::car::camera::slot::create}] = [camera_record](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, camera_record);
    };
    b[{four_cc("camm"), game::car::camera::slot::set_view_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments a(rdram, ctx);
        for (uint32_t k = 0; k < 64; k += 4) {
            game::kit::guest_word(rdram, view_ + k) = game::kit::guest_word(rdram, a.word(1) + k);
        }
    };
    const uint32_t current = alloc(4);
    ram.write_u32(current, camera_record);
    ram.write_u32(ram.read_u32(w::cameras) + 4 * cara::camm_slot::current_camera, current);

    // The settings: difficulty 0, the car's type 0 in colour 0, the third character.
    namespace settings = vict::settings;
    ram.write_u32(settings::difficulty, 0);
    ram.write_u32(settings::character_choice, 2);
    ram.write_u16(settings::car_option_a, 0);
    ram.write_u16(settings::car_option_b, 0);
    ram.write_f32(settings::frame_time, frame_seconds);
    ram.write_u32(cara::global_address(game::main_segment::game_globals::players), 2);
    vict_ = acquire(vict::module.tag());
    ASSERT_NE(vict_, 0u);
    const uint32_t cars = acquire(four_cc("cara"));
    ASSERT_NE(cars, 0u);
    call_slot(cars, cara::slot::register_view_callback, {0});
    // The rear axle's debug sliders at rest: the image shifts and rolls it, and the wheels
    // would then hide the cars' red unevenly front and back, turning the red's axis.
    ram.write_f32(cara::module.address_of(cara::state::rear_axle_offset), 0.0f);
    ram.write_f32(cara::module.address_of(cara::state::rear_axle_angle), 0.0f);

    // The staging camera straight above the platform's middle, looking down, turned by
    // the image's yaw.
    const uint32_t staging = ram.read_u32(vict::module.address_of(vict::state::scene));
    put_floats(staging + vict::scene::x_turn, {std::numbers::pi_v<float> / 2.0f});
    put_floats(staging + vict::scene::y_turn, {0.0f});
    put_floats(staging + vict::scene::distance, {camera_height});
    put_floats(staging + vict::scene::target, {0.0f, 0.0f, 0.0f});
}

TEST_F(TurntableOnDevice, TheCarsAndThePlatformTurnAtTheImagesRateWrappedByItsBounds) {
    namespace st = vict::state;
    const float rate = image_f32(st::turn_rate);
    const float upper = image_f32(st::angle_upper_bound), step_down = image_f32(st::wrap_step_down);
    const float lower = image_f32(st::angle_lower_bound), step_up = image_f32(st::wrap_step_up);
    ASSERT_GT(frames * frame_seconds * rate, upper) << "the last frame crosses the upper bound";

    for (uint32_t n = 1; n <= frames; ++n) {
        SCOPED_TRACE(testing::Message() << "frame " << n);
        const std::vector<Rgb5> picture = frame();
        const float expected = platform_angle_after(n, rate, upper, step_down, lower, step_up);
        ASSERT_FLOAT_EQ(float_at(vict::module.address_of(st::platform_angle)), expected);
        {
            SCOPED_TRACE("the camera straight above the platform's middle");
            const auto [cx, cy] = project({0.0, 0.0, 0.0});
            ASSERT_NEAR(cx, width / 2.0, 0.5);
            ASSERT_NEAR(cy, height / 2.0, 0.5);
        }
        const double wanted = projected_axis(expected);
        // The cars' red, and the whole turntable's outline: the slab, the cars within it.
        const Axis cars = long_axis(picture, [](Seen s) { return s == Seen::red; });
        const Axis platform = long_axis(picture, [](Seen s) { return s != Seen::background; });
        EXPECT_GE(cars.pixels, 400u);
        EXPECT_GE(long_axis(picture, [](Seen s) { return s == Seen::cyan; }).pixels, 800u) << "the slab shows";
        EXPECT_LE(axis_difference_degrees(cars.angle, wanted), axis_tolerance_degrees)
            << "the cars' axis " << cars.angle << ", the turn's " << wanted;
        EXPECT_LE(axis_difference_degrees(platform.angle, wanted), axis_tolerance_degrees)
            << "the platform's axis " << platform.angle << ", the turn's " << wanted;
        {
            SCOPED_TRACE("the first car flat, the second tilted: the red reaches further on the tilt's side");
            const auto centre = project({0.0, 0.0, 0.0});
            const std::pair along{std::cos(wanted), std::sin(wanted)};
            const Reach seen_reach = side_reach(picture, centre, along, [](Seen s) { return s == Seen::red; });
            const Reach bodies = projected_body_reach(expected, image_f32(st::second_car_tilt));
            EXPECT_NEAR(seen_reach.right, bodies.right, reach_tolerance_pixels);
            EXPECT_NEAR(seen_reach.left, bodies.left, reach_tolerance_pixels);
        }
        if (n == frames) {
            SCOPED_TRACE("wrapped by the image's step, which is not a whole turn");
            const double unwrapped = projected_axis(static_cast<float>(n) * frame_seconds * rate);
            EXPECT_GE(axis_difference_degrees(cars.angle, unwrapped), 4.0 * axis_tolerance_degrees);
        }
    }
}

} // namespace
} // namespace victory_turntable_device_test
} // namespace engine_test
