// The GUI toolkit's editors on the engine's loader, their neighbours as spies: the
// slider's set-up, the vector editor's range, steps, clamps and panel, and the curve
// editor's set-up, probe, point edits and graph. STRG's spy copies the format into the
// buffer, so every text is as wide as its format and says which format made it.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/kit/guest_arguments.h"
#include "gui_toolkit_world.h"

namespace engine_test {
namespace gui_toolkit_editors_test {
namespace {

namespace ugui = game::engine::gui_toolkit;
namespace slot = ugui::slot;

// The members run x0, x1, y0, y1, the order in which the editors' rect slots take their arguments,
// and not corner by corner. The defaulted comparison lets a whole rectangle be checked in one
// EXPECT_EQ.
struct Rect {
    int32_t x0, x1, y0, y1;
    bool operator==(const Rect&) const = default;
};
using Rgba = std::array<int32_t, 4>;

// Keeps the colour of a panel's centre piece only; the shading of its four edges is not recorded.
struct Panel {
    Rect rect;
    Rgba colour;
};

struct Vertex {
    int32_t x, y;
    Rgba colour;
};

// The colour is the one in force when the text was printed, because FONT receives it in an earlier
// call of its own.
struct Text {
    int32_t x, y;
    std::string text;
    Rgba colour;
};

class GuiEditorCase : public GuiToolkitWorld {
protected:
    void SetUp() override {
        GuiToolkitWorld::SetUp();
        // None of the values to be formatted are expanded, so "=%f" stays three characters
        // whatever number it is given. The tests read the values from the call's words instead.
        spy_behaviours()[{four_cc("STRG"), ugui::strg_slot::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            ram.write_string(args.word(0), text_at(args.word(1)));
            // The closing zero is written at the text's own length, so a short text laid over a
            // longer one in the same buffer still ends where text_at has to stop.
            ram.write_u8(args.word(0) + static_cast<uint32_t>(text_at(args.word(1)).size()), 0);
        };
        // Remembers the colour until the next call. The print spy below stamps it on each text,
        // which ties a text to the last colour set before it.
        spy_behaviours()[{four_cc("FONT"), ugui::font_slot::set_colour}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            colour_ = {static_cast<int32_t>(args.word(0)), static_cast<int32_t>(args.word(1)),
                       static_cast<int32_t>(args.word(2)), static_cast<int32_t>(args.word(3))};
        };
        spy_behaviours()[{four_cc("FONT"), ugui::font_slot::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            printed_.push_back({static_cast<int32_t>(args.word(0)), static_cast<int32_t>(args.word(1)),
                                text_at(args.word(2)), colour_});
        };
        // Entry 30 of STRG's table, at byte 4 x 30 = 120, is an address the toolkit can call like
        // a game function. Each call through it lands in the spy log under STRG slot 30, which is
        // where the tests count callbacks and read their arguments.
        callback_ = ram.read_u32(get(four_cc("STRG")) + 4 * 30); // a spy's slot stands in for a game function
    }

    // Reads guest memory byte by byte up to the first zero, so the address must point at a
    // terminated text.
    std::string text_at(uint32_t address) {
        std::string text;
        for (uint8_t c = ram.read_u8(address); c != 0; c = ram.read_u8(++address)) {
            text += static_cast<char>(c);
        }
        return text;
    }
    std::string image_text(uint32_t offset) { return text_at(cell(offset)); }
    // Measures the raw format, which is right only because STRG's spy does not expand it. Three
    // characters such as "=%f" come to the 18 pixels that the vector panel's expectations use.
    int32_t width_of(uint32_t format) { return font_advance * static_cast<int32_t>(image_text(format).size()); }
    float image_float(uint32_t offset) { return float_at(cell(offset)); }

    // Rebuilds the vertices from DGEO's logged calls, in drawing order. The coordinates are cut to
    // signed halfwords so that negative ones, such as the graph's -80, come out negative; the
    // colour is in words 5 to 8.
    std::vector<Vertex> vertices() {
        std::vector<Vertex> found;
        for (const SpyCall& call : calls_to(four_cc("DGEO"), ugui::dgeo_slot::add_vertex)) {
            found.push_back({static_cast<int16_t>(call.word(0)), static_cast<int16_t>(call.word(1)),
                             {static_cast<int32_t>(call.word(5)), static_cast<int32_t>(call.word(6)),
                              static_cast<int32_t>(call.word(7)), static_cast<int32_t>(call.word(8))}});
        }
        return found;
    }
    /// The panels drawn since the log began: each is five pieces of four vertices, the
    /// centre in the panel's colour, then the y1 edge, the x0, the y0 and the x1 edges.
    std::vector<Panel> panels() {
        const std::vector<Vertex> v = vertices();
        std::vector<Panel> found;
        // Counts in whole groups of 20, so a shorter remainder is dropped. The grouping holds only
        // while panels are all that was drawn; one loose polygon would shift every later group.
        for (size_t at = 0; at + 20 <= v.size(); at += 20) {
            // The outer rectangle comes from the edge pieces: vertex 4, the first of the y1 edge,
            // gives x1 and y1, vertex 5 gives x0, and vertex 12, the first of the y0 edge, gives
            // y0.
            found.push_back({{v[at + 5].x, v[at + 4].x, v[at + 12].y, v[at + 4].y}, v[at].colour});
        }
        return found;
    }
    /// The polygons drawn since the log began, each its corners and their one colour.
    std::vector<std::pair<std::vector<std::pair<int32_t, int32_t>>, Rgba>> polygons() {
        // Reads the same log as panels() but in groups of four, for drawings made of single
        // polygons. A triangle shows up as four corners with one of them repeated.
        const std::vector<Vertex> v = vertices();
        std::vector<std::pair<std::vector<std::pair<int32_t, int32_t>>, Rgba>> found;
        for (size_t at = 0; at + 4 <= v.size(); at += 4) {
            found.push_back({{{v[at].x, v[at].y}, {v[at + 1].x, v[at + 1].y}, {v[at + 2].x, v[at + 2].y},
                              {v[at + 3].x, v[at + 3].y}},
                             v[at].colour});
        }
        return found;
    }
    // Empties the call log and the printed texts together so that both cover the same stretch of
    // calls. The remembered colour is kept, as the toolkit's next text may still rely on it.
    void clear_logs() {
        spy_calls().clear();
        printed_.clear();
    }

    uint32_t callback_ = 0;
    Rgba colour_{};
    std::vector<Text> printed_;
};

// ---- The slider's set-up ------------------------------------------------------------

TEST_F(GuiEditorCase, SliderTakesItsVariableOrItsDefaultAndShowsWholeStepsInIntegerMode) {
    // The alloc slot's answer goes straight into the get slot, which gives the address whose
    // fields the test reads and writes.
    const uint32_t s = gui(slot::get_slider, {gui(slot::alloc_slider).v0}).v0;
    const uint32_t variable = alloc(4);
    // The variable's word is raw bits, and the flags decide how it is read: with 2 or 18 the word
    // 7 is the integer 7, with 17 it is the bit pattern of a float. The fallback of 9 in the bound
    // cases must never appear in the results.
    const struct {
        uint32_t flags;
        bool bound;
        uint32_t variable_word;
        float fallback, value, shown;
    } cases[] = {
        {0x10011, false, 0, 2.5f, 2.5f, 2.5f},          // the flags' low half: continuous, float
        {2, false, 0, 2.5f, 2.5f, 3.0f},                // halves away from zero
        {18, false, 0, -2.5f, -2.5f, -3.0f},
        {2, true, 7, 9.0f, 7.0f, 7.0f},                 // an integer variable
        {18, true, static_cast<uint32_t>(-4), 9.0f, -4.0f, -4.0f},
        {17, true, bits(0.3f), 9.0f, 0.3f, 0.3f},       // a float variable
    };
    for (const auto& c : cases) {
        // Only the low half of the flags is kept: 0x10011 is stored as 0x0011, which is 17, so the
        // first case behaves as the float mode of the last one.
        gui(slot::set_slider_flags, {s, c.flags});
        ram.write_u32(variable, c.variable_word);
        gui(slot::set_slider_value, {s, bits(-10.0f), bits(10.0f), bits(c.fallback), c.bound ? variable : 0});
        EXPECT_EQ(s16(s + ugui::slider::flags), static_cast<int16_t>(c.flags)) << c.flags;
        // The value itself keeps its fraction in integer mode; only the shown value is rounded.
        // With flags 2, a default of 2.5 leaves the value 2.5 and shows 3.
        EXPECT_EQ(float_at(s + ugui::slider::value), c.value) << c.flags << " " << c.bound;
        EXPECT_EQ(float_at(s + ugui::slider::shown_value), c.shown) << c.flags << " " << c.bound;
        EXPECT_EQ(ram.read_u32(s + ugui::slider::bound_variable), c.bound ? variable : 0u);
        EXPECT_EQ(floats_at(s + ugui::slider::min_value, 2), (std::vector<float>{-10.0f, 10.0f}));
    }
    // The callback an open slider's update calls, with the slider.
    gui(slot::set_slider_callback, {s, callback_});
    // The state is written straight into the field, so the check depends on the update alone and
    // not on the slot that opens a slider.
    ram.write_u16(s + ugui::slider::state, ugui::editor_state::open);
    clear_logs();
    gui(slot::update_slider, {s, 0, bits(0.0f)});
    ASSERT_EQ(calls_to(four_cc("STRG"), 30).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("STRG"), 30)[0].word(0), s);
}

// ---- Vector editors -------------------------------------------------------------------

class VectorEditorCase : public GuiEditorCase {
protected:
    // Gives each test a fresh editor with the flags it was created with, which the tests that
    // never set flags rely on.
    void SetUp() override {
        GuiEditorCase::SetUp();
        editor_ = gui(slot::get_vector_editor, {gui(slot::alloc_vector_editor).v0}).v0;
    }
    std::vector<float> components() { return floats_at(editor_ + ugui::vector_editor::components, 3); }
    // Places the values side by side in newly allocated guest memory and returns their address,
    // for use as a default triple or as a bound variable.
    uint32_t floats(std::initializer_list<float> values) {
        const uint32_t address = alloc(4 * static_cast<uint32_t>(values.size()));
        put_floats(address, values);
        return address;
    }
    uint32_t editor_ = 0;
};

// The order of the cases matters: the last one passes neither defaults nor variable and expects
// the components that the third case left behind. In the second case both are given, and the
// variable wins.
TEST_F(VectorEditorCase, ValueSetsTheRangeAndTheComponentsFromTheVariableOrTheDefaults) {
    const uint32_t defaults = floats({0.25f, 0.5f, 0.75f});
    const uint32_t variable = floats({-3.0f, 4.0f, 6.0f});
    const struct {
        uint32_t flags;
        uint32_t defaults, variable;
        float lower, upper;
        std::vector<float> components;
    } cases[] = {
        {1, defaults, 0, 0.0f, 1.0f, {0.25f, 0.5f, 0.75f}},  // a colour's range whatever is given
        {2, defaults, variable, -5.0f, 5.0f, {-3.0f, 4.0f, 6.0f}},
        {0, defaults, 0, -5.0f, 5.0f, {0.25f, 0.5f, 0.75f}},
        {2, 0, 0, -5.0f, 5.0f, {0.25f, 0.5f, 0.75f}},      // no defaults either: the components stay
    };
    for (const auto& c : cases) {
        // The added upper bits must be dropped when the flags are stored, as the halfword check
        // right after shows.
        gui(slot::set_vector_editor_flags, {editor_, c.flags | 0x30000u});
        ASSERT_EQ(s16(editor_ + ugui::vector_editor::flags), static_cast<int16_t>(c.flags));
        // Each case passes -5 to 5. With flags 1 the editor stores 0 to 1 in its place, while
        // flags 0 and 2 keep what was given.
        gui(slot::set_vector_editor_value, {editor_, bits(-5.0f), bits(5.0f), c.defaults, c.variable});
        EXPECT_EQ(floats_at(editor_ + ugui::vector_editor::min_value, 2), (std::vector<float>{c.lower, c.upper}));
        EXPECT_EQ(components(), c.components) << c.flags;
        EXPECT_EQ(ram.read_u32(editor_ + ugui::vector_editor::bound_variable), c.variable);
    }
    gui(slot::set_vector_editor_name, {editor_, text("rgb of the sky{}")});
    // The braces turn into brackets along with the capitals because the same distance separates
    // them: "{" is 0x7B and "[" is 0x5B, 0x20 apart like "a" and "A".
    EXPECT_EQ(text_at(editor_ + ugui::vector_editor::name), "RGB OF THE SKY[]");
    // This address is only stored and compared. No update runs in this test, so nothing calls it.
    gui(slot::set_vector_editor_callback, {editor_, 0x80123456u});
    EXPECT_EQ(ram.read_u32(editor_ + ugui::vector_editor::on_change), 0x80123456u);
}

TEST_F(VectorEditorCase, OpenEditorStepsTheSelectedComponentAndClampsIt) {
    // The expected steps fit a quarter of the range times the stick squared, with its sign kept,
    // times the seconds. Half stick for half a second over 0 to 1 gives 0.25 x 0.25 x 0.5 =
    // 0.03125. Over -2 to 2, a full stick for one second gives 1, so 1.5 would reach 2.5 and stops
    // at 2. A selection of -1 becomes 0 before Z moves it on, hence 1 in the fourth case.
    const struct {
        const char* what;
        int16_t selected;
        uint32_t pressed;
        float lower, upper, stick, dt;
        std::vector<float> before;
        int16_t selected_after;
        std::vector<float> after;
    } cases[] = {
        {"range 0 to 1, half stick, half a second", 0, 0, 0.0f, 1.0f, 0.5f, 0.5f, {0.5f, 0.5f, 0.5f}, 0,
         {0.53125f, 0.5f, 0.5f}},
        {"none selected yet: the first", -1, 0, 0.0f, 1.0f, -1.0f, 1.0f, {0.5f, 0.5f, 0.5f}, 0, {0.25f, 0.5f, 0.5f}},
        {"Z from the last: the first", 2, ugui::pad::z_trigger, 0.0f, 1.0f, 0.0f, 1.0f, {0.1f, 0.2f, 0.3f}, 0,
         {0.1f, 0.2f, 0.3f}},
        {"Z from none: the second", -1, ugui::pad::z_trigger, 0.0f, 1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f}, 1,
         {0.0f, 0.25f, 0.0f}},
        {"past the top", 1, 0, -2.0f, 2.0f, 1.0f, 1.0f, {0.0f, 1.5f, 0.0f}, 1, {0.0f, 2.0f, 0.0f}},
        {"past the bottom", 2, 0, -2.0f, 2.0f, -1.0f, 1.0f, {0.0f, 0.0f, -1.5f}, 2, {0.0f, 0.0f, -2.0f}},
        {"the first range, below its lower end", 0, 0, 1.0f, -1.0f, 0.0f, 1.0f, {0.5f, 0.0f, 0.0f}, 0,
         {1.0f, 0.0f, 0.0f}},
        {"the first range, at its lower end", 0, 0, 1.0f, -1.0f, 0.0f, 1.0f, {1.0f, 0.0f, 0.0f}, 0,
         {-1.0f, 0.0f, 0.0f}},
    };
    // The last two cases use a range whose lower end, 1, lies above its upper end, -1. A value
    // below the lower end goes to 1 and is not tested again, so 0.5 becomes 1. A value already at
    // 1 is not below it but is above -1, so it becomes -1.
    ram.write_u16(editor_ + ugui::vector_editor::state, ugui::editor_state::open);
    gui(slot::set_vector_editor_callback, {editor_, callback_});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fields are poked before every update, so no case inherits the selection, range or
        // components that the case before it left.
        ram.write_u16(editor_ + ugui::vector_editor::selected, static_cast<uint16_t>(c.selected));
        put_floats(editor_ + ugui::vector_editor::min_value, {c.lower, c.upper});
        put_floats(editor_ + ugui::vector_editor::components, {c.before[0], c.before[1], c.before[2]});
        pad_.pressed = c.pressed;
        frame_time_ = c.dt;
        clear_logs();
        // The port is passed as 0x103, and the pad check below must see only its low byte, 3.
        gui(slot::update_vector_editor, {editor_, 0x103, bits(c.stick)});
        EXPECT_EQ(s16(editor_ + ugui::vector_editor::selected), c.selected_after);
        EXPECT_EQ(components(), c.after);
        // The callback every frame, the stick at rest too; the port as a byte.
        ASSERT_EQ(calls_to(four_cc("STRG"), 30).size(), 1u);
        EXPECT_EQ(calls_to(four_cc("STRG"), 30)[0].word(0), editor_);
        EXPECT_EQ(calls_to(four_cc("CONT"), ugui::cont_slot::is_pressed).at(0).registers()[0], 3u);
    }
    // Closed: nothing moves and nothing is called.
    ram.write_u16(editor_ + ugui::vector_editor::state, ugui::editor_state::closed);
    clear_logs();
    gui(slot::update_vector_editor, {editor_, 0, bits(1.0f)});
    // The log must be empty altogether, so a closed editor does not even ask the pad, although the
    // stick is at full.
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(VectorEditorCase, BoundVariableIsReadBeforeTheStepAndWrittenAfterIt) {
    const uint32_t variable = floats({0.1f, 0.2f, 0.3f});
    // Both range ends are passed as zero, yet the step expected below is that of a range of 0 to
    // 1. The editor still has the flags it was created with, under which the given range is
    // replaced by a colour's.
    gui(slot::set_vector_editor_value, {editor_, 0, 0, 0, variable});
    gui(slot::set_vector_editor_state, {editor_, ugui::editor_state::open});
    ram.write_u16(editor_ + ugui::vector_editor::selected, 1);
    put_floats(variable, {0.1f, 0.2f, 0.3f});
    frame_time_ = 0.5f;
    gui(slot::update_vector_editor, {editor_, 0, bits(0.5f)});
    // The sum is computed in single precision, as the components are, so an exact comparison
    // holds. The two components that are not selected must come back bit for bit.
    EXPECT_EQ(floats_at(variable, 3), (std::vector<float>{0.1f, 0.2f + 0.03125f, 0.3f}));
    // Editor and variable must agree after the update; a step kept only in the components would be
    // lost when the variable is next read.
    EXPECT_EQ(components(), floats_at(variable, 3));
}

TEST_F(VectorEditorCase, PanelShowsTrackKnobsSwatchAndReadout) {
    // A knob is 6 wide and its centre travels from 6 inside one end of the track to 6 inside the
    // other, rounded down. On the track 75 to 190 that is 81 to 184: 0.5 falls at 132.5, drawn at
    // 132, so the knob spans 129 to 135. On the wide track 75 to 245 the middle is 160, hence 157
    // to 163 when the ends are equal and no share of the range can be taken.
    const struct {
        const char* what;
        int16_t state, flags, selected;
        float lower, upper;
        std::vector<float> values;
        std::vector<Panel> panels;
        std::vector<Text> texts;
    } cases[] = {
        {"open colour editor, the second component selected", 2, 1, 1, 0.0f, 1.0f, {1.0f, 0.5f, 0.0f},
         {{{70, 250, 22, 82}, {255, 255, 255, 255}},
          {{195, 245, 27, 77}, {255, 127, 0, 255}},
          {{75, 190, 39, 77}, {50, 50, 50, 255}},
          {{181, 187, 65, 75}, {50, 50, 50, 255}},
          {{129, 135, 53, 63}, {255, 255, 255, 255}},
          {{78, 84, 41, 51}, {50, 50, 50, 255}}},
         {{77, 24, "SKY", {0, 0, 0, 255}},
          {(195 + 245 - 18) / 2, 58, "=%f", {255, 255, 255, 255}},
          {(195 + 245 - 18) / 2, 46, "b%d", {255, 255, 255, 255}}}},
        {"a bright colour reads in black", 2, 1, 0, 0.0f, 1.0f, {0.9f, 0.9f, 0.9f},
         {{{70, 250, 22, 82}, {255, 255, 255, 255}},
          {{195, 245, 27, 77}, {229, 229, 229, 255}},
          {{75, 190, 39, 77}, {50, 50, 50, 255}},
          {{170, 176, 65, 75}, {255, 255, 255, 255}},
          {{170, 176, 53, 63}, {50, 50, 50, 255}},
          {{170, 176, 41, 51}, {50, 50, 50, 255}}},
         {{77, 24, "SKY", {0, 0, 0, 255}},
          {(195 + 245 - 18) / 2, 58, "=%f", {0, 0, 0, 255}},
          {(195 + 245 - 18) / 2, 46, "b%d", {0, 0, 0, 255}}}},
        {"closed: a preview without track or readout", 1, 1, 1, 0.0f, 1.0f, {0.2f, 0.2f, 0.2f},
         {{{70, 250, 22, 82}, {213, 215, 37, 255}},
          {{195, 245, 27, 77}, {51, 51, 51, 255}},
          {{98, 104, 65, 75}, {0, 0, 0, 80}},
          {{98, 104, 53, 63}, {0, 0, 0, 80}},
          {{98, 104, 41, 51}, {0, 0, 0, 80}}},
         {{77, 24, "SKY", {0, 0, 0, 255}}}},
        {"equal ends: every knob in the middle, plain values read right of the tracks", 2, 2, 2, 3.0f, 3.0f,
         {7.0f, -7.0f, 0.0f},
         {{{70, 250, 22, 82}, {255, 255, 255, 255}},
          {{75, 245, 39, 77}, {50, 50, 50, 255}},
          {{157, 163, 65, 75}, {50, 50, 50, 255}},
          {{157, 163, 53, 63}, {50, 50, 50, 255}},
          {{157, 163, 41, 51}, {255, 255, 255, 255}}},
         {{77, 24, "SKY", {0, 0, 0, 255}}, {250 - 5 - 18 - 2, 24, "%f!", {0, 0, 0, 255}}}},
        {"no selection yet: no readout", 2, 1, -1, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f},
         {{{70, 250, 22, 82}, {255, 255, 255, 255}},
          {{195, 245, 27, 77}, {0, 0, 0, 255}},
          {{75, 190, 39, 77}, {50, 50, 50, 255}},
          {{78, 84, 65, 75}, {50, 50, 50, 255}},
          {{78, 84, 53, 63}, {50, 50, 50, 255}},
          {{78, 84, 41, 51}, {50, 50, 50, 255}}},
         {{77, 24, "SKY", {0, 0, 0, 255}}}},
    };
    // Given in small letters; the expected title is "SKY" because the name is stored in capitals.
    gui(slot::set_vector_editor_name, {editor_, text("sky")});
    // The arguments are x0, x1, y0, y1. The colour swatch takes x 195 to 245 inside this
    // rectangle, so the track ends at 190 with a swatch and at 245 without one.
    gui(slot::set_vector_editor_rect, {editor_, 70, 250, 22, 82});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No variable is bound in this test, so the components poked here are the ones drawn. The
        // swatch cuts each share of 255 down to a whole number: 0.5 gives 127 and 0.9 gives 229.
        ram.write_u16(editor_ + ugui::vector_editor::state, static_cast<uint16_t>(c.state));
        ram.write_u16(editor_ + ugui::vector_editor::flags, static_cast<uint16_t>(c.flags));
        ram.write_u16(editor_ + ugui::vector_editor::selected, static_cast<uint16_t>(c.selected));
        put_floats(editor_ + ugui::vector_editor::min_value, {c.lower, c.upper});
        put_floats(editor_ + ugui::vector_editor::components, {c.values[0], c.values[1], c.values[2]});
        clear_logs();
        gui(slot::draw_vector_editor, {editor_});
        // The expected order is the frame, the swatch if there is one, the track if the editor is
        // open, and then one knob for each component from the first to the third.
        const std::vector<Panel> drawn = panels();
        // An assertion and not an expectation, since the loop below indexes both lists by the
        // number drawn. The same goes for the texts.
        ASSERT_EQ(drawn.size(), c.panels.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].rect, c.panels[i].rect) << "panel " << i;
            EXPECT_EQ(drawn[i].colour, c.panels[i].colour) << "panel " << i;
        }
        ASSERT_EQ(printed_.size(), c.texts.size());
        for (size_t i = 0; i < printed_.size(); ++i) {
            EXPECT_EQ(printed_[i].text, c.texts[i].text);
            EXPECT_EQ(printed_[i].x, c.texts[i].x) << printed_[i].text;
            EXPECT_EQ(printed_[i].y, c.texts[i].y) << printed_[i].text;
            EXPECT_EQ(printed_[i].colour, c.texts[i].colour) << printed_[i].text;
        }
    }
    // The readout's values: the selected component as a double, then as a byte.
    ram.write_u16(editor_ + ugui::vector_editor::flags, 2);
    ram.write_u16(editor_ + ugui::vector_editor::selected, 2);
    clear_logs();
    gui(slot::draw_vector_editor, {editor_});
    const auto formats = calls_to(four_cc("STRG"), ugui::strg_slot::print);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].word(1), cell(ugui::state::vector_value_format));
    // A double takes two words, the high one first. They follow the buffer and the format, so they
    // are words 2 and 3.
    EXPECT_EQ(std::bit_cast<double>((uint64_t{formats[0].word(2)} << 32) | formats[0].word(3)), 0.0);
    ram.write_u16(editor_ + ugui::vector_editor::flags, 1);
    ram.write_u16(editor_ + ugui::vector_editor::selected, 1);
    put_floats(editor_ + ugui::vector_editor::components, {0.0f, 0.75f, 0.0f});
    clear_logs();
    gui(slot::draw_vector_editor, {editor_});
    const auto colour_formats = calls_to(four_cc("STRG"), ugui::strg_slot::print);
    // A colour editor prints two readouts, the value as it is and then as a byte, while the plain
    // editor above printed one.
    ASSERT_EQ(colour_formats.size(), 2u);
    EXPECT_EQ(std::bit_cast<double>((uint64_t{colour_formats[0].word(2)} << 32) | colour_formats[0].word(3)), 0.75);
    EXPECT_EQ(colour_formats[1].word(1), cell(ugui::state::vector_byte_format));
    // 0.75 x 255 is 191.25, and the fraction is cut off.
    EXPECT_EQ(colour_formats[1].word(2), 191u);
}

TEST_F(VectorEditorCase, BoundVariableShowsOnThePanel) {
    const uint32_t variable = floats({0.0f, 1.0f, 0.0f});
    gui(slot::set_vector_editor_value, {editor_, 0, 0, 0, variable});
    gui(slot::set_vector_editor_rect, {editor_, 70, 250, 22, 82});
    // Changes the variable after it was bound, with no update in between, so only the draw itself
    // can bring the new values into the swatch and the components.
    put_floats(variable, {1.0f, 0.0f, 1.0f});
    gui(slot::draw_vector_editor, {editor_});
    // Index 0 is the frame and index 1 the swatch, which is there because the editor's original
    // flags make it a colour editor.
    EXPECT_EQ(panels().at(1).colour, (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(components(), (std::vector<float>{1.0f, 0.0f, 1.0f}));
}

// ---- The curve editor ----------------------------------------------------------------

struct Pt {
    float x, y;
};

class CurveEditorCase : public GuiEditorCase {
protected:
    void SetUp() override {
        GuiEditorCase::SetUp();
        editor_ = gui(slot::get_curve_editor, {gui(slot::alloc_curve_editor).v0}).v0;
        // Room for the count word and 20 points of two floats each, 4 + 160 bytes. A test that
        // sets a longer curve would write past it.
        curve_ = alloc(4 + 8 * 20);
        // The answers 11 and 4 are neither the selected point nor its neighbours in the tests that
        // edit, so finding one in the selection shows that it came from grph. These spies leave
        // the curve itself unchanged.
        spy_behaviours()[{four_cc("grph"), ugui::grph_slot::insert_point}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 11);
        };
        spy_behaviours()[{four_cc("grph"), ugui::grph_slot::delete_point}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 4);
        };
        // Reads evaluated_ at the time of the call, so a test may change the curve's answer
        // between two draws.
        spy_behaviours()[{four_cc("grph"), ugui::grph_slot::eval}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, evaluated_);
        };
    }
    // Writes the count and then the x, y pairs from byte 4 on. Whatever lies behind the last point
    // stays as it was, which the test of a selection outside the curve makes use of.
    void set_curve(const std::vector<Pt>& points) {
        ram.write_u32(curve_, static_cast<uint32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            put_floats(curve_ + 4 + 8 * static_cast<uint32_t>(i), {points[i].x, points[i].y});
        }
    }
    // Sets the curve before opening the editor, with a probe range of -1 to 1, a default probe of
    // 0 and no variable. Because this clears the probe's binding, a test that wants one has to
    // bind it afterwards.
    void open_on(const std::vector<Pt>& points) {
        set_curve(points);
        gui(slot::set_curve_editor_curve, {editor_, curve_, bits(-1.0f), bits(1.0f), bits(0.0f), 0});
        gui(slot::set_curve_editor_state, {editor_, ugui::editor_state::open});
    }
    void update(float stick = 0.0f) { gui(slot::update_curve_editor, {editor_, 0x100, bits(stick)}); }
    // Counts since the log was last cleared, and only means something once callback_ has been
    // given to the editor.
    size_t callbacks() { return calls_to(four_cc("STRG"), 30).size(); }

    uint32_t editor_ = 0;
    uint32_t curve_ = 0;
    float evaluated_ = 0.0f;
};

TEST_F(CurveEditorCase, ConfigureTakesTheProbeFromItsVariableOrTheDefault) {
    const uint32_t variable = alloc(4);
    ram.write_f32(variable, 0.3f);
    // Values that the configuring call is not given. They must still be there after it, as the
    // range passed is the probe's and not the curve's value range.
    put_floats(editor_ + ugui::curve_editor::value_min, {-7.0f, 7.0f});
    // The case with a variable comes first, so the second one also shows that passing 0 removes a
    // binding and falls back to the default of 0.75.
    const struct {
        uint32_t variable;
        float probe;
    } cases[] = {{variable, 0.3f}, {0, 0.75f}};
    for (const auto& c : cases) {
        gui(slot::set_curve_editor_curve, {editor_, curve_, bits(0.0f), bits(1.0f), bits(0.75f), c.variable});
        EXPECT_EQ(ram.read_u32(editor_ + ugui::curve_editor::curve), curve_);
        EXPECT_EQ(float_at(editor_ + ugui::curve_editor::probe_x), c.probe);
        EXPECT_EQ(floats_at(editor_ + ugui::curve_editor::probe_min, 2), (std::vector<float>{0.0f, 1.0f}));
        EXPECT_EQ(ram.read_u32(editor_ + ugui::curve_editor::probe_variable), c.variable);
        EXPECT_EQ(floats_at(editor_ + ugui::curve_editor::value_min, 2), (std::vector<float>{-7.0f, 7.0f}));
    }
    gui(slot::set_curve_editor_callback, {editor_, 0x80654321u});
    EXPECT_EQ(ram.read_u32(editor_ + ugui::curve_editor::on_change), 0x80654321u);
}

TEST_F(CurveEditorCase, OptionsReadKeyValuePairsUntilAKeyItDoesNotKnow) {
    // Words that a case does not fill are zero, and a zero key ends the list. In the second case
    // the pairs are (1, 5) and (1, 3): the second key is still in a3 while its value is the first
    // word on the stack, and 3 replaces 5.
    const struct {
        std::array<uint32_t, 8> words; // after the editor, a1 on; the stack's words from the fourth
        int16_t probe_by_stick;
    } cases[] = {
        {{1, 0, 0}, 0},
        {{1, 5, 1, 3, 0}, 3},                     // the last pair holds, the stack's words too
        {{1, 6, 7, 1, 1, 9, 0}, 6},               // key 7 ends the list before the next 1
        {{0, 1, 1}, 1},                           // an empty list
        {{1, 2, 1, 4, 1, 8, 0}, 8},
    };
    for (const auto& c : cases) {
        // Starts at 1 so that an untouched field can be told from one set to 0. The empty list has
        // to leave this 1 standing, while the first case has to overwrite it with 0.
        ram.write_u16(editor_ + ugui::curve_editor::probe_by_stick, 1);
        const auto& w = c.words;
        gui(slot::set_curve_editor_options, {editor_, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]});
        EXPECT_EQ(s16(editor_ + ugui::curve_editor::probe_by_stick), c.probe_by_stick) << w[1];
    }
}

TEST_F(CurveEditorCase, ProbeFollowsTheStickWithinItsTravelAndFeedsItsVariable) {
    const uint32_t variable = alloc(4);
    // The expected probes fit the same rule as the vector editor's steps, over a range of 2. Half
    // stick for half a second gives 0.5 x 0.25 x 0.5 = 0.0625, and a full stick for a second gives
    // 0.5, so 0.9 would reach 1.4 and stops at 1.
    const struct {
        const char* what;
        int16_t by_stick;
        bool bound;
        float start, stick, dt, probe;
    } cases[] = {
        {"half stick for half a second", 1, false, 0.0f, 0.5f, 0.5f, 0.0625f},
        {"a bound variable and no stick", 0, true, 0.25f, 1.0f, 1.0f, 0.25f},
        {"past the upper end", 1, true, 0.9f, 1.0f, 1.0f, 1.0f},
        {"past the lower end", 1, false, -0.9f, -1.0f, 1.0f, -1.0f},
    };
    open_on({{0.0f, 0.0f}, {1.0f, 1.0f}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ram.write_u16(editor_ + ugui::curve_editor::probe_by_stick, static_cast<uint16_t>(c.by_stick));
        // Written directly into the field because the call that opened the editor has set it to 0.
        ram.write_u32(editor_ + ugui::curve_editor::probe_variable, c.bound ? variable : 0);
        // A bound probe is read from its variable during the update, so the start value has to go
        // there; without a binding it goes into the editor.
        ram.write_f32(c.bound ? variable : editor_ + ugui::curve_editor::probe_x, c.start);
        frame_time_ = c.dt;
        update(c.stick);
        EXPECT_EQ(float_at(editor_ + ugui::curve_editor::probe_x), c.probe);
        // The variable must receive the clamped probe. When the stick is not used, the 0.25 it
        // held has to survive the round trip.
        if (c.bound) {
            EXPECT_EQ(float_at(variable), c.probe);
        }
    }
}

TEST_F(CurveEditorCase, ClosedOrCurvelessEditorOnlyDropsItsSelection) {
    gui(slot::set_curve_editor_callback, {editor_, callback_});
    // Start stays pressed through the whole test. An active editor would answer it with a call to
    // grph, so the empty log shows that the press was not acted on.
    pad_.pressed = ugui::pad::start;
    for (const bool has_curve : {true, false}) {
        open_on({{0.0f, 0.0f}, {1.0f, 1.0f}});
        if (has_curve) {
            gui(slot::set_curve_editor_state, {editor_, ugui::editor_state::closed});
        } else {
            ram.write_u32(editor_ + ugui::curve_editor::curve, 0);
        }
        // A selection other than -1 is planted first, as otherwise the drop to -1 could not be
        // seen.
        ram.write_u16(editor_ + ugui::curve_editor::selected, 1);
        clear_logs();
        update(1.0f);
        EXPECT_EQ(s16(editor_ + ugui::curve_editor::selected), -1);
        EXPECT_TRUE(spy_calls().empty());
    }
    // Opening selects the first point; start checks the curve and sets off the flash.
    gui(slot::set_curve_editor_state, {editor_, ugui::editor_state::closed});
    open_on({{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(s16(editor_ + ugui::curve_editor::selected), 0);
    clear_logs();
    update();
    // Start makes one call to grph, with the address of the editor's title and the curve. The
    // flash is then 60 steps long, to be used up by the drawing.
    const auto checks = calls_to(four_cc("grph"), ugui::grph_slot::clamp_count);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].registers()[0], editor_ + ugui::curve_editor::title);
    EXPECT_EQ(checks[0].registers()[1], curve_);
    EXPECT_EQ(s16(editor_ + ugui::curve_editor::flash_steps), 60);
    EXPECT_EQ(callbacks(), 1u);
}

TEST_F(CurveEditorCase, WithZHeldTheCButtonsPickInsertAndDeleteOnceAPress) {
    // The selection wraps within the count: with 4 points, left from 0 gives 3 and right from 3
    // gives 0. An answer from grph is taken as it comes, so 11 stands although the spy left only 4
    // points. With no points the selection becomes -1 and the update ends without the callback.
    const struct {
        const char* what;
        uint32_t count;
        int16_t selected;
        uint32_t pressed;
        int16_t after;
        uint32_t grph_slot; // the edit called with (curve, selected), 0 none
        bool callback;
    } cases[] = {
        {"C-left from the first point: the last", 4, 0, ugui::pad::c_left, 3, 0, true},
        {"C-left", 4, 2, ugui::pad::c_left, 1, 0, true},
        {"C-right from the last point: the first", 4, 3, ugui::pad::c_right, 0, 0, true},
        {"C-left and C-right cancel", 4, 2, ugui::pad::c_left | ugui::pad::c_right, 2, 0, true},
        {"C-up inserts after the point: its answer is taken", 4, 2, ugui::pad::c_up, 11, ugui::grph_slot::insert_point,
         true},
        {"C-down deletes the point: its answer is taken", 4, 2, ugui::pad::c_down, 4, ugui::grph_slot::delete_point,
         true},
        {"no press", 4, 2, 0, 2, 0, true},
        {"an empty curve leaves nothing selected: no callback", 0, 0, ugui::pad::c_left, -1, 0, false},
    };
    gui(slot::set_curve_editor_callback, {editor_, callback_});
    // These bits stay held in every case while only the pressed bits change, so a selection that
    // moved on held buttons would show in the case without a press.
    pad_.held = ugui::pad::z_trigger | ugui::pad::c_left | ugui::pad::c_up; // held alone moves nothing with Z
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Pt> points;
        for (uint32_t i = 0; i < c.count; ++i) {
            points.push_back({static_cast<float>(i), 0.5f});
        }
        open_on(points);
        // Set after open_on, since opening an editor selects the first point.
        ram.write_u16(editor_ + ugui::curve_editor::selected, static_cast<uint16_t>(c.selected));
        pad_.pressed = c.pressed;
        clear_logs();
        update();
        EXPECT_EQ(s16(editor_ + ugui::curve_editor::selected), c.after);
        // Both edits are looked at in each case, so an insert that also deleted, or the reverse,
        // would be caught.
        for (const uint32_t edit : {ugui::grph_slot::insert_point, ugui::grph_slot::delete_point}) {
            const auto calls = calls_to(four_cc("grph"), edit);
            ASSERT_EQ(calls.size(), edit == c.grph_slot ? 1u : 0u);
            if (!calls.empty()) {
                EXPECT_EQ(calls[0].registers()[0], curve_);
                EXPECT_EQ(calls[0].registers()[1], static_cast<uint32_t>(c.selected));
            }
        }
        // C-up is held throughout, and without Z it would raise the selected point. Every y must
        // still be the 0.5 it was given.
        for (uint32_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(float_at(curve_ + 4 + 8 * i + 4), 0.5f);
        }
        EXPECT_EQ(callbacks(), c.callback ? 1u : 0u);
    }
}

TEST_F(CurveEditorCase, WithoutZTheHeldCButtonsMoveThePointEveryFrame) {
    // The steps are read from the image so that the expected positions follow its constants. Only
    // the ones that the cases' own numbers depend on are pinned below.
    const float left = image_float(ugui::state::curve_left_step);
    const float right = image_float(ugui::state::curve_right_step);
    const float least = image_float(ugui::state::curve_min_y_step);
    const float factor = image_float(ugui::state::curve_y_step_factor);
    const float y_min_start = image_float(ugui::state::curve_edit_y_min_start);
    ASSERT_EQ(left, 0.0078125f); // the image's odd values: the cases below lean on them
    ASSERT_EQ(y_min_start, 0.375f);
    ASSERT_EQ(image_float(ugui::state::curve_edit_y_max_start), -0.25f);
    // Two points lie close to each end so that one step would overtake the neighbour. A left step
    // is 2 x 0.0078125 = 0.015625, which would take -0.99 to -1.005625, past the point at -1 where
    // it has to stop.
    const std::vector<Pt> spread = {{-1.0f, 0.0f}, {-0.99f, 0.0f}, {0.995f, 0.0f}, {1.0f, 0.0f}};
    // The y steps carry the half second, but the x steps do not: they are the same whatever the
    // frame time. The search for the lowest y starts at 0.375, so in the last case the points 0.5
    // and 0.75 count as a span of 0.375 and not 0.25. The flat curve lies exactly at 0.375 to get
    // a span of zero, where the least step takes over.
    const struct {
        const char* what;
        std::vector<Pt> points;
        int16_t selected;
        uint32_t held;
        float dt;
        Pt moved;
    } cases[] = {
        {"left, stopped at the previous point", spread, 1, ugui::pad::c_left, 0.5f, {-1.0f, 0.0f}},
        {"left from the first point: no stop", spread, 0, ugui::pad::c_left, 0.5f, {-1.0f - left * 2.0f, 0.0f}},
        {"right, stopped at the next point", spread, 2, ugui::pad::c_right, 0.5f, {1.0f, 0.0f}},
        {"right from the last point: no stop", spread, 3, ugui::pad::c_right, 0.5f, {1.0f + right * 2.0f, 0.0f}},
        {"up on a flat curve: the least step", {{0.0f, 0.375f}, {1.0f, 0.375f}}, 1, ugui::pad::c_up, 0.5f,
         {1.0f, 0.375f + least}},
        {"down on a tall curve: at most 10", {{0.0f, -50.0f}, {1.0f, 50.0f}}, 0, ugui::pad::c_down, 0.5f,
         {0.0f, -60.0f}},
        {"up, a share of the y span a second", {{0.0f, 0.0f}, {1.0f, 1.0f}}, 0, ugui::pad::c_up, 0.5f,
         {0.0f, factor * 1.0f * 0.5f}},
        {"the search starts below every y", {{0.0f, 0.5f}, {1.0f, 0.75f}}, 1, ugui::pad::c_down, 0.5f,
         {1.0f, 0.75f - factor * (0.75f - y_min_start) * 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The curve is written anew for each case because the update moves a point in place.
        open_on(c.points);
        ram.write_u16(editor_ + ugui::curve_editor::selected, static_cast<uint16_t>(c.selected));
        pad_.held = c.held;
        frame_time_ = c.dt;
        update();
        for (size_t i = 0; i < c.points.size(); ++i) {
            // Only the selected point may differ from the input; all others must be unchanged to
            // the bit.
            const Pt want = static_cast<int16_t>(i) == c.selected ? c.moved : c.points[i];
            EXPECT_EQ(float_at(curve_ + 4 + 8 * static_cast<uint32_t>(i)), want.x) << i;
            EXPECT_EQ(float_at(curve_ + 8 + 8 * static_cast<uint32_t>(i)), want.y) << i;
        }
    }
    // A selection outside the curve moves nothing beside it; the callback still runs.
    gui(slot::set_curve_editor_callback, {editor_, callback_});
    open_on({{0.0f, 0.0f}, {1.0f, 1.0f}});
    // A pair just behind the two points, where a selection of 2 would point. It must keep its 5
    // and 6 even with C-left and C-up held.
    put_floats(curve_ + 4 + 16, {5.0f, 6.0f});
    ram.write_u16(editor_ + ugui::curve_editor::selected, 2);
    pad_.held = ugui::pad::c_left | ugui::pad::c_up;
    clear_logs();
    update();
    EXPECT_EQ(floats_at(curve_ + 4 + 16, 2), (std::vector<float>{5.0f, 6.0f}));
    EXPECT_EQ(callbacks(), 1u);
}

// ---- The curve editor's graph -------------------------------------------------------

class CurveGraphCase : public CurveEditorCase {
protected:
    /// A panel of 160 x 160 and the curve (-1, 0), (0, 0.5), (1, 0.25): with the image's
    /// factors the y range 0 to 0.5 widens by 0.1875 x 2 to -0.375 .. 0.875, so x scales
    /// by 80 and y by 128, and the graph's margins are 2 x 0.03125 x 160 = 10 pixels.
    void SetUp() override {
        CurveEditorCase::SetUp();
        // The numbers worked out above hold only for these constants. Pinning them here makes a
        // changed image fail at this point instead of in every coordinate below.
        ASSERT_EQ(image_float(ugui::state::curve_pad_factor), 0.1875f);
        ASSERT_EQ(image_float(ugui::state::curve_marker_size), 0.03125f);
        ASSERT_EQ(image_float(ugui::state::curve_draw_y_min_start), 0.125f);
        ASSERT_EQ(image_float(ugui::state::curve_draw_y_max_start), -0.0625f);
        gui(slot::set_curve_editor_rect, {editor_, 80, 240, 40, 200});
        // The lowest y, 0, lies under the search's start of 0.125 and the highest, 0.5, over its
        // start of -0.0625, so the starts do not widen this curve's range.
        open_on({{-1.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 0.25f}});
        gui(slot::set_curve_editor_names, {editor_, text("speed"), text("grip")});
        ram.write_f32(editor_ + ugui::curve_editor::probe_x, 0.5f);
        ram.write_u16(editor_ + ugui::curve_editor::selected, 1);
        // The value that grph's spy returns for the probe. It is independent of the curve's
        // points, so the height of the probe's mark shows that the answer was used.
        evaluated_ = 0.375f;
    }
    // Clears the logs first, so that polygons(), printed_ and the calls afterwards describe this
    // one draw.
    void draw() {
        clear_logs();
        gui(slot::draw_curve_editor, {editor_});
    }
    using Corners = std::vector<std::pair<int32_t, int32_t>>;
    // Lists the corners in the order in which the toolkit's boxes emit them, starting at (x0, y0)
    // and going along x first.
    static Corners box(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    }
};

TEST_F(CurveGraphCase, BackdropGraphSpaceAndTheToolkitsProjectionAgain) {
    draw();
    std::vector<std::array<uint32_t, 4>> viewports;
    for (const SpyCall& call : calls_to(four_cc("GMGR"), ugui::gmgr_slot::push_viewport)) {
        viewports.push_back(call.registers());
    }
    EXPECT_EQ(viewports,
              (std::vector<std::array<uint32_t, 4>>{{0, 319, 0, 239}, {80, 240, 40, 200}, {0, 319, 0, 239}}));
    // The middle projection is the graph's. In x it is -80 to 80 widened by the margin of 10. In
    // y, -0.375 x 128 = -48 and 0.875 x 128 = 112, widened to -58 and 122. The last one restores
    // the toolkit's own projection, so that the texts are placed in screen pixels again.
    std::vector<std::array<float, 4>> projections;
    for (const SpyCall& call : calls_to(four_cc("FMTX"), ugui::fmtx_slot::ortho_2d)) {
        projections.push_back({call.single_word(1), call.single_word(2), call.single_word(3), call.single_word(4)});
    }
    EXPECT_EQ(projections, (std::vector<std::array<float, 4>>{{0.0f, 319.0f, 0.0f, 239.0f},
                                                               {-90.0f, 90.0f, -58.0f, 122.0f},
                                                               {-0.5f, 320.5f, -0.5f, 240.5f}}));
    EXPECT_EQ(calls_to(four_cc("FMTX"), ugui::fmtx_slot::set_view).size(), 3u);
    EXPECT_EQ(calls_to(four_cc("STAT"), ugui::stat_slot::push).size(), 2u);
    EXPECT_EQ(calls_to(four_cc("STAT"), ugui::stat_slot::pop).size(), 2u);
    for (const SpyCall& call : calls_to(four_cc("STAT"), ugui::stat_slot::set_flags)) {
        EXPECT_EQ(call.word(0), 0x00800FFFu);
    }
    for (const SpyCall& call : calls_to(four_cc("STAT"), ugui::stat_slot::clear_flags)) {
        EXPECT_EQ(call.word(0), 0x00600000u);
    }
    // The probe's value from grph at the probe.
    const auto evaluations = calls_to(four_cc("grph"), ugui::grph_slot::eval);
    ASSERT_EQ(evaluations.size(), 1u);
    EXPECT_EQ(evaluations[0].word(0), curve_);
    EXPECT_EQ(evaluations[0].single_word(1), 0.5f);
    // The answer is also kept in the editor, not only drawn.
    EXPECT_EQ(float_at(editor_ + ugui::curve_editor::probe_y), 0.375f);

    const auto drawn = polygons();
    // One backdrop, two segments, two axes, the selected point's marker and the probe's mark,
    // drawn in this order. The indices below depend on it.
    ASSERT_EQ(drawn.size(), 1u + 2u + 2u + 1u + 1u);
    // The backdrop is the panel's rectangle grown by 2 pixels on every side.
    EXPECT_EQ(drawn[0].first, box(78, 38, 242, 202));
    EXPECT_EQ(drawn[0].second, (Rgba{0, 0, 0, 127}));
    // A segment is filled down to the x axis: its two ends on the axis, then the points
    // themselves. The first point lies on the axis at (-80, 0), so its corner appears twice; the
    // second is at (0, 0.5 x 128).
    EXPECT_EQ(drawn[1].first, (Corners{{-80, 0}, {0, 0}, {0, 64}, {-80, 0}}));
    EXPECT_EQ(drawn[2].first, (Corners{{0, 0}, {80, 0}, {80, 32}, {0, 64}}));
    EXPECT_EQ(drawn[1].second, (Rgba{200, 200, 200, 127}));
    EXPECT_EQ(drawn[2].second, (Rgba{255, 255, 255, 127}));
    // The y axis spans the widened value range, -48 to 112, and the x axis the curve's width, each
    // 2 pixels thick.
    EXPECT_EQ(drawn[3].first, box(-1, -48, 1, 112));
    EXPECT_EQ(drawn[4].first, box(-80, -1, 80, 1));
    EXPECT_EQ(drawn[3].second, (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(drawn[4].second, (Rgba{0, 0, 0, 255}));
    // 64 - 2.5 and 64 + 2.5 give 61 and 66, and -2.5 gives -2, because the fractions are cut
    // toward zero.
    EXPECT_EQ(drawn[5].first, box(-2, 61, 2, 66)); // point 1 at (0, 64), 2.5 pixels each way
    // A diamond of 0.03125 x 160 = 5 pixels each way around the probe at (0.5 x 80, 0.375 x 128) =
    // (40, 48).
    EXPECT_EQ(drawn[6].first, (Corners{{35, 48}, {40, 43}, {45, 48}, {40, 53}}));
    EXPECT_EQ(drawn[6].second, (Rgba{0, 255, 255, 255}));
}

TEST_F(CurveGraphCase, SegmentColoursFlashAndTheBlinkingPoint) {
    const Rgba yellow{255, 255, 0, 255}, black{0, 0, 0, 255}, red{255, 0, 0, 255};
    // An open editor's draw uses up one flash step for each red segment: with two segments, 5
    // steps leave 3, while 1 step reddens only the first segment. A closed editor neither shows
    // the flash nor counts it down.
    const struct {
        const char* what;
        int16_t state, flash, selected;
        Rgba first, second;
        int16_t flash_after;
        std::vector<Rgba> markers; // on two draws in a row
    } cases[] = {
        {"open: grey and white in turn; the image's blink word starts at 1", 2, 0, 1, {200, 200, 200, 127},
         {255, 255, 255, 127}, 0, {black, yellow}},
        {"a flash of one segment", 2, 1, 1, red, {255, 255, 255, 127}, 0, {black, yellow}},
        {"a flash longer than the curve", 2, 5, 0, red, red, 3, {black, yellow}},
        {"closed: translucent yellow", 1, 5, 1, {255, 255, 0, 127}, {255, 255, 0, 127}, 5, {black, yellow}},
        {"no point selected: no marker", 2, 0, -1, {200, 200, 200, 127}, {255, 255, 255, 127}, 0, {}},
        {"a selection past the curve: no marker", 2, 0, 3, {200, 200, 200, 127}, {255, 255, 255, 127}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The word is set for every case because each drawn marker switches it. From 1, the first
        // draw gives black and the next yellow.
        ram.write_u32(cell(ugui::state::marker_blink), 1);
        ram.write_u16(editor_ + ugui::curve_editor::state, static_cast<uint16_t>(c.state));
        ram.write_u16(editor_ + ugui::curve_editor::flash_steps, static_cast<uint16_t>(c.flash));
        ram.write_u16(editor_ + ugui::curve_editor::selected, static_cast<uint16_t>(c.selected));
        draw();
        auto drawn = polygons();
        EXPECT_EQ(drawn.at(1).second, c.first);
        EXPECT_EQ(drawn.at(2).second, c.second);
        EXPECT_EQ(s16(editor_ + ugui::curve_editor::flash_steps), c.flash_after);
        // Without a marker, the probe's mark moves up to index 5, so the count is checked before
        // that index is read as a marker.
        ASSERT_EQ(drawn.size(), c.markers.empty() ? 6u : 7u);
        for (const Rgba& marker : c.markers) {
            EXPECT_EQ(polygons().at(5).second, marker);
            // The first draw used up part of the flash, so it is put back to give the second draw
            // the same start.
            ram.write_u16(editor_ + ugui::curve_editor::flash_steps, static_cast<uint16_t>(c.flash));
            draw();
        }
    }
}

TEST_F(CurveGraphCase, TextsTakeTheirPlacesAndColoursByState) {
    const Rgba yellow{255, 255, 0, 255}, white{255, 255, 255, 255}, cyan{0, 255, 255, 255};
    const int32_t lh = font_line_height;
    // The widths come from the image's formats, as the texts are centred or set against the right
    // edge by their width. The "%s/%s" line is 30 pixels wide and starts at 80 + (160 - 30) / 2 =
    // 145.
    const int32_t names = width_of(ugui::state::curve_names_format);
    const int32_t probe_y = width_of(ugui::state::curve_probe_y_format);
    const int32_t point_y = width_of(ugui::state::curve_point_y_format);
    // The probe's texts sit 4 pixels in from either side and 2 below y0. The selected point's pair
    // appears only when the editor is open, the names' line only when it is closed.
    const struct {
        const char* what;
        int16_t state;
        std::vector<Text> texts;
    } cases[] = {
        {"closed: the names' line, then white probe texts", 1,
         {{80 + (160 - names) / 2, 200 - lh - 2, "%s/%s", yellow},
          {84, 38, "p%f", white},
          {240 - probe_y - 4, 38, "v%f", white}}},
        {"open: cyan probe texts, then the selected point's", 2,
         {{84, 38, "p%f", cyan},
          {240 - probe_y - 4, 38, "v%f", cyan},
          {84, 200 - 2 * lh, "X%f", yellow},
          {240 - point_y - 4, 200 - 2 * lh, "Y%f", yellow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ram.write_u16(editor_ + ugui::curve_editor::state, static_cast<uint16_t>(c.state));
        draw();
        ASSERT_EQ(printed_.size(), c.texts.size());
        for (size_t i = 0; i < printed_.size(); ++i) {
            EXPECT_EQ(printed_[i].text, c.texts[i].text);
            EXPECT_EQ(printed_[i].x, c.texts[i].x) << printed_[i].text;
            EXPECT_EQ(printed_[i].y, c.texts[i].y) << printed_[i].text;
            EXPECT_EQ(printed_[i].colour, c.texts[i].colour) << printed_[i].text;
        }
    }
    // What each text formats: the names' fields, then the values as doubles.
    const auto formats = calls_to(four_cc("STRG"), ugui::strg_slot::print);
    ASSERT_EQ(formats.size(), 4u);
    // The value follows the buffer and the format as two words, high word first.
    const auto as_double = [](const SpyCall& call) {
        return std::bit_cast<double>((uint64_t{call.word(2)} << 32) | call.word(3));
    };
    EXPECT_EQ(as_double(formats[0]), 0.5);
    EXPECT_EQ(as_double(formats[1]), 0.375);
    EXPECT_EQ(as_double(formats[2]), 0.0);
    EXPECT_EQ(as_double(formats[3]), 0.5);
    ram.write_u16(editor_ + ugui::curve_editor::state, 1);
    draw();
    const SpyCall line = calls_to(four_cc("STRG"), ugui::strg_slot::print).at(0);
    EXPECT_EQ(line.word(1), cell(ugui::state::curve_names_format));
    // The names are passed by address, directly from the editor's own fields, so they take one
    // word each where a value takes two.
    EXPECT_EQ(line.word(2), editor_ + ugui::curve_editor::first_name);
    EXPECT_EQ(line.word(3), editor_ + ugui::curve_editor::second_name);
}

TEST_F(CurveGraphCase, BoundProbeIsReadFirstAndNoCurveDrawsNothing) {
    const uint32_t variable = alloc(4);
    // 2.0 lies outside the probe's range of -1 to 1. Drawing takes it as it is; the limits are
    // applied by the update, not here.
    ram.write_f32(variable, 2.0f);
    ram.write_u32(editor_ + ugui::curve_editor::probe_variable, variable);
    evaluated_ = 0.25f; // grph's answer past the last point: that point's y
    draw();
    EXPECT_EQ(float_at(editor_ + ugui::curve_editor::probe_x), 2.0f);
    EXPECT_EQ(calls_to(four_cc("grph"), ugui::grph_slot::eval).at(0).single_word(1), 2.0f);
    EXPECT_EQ(float_at(editor_ + ugui::curve_editor::probe_y), 0.25f);
    // The probe's mark is the last polygon. It is centred at (2 x 80, 0.25 x 128) = (160, 32), to
    // the right of the curve's end at 80.
    EXPECT_EQ(polygons().back().first, (Corners{{155, 32}, {160, 27}, {165, 32}, {160, 37}}));
    ram.write_u32(editor_ + ugui::curve_editor::curve, 0);
    draw();
    // Without a curve the draw returns before any call, so not even the backdrop appears, and the
    // probe keeps the 2.0 it last read.
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(float_at(editor_ + ugui::curve_editor::probe_x), 2.0f);
}

} // namespace
} // namespace gui_toolkit_editors_test
} // namespace engine_test
