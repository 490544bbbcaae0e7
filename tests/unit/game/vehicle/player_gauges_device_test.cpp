// The rev counter's dial and the close-up map panel shown on lavapipe with the validation
// layer. The player module (from the synthetic image) draws them through the render-state
// module, which stands in with what it puts into the list for a picture's rectangle: the
// texture's 4-bit texels loaded as one block as they lie in emulated RAM, and a texture
// rectangle of them, one texel a pixel from the rectangle's first texture coordinates.
// The renderer draws the list into a 128 x 48 picture written back into emulated RAM:
// the map's texels show where the track data drew them (the module's swap of the odd
// rows' words being what the texture's layout wants), and the dial shows the columns and
// rows the window cuts out of it where the needle's end puts the dial. The synthetic image's
// own map texture and frame are drawn through their own load lists, as the texture binding
// emits them: the map shows through the frame's inside.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/engine/textures/texture_scrolling.h"
#include "player_step_world.h"
#include "synthetic_rom/hud_assets.h"

namespace vehicle_test {
namespace player_gauges_device_test {
namespace {

namespace c = test::first_picture::command;
namespace scroll = game::engine::texture_scrolling::scroll;

constexpr uint32_t picture_width = 128;
constexpr uint32_t picture_height = 48;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t G_IM_FMT_I = 4, G_IM_SIZ_4b = 0, G_TX_CLAMP = 2, load_tile = 7, render_tile = 0;
constexpr uint32_t map_rows = 16;
constexpr int32_t map_x = 48, map_y = 8;
constexpr int32_t gauge_x = 8, gauge_y = 8;
constexpr uint32_t dial_width = 90, dial_height = 45, dial_stride = 96;

/// The picture's 5-bit intensity of a texel: I4 widened to a byte, then to 5 bits.
constexpr uint16_t shown(uint32_t intensity) {
    const uint32_t five = ((intensity << 4) | intensity) >> 3;
    return static_cast<uint16_t>((five << 11) | (five << 6) | (five << 1));
}
/// What the track data draws into the map: each pixel's own intensity.
constexpr uint32_t map_texel(uint32_t x, uint32_t y) {
    return (x + 3 * y) % 16;
}
/// The upper dial tile's texels.
constexpr uint32_t dial_texel(uint32_t x, uint32_t y) {
    return (x / 3 + y) % 16;
}

class GaugesOnDevice : public PlayerStepWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        PlayerStepWorld::SetUp();
        with_track_data();
        ram.write_u32(cell(plyr_state::players_by_channel), record_);
        frame_ = alloc(0x100);
        records_ = alloc(0x100);
        list_ = alloc(0x1000);
        cursor_ = list_;
        colour_ = (alloc(picture_width * picture_height * 2 + 64) + 63) & ~63u;

        // The map's texture, 64 x 16 4-bit texels, and the work buffer.
        map_texture_ = texture(64, map_rows, 64);
        ram.write_u8(map_texture_ + 0x21, 1);
        ram.write_u8(map_texture_ + 0x24, 4);
        step_textures()[251] = map_texture_;
        const uint32_t buffer = alloc(32 * map_rows);
        ram.write_u32(cell(plyr_state::solo_buffer), buffer);
        spy_behaviours()[{four_cc("tdta"), plyr::track_slot::draw_track_map}] = [this](uint8_t* rdram,
                                                                                       trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (uint32_t y = 0; y < args.word(3); ++y) {
                for (uint32_t x = 0; x < args.word(2); x += 2) {
                    ram.write_u8(args.word(1) + y * 32 + x / 2,
                                 static_cast<uint8_t>((map_texel(x, y) << 4) | map_texel(x + 1, y)));
                }
            }
        };
        // The dial's upper tile with its scroll record; the lower one stays out of the window.
        dial_ = texture(dial_width, dial_height, dial_stride);
        // As a texture file holds them: the odd rows' 32-bit words swapped in pairs.
        for (uint32_t y = 0; y < dial_height; ++y) {
            for (uint32_t x = 0; x < dial_stride; x += 2) {
                const uint32_t byte = x / 2;
                const uint32_t stored = (y % 2 == 0) ? byte : (byte ^ 4u);
                ram.write_u8(ram.read_u32(dial_ + 0x0C) + y * dial_stride / 2 + stored,
                             static_cast<uint8_t>((dial_texel(x, y) << 4) | dial_texel(x + 1, y)));
            }
        }
        ram.write_u32(dial_ + 0x08, alloc(scroll::record_size));
        step_textures()[231] = dial_;

        auto& behave = spy_behaviours();
        behave[{four_cc("STAT"), plyr::stat_slot::set_texture_index}] = [this](uint8_t* rdram, trelic_context* ctx) {
            selected_ = game::kit::Arguments(rdram, ctx).word(0);
        };
        behave[{four_cc("STAT"), plyr::stat_slot::draw_rect}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const auto found = step_textures().find(selected_);
            if (found == step_textures().end()) {
                return;
            }
            draw_picture(found->second, static_cast<int32_t>(args.word(0)), static_cast<int32_t>(args.word(1)),
                         static_cast<int32_t>(args.word(2)), static_cast<int32_t>(args.word(3)),
                         std::bit_cast<float>(args.word(4)), std::bit_cast<float>(args.word(6)));
        };
        // The needle's rotation: none, so its end stays where the data puts it.
        behave[{four_cc("FMTX"), plyr::fmtx_slot::transform_point}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            put_all(args.word(1), floats_at(args.word(2), 3));
        };
    }
    void TearDown() override {
        PlayerStepWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// A texture record of 4-bit texels, `stride` texels a row.
    uint32_t texture(uint32_t width, uint32_t height, uint32_t stride) {
        const uint32_t t = alloc(0x28);
        ram.fill(t, 0x28, 0);
        // Texture loads read whole 64-bit words.
        const uint32_t texels = (alloc(stride * height / 2 + 8) + 7) & ~7u;
        ram.write_u32(t + 0x0C, texels);
        ram.write_u16(t + 0x1A, static_cast<uint16_t>(stride * height / 2));
        ram.write_u16(t + 0x1C, static_cast<uint16_t>(width));
        ram.write_u16(t + 0x1E, static_cast<uint16_t>(height));
        strides_[t] = stride;
        return t;
    }

    void emit(uint32_t w0, uint32_t w1) {
        ram.write_u32(cursor_, w0);
        ram.write_u32(cursor_ + 4, w1);
        cursor_ += 8;
    }
    /// The render state's picture rectangle: the texels as one block, then the rectangle
    /// from the first texture coordinates, a texel a pixel.
    void draw_picture(uint32_t t, int32_t x0, int32_t x1, int32_t y0, int32_t y1, float u0, float v0) {
        const uint32_t width = ram.read_u16(t + 0x1C), height = ram.read_u16(t + 0x1E), stride = strides_[t];
        const uint32_t texels = ram.read_u32(t + 0x0C);
        if (const uint32_t list = ram.read_u32(t + 0x00); list != 0) {
            draw_with_own_list(t, list, x0, x1, y0, y1);
            return;
        }
        emit(c::op(c::G_RDPPIPESYNC), 0);
        emit(c::op(c::G_SETTIMG) | c::field(G_IM_FMT_I, 21, 3) | c::field(c::G_IM_SIZ_16b, 19, 2), texels & 0x1FFFFFFFu);
        emit(c::op(c::G_SETTILE) | c::field(G_IM_FMT_I, 21, 3) | c::field(c::G_IM_SIZ_16b, 19, 2),
             c::field(load_tile, 24, 3));
        emit(c::op(c::G_RDPLOADSYNC), 0);
        // As the texels lie: no swap of the odd rows' words on the way into texture memory.
        emit(c::op(c::G_LOADBLOCK), c::field(load_tile, 24, 3) | c::field((stride * height + 3) / 4 - 1, 12, 12));
        emit(c::op(c::G_RDPPIPESYNC), 0);
        emit(c::op(c::G_SETTILE) | c::field(G_IM_FMT_I, 21, 3) | c::field(G_IM_SIZ_4b, 19, 2) |
                 c::field(stride / 16, 9, 9),
             c::field(render_tile, 24, 3) | c::field(G_TX_CLAMP, 18, 2) | c::field(G_TX_CLAMP, 8, 2));
        emit(c::op(c::G_SETTILESIZE),
             c::field(render_tile, 24, 3) | c::field((width - 1) << 2, 12, 12) | c::field((height - 1) << 2, 0, 12));
        emit(c::op(c::G_TEXRECT) | c::field(c::pixels(x1 + 1), 12, 12) | c::field(c::pixels(y1 + 1), 0, 12),
             c::field(render_tile, 24, 3) | c::field(c::pixels(x0), 12, 12) | c::field(c::pixels(y0), 0, 12));
        const auto s = static_cast<uint32_t>(u0 * static_cast<float>(width - 1) * 32.0f + 0.5f);
        const auto tt = static_cast<uint32_t>(v0 * static_cast<float>(height - 1) * 32.0f + 0.5f);
        emit(c::op(c::G_RDPHALF_1), c::field(s, 16, 16) | c::field(tt, 0, 16)); // 10.5
        emit(c::op(c::G_RDPHALF_2), c::field(1u << 10, 16, 16) | c::field(1u << 10, 0, 16));
    }

    /// A texture of the image as the loader makes it: its record, texels and load list, the
    /// texels' address in the list's image command.
    uint32_t image_texture(const synthetic_rom::TextureAsset& asset) {
        const uint32_t t = texture(asset.width, asset.height, 2 * static_cast<uint32_t>(asset.texels.size()) / asset.height);
        const uint32_t texels = ram.read_u32(t + 0x0C);
        ram.write_bytes(texels, asset.texels);
        ram.write_u16(t + 0x1A, static_cast<uint16_t>(asset.texels.size()));
        ram.write_u8(t + 0x21, asset.palette_mode);
        ram.write_u8(t + 0x23, asset.alpha_threshold);
        ram.write_u8(t + 0x24, asset.texel_bits);
        ram.write_u32(t + 0x14, asset.flags);
        const uint32_t list = (alloc(8 * static_cast<uint32_t>(asset.commands.size()) + 8) + 7) & ~7u;
        bool first_image = true;
        for (size_t k = 0; k < asset.commands.size(); ++k) {
            auto [w0, w1] = asset.commands[k];
            if ((w0 >> 24) == c::G_SETTIMG && first_image) {
                w1 |= texels & 0x1FFFFFFFu;
                first_image = false;
            }
            ram.write_u32(list + 8 * static_cast<uint32_t>(k), w0);
            ram.write_u32(list + 8 * static_cast<uint32_t>(k) + 4, w1);
        }
        ram.write_u32(t + 0x00, list);
        return t;
    }
    /// What the texture binding and the render state put into the list for such a texture's
    /// rectangle: its load list, its alpha compare, then a rectangle of the render state's
    /// tile, a texel a pixel.
    void draw_with_own_list(uint32_t t, uint32_t list, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
        constexpr uint32_t rectangle_tile = 1;
        emit(c::op(c::G_RDPPIPESYNC), 0);
        emit(0xE3000A01u, 0x00100000u); // two cycles, as the render state draws
        emit(c::op(0xDE), list & 0x1FFFFFFFu);
        const uint8_t threshold = ram.read_u8(t + 0x23);
        if (threshold != 0xFF) {
            emit(0xE2001E01u, 0x00000001u);     // alpha compare against the blend colour
            emit(0xF9000000u, 0xFFFFFF00u | threshold);
        } else {
            emit(0xE2001E01u, 0);
        }
        const uint32_t width = ram.read_u16(t + 0x1C), height = ram.read_u16(t + 0x1E);
        const uint32_t dsdx = (width << 10) / static_cast<uint32_t>(x1 - x0 + 1);
        const uint32_t dtdy = (height << 10) / static_cast<uint32_t>(y1 - y0 + 1);
        emit(c::op(c::G_TEXRECT) | c::field(c::pixels(x1 + 1), 12, 12) | c::field(c::pixels(y1 + 1), 0, 12),
             c::field(rectangle_tile, 24, 3) | c::field(c::pixels(x0), 12, 12) | c::field(c::pixels(y0), 0, 12));
        emit(c::op(c::G_RDPHALF_1), 0);
        emit(c::op(c::G_RDPHALF_2), c::field(dsdx, 16, 16) | c::field(dtdy, 0, 16));
    }

    void show() {
        const std::array<uint32_t, 2> texel = c::combine_pass(c::TEXEL0_INPUT, c::TEXEL0_INPUT);
        std::array<double, 16> identity{};
        for (uint32_t k = 0; k < 16; ++k) {
            identity[k] = (k % 5 == 0) ? 1.0 : 0.0;
        }
        test::frame_prologue::write_matrices(ram, records_, identity, identity);
        uint32_t at = test::frame_prologue::write(ram, frame_,
                                                  {.colour_image = colour_,
                                                   .width = picture_width,
                                                   .height = picture_height,
                                                   .clear = test::frame_prologue::Clear::background,
                                                   .background_5551 = background,
                                                   .records = records_});
        ram.write_u32(at, texel[0]);
        ram.write_u32(at + 4, texel[1]);
        test::frame_prologue::write_list_call(ram, at + 8, list_);
        emit(c::op(c::G_RDPFULLSYNC), 0);
        emit(c::op(c::G_ENDDL), 0);
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(frame_);
    }
    uint16_t picture(uint32_t x, uint32_t y) { return ram.read_u16(colour_ + 2 * (y * picture_width + x)) & 0xFFFEu; }

    static pravik::RenderDevice* device() { return Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return Suite::library.get(); }

    uint32_t map_texture_ = 0, dial_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    uint32_t frame_ = 0, records_ = 0, list_ = 0, cursor_ = 0, colour_ = 0;
    uint32_t selected_ = 0;
    std::map<uint32_t, uint32_t> strides_;
};

TEST_F(GaugesOnDevice, TheMapPanelShowsTheTrackDatasMapAndTheDialTheWindowOfItsUpperTile) {
    routine(plyr::plyr_drawCloseUpMap_offset, {0, static_cast<uint32_t>(map_x), static_cast<uint32_t>(map_y)});
    routine(plyr::plyr_drawRevCounter_offset,
            {static_cast<uint32_t>(gauge_x), static_cast<uint32_t>(gauge_y), bits(-2.25f)});
    show();

    // The renderer lays a rectangle's edges half a pixel in: its first column and row are left out.
    for (uint32_t y = 1; y < map_rows; ++y) {
        for (uint32_t x = 1; x < 64; ++x) {
            const uint32_t px = map_x + x, py = map_y + y;
            ASSERT_EQ(picture(px, py), shown(map_texel(x, y))) << "map texel " << x << ", " << y;
        }
    }
    // At rest the needle's end (1.5, -31) pins the dial's top: its left edge at 8 - 30.5,
    // so the window's first column is the dial's 30th and its first row the dial's first.
    // The renderer draws a rectangle as two triangles: on the seam between them, from the
    // window's top right to its bottom left, a pixel may take a neighbouring texel.
    for (uint32_t y = 1; y < 32; ++y) {
        for (uint32_t x = 1; x < 32; ++x) {
            if (x + y >= 31 && x + y <= 34) {
                continue;
            }
            ASSERT_EQ(picture(gauge_x + x, gauge_y + y), shown(dial_texel(30 + x, y))) << "window " << x << ", " << y;
        }
    }
    for (const auto& [x, y] : {std::array<uint32_t, 2>{gauge_x + 33, gauge_y + 10}, {gauge_x + 10, gauge_y + 33},
                               {map_x - 2, map_y + 4}, {map_x + 65, map_y + 4}, {map_x + 4, map_y + map_rows + 1}}) {
        EXPECT_EQ(picture(x, y), background & 0xFFFEu) << "outside, at " << x << ", " << y;
    }
}

TEST_F(GaugesOnDevice, TheImagesMapTextureShowsTheTrackDatasMapInsideItsFrame) {
    namespace map = synthetic_rom::hud::close_up_map;
    map_texture_ = image_texture(synthetic_rom::hud::close_up_map_texture(map::ids[0]));
    step_textures()[map::ids[0]] = map_texture_;
    step_textures()[map::frame_id] = image_texture(synthetic_rom::hud::close_up_map_frame());
    ram.write_u32(cell(plyr_state::solo_buffer), alloc(map::texel_bytes));
    routine(plyr::plyr_drawCloseUpMap_offset, {0, static_cast<uint32_t>(map_x), static_cast<uint32_t>(map_y)});
    show();

    // The frame's ring, stretched over the panel (3.5 columns and 2 rows a texel), two texels
    // wide on the left, one elsewhere. Inside it every pixel is the map's texel there, as the
    // track data drew it (the renderer leaves a rectangle's first column and row out).
    const uint16_t frame = static_cast<uint16_t>((map::frame_colour.red >> 3) << 11 |
                                                 (map::frame_colour.green >> 3) << 6 | (map::frame_colour.blue >> 3) << 1);
    for (uint32_t y = 2; y < map::height - 2u; ++y) {
        for (uint32_t x = 8; x < map::width - 4u; ++x) {
            ASSERT_EQ(picture(map_x + x, map_y + y), shown(map_texel(x, y))) << "map texel " << x << ", " << y;
        }
    }
    for (const auto& [x, y] : {std::array<uint32_t, 2>{1, 10}, {map::width - 2u, 10}, {20, 1}, {20, map::height - 2u}}) {
        EXPECT_EQ(picture(map_x + x, map_y + y), frame) << "the frame at " << x << ", " << y;
    }
    EXPECT_EQ(picture(map_x + map::width + 1, map_y + 4), background & 0xFFFEu) << "beside the panel";
}

} // namespace
} // namespace player_gauges_device_test
} // namespace vehicle_test
