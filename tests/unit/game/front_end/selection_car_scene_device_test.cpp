// The car selection page's scene drawn on lavapipe with the validation layer: the real slct
// from the synthetic image (its entry runs slct_init, which acquires the real cara, makes the
// eight preview cars and the four cameras), the real cara drawing the image's car models
// ('QZMD'), and the program's DOBJ, view channels, callback lists, float matrices, maths,
// render state and lights drawing them through the frame's display list. The page is opened
// as the main page opens it (slct_openCarSelect: the page left, the car page entered, whose
// enter handler sets the car-choice scene up); then each frame runs slct_update and slct_draw
// with a fixed frame time, and the camera's frame draws its view at 96 x 96 pixels.
//
// Stand-ins: the graphics manager hands out the test's display list; the terrain draws what
// it defers at once (the scene's terrain 3 and environment 18 are not in the image: their
// acquisitions answer nothing and the view shows no ground); the camera module's create
// makes a camera record with a channel of its own, hooked to the modules that draw in it as
// the camera module hooks them, its matrix set keeps the matrix as the camera module does,
// and the camera's frame hands the view matrix to its channel and draws it (the real camera
// module's set-up needs the race's scene). The menu, sound, sprite, font, pad and
// environment modules are spies: they draw nothing in the view. The module's own 2D drawing
// (the screen frame, banner and panels, at the 320 x 240 screen's coordinates) goes into the
// list before the view and is set aside: the picture is the view.
//
// After each frame the current camera's matrices match a reference computed in double
// precision from the image's values (the car-choice layout, the pivot the earlier scene
// left, the factors of the turn and the aim, the image's sine), and the car's pixels fill
// the outline of the plain body's corners projected through that reference camera, whose
// yaw the frame time advances: the car turns on its stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "../car/car_model_assets.h"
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
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/front_end/selection.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/module_directory.h"
#include "selection_world.h"
#include "synthetic_rom/car_model_files.h"

namespace selection_test {
namespace selection_car_scene_device_test {
namespace {

namespace cara = game::car::car;
namespace camm = game::car::camera;
namespace chan = game::engine::view_channels;
namespace dobj = game::engine::display_objects;
namespace fmtx = game::engine::float_matrices;
namespace math = game::engine::scalar_math;
namespace models = synthetic_rom::car_models;
namespace st = slct::state;
using engine_test::FrameWorld;

constexpr uint32_t width = 96, height = 96;
/// The channel's frustum: +-this at distance 1, from the near plane at 1.
constexpr float frustum_half = 1.25f;
/// A long frame, so that each frame's turn shows plainly in a tiny picture.
constexpr float frame_seconds = 3.0f;
constexpr uint32_t frames = 3;
/// The car-choice scene's pivot height with one player, the yaw its enter starts from, and
/// the pitch its turn and the page's aim take with one player (degrees, before the factors).
constexpr double one_player_pivot_height = -6.75;
constexpr double start_yaw = 10.0;
constexpr double one_player_pitch = -17.5;
/// The yaw's pace: slct_update adds ten degrees a second of frame time.
constexpr double yaw_per_second = 10.0;
/// Where the earlier scene left the camera pivot's z: below, so that the camera looks down
/// on the car (some 4 units long) from some 5 units; its x cancels the scene's own offset (read from the
/// image) so that the turn's pivot lies on the camera's centre line.
constexpr float pivot_z = -6.0f;
/// How far the car's pixels may lie from the projected outline (the edges' grain).
constexpr double edge_tolerance_pixels = 1.5;
constexpr uint32_t car_type_plain_body = 1;

constexpr uint32_t background_r = 2, background_g = 4, background_b = 8;

/// A 4 x 4 row-major matrix in double precision, with the float-matrix module's local
/// operations: a translation adds the offset in the matrix's own axes to its translation
/// row, a turn turns two of its axis rows.
struct Matrix {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double& at(uint32_t row, uint32_t column) { return m[4 * row + column]; }
    double at(uint32_t row, uint32_t column) const { return m[4 * row + column]; }
    void translate(double x, double y, double z) {
        for (uint32_t c = 0; c < 4; ++c) {
            at(3, c) += at(0, c) * x + at(1, c) * y + at(2, c) * z;
        }
    }
    /// `first`'s row becomes c first + s second, `second`'s c second - s first.
    void turn(uint32_t first, uint32_t second, double s, double c) {
        for (uint32_t j = 0; j < 4; ++j) {
            const double a = at(first, j), b = at(second, j);
            at(first, j) = c * a + s * b;
            at(second, j) = c * b - s * a;
        }
    }
};

/// The image's sine and cosine, as its maths module computes them in double precision: its
/// odd polynomial (one coefficient deliberately changed) after a reduction by its pi.
struct ImageSine {
    std::array<double, 4> p{};
    double inverse_pi = 0, pi = 0;

    double polynomial(double d) const {
        const double s = d * d;
        return d + (s * d) * (((p[3] * s + p[2]) * s + p[1]) * s + p[0]);
    }
    static int64_t nearest(double q) { return static_cast<int64_t>(q >= 0.0 ? q + 0.5 : q - 0.5); }
    double sin(double x) const {
        if (std::fabs(x) < 1.5) {
            return polynomial(x);
        }
        const int64_t n = nearest(x * inverse_pi);
        const double r = polynomial(x - static_cast<double>(n) * pi);
        return (n & 1) != 0 ? -r : r;
    }
    double cos(double x) const {
        const double d = std::fabs(x);
        const int64_t n = nearest(d * inverse_pi + 0.5);
        const double r = polynomial(d - (static_cast<double>(n) - 0.5) * pi);
        return (n & 1) != 0 ? -r : r;
    }
};

/// A pixel's colour in 5-bit channels, and whether it is the cleared background.
struct Rgb5 {
    uint32_t r, g, b;
    bool background() const { return r == background_r && g == background_g && b == background_b; }
};

struct Point {
    double x, y;
};

/// A bounding box in pixels, and how many pixels show something other than the background.
struct Extent {
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    double pixels = 0;
};

Extent drawn_extent(const std::vector<Rgb5>& picture) {
    Extent e;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (!picture[y * width + x].background()) {
                e.left = std::min(e.left, double(x));
                e.right = std::max(e.right, double(x) + 1.0);
                e.top = std::min(e.top, double(y));
                e.bottom = std::max(e.bottom, double(y) + 1.0);
                e.pixels += 1;
            }
        }
    }
    return e;
}

/// The convex outline of projected points: its bounding box, its area and its perimeter.
struct Outline {
    Extent box;
    double area = 0, perimeter = 0;
};
Outline outline_of(std::vector<Point> points) {
    std::sort(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Point> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t start = hull.size();
        for (const Point p : points) {
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0) {
                hull.pop_back();
            }
            hull.push_back(p);
        }
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    Outline o;
    double twice_area = 0;
    for (size_t k = 0; k < hull.size(); ++k) {
        const Point a = hull[k], b = hull[(k + 1) % hull.size()];
        twice_area += a.x * b.y - b.x * a.y;
        o.perimeter += std::hypot(b.x - a.x, b.y - a.y);
        o.box.left = std::min(o.box.left, a.x);
        o.box.right = std::max(o.box.right, a.x);
        o.box.top = std::min(o.box.top, a.y);
        o.box.bottom = std::max(o.box.bottom, a.y);
    }
    o.area = std::fabs(twice_area) / 2.0;
    return o;
}

class SelectionCarSceneOnDevice : public FrameWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    SelectionCarSceneOnDevice() : FrameWorld(stand_ins()) { use_program_float_matrices(); }

    /// The neighbours that draw nothing in the view, and those the car reaches that have no
    /// part in the picture.
    static std::set<uint32_t> stand_ins() {
        std::set<uint32_t> tags = {four_cc("TERR"), four_cc("camm"), four_cc("misc"), four_cc("scen"), four_cc("lght"),
                                   four_cc("shad"), four_cc("skid"), four_cc("spry"), four_cc("spar"), four_cc("UPFX"),
                                   four_cc("caud"), four_cc("ugui"), four_cc("menu"), four_cc("game")};
        for (const uint32_t tag :
             {four_cc("MIDI"), four_cc("CONT"), four_cc("EMIT"), four_cc("UENV"), four_cc("FONT"), four_cc("SPRT"),
              four_cc("STRG"), four_cc("ggui"), four_cc("sndm"), four_cc("scrn"), four_cc("rply")}) {
            tags.insert(tag);
        }
        return tags;
    }

    std::vector<module_test::AssetFiles> asset_types() const override { return {test::car_model_assets()}; }

    void SetUp() override;
    void TearDown() override {
        FrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    uint32_t cell(uint32_t offset) const { return image_ + offset; }
    uint32_t current_page() { return ram.read_u32(cell(st::current_page)); }
    /// Calls the routine at `offset` of the module's image.
    void run(uint32_t offset) { game::kit::GuestCall::call_with_words(rdram(), &ctx_, image_ + offset, {}); }
    float image_f32(uint32_t offset) { return std::bit_cast<float>(image_word(slct::module.tag(), offset)); }
    double math_f64(uint32_t offset) {
        const uint64_t high = image_word(four_cc("MATH"), offset), low = image_word(four_cc("MATH"), offset + 4);
        return std::bit_cast<double>((high << 32) | low);
    }
    /// The camera the selection module shows: the word its camera slot names.
    uint32_t current_camera() { return ram.read_u32(ram.read_u32(cell(st::camera_slot))); }
    std::array<float, 16> matrix_at(uint32_t address) {
        std::array<float, 16> m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = float_at(address + 4 * k);
        }
        return m;
    }

    /// One frame as the game runs it: the module's update and draw, then the camera's frame
    /// (its view matrix handed to its channel, the camera made current, its channel drawn)
    /// on the device; its picture.
    std::vector<Rgb5> frame();

    /// The reference camera after `n` frames of the page, in double precision.
    Matrix reference_camera(uint32_t n);
    /// A world point's pixel through the camera `v` (rows: its x, view and up axes, then its place).
    static Point project(const Matrix& v, std::array<double, 3> p) {
        std::array<double, 3> local{};
        for (uint32_t row = 0; row < 3; ++row) {
            for (uint32_t k = 0; k < 3; ++k) {
                local[row] += (p[k] - v.at(3, k)) * v.at(row, k);
            }
        }
        return {(1.0 + local[0] / (local[1] * frustum_half)) * width / 2.0,
                (1.0 - local[2] / (local[1] * frustum_half)) * height / 2.0};
    }
    /// The plain body's corners placed as the scene places player 0's car, projected through `v`.
    Outline projected_body(const Matrix& v);

    uint32_t block_ = 0, image_ = 0, channels_ = 0, current_word_ = 0;
    test::view_frame::Images images_;
    ImageSine sine_;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

void SelectionCarSceneOnDevice::SetUp() {
    ASSERT_TRUE(Suite::gpu->ready());
    FrameWorld::SetUp();
    images_ = test::car_view_stand_ins::install([this](uint32_t bytes) { return alloc(bytes); }, width, height);
    auto& b = spy_behaviours();
    // The camera module: a record with a channel of its own, hooked to the modules that draw
    // in it (display objects, the selection's view callback, the cars' view callback); its
    // matrix set keeps the matrix.
    b[{four_cc("camm"), camm::slot::create}] = [](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t camera = game::kit::engine_heap_allocate(rdram, ctx, camm::record::size);
        game::kit::engine_fill_memory(rdram, ctx, camera, 0, camm::record::size);
        const uint32_t channels = game::kit::guest_word(rdram, slct_words::view_channels);
        const uint32_t channel = game::kit::GuestCall(rdram, ctx).call_export(channels, chan::slot::open).v0;
        game::kit::guest_put_u16(rdram, camera + camm::record::channel, static_cast<uint16_t>(channel));
        game::kit::guest_word(rdram, camera + camm::record::env_id) = 0xFFFFFFFFu;
        game::kit::GuestCall(rdram, ctx)
            .word(channel)
            .call_export(game::kit::guest_word(rdram, slct_words::display_objects), dobj::slot::attach_channel);
        for (const auto& [tag, slot] : {std::pair{slct::module.tag(), slct::slot::add_channel},
                                        std::pair{four_cc("cara"), cara::slot::register_view_callback}}) {
            const uint32_t module =
                game::kit::GuestCall(rdram, ctx).word(tag).call(game::main_segment::qzModuleGet_address).v0;
            if (module != 0) {
                game::kit::GuestCall(rdram, ctx).word(channel).call_export(module, slot);
            }
        }
        game::kit::return_unsigned(ctx, camera);
    };
    b[{four_cc("camm"), camm::slot::set_view_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments a(rdram, ctx);
        for (uint32_t k = 0; k < 64; k += 4) {
            game::kit::guest_word(rdram, a.word(0) + camm::record::view_matrix + k) =
                game::kit::guest_word(rdram, a.word(1) + k);
        }
    };

    // Every neighbour in its word of the main data's module slot table (the selection's and
    // the car's words are the same table).
    namespace w = cara::module_words;
    std::vector<std::pair<uint32_t, uint32_t>> published = selection_neighbour_words();
    for (const auto& entry :
         std::initializer_list<std::pair<uint32_t, uint32_t>>{{four_cc("FVEC"), w::vectors},
                                                              {four_cc("MATH"), w::scalar_math},
                                                              {four_cc("GEOM"), w::geometry},
                                                              {four_cc("LGHT"), w::lights},
                                                              {four_cc("ugui"), w::gui_toolkit},
                                                              {four_cc("UPFX"), w::particle_effects},
                                                              {four_cc("misc"), w::utility},
                                                              {four_cc("lght"), w::scene_lights},
                                                              {four_cc("caud"), w::car_audio}}) {
        published.push_back(entry);
    }
    for (const auto& [tag, word] : published) {
        const uint32_t handle = acquire(tag);
        ASSERT_NE(handle, 0u) << std::hex << tag;
        ram.write_u32(word, handle);
    }
    ASSERT_EQ(ram.read_u32(w::cameras), ram.read_u32(slct_words::camera));
    channels_ = ram.read_u32(w::channels);
    // The synthetic image's view turn is deliberately not a quarter turn; the scene takes
    // the game's, so that the camera looks where its matrix says.
    ram.write_f32(image_of(four_cc("FMTX"), ram.read_u32(w::float_matrices)) + fmtx::state::negative_quarter_turn,
                  -1.5707963705062866f);
    // The car module finds the current camera through the camera module's cell.
    current_word_ = alloc(4);
    ram.write_u32(current_word_, 0);
    ram.write_u32(ram.read_u32(w::cameras) + 4 * cara::camm_slot::current_camera, current_word_);

    ram.write_u32(slct_globals::players, 1);
    ram.write_u32(slct_globals::requested_game_state, static_cast<uint32_t>(-1));
    ram.write_f32(slct_globals::frame_time, frame_seconds);
    frame_time_ = frame_seconds;

    block_ = acquire(slct::module.tag());
    ASSERT_NE(block_, 0u);
    image_ = image_of(slct::module.tag(), block_);
    ASSERT_EQ(current_page(), cell(st::main_page)) << "the front end opens on the main page";

    // The view of the first camera, the one the page shows.
    const uint32_t camera = current_camera();
    ASSERT_EQ(camera, ram.read_u32(cell(st::cameras)));
    const auto channel = static_cast<uint32_t>(static_cast<int16_t>(ram.read_u16(camera + camm::record::channel)));
    caller()
        .word(channel)
        .single(-frustum_half)
        .single(frustum_half)
        .single(-frustum_half)
        .single(frustum_half)
        .single(1.0f)
        .single(2000.0f)
        .call_export(channels_, chan::slot::set_frustum);
    call_slot(channels_, chan::slot::set_flags, {channel, chan::flag::drawn});

    // The pivot an earlier scene left in the module's state.
    ram.write_f32(cell(st::camera_pivot_x), -image_f32(st::car_choice_x_one));
    ram.write_f32(cell(st::camera_pivot_z), pivot_z);

    for (uint32_t k = 0; k < 4; ++k) {
        sine_.p[k] = math_f64(math::state::sine_coefficients + 8 * k);
    }
    sine_.inverse_pi = math_f64(math::state::inverse_pi);
    sine_.pi = math_f64(math::state::pi_high) + math_f64(math::state::pi_low);
}

std::vector<Rgb5> SelectionCarSceneOnDevice::frame() {
    call_slot(block_, slct::slot::update);
    call_slot(block_, slct::slot::draw);
    // The module's 2D drawing, at the screen's coordinates, is no part of the view's picture.
    take_commands();
    const uint32_t camera = current_camera();
    const auto channel = static_cast<uint32_t>(static_cast<int16_t>(ram.read_u16(camera + camm::record::channel)));
    ram.write_u32(current_word_, camera);
    call_slot(channels_, chan::slot::set_camera, {channel, camera + camm::record::view_matrix});
    start_frame();
    call_slot(channels_, chan::slot::draw, {channel});
    end_frame();
    const uint32_t frame = test::view_frame::write(
        ram, [this](uint32_t bytes) { return alloc(bytes); }, images_, take_commands(),
        test::first_picture::rgba5551(background_r, background_g, background_b));
    return test::device_picture::drawn<Rgb5>(Suite::gpu->device, Suite::library.get(), ram, frame, images_.colour,
                                             width * height);
}

Matrix SelectionCarSceneOnDevice::reference_camera(uint32_t n) {
    namespace lay = slct::layout;
    const auto layout = [&](uint32_t table) {
        return double(image_f32(st::car_choice_layout + table * lay::player_table_bytes));
    };
    const double h = one_player_pivot_height;
    const double pivot_x = float_at(cell(st::camera_pivot_x)), pivot_z_now = float_at(cell(st::camera_pivot_z));
    // Turned (or aimed) about the pivot (x, h, z) in the camera's own axes: the yaw about z,
    // then the pitch about x, each times its factor; an aim starts from no turn.
    const auto about_pivot = [&](Matrix& m, double x, double z, double yaw, double pitch, bool from_no_turn) {
        m.translate(-x, -h, -z);
        if (from_no_turn) {
            for (uint32_t r = 0; r < 3; ++r) {
                for (uint32_t c = 0; c < 3; ++c) {
                    m.at(r, c) = r == c ? 1.0 : 0.0;
                }
            }
        }
        m.turn(0, 1, sine_.sin(yaw), sine_.cos(yaw));
        m.turn(1, 2, sine_.sin(pitch), sine_.cos(pitch));
        m.translate(x, h, z);
    };
    // The enter: placed at player 0's place, then turned at the start yaw.
    Matrix camera;
    camera.translate(layout(lay::x), layout(lay::y), layout(lay::z));
    about_pivot(camera, image_f32(st::car_choice_x_one) + pivot_x, pivot_z_now,
                start_yaw * image_f32(st::turn_yaw_factor), image_f32(st::turn_pitch_factor) * one_player_pitch, false);
    // Each frame's page update aims it at the yaw before that frame's advance.
    for (uint32_t k = 0; k < n; ++k) {
        const double yaw = start_yaw + yaw_per_second * frame_seconds * k;
        about_pivot(camera, pivot_x + image_f32(st::car_select_camera_x_one), pivot_z_now,
                    yaw * image_f32(st::aim_yaw_factor), image_f32(st::aim_pitch_factor) * one_player_pitch, true);
    }
    return camera;
}

Outline SelectionCarSceneOnDevice::projected_body(const Matrix& v) {
    namespace lay = slct::layout;
    const auto layout = [&](uint32_t table) {
        return double(image_f32(st::car_choice_layout + table * lay::player_table_bytes));
    };
    // Player 0's placement: at its place, turned about z by its first angle and about x by
    // its second, each times the scene's factor.
    Matrix placement;
    placement.translate(layout(lay::x), layout(lay::y), layout(lay::z));
    const double factor = image_f32(st::car_choice_turn);
    const double about_z = layout(3) * factor, about_x = layout(4) * factor;
    placement.turn(0, 1, sine_.sin(about_z), sine_.cos(about_z));
    placement.turn(1, 2, sine_.sin(about_x), sine_.cos(about_x));
    std::vector<Point> corners;
    // The body's corners in world units: its model's are ten times smaller.
    const double world = models::model_units_per_world_unit;
    for (const double x : {-models::plain_half_x / world, models::plain_half_x / world}) {
        for (const double y : {-models::plain_half_y / world, models::plain_half_y / world}) {
            for (const double z : {models::plain_floor / world, models::plain_roof / world}) {
                std::array<double, 3> world{};
                for (uint32_t k = 0; k < 3; ++k) {
                    world[k] =
                        x * placement.at(0, k) + y * placement.at(1, k) + z * placement.at(2, k) + placement.at(3, k);
                }
                corners.push_back(project(v, world));
            }
        }
    }
    return outline_of(corners);
}

/// How far a float element may lie from the double reference: a few float steps of the
/// largest value that went into it (the matrix's translation row carries the pivot's size).
double tolerance(double scale) {
    return 16.0 * std::numeric_limits<float>::epsilon() * std::max(1.0, scale);
}

TEST_F(SelectionCarSceneOnDevice, TheCameraTurnsAboutThePivotAtTheFrameTimesPaceAndTheCarsOutlineFollowsIt) {
    run(slct::slct_openCarSelect_offset);
    ASSERT_EQ(current_page(), cell(st::page_1fe60));
    const uint32_t camera = current_camera();
    ASSERT_FLOAT_EQ(float_at(camera + camm::record::pivot_height), float(one_player_pivot_height));
    const uint32_t car = ram.read_u32(cell(st::preview_cars));

    std::vector<Outline> outlines;
    for (uint32_t n = 1; n <= frames; ++n) {
        SCOPED_TRACE(testing::Message() << "frame " << n);
        const std::vector<Rgb5> picture = frame();
        ASSERT_EQ(game::kit::GuestRecord(rdram(), car).s32(cara::car_record::loaded_type),
                  static_cast<int32_t>(car_type_plain_body))
            << "player 0's car shows the plain body";
        ASSERT_EQ(float_at(cell(st::camera_yaw)), float(start_yaw + yaw_per_second * frame_seconds * n));

        const Matrix reference = reference_camera(n);
        double scale = 0;
        for (uint32_t c = 0; c < 3; ++c) {
            scale = std::max(scale, std::fabs(reference.at(3, c)));
        }
        scale = std::max(scale, std::fabs(double(pivot_z)));
        for (const auto& [field, name] : {std::pair{camm::record::view_matrix, "view matrix"},
                                          std::pair{camm::record::work_matrix, "working matrix"}}) {
            const std::array<float, 16> m = matrix_at(camera + field);
            for (uint32_t k = 0; k < 16; ++k) {
                EXPECT_NEAR(m[k], reference.m[k], tolerance(k >= 12 ? scale : 1.0)) << name << " [" << k << "]";
            }
        }

        const Outline o = projected_body(reference);
        const Extent e = drawn_extent(picture);
        EXPECT_NEAR(e.left, o.box.left, edge_tolerance_pixels);
        EXPECT_NEAR(e.right, o.box.right, edge_tolerance_pixels);
        EXPECT_NEAR(e.top, o.box.top, edge_tolerance_pixels);
        EXPECT_NEAR(e.bottom, o.box.bottom, edge_tolerance_pixels);
        // Every pixel the outline touches shows the car: about half the edge's pixels besides its area.
        EXPECT_NEAR(e.pixels, o.area + o.perimeter / 2.0, o.perimeter / 2.0);
        outlines.push_back(o);
    }
    {
        SCOPED_TRACE("the turn shows: the outline moves by more than the edges' grain");
        const Extent& first = outlines.front().box;
        const Extent& last = outlines.back().box;
        const double moved = std::max({std::fabs(first.left - last.left), std::fabs(first.right - last.right),
                                       std::fabs(first.top - last.top), std::fabs(first.bottom - last.bottom)});
        EXPECT_GE(moved, 3.0 * edge_tolerance_pixels);
    }
}

} // namespace
} // namespace selection_car_scene_device_test
} // namespace selection_test
