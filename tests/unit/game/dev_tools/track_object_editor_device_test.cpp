// The track object editor opened through the developer menu and drawn on lavapipe with the
// validation layer: ggui, the GUI toolkit ugui and the utility module's rows on the real
// CONT (one pad in port 0, fed a script of pad frames), FONT, DGEO with GEOM, STAT, FMTX
// and FVEC (gui_scene_device_world.h), and tedt from the synthetic image. L and R claim the menu,
// D-pad down opens the main menu, the stick takes the pointer onto the jump page and its
// row of state 10, and A requests the state. The game module's state table names the
// state's module; it is acquired as the state change acquires it, over the synthetic
// track: the program's tdta in its word with the synthetic image's track loaded, as the
// track module's set-up leaves them. D-pad up then opens the editor's window, its main
// menu (with the camera row a loaded track gives) and its mode panel, which are drawn
// and looked for where the toolkit lays them out; the mode slider goes to props as the
// toolkit sets it, the prop panel's ADD row adds a prop at the camera, and with the menu
// closed R and C-right held with the stick move and turn it by exactly what the move
// routine's mapping of the frame time and the stick gives. The game module is loaded for
// its state table, its entry only registering its exports.
//
// Spies: the display objects (numbered objects, their root matrices kept), the camera
// module (a camera record and its distance cell), the screen layout, the scene, the
// debug display, the display-list editor, smak (no prop kind has a model), pwup, lttr,
// paus, the collision queries, and the emitters and the music player the menu's settings
// pages count; GMGR stands in as frame_world.h has it, with a 320 x 240 screen.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "../engine/ui/gui_scene_device_world.h"
#include "first_picture_scene.h"
#include "game/car/camera.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/ui/font.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/game_globals.h"
#include "game/race/developer_menu.h"
#include "game/race/game_flow.h"
#include "game/tracks/track_data.h"
#include "synthetic_rom/track_files.h"

namespace track_object_editor_device_test {
namespace {

using engine_test::four_cc;
using engine_test::full_down;
using engine_test::full_left;
using engine_test::full_right;
using engine_test::full_up;
using engine_test::spy_behaviours;
namespace tedt = game::dev_tools::track_object_editor;
namespace ggui = game::race::developer_menu;
namespace ugui = game::engine::gui_toolkit;
namespace dobj_slot = game::engine::display_objects::slot;

constexpr int32_t width = 320, height = 240;
constexpr float frame_seconds = 1.0f / 64.0f;
constexpr uint16_t background_5551 = test::first_picture::rgba5551(2, 4, 8);
constexpr int32_t game_state_of_the_editor = 10;

struct Rgb {
    int32_t r, g, b;
};
/// `top` at `alpha` over `under`, as the translucent mode blends.
Rgb over(Rgb top, int32_t alpha, Rgb under) {
    const auto mix = [alpha](int32_t t, int32_t u) { return (t * alpha + u * (255 - alpha)) / 255; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b)};
}
// The toolkit's colours: a strip's panel, a menu's title (translucent while closed), a hovered row.
constexpr Rgb strip_blue{44, 148, 255};
constexpr Rgb title_yellow{213, 215, 37};
constexpr Rgb hovered_white{255, 255, 255};

/// A toolkit rectangle: inclusive, y up from the bottom of the screen.
struct Rect {
    int32_t x0, x1, y0, y1;
};

class TrackObjectEditorOnDevice : public engine_test::GuiSceneDeviceWorld {
protected:
    TrackObjectEditorOnDevice() : GuiSceneDeviceWorld(width, height, spied_neighbours()) {
        // The game module is loaded for its state table alone: its entry only registers its
        // exports (the world's modules are the test's).
        module_stand_ins_.push_back({four_cc("game"), game::race::game_flow::game_init_offset, game_register_only});
    }
    static void game_register_only(uint8_t* rdram, trelic_context* ctx) {
        game::race::game_flow::module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    }

    static std::set<uint32_t> spied_neighbours() {
        return {four_cc("DOBJ"), four_cc("camm"), four_cc("scrn"), four_cc("scen"), four_cc("UDBG"),
                four_cc("dled"), four_cc("smak"), four_cc("pwup"), four_cc("lttr"), four_cc("paus"),
                four_cc("isct"), four_cc("EMIT"), four_cc("MIDI")};
    }

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    /// The synthetic font under every id the toolkit and the menu ask for; the menu's own
    /// (font 3) narrow, 2 pixels a character it lacks, so that the main menu's six titles
    /// fit inside the menu's bounds as the game's font fits them (with the synthetic
    /// font's 7 the jump page's title would lie beyond the pointer's reach).
    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::ModuleSlot> fonts(ggui::menu_font + 1, synthetic_rom::font::write_font_file());
        fonts[ggui::menu_font] = synthetic_rom::font::write_font_file({2, 2, 2, 2});
        namespace track = synthetic_rom::track;
        std::vector<module_test::ModuleSlot> tracks(track::synthetic_track_id + 1);
        tracks[track::synthetic_track_id] = track::track_file(track::course_track(track::synthetic_course()), false);
        return {{four_cc("QZFT"), fonts}, {track::track_asset_type, tracks}};
    }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        frame_time_ = frame_seconds;
        GuiSceneDeviceWorld::SetUp();
        colour_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
        records_ = alloc(0x100);
        ram.write_u32(ggui::globals::dev_tools_enabled, 1);
        ram.write_f32(tedt::globals::frame_time, frame_seconds);
        namespace w = tedt::slot_words;
        const std::pair<uint32_t, uint32_t> published[] = {{four_cc("CONT"), w::controller},
                                                           {four_cc("DOBJ"), w::display_objects},
                                                           {four_cc("FMTX"), w::float_matrices},
                                                           {four_cc("FONT"), w::font},
                                                           {four_cc("FVEC"), w::float_vectors},
                                                           {four_cc("GMGR"), w::graphics_manager},
                                                           {four_cc("GEOM"), w::geometry},
                                                           {four_cc("STAT"), w::render_state},
                                                           {four_cc("isct"), w::intersection},
                                                           {four_cc("ggui"), w::developer_menu},
                                                           {four_cc("camm"), w::camera},
                                                           {four_cc("misc"), w::utility},
                                                           {four_cc("scen"), w::scene},
                                                           {four_cc("scrn"), w::screen_layout},
                                                           {four_cc("smak"), w::smoke},
                                                           {four_cc("UDBG"), ggui::slot_words::debug_display},
                                                           {four_cc("EMIT"), ggui::slot_words::emitters},
                                                           {four_cc("MIDI"), ggui::slot_words::music_player}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u) << std::hex << tag;
            ram.write_u32(word, handle);
            handles_[tag] = handle;
        }
        // camm's distance cell, which the editor sets for its view.
        ram.write_u32(handles_[four_cc("camm")] + 4 * game::car::camera::slot::lod_scale_global, zeroed(4));
        behave();
    }
    void TearDown() override {
        GuiSceneDeviceWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    void behave() {
        auto& b = spy_behaviours();
        b[{four_cc("camm"), game::car::camera::slot::create}] =
            [camera = zeroed(0x268)](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, camera); };
        b[{four_cc("smak"), game::effects::knockable_objects::slot::get_model_id}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, -1);
        };
        b[{four_cc("DOBJ"), dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, next_object_++);
        };
        // Keyed reads, ended by key 0: key 7 the object's size, 1 for every object.
        b[{four_cc("DOBJ"), dobj_slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (uint32_t w = 1; w + 1 < 12 && args.word(w) != 0; w += 2) {
                if (args.word(w) == 7) {
                    game::kit::guest_put_f32(rdram, args.word(w + 1), 1.0f);
                }
            }
        };
        b[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            std::array<float, 16>& m = object_matrices_[args.word(0)];
            for (uint32_t i = 0; i < 16; ++i) {
                m[i] = game::kit::guest_f32(rdram, args.word(2) + 4 * i);
            }
        };
        b[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            if (const auto found = object_matrices_.find(args.word(0)); found != object_matrices_.end()) {
                m = found->second;
            }
            for (uint32_t i = 0; i < 16; ++i) {
                game::kit::guest_put_f32(rdram, args.word(2) + 4 * i, m[i]);
            }
        };
    }

    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        ram.fill(block, bytes, 0);
        return block;
    }

    /// One game frame: the pad's state fed into CONT (this frame's buttons over the last
    /// frame's), the menu's update, the editor's exports 1 and 2 while it is loaded, the
    /// menu's draw. The list keeps this frame's commands alone.
    void frame(uint16_t buttons, int8_t stick_x = 0, int8_t stick_y = 0) {
        take_commands();
        start_frame();
        call_slot(controller_, game::engine::controller::slot::set_raw,
                  {0, previous_buttons_, buttons, static_cast<uint32_t>(static_cast<int32_t>(stick_x)),
                   static_cast<uint32_t>(static_cast<int32_t>(stick_y))});
        previous_buttons_ = buttons;
        call_slot(handles_[four_cc("ggui")], ggui::slot::update);
        if (tedt_ != 0) {
            call_slot(tedt_, tedt::slot::update);
            call_slot(tedt_, tedt::slot::draw);
        }
        call_slot(handles_[four_cc("ggui")], ggui::slot::draw);
        end_frame();
    }
    /// A button pressed for one frame and let go in the next.
    void press(uint16_t buttons) {
        frame(buttons);
        frame(0);
    }

    uint32_t ggui_cell(uint32_t offset) const {
        return image_of(four_cc("ggui"), handles_.at(four_cc("ggui"))) + offset;
    }
    uint32_t tedt_cell(uint32_t offset) const { return image_of(tedt::module.tag(), tedt_) + offset; }
    uint32_t editor(uint32_t field) const { return tedt_cell(tedt::state::editor + field); }
    uint32_t root() const { return ggui_cell(ggui::state::root); }
    Rect pointer() {
        const auto x = static_cast<int16_t>(ram.read_u16(root() + ugui::context::cursor_x));
        const auto y = static_cast<int16_t>(ram.read_u16(root() + ugui::context::cursor_y));
        return {x, x, y, y};
    }
    /// A strip's, menu's or button's rectangle (the three keep it at different places).
    Rect rect_of(uint32_t record, uint32_t x0) {
        const auto at = [&](uint32_t k) { return static_cast<int16_t>(ram.read_u16(record + x0 + 2 * k)); };
        return {at(0), at(1), at(2), at(3)};
    }
    Rect strip_rect(uint32_t strip) { return rect_of(strip, ugui::strip::x0); }
    Rect menu_rect(uint32_t menu) { return rect_of(menu, ugui::menu::x0); }
    Rect button_rect(uint32_t button) { return rect_of(button, ugui::button::x0); }

    /// Steers the pointer with the stick until it lies inside what `target` gives (read
    /// again every frame, as opening a strip or a menu lays it out anew): up or down
    /// first, then along. A failure when it never gets there.
    template <typename Target>
    ::testing::AssertionResult steer_onto(Target target) {
        for (int n = 0; n < 400; ++n) {
            const Rect r = target(), p = pointer();
            const bool in_y = p.y0 >= r.y0 + 2 && p.y0 <= r.y1 - 2;
            const bool in_x = p.x0 >= r.x0 + 2 && p.x0 <= r.x1 - 2;
            if (in_x && in_y) {
                return ::testing::AssertionSuccess();
            }
            if (!in_y) {
                frame(0, 0, p.y0 < (r.y0 + r.y1) / 2 ? full_up : full_down);
            } else {
                frame(0, p.x0 < (r.x0 + r.x1) / 2 ? full_right : full_left, 0);
            }
        }
        const Rect r = target(), p = pointer();
        return ::testing::AssertionFailure()
               << "the pointer stays at (" << p.x0 << ", " << p.y0 << "), the target is x " << r.x0 << ".." << r.x1
               << ", y " << r.y0 << ".." << r.y1;
    }

    /// The button of the root's strips whose chosen-row callback is `routine`, with its
    /// strip and menu; zeros when there is none.
    struct Row {
        uint32_t strip = 0, menu = 0, button = 0;
    };
    Row row_calling(uint32_t routine) {
        const int16_t strips = static_cast<int16_t>(ram.read_u16(root() + ugui::context::menu_strip_count));
        for (int16_t s = 0; s < strips; ++s) {
            const uint32_t strip = ram.read_u32(root() + ugui::context::menu_strips + 4 * static_cast<uint32_t>(s));
            for (int16_t m = 0; m < static_cast<int16_t>(ram.read_u16(strip + ugui::strip::menu_count)); ++m) {
                const uint32_t menu = ram.read_u32(strip + ugui::strip::menus + 4 * static_cast<uint32_t>(m));
                for (int16_t k = 0; k < static_cast<int16_t>(ram.read_u16(menu + ugui::menu::button_count)); ++k) {
                    const uint32_t button = ram.read_u32(menu + ugui::menu::buttons + 4 * static_cast<uint32_t>(k));
                    if (ram.read_u32(button + ugui::button::on_select) == routine) {
                        return {strip, menu, button};
                    }
                }
            }
        }
        return {};
    }
    /// Takes the pointer onto the row's strip, then its menu's title, then the row itself.
    void steer_to_row(const Row& row) {
        ASSERT_NE(row.button, 0u);
        ASSERT_TRUE(steer_onto([&] { return strip_rect(row.strip); })) << "the strip";
        ASSERT_TRUE(steer_onto([&] { return menu_rect(row.menu); })) << "the menu's title";
        ASSERT_TRUE(steer_onto([&] { return button_rect(row.button); })) << "the row";
        ASSERT_EQ(static_cast<int16_t>(ram.read_u16(row.button + ugui::button::state)), ugui::button_state::hovered);
    }

    /// The last frame's list drawn on the device, into the test's colour image.
    void draw_last_frame() { draw_frame(Suite::gpu->device, Suite::library.get(), colour_, records_, background_5551); }
    /// The nine pixels about the toolkit's point (x, y) show `colour`, within a five-bit step.
    void expect_colour_at(const char* what, int32_t x, int32_t y, Rgb colour) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t column = x + dx, row = height - (y + dy);
                const uint16_t p = ram.read_u16(colour_ + 2 * static_cast<uint32_t>(row * width + column));
                const int32_t seen[3] = {(p >> 11) & 31, (p >> 6) & 31, (p >> 1) & 31};
                const int32_t want[3] = {colour.r >> 3, colour.g >> 3, colour.b >> 3};
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(seen[k], want[k], 1) << what << " at (" << column << ", " << row << "), channel " << k;
                }
            }
        }
    }

    std::array<float, 3> floats3(uint32_t address) {
        return {float_at(address), float_at(address + 4), float_at(address + 8)};
    }
    float wrapped(float angle) {
        return caller()
            .single(angle)
            .call_export(handles_[four_cc("misc")], game::front_end::utility::slot::wrap_angle)
            .f0;
    }

    std::map<uint32_t, uint32_t> handles_;
    uint32_t tedt_ = 0;
    uint32_t next_object_ = 40;
    std::map<uint32_t, std::array<float, 16>> object_matrices_;
    uint32_t colour_ = 0, records_ = 0;
    uint32_t previous_buttons_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

TEST_F(TrackObjectEditorOnDevice, TheJumpPageOpensTheEditorWhoseWindowIsDrawnAndThePadMovesANewProp) {
    // The pointer's path below was laid out while the image's font module started its texts
    // at 1.5 by 0.75; the toolkit measures at the scale the last caller set, so the test sets it.
    const uint32_t font = image_of(four_cc("FONT"), handles_[four_cc("FONT")]);
    ram.write_f32(font + game::engine::font::state::scale_x, 1.5f);
    ram.write_f32(font + game::engine::font::state::scale_y, 0.75f);
    // L and R claim the menu for port 0; D-pad down opens the main menu.
    frame(ggui::button::l | ggui::button::r);
    press(ggui::button::d_down);
    ASSERT_NE(ram.read_u8(ggui_cell(ggui::state::open)), 0u) << "the main menu is open";
    const uint32_t ggui_base = image_of(four_cc("ggui"), handles_[four_cc("ggui")]);
    const Row jump = row_calling(ggui_base + ggui::ggui_requestState10_offset);
    steer_to_row(jump);
    press(ggui::button::a);
    ASSERT_EQ(static_cast<int32_t>(ram.read_u32(ggui::globals::next_game_state)), game_state_of_the_editor);

    // The state change: the state table's module for the state, over the loaded track.
    const uint32_t game_module = acquire(four_cc("game"));
    ASSERT_NE(game_module, 0u);
    const uint32_t tag = ram.read_u32(image_of(four_cc("game"), game_module) +
                                      game::race::game_flow::state::state_tags + 4 * game_state_of_the_editor);
    ASSERT_EQ(tag, tedt::module.tag()) << "the game module's state table holds the editor as state 10";
    ram.write_u32(ggui::globals::next_game_state, static_cast<uint32_t>(-1));
    // The track's set-up: its module takes tdta into its word and loads the synthetic track.
    const uint32_t track_data = acquire(four_cc("tdta"));
    ASSERT_NE(track_data, 0u);
    ram.write_u32(tedt::slot_words::track_data, track_data);
    namespace tdta_slot = game::tracks::track_data::slot;
    call_slot(track_data, tdta_slot::load_track, {synthetic_rom::track::synthetic_track_id});
    ASSERT_GT(static_cast<int32_t>(call_slot(track_data, tdta_slot::segment_total).v0), 0) << "the track is loaded";
    tedt_ = acquire(tag);
    ASSERT_NE(tedt_, 0u);

    // D-pad up opens the state's menu: the editor's window with its main menu and mode panel.
    press(ggui::button::d_up);
    const uint32_t window = ram.read_u32(tedt_cell(tedt::state::editor_window));
    const uint32_t menu_panel = ram.read_u32(tedt_cell(tedt::state::menu_panel));
    const uint32_t mode_panel = ram.read_u32(tedt_cell(tedt::state::mode_panel));
    ASSERT_NE(window, 0u);
    ASSERT_NE(menu_panel, 0u);
    ASSERT_NE(mode_panel, 0u);
    const uint32_t mode_row = ram.read_u32(menu_panel + ugui::menu::buttons + 4); // after the camera row
    ASSERT_EQ(ram.read_u32(mode_row + ugui::button::slider), ram.read_u32(tedt_cell(tedt::state::mode_slider)));
    steer_to_row({window, menu_panel, mode_row});
    {
        SCOPED_TRACE("the window's frame");
        draw_last_frame();
        const Rect strip = strip_rect(window), menu = menu_rect(menu_panel), mode = menu_rect(mode_panel);
        const Rect row = button_rect(mode_row);
        ASSERT_LT(mode.x1 + 12, strip.x1);
        expect_colour_at("the window's strip beyond its panels", (mode.x1 + strip.x1) / 2, (strip.y0 + strip.y1) / 2,
                         strip_blue);
        expect_colour_at("the open main menu's title", menu.x0 + 5, (menu.y0 + menu.y1) / 2, title_yellow);
        expect_colour_at("the closed mode panel's title", mode.x0 + 5, (mode.y0 + mode.y1) / 2,
                         over(title_yellow, 127, strip_blue));
        expect_colour_at("the hovered mode row", row.x0 + 5, (row.y0 + row.y1) / 2, hovered_white);
    }

    // The mode slider goes to props as the toolkit moves it (the field, then its callback);
    // the page built again holds the prop panel, whose ADD row adds a prop at the camera.
    ram.write_u32(editor(tedt::editor::mode), static_cast<uint32_t>(tedt::mode::props));
    caller().word(ram.read_u32(tedt_cell(tedt::state::mode_slider))).call(tedt_cell(tedt::tedt_onModeChanged_offset));
    press(ggui::button::d_up);
    press(ggui::button::d_up);
    ASSERT_NE(ram.read_u8(ggui_cell(ggui::state::open)), 0u);
    const Row add = row_calling(tedt_cell(tedt::tedt_addProp_offset));
    steer_to_row(add);
    const std::array<float, 3> camera = floats3(editor(tedt::editor::position));
    press(ggui::button::a);
    ASSERT_EQ(ram.read_u8(editor(tedt::props.count)), 1u);
    ASSERT_EQ(static_cast<int32_t>(ram.read_u32(editor(tedt::editor::selected))), 0);
    const uint32_t prop = ram.read_u32(tedt_cell(tedt::props.records));
    EXPECT_EQ(floats3(prop + tedt::prop::position), camera) << "the new prop stands at the camera";

    // The menu closed, R and C-right held with the stick full right and up: the prop moves
    // k squared a frame along the camera's first axis (k four frame times) and turns by the
    // stick's signed square times half of k a frame, the camera staying where it is.
    press(ggui::button::d_up);
    ASSERT_EQ(ram.read_u8(ggui_cell(ggui::state::open)), 0u);
    std::array<std::array<float, 3>, 3> axes{};
    const uint32_t scratch = alloc(12);
    for (uint32_t row = 0; row < 3; ++row) {
        call_slot(handles_[four_cc("FVEC")], game::engine::vectors::slot::normalize,
                  {scratch, editor(tedt::editor::camera_matrix + 16 * row)});
        axes[row] = floats3(scratch);
    }
    const std::vector<float> matrix = floats_at(editor(tedt::editor::camera_matrix), 16);
    std::array<float, 3> position = floats3(prop + tedt::prop::position);
    std::array<float, 3> angles = floats3(prop + tedt::prop::angles);
    const float k = frame_seconds * 4.0f, half = k / 2.0f;
    constexpr int frames = 16;
    for (int n = 0; n < frames; ++n) {
        frame(tedt::button::r | tedt::button::c_right, full_right, full_up);
        namespace cont_slot = game::engine::controller::slot;
        const float ax = call_slot(controller_, cont_slot::get_stick, {0, 0}).f0;
        const float ay = call_slot(controller_, cont_slot::get_stick, {0, 1}).f0;
        ASSERT_EQ(ax, 1.0f) << "full deflection";
        ASSERT_EQ(ay, 1.0f);
        for (uint32_t i = 0; i < 3; ++i) {
            const float along = k * axes[0][i] + 0.0f * axes[1][i] + 0.0f * axes[2][i];
            position[i] = position[i] + k * along;
        }
        angles[0] = wrapped(angles[0] + ax * std::fabs(ax) * half);
        angles[1] = wrapped(angles[1] - ay * std::fabs(ay) * half);
    }
    ASSERT_NE(position, camera) << "the steps move the prop";
    EXPECT_EQ(floats3(prop + tedt::prop::position), position);
    EXPECT_EQ(floats3(prop + tedt::prop::angles), angles);
    EXPECT_NEAR(position[0] - camera[0], frames * k * k * axes[0][0], 1e-5) << "sixteen steps of k squared";
    EXPECT_EQ(floats_at(editor(tedt::editor::camera_matrix), 16), matrix) << "the camera stays";
    EXPECT_EQ(floats3(prop + tedt::prop::scale), (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
    release(tag);
}

} // namespace
} // namespace track_object_editor_device_test
