// An edit session of the material editor drawn on lavapipe with the validation layer: medt
// from the synthetic image with the program's dled, DOBJ, models, textures, render state,
// float matrices, view channels and callback lists. The copies' model is the image's plain
// car body whose shell is given a texture of the test's own (white texels, combined as
// texel x primitive colour, with a primitive-colour command and no environment-colour one,
// so that the editor splices its spare environment block in front of the list). The session
// loads the model through the model row, takes the texture over through the texture row,
// waits for the image's delayed restore and edits the primitive colour as the row's
// callback does; the channel's frame then shows the car in the edited colour. The shutdown
// gives the texture back: its record, its display list and the model read as before.
//
// Stand-ins: the graphics manager hands out the test's display list; the GUI toolkit and
// the row builder hand out records of the test's pools (a value's shown value at +0x24);
// the controller, camera, scene, screen, environment, font, strings, geometry (the 2D
// swatch), sequence and terrain modules are spies. The editor's 2D drawing goes into the
// list after the view and is set aside: the picture is the view.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "../car/car_view_stand_ins.h"
#include "../engine/frame_world.h"
#include "../support/device_picture.h"
#include "../support/guest_frame_device.h"
#include "../support/view_frame.h"
#include "first_picture_scene.h"
#include "game/car/camera.h"
#include "game/car/car_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/model_records.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/textures/texture_record.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/material_editor.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"
#include "game/world/scene.h"
#include "renderer/common/console_graphics.h"
#include "synthetic_rom/car_model_files.h"
#include "synthetic_rom/model_asset_builder.h"
#include "synthetic_rom/texture_asset_builder.h"

namespace front_end_test {
namespace material_editor_session_device_test {
namespace {

using engine_test::bits;
using engine_test::four_cc;
using engine_test::FrameWorld;
using engine_test::spy_behaviours;
namespace medt = game::front_end::material_editor;
namespace st = game::front_end::material_editor::state;
namespace edit = game::front_end::material_editor::texture_edit;
namespace cara = game::car::car;
namespace chan = game::engine::view_channels;
namespace dobj = game::engine::display_objects;
namespace fmtx = game::engine::float_matrices;
namespace tx = game::engine::textures;
namespace models = synthetic_rom::car_models;

constexpr uint32_t width = 96, height = 96;
/// The camera behind the copy, in world units (the model's are ten times smaller).
constexpr float camera_y = -6.0f, camera_z = 0.9f;
constexpr float frame_seconds = 1.0f / 30.0f;
/// The shell's texture, and the model that carries it (the plain body's id).
constexpr int32_t shell_texture = 12;
constexpr int32_t car_model = static_cast<int32_t>(models::plain_body_id);
constexpr uint32_t texture_ids = 40;
/// The primitive colour the texture's file gives, and the one the session sets (r, g, b, a).
constexpr uint32_t file_prim_colour = 0x208020FFu;
/// The primitive-colour command's place in the texture's list.
constexpr uint32_t prim_command_index = 11;
constexpr float edited_prim[4] = {0.9f, 0.1f, 0.7f, 1.0f};
constexpr uint32_t background_r = 2, background_g = 4, background_b = 8;

struct Rgb5 {
    uint32_t r, g, b;
    bool operator==(const Rgb5&) const = default;
};

/// The shell's texture: 16 x 2 white texels, the load list of the image's solid textures,
/// a combiner of texel 0 times the primitive colour, and the primitive colour; no
/// environment-colour command.
std::vector<uint8_t> shell_texture_file() {
    synthetic_rom::TextureAsset t;
    for (uint32_t k = 0; k < 16 * 2; ++k) {
        t.texels.push_back(0xFF);
        t.texels.push_back(0xFF);
    }
    const rcp::CombineWords combiner =
        rcp::combineWords({rcp::G_CCMUX_TEXEL0, rcp::G_CCMUX_0, rcp::G_CCMUX_PRIMITIVE, rcp::G_CCMUX_0, rcp::G_ACMUX_0,
                           rcp::G_ACMUX_0, rcp::G_ACMUX_0, rcp::G_ACMUX_1},
                          {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_COMBINED, rcp::G_ACMUX_0,
                           rcp::G_ACMUX_0, rcp::G_ACMUX_0, rcp::G_ACMUX_COMBINED});
    t.commands = {{0xD7000002u, 0x80008000u},
                  {0xFD100000u, 0},
                  {0xF5100000u, 0x07000000u},
                  {0xE6000000u, 0},
                  {0xF3000000u, 0x0701F200u},
                  {0xE7000000u, 0},
                  {0xF5000000u | 0x00100000u | 4u << 9, 0},
                  {0xF2000000u, 0x0003C004u},
                  {0xF5000000u | 0x00100000u | 4u << 9, 0x01000000u},
                  {0xF2000000u, 0x0103C004u},
                  {combiner.w0, combiner.w1},
                  {0xFA000000u, file_prim_colour},
                  {0xDF000000u, 0}};
    t.flags = shell_texture;
    t.width = 16;
    t.height = 2;
    return synthetic_rom::write_texture_file(t);
}

/// The image's car models, the plain body's shell wearing the texture.
module_test::AssetFiles textured_car_models() {
    module_test::AssetFiles files{four_cc("QZMD"), {}};
    files.files.resize(models::id_count);
    for (auto& [id, bytes] : models::car_model_files()) {
        files.files[id] = std::move(bytes);
    }
    synthetic_rom::ModelAsset body = models::plain_body_model();
    for (synthetic_rom::ModelPart& part : body.levels[0].parts) {
        for (synthetic_rom::ModelMaterial& material : part.materials) {
            material.state = (material.state & ~tx::id_mask) | static_cast<uint32_t>(shell_texture);
        }
    }
    files.files[models::plain_body_id] = synthetic_rom::write_model_file(body);
    return files;
}

/// Guest bytes of a few spans, to compare before and after.
struct Snapshot {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> spans;
    bool operator==(const Snapshot&) const = default;
};

class MaterialEditorSessionOnDevice : public FrameWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    MaterialEditorSessionOnDevice() : FrameWorld(stand_ins()) { use_program_float_matrices(); }

    static std::set<uint32_t> stand_ins() {
        return {four_cc("CONT"), four_cc("UENV"), four_cc("FONT"), four_cc("STRG"), four_cc("TERR"),
                four_cc("GEOM"), four_cc("TSEQ"), four_cc("ugui"), four_cc("ggui"), four_cc("camm"),
                four_cc("misc"), four_cc("scen"), four_cc("scrn"), four_cc("lght"), four_cc("cara")};
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        module_test::AssetFiles textures{four_cc("QZTX"), {}};
        textures.files.resize(texture_ids);
        textures.files[shell_texture] = shell_texture_file();
        return {textured_car_models(), textures};
    }

    void SetUp() override;
    void TearDown() override {
        FrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    void give_gui_records();

    uint32_t cell(uint32_t offset) const { return image_of(medt::module.tag(), block_) + offset; }
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, cell(offset), words);
    }
    /// A value record of the test's own showing `shown`, as the toolkit hands it to a row's callback.
    uint32_t value_showing(float shown) {
        const uint32_t v = zeroed(value_bytes);
        ram.write_f32(v + value_shown, shown);
        ram.write_f32(v + value_current, shown);
        return v;
    }
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        for (uint32_t i = 0; i < bytes; i += 4) {
            ram.write_u32(block + i, 0);
        }
        return block;
    }
    uint32_t asset(uint32_t type, int32_t id) {
        return game::kit::engine_asset_get(rdram(), &ctx_, type, static_cast<uint32_t>(id));
    }

    /// One editor frame: its update, the channel's view drawn on the device (its picture),
    /// then its 2D drawing, set aside.
    std::vector<Rgb5> frame() {
        call_slot(block_, medt::slot::update);
        start_frame();
        call_slot(channels_, chan::slot::draw, {0});
        end_frame();
        const uint32_t frame = test::view_frame::write(
            ram, [this](uint32_t bytes) { return alloc(bytes); }, images_, take_commands(),
            test::first_picture::rgba5551(background_r, background_g, background_b));
        const std::vector<Rgb5> picture = test::device_picture::drawn<Rgb5>(Suite::gpu->device, Suite::library.get(),
                                                                            ram, frame, images_.colour, width * height);
        call_slot(block_, medt::slot::draw);
        take_commands();
        return picture;
    }

    /// The body's pixels: a patch about the middle of its rear face.
    static std::vector<Rgb5> body_patch(const std::vector<Rgb5>& picture) {
        std::vector<Rgb5> patch;
        for (uint32_t y = height / 2 - 4; y < height / 2 + 4; ++y) {
            for (uint32_t x = width / 2 - 8; x < width / 2 + 8; ++x) {
                patch.push_back(picture[y * width + x]);
            }
        }
        return patch;
    }

    /// The bytes the editor may reach: the texture's record and its whole list (up to its
    /// end command, or a branch), the model's records, vertices and display lists.
    Snapshot snapshot();
    void add_span(Snapshot& s, uint32_t address, uint32_t bytes) {
        std::vector<uint8_t> b(bytes);
        for (uint32_t k = 0; k < bytes; ++k) {
            b[k] = ram.read_u8(address + k);
        }
        s.spans.emplace_back(address, std::move(b));
    }
    void add_list(Snapshot& s, uint32_t list) {
        uint32_t end = list;
        while ((ram.read_u32(end) >> 24) != 0xDF && (ram.read_u32(end) >> 24) != 0xDE) {
            end += 8;
        }
        add_span(s, list, end + 8 - list);
    }

    /// Loads the editor, sets one copy at the origin and chooses the model and the texture
    /// through their rows.
    void start_session();

    static constexpr uint32_t item_bytes = 0x40, value_bytes = 0x50, pool_entries = 140;
    static constexpr uint32_t value_record_of_item = 0x28, value_flags = 0x20, value_shown = 0x24, value_current = 0x28;

    uint32_t block_ = 0, channels_ = 0, texture_ = 0, model_ = 0;
    uint32_t items_ = 0, values_ = 0, windows_ = 0, groups_ = 0;
    uint32_t items_made_ = 0, values_made_ = 0, windows_made_ = 0, groups_made_ = 0;
    test::view_frame::Images images_;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

void MaterialEditorSessionOnDevice::give_gui_records() {
    auto& b = spy_behaviours();
    items_ = zeroed(item_bytes * pool_entries);
    values_ = zeroed(value_bytes * pool_entries);
    windows_ = zeroed(0x100 * 4);
    groups_ = zeroed(0x100 * 16);
    namespace ugui_slot = game::engine::gui_toolkit::slot;
    const auto pool = [&b](uint32_t alloc_slot, uint32_t get_slot, uint32_t* next, uint32_t base, uint32_t bytes) {
        b[{four_cc("ugui"), alloc_slot}] = [next](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, (*next)++);
        };
        b[{four_cc("ugui"), get_slot}] = [base, bytes](uint8_t* rdram, trelic_context* ctx) {
            const auto index = static_cast<int16_t>(game::kit::Arguments(rdram, ctx).word(0));
            game::kit::return_unsigned(ctx, base + bytes * static_cast<uint32_t>(index));
        };
    };
    pool(ugui_slot::alloc_button, ugui_slot::get_button, &items_made_, items_, item_bytes);
    pool(ugui_slot::alloc_slider, ugui_slot::get_slider, &values_made_, values_, value_bytes);
    pool(ugui_slot::alloc_menu_strip, ugui_slot::get_menu_strip, &windows_made_, windows_, 0x100);
    pool(ugui_slot::alloc_menu, ugui_slot::get_menu, &groups_made_, groups_, 0x100);
    b[{four_cc("ugui"), ugui_slot::attach_slider}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        game::kit::guest_word(rdram, args.word(0) + value_record_of_item) = args.word(1);
    };
    // A binding shows its initial value (the rows the editor binds to a callback have no variable).
    b[{four_cc("ugui"), ugui_slot::set_slider_value}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        game::kit::guest_put_f32(rdram, args.word(0) + value_shown, std::bit_cast<float>(args.word(3)));
        game::kit::guest_put_f32(rdram, args.word(0) + value_current, std::bit_cast<float>(args.word(3)));
    };
    b[{four_cc("misc"), game::front_end::utility::slot::add_value_item}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        const uint32_t item = items_ + item_bytes * items_made_++;
        const uint32_t value = values_ + value_bytes * values_made_++;
        game::kit::guest_word(rdram, item + value_record_of_item) = value;
        if (args.word(6) != 0) {
            game::kit::guest_word(rdram, args.word(6)) = value;
        }
        game::kit::return_unsigned(ctx, item);
    };
}

void MaterialEditorSessionOnDevice::SetUp() {
    ASSERT_TRUE(Suite::gpu->ready());
    FrameWorld::SetUp();
    images_ = test::car_view_stand_ins::install([this](uint32_t bytes) { return alloc(bytes); }, width, height);
    give_gui_records();
    spy_behaviours()[{four_cc("camm"), game::car::camera::slot::create}] =
        [camera = zeroed(0x268)](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, camera); };

    // Every neighbour in its word of the main data's module slot table (the editor's and the
    // drawing modules' words are the same table).
    namespace w = cara::module_words;
    namespace sw = medt::slot_words;
    const std::pair<uint32_t, uint32_t> published[] = {{four_cc("CONT"), sw::controller},
                                                       {four_cc("DOBJ"), sw::display_objects},
                                                       {four_cc("UENV"), sw::environment},
                                                       {four_cc("FMTX"), sw::float_matrices},
                                                       {four_cc("FONT"), sw::font},
                                                       {four_cc("GMGR"), sw::graphics_manager},
                                                       {four_cc("STRG"), sw::strings},
                                                       {four_cc("TERR"), sw::terrain},
                                                       {four_cc("TEXT"), sw::textures},
                                                       {four_cc("GEOM"), sw::geometry},
                                                       {four_cc("TSEQ"), sw::texture_sequences},
                                                       {four_cc("STAT"), sw::render_state},
                                                       {four_cc("TANM"), sw::texture_scrolling},
                                                       {four_cc("ugui"), sw::gui_toolkit},
                                                       {four_cc("ggui"), sw::developer_menu},
                                                       {four_cc("camm"), sw::camera},
                                                       {four_cc("misc"), sw::utility},
                                                       {four_cc("scen"), sw::scene},
                                                       {four_cc("scrn"), sw::screen_layout},
                                                       {four_cc("lght"), sw::scene_lights},
                                                       {four_cc("CHAN"), w::channels},
                                                       {four_cc("CBCK"), w::callback_lists},
                                                       {four_cc("FVEC"), w::vectors},
                                                       {four_cc("MATH"), w::scalar_math},
                                                       {four_cc("LGHT"), w::lights}};
    for (const auto& [tag, word] : published) {
        const uint32_t handle = acquire(tag);
        ASSERT_NE(handle, 0u) << std::hex << tag;
        ram.write_u32(word, handle);
    }
    // The scene's record without a terrain or an environment, so that the menu's choosers
    // find nothing to load; the game GUI's record, whose mode the editor sets.
    const uint32_t scene_info = zeroed(0x100);
    namespace scene_record = game::world::scene::scene_record;
    ram.write_u8(scene_info + scene_record::terrain_id, 0xFF);
    ram.write_u8(scene_info + scene_record::environment_id, 0xFF);
    ram.write_u32(ram.read_u32(sw::scene) + 4 * game::world::scene::slot::scene_record, scene_info);
    ram.write_u32(ram.read_u32(sw::developer_menu) + 4 * game::race::developer_menu::slot::menu_state, zeroed(0x100));

    channels_ = ram.read_u32(w::channels);
    // The synthetic image's view turn is deliberately not a quarter turn; the view takes
    // the game's, so that the camera looks where its matrix says.
    ram.write_f32(image_of(four_cc("FMTX"), ram.read_u32(w::float_matrices)) + fmtx::state::negative_quarter_turn,
                  -1.5707963705062866f);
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
    const uint32_t camera = alloc(64);
    put_floats(camera, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, camera_y, camera_z, 1});
    call_slot(channels_, chan::slot::set_camera, {0, camera});
    call_slot(channels_, chan::slot::set_flags, {0, chan::flag::drawn});
    // The current camera, without an environment: the copies are drawn unlit.
    const uint32_t camera_record = zeroed(0x230);
    ram.write_u32(camera_record + 0x220, 0xFFFFFFFFu);
    const uint32_t current = alloc(4);
    ram.write_u32(current, camera_record);
    ram.write_u32(ram.read_u32(w::cameras) + 4 * cara::camm_slot::current_camera, current);
    call_slot(ram.read_u32(sw::display_objects), dobj::slot::attach_channel, {0});
    ram.write_f32(medt::globals::frame_time, frame_seconds);
    frame_time_ = frame_seconds;

    // The model (and with it its texture) is loaded before the session, as another module
    // keeps it loaded.
    model_ = game::kit::engine_asset_acquire(rdram(), &ctx_, four_cc("QZMD"), car_model);
    ASSERT_NE(model_, 0u);
    texture_ = game::kit::engine_asset_acquire(rdram(), &ctx_, four_cc("QZTX"), shell_texture);
    ASSERT_NE(texture_, 0u);
}

Snapshot MaterialEditorSessionOnDevice::snapshot() {
    namespace mr = game::engine::model_records;
    Snapshot s;
    add_span(s, texture_, tx::texture::record_size);
    add_list(s, ram.read_u32(texture_ + tx::texture::display_list));
    add_span(s, model_, mr::model::bytes);
    const uint32_t levels = ram.read_u32(model_ + mr::model::levels);
    for (uint32_t l = 0; l < ram.read_u8(model_ + mr::model::level_count); ++l) {
        const uint32_t level = levels + l * mr::level::bytes;
        add_span(s, level, mr::level::bytes);
        for (uint32_t p = 0; p < ram.read_u8(level + mr::level::part_count); ++p) {
            const uint32_t part = ram.read_u32(level + mr::level::parts) + p * mr::part::bytes;
            add_span(s, part, mr::part::bytes);
            for (uint32_t m = 0; m < ram.read_u8(part + mr::part::material_count); ++m) {
                const uint32_t material = ram.read_u32(part + mr::part::materials) + m * mr::material::bytes;
                add_span(s, material, mr::material::bytes);
                add_span(s, ram.read_u32(material + mr::material::vertices) | 0x80000000u,
                         16 * ram.read_u16(material + mr::material::vertex_count));
                add_list(s, ram.read_u32(material + mr::material::display_list) | 0x80000000u);
            }
        }
    }
    return s;
}

void MaterialEditorSessionOnDevice::start_session() {
    block_ = acquire(medt::module.tag());
    ASSERT_NE(block_, 0u);
    // One copy, copy 0 at the origin facing +y (the copies' position less its offsets).
    ram.write_u32(cell(st::copies_wanted), 1);
    ram.write_f32(cell(st::copies_position), -float_at(cell(st::copy_x_offsets)));
    ram.write_f32(cell(st::copies_position + 4), -float_at(cell(st::copy_y_offsets)));
    ram.write_f32(cell(st::copies_position + 8), 0.0f);
    call_slot(block_, medt::slot::update);

    routine(medt::medt_chooseModel_offset, {value_showing(static_cast<float>(car_model))});
    ASSERT_EQ(static_cast<int32_t>(ram.read_u32(cell(st::model))), car_model);
    routine(medt::medt_chooseTexture_offset, {value_showing(static_cast<float>(shell_texture))});
    ASSERT_EQ(ram.read_u32(cell(st::texture_edit + edit::texture)), texture_);
    ASSERT_NE(ram.read_u32(cell(st::texture_edit + edit::prim_command)), 0u);
}

TEST_F(MaterialEditorSessionOnDevice, AnEditedPrimitiveColourShowsOnTheCarAndTheShutdownGivesTheTextureBack) {
    const Snapshot before = snapshot();
    start_session();
    {
        SCOPED_TRACE("the texture is taken over: its list starts with the spare environment block");
        EXPECT_EQ(ram.read_u32(texture_ + tx::texture::display_list), cell(st::env_colour_block));
        EXPECT_NE(before, snapshot());
    }

    // The scratch image shows until the delay has run out; the frames wait for the restore.
    for (uint32_t n = 0; n < 100000 && ram.read_u32(cell(st::texture_edit + edit::saved_image)) != 0; ++n) {
        call_slot(block_, medt::slot::update);
    }
    ASSERT_EQ(ram.read_u32(cell(st::texture_edit + edit::saved_image)), 0u) << "the image was never restored";
    const std::vector<Rgb5> unedited = frame();
    const Rgb5 file_colour{(file_prim_colour >> 27) & 31, (file_prim_colour >> 19) & 31, (file_prim_colour >> 11) & 31};
    for (const Rgb5& p : body_patch(unedited)) {
        EXPECT_NEAR(p.r, file_colour.r, 1u);
        EXPECT_NEAR(p.g, file_colour.g, 1u);
        EXPECT_NEAR(p.b, file_colour.b, 1u);
    }

    for (uint32_t k = 0; k < 4; ++k) {
        ram.write_f32(cell(st::texture_colours + 4 * k), edited_prim[k]);
    }
    routine(medt::medt_applyPrimColor_offset, {value_showing(edited_prim[0])});
    const std::vector<Rgb5> edited = frame();
    {
        SCOPED_TRACE("the car shows the edited colour");
        for (const Rgb5& p : body_patch(edited)) {
            EXPECT_NEAR(p.r, edited_prim[0] * 31.0f, 1.5f);
            EXPECT_NEAR(p.g, edited_prim[1] * 31.0f, 1.5f);
            EXPECT_NEAR(p.b, edited_prim[2] * 31.0f, 1.5f);
        }
        uint32_t changed = 0, background = 0;
        for (uint32_t i = 0; i < edited.size(); ++i) {
            changed += edited[i] == unedited[i] ? 0 : 1;
            background += unedited[i] == Rgb5{background_r, background_g, background_b} ? 1 : 0;
        }
        EXPECT_EQ(changed, width * height - background) << "every pixel of the car changed, nothing else";
    }

    call_slot(block_, medt::slot::shutdown);
    {
        SCOPED_TRACE("the shutdown: the edit stays in the texture's own command, nothing else differs");
        const uint32_t prim = ram.read_u32(texture_ + tx::texture::display_list) + 8 * prim_command_index;
        ASSERT_EQ(ram.read_u32(prim) >> 24, 0xFAu);
        const uint32_t colour = ram.read_u32(prim + 4);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(static_cast<float>((colour >> (24 - 8 * k)) & 0xFF), edited_prim[k] * 255.0f, 1.0f) << k;
        }
        Snapshot expected = before;
        for (auto& [address, bytes] : expected.spans) {
            if (prim + 4 >= address && prim + 8 <= address + bytes.size()) {
                for (uint32_t k = 0; k < 4; ++k) {
                    bytes[prim + 4 - address + k] = static_cast<uint8_t>(colour >> (24 - 8 * k));
                }
            }
        }
        EXPECT_EQ(expected, snapshot()) << "the texture's record and list and the model read as before the session";
    }
    release(medt::module.tag());
}

TEST_F(MaterialEditorSessionOnDevice, AShutdownBeforeTheImageIsRestoredGivesTheTextureItsImageAndListBack) {
    const Snapshot before = snapshot();
    start_session();
    ASSERT_NE(ram.read_u32(cell(st::texture_edit + edit::saved_image)), 0u);
    ASSERT_NE(ram.read_u32(texture_ + tx::texture::texels), ram.read_u32(cell(st::texture_edit + edit::saved_image)));
    call_slot(block_, medt::slot::shutdown);
    EXPECT_EQ(before, snapshot());
    release(medt::module.tag());
}

} // namespace
} // namespace material_editor_session_device_test
} // namespace front_end_test
