// A flag in a steady wind for sixty frames, drawn on lavapipe with the validation layer.
// flag comes from the synthetic image, DGEO with GEOM, MATH, FVEC, grph and misc are the
// program's; FMTX stands in with what it puts into the list (the identity, the copy made
// relative to an origin of 0, the load converted to fixed point, its pop) and the render
// state with nothing, so the frame's one-cycle shaded mode shows the vertices' shades.
// The cloth's grid is checked against the same rule run in double precision from the
// same random draws, and the picture, seen along the flag's sideways axis, shows every
// inner point of the grid in its own shade and the background beyond the cloth.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/world/flags.h"
#include "world_objects_world.h"

namespace engine_test {
namespace flag_cloth_device_test {
namespace {

namespace flag = game::world::flags;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace c = test::first_picture::command;
namespace kit = game::kit;

constexpr uint32_t side = 128;                 // pixels
constexpr float pixels_per_unit = 12.0f;       // of the world's y and z
constexpr float left_y = -1.5f, low_z = -9.5f; // the world at the picture's lower left
constexpr uint16_t background_5551 = test::first_picture::rgba5551(2, 4, 8);
constexpr int32_t columns = 5, rows = 4;
constexpr int frames = 60;
constexpr float frame_seconds = 1.0f / 30.0f;
constexpr std::array<float, 2> wind = {18.0f, 9.0f};

/// The cloth rule in double precision: the same wind, draws, drop, constraint order and
/// rest lengths as the module's step.
struct ReferenceCloth {
    struct P {
        double x, y, z;
    };
    std::vector<P> points;
    double cell_width, cell_height, drop, jitter, stretch, slack;
    uint32_t seed;

    P& at(int32_t i, int32_t k) { return points[static_cast<size_t>(k * (columns + 1) + i)]; }
    double random() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 16) & 0x7FFFu) / 32768.0;
    }
    void constrain(const P& a, P& b, double length) {
        const double far = stretch * length, near = length * slack;
        const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        const double s = dy * dy + dx * dx + dz * dz;
        double share = 0.0;
        if (s > far * far) {
            share = (std::sqrt(s) - far) / std::sqrt(s);
        } else if (s > near * near) {
            share = (near - std::sqrt(s)) / std::sqrt(s);
        } else {
            return;
        }
        b.x += dx * share;
        b.y += dy * share;
        b.z += dz * share;
    }
    void step() {
        for (int32_t i = 1; i <= columns; ++i) {
            for (int32_t k = 0; k <= rows; ++k) {
                P& p = at(i, k);
                p.x += wind[0] * (1.0 - jitter + jitter * random());
                p.z -= drop;
                p.y += wind[1] * (1.0 - jitter + jitter * random());
            }
        }
        for (int32_t i = 0; i <= columns; ++i) {
            for (int32_t k = 0; k <= rows; ++k) {
                if (i < columns) {
                    constrain(at(i, k), at(i + 1, k), cell_width);
                }
                if (i != 0 && k < rows) {
                    constrain(at(i, k), at(i, k + 1), cell_height);
                }
            }
        }
    }
};

class FlagInASteadyWind : public WorldObjectsWorld {
protected:
    FlagInASteadyWind() : WorldObjectsWorld({four_cc("DGEO"), four_cc("GEOM")}, false) {}

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        WorldObjectsWorld::SetUp();
        set_frame_time(frame_seconds);
        list_ = alloc(0x8000);
        cursor_cell_ = alloc(8);
        ram.write_u32(cursor_cell_, list_);
        matrices_ = alloc(64 * 16);
        records_ = alloc(0x100);
        frame_ = alloc(0x400);
        colour_ = (alloc(side * side * 2 + 64) + 63) & ~63u;
        install_list_writers();
        flag_ = acquire(flag::tag);
        ASSERT_NE(flag_, 0u);
    }
    void TearDown() override {
        WorldObjectsWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    void emit(uint32_t w0, uint32_t w1) {
        const uint32_t at = ram.read_u32(cursor_cell_);
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        ram.write_u32(cursor_cell_, at + 8);
    }

    void install_list_writers() {
        auto& b = spy_behaviours();
        b[{four_cc("GMGR"), game::engine::graphics_manager::slot::get_list_cursor}] =
            [this](uint8_t*, trelic_context* ctx) { kit::return_unsigned(ctx, cursor_cell_); };
        b[{four_cc("FMTX"), fmtx_slot::identity}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = kit::Arguments(rdram, ctx).word(0);
            for (uint32_t k = 0; k < 16; ++k) {
                kit::guest_put_f32(rdram, m + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
            }
        };
        b[{four_cc("FMTX"), fmtx_slot::sub_origin}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            for (uint32_t k = 0; k < 16; ++k) {
                kit::guest_word(rdram, a.word(0) + 4 * k) = kit::guest_word(rdram, a.word(1) + 4 * k);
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

    /// The list ended and drawn on the device: seen along world x, y to the right and z up.
    void draw_frame() {
        emit(c::op(c::G_ENDDL), 0);
        const double s = 2.0 * pixels_per_unit / side;
        const std::array<double, 16> projection = {
            0, 0, -1.0 / 500.0, 0, s, 0, 0, 0, 0, s, 0, 0, -1.0 - s * left_y, -1.0 - s * low_z, 0, 1};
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

    /// The five-bit colour of the pixel over a world (y, z).
    std::array<int32_t, 3> seen(double y, double z) {
        const auto x = static_cast<uint32_t>(std::floor((y - left_y) * pixels_per_unit));
        const auto row = side - 1 - static_cast<uint32_t>(std::floor((z - low_z) * pixels_per_unit));
        const uint16_t pixel = ram.read_u16(colour_ + 2 * (row * side + x));
        return {(pixel >> 11) & 31, (pixel >> 6) & 31, (pixel >> 1) & 31};
    }

    uint32_t flag_ = 0;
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

TEST_F(FlagInASteadyWind, TheGridFollowsTheClothRuleAndThePictureShowsIt) {
    const std::array<float, 3> position = {0.0f, 0.0f, 0.0f};
    const uint32_t f =
        call_slot(flag_, flag::slot::create,
                  {bits(position[0]), bits(position[1]), bits(position[2]), bits(5.0f), bits(3.5f), columns, rows,
                   bits(1.0f), bits(1.0f), bits(1.0f), 0, 0, static_cast<uint32_t>(flag::drawn_untextured)})
            .v0;
    ASSERT_NE(f, 0u);
    const kit::GuestRecord r = record(f);
    const kit::GuestRecord s = flag::module.cells(rdram());
    // A steady wind: the current wind is its target and no gust comes in the run.
    for (uint32_t a = 0; a < 2; ++a) {
        s.set_f32(flag::state::wind + 4 * a, wind[a]);
        s.set_f32(flag::state::wind_target + 4 * a, wind[a]);
    }
    s.set_f32(flag::state::gust_timer, 1000.0f);
    s.set_f32(flag::state::blend_countdown, 1000.0f);

    ReferenceCloth reference;
    const uint32_t points = r.u32(flag::flag::points);
    for (uint32_t n = 0; n < (columns + 1) * (rows + 1); ++n) {
        reference.points.push_back(
            {float_at(points + 12 * n), float_at(points + 12 * n + 4), float_at(points + 12 * n + 8)});
    }
    reference.cell_width = r.f32(flag::flag::cell_width);
    reference.cell_height = r.f32(flag::flag::cell_height);
    reference.drop = static_cast<double>(frame_seconds) * s.f32(flag::state::gravity) / r.f32(flag::flag::scale) *
                     (r.f32(flag::flag::cell_height) * rows);
    reference.jitter = s.f32(flag::state::jitter);
    reference.stretch = s.f32(flag::state::stretch_factor);
    reference.slack = s.f32(flag::state::slack_factor);
    reference.seed =
        call_slot(word(game::main_segment::module_slots::audio_manager + 4 * 21), math_slot::get_random_seed).v0;

    for (int frame = 0; frame < frames; ++frame) {
        call_slot(flag_, flag::slot::step_all);
        reference.step();
    }
    // The grid moved well away from where it hung, as the rule moved it.
    double moved = 0.0;
    for (int32_t i = 0; i <= columns; ++i) {
        for (int32_t k = 0; k <= rows; ++k) {
            const uint32_t p = points + static_cast<uint32_t>(k * (columns + 1) + i) * 12;
            const ReferenceCloth::P& want = reference.at(i, k);
            const double tolerance = 1e-3 * reference.cell_width;
            EXPECT_NEAR(float_at(p), want.x, tolerance) << i << ", " << k;
            EXPECT_NEAR(float_at(p + 4), want.y, tolerance) << i << ", " << k;
            EXPECT_NEAR(float_at(p + 8), want.z, tolerance) << i << ", " << k;
            moved = std::max(moved, std::abs(want.x));
        }
    }
    EXPECT_GT(moved, reference.cell_width) << "the wind carried the cloth out sideways";

    // Seen from far along +x, the viewer's side of the cloth.
    eye_ = {1000.0f, 2.5f, -2.0f};
    caller().word(0).call(flag::module.address_of(flag::flag_drawAll_offset));
    ASSERT_EQ(batches_.size(), 0u) << "the program's DGEO draws, no spy batches";
    draw_frame();

    // Each inner point lies inside the drawn cloth, in the shade of its vertex.
    const float scale = r.f32(flag::flag::scale);
    const uint32_t normals = r.u32(flag::flag::normals);
    int looked = 0;
    double lowest = 0.0, farthest = 0.0;
    for (int32_t i = 1; i < columns; ++i) {
        for (int32_t k = 1; k < rows; ++k) {
            const ReferenceCloth::P& p = reference.at(i, k);
            const double y = position[1] + p.y / scale, z = position[2] + p.z / scale;
            const uint32_t n = normals + static_cast<uint32_t>(k * (columns + 1) + i) * 12;
            const float a = float_at(n + 8) * (float_at(n) < 0.0f ? -1.0f : 1.0f);
            // The curve at a, as the module's shade table puts it, in five bits.
            const uint32_t curve = flag::module.address_of(flag::state::shade_curve);
            float shade = float_at(curve + 8);
            for (uint32_t q = 1; q < ram.read_u32(curve); ++q) {
                const float x0 = float_at(curve + 4 + 8 * (q - 1)), y0 = float_at(curve + 8 + 8 * (q - 1));
                const float x1 = float_at(curve + 4 + 8 * q), y1 = float_at(curve + 8 + 8 * q);
                if (a >= x0) {
                    shade = a >= x1 ? y1 : y0 + (a - x0) / (x1 - x0) * (y1 - y0);
                }
            }
            const int32_t level = static_cast<int32_t>(std::trunc(shade)) >> 3;
            const auto got = seen(y, z);
            ++looked;
            for (const int32_t channel : got) {
                EXPECT_NEAR(channel, level, 2) << "point " << i << ", " << k << " at (" << y << ", " << z << ")";
            }
            lowest = std::min(lowest, z);
            farthest = std::max(farthest, y);
        }
    }
    EXPECT_EQ(looked, (columns - 1) * (rows - 1));
    const std::array<int32_t, 3> ground = {2, 4, 8};
    EXPECT_EQ(seen(left_y + 0.2, low_z + 0.2), ground) << "below and behind the pole";
    EXPECT_EQ(seen(farthest + 1.5, 0.8), ground) << "beyond the cloth's free edge, above it";
    EXPECT_EQ(seen(-0.5, lowest), ground) << "on the pole's far side";
}

} // namespace
} // namespace flag_cloth_device_test
} // namespace engine_test
