// Billboards drawn on lavapipe with the validation layer, in the billboard frame world
// (BILL attached to two channels, the program's FMTX, IMTX, MATH, DGEO and GEOM, the render
// state loading the selected 16 x 16 texture of four coloured quadrants). The frame (a
// background fill, one cycle passing the texel, an orthographic projection looking along
// +y, a world unit a pixel) is the test's. Every pixel well inside a quad shows the texel
// its corners' coordinates put there (plain, mirrored along s, along t, turned a
// quarter), the alpha-0 billboard's place and everything else the background. A second
// channel in the same frame reuses the first draw's vertices (so a mirror set in between
// shows only after the next frame's reset).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/guest_frame_device.h"
#include "billboard_frame_world.h"
#include "frame_prologue.h"
#include "game/engine/math/scalar_math.h"

namespace engine_test {
namespace billboards_device_test {
namespace {

namespace bill = game::effects::billboards;
namespace c = test::first_picture::command;
using game::kit::GuestRecord;

constexpr uint32_t width = 96, height = 64;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);

/// A billboard as the picture should show it: its quad (world x and z, a world unit a
/// pixel) and its corners' texture coordinates (bottom left, bottom right, top right, top left).
struct Shown {
    std::string what;
    float x0, x1, z0, z1;
    std::array<std::array<int16_t, 2>, 4> corners;
};

class BillboardsOnDevice : public BillboardFrameWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        BillboardFrameWorld::SetUp();
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
    }
    void TearDown() override {
        BillboardFrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// A fixed-frame billboard at (x, 0, z) with the keys `more` adds.
    template <typename More>
    uint32_t place(float x, float z, More more) {
        return BillboardFrameWorld::place(bill::billboard::fixed_frame, x, 0.0f, z, more);
    }

    /// Channel `channel`'s callback list run into a list of its own, drawn into the picture.
    void draw_channel(uint32_t channel) {
        take_commands();
        const uint32_t list = ram.read_u32(list_cursor_cell());
        run_channel(channel);
        emit(c::op(c::G_RDPFULLSYNC), 0);
        emit(c::op(c::G_ENDDL), 0);
        std::array<double, 16> projection{};
        projection[0] = 2.0 / width;  // world x to the right
        projection[6] = -1.0 / 500.0; // world y into the depth
        projection[9] = 2.0 / height; // world z up the picture
        projection[12] = -1.0;
        projection[13] = -1.0;
        projection[15] = 1.0;
        namespace fp = test::frame_prologue;
        fp::write_frame_around(ram, frame_, fp::background_frame(colour_, width, height, background, records_),
                               projection, fp::identity(), list, {c::combine_pass(c::TEXEL0_INPUT, c::TEXEL0_INPUT)});
        test::GuestFrameDevice gpu(Suite::gpu->device, Suite::library.get(), rdram());
        gpu.draw(frame_);
    }

    /// Every pixel well inside a quad shows the texel its coordinates pick; every pixel
    /// well away from all quads the background.
    void expect_picture(const std::vector<Shown>& quads) {
        std::vector<uint32_t> checked(quads.size(), 0);
        for (uint32_t py = 0; py < height; ++py) {
            for (uint32_t px = 0; px < width; ++px) {
                const float wx = static_cast<float>(px) + 0.5f;
                const float wz = static_cast<float>(height - py) - 0.5f;
                const uint16_t pixel = ram.read_u16(colour_ + 2 * (py * width + px));
                bool near_some = false;
                for (size_t k = 0; k < quads.size(); ++k) {
                    const Shown& q = quads[k];
                    const float margin = 1.5f;
                    if (wx < q.x0 - margin || wx > q.x1 + margin || wz < q.z0 - margin || wz > q.z1 + margin) {
                        continue;
                    }
                    near_some = true;
                    if (wx < q.x0 + margin || wx > q.x1 - margin || wz < q.z0 + margin || wz > q.z1 - margin) {
                        continue;
                    }
                    // The coordinates are affine over the quad: from corner 0 along 1 and 3.
                    const float u = (wx - q.x0) / (q.x1 - q.x0), v = (wz - q.z0) / (q.z1 - q.z0);
                    const auto at = [&](int axis) {
                        const float base = q.corners[0][axis];
                        return (base + u * (q.corners[1][axis] - base) + v * (q.corners[3][axis] - base)) / 32.0f;
                    };
                    const float s = at(0), t = at(1);
                    // Away from the quadrant borders, where point sampling could take either side.
                    if (std::fabs(s - 8.0f) < 1.0f || std::fabs(t - 8.0f) < 1.0f) {
                        continue;
                    }
                    ++checked[k];
                    EXPECT_EQ(pixel & 0xFFFEu, quadrant[(s >= 8.0f ? 1 : 0) + (t >= 8.0f ? 2 : 0)] & 0xFFFEu)
                        << q.what << " at pixel " << px << ", " << py << " (s " << s << ", t " << t << ")";
                }
                if (!near_some) {
                    EXPECT_EQ(pixel & 0xFFFEu, background & 0xFFFEu) << "away from every quad at " << px << ", " << py;
                }
            }
        }
        for (size_t k = 0; k < quads.size(); ++k) {
            EXPECT_GE(checked[k], 200u) << quads[k].what << " covers too few pixels to tell";
        }
    }

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    uint32_t frame_ = 0, records_ = 0, colour_ = 0;
};

using Corners = std::array<std::array<int16_t, 2>, 4>;
constexpr Corners plain = {{{0, 0}, {512, 0}, {512, 512}, {0, 512}}};
constexpr Corners mirrored_s = {{{512, 0}, {0, 0}, {0, 512}, {512, 512}}};
constexpr Corners mirrored_t = {{{0, 512}, {512, 512}, {512, 0}, {0, 0}}};

TEST_F(BillboardsOnDevice, QuadsShowTheirTexelsPlainMirroredAndTurnedAndASecondChannelReusesTheVertices) {
    const auto none = [](game::kit::GuestCall&) {};
    const uint32_t moved = place(14.0f, 8.0f, none);
    place(42.0f, 8.0f, [](game::kit::GuestCall& k) { k.word(bill::key::mirror_s).word(1); });
    place(70.0f, 8.0f, [](game::kit::GuestCall& k) { k.word(bill::key::mirror_t).word(1); });
    place(42.0f, 36.0f, [](game::kit::GuestCall& k) { k.word(bill::key::alpha).double_precision(0.0); });
    // A quarter turn (the image's factor is 0.0625), centred on its position.
    const float quarter = 1.5707964f / 0.0625f;
    const uint32_t turned = place(70.0f, 48.0f, [&](game::kit::GuestCall& k) {
        k.word(bill::key::rotation).double_precision(quarter).word(bill::key::centred).word(1);
    });
    start_frame();
    draw_channel(0);
    // The turned quad's corners as the draw computed them (MATH's sine and cosine).
    const GuestRecord cells = bill::module.cells(rdram());
    const float angle = quarter * 0.0625f;
    const uint32_t math = cells.u32(bill::state::scalar_math);
    const float sn = caller().single(angle).call_export(math, game::engine::scalar_math::slot::sin).f0;
    const float cs = caller().single(angle).call_export(math, game::engine::scalar_math::slot::cos).f0;
    Corners turned_corners{};
    const float offsets[4][2] = {{-256, -256}, {256, -256}, {256, 256}, {-256, 256}};
    for (uint32_t k = 0; k < 4; ++k) {
        const auto coordinate = [](float v) {
            return static_cast<int16_t>(
                static_cast<uint16_t>(std::trunc(v) < 0.0f ? 0xFFFF : static_cast<uint32_t>(v)));
        };
        turned_corners[k] = {coordinate(256 + offsets[k][0] * cs - offsets[k][1] * sn),
                             coordinate(256 + offsets[k][0] * sn + offsets[k][1] * cs)};
    }
    const std::vector<Shown> first = {{"plain", 2, 26, 8, 32, plain},
                                      {"mirrored along s", 30, 54, 8, 32, mirrored_s},
                                      {"mirrored along t", 58, 82, 8, 32, mirrored_t},
                                      {"turned", 58, 82, 36, 60, turned_corners}};
    {
        SCOPED_TRACE("channel 0");
        expect_picture(first);
    }

    // The second channel in the same frame: the plain quad moved to where the alpha-0 one
    // stands and mirrored, drawn with the vertices of the first draw, so still plain.
    {
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.word(moved).word(bill::key::position).double_precision(42.0).double_precision(0.0).double_precision(36.0);
        call.word(bill::key::mirror_s).word(1).word(0);
        call.call_export(bill_, bill::slot::set);
    }
    draw_channel(1);
    std::vector<Shown> second = first;
    second[0] = {"moved, its vertices reused", 30, 54, 36, 60, plain};
    {
        SCOPED_TRACE("channel 1, same frame");
        expect_picture(second);
    }
    EXPECT_NE(bill::billboard_record(rdram(), static_cast<int32_t>(turned)).u16(bill::billboard::vertex_mark), 0u);

    start_frame();
    draw_channel(1);
    second[0] = {"moved, its vertices written again", 30, 54, 36, 60, mirrored_s};
    {
        SCOPED_TRACE("channel 1, next frame");
        expect_picture(second);
    }
}

} // namespace
} // namespace billboards_device_test
} // namespace engine_test
