#pragma once
// A world for the GUI toolkit's whole frame: ugui from the synthetic image with its
// neighbours the engine's own modules, FMTX (with IMTX), STAT, DGEO (with GEOM), FONT
// (the synthetic image's font as 'QZFT' id 0, drawn through SPRT and STRG), grph and
// CONT. CONT runs on the runtime's controller entry points with one pad in port 0, and
// the frames' input goes into its port state through its own raw-input slot, as a
// replay feeds it; the toolkit then reads it through CONT's slots. The graphics manager
// stands in (frame_world.h): a display list of the world's own, the two frame lists, a
// screen of the fixture's size and a frame time. FMTX's two quarter turns are the
// game's, so that the toolkit's projection and view undo each other's turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../frame_world.h"
#include "controller_world.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/main_segment/engine_parameters.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "synthetic_rom/font_file.h"

namespace engine_test {

/// One frame of pad input: the buttons held and the stick's raw bytes.
struct PadFrame {
    uint16_t buttons = 0;
    int8_t raw_x = 0;
    int8_t raw_y = 0;
};

/// Raw stick bytes of full deflection: CONT's dead zone of 7 counts and its spans of 61
/// (x) and 63 (y) counts make them exactly 1.0.
constexpr int8_t full_right = 68;
constexpr int8_t full_left = -68;
constexpr int8_t full_up = 70;
constexpr int8_t full_down = -70;

/// The pad's A button, the toolkit's select mask.
constexpr uint16_t button_a = 0x8000;

class GuiSceneWorld : public FrameWorld {
protected:
    /// `spied`: further tags whose modules stand in as spies, for a scene of a module built on the toolkit.
    GuiSceneWorld(int32_t screen_width, int32_t screen_height, std::set<uint32_t> spied = {})
        : FrameWorld(std::move(spied)), screen_width_(screen_width), screen_height_(screen_height) {
        use_program_float_matrices();
        main_segment_stand_ins_ = {
            {game::main_segment::qzContInit_address, controller_world::controller_setup_stand_in, true}};
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        return {{four_cc("QZFT"), {synthetic_rom::font::write_font_file()}}};
    }

    void SetUp() override {
        controller_world::pads() = {};
        controller_world::pads()[0].present = true;
        channels_before_ = pallix::cont_channel_count();
        pallix::input_callbacks_t input{};
        input.get_input = controller_world::pad_input;
        input.get_connected_device_info = controller_world::connected_device;
        pallix::set_input_callbacks(input);
        FrameWorld::SetUp();

        namespace gm = game::engine::graphics_manager;
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_screen_width}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, screen_width_);
        };
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_screen_height}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, screen_height_);
        };
        // Room in DGEO's buffers for a frame of many panels (20 vertices each).
        const uint32_t vertex_room = alloc(4);
        ram.write_u32(vertex_room, 2000);
        ram.write_u32(game::main_segment::engine_parameter_word(game::engine::parameter::frame_vertices), vertex_room);

        const uint32_t matrices = acquire(four_cc("FMTX"));
        ASSERT_NE(matrices, 0u);
        namespace fmtx = game::engine::float_matrices;
        ram.write_f32(image_of(four_cc("FMTX"), matrices) + fmtx::state::quarter_turn, 1.5707963705062866f);
        ram.write_f32(image_of(four_cc("FMTX"), matrices) + fmtx::state::negative_quarter_turn, -1.5707963705062866f);

        controller_ = acquire(four_cc("CONT"));
        ASSERT_NE(controller_, 0u);
        ugui_ = acquire(four_cc("ugui"));
        ASSERT_NE(ugui_, 0u);
        context_ = alloc(game::engine::gui_toolkit::context::record_bytes);
        gui(game::engine::gui_toolkit::slot::init, {context_});
        // No font set: the font alone, the synthetic image's.
        gui(game::engine::gui_toolkit::slot::set_font, {context_, 0xFFFFFFFFu, 0});
    }

    void TearDown() override {
        FrameWorld::TearDown();
        pallix::set_input_callbacks({});
        pallix::cont_set_ch(static_cast<uint32_t>(channels_before_));
        pallix::set_event_message(rdram(), pallix::event_si, 0, 0);
    }

    game::kit::CallResult gui(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(ugui_, slot, words);
    }
    uint32_t ugui_image() const { return image_of(four_cc("ugui"), ugui_); }
    game::kit::GuestRecord record(uint32_t address) { return {rdram(), address}; }

    /// A guest text of at least 32 bytes (the name copies take 30), zero-filled.
    uint32_t text(const std::string& value) {
        const auto bytes = static_cast<uint32_t>(value.size()) + 32;
        const uint32_t address = alloc(bytes);
        ram.fill(address, bytes, 0);
        ram.write_string(address, value);
        return address;
    }

    uint32_t add_strip(const std::string& name) {
        namespace slot = game::engine::gui_toolkit::slot;
        const uint32_t strip = gui(slot::get_menu_strip, {gui(slot::alloc_menu_strip).v0}).v0;
        gui(slot::set_menu_strip_name, {strip, text(name)});
        gui(slot::add_strip, {context_, strip});
        return strip;
    }
    uint32_t add_menu(uint32_t strip, const std::string& name) {
        namespace slot = game::engine::gui_toolkit::slot;
        const uint32_t menu = gui(slot::get_menu, {gui(slot::alloc_menu).v0}).v0;
        gui(slot::set_menu_name, {menu, text(name)});
        gui(slot::add_menu, {strip, menu});
        return menu;
    }
    uint32_t add_button(uint32_t menu, const std::string& label) {
        namespace slot = game::engine::gui_toolkit::slot;
        const uint32_t button = gui(slot::get_button, {gui(slot::alloc_button).v0}).v0;
        gui(slot::set_button_label, {button, text(label)});
        gui(slot::add_button, {menu, button});
        return button;
    }
    /// A slider on the button, its range and value written into its record (the
    /// configuring slot is not in the table yet); no variable bound.
    uint32_t attach_slider(uint32_t button, const std::string& name, float low, float high, float value) {
        namespace ugui = game::engine::gui_toolkit;
        const uint32_t slider = gui(ugui::slot::get_slider, {gui(ugui::slot::alloc_slider).v0}).v0;
        gui(ugui::slot::set_slider_name, {slider, text(name)});
        const game::kit::GuestRecord s = record(slider);
        s.set_f32(ugui::slider::min_value, low);
        s.set_f32(ugui::slider::max_value, high);
        s.set_f32(ugui::slider::value, value);
        s.set_f32(ugui::slider::shown_value, value);
        gui(ugui::slot::attach_slider, {button, slider});
        return slider;
    }

    /// One frame: the frame-opening list, the pad's state fed into CONT (this frame's
    /// buttons over the last frame's), the toolkit's update and draw, the frame's end.
    void run_frame(const PadFrame& pad) {
        start_frame();
        call_slot(controller_, game::engine::controller::slot::set_raw,
                  {0, previous_buttons_, pad.buttons, static_cast<uint32_t>(static_cast<int32_t>(pad.raw_x)),
                   static_cast<uint32_t>(static_cast<int32_t>(pad.raw_y))});
        previous_buttons_ = pad.buttons;
        gui(game::engine::gui_toolkit::slot::update, {context_});
        gui(game::engine::gui_toolkit::slot::draw, {context_});
        end_frame();
    }
    /// Frames of the same input, every frame's list dropped but the last's.
    void run_frames(const PadFrame& pad, int count) {
        for (int k = 0; k < count; ++k) {
            take_commands();
            run_frame(pad);
        }
    }

    int16_t cursor_x() {
        return static_cast<int16_t>(ram.read_u16(context_ + game::engine::gui_toolkit::context::cursor_x));
    }
    int16_t cursor_y() {
        return static_cast<int16_t>(ram.read_u16(context_ + game::engine::gui_toolkit::context::cursor_y));
    }

    int32_t screen_width_;
    int32_t screen_height_;
    uint32_t controller_ = 0;
    uint32_t ugui_ = 0;
    uint32_t context_ = 0;

private:
    uint16_t previous_buttons_ = 0;
    int32_t channels_before_ = 0;
};

} // namespace engine_test
