// The material editor's 2D overlays from the synthetic image, with spies in the places of
// GEOM, GMGR, STAT, TSEQ, FONT, ggui and cara, and the program's STRG and dled: the swatch
// framed in the inverse colour, the sequence preview with its speed and its texture
// acquired only when not loaded, the combiner panel's four lines (named by dled, placed by
// the font's line height) only in GUI mode 2 with a texture selected, and the car icon.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/car/car.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/engine/ui/font.h"
#include "game/front_end/display_list_editing.h"
#include "material_editor_world.h"

namespace front_end_test {
namespace material_editor_overlays_test {
namespace {

namespace cara_slot = game::car::car::slot;
namespace dled_slot = game::front_end::display_list_editing::slot;
namespace font_slot = game::engine::font::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace tseq_slot = game::engine::texture_sequences::slot;

// Runs the material editor's overlay routine on the synthetic image and checks the drawing it asks
// of the other modules. Each test writes the editor's state words, calls `draw()`, then compares
// the logged calls with the expected slots, order and arguments. Two records are kept side by
// side: the spy log holds the raw argument registers, and `lines_` holds the printed text, filled
// by the fixture's font spy. They are emptied separately, so a test that draws more than once must
// clear whichever of them it goes on to inspect.
constexpr uint32_t geom = four_cc("GEOM"), gmgr = four_cc("GMGR"), stat = four_cc("STAT"), tseq = four_cc("TSEQ"),
                   font = four_cc("FONT"), cara = four_cc("cara");
constexpr uint32_t texture_type = four_cc("QZTX");

/// A line the font was given: where, and its text as it stood at the call.
struct Line {
    int32_t x, y;
    std::string text;
    // Lets a whole vector of lines be compared in one expectation, so a wrong position, text,
    // order or count fails it.
    bool operator==(const Line&) const = default;
};

class MaterialEditorOverlays : public MaterialEditorWorld {
protected:
    // The program's STRG and dled name the combiner's inputs.
    MaterialEditorOverlays() : MaterialEditorWorld({four_cc("STRG"), four_cc("dled")}) {
        enter_bare();
        // Added in the constructor, which gtest runs before `SetUp`, so the entry is already in
        // place when `load()` is called.
        module_stand_ins_.push_back({medt::module.tag(), medt::medt_shutdown_offset, medt_does_nothing});
    }

    void SetUp() override {
        MaterialEditorWorld::SetUp();
        // Every test starts in the one mode that allows the combiner panel, so where the panel is
        // absent by default the missing texture is the reason.
        set_gui_mode(2);
        load();
        dled_ = attach(four_cc("dled"), medt_state::display_list_editing);
        attach(cara, medt_state::car_module);

        // A fixed height makes the layout predictable: 11 gives the panel its line step of 13 and
        // its backing's upper edge of 102.
        spy_behaviours()[{font, font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 11);
        };
        // The first two arguments are the signed position and the third is the address of the
        // text. The string is read during the call because the spy log keeps only the address,
        // whose contents could change before the test looks.
        spy_behaviours()[{font, font_slot::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            lines_.push_back({a.signed_word(0), a.signed_word(1), ram.read_string(a.word(2))});
        };
        // Drops whatever loading and attaching logged, so a test that draws once without clearing
        // still sees only its own calls.
        spy_calls().clear();
    }

    void draw() { routine(medt::medt_drawOverlays_offset); }
    void set_gui_mode(int32_t mode) { ram.write_u32(gui_record_ + 0x0C, static_cast<uint32_t>(mode)); }
    void set_edit_colour(std::array<float, 4> c) {
        put_floats(cell(medt_state::edit_colour), {c[0], c[1], c[2], c[3]});
    }

    /// A texture selected, with the sixteen combiner rows' items showing `shown[i]`.
    void select_texture(const std::array<float, 16>& shown) {
        // Stands for a selection simply by being nonzero; the panel test writes 0 here for no
        // texture.
        ram.write_u32(cell(medt_state::texture_edit), 0x80345670u);
        put_combiner_rows(shown);
    }
    /// The asset calls since the log was last emptied.
    static std::vector<std::string> asset_calls() { return medt_assets().events; }
    /// What dled names an input.
    std::string input_name(uint32_t cycle, uint32_t row, uint32_t input, uint32_t value) {
        return ram.read_string(call_slot(dled_, dled_slot::combiner_input_name, {cycle, row, input, value}).v0);
    }

    /// The calls to `tag`, slot by slot.
    static std::vector<uint32_t> slots_of(uint32_t tag) {
        std::vector<uint32_t> slots;
        for (const SpyCall& c : calls_to(tag)) {
            slots.push_back(c.slot);
        }
        return slots;
    }

    uint32_t dled_ = 0;
    // Grows with each print and is untouched by `spy_calls().clear()`.
    std::vector<Line> lines_;
};

TEST_F(MaterialEditorOverlays, TheSwatchIsFramedInTheInverseColourAndNothingElseShowsByDefault) {
    struct Case {
        std::array<float, 4> colour, frame;
    };
    // The frame is 1 minus each channel, alpha included: 0.25 gives 0.75 and an alpha of 1 gives
    // 0. These values are exact in binary, so plain equality is enough.
    const Case cases[] = {{{0.25f, 0.5f, 0.875f, 1.0f}, {0.75f, 0.5f, 0.125f, 0.0f}},
                          {{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        set_edit_colour(c.colour);
        spy_calls().clear();
        draw();
        // Tag and slot together cover all spied modules in one sequence, so a stray call to any of
        // them fails the comparison.
        std::vector<std::pair<uint32_t, uint32_t>> order;
        for (const SpyCall& call : spy_calls()) {
            order.emplace_back(call.tag, call.slot);
        }
        // The image's sequence player is -1 and no texture or car mode is set.
        EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{{geom, geom_slot::set_color},
                                                                     {geom, geom_slot::fill_rect},
                                                                     {geom, geom_slot::set_color},
                                                                     {geom, geom_slot::fill_rect}}));
        // Stops the test before the fixed indices below could run past the end of the log.
        ASSERT_EQ(spy_calls().size(), 4u);
        const SpyCall& frame = spy_calls()[0];
        // The first two floats travel in f12 and f14, the other two as raw bits in integer
        // registers, hence the two ways of reading them.
        EXPECT_EQ((std::array<float, 4>{frame.f12, frame.f14, frame.single_word(2), frame.single_word(3)}), c.frame);
        EXPECT_EQ(spy_calls()[1].registers(), (std::array<uint32_t, 4>{8, 8, 52, 42}));
        const SpyCall& patch = spy_calls()[2];
        EXPECT_EQ((std::array<float, 4>{patch.f12, patch.f14, patch.single_word(2), patch.single_word(3)}), c.colour);
        // The patch lies 2 units inside the frame's 8, 8, 52, 42 on every side. It has to come
        // second, or the larger rectangle would cover it.
        EXPECT_EQ(spy_calls()[3].registers(), (std::array<uint32_t, 4>{10, 10, 50, 40}));
    }
    EXPECT_TRUE(asset_calls().empty());
}

TEST_F(MaterialEditorOverlays, ThePreviewShowsTheSequencesFrameWithItsSpeedAndAcquiresItOnlyWhenNotLoaded) {
    // Checked before the loop overwrites the cell, so this is the value that came with the image.
    EXPECT_EQ(float_at(cell(medt_state::sequence_speed)), 12.5f) << "the image's speed value";
    ram.write_u32(cell(medt_state::sequence_player), 3);
    // The frame's id is a u16: the upper half of the answer is dropped.
    spy_behaviours()[{tseq, tseq_slot::get_texture}] = [](uint8_t*, trelic_context* ctx) {
        // 421 is 0x1A5, so without the cut to 16 bits the asset and texture calls would carry
        // 0x5A5A01A5.
        game::kit::return_unsigned(ctx, 0x5A5A0000u | 421);
    };
    struct Case {
        float speed;
        bool loaded;
    };
    // The negative case shows that only a speed of exactly 0 is held back, not everything below
    // some limit.
    for (const Case c : {Case{12.5f, false}, Case{0.0f, true}, Case{-3.25f, true}}) {
        SCOPED_TRACE(c.speed);
        ram.write_u32(cell(medt_state::sequence_speed), bits(c.speed));
        // Empties both the event log and the loaded data, so the loaded entry has to be added
        // after this and cannot leak into the next case.
        medt_assets() = {};
        if (c.loaded) {
            medt_assets().data[{texture_type, 421}] = 0x80300000u;
        }
        spy_calls().clear();
        draw();

        using Calls = std::vector<std::string>;
        EXPECT_EQ(asset_calls(), (c.loaded ? Calls{"get QZTX 421"} : Calls{"get QZTX 421", "acquire QZTX 421"}));
        const std::vector<SpyCall> frames = calls_to(tseq, tseq_slot::get_texture);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].word(0), 3u);
        const std::vector<SpyCall> speeds = calls_to(tseq, tseq_slot::set);
        if (c.speed == 0.0f) {
            EXPECT_TRUE(speeds.empty()) << "a speed of 0 leaves the player's own";
        } else {
            ASSERT_EQ(speeds.size(), 1u);
            // (player, key 4, the speed as a double in two aligned words, 0)
            const uint64_t speed = std::bit_cast<uint64_t>(static_cast<double>(c.speed));
            EXPECT_EQ(speeds[0].registers(), (std::array<uint32_t, 4>{3, 4, static_cast<uint32_t>(speed >> 32),
                                                                      static_cast<uint32_t>(speed)}));
            EXPECT_EQ(speeds[0].word(4), 0u);
        }
        // The texture index must be set before the rectangle that uses it. The exact list also
        // shows that the panel, which pushes and pops state, stayed away.
        EXPECT_EQ(slots_of(stat), (std::vector<uint32_t>{stat_slot::set_texture_index, stat_slot::draw_rect}));
        EXPECT_EQ(calls_to(stat, stat_slot::set_texture_index)[0].word(0), 421u);
        const std::vector<SpyCall> prim = calls_to(gmgr, gmgr_slot::set_prim_fill_color_f);
        ASSERT_EQ(prim.size(), 1u);
        EXPECT_EQ((std::array<float, 4>{prim[0].f12, prim[0].f14, prim[0].single_word(2), prim[0].single_word(3)}),
                  (std::array<float, 4>{1, 1, 1, 1}));
        const SpyCall rect = calls_to(stat, stat_slot::draw_rect)[0];
        // `draw_rect` takes its edges in pairs, 60 to 124 and then 10 to 74, a square of 64, where
        // `fill_rect` takes one corner and then the other.
        EXPECT_EQ(rect.registers(), (std::array<uint32_t, 4>{60, 124, 10, 74}));
        EXPECT_EQ(
            (std::array<float, 4>{rect.single_word(4), rect.single_word(5), rect.single_word(6), rect.single_word(7)}),
            (std::array<float, 4>{0, 1, 0, 1}));
    }
}

TEST_F(MaterialEditorOverlays, TheCombinerPanelNamesEveryInputInFourLinesStepByTheFontsLineHeight) {
    std::array<float, 16> shown{};
    for (uint32_t i = 0; i < 16; ++i) {
        // The fraction of 0.75 separates truncation from rounding: 7.75 must give input 7, while
        // rounding would give 8.
        shown[i] = static_cast<float>(i % 8) + 0.75f; // truncated to i % 8
    }
    select_texture(shown);
    draw();

    // Line height 11: a step of 13, the lines from 3 steps above 50 down to 50.
    std::vector<Line> want;
    const char letters[] = {'C', 'A'};
    // Gives 89, 76, 63 and 50 for the four lines, in the order C1, A1, C2, A2.
    int32_t y = 3 * 13 + 50;
    for (uint32_t cycle = 0; cycle < 2; ++cycle) {
        for (uint32_t row = 0; row < 2; ++row) {
            std::string text = {letters[row], static_cast<char>('1' + cycle), ' '};
            for (uint32_t input = 0; input < 4; ++input) {
                // The index matches the layout of `shown`: cycle 1, row 1, input 2 is entry 14,
                // which holds 6.75 and so names value 6. The heading already ends in a space, so
                // two spaces stand before the first name.
                text = text + " " + input_name(cycle, row, input, (8 * cycle + 4 * row + input) % 8);
            }
            want.push_back({30, y, text});
            y -= 13;
        }
    }
    EXPECT_EQ(lines_, want);
    EXPECT_NE(want[0].text, want[1].text) << "the image's names tell the rows apart";

    // Every line is drawn at once; the backing comes first, in a mode of its own.
    std::vector<uint32_t> font_slots = slots_of(font);
    std::vector<uint32_t> want_font = {font_slot::set, font_slot::set_colour, font_slot::set_scale,
                                       font_slot::get_line_height};
    for (int k = 0; k < 4; ++k) {
        want_font.push_back(font_slot::print);
        want_font.push_back(font_slot::flush);
    }
    EXPECT_EQ(font_slots, want_font);
    EXPECT_EQ(calls_to(font, font_slot::set)[0].word(0), 3u);
    EXPECT_EQ(calls_to(font, font_slot::set_colour)[0].registers(), (std::array<uint32_t, 4>{0, 255, 0, 255}));
    const SpyCall scale = calls_to(font, font_slot::set_scale)[0];
    EXPECT_EQ(scale.f12_double, 1.0);
    EXPECT_EQ(scale.f14_double, 1.0);

    // Two pops answer the two pushes, so the panel leaves the state stack as deep as it found it.
    EXPECT_EQ(slots_of(stat), (std::vector<uint32_t>{stat_slot::push, stat_slot::push, stat_slot::set_texture_index,
                                                     stat_slot::set_flags, stat_slot::clear_flags, stat_slot::draw_rect,
                                                     stat_slot::pop, stat_slot::pop}));
    EXPECT_EQ(calls_to(stat, stat_slot::set_texture_index)[0].word(0), 0xFFFu);
    EXPECT_EQ(calls_to(stat, stat_slot::set_flags)[0].word(0), 0x04820FFFu);
    EXPECT_EQ(calls_to(stat, stat_slot::clear_flags)[0].word(0), 0x9B7C0000u);
    const SpyCall backing = calls_to(stat, stat_slot::draw_rect)[0];
    // The backing leaves a margin of 2 around the text: it starts at 28 and 48 for lines at 30 and
    // 50, and ends at 102, where the top line's 89 plus 11 makes 100.
    EXPECT_EQ(backing.registers(), (std::array<uint32_t, 4>{28, 288, 48, 4 * 11 + 58}));
    const std::array<float, 4> span{backing.single_word(4), backing.single_word(5), backing.single_word(6),
                                    backing.single_word(7)};
    EXPECT_EQ(span, (std::array<float, 4>{0, 2, 0, 2}));
    const std::vector<SpyCall> fills = calls_to(geom, geom_slot::set_color);
    ASSERT_EQ(fills.size(), 3u) << "the swatch's two, then the backing's";
    EXPECT_EQ((std::array<float, 4>{fills[2].f12, fills[2].f14, fills[2].single_word(2), fills[2].single_word(3)}),
              (std::array<float, 4>{0, 0, 0, 0.6f}));
}

TEST_F(MaterialEditorOverlays, ThePanelWaitsForATextureAndGuiMode2) {
    struct Case {
        bool texture;
        int32_t mode;
        bool panel;
    };
    // The first case lacks only the texture and the next two only the mode, so each condition is
    // shown to be needed by itself.
    for (const Case c : {Case{false, 2, false}, Case{true, 1, false}, Case{true, 0, false}, Case{true, 2, true}}) {
        SCOPED_TRACE(testing::Message() << c.texture << " " << c.mode);
        // Reset on each pass, because a selection made by an earlier case would otherwise persist.
        ram.write_u32(cell(medt_state::texture_edit), 0);
        if (c.texture) {
            select_texture({});
        }
        set_gui_mode(c.mode);
        lines_.clear();
        spy_calls().clear();
        draw();
        EXPECT_EQ(lines_.size(), c.panel ? 4u : 0u);
        // The sequence preview also calls STAT, but its player is still -1 here, so any STAT call
        // comes from the panel.
        EXPECT_EQ(calls_to(stat).empty(), !c.panel);
        EXPECT_EQ(calls_to(geom, geom_slot::fill_rect).size(), 2u) << "the swatch shows in every mode";
    }
}

TEST_F(MaterialEditorOverlays, InCarModeTheCarModuleDrawsItsIcon) {
    // Set for both passes, so the pass with mode 0 shows that having a car is not enough to draw
    // the icon.
    ram.write_u32(cell(medt_state::car), 0x80377700u);
    for (const int32_t car_mode : {0, 1}) {
        ram.write_u32(medt::globals::editor_car_mode, static_cast<uint32_t>(car_mode));
        spy_calls().clear();
        draw();
        const std::vector<SpyCall> icons = calls_to(cara);
        if (car_mode == 0) {
            EXPECT_TRUE(icons.empty());
        } else {
            ASSERT_EQ(icons.size(), 1u);
            EXPECT_EQ(icons[0].slot, cara_slot::draw_environment_texture);
            EXPECT_EQ(icons[0].word(0), 0x80377700u);
            EXPECT_EQ(spy_calls().back().tag, cara) << "the icon goes last";
        }
    }
}

} // namespace
} // namespace material_editor_overlays_test
} // namespace front_end_test
