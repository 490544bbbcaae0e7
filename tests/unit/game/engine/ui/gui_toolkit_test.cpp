// The GUI toolkit on the engine's loader, its neighbours as spies: the module's table
// and neighbours, the context's first values and port rule, the pools and their full
// answers, the pointer's speeds, clamps and nudge, hover down the tree, the fixed and
// measured layouts, the panel and pointer drawing, sliders, and a button's editors.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "gui_toolkit_world.h"

namespace engine_test {
namespace gui_toolkit_test {
namespace {

namespace ugui = game::engine::gui_toolkit;
namespace slot = ugui::slot;
using game::kit::GuestRecord;


// A rectangle in the order the toolkit's records and calls use, both x edges before both y edges,
// so a literal such as {6, 71, 227, 239} spans x 6 to 71 and y 227 to 239. The defaulted equality
// lets one EXPECT_EQ compare all four edges.
struct Rect {
    int16_t x0, x1, y0, y1;
    bool operator==(const Rect&) const = default;
};

// Helpers shared by the cases below. They reach the toolkit through its exported slots, as a game
// would, and read results either from the emulated records or from the log of spy calls. That log
// keeps growing until a test clears it, so counts and indexes into it hold only from the last
// clear.
class GuiToolkitCase : public GuiToolkitWorld {
protected:
    // Reads four consecutive signed halfwords, so the address passed must be that of a record's x0
    // field, with x1, y0 and y1 following it.
    Rect rect_at(uint32_t address) {
        return {s16(address), s16(address + 2), s16(address + 4), s16(address + 6)};
    }
    /// One frame: the pad as given, then qzGuiUpdate.
    void frame(float x, float y, uint32_t pressed = 0) {
        // All three pad values are rewritten on each call, with no press by default, so a button
        // given to one frame does not carry over into the next one made through this helper.
        pad_.axes[0] = x;
        pad_.axes[1] = y;
        pad_.pressed = pressed;
        gui(slot::update, {context_});
    }
    // The coordinates are sign-extended to full words, the form in which the emulated call takes
    // its arguments.
    void put_cursor(int16_t x, int16_t y) {
        gui(slot::set_cursor, {context_, static_cast<uint32_t>(x), static_cast<uint32_t>(y)});
    }
    /// The DGEO vertices added since the log began: (x, y, r, g, b, a).
    std::vector<std::array<int32_t, 6>> vertices() {
        std::vector<std::array<int32_t, 6>> found;
        // Words 2 to 4 of the call are skipped; the colour starts at word 5. The position words
        // are cut back to 16 bits so that a negative coordinate compares as negative.
        for (const SpyCall& call : calls_to(four_cc("DGEO"), ugui::dgeo_slot::add_vertex)) {
            found.push_back({static_cast<int16_t>(call.word(0)), static_cast<int16_t>(call.word(1)),
                             static_cast<int32_t>(call.word(5)), static_cast<int32_t>(call.word(6)),
                             static_cast<int32_t>(call.word(7)), static_cast<int32_t>(call.word(8))});
        }
        return found;
    }
    // Takes the edges in Rect's order, then the border's thickness, then red, green, blue and
    // alpha as separate words.
    void draw_panel(int16_t x0, int16_t x1, int16_t y0, int16_t y1, int16_t border, std::array<uint32_t, 4> colour) {
        gui(slot::draw_panel, {static_cast<uint32_t>(x0), static_cast<uint32_t>(x1), static_cast<uint32_t>(y0),
                               static_cast<uint32_t>(y1), static_cast<uint32_t>(border), colour[0], colour[1],
                               colour[2], colour[3]});
    }
    // An alloc slot answers an index and the matching get slot turns it into a record's address,
    // hence the nested calls. The slider comes back closed and with its default flags and range; a
    // test sets what it needs in the record.
    uint32_t slider_at(int16_t x0, int16_t x1, int16_t y0, int16_t y1) {
        const uint32_t s = gui(slot::get_slider, {gui(slot::alloc_slider).v0}).v0;
        gui(slot::set_slider_rect, {s, static_cast<uint32_t>(x0), static_cast<uint32_t>(x1), static_cast<uint32_t>(y0),
                                    static_cast<uint32_t>(y1)});
        return s;
    }
    /// The knob's left edge: the third panel of an open slider's draw (panel, track, knob).
    int32_t knob_left(uint32_t s) {
        // The log has to be empty here because the knob is found by position: 20 vertices a panel
        // puts the third panel's first vertex at index 40. A closed slider draws no track, so it
        // gives just 40 vertices and at() would throw; the state must be open first.
        spy_calls().clear();
        gui(slot::draw_slider, {s});
        return vertices().at(2 * 20)[0] - 2; // the centre piece lies inside the border
    }
};

TEST_F(GuiToolkitCase, EntryFillsEveryExportSlotAndTakesItsNeighboursInOrder) {
    ASSERT_EQ(slot::count, 82u);
    // The exported table holds absolute addresses: each offset in the list has to appear with the
    // address of the loaded image added, which shows that the table was filled for the place where
    // this copy was loaded.
    for (uint32_t n = 0; n < slot::count; ++n) {
        EXPECT_EQ(ram.read_u32(ugui_ + 4 * n), image() + ugui::exports[n]) << n;
    }
    EXPECT_EQ(spy_loads(), (std::vector<uint32_t>{four_cc("FMTX"), four_cc("FONT"), four_cc("GMGR"), four_cc("STAT"),
                                                  four_cc("DGEO"), four_cc("grph"), four_cc("STRG"), four_cc("CONT")}));
    // The handles are compared with what the loader gives for the same tags, so a handle kept in
    // the wrong cell would show even though the load order above is right.
    for (const auto& [handle_cell, tag] : std::vector<std::pair<uint32_t, uint32_t>>{
             {ugui::state::float_matrices, four_cc("FMTX")}, {ugui::state::controller, four_cc("CONT")},
             {ugui::state::strings, four_cc("STRG")}}) {
        EXPECT_EQ(ram.read_u32(cell(handle_cell)), get(tag));
    }
}

// Claims a button before the release, so that a pool carried over into the second load would
// answer index 1 instead of 0.
TEST_F(GuiToolkitCase, ReloadAtAnotherAddressStartsWithEmptyPools) {
    const uint32_t first_image = image();
    gui(slot::alloc_button);
    release(four_cc("ugui"));
    // Takes up memory between the release and the next load so that the image cannot land where it
    // was. The inequality asserted below confirms that it moved; without that the test would say
    // nothing about relocation.
    const uint32_t hold = alloc(0x100);
    ugui_ = acquire(four_cc("ugui"));
    ASSERT_NE(image(), first_image);
    EXPECT_EQ(ram.read_u16(cell(ugui::state::buttons + 0x0C)), 0u);
    EXPECT_EQ(gui(slot::alloc_button).v0, 0u);
    (void)hold;
}

TEST_F(GuiToolkitCase, InitGivesTheContextItsFirstValues) {
    // The bounds are inclusive, 0 to 319 and 0 to 239 for a 320 x 240 screen, and the pointer
    // starts at half the size, 160 and 120. Its position is held as a float too, which keeps the
    // parts of a pixel a slow stick adds up.
    EXPECT_EQ(rect_at(context_ + ugui::context::bound_x0), (Rect{0, 319, 0, 239}));
    EXPECT_EQ(s16(context_ + ugui::context::cursor_x), 160);
    EXPECT_EQ(s16(context_ + ugui::context::cursor_y), 120);
    EXPECT_EQ(float_at(context_ + ugui::context::cursor_xf), 160.0f);
    EXPECT_EQ(ram.read_u32(context_ + ugui::context::select_mask), 0x8000u);
    EXPECT_EQ(ram.read_u32(context_ + ugui::context::cancel_mask), 0x4000u);
    EXPECT_EQ(ram.read_u32(context_ + ugui::context::axis_y), 1u);
    EXPECT_EQ(s16(context_ + ugui::context::font_id), -1);
    EXPECT_EQ(ram.read_u8(context_ + ugui::context::cursor_visible), 1u);
    // While this is set the next update measures and places strips, titles and buttons anew. Tests
    // that rely on the fixed places given by the add calls clear it before their first frame.
    EXPECT_EQ(ram.read_u8(context_ + ugui::context::layout_pending), 1u);
    // Every pool is reset: slider panels centred, curve editors' titles from the image's format.
    const uint32_t s = cell(ugui::state::sliders);
    // All three default panels are centred on (160, 120): the slider is 180 x 40, the curve editor
    // 160 x 160 and the vector editor 180 x 80.
    EXPECT_EQ(rect_at(s + ugui::slider::x0), (Rect{70, 250, 100, 140}));
    EXPECT_EQ(float_at(s + ugui::slider::min_value), 1.0f);
    // 17 is 0x11: bit 4 shows the value as text and bit 0 picks the float format, as the value
    // text test below checks.
    EXPECT_EQ(s16(s + ugui::slider::flags), 17);
    const uint32_t curve = cell(ugui::state::curve_editors);
    EXPECT_EQ(rect_at(curve + ugui::curve_editor::x0), (Rect{80, 240, 40, 200}));
    EXPECT_EQ(rect_at(cell(ugui::state::vector_editors) + ugui::vector_editor::x0), (Rect{70, 250, 80, 160}));
    // STRG is a spy and formats nothing, so the title is checked by the arguments of the first
    // print: the image's format and the first curve name.
    const SpyCall title = calls_to(four_cc("STRG"), ugui::strg_slot::print).front();
    EXPECT_EQ(title.word(1), cell(ugui::state::curve_title_format));
    EXPECT_EQ(title.word(2), cell(ugui::state::curve_first_name));
    EXPECT_EQ(ram.read_u8(curve + ugui::curve_editor::first_name), 'A'); // "alpha~x" upper-cased
}

// The count starts at port 0 and stops at the first gap: with 0 and 2 present the answer is 0, and
// with 1, 2 and 3 but no 0 it is 0xFF, the same as with no pad at all.
TEST_F(GuiToolkitCase, PortIsTheHighestOfTheUnbrokenRunFromPortZero) {
    const struct {
        std::set<uint32_t> present;
        uint8_t port;
    } cases[] = {{{0, 1}, 1}, {{0, 2}, 0}, {{}, 0xFF}, {{1, 2, 3}, 0xFF}, {{0, 1, 2, 3}, 3}};
    for (const auto& c : cases) {
        pad_.present_ports = c.present;
        // The port is chosen inside init, so the set of present ports has to be in place before
        // the call. Running init again on the same context replaces the port found for the row
        // before.
        gui(slot::init, {context_});
        EXPECT_EQ(ram.read_u8(context_ + ugui::context::port), c.port);
    }
}

// The known keys are 1, 2, 16, 17 and 18. A key counts by its low 16 bits, so 0x10002 acts as key
// 2, and the port is stored as one byte, so 0x102 becomes 2.
TEST_F(GuiToolkitCase, SetParamChangesOnlyItsFiveKeys) {
    const struct {
        uint32_t key, value, field, expected;
        bool byte;
    } cases[] = {
        {1, 0x20, ugui::context::select_mask, 0x20, false}, {2, 0x10, ugui::context::cancel_mask, 0x10, false},
        {16, 0x102, ugui::context::port, 2, true},          {17, 1, ugui::context::axis_x, 1, false},
        {18, 0, ugui::context::axis_y, 0, false},           {3, 0x99, ugui::context::select_mask, 0x20, false},
        {19, 7, ugui::context::select_mask, 0x20, false},   {0x10002, 0x30, ugui::context::cancel_mask, 0x30, false},
    };
    // The rows build on each other in one context. Keys 3 and 19 are checked against the 0x20 that
    // the first row left in the select mask, so moving them ahead of it would break them.
    for (const auto& c : cases) {
        gui(slot::set_param, {context_, c.key, c.value});
        EXPECT_EQ(c.byte ? ram.read_u8(context_ + c.field) : ram.read_u32(context_ + c.field), c.expected) << c.key;
    }
}

// Five pools answer their own size when full, an index one past the last record, while the menu
// strips answer -1. A caller therefore has to compare with the right value for the pool it asks.
TEST_F(GuiToolkitCase, PoolsAnswerTheirSentinelWhenFullAndClaimNothing) {
    const struct {
        uint32_t alloc;
        int32_t count;
        int32_t full;
    } pools[] = {{slot::alloc_button, 120, 120},   {slot::alloc_menu_strip, 8, -1},       {slot::alloc_menu, 50, 50},
                 {slot::alloc_slider, 135, 135},   {slot::alloc_curve_editor, 20, 20},    {slot::alloc_vector_editor, 10, 10}};
    for (const auto& pool : pools) {
        for (int32_t i = 0; i < pool.count; ++i) {
            // Claims go up from index 0, which holds because nothing has been claimed in this
            // context yet.
            ASSERT_EQ(static_cast<int32_t>(gui(pool.alloc).v0), i);
        }
        EXPECT_EQ(static_cast<int32_t>(gui(pool.alloc).v0), pool.full) << pool.alloc;
    }
    // Freed records are claimed again first; the full answer passed to a free harms no
    // neighbouring record.
    gui(slot::free_slider, {7});
    // Slider 7 is now the pool's one free record, so getting 7 back shows that a claim looks for a
    // free record and does not just count upwards.
    EXPECT_EQ(gui(slot::alloc_slider).v0, 7u);
    // Index 135 is one past the last slider, so a free that did not check its range would write
    // beyond the pool. The halfword read before and after the call lies in the first curve editor
    // and must not change.
    const uint32_t curve0_state = cell(ugui::state::curve_editors + ugui::curve_editor::state);
    const uint16_t before = ram.read_u16(cell(ugui::state::curve_editors + 0x1E));
    gui(slot::free_slider, {135});
    EXPECT_EQ(ram.read_u16(cell(ugui::state::curve_editors + 0x1E)), before);
    // Record 10 of the vector editors would be the module pointers: STRG's handle stays.
    gui(slot::free_vector_editor, {10});
    EXPECT_EQ(ram.read_u32(cell(ugui::state::strings)), get(four_cc("STRG")));
    // The first curve editor was claimed by the loop above and its state is still 1, so neither of
    // the two out-of-range frees released it.
    EXPECT_EQ(ram.read_u16(curve0_state), 1u);
}

// Lower-case letters and the opening brace both move down by 0x20 in ASCII: 'a' 0x61 becomes 'A'
// 0x41 and '{' 0x7B becomes '[' 0x5B. Digits, '_' and '!' stay as they are.
TEST_F(GuiToolkitCase, NamesAreUpperCasedAndBracesBecomeBrackets) {
    const uint32_t button = gui(slot::get_button, {gui(slot::alloc_button).v0}).v0;
    gui(slot::set_button_label, {button, text("abc{Z_09xyz!tail")});
    // The label has sixteen characters and the field twelve bytes, so "tail" is dropped and no
    // terminator is stored. Code that reads a label of full length has to stop by count.
    EXPECT_EQ(ram.read_bytes(button, 12), (std::vector<uint8_t>{'A', 'B', 'C', '[', 'Z', '_', '0', '9', 'X', 'Y', 'Z', '!'}));
    EXPECT_EQ(ram.read_u16(button + ugui::button::state), 1u); // the copy takes exactly 12 bytes
}

TEST_F(GuiToolkitCase, StripsMenusAndButtonsTakeTheirFixedPlaces) {
    uint32_t menu = 0;
    uint32_t button = 0;
    const uint32_t strip = build_menu(&menu, &button, 2);
    // Places are counted from the top of a screen whose y points up. The strip fills the top row,
    // 227 to 239, the first button hangs below it at 216 to 227 and the second is 12 lower at 204
    // to 215.
    EXPECT_EQ(rect_at(strip + ugui::strip::x0), (Rect{0, 319, 227, 239}));
    EXPECT_EQ(rect_at(menu + ugui::menu::x0), (Rect{6, 71, 227, 239}));
    EXPECT_EQ(s16(menu + ugui::menu::width), 65);
    EXPECT_EQ(rect_at(button + ugui::button::x0), (Rect{6, 70, 216, 227}));
    EXPECT_EQ(rect_at(ram.read_u32(menu + ugui::menu::buttons + 4) + ugui::button::x0), (Rect{6, 70, 204, 215}));
    const uint32_t second_menu = gui(slot::get_menu, {gui(slot::alloc_menu).v0}).v0;
    EXPECT_EQ(gui(slot::add_menu, {strip, second_menu}).v0, 1u);
    // The second title starts 3 pixels after the first one's right edge, 71 + 3. These are
    // provisional places: the measured layout replaces them with ones taken from the text's width.
    EXPECT_EQ(s16(second_menu + ugui::menu::x0), 74);
    // The second strip a row lower; a full context, strip or menu ignores one more.
    const uint32_t strip2 = gui(slot::get_menu_strip, {gui(slot::alloc_menu_strip).v0}).v0;
    EXPECT_EQ(gui(slot::add_strip, {context_, strip2}).v0, 1u);
    EXPECT_EQ(rect_at(strip2 + ugui::strip::x0), (Rect{0, 319, 215, 227}));
    // The context starts with its array of strip pointers. Filling entries 2 to 19 by hand makes
    // it full without claiming more strips, as the pool holds just 8.
    for (uint32_t k = 2; k < 20; ++k) {
        ram.write_u32(context_ + 4 * k, strip2);
    }
    EXPECT_EQ(gui(slot::add_strip, {context_, strip2}).v0, 20u);
    for (uint32_t k = 2; k < 12; ++k) {
        ram.write_u32(strip + ugui::strip::menus + 4 * k, menu);
    }
    // An add answers the index it filled, or the array's size when nothing is free: 20 strips, 12
    // menus or 80 buttons.
    EXPECT_EQ(gui(slot::add_menu, {strip, second_menu}).v0, 12u);
    // The count is still 2 although all twelve entries are in use, because the test wrote the
    // pointers directly. The add was nevertheless refused, so it is the entries that decide
    // whether the strip is full, not the count.
    EXPECT_EQ(s16(strip + ugui::strip::menu_count), 2);
    for (uint32_t k = 2; k < 80; ++k) {
        ram.write_u32(menu + ugui::menu::buttons + 4 * k, button);
    }
    EXPECT_EQ(gui(slot::add_button, {menu, button}).v0, 80u);
    EXPECT_EQ(s16(menu + ugui::menu::button_count), 2);
}

// The stick's value is squared with its sign kept, then scaled to 240 pixels a second: at 60
// frames a second full stick gives 4 pixels and half stick 0.25 x 4 = 1. The pad's left and right
// move by one pixel whatever the stick does.
TEST_F(GuiToolkitCase, PointerMovesWithTheShapedStickAndStaysInsideTheBounds) {
    ram.write_u8(context_ + ugui::context::layout_pending, 0);
    const struct {
        float stick_x;
        uint32_t pressed;
        int16_t moved;
    } cases[] = {{1.0f, 0, 4}, {0.5f, 0, 1}, {-1.0f, 0, -4}, {0.0f, ugui::pad::left, -1}, {0.0f, ugui::pad::right, 1}};
    for (const auto& c : cases) {
        // Each row starts from the middle again so that the moves do not add up from row to row.
        put_cursor(160, 120);
        frame(c.stick_x, 0.0f, c.pressed);
        EXPECT_EQ(s16(context_ + ugui::context::cursor_x), 160 + c.moved) << c.stick_x;
    }
    // The limits lie one pixel inside the bounds: 23 to 296 lets the pointer reach 24 to 295, and
    // 17 to 222 lets it reach 18 to 221.
    gui(slot::set_bounds, {context_, 23, 296, 17, 222});
    const struct {
        float x, y;
        int16_t cx, cy;
    } clamps[] = {{-1.0f, -1.0f, 24, 18}, {1.0f, 1.0f, 295, 221}};
    for (const auto& c : clamps) {
        // A hundred frames at 4 pixels would cover 400, more than the width of the bounds, so the
        // pointer has surely been pushed against both limits.
        for (int i = 0; i < 100; ++i) {
            frame(c.x, c.y);
        }
        EXPECT_EQ(s16(context_ + ugui::context::cursor_x), c.cx);
        EXPECT_EQ(s16(context_ + ugui::context::cursor_y), c.cy);
    }
}

TEST_F(GuiToolkitCase, FrozenPointerStaysButTheEventIsStillMade) {
    ram.write_u8(context_ + ugui::context::layout_pending, 0);
    // This is the same freeze an open editor puts on the pointer, so that the stick can move a
    // value without dragging the pointer along.
    gui(slot::freeze_pointer, {1});
    frame(1.0f, 1.0f, 0x8000 | 0x4000);
    EXPECT_EQ(s16(context_ + ugui::context::cursor_x), 160);
    EXPECT_EQ(ram.read_u32(context_ + ugui::context::event), 2u); // cancel wins
    // The shaped stick is still stored in the context during the freeze; without it an open editor
    // would have no movement to work with.
    EXPECT_EQ(float_at(context_ + ugui::context::stick_x), 1.0f);
    frame(-0.5f, 0.0f, 0x8000);
    EXPECT_EQ(ram.read_u32(context_ + ugui::context::event), 1u);
    EXPECT_EQ(float_at(context_ + ugui::context::stick_x), -0.25f); // squared, sign kept
}

// Opening takes one level a frame, because a strip updates its menus only once it is open itself.
// A test or game that places the pointer on a title must run two frames before the menu is open.
TEST_F(GuiToolkitCase, HoverOpensTheStripThenTheMenuThenTheButton) {
    uint32_t menu = 0;
    uint32_t button = 0;
    build_menu(&menu, &button, 2);
    // Keeps the places given by the add calls, title 6 to 71 and button 6 to 70; a measuring
    // layout in the first frame would move them away from the coordinates used here.
    ram.write_u8(context_ + ugui::context::layout_pending, 0);
    const uint32_t strip = ram.read_u32(context_);
    put_cursor(71, 233); // the menu title's right edge
    frame(0, 0);
    EXPECT_EQ(s16(strip + ugui::strip::state), 2);
    EXPECT_EQ(s16(menu + ugui::menu::state), 1); // its menus are first updated next frame
    frame(0, 0);
    EXPECT_EQ(s16(menu + ugui::menu::state), 2);
    put_cursor(70, 216); // the first button's corner, off the strip's row
    frame(0, 0);
    // The point (70, 216) is the button's x1 and y0, so the edges belong to the rectangle.
    EXPECT_EQ(s16(button + ugui::button::state), ugui::button_state::hovered);
    EXPECT_EQ(s16(menu + ugui::menu::hovered), 0);
    EXPECT_EQ(s16(strip + ugui::strip::hovered), 0);
    // The pointer has left the strip's row, yet the strip stays open since one of its menus is
    // still hovered. Otherwise the way down to a button would close the menu.
    EXPECT_EQ(s16(strip + ugui::strip::state), 2);
    put_cursor(72, 216); // one past the button and the title
    frame(0, 0);
    // Closing, unlike opening, goes through all three levels in a single frame.
    EXPECT_EQ(s16(button + ugui::button::state), ugui::button_state::idle);
    EXPECT_EQ(s16(menu + ugui::menu::state), 1);
    EXPECT_EQ(s16(strip + ugui::strip::state), 1);
}

TEST_F(GuiToolkitCase, ButtonEventsChooseStateAndCallback) {
    const uint32_t button = gui(slot::get_button, {gui(slot::alloc_button).v0}).v0;
    gui(slot::set_button_rect, {button, 10, 20, 30, 40});
    EXPECT_EQ(s16(button + ugui::button::width), 10);
    // Callbacks: a spy slot's address stands in for a game function.
    const uint32_t hover = ram.read_u32(get(four_cc("STRG")) + 4 * 20);
    // Slots 20 and 21 are used just to tell the two callbacks apart in the log; a spy call records
    // its slot number.
    const uint32_t select = ram.read_u32(get(four_cc("STRG")) + 4 * 21);
    gui(slot::set_button_callback, {button, 2, hover});
    gui(slot::set_button_callback, {button, 3, select});
    // 5 is not a callback key. The value must not end up in a callback field, which the last line
    // of the test checks for cancel.
    gui(slot::set_button_callback, {button, 5, 0xDEAD});
    const struct {
        int16_t x, y;
        uint32_t event;
        int16_t state;
        uint32_t result;
        uint32_t called_slot;
    } cases[] = {{20, 40, 0, 2, 1, 20}, {20, 40, 3, 3, 1, 21}, {15, 35, 2, 4, 1, 0}, {21, 40, 1, 1, 0, 0},
                 {20, 41, 0, 1, 0, 0}};
    // The rectangle includes its edges: (20, 40) is inside, while (21, 40) and (20, 41) are
    // outside and put the button back to idle with result 0, whatever the event. In the third row
    // the button takes state 4 but no cancel callback is set, so the spy sees no call.
    for (const auto& c : cases) {
        // Without this the count of STRG calls would include those of the rows before.
        spy_calls().clear();
        EXPECT_EQ(gui(slot::update_button, {button, 0, static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y), c.event, 0, 0}).v0,
                  c.result);
        EXPECT_EQ(s16(button + ugui::button::state), c.state);
        const std::vector<SpyCall> calls = calls_to(four_cc("STRG"));
        ASSERT_EQ(calls.size(), c.called_slot != 0 ? 1u : 0u);
        if (c.called_slot != 0) {
            EXPECT_EQ(calls[0].slot, c.called_slot);
            EXPECT_EQ(calls[0].word(0), button);
        }
    }
    EXPECT_EQ(ram.read_u32(button + ugui::button::on_cancel), 0u);
}

TEST_F(GuiToolkitCase, LayoutPlacesTitlesByWidthAndColumnsTowardsTheCentre) {
    const uint32_t strip = gui(slot::get_menu_strip, {gui(slot::alloc_menu_strip).v0}).v0;
    gui(slot::add_strip, {context_, strip});
    uint32_t menus[2];
    const char* titles[2] = {"abcde", "abcdefghi"}; // 30 and 54 pixels
    for (int j = 0; j < 2; ++j) {
        menus[j] = gui(slot::get_menu, {gui(slot::alloc_menu).v0}).v0;
        gui(slot::set_menu_name, {menus[j], text(titles[j])});
        gui(slot::add_menu, {strip, menus[j]});
    }
    const uint32_t button = gui(slot::get_button, {gui(slot::alloc_button).v0}).v0;
    gui(slot::set_button_label, {button, text("abcdefghij")}); // 60 pixels
    gui(slot::add_button, {menus[1], button});
    const uint32_t curve = gui(slot::get_curve_editor, {gui(slot::alloc_curve_editor).v0}).v0;
    gui(slot::attach_curve_editor, {button, curve});
    gui(slot::layout, {context_});
    // A title spans its text plus 8: -2 + 30 + 8 = 36. The next one starts a pixel later, at 37,
    // and ends at 37 + 54 + 8 = 99, so the order in which menus were added decides their places.
    EXPECT_EQ(rect_at(menus[0] + ugui::menu::x0), (Rect{-2, 36, 227, 239}));
    EXPECT_EQ(rect_at(menus[1] + ugui::menu::x0), (Rect{37, 99, 227, 239}));
    // Centre 68 against the strip's 159, width 320: shift = trunc(-91 / 320 * 60 / 2) = -8.
    EXPECT_EQ(rect_at(button + ugui::button::x0), (Rect{44, 108, 216, 227}));
    // Left half: the room to the bound is 319 - 108 - 20 = 191, clamped to 160.
    EXPECT_EQ(rect_at(curve + ugui::curve_editor::x0), (Rect{118, 278, 40, 200}));
    // The last font set is -1, the value init gives the context's font_id.
    EXPECT_EQ(calls_to(four_cc("FONT"), ugui::font_slot::set).back().word(0), 0xFFFFFFFFu);
}

TEST_F(GuiToolkitCase, AttachedEditorsTakeTheirFirstPanels) {
    const uint32_t button = gui(slot::get_button, {gui(slot::alloc_button).v0}).v0;
    const uint32_t s = gui(slot::get_slider, {gui(slot::alloc_slider).v0}).v0;
    const uint32_t v = gui(slot::get_vector_editor, {gui(slot::alloc_vector_editor).v0}).v0;
    const uint32_t c = gui(slot::get_curve_editor, {gui(slot::alloc_curve_editor).v0}).v0;
    gui(slot::attach_slider, {button, s});
    gui(slot::attach_vector_editor, {button, v});
    // Attaching moves the panels from the middle of the screen to its lower part: both keep their
    // 180 pixels of width and start at y 22.
    EXPECT_EQ(rect_at(s + ugui::slider::x0), (Rect{70, 250, 22, 48}));
    EXPECT_EQ(rect_at(v + ugui::vector_editor::x0), (Rect{70, 250, 22, 82}));
    const struct {
        int16_t x0, x1;
        Rect expected;
    } curves[] = {{10, 74, {84, 244, 40, 200}}, {200, 264, {30, 190, 40, 200}}, {150, 170, {80, 240, 40, 200}}};
    // The curve editor's place is worked out from the button's rectangle at the moment of
    // attaching, so the rectangle is set first. Beside a button on the left it starts 10 past x1,
    // 74 + 10 = 84; beside one on the right it ends 10 before x0, 200 - 10 = 190; the middle one
    // gets a centred panel, 80 to 240.
    for (const auto& k : curves) {
        gui(slot::set_button_rect, {button, static_cast<uint32_t>(k.x0), static_cast<uint32_t>(k.x1), 0, 12});
        gui(slot::attach_curve_editor, {button, c});
        EXPECT_EQ(rect_at(c + ugui::curve_editor::x0), k.expected);
    }
}

TEST_F(GuiToolkitCase, CentredTextTruncatesItsHalves) {
    const struct {
        const char* text;
        int16_t x0, x1;
        int32_t x, y;
    } cases[] = {{"abcde", 10, 110, 44, 25}, {"abcdefghijklmnopq", 10, 111, 9, 25}};
    // At 6 pixels a letter the texts are 30 and 102 wide in spans of 100 and 101. The expected x
    // is x0 plus half the leftover, truncated towards zero, less 1: 10 + 35 - 1 = 44, and 10 + 0 -
    // 1 = 9 where the leftover is -1.
    for (const auto& c : cases) {
        spy_calls().clear();
        const uint32_t t = text(c.text);
        gui(slot::draw_text_centred, {static_cast<uint32_t>(c.x0), static_cast<uint32_t>(c.x1), 20, 40, t, 0x1FF, 2, 3, 4});
        const SpyCall colour = calls_to(four_cc("FONT"), ugui::font_slot::set_colour).at(0);
        // Red was passed as 0x1FF and arrives as 0xFF: the colour is cut to a byte, not clamped or
        // refused.
        EXPECT_EQ(colour.registers(), (std::array<uint32_t, 4>{0xFF, 2, 3, 4}));
        const SpyCall drawn = calls_to(four_cc("FONT"), ugui::font_slot::print).at(0);
        EXPECT_EQ(static_cast<int32_t>(drawn.word(0)), c.x);
        EXPECT_EQ(static_cast<int32_t>(drawn.word(1)), c.y);
        EXPECT_EQ(drawn.word(2), t);
    }
}

// The shades are worked out one from another, not each from the centre. A component at or below 20
// stays as it is, so 44 goes 24, 4, 4, 4 while 255 in the same colour keeps falling to 175.
TEST_F(GuiToolkitCase, PanelEdgesDarkenInTurnDownToTheFloor) {
    const struct {
        std::array<uint32_t, 4> colour;
        std::array<std::array<int32_t, 3>, 5> pieces;
    } cases[] = {
        {{10, 30, 100, 255}, {{{10, 30, 100}, {10, 10, 80}, {10, 10, 60}, {10, 10, 40}, {10, 10, 20}}}},
        {{44, 148, 255, 255}, {{{44, 148, 255}, {24, 128, 235}, {4, 108, 215}, {4, 88, 195}, {4, 68, 175}}}},
    };
    for (const auto& c : cases) {
        spy_calls().clear();
        draw_panel(10, 50, 20, 40, 3, c.colour);
        const auto v = vertices();
        // A panel is five quads of four corners, each sent as a fan of its own, which is why the
        // mark and draw counts below are 5.
        ASSERT_EQ(v.size(), 20u);
        EXPECT_EQ(calls_to(four_cc("DGEO"), ugui::dgeo_slot::mark_fan).size(), 5u);
        EXPECT_EQ(calls_to(four_cc("DGEO"), ugui::dgeo_slot::draw_fan).size(), 5u);
        for (size_t piece = 0; piece < 5; ++piece) {
            for (size_t corner = 0; corner < 4; ++corner) {
                const auto& vertex = v[4 * piece + corner];
                EXPECT_EQ((std::array<int32_t, 3>{vertex[2], vertex[3], vertex[4]}), c.pieces[piece]);
                EXPECT_EQ(vertex[5], 255);
            }
        }
    }
    // Centre, then the y1, x0, y0 and x1 edges, each corner in order.
    const auto v = vertices();
    // The edges are trapezoids that run from the outer rectangle to the one 3 pixels inside it, so
    // neighbours meet along the diagonals, for example from (10, 40) to (13, 37), and do not
    // overlap.
    const std::vector<std::pair<int32_t, int32_t>> corners = {
        {13, 23}, {47, 23}, {47, 37}, {13, 37}, {50, 40}, {10, 40}, {13, 37}, {47, 37}, {10, 20}, {13, 23},
        {13, 37}, {10, 40}, {10, 20}, {50, 20}, {47, 23}, {13, 23}, {50, 20}, {50, 40}, {47, 37}, {47, 23}};
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ((std::pair<int32_t, int32_t>{v[i][0], v[i][1]}), corners[i]) << i;
    }
}

TEST_F(GuiToolkitCase, PointerAlternatesWhiteAndBlack) {
    // The shade flips with each draw and the flip is kept in the module between calls. Drawing the
    // pointer an extra time would therefore change the colour the next frame shows.
    for (const int32_t shade : {255, 0, 255}) {
        spy_calls().clear();
        gui(slot::draw_pointer, {100, 50});
        const auto v = vertices();
        ASSERT_EQ(v.size(), 6u);
        // The two triangles share the side from the tip to (106, 44), and the tip is exactly the
        // position passed in.
        const std::vector<std::pair<int32_t, int32_t>> corners = {{100, 50}, {106, 37}, {106, 44},
                                                                  {100, 50}, {106, 44}, {113, 44}};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ((std::pair<int32_t, int32_t>{v[i][0], v[i][1]}), corners[i]);
            EXPECT_EQ((std::array<int32_t, 4>{v[i][2], v[i][3], v[i][4], v[i][5]}),
                      (std::array<int32_t, 4>{shade, shade, shade, 127}));
        }
    }
}

TEST_F(GuiToolkitCase, FrameDrawSetsTheScreenUpThenStripsTextAndPointer) {
    build_menu(nullptr, nullptr, 1);
    spy_calls().clear();
    gui(slot::draw, {context_});
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const SpyCall& call : spy_calls()) {
        // Vertex and viewport calls are left out of the order to keep the list short; they are
        // checked on their own further down.
        if (call.tag != four_cc("DGEO") && call.tag != four_cc("GMGR")) {
            order.emplace_back(call.tag, call.slot);
        }
    }
    namespace fm = ugui::fmtx_slot;
    namespace st = ugui::stat_slot;
    namespace ft = ugui::font_slot;
    // The state is pushed before the fog and flags are changed and popped after the font's flush,
    // so the queued text is still drawn under the toolkit's settings. A single print appears, for
    // the title: the menu is closed and its button's label is not drawn.
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {four_cc("FMTX"), fm::ortho_2d}, {four_cc("FMTX"), fm::set_projection},
                         {four_cc("FMTX"), fm::identity}, {four_cc("FMTX"), fm::set_view},
                         {four_cc("STAT"), st::push}, {four_cc("STAT"), st::set_fog},
                         {four_cc("STAT"), st::set_flags}, {four_cc("STAT"), st::clear_flags},
                         {four_cc("FONT"), ft::get_text_width}, {four_cc("FONT"), ft::get_line_height},
                         {four_cc("FONT"), ft::set_colour}, {four_cc("FONT"), ft::print},
                         {four_cc("FONT"), ft::flush}, {four_cc("STAT"), st::pop}}));
    const SpyCall ortho = calls_to(four_cc("FMTX"), fm::ortho_2d).at(0);
    EXPECT_EQ(ortho.single_word(1), -0.5f);
    // The projection runs from half a unit before 0 to half a unit past 320, 321 units in all,
    // while the viewport below takes the inclusive edges 0 and 319.
    EXPECT_EQ(ortho.single_word(2), 320.5f);
    EXPECT_EQ(ortho.single_word(3), -0.5f);
    EXPECT_EQ(ortho.single_word(4), 240.5f);
    EXPECT_EQ(calls_to(four_cc("STAT"), st::set_flags).at(0).word(0), 0x04800FFFu);
    EXPECT_EQ(calls_to(four_cc("STAT"), st::clear_flags).at(0).word(0), 0x9A640000u);
    EXPECT_EQ(calls_to(four_cc("GMGR"), ugui::gmgr_slot::push_viewport).at(0).registers(),
              (std::array<uint32_t, 4>{0, 319, 0, 239}));
    // A strip panel (20 vertices) then the pointer (6); none while an editor holds the stick.
    EXPECT_EQ(vertices().size(), 26u);
    gui(slot::freeze_pointer, {1});
    spy_calls().clear();
    gui(slot::draw, {context_});
    EXPECT_EQ(vertices().size(), 20u);
}

// The knob starts at x0 + 8 = 18 and travels the panel's width less 22, here 78 pixels: 0.5 gives
// 18 + 39 = 57. A value beyond the range is not held back when drawing, so 2.0 gives 18 + 156 =
// 174.
TEST_F(GuiToolkitCase, SliderKnobSitsWhereTheValueSays) {
    const uint32_t s = slider_at(10, 110, 0, 30);
    ram.write_u16(s + ugui::slider::state, 2);
    ram.write_u16(s + ugui::slider::flags, 0);
    // The maximum lies right after the minimum in the record, so the pair is written in one go.
    put_floats(s + ugui::slider::min_value, {0.0f, 1.0f});
    const struct {
        float value;
        int32_t knob;
    } cases[] = {{0.0f, 18}, {1.0f, 96}, {2.0f, 174}, {0.5f, 57}};
    for (const auto& c : cases) {
        ram.write_f32(s + ugui::slider::value, c.value);
        EXPECT_EQ(knob_left(s), c.knob) << c.value;
    }
    // The track: the second panel.
    const auto v = vertices();
    // Vertex 20 is the first corner of the track's centre piece, which lies 2 inside the track's
    // own corner at (15, 11).
    EXPECT_EQ((std::pair<int32_t, int32_t>{v[20][0], v[20][1]}), (std::pair<int32_t, int32_t>{17, 13}));
    put_floats(s + ugui::slider::min_value, {3.0f, 3.0f});
    // With equal limits there is no range to divide by; the knob then stands in the middle of its
    // travel.
    EXPECT_EQ(knob_left(s), 57);
}

TEST_F(GuiToolkitCase, IntegerSliderKeepsAFractionAndShowsWholeSteps) {
    const uint32_t s = slider_at(10, 110, 0, 30);
    const uint32_t variable = alloc(4);
    ram.write_u16(s + ugui::slider::state, 2);
    ram.write_u16(s + ugui::slider::flags, 2);
    ram.write_u32(s + ugui::slider::bound_variable, variable);
    put_floats(s + ugui::slider::min_value, {0.0f, 10.0f});
    const struct {
        float value;
        int32_t variable;
        float kept, shown;
        int32_t knob;
    } cases[] = {{2.2f, 2, 2.2f, 2.0f, 18 + 15}, {2.2f, 5, 5.0f, 5.0f, 18 + 39}, {-2.5f, -2, -2.5f, -3.0f, 18 - 15}};
    // The kept value is replaced when its whole part differs from the variable: 2.2 stays against
    // 2 but becomes 5 against 5. The knob follows the whole number, trunc(78 x 2 / 10) = 15. In
    // the last row -2.5 matches -2, which puts the knob 15 to the left, while the shown value is
    // -3.
    for (const auto& c : cases) {
        ram.write_f32(s + ugui::slider::value, c.value);
        ram.write_u32(variable, static_cast<uint32_t>(c.variable));
        EXPECT_EQ(knob_left(s), c.knob) << c.value;
        EXPECT_EQ(float_at(s + ugui::slider::value), c.kept);
        EXPECT_EQ(float_at(s + ugui::slider::shown_value), c.shown);
    }
}

TEST_F(GuiToolkitCase, SliderValueTextUsesTheImageFormats) {
    const uint32_t s = slider_at(10, 110, 0, 30);
    ram.write_f32(s + ugui::slider::value, 1.5f);
    ram.write_f32(s + ugui::slider::shown_value, 2.0f);
    const struct {
        uint16_t flags;
        std::vector<uint32_t> formats;
    } cases[] = {{0x11, {ugui::state::float_format}}, {0x12, {ugui::state::integer_format}},
                 {0x13, {ugui::state::float_format, ugui::state::integer_format}}, {0x01, {}}};
    // Bit 4 turns the text on, bit 0 asks for the float format and bit 1 for the integer one. With
    // both, two prints are made, float first; without bit 4 the others print nothing.
    for (const auto& c : cases) {
        ram.write_u16(s + ugui::slider::flags, c.flags);
        spy_calls().clear();
        gui(slot::draw_slider, {s});
        const auto calls = calls_to(four_cc("STRG"), ugui::strg_slot::print);
        ASSERT_EQ(calls.size(), c.formats.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].word(1), cell(c.formats[i]));
        }
        if (c.flags == 0x11) {
            // A float passed to a variadic print is widened to a double, which takes two words
            // with the high one first.
            EXPECT_EQ(std::bit_cast<double>((uint64_t{calls[0].word(2)} << 32) | calls[0].word(3)), 1.5);
        }
        if (c.flags == 0x12) {
            // The integer format gets the shown value, 2, and not the 1.5 held as the slider's
            // value.
            EXPECT_EQ(calls[0].word(2), 2u);
        }
    }
}

TEST_F(GuiToolkitCase, OpenSliderFollowsTheStickAndWritesItsVariable) {
    const uint32_t s = slider_at(10, 110, 0, 30);
    const uint32_t variable = alloc(4);
    ram.write_u32(s + ugui::slider::bound_variable, variable);
    put_floats(s + ugui::slider::min_value, {0.0f, 100.0f});
    ram.write_f32(variable, 10.0f);
    gui(slot::update_slider, {s, 0, bits(1.0f)}); // closed: untouched
    // The variable already holds 10, so the 0 here shows that a closed slider does not even read
    // it.
    EXPECT_EQ(float_at(s + ugui::slider::value), 0.0f);
    ram.write_u16(s + ugui::slider::state, 2);
    gui(slot::update_slider, {s, 0, bits(1.0f)});
    // An open float slider first takes its value from the variable and then adds a quarter of the
    // range a second at full stick: 10 + 100 / 4 / 60, about 10.417.
    EXPECT_NEAR(float_at(variable), 10.0f + 100.0f / 4.0f / 60.0f, 1e-5);
    // Stepped, integer: the pad's right steps by one; the stick 5 steps a second.
    ram.write_u16(s + ugui::slider::flags, 2);
    put_floats(s + ugui::slider::min_value, {0.0f, 10.0f});
    ram.write_f32(s + ugui::slider::value, 3.0f);
    pad_.pressed = ugui::pad::right;
    gui(slot::update_slider, {s, 0, bits(0.0f)});
    // The variable still held the bits of a float before this update, yet the result is 3 + 1. An
    // integer slider's update thus starts from its own value and writes the variable without
    // reading it.
    EXPECT_EQ(ram.read_u32(variable), 4u);
    EXPECT_EQ(float_at(s + ugui::slider::shown_value), 4.0f);
    // The press has to be taken back, since no new frame resets the pad here and the next update
    // would step by one again.
    pad_.pressed = 0;
    ram.write_f32(s + ugui::slider::value, -2.5f);
    put_floats(s + ugui::slider::min_value, {-10.0f, 10.0f});
    gui(slot::update_slider, {s, 0, bits(0.0f)});
    // Even with no input the open slider writes its variable, and -2.5 is stored as -3, the same
    // whole number it shows.
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(variable)), -3);
}

TEST_F(GuiToolkitCase, SelectingAButtonTogglesItsSliderAndTheFreeze) {
    const uint32_t button = gui(slot::get_button, {gui(slot::alloc_button).v0}).v0;
    const uint32_t s = gui(slot::get_slider, {gui(slot::alloc_slider).v0}).v0;
    gui(slot::attach_slider, {button, s});
    const uint32_t callback = ram.read_u32(get(four_cc("STRG")) + 4 * 30);
    ram.write_u32(s + ugui::slider::on_change, callback);
    // Each pass selects the button once: the first opens the slider and sets the freeze, the
    // second closes it and lifts the freeze. The change callback comes once a pass with the new
    // state as its second argument.
    for (const auto& [opened, popup] : std::vector<std::pair<int16_t, uint16_t>>{{2, 1}, {1, 0}}) {
        spy_calls().clear();
        gui(slot::set_button_state, {button, 3});
        gui(slot::draw_button, {button});
        EXPECT_EQ(s16(s + ugui::slider::state), opened);
        EXPECT_EQ(ram.read_u16(cell(ugui::state::popup_active)), popup);
        const auto calls = calls_to(four_cc("STRG"), 30);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].word(1), static_cast<uint32_t>(opened));
    }
    // The same state again calls nothing; a hovered button draws its slider; state 0 draws nothing.
    spy_calls().clear();
    gui(slot::set_slider_state, {s, 1});
    EXPECT_TRUE(calls_to(four_cc("STRG"), 30).empty());
    gui(slot::set_button_state, {button, 2});
    gui(slot::draw_button, {button});
    // 60 vertices are three panels. The slider is closed, so it has no track, but hovering its
    // button is enough to show it.
    EXPECT_EQ(vertices().size(), 20u + 20u + 20u); // button, slider panel, knob
    spy_calls().clear();
    gui(slot::set_button_state, {button, 0});
    gui(slot::draw_button, {button});
    EXPECT_TRUE(vertices().empty());
}

} // namespace
} // namespace gui_toolkit_test
} // namespace engine_test
