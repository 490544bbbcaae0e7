// Billboards drawn on lavapipe with the validation layer: BILL from the synthetic image
// is attached to two channels' callback lists (the program's CBCK), and running a list
// runs its view pass, which files each billboard with the terrain (a spy drawing what it
// is handed at once); the draws go through the program's FMTX, IMTX, MATH, DGEO and GEOM
// into the frame world's display list. The render state stands in by loading the
// selected 16 x 16 texture (four quadrants of four colours) and turning texturing on;
// the frame (a background fill, one cycle passing the texel, an orthographic projection
// looking along +y, a world unit a pixel) is the test's. Every pixel well inside a quad
// shows the texel its corners' coordinates put there (plain, mirrored along s, along t,
// turned a quarter), the alpha-0 billboard's place and everything else the background.
// A second channel in the same frame reuses the first draw's vertices (so a mirror set
// in between shows only after the next frame's reset).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../engine/frame_world.h"
#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/effects/billboards.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/engine_parameters.h"

namespace engine_test {
namespace billboards_device_test {
namespace {

namespace bill = game::effects::billboards;
namespace cb = game::engine::callback_lists::slot;
namespace c = test::first_picture::command;
using game::kit::GuestRecord;

constexpr uint32_t width = 96, height = 64;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t texture_tag = four_cc("QZTX");
constexpr uint32_t texture_id = 2;
constexpr uint32_t texels = 16;
/// The texture's quadrants, by (s >= 8) + 2 (t >= 8).
constexpr std::array<uint16_t, 4> quadrant = {test::first_picture::rgba5551(31, 0, 0),
                                              test::first_picture::rgba5551(0, 31, 0),
                                              test::first_picture::rgba5551(0, 0, 31),
                                              test::first_picture::rgba5551(31, 31, 0)};
constexpr uint32_t load_tile = 7, render_tile = 0;

/// A billboard as the picture should show it: its quad (world x and z, a world unit a
/// pixel) and its corners' texture coordinates (bottom left, bottom right, top right, top left).
struct Shown {
    std::string what;
    float x0, x1, z0, z1;
    std::array<std::array<int16_t, 2>, 4> corners;
};

class BillboardsOnDevice : public FrameWorld {
protected:
    BillboardsOnDevice()
        : FrameWorld({four_cc("STAT"), four_cc("CHAN"), four_cc("TSEQ"), four_cc("TERR"), texture_tag}) {
        use_program_float_matrices();
    }
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        assets_ = {{texture_tag, std::vector<module_test::ModuleSlot>(4, std::vector<uint8_t>(16, 0))}};
        FrameWorld::SetUp();
        const uint32_t room = alloc(4);
        ram.write_u32(room, 256);
        ram.write_u32(game::main_segment::engine_parameter_word(game::engine::parameter::frame_vertices), room);
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
        texels_ = (alloc(texels * texels * 2 + 8) + 7) & ~7u;
        for (uint32_t t = 0; t < texels; ++t) {
            for (uint32_t s = 0; s < texels; ++s) {
                ram.write_u16(texels_ + 2 * (t * texels + s), quadrant[(s >= 8 ? 1 : 0) + (t >= 8 ? 2 : 0)]);
            }
        }
        behave_as_neighbours();
        callbacks_ = acquire(four_cc("CBCK"));
        for (uint32_t& list : channel_lists_) {
            list = call_slot(callbacks_, cb::create, {8}).v0;
            ASSERT_NE(list, 0u);
        }
        ASSERT_NE(call(qzAssetAcquire, {texture_tag, texture_id}), 0u);
        bill_ = acquire(bill::tag);
        ASSERT_NE(bill_, 0u);
        for (uint32_t channel = 0; channel < 2; ++channel) {
            call_slot(bill_, bill::slot::attach_view, {channel});
        }
    }
    void TearDown() override {
        FrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    void emit(uint32_t w0, uint32_t w1) {
        const uint32_t at = ram.read_u32(list_cursor_cell());
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        ram.write_u32(list_cursor_cell(), at + 8);
    }

    /// A fixed-frame billboard at (x, 0, z), 24 units wide and tall, with the texture and the keys `more` adds.
    template <typename More>
    uint32_t place(float x, float z, More more) {
        const uint32_t index = call_slot(bill_, bill::slot::alloc).v0;
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.word(index).word(bill::key::kind).word(bill::billboard::fixed_frame);
        call.word(bill::key::position).double_precision(x).double_precision(0.0).double_precision(z);
        call.word(bill::key::scale).double_precision(12.0).double_precision(1.0).double_precision(12.0);
        call.word(bill::key::texture).word(texture_id);
        more(call);
        call.word(0);
        call.call_export(bill_, bill::slot::set);
        return index;
    }

    /// Channel `channel`'s callback list run into a list of its own, drawn into the picture.
    void draw_channel(uint32_t channel) {
        take_commands();
        const uint32_t list = ram.read_u32(list_cursor_cell());
        call_slot(callbacks_, cb::run, {channel_lists_[channel], channel});
        emit(c::op(c::G_RDPFULLSYNC), 0);
        emit(c::op(c::G_ENDDL), 0);
        std::array<double, 16> projection{};
        projection[0] = 2.0 / width;              // world x to the right
        projection[6] = -1.0 / 500.0;             // world y into the depth
        projection[9] = 2.0 / height;             // world z up the picture
        projection[12] = -1.0;
        projection[13] = -1.0;
        projection[15] = 1.0;
        test::frame_prologue::write_matrices(ram, records_, projection, test::frame_prologue::identity());
        const uint32_t at = test::frame_prologue::write(ram, frame_,
                                                        {.colour_image = colour_,
                                                         .width = width,
                                                         .height = height,
                                                         .clear = test::frame_prologue::Clear::background,
                                                         .background_5551 = background,
                                                         .records = records_});
        const std::array<uint32_t, 2> texel = c::combine_pass(c::TEXEL0_INPUT, c::TEXEL0_INPUT);
        ram.write_u32(at, texel[0]);
        ram.write_u32(at + 4, texel[1]);
        test::frame_prologue::write_list_call(ram, at + 8, list);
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

    uint32_t bill_ = 0;

private:
    void behave_as_neighbours() {
        namespace ch = game::engine::view_channels::slot;
        namespace st = game::engine::render_state::slot;
        auto& b = spy_behaviours();
        b[{four_cc("CHAN"), ch::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (int k = 1; args.word(k) != 0; k += 2) {
                const uint32_t out = args.word(k + 1);
                if (args.word(k) == 6) {
                    game::kit::guest_word(rdram, out) = channel_lists_.at(args.word(0));
                } else if (args.word(k) == 7) {
                    // The eye in front of the quads, well within their drawing distance.
                    for (const auto& [n, value] : {std::pair<uint32_t, float>{0, 48.0f}, {1, -100.0f}, {2, 32.0f}}) {
                        game::kit::guest_put_f32(rdram, out + 4 * n, value);
                    }
                }
            }
        };
        b[{four_cc("CHAN"), ch::sphere_visible}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 1);
        };
        // The terrain's draw list drawn at once, in the channel's callback run.
        b[{four_cc("TERR"), game::engine::terrain::slot::defer_draw}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::GuestCall(rdram, ctx).word(a.word(0)).word(a.word(5)).call(a.word(4));
        };
        b[{texture_tag, 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t texture = call(qzMemAlloc, {0x20});
            game::kit::guest_put_u16(rdram, texture + 0x1C, texels);
            game::kit::guest_put_u16(rdram, texture + 0x1E, texels);
            game::kit::return_unsigned(ctx, texture);
        };
        // The selected texture loaded as one block and texturing on, at a scale of one.
        b[{four_cc("STAT"), st::set_texture_index}] = [this](uint8_t*, trelic_context*) {
            const uint32_t rgba16 = c::field(c::G_IM_FMT_RGBA, 21, 3) | c::field(c::G_IM_SIZ_16b, 19, 2);
            emit(0xD7000002u, 0xFFFFFFFFu);
            emit(c::op(c::G_RDPPIPESYNC), 0);
            emit(c::op(c::G_SETTIMG) | rgba16, texels_ & 0x1FFFFFFFu);
            emit(c::op(c::G_SETTILE) | rgba16, c::field(load_tile, 24, 3));
            emit(c::op(c::G_RDPLOADSYNC), 0);
            emit(c::op(c::G_LOADBLOCK), c::field(load_tile, 24, 3) | c::field(texels * texels - 1, 12, 12));
            emit(c::op(c::G_RDPPIPESYNC), 0);
            constexpr uint32_t clamp = 2;
            emit(c::op(c::G_SETTILE) | rgba16 | c::field(texels * 2 / 8, 9, 9),
                 c::field(render_tile, 24, 3) | c::field(clamp, 18, 2) | c::field(clamp, 8, 2));
            emit(c::op(c::G_SETTILESIZE), c::field(render_tile, 24, 3) | c::field((texels - 1) << 2, 12, 12) |
                                              c::field((texels - 1) << 2, 0, 12));
        };
    }

    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    uint32_t callbacks_ = 0;
    std::array<uint32_t, 2> channel_lists_{};
    uint32_t frame_ = 0, records_ = 0, colour_ = 0, texels_ = 0;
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
            return static_cast<int16_t>(static_cast<uint16_t>(std::trunc(v) < 0.0f ? 0xFFFF : static_cast<uint32_t>(v)));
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
