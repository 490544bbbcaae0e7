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

struct Rect {
    int32_t x0, x1, y0, y1;
    bool operator==(const Rect&) const = default;
};
using Rgba = std::array<int32_t, 4>;

struct Panel {
    Rect rect;
    Rgba colour;
};

struct Vertex {
    int32_t x, y;
    Rgba colour;
};

struct Text {
    int32_t x, y;
    std::string text;
    Rgba colour;
};

class GuiEditorCase : public GuiToolkitWorld {
protected:
    void SetUp() override {
        GuiToolkitWorld::SetUp();
        spy_behaviours()[{four_cc("STRG"), ugui::strg_slot::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            ram.write_string(args.word(0), text_at(args.word(1)));
            ram.write_u8(args.word(0) + static_cast<uint32_t>(text_at(args.word(1)).size()), 0);
        };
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
        callback_ = ram.read_u32(get(four_cc("STRG")) + 4 * 30); // a spy's slot stands in for a game function
    }

    std::string text_at(uint32_t address) {
        std::string text;
        for (uint8_t c = ram.read_u8(address); c != 0; c = ram.read_u8(++address)) {
            text += static_cast<char>(c);
        }
        return text;
    }
    std::string image_text(uint32_t offset) { return text_at(cell(offset)); }
    int32_t width_of(uint32_t format) { return font_advance * static_cast<int32_t>(image_text(format).size()); }
    float image_float(uint32_t offset) { return float_at(cell(offset)); }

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
        for (size_t at = 0; at + 20 <= v.size(); at += 20) {
            found.push_back({{v[at + 5].x, v[at + 4].x, v[at + 12].y, v[at + 4].y}, v[at].colour});
        }
        return found;
    }
    /// The polygons drawn since the log began, each its corners and their one colour.
    std::vector<std::pair<std::vector<std::pair<int32_t, int32_t>>, Rgba>> polygons() {
        const std::vector<Vertex> v = vertices();
        std::vector<std::pair<std::vector<std::pair<int32_t, int32_t>>, Rgba>> found;
        for (size_t at = 0; at + 4 <= v.size(); at += 4) {
            found.push_back({{{v[at].x, v[at].y}, {v[at + 1].x, v[at + 1].y}, {v[at + 2].x, v[at + 2].y},
                              {v[at + 3].x, v[at + 3].y}},
                             v[at].colour});
        }
        return found;
    }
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
    const uint32_t s = gui(slot::get_slider, {gui(slot::alloc_slider).v0}).v0;
    const uint32_t variable = alloc(4);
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
        gui(slot::set_slider_flags, {s, c.flags});
        ram.write_u32(variable, c.variable_word);
        gui(slot::set_slider_value, {s, bits(-10.0f), bits(10.0f), bits(c.fallback), c.bound ? variable : 0});
        EXPECT_EQ(s16(s + ugui::slider::flags), static_cast<int16_t>(c.flags)) << c.flags;
        EXPECT_EQ(float_at(s + ugui::slider::value), c.value) << c.flags << " " << c.bound;
        EXPECT_EQ(float_at(s + ugui::slider::shown_value), c.shown) << c.flags << " " << c.bound;
        EXPECT_EQ(ram.read_u32(s + ugui::slider::bound_variable), c.bound ? variable : 0u);
        EXPECT_EQ(floats_at(s + ugui::slider::min_value, 2), (std::vector<float>{-10.0f, 10.0f}));
    }
    // The callback an open slider's update calls, with the slider.
    gui(slot::set_slider_callback, {s, callback_});
    ram.write_u16(s + ugui::slider::state, ugui::editor_state::open);
    clear_logs();
    gui(slot::update_slider, {s, 0, bits(0.0f)});
    ASSERT_EQ(calls_to(four_cc("STRG"), 30).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("STRG"), 30)[0].word(0), s);
}

// ---- Vector editors -------------------------------------------------------------------

class VectorEditorCase : public GuiEditorCase {
protected:
    void SetUp() override {
        GuiEditorCase::SetUp();
        editor_ = gui(slot::get_vector_editor, {gui(slot::alloc_vector_editor).v0}).v0;
    }
    std::vector<float> components() { return floats_at(editor_ + ugui::vector_editor::components, 3); }
    uint32_t floats(std::initializer_list<float> values) {
        const uint32_t address = alloc(4 * static_cast<uint32_t>(values.size()));
        put_floats(address, values);
        return address;
    }
    uint32_t editor_ = 0;
};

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
        gui(slot::set_vector_editor_flags, {editor_, c.flags | 0x30000u});
        ASSERT_EQ(s16(editor_ + ugui::vector_editor::flags), static_cast<int16_t>(c.flags));
        gui(slot::set_vector_editor_value, {editor_, bits(-5.0f), bits(5.0f), c.defaults, c.variable});
        EXPECT_EQ(floats_at(editor_ + ugui::vector_editor::min_value, 2), (std::vector<float>{c.lower, c.upper}));
        EXPECT_EQ(components(), c.components) << c.flags;
        EXPECT_EQ(ram.read_u32(editor_ + ugui::vector_editor::bound_variable), c.variable);
    }
    gui(slot::set_vector_editor_name, {editor_, text("rgb of the sky{}")});
    EXPECT_EQ(text_at(editor_ + ugui::vector_editor::name), "RGB OF THE SKY[]");
    gui(slot::set_vector_editor_callback, {editor_, 0x80123456u});
    EXPECT_EQ(ram.read_u32(editor_ + ugui::vector_editor::on_change), 0x80123456u);
}

TEST_F(VectorEditorCase, OpenEditorStepsTheSelectedComponentAndClampsIt) {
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
    ram.write_u16(editor_ + ugui::vector_editor::state, ugui::editor_state::open);
    gui(slot::set_vector_editor_callback, {editor_, callback_});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ram.write_u16(editor_ + ugui::vector_editor::selected, static_cast<uint16_t>(c.selected));
        put_floats(editor_ + ugui::vector_editor::min_value, {c.lower, c.upper});
        put_floats(editor_ + ugui::vector_editor::components, {c.before[0], c.before[1], c.before[2]});
        pad_.pressed = c.pressed;
        frame_time_ = c.dt;
        clear_logs();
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
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(VectorEditorCase, BoundVariableIsReadBeforeTheStepAndWrittenAfterIt) {
    const uint32_t variable = floats({0.1f, 0.2f, 0.3f});
    gui(slot::set_vector_editor_value, {editor_, 0, 0, 0, variable});
    gui(slot::set_vector_editor_state, {editor_, ugui::editor_state::open});
    ram.write_u16(editor_ + ugui::vector_editor::selected, 1);
    put_floats(variable, {0.1f, 0.2f, 0.3f});
    frame_time_ = 0.5f;
    gui(slot::update_vector_editor, {editor_, 0, bits(0.5f)});
    EXPECT_EQ(floats_at(variable, 3), (std::vector<float>{0.1f, 0.2f + 0.03125f, 0.3f}));
    EXPECT_EQ(components(), floats_at(variable, 3));
}

TEST_F(VectorEditorCase, PanelShowsTrackKnobsSwatchAndReadout) {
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
    gui(slot::set_vector_editor_name, {editor_, text("sky")});
    gui(slot::set_vector_editor_rect, {editor_, 70, 250, 22, 82});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ram.write_u16(editor_ + ugui::vector_editor::state, static_cast<uint16_t>(c.state));
        ram.write_u16(editor_ + ugui::vector_editor::flags, static_cast<uint16_t>(c.flags));
        ram.write_u16(editor_ + ugui::vector_editor::selected, static_cast<uint16_t>(c.selected));
        put_floats(editor_ + ugui::vector_editor::min_value, {c.lower, c.upper});
        put_floats(editor_ + ugui::vector_editor::components, {c.values[0], c.values[1], c.values[2]});
        clear_logs();
        gui(slot::draw_vector_editor, {editor_});
        const std::vector<Panel> drawn = panels();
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
    EXPECT_EQ(std::bit_cast<double>((uint64_t{formats[0].word(2)} << 32) | formats[0].word(3)), 0.0);
    ram.write_u16(editor_ + ugui::vector_editor::flags, 1);
    ram.write_u16(editor_ + ugui::vector_editor::selected, 1);
    put_floats(editor_ + ugui::vector_editor::components, {0.0f, 0.75f, 0.0f});
    clear_logs();
    gui(slot::draw_vector_editor, {editor_});
    const auto colour_formats = calls_to(four_cc("STRG"), ugui::strg_slot::print);
    ASSERT_EQ(colour_formats.size(), 2u);
    EXPECT_EQ(std::bit_cast<double>((uint64_t{colour_formats[0].word(2)} << 32) | colour_formats[0].word(3)), 0.75);
    EXPECT_EQ(colour_formats[1].word(1), cell(ugui::state::vector_byte_format));
    EXPECT_EQ(colour_formats[1].word(2), 191u);
}

TEST_F(VectorEditorCase, BoundVariableShowsOnThePanel) {
    const uint32_t variable = floats({0.0f, 1.0f, 0.0f});
    gui(slot::set_vector_editor_value, {editor_, 0, 0, 0, variable});
    gui(slot::set_vector_editor_rect, {editor_, 70, 250, 22, 82});
    put_floats(variable, {1.0f, 0.0f, 1.0f});
    gui(slot::draw_vector_editor, {editor_});
    EXPECT_EQ(panels().at(1).colour, (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(components(), (std::vector<float>{1.0f, 0.0f, 1.0f}));
}

} // namespace
} // namespace gui_toolkit_editors_test
} // namespace engine_test
