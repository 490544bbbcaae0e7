// The free camera flown over the synthetic course and drawn on lavapipe with the validation
// layer: ufov, camm, CONT, tdta, the view channels, callback lists, frame vertices and the
// geometry builder, float matrices, vectors, maths and the utility module from the
// synthetic image. A pad scripted in port 0 (through the runtime's input, read by CONT's
// update) turns and flies one view for several frames; each frame the view's matrix reaches
// its camera, the camera's update hands it to its channel, and the channel's frame draws the
// track's own debug ribbon (tdta's, as the path editor's channel callback asks for it) at
// 96 x 96 pixels.
//
// After each frame the camera's matrix matches a reference of the view's steps computed in
// double precision (the yaw about z, then the pitch about x, the move in the view's own
// axes added to its place), whose sines are the image's maths module's polynomial (one of
// its coefficients is deliberately changed). The ribbon's corners are the path's points and
// side vectors in vertex units (ten a world unit) under tdta's model scale (the synthetic
// image's is 0.375, not a tenth, so the ribbon lies at 3.75 times the path's coordinates);
// through that reference and the frustum the camera gives its channel, points along the
// ribbon's centre line show the road, and points just off its near side show the background.
//
// Stand-ins: the graphics manager hands out the test's display list, images and frame time;
// the render state, the terrain, the display objects, the environment and the scene answer
// nothing (the ribbon's colours are its vertices'); the file module finds no placement file;
// the path editor's draw callback runs tdta's ribbon draw.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "../engine/frame_world.h"
#include "../support/device_picture.h"
#include "../support/guest_frame_device.h"
#include "../support/view_frame.h"
#include "controller_boot.h"
#include "first_picture_scene.h"
#include "game/car/camera.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/file_reader.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/controller_setup.h"
#include "game/tracks/track_data.h"
#include "game/world/scene.h"
#include "scripted_pad.h"
#include "synthetic_rom/track_files.h"

namespace dev_tools_test {
namespace free_camera_view_device_test {
namespace {

using engine_test::bits;
using engine_test::four_cc;
using engine_test::FrameWorld;
using engine_test::spy_behaviours;
namespace ufov = game::dev_tools::free_camera_view;
namespace camm = game::car::camera;
namespace chan = game::engine::view_channels;
namespace fmtx = game::engine::float_matrices;
namespace math = game::engine::scalar_math;
namespace tdta = game::tracks::track_data;
namespace cont_slot = game::engine::controller::slot;
namespace sr = synthetic_rom::track;

constexpr uint32_t width = 96, height = 96;
constexpr uint32_t background_r = 2, background_g = 4, background_b = 8;
/// The camera's field of view across: a frustum of +-0.4 at distance 1 (the camera's maths
/// module turns it into the frustum it gives its channel).
constexpr double frustum_half = 0.4;
/// The ribbon drawn: the window of sixteen positions from the path's start, fifteen quads
/// (the bottom straight, the first bend, the top straight).
constexpr int32_t ribbon_centre = 8, ribbon_width = 16, ribbon_quads = ribbon_width - 1;
/// How far inside a quad's picture (or outside every quad's) a pixel's centre must lie to
/// be looked at, in pixels: the rasteriser's edge rules and the matrices' fixed point stay
/// well within it.
constexpr double pixel_margin = 1.0;
/// The path editor's callback priority in the channel's list.
constexpr uint32_t draw_priority = 200;

/// One frame of the scripted pad: its buttons and the runtime's stick bytes (80 full).
struct PadFrame {
    uint16_t buttons;
    int8_t x, y;
};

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

struct Rgb5 {
    uint32_t r, g, b;
    bool background() const { return r == background_r && g == background_g && b == background_b; }
};

struct Pixel {
    double x, y;
};

using Point = std::array<double, 3>;

/// A ribbon quad as drawn, its corners round its outline: the first position's two edges
/// (left of the path, then right), the next position's (right, then left).
using Quad = std::array<Point, 4>;

/// The frustum and depth range the camera gives its channel, with which the reference's
/// matrix (rows: its side, view and up axes, then its place) projects.
struct Lens {
    std::array<double, 4> frustum; // left, right, bottom, top at distance 1
    double near, far;
};

/// The view's state in double precision: its place and angles.
struct ReferenceView {
    std::array<double, 3> position{};
    double yaw = 0, pitch = 0;
};

class FreeCameraOverTheCourse : public FrameWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    FreeCameraOverTheCourse() : FrameWorld(stand_ins()) {
        use_program_float_matrices();
        main_segment_stand_ins_ = {
            {game::main_segment::qzContInit_address, controller_boot::controller_setup_stand_in, true}};
    }

    static std::set<uint32_t> stand_ins() {
        return {four_cc("STAT"), four_cc("TERR"), four_cc("DOBJ"), four_cc("UENV"), four_cc("scen"),
                four_cc("filr"), four_cc("lght"), four_cc("smak"), four_cc("batl"), four_cc("aied"),
                four_cc("cara"), four_cc("rply"), four_cc("UDBG"), four_cc("ggui"), four_cc("SORT"),
                four_cc("FXFX"), four_cc("sndm"), four_cc("isct"), four_cc("ugui"), four_cc("envm")};
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        return {{four_cc("QZTT"), {sr::track_file(sr::course_track(course_), true)}}};
    }

    void SetUp() override;
    void TearDown() override {
        FrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    uint32_t word(uint32_t address) const { return ram.read_u32(address); }
    /// The image's maths module's sine or cosine of an angle (its polynomial has one
    /// coefficient deliberately changed, so the reference takes its values).
    double image_trig(uint32_t slot, double angle) {
        return game::kit::GuestCall(rdram(), &ctx_).single(static_cast<float>(angle)).call_export(math_, slot).f0;
    }
    std::array<float, 16> matrix_at(uint32_t address) {
        std::array<float, 16> m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = float_at(address + 4 * k);
        }
        return m;
    }
    int32_t channel() const { return static_cast<int16_t>(ram.read_u16(camera_ + camm::record::channel)); }

    /// One game frame with the pad as `p` has it: CONT reads it, the view flies, its camera
    /// updates and draws its channel on the device; the picture.
    std::vector<Rgb5> frame(const PadFrame& p);

    /// The reference view moved by one frame with the stick CONT answers and the pad's buttons.
    void step_reference(ReferenceView& v, const PadFrame& p, float stick_x, float stick_y);
    Matrix reference_matrix(const ReferenceView& v);

    /// The frustum and depth range in the camera's record, as its projection left them.
    Lens lens() {
        Lens l{};
        for (uint32_t k = 0; k < 4; ++k) {
            l.frustum[k] = float_at(camera_ + camm::record::frustum + 4 * k);
        }
        l.near = float_at(camera_ + camm::record::near_plane) * float_at(camera_ + camm::record::near_scale);
        l.far = float_at(camera_ + camm::record::far_plane);
        return l;
    }

    /// The ribbon's quads where tdta draws them: each corner a path point moved across by
    /// its side vector, in vertex units truncated as the module makes them, then scaled by
    /// the module's model scale.
    std::vector<Quad> ribbon() {
        const float scale = float_at(image_of(four_cc("tdta"), tdta_) + tdta::state::debug_model_scale);
        const auto segments = sr::course_track(course_).segments;
        const auto corner = [scale](const sr::Segment& seg, float d) {
            const auto unit = [scale](float p, float side, float d) {
                return static_cast<double>(std::trunc((p + side * d) * tdta::debug_path::vertex_scale)) * scale;
            };
            return Point{unit(seg.point.x, seg.side.x, d), unit(seg.point.y, seg.side.y, d),
                         unit(seg.point.z, seg.side.z, d)};
        };
        std::vector<Quad> quads;
        for (int32_t i = 0; i < ribbon_quads; ++i) {
            const sr::Segment& a = segments[static_cast<size_t>(i)];
            const sr::Segment& b = segments[static_cast<size_t>(i + 1)];
            quads.push_back({corner(a, -1.0f), corner(a, 1.0f), corner(b, 1.0f), corner(b, -1.0f)});
        }
        return quads;
    }

    /// A world point's pixel through the camera `v` with `lens`; false unless it lies
    /// between the near and far planes.
    static bool project(const Matrix& v, const Lens& lens, const Point& p, Pixel& out) {
        Point local{};
        for (uint32_t row = 0; row < 3; ++row) {
            for (uint32_t k = 0; k < 3; ++k) {
                local[row] += (p[k] - v.at(3, k)) * v.at(row, k);
            }
        }
        if (local[1] <= lens.near || local[1] >= lens.far) {
            return false;
        }
        const auto& [left, right, bottom, top] = lens.frustum;
        out = {(local[0] / local[1] - left) / (right - left) * width,
               (top - local[2] / local[1]) / (top - bottom) * height};
        return true;
    }

    /// How far inside the outline `ring` the point `q` lies, in pixels (negative outside):
    /// its least distance to the lines of the outline's edges, signed by the outline's turn.
    static double inside_by(const std::array<Pixel, 4>& ring, const Pixel& q) {
        double area = 0.0;
        for (uint32_t k = 0; k < 4; ++k) {
            const Pixel &a = ring[k], &b = ring[(k + 1) % 4];
            area += a.x * b.y - b.x * a.y;
        }
        const double turn = area < 0.0 ? -1.0 : 1.0;
        double least = std::numeric_limits<double>::infinity();
        for (uint32_t k = 0; k < 4; ++k) {
            const Pixel &a = ring[k], &b = ring[(k + 1) % 4];
            const double ex = b.x - a.x, ey = b.y - a.y;
            least = std::min(least, turn * (ex * (q.y - a.y) - ey * (q.x - a.x)) / std::hypot(ex, ey));
        }
        return least;
    }

    const sr::CourseDescription course_ = sr::synthetic_course();
    scripted_pad::Plugged plugged_;
    uint32_t ufov_ = 0, camm_ = 0, cont_ = 0, tdta_ = 0, channels_ = 0;
    uint32_t view_ = 0, camera_ = 0, start_ = 0;
    test::view_frame::Images images_;
    uint32_t math_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

void FreeCameraOverTheCourse::SetUp() {
    ASSERT_TRUE(Suite::gpu->ready());
    FrameWorld::SetUp();
    auto& b = spy_behaviours();
    namespace gm = game::engine::graphics_manager;
    images_ = {.width = width, .height = height};
    images_.colour = (alloc(width * height * 2 + 64) + 63) & ~63u;
    images_.depth = (alloc(width * height * 2 + 64) + 63) & ~63u;
    b[{four_cc("GMGR"), gm::slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = height; };
    b[{four_cc("GMGR"), gm::slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = width; };
    b[{four_cc("GMGR"), gm::slot::get_depth_buffer}] = [this](uint8_t*, trelic_context* ctx) {
        ctx->r2 = images_.depth;
    };
    // No placement file for the course.
    b[{four_cc("filr"), game::front_end::file_reader::slot::open}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, -1);
    };

    // Every module in its word of the main data's module slot table (the words are one table).
    namespace w = camm::neighbour_words;
    const std::pair<uint32_t, uint32_t> published[] = {{four_cc("CHAN"), w::channels},
                                                       {four_cc("DOBJ"), w::display_objects},
                                                       {four_cc("UENV"), w::environment},
                                                       {four_cc("FMTX"), w::float_matrices},
                                                       {four_cc("FVEC"), w::vectors},
                                                       {four_cc("TERR"), w::terrain},
                                                       {four_cc("MATH"), w::scalar_math},
                                                       {four_cc("misc"), w::utility},
                                                       {four_cc("scen"), w::scene},
                                                       {four_cc("STAT"), tdta::module_words::render_state},
                                                       {four_cc("DGEO"), tdta::module_words::frame_vertices},
                                                       {four_cc("lght"), tdta::module_words::scene_lights},
                                                       {four_cc("smak"), tdta::module_words::knockables},
                                                       {four_cc("batl"), tdta::module_words::battle},
                                                       {four_cc("rply"), w::replay},
                                                       {four_cc("UDBG"), w::debug_display},
                                                       {four_cc("ggui"), w::developer_menu},
                                                       {four_cc("SORT"), w::sort_layers},
                                                       {four_cc("FXFX"), w::sprite_effects},
                                                       {four_cc("sndm"), w::sound_manager},
                                                       {four_cc("isct"), w::collision},
                                                       {four_cc("ugui"), w::gui_toolkit},
                                                       {four_cc("envm"), w::environment_zones},
                                                       {four_cc("CONT"), ufov::slot_words::controller},
                                                       {four_cc("camm"), ufov::slot_words::camera}};
    for (const auto& [tag, slot_word] : published) {
        const uint32_t handle = acquire(tag);
        ASSERT_NE(handle, 0u) << std::hex << tag;
        ram.write_u32(slot_word, handle);
    }
    cont_ = word(ufov::slot_words::controller);
    camm_ = word(ufov::slot_words::camera);
    channels_ = word(w::channels);

    // The scene's record: the course's tag and kind for the track data, no terrain and no
    // environment for the camera.
    const uint32_t scene = alloc(0x100);
    for (uint32_t k = 0; k < 0x100; k += 4) {
        ram.write_u32(scene + k, 0);
    }
    namespace scene_record = game::world::scene::scene_record;
    for (uint32_t k = 0; k < 4; ++k) {
        ram.write_u8(scene + scene_record::track_tag + k, static_cast<uint8_t>(sr::course_tag[k]));
    }
    ram.write_u8(scene + scene_record::track_kind, 3);
    ram.write_u8(scene + scene_record::terrain_id, 0xFF);
    ram.write_u8(scene + scene_record::environment_id, 0xFF);
    ram.write_u32(word(w::scene) + 4 * game::world::scene::slot::scene_record, scene);

    // The track loaded, as the course's set-up leaves it: tdta in its word.
    tdta_ = acquire(four_cc("tdta"));
    ASSERT_NE(tdta_, 0u);
    ram.write_u32(ufov::slot_words::track_data, tdta_);
    call_slot(tdta_, tdta::slot::load_track, {sr::synthetic_track_id});
    ASSERT_GT(static_cast<int32_t>(call_slot(tdta_, tdta::slot::segment_total).v0), ribbon_width);

    // The synthetic image's view turn is deliberately not a quarter turn; the view takes the
    // game's, so that the camera looks where its matrix says.
    ram.write_f32(image_of(four_cc("FMTX"), word(w::float_matrices)) + fmtx::state::negative_quarter_turn,
                  -1.5707963705062866f);

    ufov_ = acquire(ufov::module.tag());
    ASSERT_NE(ufov_, 0u);
    // Short of the middle of the ribbon's bottom straight, above the ground, facing along +y.
    const float scale = float_at(image_of(four_cc("tdta"), tdta_) + tdta::state::debug_model_scale);
    const sr::Vec3 first = sr::course_points(course_)[0];
    const float drawn = scale * tdta::debug_path::vertex_scale;
    start_ = alloc(12);
    put_floats(start_, {drawn * (first.x + course_.straight / 2.0f), drawn * first.y - 60.0f, 30.0f});
    view_ = call_slot(ufov_, ufov::slot::create_camera, {0, start_}).v0;
    ASSERT_NE(view_, 0u);
    camera_ = word(view_ + ufov::record::camera);
    ASSERT_NE(camera_, 0u);
    ASSERT_GE(channel(), 0);

    // The camera fills the picture, square, with the test's field of view.
    game::kit::GuestCall(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic)
        .word(camera_)
        .word(camm::attribute::view_x0)
        .word(0)
        .word(camm::attribute::view_x1)
        .word(width)
        .word(camm::attribute::view_y0)
        .word(0)
        .word(camm::attribute::view_y1)
        .word(height)
        .word(camm::attribute::fov_mode)
        .word(1)
        .word(camm::attribute::fov_x)
        .doubleword(std::bit_cast<uint64_t>(2.0 * std::atan(frustum_half)))
        .word(camm::attribute::end)
        .call_export(camm_, camm::slot::set_attributes);
    call_slot(channels_, chan::slot::set_flags, {static_cast<uint32_t>(channel()), chan::flag::drawn});

    // The path editor's draw callback in the camera's channel: tdta's ribbon about its centre.
    const uint32_t editor = acquire(four_cc("aied"));
    ASSERT_NE(editor, 0u);
    b[{four_cc("aied"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
        game::kit::GuestCall(rdram, ctx)
            .word(game::kit::Arguments(rdram, ctx).word(0))
            .word(ribbon_centre)
            .word(ribbon_width)
            .word(0)
            .call_export(tdta_, tdta::slot::draw_track_debug);
    };
    const uint32_t list_word = alloc(4);
    ram.write_u32(list_word, 0);
    call_slot(channels_, chan::slot::get, {static_cast<uint32_t>(channel()), chan::key::callbacks, list_word, 0});
    ASSERT_NE(word(list_word), 0u);
    call_slot(acquire(four_cc("CBCK")), game::engine::callback_lists::slot::add,
              {word(list_word), word(editor + 4 * 1), 0, draw_priority});

    math_ = word(w::scalar_math);
}

std::vector<Rgb5> FreeCameraOverTheCourse::frame(const PadFrame& p) {
    scripted_pad::pad() = {p.buttons, p.x, p.y};
    call_slot(cont_, cont_slot::update);
    call_slot(ufov_, ufov::slot::update, {view_});
    call_slot(camm_, camm::slot::update, {camera_});
    start_frame();
    call_slot(camm_, camm::slot::activate, {camera_});
    end_frame();
    const uint32_t frame = test::view_frame::write(
        ram, [this](uint32_t bytes) { return alloc(bytes); }, images_, take_commands(),
        test::first_picture::rgba5551(background_r, background_g, background_b));
    return test::device_picture::drawn<Rgb5>(Suite::gpu->device, Suite::library.get(), ram, frame, images_.colour,
                                             width * height);
}

void FreeCameraOverTheCourse::step_reference(ReferenceView& v, const PadFrame& p, float stick_x, float stick_y) {
    namespace button = ufov::button;
    const double dt = std::bit_cast<float>(ram.read_u32(ufov::globals::frame_time));
    const auto held = [&p](uint32_t mask) { return (p.buttons & mask) != 0; };
    double speed = held(button::z) ? 400.0 : 20.0;
    if (held(button::l)) {
        speed *= 40.0;
    }
    speed *= dt;
    v.yaw -= 2.0 * dt * stick_x * std::fabs(stick_x);
    v.pitch -= 2.0 * dt * stick_y * std::fabs(stick_y);
    const auto pair = [&held](uint32_t minus, uint32_t plus) { return held(minus) ? -1.0 : held(plus) ? 1.0 : 0.0; };
    const double forward = pair(button::b, button::a);
    const double side = pair(button::c_left, button::c_right);
    const double vertical = -pair(button::c_up, button::c_down);
    Matrix m = reference_matrix({{0, 0, 0}, v.yaw, v.pitch});
    m.translate(side * speed, forward * speed, vertical * speed);
    for (uint32_t k = 0; k < 3; ++k) {
        v.position[k] += m.at(3, k);
    }
}

Matrix FreeCameraOverTheCourse::reference_matrix(const ReferenceView& v) {
    // The yaw about z, then the pitch about x; a turn by nothing leaves the matrix as it is.
    Matrix m;
    if (v.yaw != 0.0) {
        m.turn(0, 1, image_trig(math::slot::sin, v.yaw), image_trig(math::slot::cos, v.yaw));
    }
    if (v.pitch != 0.0) {
        m.turn(1, 2, image_trig(math::slot::sin, v.pitch), image_trig(math::slot::cos, v.pitch));
    }
    for (uint32_t k = 0; k < 3; ++k) {
        m.at(3, k) = v.position[k];
    }
    return m;
}

TEST_F(FreeCameraOverTheCourse, TheScriptedPadFliesTheCameraAndTheRibbonShowsWhereTheReferenceProjectsIt) {
    namespace button = ufov::button;
    constexpr float dt = 0.25f;
    ram.write_f32(ufov::globals::frame_time, dt);
    frame_time_ = dt;
    // Forward and tipping down, turning right, gliding down and left while turning back and
    // tipping up, backward and forward at once, then at rest.
    const PadFrame script[] = {
        {button::a, 0, 60},
        {button::a, 40, 20},
        {button::c_down | button::c_left, -30, -30},
        {button::a | button::b, 0, 0},
        {0, 0, 0},
    };
    ReferenceView reference;
    for (uint32_t k = 0; k < 3; ++k) {
        reference.position[k] = float_at(start_ + 4 * k);
    }
    const std::vector<Quad> quads = ribbon();
    std::array<float, 16> previous{};
    for (uint32_t n = 0; n < std::size(script); ++n) {
        SCOPED_TRACE(testing::Message() << "frame " << n);
        const std::vector<Rgb5> picture = frame(script[n]);
        const float x = call_slot(cont_, cont_slot::get_stick, {0, 0}).f0;
        const float y = call_slot(cont_, cont_slot::get_stick, {0, 1}).f0;
        EXPECT_EQ(x != 0.0f, script[n].x != 0) << "CONT gives the pad's stick";
        step_reference(reference, script[n], x, y);
        const Matrix expected = reference_matrix(reference);

        // Each element within a few float steps of the largest value that went into it per
        // frame flown: the angles and the place accumulate in f32 while the reference keeps
        // doubles; the image's sine is evaluated in f32 on an f32 argument.
        double scale = 1.0;
        for (uint32_t k = 0; k < 3; ++k) {
            scale = std::max(scale, std::fabs(expected.at(3, k)));
        }
        const double steps = 16.0 * std::numeric_limits<float>::epsilon() * (n + 1);
        const std::array<float, 16> m = matrix_at(camera_ + camm::record::view_matrix);
        for (uint32_t k = 0; k < 16; ++k) {
            EXPECT_NEAR(m[k], expected.m[k], steps * (k >= 12 ? scale : 1.0)) << "[" << k << "]";
        }

        // The quads' outlines in the picture: those whole between the near and far planes
        // are looked inside; a point off the road is looked at only when every quad lies
        // beyond the near plane (a farther part cut away only takes road from the picture).
        const Lens l = lens();
        std::vector<std::array<Pixel, 4>> rings(quads.size());
        std::vector<bool> whole(quads.size(), true);
        bool in_front = true;
        for (size_t q = 0; q < quads.size(); ++q) {
            for (uint32_t k = 0; k < 4; ++k) {
                if (!project(expected, l, quads[q][k], rings[q][k])) {
                    whole[q] = false;
                    Lens unbounded = l;
                    unbounded.far = std::numeric_limits<double>::infinity();
                    in_front = in_front && project(expected, unbounded, quads[q][k], rings[q][k]);
                }
            }
        }
        const auto pixel_of = [&](const Point& p, Pixel& centre) {
            Pixel at{};
            if (!project(expected, l, p, at) || at.x < 0.0 || at.y < 0.0 || at.x >= width || at.y >= height) {
                return false;
            }
            centre = {std::floor(at.x) + 0.5, std::floor(at.y) + 0.5};
            return true;
        };
        const auto shade = [&](const Pixel& centre) {
            return picture[static_cast<uint32_t>(centre.y) * width + static_cast<uint32_t>(centre.x)];
        };

        // Along each quad's centre line, and as far again past its near edge as the road is
        // wide on the straight (the camera is on the straight's right).
        uint32_t on_road = 0, off_road = 0;
        for (size_t q = 0; q < quads.size(); ++q) {
            const Quad& c = quads[q];
            for (double t = 0.0625; t < 1.0; t += 0.0625) {
                Point middle{}, beside{};
                for (uint32_t k = 0; k < 3; ++k) {
                    const double left = c[0][k] + (c[3][k] - c[0][k]) * t;
                    const double right = c[1][k] + (c[2][k] - c[1][k]) * t;
                    middle[k] = (left + right) / 2.0;
                    beside[k] = right + (right - left);
                }
                Pixel centre{};
                if (whole[q] && pixel_of(middle, centre) && inside_by(rings[q], centre) >= pixel_margin) {
                    ++on_road;
                    EXPECT_FALSE(shade(centre).background())
                        << "quad " << q << " at " << t << ": pixel " << centre.x << ", " << centre.y;
                }
                if (q >= course_.straight_segments || !in_front || !pixel_of(beside, centre)) {
                    continue;
                }
                bool clear = true;
                for (const auto& ring : rings) {
                    clear = clear && inside_by(ring, centre) <= -pixel_margin;
                }
                if (clear) {
                    ++off_road;
                    EXPECT_TRUE(shade(centre).background())
                        << "beside quad " << q << " at " << t << ": pixel " << centre.x << ", " << centre.y;
                }
            }
        }
        EXPECT_GE(on_road, 6u) << "the ribbon is in view";
        EXPECT_GE(off_road, 4u) << "the ground beside it is in view";
        if (n + 1 == std::size(script)) {
            SCOPED_TRACE("at rest: the camera keeps its matrix");
            EXPECT_EQ(m, previous);
        }
        previous = m;
    }
}

} // namespace
} // namespace free_camera_view_device_test
} // namespace dev_tools_test
