// The sun's flare over frames drawn on lavapipe with the validation layer. glar comes
// from the synthetic image, the render state and the geometry module are the program's,
// the graphics manager a stand-in that keeps the display list and answers the frame's
// depth image. Each frame of the scene is drawn by the renderer at its full
// synchronisation, which writes its colour and depth images back into emulated RAM;
// glar's depth test then reads that depth, and its flare is drawn by the renderer over
// the scene's picture. With the sun in the open every element stands where the sun's
// projection puts it, blended by its strength over the background; with a box in front
// of part of the sample pattern the flare fades by the share hidden and its elements
// move towards the sun; with the pattern covered nothing is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "glare_world.h"
#include "neighbour_stand_ins.h"

namespace world_test {
namespace glare_flare_device_test {
namespace {

namespace c = test::first_picture::command;
namespace piece = test::first_picture::frame_pieces;
namespace graphics_cells = test::neighbours::graphics_cells;

constexpr uint32_t width = 320, height = 240;
constexpr uint16_t background_5551 = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t box_colour = 0x30A030FFu;
constexpr uint32_t G_VTX = 0x01, G_TRI2 = 0x06;
/// G_SETOTHERMODE_H of the cycle type's two bits (shift 20), and its two-cycle value.
constexpr uint32_t set_other_mode_h_cycle_type = 0xE3000A01u, two_cycle = 1u << 20;

/// A rectangle of the screen, x right and y down, in pixels.
struct Box {
    float left, top, right, bottom;
};

struct Rgb5 {
    int32_t r, g, b;
};

Rgb5 five_bits(uint16_t pixel) {
    return {(pixel >> 11) & 31, (pixel >> 6) & 31, (pixel >> 1) & 31};
}

/// The element colours, one a primary mix each, so that two never look alike.
constexpr std::array<std::array<float, 3>, 6> element_colours = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}};

class GlareOverAFrame : public GlareWorld {
protected:
    GlareOverAFrame() : GlareWorld({four_cc("GMGR"), four_cc("CHAN"), four_cc("CBCK"), texture_tag}) {}

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void before_acquiring() override { test::neighbours::stand_in_graphics_manager(8); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        GlareWorld::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        frame_ = alloc(0x400);
        records_ = alloc(0x100);
        scene_ = alloc(0x400);
        vertices_ = (alloc(0x100) + 15) & ~15u;
        colour_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
        depth_image_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
        depth_ = depth_image_;
        // The flare: a sun off to the upper left of the screen's middle, six untextured
        // elements of size 4 a tenth of the line apart.
        const auto variadic = [this] {
            return game::kit::GuestCall(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        };
        game::kit::GuestCall sun_keys = variadic();
        sun_keys.word(glar::key::spread).double_precision(1.0);
        sun_keys.word(glar::key::reach).double_precision(150.0);
        sun_keys.word(glar::key::position).double_precision(-100.0).double_precision(-200.0).double_precision(60.0);
        sun_keys.word(0).call_export(glar_, glar::slot::set);
        for (uint32_t n = 0; n < glar::element::count; ++n) {
            game::kit::GuestCall call = variadic();
            call.word(glar::key::element).word(n);
            call.word(glar::key::size).double_precision(4.0);
            call.word(glar::key::colour);
            for (const float v : element_colours[n]) {
                call.double_precision(v);
            }
            call.double_precision(0.0);
            call.word(glar::key::along).word(engine_test::bits(0.3f * static_cast<float>(n + 1)));
            call.word(glar::key::texture).word(0xFFFF);
            call.word(0).call_export(glar_, glar::slot::set);
        }
    }
    void TearDown() override {
        GlareWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// The scene: the background and, when given, a box in front, drawn with depth.
    void draw_scene(const std::vector<Box>& boxes) {
        // Pixels right and down, depth from z.
        const std::array<double, 16> ortho = {2.0 / width, 0, 0, 0, 0, -2.0 / height, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
        test::frame_prologue::write_matrices(ram, records_, ortho, test::frame_prologue::identity());
        uint32_t at = test::frame_prologue::write(ram, frame_,
                                                  {.colour_image = colour_,
                                                   .depth_image = depth_image_,
                                                   .width = width,
                                                   .height = height,
                                                   .clear = test::frame_prologue::Clear::depth,
                                                   .depth_tested = true,
                                                   .records = records_});
        const auto put = [&](uint32_t w0, uint32_t w1) {
            ram.write_u32(at, w0);
            ram.write_u32(at + 4, w1);
            at += 8;
        };
        piece::fill_mode(put);
        piece::fill(put, background_5551, 0, 0, width - 1, height - 1);
        piece::shaded_surface(put, test::frame_prologue::z_compare_and_update);
        put(c::op(c::G_GEOMETRYMODE), c::G_SHADE | c::G_SHADING_SMOOTH | test::frame_prologue::G_ZBUFFER);
        for (const Box& box : boxes) {
            const float corners[4][2] = {
                {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t v = vertices_ + 16 * k;
                ram.write_u32(v, (static_cast<uint32_t>(static_cast<int16_t>(corners[k][0])) << 16) |
                                     static_cast<uint16_t>(static_cast<int16_t>(corners[k][1])));
                ram.write_u32(v + 4, 0); // z 0: the middle of the depth range, well short of the sky
                ram.write_u32(v + 8, 0);
                ram.write_u32(v + 12, box_colour);
            }
            put(c::op(G_VTX) | c::field(4, 12, 8) | c::field(4, 1, 7), vertices_ & 0x1FFFFFFFu);
            put(c::op(G_TRI2) | c::field(0, 17, 7) | c::field(1, 9, 7) | c::field(2, 1, 7),
                c::field(0, 17, 7) | c::field(2, 9, 7) | c::field(3, 1, 7));
        }
        put(c::op(c::G_RDPFULLSYNC), 0);
        put(c::op(c::G_ENDDL), 0);
        test::GuestFrameDevice gpu(Suite::gpu->device, Suite::library.get(), rdram());
        gpu.draw(frame_);
    }

    /// The flare over the scene's picture: glar's draw into the graphics manager's list,
    /// drawn in a frame that keeps what the images hold.
    void draw_flare_frame() {
        const uint32_t gmgr = test::neighbours::graphics_base();
        const uint32_t list = ram.read_u32(gmgr + graphics_cells::list_start);
        ram.write_u32(gmgr + graphics_cells::list_cursor, list);
        draw_flare();
        const auto append = [&](uint32_t w0, uint32_t w1) {
            const uint32_t cursor = ram.read_u32(gmgr + graphics_cells::list_cursor);
            ram.write_u32(cursor, w0);
            ram.write_u32(cursor + 4, w1);
            ram.write_u32(gmgr + graphics_cells::list_cursor, cursor + 8);
        };
        append(c::op(c::G_RDPFULLSYNC), 0);
        append(c::op(c::G_ENDDL), 0);
        test::frame_prologue::write_matrices(ram, records_, test::frame_prologue::identity(),
                                             test::frame_prologue::identity());
        uint32_t at = test::frame_prologue::write(ram, scene_,
                                                        {.colour_image = colour_,
                                                         .depth_image = depth_image_,
                                                         .width = width,
                                                         .height = height,
                                                         .clear = test::frame_prologue::Clear::none,
                                                         .records = records_});
        // The engine draws in two-cycle mode, the render state's modes being the second
        // cycle's.
        ram.write_u32(at, set_other_mode_h_cycle_type);
        ram.write_u32(at + 4, two_cycle);
        at += 8;
        test::frame_prologue::write_list_call(ram, at, list);
        test::GuestFrameDevice gpu(Suite::gpu->device, Suite::library.get(), rdram());
        gpu.draw(scene_);
    }

    Rgb5 seen(float x, float y_up) {
        const auto column = static_cast<uint32_t>(x);
        const auto row = height - static_cast<uint32_t>(y_up);
        return five_bits(ram.read_u16(colour_ + 2 * (row * width + column)));
    }

    /// One copy of an element as glar's formulas place it.
    struct Copy {
        uint32_t element;
        float x, y, s;
        bool drawn;
    };
    /// Every element's two copies for the sun where glar left it.
    std::vector<Copy> copies() {
        const float sx = sun().f32(glar::sun::screen_x), sy = sun().f32(glar::sun::screen_y);
        const float f = sun().f32(glar::sun::visible_fraction), spread = sun().f32(glar::sun::spread);
        std::vector<Copy> found;
        for (uint32_t n = 0; n < glar::element::count; ++n) {
            const float along = element(n).f32(glar::element::position);
            const float ox = (138.0f - sx) * along * spread * f, oy = (104.0f - sy) * along * spread * f;
            const float a = element(n).f32(glar::element::alpha);
            const float strength = a / intensity(f);
            const float s = spread * element(n).f32(glar::element::size) * (2.0f - f * strength);
            for (const Copy& copy : {Copy{n, sx + ox, sy + oy, s, true}, Copy{n, sx - ox, sy - oy, s * 0.5f, true}}) {
                Copy placed = copy;
                placed.drawn = !(copy.x + copy.s < 22.0f || copy.x - copy.s > 297.5f || copy.y + copy.s < 16.0f ||
                                 copy.y - copy.s > 223.0f);
                found.push_back(placed);
            }
        }
        return found;
    }
    /// The flare's intensity for a visible share `f` (glar's, at this sun).
    float intensity(float f) {
        const float dx = sun().f32(glar::sun::screen_x) - 138.0f, dy = sun().f32(glar::sun::screen_y) - 104.0f;
        const float r = sun().f32(glar::sun::reach);
        float i = std::sqrt(1.0f - f * (dx * dx + dy * dy) / (r * r));
        if (i > image_double(glar::state::intensity_cap)) {
            i = image_float(glar::state::capped_intensity);
        }
        return i * std::sqrt(f);
    }

    /// An element's colour blended by its strength over the background, in five bits.
    static Rgb5 blended(uint32_t n, float alpha) {
        const double a = std::trunc(alpha * 255.0f) / 255.0;
        const int32_t memory[3] = {(2 << 3) | (2 >> 2), (4 << 3) | (4 >> 2), (8 << 3) | (8 >> 2)};
        int32_t out[3];
        for (uint32_t k = 0; k < 3; ++k) {
            const double colour = std::trunc(element_colours[n][k] * 255.0f);
            out[k] = static_cast<int32_t>((colour * a + memory[k] * (1.0 - a)) / 8.0);
        }
        return {out[0], out[1], out[2]};
    }

    void expect_near(const Rgb5& seen, const Rgb5& want, const std::string& what) {
        EXPECT_NEAR(seen.r, want.r, 1) << what;
        EXPECT_NEAR(seen.g, want.g, 1) << what;
        EXPECT_NEAR(seen.b, want.b, 1) << what;
    }

    /// Every copy that glar draws shows its colour at its centre over the background;
    /// every one it clips leaves the background there. Gives the copies drawn.
    int expect_flare() {
        int drawn = 0;
        for (const Copy& copy : copies()) {
            const std::string what = "element " + std::to_string(copy.element) + " at (" + std::to_string(copy.x) +
                                     ", " + std::to_string(copy.y) + ")";
            if (copy.x < 0.0f || copy.x >= width || copy.y < 1.0f || copy.y > height) {
                EXPECT_FALSE(copy.drawn) << what;
                continue;
            }
            const Rgb5 want = copy.drawn ? blended(copy.element, element(copy.element).f32(glar::element::alpha))
                                         : Rgb5{2, 4, 8};
            expect_near(seen(copy.x, copy.y), want, what);
            drawn += copy.drawn ? 1 : 0;
        }
        return drawn;
    }

    uint32_t frame_ = 0, records_ = 0, scene_ = 0, vertices_ = 0, colour_ = 0, depth_image_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

TEST_F(GlareOverAFrame, TheFlareStandsWhereTheSunIsAndFadesBehindTheBox) {
    locate_sun();
    ASSERT_EQ(sun().u16(glar::sun::visible), 1u);
    // (-100, -200, 60) is seen at x/z -0.5, y/z 0.3 of the fixed viewport.
    ASSERT_NEAR(sun().f32(glar::sun::screen_x), 91.5f, 0.02f);
    ASSERT_NEAR(sun().f32(glar::sun::screen_y), 151.7f, 0.02f);
    // The pattern's columns 87..95 and rows (from the top) 83..95.

    {
        SCOPED_TRACE("the sun in the open");
        draw_scene({});
        EXPECT_EQ(ram.read_u16(depth_image_ + 2 * (89 * width + 91)), test::frame_prologue::far_depth)
            << "the renderer wrote the cleared depth back";
        test_occlusion();
        EXPECT_EQ(sun().f32(glar::sun::visible_fraction), 1.0f);
        draw_flare_frame();
        EXPECT_GE(expect_flare(), 9);
    }
    const std::vector<Copy> in_the_open = copies();
    const float open_alpha = element(0).f32(glar::element::alpha);

    {
        SCOPED_TRACE("a box over the pattern's three right columns and three top rows");
        const Box box = {90.0f, 40.0f, 140.0f, 90.0f};
        draw_scene({box});
        EXPECT_LT(ram.read_u16(depth_image_ + 2 * (85 * width + 100)), 65501u) << "the box's depth, written back";
        test_occlusion();
        EXPECT_FLOAT_EQ(sun().f32(glar::sun::visible_fraction), 16.0f / 25.0f);
        draw_flare_frame();
        EXPECT_GE(expect_flare(), 9);
        EXPECT_LT(element(0).f32(glar::element::alpha), open_alpha);
        // The box itself stands where no element reaches.
        expect_near(seen(130.0f, height - 45.0f), five_bits(test::first_picture::rgba5551(0x30 >> 3, 0xA0 >> 3, 0x30 >> 3)),
                    "the box");
        // The elements moved towards the sun: where the outermost stood in the open the
        // background shows now.
        const Copy& outermost = in_the_open[2 * 5];
        ASSERT_TRUE(outermost.drawn);
        expect_near(seen(outermost.x, outermost.y), {2, 4, 8}, "where the outermost element stood in the open");
    }

    {
        SCOPED_TRACE("a box over the whole pattern");
        const std::vector<Copy> before = copies();
        draw_scene({{60.0f, 40.0f, 140.0f, 120.0f}});
        test_occlusion();
        EXPECT_EQ(sun().f32(glar::sun::visible_fraction), 0.0f);
        draw_flare_frame();
        for (const Copy& copy : before) {
            if (copy.drawn && !(copy.x >= 60.0f && copy.x < 140.0f && height - copy.y >= 40.0f &&
                                height - copy.y < 120.0f)) {
                expect_near(seen(copy.x, copy.y), {2, 4, 8}, "no element " + std::to_string(copy.element));
            }
        }
    }
}

} // namespace
} // namespace glare_flare_device_test
} // namespace world_test
