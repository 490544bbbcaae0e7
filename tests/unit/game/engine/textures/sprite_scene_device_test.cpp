// A frame of sprites and one display object drawn on lavapipe with the validation layer:
// DOBJ's frame pass queues the object on the terrain's pass (a spy that keeps the
// request), the queued draw sends its matrix and material, then SPRT's pool pass draws
// a tiled bitmap and a texture picture and a pass of its own draws a copy-mode record.
// FMTX and STAT stand in with what they put into the list (the matrix load converted to
// fixed point, its pop, a material's list called after a pipe synchronisation); the
// frame around it (images, scissor, a background fill, a one-cycle shaded mode, the
// viewport and an orthographic projection of one world unit a pixel) is the test's, as
// the render core's frame start would write it. The renderer draws the list at its
// full synchronisation and writes the 64 x 48 picture back into emulated RAM, where
// every texel of each sprite is looked for at the pixel the sprite drawing places it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../../support/guest_frame_device.h"
#include "../objects/display_objects_world.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "sprite_pictures.h"
#include "game/engine/textures/sprites.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/asset_directory.h"
#include "synthetic_rom/bitmap_asset_builder.h"

namespace objects_test {
namespace sprite_scene_device_test {
namespace {

namespace d = game::engine::display_objects;
namespace sprt = game::engine::sprites;
namespace sr = synthetic_rom;
namespace c = test::first_picture::command;

constexpr uint32_t image_width = 64;
constexpr uint32_t image_height = 48;
constexpr uint32_t bitmap_type = four_cc("QZBT");

using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;
using sprite_pictures::stored_column;
using sprite_pictures::texel_of;

constexpr uint32_t bitmap_blue = 28;
constexpr uint32_t texture_blue = 12;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t object_colour = 0x20C040FFu;

std::array<uint8_t, 16> console_vertex(int16_t x, int16_t y, uint32_t rgba) {
    std::array<uint8_t, 16> v{};
    v[0] = static_cast<uint8_t>(static_cast<uint16_t>(x) >> 8);
    v[1] = static_cast<uint8_t>(x);
    v[2] = static_cast<uint8_t>(static_cast<uint16_t>(y) >> 8);
    v[3] = static_cast<uint8_t>(y);
    for (uint32_t i = 0; i < 4; ++i) {
        v[12 + i] = static_cast<uint8_t>(rgba >> (24 - 8 * i));
    }
    return v;
}

/// One part of one material: a 16 x 12 quad about the model's origin in one colour.
sr::ModelAsset quad_model() {
    sr::ModelMaterial material;
    material.vertices = {console_vertex(-8, -6, object_colour), console_vertex(8, -6, object_colour),
                         console_vertex(8, 6, object_colour), console_vertex(-8, 6, object_colour)};
    material.words = {sr::packed_vertex_load(0, 4, 0), sr::packed_triangle(0, 1, 2), sr::packed_triangle(0, 2, 3)};
    sr::ModelAsset model;
    model.radius = 10.0f;
    model.levels = {{0, 1000.0f, {{0, 0, 0, {}, 0, {material}}}}};
    model.matrices = {translation(0, 0, 0)};
    return model;
}

class SpriteSceneOnDevice : public DisplayObjectsWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        DisplayObjectsWorld::SetUp();
        std::vector<module_test::ModuleSlot> textures(4, std::vector<uint8_t>(8, 0x5A));
        install_assets({{model_type, {sr::write_model_file(quad_model())}},
                        {texture_type, textures},
                        {bitmap_type, {sr::write_bitmap_file(sprite_pictures::tiled_bitmap(bitmap_blue))}}});
        matrices_ = alloc(64 * 8);
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(image_width * image_height * 2 + 64) + 63) & ~63u;
        install_list_writers();
        ASSERT_NE(acquire_asset(model_type, 0), 0u);
        dobj_ = acquire_dobj();
        ASSERT_NE(dobj_, 0u);
        sprt_ = acquire(sprt::module.tag());
        ASSERT_NE(sprt_, 0u);
    }

    void TearDown() override {
        DisplayObjectsWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    uint32_t sprite_alloc() { return call_slot(sprt_, sprt::slot::alloc).v0; }
    void sprite_set(std::initializer_list<uint32_t> words) { call_slot(sprt_, sprt::slot::set, words); }
    uint32_t pool_record(uint32_t index) {
        return ram.read_u32(image_of(sprt::module.tag(), sprt_) + sprt::state::pool) + sprt::sprite::record_bytes * index;
    }

    /// The list cursor's write position.
    uint32_t cursor() { return ram.read_u32(list_cursor); }

    void emit(uint32_t w0, uint32_t w1) {
        const uint32_t at = cursor();
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        ram.write_u32(list_cursor, at + 8);
    }

    /// An 8 x 8 RGBA16 texture of its own blue, loaded as 'QZTX' id 1 through the loader's spy.
    void load_texture() {
        constexpr uint32_t width = 8, height = 8;
        const uint32_t texels = alloc(width * height * 2);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                ram.write_u16(texels + 2 * (y * width + stored_column(x, y)), texel_of(x, y, texture_blue));
            }
        }
        const uint32_t texture = alloc(40);
        ram.fill(texture, 40, 0);
        const game::kit::GuestRecord record(rdram(), texture);
        record.set_u32(0x0C, texels);
        record.set_u16(0x14, 1);
        record.set_u16(0x1C, width);
        record.set_u16(0x1E, height);
        record.set_u8(0x21, 0); // RGBA
        record.set_u8(0x24, 16);
        engine_test::spy_behaviours()[{texture_type, game::main_segment::asset_load_slot}] =
            [texture](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, texture); };
        ASSERT_EQ(acquire_asset(texture_type, 1), texture);
    }

    Rgb5 pixel(uint32_t x, uint32_t y) { return of_5551(ram.read_u16(colour_ + 2 * (y * image_width + x))); }

    /// Expects a picture placed and cut as `at` says over the background, and the
    /// background a pixel beyond each of its edges.
    void expect_picture(const sprite_pictures::PicturePlace& at) {
        sprite_pictures::expect_picture([this](uint32_t x, uint32_t y) { return pixel(x, y); },
                                        [](uint32_t, uint32_t) { return of_5551(background); }, at);
        for (uint32_t y = 1; y < at.height; ++y) {
            expect_background(at.left - 1, at.top + y);
            expect_background(at.left + at.width + 1, at.top + y);
        }
        for (uint32_t x = 1; x < at.width; ++x) {
            expect_background(at.left + x, at.top - 1);
            expect_background(at.left + x, at.top + at.height + 1);
        }
    }

    void expect_background(uint32_t x, uint32_t y) {
        const Rgb5 seen = pixel(x, y);
        ASSERT_EQ(seen, of_5551(background)) << "pixel " << x << ", " << y;
    }

    /// The frame around the list the modules wrote: returns its address.
    uint32_t write_frame();

    static pravik::RenderDevice* device() { return Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return Suite::library.get(); }

    uint32_t sprt_ = 0;

private:
    /// The suite's device and shader library.
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    void install_list_writers();

    uint32_t matrices_ = 0, matrix_count_ = 0, frame_ = 0, records_ = 0, colour_ = 0;
};

void SpriteSceneOnDevice::install_list_writers() {
    auto& behave = engine_test::spy_behaviours();
    // The origin stays at zero: the move by minus the origin is the world's copy.
    behave[{four_cc("FMTX"), d::fmtx_slot::load}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        std::array<double, 16> m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = game::kit::guest_f32(rdram, args.word(0) + 4 * k);
        }
        const uint32_t at = matrices_ + 64 * matrix_count_++;
        const std::array<uint32_t, 16> words = test::first_picture::matrix_words(m);
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(at + 4 * k, words[k]);
        }
        // Flags 1 push and multiply, 3 push and load; the console's push bit is inverted.
        const uint32_t load = (args.word(1) & 2) != 0 ? c::G_MTX_LOAD : 0;
        emit(c::op(c::G_MTX) | c::field((64 - 1) / 8, 19, 5) | load, at & 0x1FFFFFFFu);
    };
    behave[{four_cc("FMTX"), d::fmtx_slot::pop}] = [this](uint8_t*, trelic_context*) {
        emit(c::op(0xD8) | c::field((64 - 1) / 8, 19, 5) | 2, 64);
    };
    behave[{render_state_tag, d::stat_slot::apply}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t material = game::kit::Arguments(rdram, ctx).word(0);
        emit(c::op(c::G_RDPPIPESYNC), 0);
        emit(c::op(0xDE), game::kit::guest_word(rdram, material + 8));
    };
    behave[{four_cc("GMGR"), sprt::gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, image_height);
    };
}

uint32_t SpriteSceneOnDevice::write_frame() {
    emit(c::op(c::G_RDPFULLSYNC), 0);
    emit(c::op(c::G_ENDDL), 0);
    // One world unit a pixel, x right and y up about the image's centre.
    const float projection[16] = {2.0f / image_width, 0, 0, 0, 0, 2.0f / image_height, 0, 0, 0, 0, -1.0f / 64.0f, 0,
                                  0, 0, 0, 1};
    std::array<double, 16> p{};
    for (uint32_t k = 0; k < 16; ++k) {
        p[k] = projection[k];
    }
    test::frame_prologue::write_matrices(ram, records_, p, test::frame_prologue::identity());
    const uint32_t at = test::frame_prologue::write(ram, frame_,
                                                    {.colour_image = colour_,
                                                     .width = image_width,
                                                     .height = image_height,
                                                     .clear = test::frame_prologue::Clear::background,
                                                     .background_5551 = background,
                                                     .records = records_});
    test::frame_prologue::write_list_call(ram, at, list_start);
    return frame_;
}

TEST_F(SpriteSceneOnDevice, SpritesShowTheirTexelsWhereTheyArePlacedBesideTheDisplayObject) {
    // The display object, its root at (-16, 10): queued by channel 0's pass, drawn as the terrain would.
    const uint32_t object = call_dobj(d::slot::alloc);
    call_dobj(d::slot::set_model, {object, 0});
    call_dobj(d::slot::set_joint_matrix, {object, 0, new_matrix(translation(-16.0f, 10.0f, 0.0f)), 0});
    caller().word(0).call(image_of(d::module.tag(), dobj_) + d::qzDobjFrameCallback_offset);
    ASSERT_EQ(queued.size(), 1u);
    caller().word(0).word(queued[0].object).call(queued[0].draw);

    // The pool pass: the tiled bitmap at (36, 4) and the texture picture at (36, 28), y given
    // from the screen's bottom edge to the picture's.
    load_texture();
    const uint32_t tiled = sprite_alloc();
    sprite_set({tiled, sprt::key::bitmap, 0, sprt::key::position, 36, image_height - 4 - 12, sprt::key::enabled, 1,
                sprt::key::visible, 1, 0});
    const uint32_t textured = sprite_alloc();
    sprite_set({textured, sprt::key::texture, 1, sprt::key::position, 36, image_height - 28 - 7, sprt::key::enabled,
                1, sprt::key::visible, 1, 0});
    call_slot(sprt_, sprt::slot::draw_all);

    // A caller's own copy of the bitmap's record, in copy mode at (4, 28), drawn in a pass of its own.
    const uint32_t own = alloc(sprt::sprite_draw::record_bytes);
    const game::kit::GuestRecord copy(rdram(), own);
    const game::kit::GuestRecord pooled(rdram(), pool_record(tiled) + sprt::sprite::draw);
    for (uint32_t offset = 0; offset < sprt::sprite_draw::record_bytes; offset += 4) {
        copy.set_u32(offset, pooled.u32(offset));
    }
    copy.set_u16(sprt::sprite_draw::x, 4);
    copy.set_u16(sprt::sprite_draw::y, 28);
    copy.set_u16(sprt::sprite_draw::attributes, pooled.u16(sprt::sprite_draw::attributes) | sprt::attribute::copy);
    call_slot(sprt_, sprt::slot::begin, {list_cursor});
    copy.set_u32(sprt::sprite_draw::list_start, cursor());
    copy.set_u32(sprt::sprite_draw::list_next, 0);
    ASSERT_NE(call_slot(sprt_, sprt::slot::draw, {own}).v0, 0u);
    ram.write_u32(list_cursor, copy.u32(sprt::sprite_draw::list_next) - 8);
    call_slot(sprt_, sprt::slot::end, {list_cursor});
    ram.write_u32(list_cursor, cursor() - 8); // the pass's end of list: the frame goes on there

    const uint32_t frame = write_frame();
    {
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(frame);
    }

    {
        SCOPED_TRACE("the tiled bitmap, one-cycle, its six tiles");
        expect_picture(sprite_pictures::tiled_place(36, 4, bitmap_blue));
    }
    {
        // The record is a texel narrower and lower than the texture, but its one tile keeps the
        // texture's height, which the walk takes for the rectangle's bottom edge.
        SCOPED_TRACE("the texture picture: all but its last column");
        expect_picture({36, 28, 7, 8, texture_blue, 7, 8});
    }
    {
        SCOPED_TRACE("the copy-mode record");
        expect_picture(sprite_pictures::tiled_place(4, 28, bitmap_blue));
    }
    {
        SCOPED_TRACE("the display object's quad about its root at pixel (16, 14)");
        const Rgb5 want = {0x20 >> 3, 0xC0 >> 3, 0x40 >> 3};
        for (const std::array<uint32_t, 2> at : {std::array<uint32_t, 2>{16, 14}, {10, 10}, {22, 18}}) {
            const Rgb5 seen = pixel(at[0], at[1]);
            EXPECT_NEAR(seen.r, want.r, 1u) << at[0] << ", " << at[1];
            EXPECT_NEAR(seen.g, want.g, 1u);
            EXPECT_NEAR(seen.b, want.b, 1u);
        }
        expect_background(5, 14);
        expect_background(16, 23);
    }
}

} // namespace
} // namespace sprite_scene_device_test
} // namespace objects_test
