// The picture page: the enter handler's steps, the back target and finish it takes over from
// the players' cars page and the splash page only, its choice of picture (the race variant's in
// play mode 2, else the index repaired when out of range, or none), a sprite left behind
// reused; the draw's six lines from their formats and texts, centred about the screen's middle
// by the line heights asked; the leave freeing the sprite without giving the picture back.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/guest_arguments.h"
#include "selection_scene_trace.h"

namespace selection_picture_page_test {
namespace {

using namespace selection_scene_trace;
using Steps = std::vector<std::string>;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace stat_slot = game::engine::render_state::slot;

constexpr uint32_t picture_page = 0x1D048; // the fixture's picture page; its parent is the main page
constexpr uint32_t sprite = 0x2468;
// Seven different ids, so a picture id seen in a call tells which entry was chosen: 79 can come
// from entry 3 and no other.
constexpr int16_t pictures[7] = {41, 57, 63, 79, 85, 97, 113}; // the picture table, entries 0..6
// Both odd, so the halving in the centring truncates: 101 / 2 is 50 and 61 / 2 is 30, which puts
// the picture at 110, 90.
constexpr int32_t width = 101, height = 61;

// Reads guest memory byte by byte up to the first zero, which is left out of the result. The
// address must point at zero-terminated text; a zero in the first byte gives an empty string.
std::string guest_text(uint8_t* rdram, uint32_t address) {
    std::string text;
    for (uint32_t at = address; game::kit::guest_u8(rdram, at) != 0; ++at) {
        text += static_cast<char>(game::kit::guest_u8(rdram, at));
    }
    return text;
}
// Spells a call the way trace() lists it, tag, space, slot number, so the expected lists can be
// built from slot names. The tag's case counts: "sndm" is lower case, "SPRT" upper.
std::string step(const char* tag, uint32_t slot) {
    return std::string(tag) + " " + std::to_string(slot);
}

class SelectionPicturePage : public SelectionSceneWorld {
protected:
    // The base world is set up first, because everything after it writes into that world's memory,
    // answers and behaviours.
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        answers().next_handle = sprite;
        auto& behave = spy_behaviours();
        behave[{four_cc("SPRT"), sprt_slot::get_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, width);
        };
        behave[{four_cc("SPRT"), sprt_slot::get_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, height);
        };
        // The table holds 16-bit entries two bytes apart, so entry 3 lies 6 bytes past
        // record_pictures.
        for (uint32_t k = 0; k < 7; ++k) {
            ram.write_u16(cell(slct_state::record_pictures + 2 * k), static_cast<uint16_t>(pictures[k]));
        }
        // 0xFFFF is -1 as a 16-bit value and means that no sprite is held, so by default an enter
        // allocates one.
        ram.write_u16(cell(slct_state::page_sprite), 0xFFFF);
        // 9 differs from the 6 and 7 that the enter handler stores, so finding 9 afterwards shows
        // that the action was left alone.
        ram.write_u16(cell(slct_state::select_action), 9);
        ram.write_u32(slct_globals::play_mode, 0);
        // With play mode 0 this index is in range and picks entry 3, picture 79.
        ram.write_u32(cell(slct_state::picture_index), 3);
        show(picture_page);
    }
    // Takes the previous page as an offset and stores its address. It has to be in place before
    // the handler runs, since the handler decides from it whether to take over the back target and
    // action.
    void enter_from(uint32_t page_offset) {
        ram.write_u32(cell(slct_state::previous_page), cell(page_offset));
        run(slct::slct_enterPicturePage13A88_offset);
    }
    /// The picture the sprite was given, if any.
    std::optional<uint32_t> picture_shown() {
        // Word 1 of a set call tells what is being set: 9 goes with a picture id in word 2, while
        // the centring call has 2 there and is passed over. The first match wins, so calls of an
        // earlier run must be cleared before asking.
        for (const SpyCall& c : calls_to(four_cc("SPRT"), sprt_slot::set)) {
            if (c.word(1) == 9) {
                return c.word(2);
            }
        }
        return std::nullopt;
    }
};

TEST_F(SelectionPicturePage, EnterFlagsSoundsMakesTheSpriteAndCentresThePicture) {
    enter_from(slct_state::main_page);
    // The whole trace is compared, so an extra, missing or moved call fails. The picture is given
    // to the sprite before its width and height are asked, and the centring set comes last because
    // it needs both.
    const Steps expected = {"sound options",
                            step("sndm", sndm_slot::suppress_cue),
                            step("sndm", sndm_slot::suppress_cue),
                            step("SPRT", sprt_slot::alloc),
                            "acquire QZBT " + std::to_string(pictures[3]),
                            step("SPRT", sprt_slot::set),
                            step("SPRT", sprt_slot::get_width),
                            step("SPRT", sprt_slot::get_height),
                            step("SPRT", sprt_slot::set)};
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{12, 219}));
    const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
    EXPECT_EQ(sets.at(0).word(0), sprite);
    EXPECT_EQ(sets.at(0).word(3), 0u);
    const std::vector<uint32_t> centre = {sets[1].word(0), sets[1].word(1), sets[1].word(2), sets[1].word(3),
                                          sets[1].word(4), sets[1].word(5), sets[1].word(6)};
    // Word 2 is x, 160 - 50 = 110, and word 3 is y, 120 - 30 = 90.
    EXPECT_EQ(centre, (std::vector<uint32_t>{sprite, 2, 160 - 50, 120 - 30, 3, 1, 0}));
    EXPECT_EQ(ram.read_u16(cell(slct_state::page_sprite)), sprite);
    EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 14u);
}

TEST_F(SelectionPicturePage, BackTargetAndFinishComeOnlyFromThePlayersCarsAndSplashPages) {
    struct Case {
        uint32_t previous;
        // Whether the page's parent becomes the previous page; if not, it must still be the main
        // page.
        bool taken;
        int16_t action;
    };
    const Case cases[] = {{slct_state::page_1fed0, true, 6},
                          {slct_state::splash_page, true, 7},
                          {slct_state::main_page, false, 9},
                          {slct_state::page_1fe60, false, 9}};
    for (const Case& c : cases) {
        // The cases share one world, so both values are put back each time. Otherwise the main
        // page case would start with the splash page as parent and 7 as action, left by the case
        // before it.
        ram.write_u32(cell(picture_page) + slct::page::parent, cell(slct_state::main_page));
        ram.write_u16(cell(slct_state::select_action), 9);
        enter_from(c.previous);
        // For the main page case the previous page and the untouched parent are the same address,
        // so there the action alone tells; the page_1fe60 case checks both.
        EXPECT_EQ(parent_of(picture_page), c.taken ? cell(c.previous) : cell(slct_state::main_page)) << c.previous;
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(slct_state::select_action))), c.action) << c.previous;
    }
}

TEST_F(SelectionPicturePage, ThePictureComesFromTheRaceVariantInPlayMode2ElseFromTheRepairedIndex) {
    struct Case {
        int32_t play_mode, race_variant, index;
        std::optional<int32_t> entry; // none: no picture chosen
        int32_t index_after;
    };
    // Outside mode 2 an index of 0 to 6 is used as it is, while 7, 9 and -1 become 0 and the
    // repaired value is stored. In mode 2 the variant plus 2 is the entry, so variant 1 gives
    // entry 3, picture 79. Variants 4 and -1 give none, and the index is neither used nor
    // repaired: 9 and -4 stay.
    const Case cases[] = {
        {0, 0, 3, 3, 3},
        {0, 0, 6, 6, 6},
        {0, 0, 7, 0, 0},
        {0, 0, 9, 0, 0},
        {0, 0, -1, 0, 0},
        {1, 2, 5, 5, 5},
        {2, 0, 9, 2, 9},
        {2, 1, 9, 3, 9},
        {2, 2, 9, 4, 9},
        {2, 3, -4, 5, -4},
        {2, 4, 3, std::nullopt, 3},
        {2, -1, 3, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        ram.write_u32(slct_globals::play_mode, static_cast<uint32_t>(c.play_mode));
        ram.write_u32(slct_globals::race_variant, static_cast<uint32_t>(c.race_variant));
        ram.write_u32(cell(slct_state::picture_index), static_cast<uint32_t>(c.index));
        // Events and calls pile up across runs. Without clearing both, picture_shown() would go on
        // returning the first case's picture.
        events() = Events{};
        spy_calls().clear();
        enter_from(slct_state::main_page);
        const std::string where = "mode " + std::to_string(c.play_mode) + " variant " + std::to_string(c.race_variant) +
                                  " index " + std::to_string(c.index);
        if (c.entry) {
            const auto picture = static_cast<uint32_t>(pictures[*c.entry]);
            EXPECT_EQ(events().acquired, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("QZBT"), picture}}))
                << where;
            EXPECT_EQ(picture_shown(), picture) << where;
        } else {
            // With no entry chosen, nothing is acquired and the sprite gets no picture either.
            EXPECT_TRUE(events().acquired.empty()) << where;
            EXPECT_EQ(picture_shown(), std::nullopt) << where;
        }
        // The sprite is centred whether or not a picture was chosen.
        const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
        // Stops the test here if there were no set calls, as back() on an empty vector is
        // undefined.
        ASSERT_FALSE(sets.empty()) << where;
        EXPECT_EQ(sets.back().word(1), 2u) << where;
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(slct_state::picture_index))), c.index_after) << where;
    }
}

TEST_F(SelectionPicturePage, ASpriteLeftBehindIsReused) {
    // Any value but -1 would do as a held handle; this one differs from the handle an allocation
    // would return, so the two can't be confused.
    ram.write_u16(cell(slct_state::page_sprite), 0x55);
    enter_from(slct_state::main_page);
    EXPECT_TRUE(calls_to(four_cc("SPRT"), sprt_slot::alloc).empty());
    for (const SpyCall& c : calls_to(four_cc("SPRT"), sprt_slot::set)) {
        EXPECT_EQ(c.word(0), 0x55u);
    }
    EXPECT_EQ(ram.read_u16(cell(slct_state::page_sprite)), 0x55);
}

TEST_F(SelectionPicturePage, LeaveFreesTheSpriteAndKeepsThePicture) {
    ram.write_u16(cell(slct_state::page_sprite), 0x66);
    run(slct::slct_leavePicturePage_offset);
    // The free is the one step in the trace, so a release of the picture would show up here as an
    // extra entry.
    EXPECT_EQ(trace(), Steps{step("SPRT", sprt_slot::free)});
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::free).at(0).word(0), 0x66u);
    // The cell goes back to -1, which makes the next enter allocate a sprite instead of reusing
    // the freed handle.
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(slct_state::page_sprite))), -1);
}

// ---- Drawing ----------------------------------------------------------------------------

struct Drawn {
    int32_t x, y;
    uint32_t font, r, g, b, a;
    // Copied out of guest memory at the moment of the call, so later writes to the buffer don't
    // change what was recorded.
    std::string text;
    uint32_t styled;
};
// Kept in a function-local static so that the captureless behaviour lambdas and the tests reach
// the same list. It outlives a test, so SetUp must clear it.
std::vector<Drawn>& drawn() {
    static std::vector<Drawn> d;
    return d;
}
// The height that the next line height query will return. It is static for the same reason as
// drawn(), and SetUp must reset it.
int32_t& next_height() {
    static int32_t h = 0;
    return h;
}

class SelectionPicturePageDrawing : public SelectionPicturePage {
protected:
    void SetUp() override {
        SelectionPicturePage::SetUp();
        drawn().clear();
        next_height() = 11; // odd, so that 5 x 11 / 2 truncates; each one asked is one more
        auto& behave = spy_behaviours();
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(7 * guest_text(rdram, text).size()));
        };
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            // The post-increment returns the present height and then raises it, so successive
            // queries give 11, 12, 13 and a height asked once and kept would show in the y values.
            game::kit::return_signed(ctx, next_height()++);
        };
        behave[{four_cc("STRG"), strg_slot::print}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            std::string out = guest_text(rdram, a.word(1));
            // Replaces the first %s and nothing else. Word 2 is read as a text address only if the
            // format has a %s, so a format without one needs no argument.
            const size_t at = out.find("%s");
            if (at != std::string::npos) {
                out.replace(at, 2, guest_text(rdram, a.word(2)));
            }
            // Runs one step past the last character to write the closing zero that guest_text()
            // depends on when the line is measured and drawn.
            for (size_t k = 0; k <= out.size(); ++k) {
                game::kit::guest_put_u8(rdram, a.word(0) + static_cast<uint32_t>(k),
                                        k < out.size() ? static_cast<uint8_t>(out[k]) : 0);
            }
        };
        behave[{four_cc("menu"), menu_slot::draw_text}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            drawn().push_back({a.signed_word(0), a.signed_word(1), a.word(2), a.word(3), a.word(4), a.word(5),
                               a.word(6), guest_text(rdram, a.word(7)), a.word(8)});
        };
        // Selects the variant whose texts end in "V1", as the expected lines do.
        ram.write_u32(slct_globals::text_variant, 1);
        ram.write_u16(cell(slct_state::page_sprite), 0x77);
    }
};

TEST_F(SelectionPicturePageDrawing, SixLinesFromTheirFormatsAndTextsStackUpwardsAboutTheMiddle) {
    run(slct::slct_drawPicturePage_offset);
    // Line 0 at the base, 120 + 5 x 11 / 2; each next line one (newly asked) line height up.
    const std::string texts[6] = {"APIC0 V1", "BPIC1 V1", "CPIC2 V1", "DMID", "EPIC4 V1", "FPIC5 V1"};
    // The first height asked is 11, so the base is 120 + 55 / 2 = 147.
    const int32_t base = 120 + 27;
    // Ends the test on a wrong count, before the loop indexes the list.
    ASSERT_EQ(drawn().size(), 6u);
    for (int32_t i = 0; i < 6; ++i) {
        const Drawn& d = drawn()[static_cast<size_t>(i)];
        const auto w = static_cast<int32_t>(7 * texts[i].size());
        EXPECT_EQ(d.text, texts[i]) << i;
        // An eight-character line starts at 160 - 28 = 132, "DMID" at 160 - 14 = 146.
        EXPECT_EQ(d.x, 160 - w / 2) << i;
        EXPECT_EQ(d.y, base - i * (12 + i)) << i;
        EXPECT_EQ((std::vector<uint32_t>{d.font, d.r, d.g, d.b, d.a, d.styled}),
                  (std::vector<uint32_t>{1, 251, 204, 30, 255, 1}))
            << i;
    }
}

TEST_F(SelectionPicturePageDrawing, ThePictureIsDrawnUnderTheTextInItsOwnRenderState) {
    run(slct::slct_drawPicturePage_offset);
    Steps steps = trace();
    // The formatting calls come first in the trace; dropping them lets the expected list begin at
    // the render state push.
    std::erase_if(steps, [](const std::string& s) { return s.rfind("STRG", 0) == 0; });
    // The flags are changed after the push and the pop comes before the font is set, so the
    // picture's render state doesn't carry over to the text.
    const Steps expected = {step("STAT", stat_slot::push),        step("STAT", stat_slot::set_flags),
                            step("STAT", stat_slot::clear_flags), step("SPRT", sprt_slot::draw_one),
                            step("STAT", stat_slot::pop),         step("FONT", font_slot::set)};
    // Guards the range built below, which would run past the end of a shorter trace.
    ASSERT_GE(steps.size(), expected.size());
    // Compares the opening steps and leaves the rest, the measuring and drawing of the lines, to
    // the test above.
    EXPECT_EQ(Steps(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_flags).at(0).word(0), 0x4800000u);
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::clear_flags).at(0).word(0), 0x600000u);
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::draw_one).at(0).word(0), 0x77u);
    EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::set).at(0).word(0), 1u);
    // The six lines are formatted before anything is drawn.
    EXPECT_EQ(trace().front(), step("STRG", strg_slot::print));
    EXPECT_EQ(calls_to(four_cc("STRG"), strg_slot::print).size(), 6u);
}

} // namespace
} // namespace selection_picture_page_test
