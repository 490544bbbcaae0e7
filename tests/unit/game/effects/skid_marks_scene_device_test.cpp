// A car braking through a left turn leaves skid marks under its four wheels and casts
// its shadow where it stops, drawn on lavapipe with the validation layer. skid and shad
// come from the synthetic image, DGEO with GEOM, FVEC, MATH and misc are the program's;
// FMTX stands in with what it puts into the list (the matrix load converted to fixed
// point, its pop) and the render state with nothing, so the frame's one-cycle shaded
// mode shows the vertices' colours. The frame (images, a background fill, a top-down
// orthographic projection of two pixels a world unit) is the test's. Every wheel
// position the marks took is looked for in the picture in the marks' colour, the
// car's middle line between its two tracks and the inside of the turn in the
// background, the car's last position in the shadow's black.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../support/guest_frame_device.h"
#include "car_effects_world.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/effects/shadows.h"
#include "game/effects/skid_marks.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"

namespace engine_test {
namespace skid_marks_scene_device_test {
namespace {

namespace skid = game::effects::skid_marks;
namespace shad = game::effects::shadows;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace c = test::first_picture::command;
namespace kit = game::kit;

constexpr uint32_t side = 128;    // pixels
constexpr float extent = 64.0f;   // world units across the picture
constexpr float pixels_per_unit = static_cast<float>(side) / extent;
constexpr uint16_t background_5551 = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t mark_colour = 0xF03020FFu;
constexpr float turn_radius = 40.0f;
constexpr float half_width = 0.75f;
constexpr float track = 1.5f; // each wheel's distance from the car's middle line
constexpr uint32_t car_object = 40;
constexpr int frames = 24;

struct Point {
    float x, y;
};

class BrakingThroughATurn : public CarEffectsWorld {
protected:
    BrakingThroughATurn() : CarEffectsWorld(false, {four_cc("DGEO"), four_cc("GEOM")}) {}

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        CarEffectsWorld::SetUp();
        list_ = alloc(0x8000);
        cursor_cell_ = alloc(8);
        ram.write_u32(cursor_cell_, list_);
        matrices_ = alloc(64 * 64);
        records_ = alloc(0x100);
        frame_ = alloc(0x400);
        colour_ = (alloc(side * side * 2 + 64) + 63) & ~63u;
        install_list_writers();
        ram.write_u32(shad::shadows_enabled, 1);
        skid_ = acquire(skid::tag);
        shad_ = acquire(shad::tag);
        ASSERT_NE(skid_, 0u);
        ASSERT_NE(shad_, 0u);
    }
    void TearDown() override {
        CarEffectsWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    void emit(uint32_t w0, uint32_t w1) {
        const uint32_t at = ram.read_u32(cursor_cell_);
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        ram.write_u32(cursor_cell_, at + 8);
    }

    /// The graphics manager's list cursor, and FMTX's copy, scale, camera-relative copy
    /// (the origin is 0), load and pop as they write the list.
    void install_list_writers() {
        auto& b = spy_behaviours();
        b[{four_cc("GMGR"), game::engine::graphics_manager::slot::get_list_cursor}] =
            [this](uint8_t*, trelic_context* ctx) { kit::return_unsigned(ctx, cursor_cell_); };
        const auto copy = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            for (uint32_t k = 0; k < 16; ++k) {
                kit::guest_word(rdram, a.word(0) + 4 * k) = kit::guest_word(rdram, a.word(1) + 4 * k);
            }
        };
        b[{four_cc("FMTX"), fmtx_slot::copy}] = copy;
        b[{four_cc("FMTX"), fmtx_slot::sub_origin}] = copy;
        b[{four_cc("FMTX"), fmtx_slot::scale}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            for (uint32_t r = 0; r < 3; ++r) {
                for (uint32_t k = 0; k < 4; ++k) {
                    const uint32_t at = a.word(0) + 16 * r + 4 * k;
                    kit::guest_put_f32(rdram, at, kit::guest_f32(rdram, at) * std::bit_cast<float>(a.word(1 + r)));
                }
            }
        };
        b[{four_cc("FMTX"), fmtx_slot::load}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            std::array<double, 16> m{};
            for (uint32_t k = 0; k < 16; ++k) {
                m[k] = kit::guest_f32(rdram, a.word(0) + 4 * k);
            }
            const uint32_t at = matrices_ + 64 * matrix_count_++;
            const std::array<uint32_t, 16> words = test::first_picture::matrix_words(m);
            for (uint32_t k = 0; k < 16; ++k) {
                ram.write_u32(at + 4 * k, words[k]);
            }
            // Flags 3: push and load; the console's push bit is inverted.
            const uint32_t load = (a.word(1) & 2) != 0 ? c::G_MTX_LOAD : 0;
            emit(c::op(c::G_MTX) | c::field((64 - 1) / 8, 19, 5) | load, at & 0x1FFFFFFFu);
        };
        b[{four_cc("FMTX"), fmtx_slot::pop}] = [this](uint8_t*, trelic_context*) {
            emit(c::op(0xD8) | c::field((64 - 1) / 8, 19, 5) | 2, 64);
        };
    }

    /// The list ended and drawn on the device in the test's frame.
    void draw_frame() {
        emit(c::op(c::G_ENDDL), 0);
        // Top-down: world x to the right, world y up the picture, 0..64 on both.
        const float s = 2.0f / extent;
        const std::array<double, 16> projection = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, -1.0 / 500.0, 0, -1, -1, 0, 1};
        test::frame_prologue::write_matrices(ram, records_, projection, test::frame_prologue::identity());
        uint32_t at = test::frame_prologue::write(ram, frame_,
                                                  {.colour_image = colour_,
                                                   .width = side,
                                                   .height = side,
                                                   .clear = test::frame_prologue::Clear::background,
                                                   .background_5551 = background_5551,
                                                   .records = records_});
        for (const auto& [w0, w1] : {std::pair<uint32_t, uint32_t>{c::op(0xDE), list_ & 0x1FFFFFFFu},
                                     {c::op(c::G_RDPFULLSYNC), 0},
                                     {c::op(c::G_ENDDL), 0}}) {
            ram.write_u32(at, w0);
            ram.write_u32(at + 4, w1);
            at += 8;
        }
        test::GuestFrameDevice gpu(Suite::gpu->device, Suite::library.get(), rdram());
        gpu.draw(frame_);
    }

    /// The five-bit colour of the pixel over a world point.
    std::array<int32_t, 3> seen(Point p) {
        const auto x = static_cast<uint32_t>(std::floor(p.x * pixels_per_unit));
        const auto row = side - 1 - static_cast<uint32_t>(std::floor(p.y * pixels_per_unit));
        const uint16_t pixel = ram.read_u16(colour_ + 2 * (row * side + x));
        return {(pixel >> 11) & 31, (pixel >> 6) & 31, (pixel >> 1) & 31};
    }

    uint32_t skid_ = 0, shad_ = 0;
    uint32_t list_ = 0, cursor_cell_ = 0, matrices_ = 0, records_ = 0, frame_ = 0, colour_ = 0;
    uint32_t matrix_count_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

bool near_colour(const std::array<int32_t, 3>& a, const std::array<int32_t, 3>& b) {
    for (size_t k = 0; k < 3; ++k) {
        if (std::abs(a[k] - b[k]) > 1) {
            return false;
        }
    }
    return true;
}

TEST_F(BrakingThroughATurn, TheMarksLieWhereTheWheelsWentAndTheShadowUnderTheCar) {
    std::array<uint32_t, 4> trails{};
    for (uint32_t& t : trails) {
        t = call_slot(skid_, skid::slot::start).v0;
        ASSERT_NE(t, 0u);
    }
    const uint32_t colour = alloc(4);
    ram.write_u32(colour, mark_colour);
    const uint32_t across = alloc(12);
    const uint32_t wheel = alloc(12);
    // The wheel positions each trail took, in order.
    std::array<std::vector<Point>, 4> taken;
    std::vector<Point> middle;
    Point car{};
    std::array<float, 2> forward{}, left{};
    for (int k = 0; k <= frames; ++k) {
        // Braking: the angle's steps shrink to nothing at the last frame.
        const float f = static_cast<float>(k) / frames;
        const float angle = (10.0f + 70.0f * (1.0f - (1.0f - f) * (1.0f - f))) * 3.14159265f / 180.0f;
        car = {turn_radius * std::cos(angle), turn_radius * std::sin(angle)};
        forward = {-std::sin(angle), std::cos(angle)};
        left = {-std::cos(angle), -std::sin(angle)};
        put_floats(across, {left[0], left[1], 0.0f});
        for (uint32_t w = 0; w < 4; ++w) {
            const float along = w < 2 ? 1.5f : -1.5f, aside = w % 2 == 0 ? track : -track;
            const Point p{car.x + along * forward[0] + aside * left[0], car.y + along * forward[1] + aside * left[1]};
            put_floats(wheel, {p.x, p.y, 0.0f});
            if (call_slot(skid_, skid::slot::add_point,
                          {trails[w], wheel, across, colour, bits(1.0f), 0, bits(half_width)})
                    .v0 == 1) {
                taken[w].push_back(p);
            }
        }
        middle.push_back(car);
    }
    ASSERT_GE(taken[0].size(), 15u);

    // The car stops 0.3 above the ground; the shadow lies under it, the eye straight above.
    parts_[{car_object, 0}] = {forward[0], forward[1], 0, 0, left[0], left[1], 0, 0, 0, 0, 1, 0, car.x, car.y, 0.3f, 1};
    const uint32_t owner = alloc(16);
    ram.write_u32(owner + 8, car_object);
    const uint32_t shadow = call_slot(shad_, shad::slot::create, {owner}).v0;
    ASSERT_NE(shadow, 0u);
    const uint32_t light = alloc(44);
    for (uint32_t k = 0; k < 44; k += 4) {
        ram.write_u32(light + k, 0);
    }
    put_floats(light + 0x1C, {0.5f, 0.5f, 0.5f, 1.0f});
    call_slot(shad_, shad::slot::setup, {shadow, light, 3});
    eye_ = {car.x, car.y, 50.0f};

    caller().word(0).call(skid::module.address_of(skid::skid_drawCallback_offset));
    call_slot(shad_, shad::slot::draw, {shadow, 0});
    draw_frame();

    const std::array<int32_t, 3> mark = {(mark_colour >> 27) & 31, (mark_colour >> 19) & 31, (mark_colour >> 11) & 31};
    const std::array<int32_t, 3> black = {0, 0, 0};
    const std::array<int32_t, 3> ground = {2, 4, 8};
    int looked = 0;
    for (uint32_t w = 0; w < 4; ++w) {
        // A trail's first point is its end; points near the car lie under its shadow.
        for (size_t n = 1; n < taken[w].size(); ++n) {
            const Point p = taken[w][n];
            if (std::hypot(p.x - car.x, p.y - car.y) < 8.0f) {
                continue;
            }
            ++looked;
            EXPECT_TRUE(near_colour(seen(p), mark))
                << "wheel " << w << " point " << n << " at (" << p.x << ", " << p.y << ") shows " << seen(p)[0] << ", "
                << seen(p)[1] << ", " << seen(p)[2];
        }
    }
    EXPECT_GT(looked, 40);
    for (size_t k = 1; k < middle.size(); ++k) {
        if (std::hypot(middle[k].x - car.x, middle[k].y - car.y) < 8.0f) {
            continue;
        }
        EXPECT_TRUE(near_colour(seen(middle[k]), ground)) << "between the tracks at frame " << k;
    }
    EXPECT_TRUE(near_colour(seen(car), black)) << "the shadow under the car";
    EXPECT_TRUE(near_colour(seen({car.x + 2.0f * left[0], car.y + 2.0f * left[1]}), black));
    EXPECT_TRUE(near_colour(seen({turn_radius * 0.5f, turn_radius * 0.5f}), ground)) << "inside the turn";
    EXPECT_TRUE(near_colour(seen({60.0f, 60.0f}), ground)) << "outside the turn";
}

} // namespace
} // namespace skid_marks_scene_device_test
} // namespace engine_test
