// A smoke trail behind a moving emitter drawn on lavapipe with the validation layer:
// QZPX loads a trail of four chain points and three sprites into UPFX, the emitter moves
// 24 units to the right each frame, and after each of three frames the draw pass goes
// through the program's FMTX, IMTX, DGEO and GEOM into the particle frame world's display
// list, drawn into a 128 x 64 picture read back from emulated RAM. STAT does nothing
// there, so the frame's one-cycle shaded opaque mode shows the sprites' vertex colours;
// the camera stands 70 units off. The projection is orthographic, one world unit a pixel
// about the picture's middle. Every pixel well inside a sprite triangle the trail
// rule places (chain position, width from the width table, head-to-tail shade) has that
// sprite's colour, and every pixel well away from all of them is the background.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/kit/guest_record.h"
#include "particle_frame_world.h"

namespace engine_test {
namespace particle_trail_device_test {
namespace {

namespace upfx = game::effects::particle_effects;
namespace particles = synthetic_rom::particles;
namespace c = test::first_picture::command;
using game::kit::GuestRecord;

constexpr uint32_t image_width = 128;
constexpr uint32_t image_height = 64;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
constexpr int32_t smoke_id = 5;
/// The emitter's step each frame, along x, and its height.
constexpr float step_x = 24.0f;
constexpr float emitter_y = -8.0f;
/// Where the emitter stands at the first update.
constexpr float first_x = -56.0f;
/// Pixels nearer a triangle's edge than this are left out of the checks (the edges are
/// sampled four times a pixel and resolved).
constexpr double edge_margin = 1.0;

/// The trail: four chain points, three sprites (one chain point apart), on the fixed world
/// axes (apex up, base along x), orange at the head and blue at the tail.
particles::ParticleEffectFile smoke() {
    particles::ParticleEffectFile f;
    particles::EffectDescription& d = f.description;
    d.mode = 1;
    d.emitter_count = 1;
    d.trail_points = 4;
    d.particle_count = 3;
    d.orientation = 1;
    d.width_factor = 10.0f;
    d.length_factor = 1.0f;
    d.spread = 0.0f;
    const float head[3] = {1.0f, 0.5f, 0.0f}, tail[3] = {0.0f, 0.5f, 1.0f};
    for (uint32_t k = 0; k < 3; ++k) {
        d.trail_colour[k] = head[k];
        d.colour[k] = tail[k];
    }
    f.id = smoke_id;
    return f;
}

struct Point {
    double x, y;
};

/// Twice the signed area of (a, b, p): positive when p lies left of a -> b.
double side(Point a, Point b, Point p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
double distance_to_line(Point a, Point b, Point p) {
    return std::abs(side(a, b, p)) / std::hypot(b.x - a.x, b.y - a.y);
}

/// A sprite triangle in picture coordinates (x right, y down) with its colour.
struct ExpectedSprite {
    std::array<Point, 3> corners;
    uint16_t pixel;
    std::string what;

    /// +1 inside by the margin, -1 outside by the margin, 0 near an edge.
    int where(Point p) const {
        bool inside = true;
        bool far_outside = false;
        for (uint32_t k = 0; k < 3; ++k) {
            const Point a = corners[k], b = corners[(k + 1) % 3], opposite = corners[(k + 2) % 3];
            const bool same = (side(a, b, p) > 0) == (side(a, b, opposite) > 0);
            const double d = distance_to_line(a, b, p);
            if (!same || d < edge_margin) {
                inside = false;
            }
            if (!same && d >= edge_margin) {
                far_outside = true;
            }
        }
        return inside ? 1 : far_outside ? -1 : 0;
    }
};

/// One sprite of a frame as the trail rule places it: its chain position p (sprite k's
/// phase + k, wrapped) and its shade c between the head and the tail colour.
struct ChainSprite {
    float p;
    float c;
};

class SmokeTrailOnDevice : public ParticleFrameWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        effect_files_ = {smoke()};
        camera_[13] = -10.0f;
        camera_[14] = 70.0f;
        ParticleFrameWorld::SetUp();
        index_ = start_effect(smoke_id);
        ASSERT_EQ(index_, 0);
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(image_width * image_height * 2 + 64) + 63) & ~63u;
    }
    void TearDown() override {
        ParticleFrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// A frame of the game: the frame's start, the emitter placed at `x`, the particle
    /// clock's update; returns the display list's start, where the draw pass's output goes.
    uint32_t update_at(float x) {
        take_commands();
        start_frame();
        place(index_, x, emitter_y, 0.0f);
        update_particles();
        return ram.read_u32(list_cursor_cell());
    }

    /// The draw pass for channel 0 after the list begun at `list`, drawn into the picture.
    void draw_picture(test::GuestFrameDevice& gpu, uint32_t list) {
        draw_particles(0);
        emit(c::op(c::G_RDPFULLSYNC), 0);
        emit(c::op(c::G_ENDDL), 0);
        std::array<double, 16> projection{};
        projection[0] = 2.0 / image_width;
        projection[5] = 2.0 / image_height;
        projection[10] = -1.0 / 64.0;
        projection[15] = 1.0;
        test::frame_prologue::write_matrices(ram, records_, projection, test::frame_prologue::identity());
        const uint32_t at = test::frame_prologue::write(ram, frame_,
                                                        {.colour_image = colour_,
                                                         .width = image_width,
                                                         .height = image_height,
                                                         .clear = test::frame_prologue::Clear::background,
                                                         .background_5551 = background,
                                                         .records = records_});
        test::frame_prologue::write_list_call(ram, at, list);
        gpu.draw(frame_);
    }

    /// The sprites of a frame whose emitter stands at `x`, from the trail's own records
    /// and UPFX's constants: the chain's points lie a step apart behind the emitter.
    std::vector<ExpectedSprite> placed(float x, const std::vector<ChainSprite>& sprites, const std::string& frame) {
        const GuestRecord cells = upfx::module.cells(rdram());
        const GuestRecord entry(rdram(), cells.u32(upfx::state::table));
        const GuestRecord effect(rdram(), entry.u32(upfx::entry::effect));
        const GuestRecord spawn(rdram(), effect.u32(upfx::effect::spawn));
        const uint32_t widths = spawn.u32(upfx::spawn::widths);
        std::vector<ExpectedSprite> out;
        for (const ChainSprite& s : sprites) {
            const auto i = static_cast<uint32_t>(s.p);
            const double a = s.p - static_cast<float>(i);
            const double table = float_at(widths + 4 * i) * (1.0 - a) + float_at(widths + 4 * (i + 1)) * a;
            const double width =
                cells.f32(upfx::state::trail_table_width) * spawn.s16(upfx::spawn::width_factor) * table;
            const double length = cells.f32(upfx::state::trail_length) * spawn.s16(upfx::spawn::length_factor) * width;
            const double half_base = width * cells.f32(upfx::state::triangle_base);
            const double cx = x - s.p * step_x;
            const auto picture = [](double wx, double wy) {
                return Point{image_width / 2.0 + wx, image_height / 2.0 - wy};
            };
            uint32_t rgb[3];
            for (uint32_t ch = 0; ch < 3; ++ch) {
                const auto head = static_cast<float>(spawn.s16(upfx::spawn::head_colour + 2 * ch));
                const auto tail = static_cast<float>(effect.s16(upfx::effect::colour + 2 * ch));
                rgb[ch] = static_cast<uint32_t>(std::trunc(head * (1.0f - s.c) + tail * s.c));
            }
            out.push_back(
                {{picture(cx, emitter_y + length), picture(cx + half_base, emitter_y - length / 2),
                  picture(cx - half_base, emitter_y - length / 2)},
                 static_cast<uint16_t>(((rgb[0] >> 3) << 11) | ((rgb[1] >> 3) << 6) | ((rgb[2] >> 3) << 1) | 1),
                 frame + ", chain position " + std::to_string(s.p)});
        }
        return out;
    }

    /// Every pixel well inside a sprite has its colour (each sprite covers some), every
    /// pixel well away from all of them the background.
    void expect_picture(const std::vector<ExpectedSprite>& sprites) {
        std::vector<uint32_t> covered(sprites.size(), 0);
        for (uint32_t y = 0; y < image_height; ++y) {
            for (uint32_t x = 0; x < image_width; ++x) {
                const Point centre{x + 0.5, y + 0.5};
                const uint16_t pixel = ram.read_u16(colour_ + 2 * (y * image_width + x));
                bool near_some = false;
                for (size_t k = 0; k < sprites.size(); ++k) {
                    const int where = sprites[k].where(centre);
                    if (where == 1) {
                        ++covered[k];
                        EXPECT_EQ(pixel, sprites[k].pixel) << sprites[k].what << " at " << x << ", " << y;
                    }
                    near_some = near_some || where >= 0;
                }
                if (!near_some) {
                    EXPECT_EQ(pixel, background) << "away from every sprite at " << x << ", " << y;
                }
            }
        }
        for (size_t k = 0; k < sprites.size(); ++k) {
            EXPECT_GE(covered[k], 12u) << sprites[k].what << " covers too few pixels to tell";
        }
    }

    static pravik::RenderDevice* device() { return Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return Suite::library.get(); }

    int32_t index_ = -1;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    uint32_t frame_ = 0, records_ = 0, colour_ = 0;
};

TEST_F(SmokeTrailOnDevice, EachSpriteStandsWhereTheTrailRulePlacesItBehindTheMovingEmitter) {
    // The first update anchors the chain, the second gives it its first point: nothing to
    // draw yet. The phase grows by half a point an update, 1.0 at the third.
    update_at(first_x);
    update_at(first_x + step_x);
    struct Frame {
        const char* what;
        std::vector<ChainSprite> sprites;
    };
    // Sprite k at phase + k (wrapped at 3), drawn while its point lies before the chain's
    // last: c = min(3 p / live, 1).
    const Frame frames[] = {
        {"two live points, phase 1.0", {{0.0f, 0.0f}}},
        {"three live points, phase 1.5", {{1.5f, 1.0f}, {0.5f, 0.5f}}},
        {"four live points, phase 2.0", {{2.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.75f}}},
    };
    test::GuestFrameDevice gpu(device(), library(), rdram());
    float x = first_x + step_x;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.what);
        x += step_x;
        const uint32_t list = update_at(x);
        draw_picture(gpu, list);
        expect_picture(placed(x, frame.sprites, frame.what));
    }
}

} // namespace
} // namespace particle_trail_device_test
} // namespace engine_test
