// The synthetic terrain drawn through the program's own render core on lavapipe with the
// validation layer: a view channel of CHAN with the terrain attached, its frame run as
// the graphics manager runs it (the frame-opening list, the channel's draw with its
// callback list, the closing list) with the program's float and fixed matrices, render
// state, sort layers and terrain passes; the graphics manager stands in with a display
// list of the test's own, which the test wraps in the frame's images, fills and viewport.
// The image's environment is on the channel: its clear fills the view before the
// terrain. Then COLR tints the loaded chunks toward red by their weights and the same
// frame is drawn again: the flats (weight 1) turn as the tint's rule says, the ramps
// (weight 0) and the clear stay. Last the environment's depth fog, in a frame of its
// own over the finished picture, lays its farthest fog over the clear.
// The whole scene adds two display objects, boxes of two lit models that DOBJ's frame
// pass queues on the terrain's sort layers, shaded by a light group of LGHT with one
// directional slot, and a sprite of SPRT's pool drawn by its own pass after the 3D
// passes. The boxes' faces show the colours the group's light gives their normals and
// the sprite its texels where SPRT places them. COLR's tint reaches the model weighted
// in full: a lit vertex's colour bytes are its normal, so the tint turns that box's
// normals as it would turn colours and its faces take the shading of the new normals;
// the other box and the sprite stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../support/device_picture.h"
#include "../../support/guest_frame_device.h"
#include "../../support/view_frame.h"
#include "../frame_world.h"
#include "../textures/sprite_pictures.h"
#include "first_picture_scene.h"
#include "game/engine/colour/colour_grading.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/lights.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/main_segment/game_globals.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"
#include "synthetic_rom/bitmap_asset_builder.h"
#include "synthetic_rom/environment_asset_builder.h"
#include "synthetic_rom/model_asset_builder.h"
#include "synthetic_rom/synthetic_image.h"
#include "synthetic_rom/terrain_asset_builder.h"
#include "synthetic_rom/terrain_files.h"

namespace engine_test {
namespace colour_engine_scene_device_test {
namespace {

namespace chan = game::engine::view_channels;
namespace dobj = game::engine::display_objects;
namespace lght = game::engine::lights;
namespace sprt = game::engine::sprites;
namespace colr = game::engine::colour_grading;
namespace env = game::engine::environment;
namespace fmtx = game::engine::float_matrices;
namespace terr = game::engine::terrain;
namespace tf = synthetic_rom::terrain;
namespace sr = synthetic_rom;

constexpr int16_t box_half = 12;
constexpr std::array<int8_t, 3> top_normal = {0, 0, 127};
constexpr std::array<int8_t, 3> side_normal = {0, -127, 0};
// The objects' light colours: the same ambient, a warm and a cool directional response.
constexpr uint32_t object_ambient_response = 0x60606000u;
constexpr uint32_t object_ambient_base = 0x10101000u;
constexpr uint32_t warm_response = 0xC0602000u;
constexpr uint32_t cool_response = 0x2060C000u;

using sprite_pictures::Rgb5;

/// A lit console vertex: its position, a flag of 1 (the colour passes' linear factor)
/// and its normal in the colour bytes, opaque.
std::array<uint8_t, 16> lit_vertex(int16_t x, int16_t y, int16_t z, std::array<int8_t, 3> normal) {
    std::array<uint8_t, 16> v{};
    const int16_t position[3] = {x, y, z};
    for (uint32_t k = 0; k < 3; ++k) {
        v[2 * k] = static_cast<uint8_t>(static_cast<uint16_t>(position[k]) >> 8);
        v[2 * k + 1] = static_cast<uint8_t>(position[k]);
        v[12 + k] = static_cast<uint8_t>(normal[k]);
    }
    v[7] = 1;
    v[15] = 0xFF;
    return v;
}

/// The two faces of a box that the camera sees, its top (normal up) and its side toward
/// the camera (normal along -y), in one lit material of its own light colours.
sr::ModelAsset box_faces(uint32_t directional, float colour_weight) {
    constexpr int16_t h = box_half;
    sr::ModelMaterial material;
    material.state = 0xFFF | game::engine::render_state::word::lighting | game::engine::render_state::word::z_buffer;
    material.ambient = object_ambient_response;
    material.directional = directional;
    material.ambient_base = object_ambient_base;
    material.vertices = {lit_vertex(-h, -h, h, top_normal),   lit_vertex(h, -h, h, top_normal),
                         lit_vertex(h, h, h, top_normal),     lit_vertex(-h, h, h, top_normal),
                         lit_vertex(-h, -h, -h, side_normal), lit_vertex(h, -h, -h, side_normal),
                         lit_vertex(h, -h, h, side_normal),   lit_vertex(-h, -h, h, side_normal)};
    material.words = {sr::packed_vertex_load(0, 8, 0), sr::packed_triangle(0, 1, 2), sr::packed_triangle(0, 2, 3),
                      sr::packed_triangle(4, 5, 6), sr::packed_triangle(4, 6, 7)};
    sr::ModelAsset model;
    model.radius = 2.0f * h;
    model.colour_weight = colour_weight;
    model.levels = {{0, 1000.0f, {{0, 0, 0, {}, 0, {material}}}}};
    model.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    return model;
}

class EngineSceneOnDevice : public FrameWorld {
protected:
    EngineSceneOnDevice() { use_program_float_matrices(); }
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override {
        return {{four_cc("QZEN"), {synthetic_rom::write_environment_file(synthetic_rom::image_environment())}},
                {four_cc("QZTR"), {tf::terrain_file(tf::synthetic_terrain())}},
                {four_cc("QZCT"),
                 {tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::flat)),
                  tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::ramp)),
                  tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::wall))}},
                // The warm box takes part in the colour passes, the cool one not.
                {four_cc("QZMD"),
                 {sr::write_model_file(box_faces(warm_response, 1.0f)),
                  sr::write_model_file(box_faces(cool_response, 0.0f))}},
                {four_cc("QZBT"), {sr::write_bitmap_file(sprite_pictures::tiled_bitmap(sprite_blue))}}};
    }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        FrameWorld::SetUp();
        namespace gm = game::engine::graphics_manager;
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            ctx->r2 = height;
        };
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            ctx->r2 = width;
        };
        colour_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
        depth_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_depth_buffer}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = depth_;
        };
        // A fill of the viewport in a colour, then back to the frame's two-cycle surface mode.
        spy_behaviours()[{four_cc("GMGR"), gm::slot::fill_viewport}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint16_t fill = test::first_picture::rgba5551(static_cast<int>(args.word(0) & 0xFF) >> 3,
                                                                static_cast<int>(args.word(1) & 0xFF) >> 3,
                                                                static_cast<int>(args.word(2) & 0xFF) >> 3);
            const auto put = [this](uint32_t w0, uint32_t w1) { emit(w0, w1); };
            test::view_frame::fill_whole(put, fill, width, height);
            put(test::view_frame::two_cycle_surface_mode[0], test::view_frame::two_cycle_surface_mode[1]);
        };
        ram.write_u32(game::main_segment::rawDataSwitch, 0); // no companion data: no sector culling
        channels_ = acquire(four_cc("CHAN"));
        terrain_ = acquire(four_cc("TERR"));
        colour_module_ = acquire(colr::module.tag());
        const uint32_t matrices = acquire(four_cc("FMTX"));
        ASSERT_NE(channels_, 0u);
        ASSERT_NE(terrain_, 0u);
        ASSERT_NE(colour_module_, 0u);
        ASSERT_NE(call(qzAssetAcquire, {four_cc("QZTR"), tf::synthetic_terrain_id}), 0u);
        // The synthetic image's view turn is deliberately not a quarter turn; the scene
        // takes the game's, so that the camera looks where its matrix says.
        ram.write_f32(image_of(four_cc("FMTX"), matrices) + fmtx::state::negative_quarter_turn, -1.5707963705062866f);

        ASSERT_EQ(static_cast<int32_t>(call_slot(channels_, chan::slot::open).v0), 0);
        caller()
            .signed_word(0)
            .single(-1.0f)
            .single(1.0f)
            .single(-1.0f)
            .single(1.0f)
            .single(1.0f)
            .single(2000.0f)
            .call_export(channels_, chan::slot::set_frustum);
        // From (150, -100, 250) along +y, pitched 45 degrees down (row 1 forward, row 2 up).
        const uint32_t camera = alloc(64);
        put_floats(camera,
                   {1, 0, 0, 0, 0, 0.70710678f, -0.70710678f, 0, 0, 0.70710678f, 0.70710678f, 0, 150, -100, 250, 1});
        call_slot(channels_, chan::slot::set_camera, {0, camera});
        call_slot(channels_, chan::slot::set_flags, {0, chan::flag::drawn});
        call_slot(terrain_, terr::slot::set_channel_terrain, {0, tf::synthetic_terrain_id});
        call_slot(terrain_, terr::slot::attach_channel, {0});
        // The image's environment on the channel: its clear first, its depth fog over the finished frame.
        environment_ = acquire(env::module.tag());
        ASSERT_NE(environment_, 0u);
        call_slot(environment_, env::slot::attach_channel, {0});
        call_slot(environment_, env::slot::set_channel_env, {0, synthetic_rom::environment_asset_id});
    }
    void TearDown() override {
        FrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// One frame of channel 0 drawn on the device, with the sprites' pass after it when
    /// they are shown; its picture.
    std::vector<Rgb5> draw() {
        start_frame();
        if (lights_ != 0) {
            // A frame starts with no group, and a direction reaches only the light buffer
            // current at the time: both are the frame's own.
            call_slot(lights_, lght::slot::set_slot_direction, {0, static_cast<uint32_t>(group_), direction_});
            call_slot(lights_, lght::slot::select_group, {static_cast<uint32_t>(group_)});
            // Slot 0's entry in the current buffer.
            const uint32_t entry = lght::module.record(rdram(), 0).u32(lght::state::current_lights) +
                                   static_cast<uint32_t>(group_) * lght::light::size;
            for (uint32_t k = 0; k < 3; ++k) {
                light_direction_[k] = static_cast<int8_t>(ram.read_u8(entry + lght::light::direction + k));
            }
        }
        call_slot(channels_, chan::slot::draw, {0});
        if (sprites_shown_) {
            call_slot(sprites_, sprt::slot::draw_all);
        }
        end_frame();
        return picture_of(frame_of(take_commands(), true));
    }

    /// Two display objects on channel 0, boxes of the two models side by side in front of
    /// the camera, lit by one light group of one slot; and the tiled bitmap as a sprite
    /// between them, at the top.
    void place_objects_and_sprite() {
        ASSERT_NE(call(qzAssetAcquire, {four_cc("QZMD"), 0}), 0u);
        ASSERT_NE(call(qzAssetAcquire, {four_cc("QZMD"), 1}), 0u);
        objects_ = acquire(dobj::module.tag());
        ASSERT_NE(objects_, 0u);
        for (uint32_t model = 0; model < 2; ++model) {
            const uint32_t object = call_slot(objects_, dobj::slot::alloc).v0;
            object_ids_[model] = object;
            call_slot(objects_, dobj::slot::set_model, {object, model});
            const uint32_t matrix = alloc(64);
            put_floats(matrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, box_x[model], box_y, box_z, 1});
            call_slot(objects_, dobj::slot::set_joint_matrix, {object, 0, matrix, 0});
        }
        call_slot(objects_, dobj::slot::attach_channel, {0});
        // The terrain defers the objects' draws to its sort layers, drawn where the layers
        // sit on the channel's list.
        const uint32_t layers = acquire(four_cc("SORT"));
        ASSERT_NE(layers, 0u);
        call_slot(layers, game::engine::sort_layers::slot::attach_channel, {0});

        // The models' responses are in use before the group's colours are set: their words
        // are computed then.
        lights_ = acquire(lght::module.tag());
        ASSERT_NE(lights_, 0u);
        group_ = static_cast<int32_t>(call_slot(lights_, lght::slot::alloc_group).v0);
        ASSERT_GE(group_, 0);
        ASSERT_EQ(static_cast<int32_t>(call_slot(lights_, lght::slot::add_slot).v0), 0);
        caller()
            .word(0)
            .word(static_cast<uint32_t>(group_))
            .single(1.0f)
            .single(1.0f)
            .single(1.0f)
            .call_export(lights_, lght::slot::set_slot_colour);
        caller()
            .word(static_cast<uint32_t>(group_))
            .single(0.5f)
            .single(0.5f)
            .single(0.5f)
            .call_export(lights_, lght::slot::set_group_ambient);
        direction_ = alloc(12);
        put_floats(direction_, {0.0f, -0.5f, 1.0f}); // from above and a little in front

        sprites_ = acquire(sprt::module.tag());
        ASSERT_NE(sprites_, 0u);
        const uint32_t sprite = call_slot(sprites_, sprt::slot::alloc).v0;
        // y from the screen's bottom edge to the picture's.
        call_slot(sprites_, sprt::slot::set,
                  {sprite, sprt::key::bitmap, 0, sprt::key::position, sprite_place.left,
                   height - sprite_place.top - sprite_place.height, sprt::key::enabled, 1, sprt::key::visible, 1, 0});
    }

    void show_objects(bool shown) {
        for (const uint32_t object : object_ids_) {
            call_slot(objects_, shown ? dobj::slot::clear_flags : dobj::slot::add_flags, {object, dobj::flag::hidden});
        }
    }

    /// The colour a face of a box whose material has this directional response shows
    /// under the group: the response's ambient word and its light word times the cosine
    /// between the face's normal (the colour bytes read as signed, over 127, not
    /// renormalised, as the microcode takes them) and the light's direction, each
    /// channel at most full.
    Rgb5 lit_colour(const std::array<int8_t, 3>& normal, uint32_t directional) {
        const game::kit::GuestRecord cells = lght::module.record(rdram(), 0);
        const uint32_t responses = cells.u8(lght::state::response_count);
        uint32_t index = responses;
        for (uint32_t r = 0; r < responses; ++r) {
            const game::kit::GuestRecord response(rdram(),
                                                  cells.u32(lght::state::responses) + r * lght::response::size);
            if (response.s32(lght::response::references) > 0 &&
                response.u32(lght::response::light_word) == directional) {
                index = r;
            }
        }
        EXPECT_LT(index, responses) << "no response of the material's colours";
        const uint32_t group = static_cast<uint32_t>(group_);
        const uint32_t ambient =
            ram.read_u32(cells.u32(lght::state::group_ambient_words) + 4 * (group * responses + index));
        const uint32_t slots = cells.u8(lght::state::lights_per_group);
        const uint32_t light =
            ram.read_u32(cells.u32(lght::state::group_light_words) + 4 * (group * slots * responses + index));
        double length = 0.0;
        for (const int8_t d : light_direction_) {
            length += static_cast<double>(d) * d;
        }
        double cosine = 0.0;
        for (uint32_t k = 0; k < 3; ++k) {
            cosine += normal[k] / 127.0 * (light_direction_[k] / std::sqrt(length));
        }
        cosine = std::max(cosine, 0.0);
        const auto channel = [&](uint32_t shift) {
            const double v =
                std::min(((ambient >> shift) & 0xFF) / 255.0 + ((light >> shift) & 0xFF) / 255.0 * cosine, 1.0);
            return static_cast<uint32_t>(std::lround(v * 255.0)) >> 3;
        };
        return {channel(24), channel(16), channel(8)};
    }

    /// The environment's depth-fog overlay drawn over the last picture in a frame of its
    /// own: the renderer reads a depth image that the same frame drew from its own depth
    /// target, whose values are not the console's encoding; a later frame reads it as
    /// the earlier one wrote it back.
    std::vector<Rgb5> draw_fog_over() {
        caller().word(0).call(image_of(env::module.tag(), environment_) + env::qzEnvDrawFogOverlay_offset);
        return picture_of(frame_of(take_commands(), false));
    }

    /// Whether the overlay draws as part of the channel's own frame.
    void set_overlay_in_frame(bool on) {
        ram.write_u32(ram.read_u32(environment_ + 4 * env::slot::fog_overlay_off), on ? 0u : 1u);
    }

    std::vector<Rgb5> picture_of(uint32_t frame) {
        return test::device_picture::drawn<Rgb5>(Suite::gpu->device, Suite::library.get(), ram, frame, colour_,
                                                 width * height);
    }

    /// The offsets of pixel k's neighbours that lie in the frame.
    static std::vector<std::pair<int32_t, int32_t>> neighbours(uint32_t k) {
        std::vector<std::pair<int32_t, int32_t>> out;
        const auto x = static_cast<int32_t>(k % width), y = static_cast<int32_t>(k / width);
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t nx = x + dx, ny = y + dy;
                if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < static_cast<int32_t>(width) &&
                    ny < static_cast<int32_t>(height)) {
                    out.emplace_back(dx, dy);
                }
            }
        }
        return out;
    }

    /// COLR's scene tint toward red by half, the flats weighted in full, the ramps and
    /// walls not at all.
    void tint_toward_red() {
        ram.write_f32(chunk(tf::ChunkKind::flat) + terr::terrain_chunk::third_float, 1.0f);
        ram.write_f32(chunk(tf::ChunkKind::ramp) + terr::terrain_chunk::third_float, 0.0f);
        ram.write_f32(chunk(tf::ChunkKind::wall) + terr::terrain_chunk::third_float, 0.0f);
        call_slot(colour_module_, colr::slot::set_target, {0, bits(1.0f), bits(0.0f), bits(0.0f)});
        call_slot(colour_module_, colr::slot::tint, {0, bits(0.5f), bits(0.5f), bits(0.5f)});
    }

    uint32_t chunk(tf::ChunkKind kind) { return call(qzAssetGet, {four_cc("QZCT"), static_cast<uint32_t>(kind)}); }
    /// A chunk's first vertex colour in five bits a channel.
    Rgb5 vertex_colour(tf::ChunkKind kind) {
        const uint32_t v = ram.read_u32(chunk(kind) + terr::terrain_chunk::vertices);
        const auto five = [&](uint32_t at) { return static_cast<uint32_t>(ram.read_u8(at)) >> 3u; };
        return {five(v + 12), five(v + 13), five(v + 14)};
    }

    // The overlay's strips are three rows of 320 depth texels, laid from the bottom up:
    // the frame is that wide and a whole number of strips high.
    static constexpr uint32_t width = 320;
    static constexpr uint32_t height = 30;
    static constexpr uint16_t background_5551 = test::first_picture::rgba5551(2, 4, 8);
    /// The environment's clear, in five bits a channel.
    static Rgb5 clear_colour() {
        const synthetic_rom::Environment e = synthetic_rom::image_environment();
        return {e.clear_color[0] >> 3u & 31u, e.clear_color[1] >> 3u & 31u, e.clear_color[2] >> 3u & 31u};
    }
    /// The clear under the fog the environment's table gives the farthest depth (its
    /// last entry: the strength in full, as the environment has no sky model), in
    /// five-bit steps before the noise dither the overlay draws with.
    static std::array<double, 3> far_fog() {
        const synthetic_rom::Environment e = synthetic_rom::image_environment();
        const Rgb5 clear = clear_colour();
        const uint32_t bits[3] = {clear.r, clear.g, clear.b};
        const double amount = std::trunc(e.fog_strength * 255.0f) / 255.0;
        std::array<double, 3> fog{};
        for (uint32_t k = 0; k < 3; ++k) {
            const double memory = (bits[k] << 3) | (bits[k] >> 2);
            fog[k] = (e.fog_color[k] * amount + memory * (1.0 - amount)) / 8.0;
        }
        return fog;
    }

    void emit(uint32_t w0, uint32_t w1) {
        const uint32_t at = ram.read_u32(list_cursor_cell());
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        ram.write_u32(list_cursor_cell(), at + 8);
    }

    /// The frame around the channel's commands; `clear` fills the depth and colour images first.
    uint32_t frame_of(const std::vector<std::pair<uint32_t, uint32_t>>& commands, bool clear) {
        return test::view_frame::write(
            ram, [this](uint32_t bytes) { return alloc(bytes); }, {colour_, depth_, width, height}, commands,
            clear ? std::optional<uint16_t>(background_5551) : std::nullopt);
    }

    uint32_t channels_ = 0, terrain_ = 0, colour_module_ = 0, environment_ = 0, colour_ = 0, depth_ = 0;
    uint32_t objects_ = 0, lights_ = 0, sprites_ = 0, direction_ = 0;
    std::array<uint32_t, 2> object_ids_{};
    int32_t group_ = -1;
    std::array<int8_t, 3> light_direction_{};
    bool sprites_shown_ = false;

    // The boxes 60 units in front of the camera, 30 to either side of its axis.
    static constexpr float box_x[2] = {120.0f, 180.0f};
    static constexpr float box_y = -57.6f;
    static constexpr float box_z = 207.6f;
    static constexpr uint32_t sprite_blue = 28;
    // Between the boxes, at the top.
    static constexpr sprite_pictures::PicturePlace sprite_place = sprite_pictures::tiled_place(150, 2, sprite_blue);

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

/// Whether a pixel is within one step of a colour on every channel.
bool near(const Rgb5& a, const Rgb5& b) {
    const auto close = [](uint32_t x, uint32_t y) { return x + 1 >= y && y + 1 >= x; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

/// Whether a pixel is within one step of a range of colours on every channel.
bool near_range(const Rgb5& a, const Rgb5& low, const Rgb5& high) {
    const auto within = [](uint32_t x, uint32_t l, uint32_t h) { return x + 1 >= l && x <= h + 1; };
    return within(a.r, low.r, high.r) && within(a.g, low.g, high.g) && within(a.b, low.b, high.b);
}

TEST_F(EngineSceneOnDevice, TheChannelDrawsTheTerrainInItsEnvironmentAndAColrTintTurnsTheWeightedFlats) {
    const Rgb5 flat = vertex_colour(tf::ChunkKind::flat), ramp = vertex_colour(tf::ChunkKind::ramp);
    const Rgb5 background = clear_colour();
    set_overlay_in_frame(false);
    const std::vector<Rgb5> before = draw();
    // The near rows show the flats, the middle the ramps, the far the walls; beyond, the
    // environment's clear over the frame's own fill.
    std::vector<uint32_t> flats, ramps, backdrop;
    for (uint32_t k = 0; k < before.size(); ++k) {
        if (before[k] == flat) {
            flats.push_back(k);
        } else if (near(before[k], ramp)) {
            ramps.push_back(k);
        } else if (before[k] == background) {
            backdrop.push_back(k);
        }
    }
    ASSERT_GE(flats.size(), 20u);
    ASSERT_GE(ramps.size(), 10u);
    ASSERT_GE(backdrop.size(), 300u);
    EXPECT_LT(*std::max_element(ramps.begin(), ramps.end()), *std::max_element(flats.begin(), flats.end()))
        << "the flats are nearer the bottom";

    tint_toward_red();
    const Rgb5 tinted = vertex_colour(tf::ChunkKind::flat);
    ASSERT_GT(tinted.r, flat.r);
    ASSERT_LT(tinted.g, flat.g);

    const std::vector<Rgb5> after = draw();
    for (const uint32_t k : flats) {
        EXPECT_TRUE(near(after[k], tinted)) << "flat pixel " << k;
    }
    for (const uint32_t k : ramps) {
        EXPECT_EQ(after[k], before[k]) << "ramp pixel " << k;
    }
    for (const uint32_t k : backdrop) {
        EXPECT_EQ(after[k], background) << "background pixel " << k;
    }

    // The depth fog over the finished frame: the far fog where the depth stayed at its
    // cleared farthest value, noise-dithered (within two steps a pixel, its mean within
    // one). The image's edge rows and columns take the strips' edges half.
    set_overlay_in_frame(true);
    const std::vector<Rgb5> fogged = draw_fog_over();
    const std::array<double, 3> fog = far_fog();
    std::array<double, 3> sum{};
    uint32_t inside = 0;
    for (const uint32_t k : backdrop) {
        if (k % width == 0 || k % width == width - 1 || k < width || k >= width * (height - 1)) {
            continue;
        }
        const uint32_t seen[3] = {fogged[k].r, fogged[k].g, fogged[k].b};
        for (uint32_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(seen[c], fog[c], 2.0) << "background pixel " << k << ", channel " << c;
            sum[c] += seen[c];
        }
        ++inside;
    }
    ASSERT_GE(inside, 300u);
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(sum[c] / inside, fog[c], 1.0) << "channel " << c;
    }
}

TEST_F(EngineSceneOnDevice, LitDisplayObjectsAndASpriteJoinTheSceneAndTheTintReshadesTheWeightedBox) {
    ASSERT_NO_FATAL_FAILURE(place_objects_and_sprite());
    set_overlay_in_frame(false);
    const Rgb5 flat = vertex_colour(tf::ChunkKind::flat);
    show_objects(false);
    const std::vector<Rgb5> bare = draw();
    show_objects(true);
    sprites_shown_ = true;
    const std::vector<Rgb5> full = draw();
    const auto pixels_of = [](const std::vector<Rgb5>& picture) {
        return [&picture](uint32_t x, uint32_t y) { return picture[y * width + x]; };
    };
    {
        SCOPED_TRACE("the sprite, drawn after the 3D passes");
        sprite_pictures::expect_picture(pixels_of(full), pixels_of(bare), sprite_place);
    }
    const auto in_sprite = [](uint32_t k) {
        const uint32_t x = k % width, y = k / width;
        return x + 1 >= sprite_place.left && x <= sprite_place.left + sprite_place.width && y + 1 >= sprite_place.top &&
               y <= sprite_place.top + sprite_place.height;
    };

    // Every other pixel that the objects change is a face of the box on its side of the
    // view, in the colour the group gives that face through the box's light response:
    // the top, nearer the light's direction, brighter than the side.
    const std::array<uint32_t, 2> responses = {warm_response, cool_response};
    std::array<std::array<Rgb5, 2>, 2> faces{}; // [box][top, side]
    std::array<std::array<std::vector<uint32_t>, 2>, 2> face_pixels{};
    for (uint32_t box = 0; box < 2; ++box) {
        faces[box] = {lit_colour(top_normal, responses[box]), lit_colour(side_normal, responses[box])};
        EXPECT_GT(faces[box][0].r + faces[box][0].g + faces[box][0].b,
                  faces[box][1].r + faces[box][1].g + faces[box][1].b + 3);
    }
    // face_of[k]: 1 + 2 x box + face for a pixel in a face's colour, 0 for any other.
    std::vector<uint32_t> face_of(full.size(), 0);
    for (uint32_t k = 0; k < full.size(); ++k) {
        if (in_sprite(k) || full[k] == bare[k]) {
            continue;
        }
        const uint32_t box = k % width < width / 2 ? 0 : 1;
        for (uint32_t f = 0; f < 2 && face_of[k] == 0; ++f) {
            if (near(full[k], faces[box][f])) {
                face_pixels[box][f].push_back(k);
                face_of[k] = 1 + 2 * box + f;
            }
        }
    }
    // A pixel on a box's outline mixes its faces with what the frame shows there without
    // the box (itself a mix at the terrain's own edges): each channel within the range
    // of the faces and of the bare frame about the pixel.
    for (uint32_t k = 0; k < full.size(); ++k) {
        if (in_sprite(k) || full[k] == bare[k] || face_of[k] != 0) {
            continue;
        }
        const std::array<Rgb5, 2>& box = faces[k % width < width / 2 ? 0 : 1];
        Rgb5 low = box[0], high = box[0];
        const auto widen = [&](const Rgb5& c) {
            low = {std::min(low.r, c.r), std::min(low.g, c.g), std::min(low.b, c.b)};
            high = {std::max(high.r, c.r), std::max(high.g, c.g), std::max(high.b, c.b)};
        };
        widen(box[1]);
        widen(bare[k]);
        for (const auto& [dx, dy] : neighbours(k)) {
            widen(bare[(k / width + dy) * width + k % width + dx]);
        }
        EXPECT_TRUE(near_range(full[k], low, high))
            << "pixel " << k % width << ", " << k / width << ": " << full[k].r << " " << full[k].g << " " << full[k].b;
    }
    for (uint32_t box = 0; box < 2; ++box) {
        EXPECT_GE(face_pixels[box][0].size(), 40u) << "the top of box " << box;
        EXPECT_GE(face_pixels[box][1].size(), 40u) << "the side of box " << box;
    }

    // The warm box's model is weighted in full, the cool one's not at all.
    tint_toward_red();
    const Rgb5 tinted_flat = vertex_colour(tf::ChunkKind::flat);
    // A lit vertex's colour bytes are its normal: the tint moves the warm box's normals
    // as it moves colours (a linear vertex, c x f + (1 - f) x 255 x target), and the
    // group's light shades the faces by the normals it leaves.
    const std::array<float, 3> target = {1.0f, 0.0f, 0.0f};
    const auto tinted = [&](const std::array<int8_t, 3>& normal) {
        constexpr float f = 1.0f - 0.5f * 1.0f;
        std::array<int8_t, 3> out{};
        for (uint32_t k = 0; k < 3; ++k) {
            const auto c = static_cast<float>(static_cast<uint8_t>(normal[k]));
            out[k] = static_cast<int8_t>(
                static_cast<uint8_t>(static_cast<int32_t>(c * f + (1.0f - f) * 255.0f * target[k])));
        }
        return out;
    };
    const std::array<int8_t, 3> top = tinted(top_normal), side = tinted(side_normal);
    for (uint32_t box = 0; box < 2; ++box) {
        const uint32_t vertices = ram.read_u32(call(qzAssetGet, {four_cc("QZMD"), box}) + 0x18);
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(static_cast<int8_t>(ram.read_u8(vertices + 12 + k)), box == 0 ? top[k] : top_normal[k]);
            EXPECT_EQ(static_cast<int8_t>(ram.read_u8(vertices + 4 * 16 + 12 + k)),
                      box == 0 ? side[k] : side_normal[k]);
        }
    }
    const std::array<Rgb5, 2> warm = {lit_colour(top, warm_response), lit_colour(side, warm_response)};
    EXPECT_FALSE(near(warm[0], faces[0][0]));

    show_objects(false);
    sprites_shown_ = false;
    const std::vector<Rgb5> bare_tinted = draw();
    show_objects(true);
    sprites_shown_ = true;
    const std::vector<Rgb5> after = draw();
    uint32_t flats = 0;
    for (uint32_t k = 0; k < bare.size(); ++k) {
        if (bare[k] == flat) {
            EXPECT_TRUE(near(bare_tinted[k], tinted_flat)) << "flat pixel " << k % width << ", " << k / width;
            ++flats;
        }
    }
    ASSERT_GE(flats, 20u);
    // A face's pixels whose neighbours are all of the face, and the sprite's inside
    // its edges: the warm box's faces take their new shading, the cool box and the
    // sprite stay; where neither box nor sprite lies the terrain shows as it does alone.
    const auto inside_face = [&](uint32_t k) {
        const std::vector<std::pair<int32_t, int32_t>> around = neighbours(k);
        return face_of[k] != 0 && std::all_of(around.begin(), around.end(), [&](const auto& d) {
                   return face_of[(k / width + d.second) * width + k % width + d.first] == face_of[k];
               });
    };
    const auto inside_sprite = [](uint32_t k) {
        const uint32_t x = k % width, y = k / width;
        return x > sprite_place.left && x < sprite_place.left + sprite_place.width && y > sprite_place.top &&
               y < sprite_place.top + sprite_place.height;
    };
    for (uint32_t k = 0; k < after.size(); ++k) {
        const std::string at = std::to_string(k % width) + ", " + std::to_string(k / width);
        if (inside_face(k) && face_of[k] <= 2) {
            EXPECT_TRUE(near(after[k], warm[face_of[k] - 1])) << "warm box pixel " << at;
        } else if (inside_face(k) || inside_sprite(k)) {
            EXPECT_EQ(after[k], full[k]) << "pixel " << at;
        } else if (full[k] == bare[k] && !in_sprite(k)) {
            EXPECT_EQ(after[k], bare_tinted[k]) << "terrain pixel " << at;
        }
    }
}

} // namespace
} // namespace colour_engine_scene_device_test
} // namespace engine_test
