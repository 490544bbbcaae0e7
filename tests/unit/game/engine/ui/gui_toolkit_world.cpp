/*
 * Prepares a guest-side toolkit instance for tests and builds the texts and menus they pass to it.
 * The set of spied neighbours is settled at construction, and SetUp then gives those spies their
 * answers, acquires ugui and initialises one context. The pad and frame-time answers are read from
 * the fixture's fields at each call, so a test can change them between calls. Menu building goes
 * through the toolkit's own slots and needs SetUp to have finished.
 */
#include "gui_toolkit_world.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "neighbour_stand_ins.h"

namespace engine_test {

namespace gui_toolkit_world {

namespace ugui = game::engine::gui_toolkit;

// Counts bytes up to the first zero, so an empty text gives 0; the text must be terminated.
uint32_t guest_strlen(uint8_t* rdram, uint32_t address) {
    uint32_t length = 0;
    while (game::kit::guest_u8(rdram, address + length) != 0) {
        ++length;
    }
    return length;
}

} // namespace gui_toolkit_world

// Static because the constructor calls it to build the base class's argument, before this class's
// own fields exist.
std::set<uint32_t> GuiToolkitWorld::spied_neighbours(bool real_drawing) {
    std::set<uint32_t> spied = {four_cc("GMGR"), four_cc("STAT"), four_cc("FONT"), four_cc("STRG"), four_cc("CONT")};
    if (!real_drawing) {
        spied.insert({four_cc("DGEO"), four_cc("grph")});
    }
    return spied;
}

void GuiToolkitWorld::SetUp() {
    EngineWorld::SetUp();
    namespace ugui = game::engine::gui_toolkit;
    if (real_drawing_) {
        test::neighbours::stand_in_graphics_manager(8);
    }
    spy_behaviours()[{four_cc("GMGR"), ugui::gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 320);
    };
    spy_behaviours()[{four_cc("GMGR"), ugui::gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 240);
    };
    spy_behaviours()[{four_cc("GMGR"), ugui::gmgr_slot::get_frame_time}] = [this](uint8_t*, trelic_context* ctx) {
        game::kit::return_single(ctx, frame_time_);
    };
    // The ports are a set, so count gives exactly 0 or 1.
    spy_behaviours()[{four_cc("CONT"), ugui::cont_slot::is_present}] = [this](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, pad_.present_ports.count(game::kit::Arguments(rdram, ctx).word(0)));
    };
    spy_behaviours()[{four_cc("CONT"), ugui::cont_slot::get_stick}] = [this](uint8_t* rdram, trelic_context* ctx) {
        // The mask keeps the index inside the two-element array: 0 picks the first axis, 1 the
        // second, and 2 the first again.
        game::kit::return_single(ctx, pad_.axes[game::kit::Arguments(rdram, ctx).word(1) & 1]);
    };
    spy_behaviours()[{four_cc("CONT"), ugui::cont_slot::is_pressed}] = [this](uint8_t* rdram, trelic_context* ctx) {
        // One shared bit is enough: pressed 5 asked with mask 4 answers 1, with mask 2 answers 0.
        game::kit::return_unsigned(ctx, (pad_.pressed & game::kit::Arguments(rdram, ctx).word(1)) != 0 ? 1 : 0);
    };
    spy_behaviours()[{four_cc("CONT"), ugui::cont_slot::is_held}] = [this](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, (pad_.held & game::kit::Arguments(rdram, ctx).word(1)) != 0 ? 1 : 0);
    };
    spy_behaviours()[{four_cc("FONT"), ugui::font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t length = gui_toolkit_world::guest_strlen(rdram, game::kit::Arguments(rdram, ctx).word(0));
        // "abc" measures 3 * 6 = 18, and an empty text 0.
        game::kit::return_unsigned(ctx, font_advance * length);
    };
    spy_behaviours()[{four_cc("FONT"), ugui::font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, font_line_height);
    };
    ugui_ = acquire(four_cc("ugui"));
    // A failed assertion leaves SetUp here, with context_ still 0.
    ASSERT_NE(ugui_, 0u);
    context_ = alloc(ugui::context::record_bytes);
    gui(ugui::slot::init, {context_});
}

uint32_t GuiToolkitWorld::text(const std::string& value) {
    const uint32_t address = alloc(static_cast<uint32_t>(value.size()) + 32);
    // The zero fill guarantees the terminator whatever the memory held before; "ab" takes 34
    // bytes.
    ram.fill(address, static_cast<uint32_t>(value.size()) + 32, 0);
    ram.write_string(address, value);
    return address;
}

uint32_t GuiToolkitWorld::build_menu(uint32_t* menu_out, uint32_t* first_button_out, int buttons) {
    namespace slot = game::engine::gui_toolkit::slot;
    // Each alloc slot's result is passed to the matching get slot, and the add slots take what
    // that returns.
    const uint32_t strip = gui(slot::get_menu_strip, {gui(slot::alloc_menu_strip).v0}).v0;
    gui(slot::add_strip, {context_, strip});
    const uint32_t menu = gui(slot::get_menu, {gui(slot::alloc_menu).v0}).v0;
    gui(slot::add_menu, {strip, menu});
    for (int i = 0; i < buttons; ++i) {
        const uint32_t button = gui(slot::get_button, {gui(slot::alloc_button).v0}).v0;
        gui(slot::add_button, {menu, button});
        // With no buttons, first_button_out is left unwritten.
        if (i == 0 && first_button_out != nullptr) {
            *first_button_out = button;
        }
    }
    if (menu_out != nullptr) {
        *menu_out = menu;
    }
    return strip;
}

} // namespace engine_test
