// The intro page's drawing: each step's pictures placed on their sprites (centred by the
// sprite module's widths, the half rounded toward zero) and the sprite list drawn, the image's
// list where a step names none; on the last step the blinking prompt, the menu sounds kept
// quiet and the text variant's caption. The sprite spy answers a width and a height per sprite.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "selection_world.h"

namespace selection_intro_drawing_test {
namespace {

using namespace selection_test;
namespace stat_slot = game::engine::render_state::slot;
namespace font_slot = game::engine::font::slot;

// Sprite handles start well away from the picture numbers 0..9. A picture number passed where a
// handle belongs gets the answer 0 from the spy instead of a believable size.
constexpr uint32_t sprite_base = 0x300;
/// Widths and heights the sprite spy answers for intro sprite k (sprite_base + k): odd ones,
/// and a negative one, show how the half rounds.
constexpr int32_t widths[10] = {33, 40, 21, -5, 64, 17, 9, 8, 7, 320};
// The heights all differ, so the y of picture 2 on step 1 tells which variant's picture was
// measured.
constexpr int32_t heights[10] = {11, 12, 13, 27, 31, 19, 5, 6, 7, 8};
constexpr int32_t prompt_width = 37;
constexpr uint32_t prompt_texts = 0x80300000u; // one per text variant, 16 bytes apart

// The list is static so that the free function below can record into it without a fixture. It
// outlives each test, so SetUp and the case loop have to empty it.
std::vector<uint32_t>& flagged() {
    static std::vector<uint32_t> f;
    return f;
}
// Takes the place of the module's own routine and only records its first argument, so none of that
// routine's effects appear among the spied calls.
void flag_sounds_and_cue0(uint8_t* rdram, trelic_context* ctx) {
    flagged().push_back(game::kit::Arguments(rdram, ctx).word(0));
}

struct Placed {
    int32_t k, x, y;
};

class SelectionIntroDrawing : public SelectionWorld {
protected:
    SelectionIntroDrawing() {
        module_stand_ins_ = {{slct::module.tag(), slct::slct_flagSoundsAndCue0_offset, flag_sounds_and_cue0}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        auto& behave = spy_behaviours();
        // The lambda keeps a reference to the array, which is sound only because widths and
        // heights are constants at namespace scope that outlive the spies. A local array passed
        // here would dangle.
        const auto by_sprite = [](const int32_t(&values)[10]) {
            return [&values](uint8_t* rdram, trelic_context* ctx) {
                // The subtraction is unsigned, so a handle below the base wraps to a huge k and
                // falls into the same answer of 0 as one past the tenth.
                const uint32_t k = game::kit::Arguments(rdram, ctx).word(0) - sprite_base;
                game::kit::return_signed(ctx, k < 10 ? values[k] : 0);
            };
        };
        behave[{four_cc("SPRT"), sprt_slot::get_width}] = by_sprite(widths);
        behave[{four_cc("SPRT"), sprt_slot::get_height}] = by_sprite(heights);
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, prompt_width);
        };
        // The handles are written after load(), directly into the module's table, so the drawing
        // code finds them without the sprites having been created.
        for (uint32_t k = 0; k < 10; ++k) {
            ram.write_u16(cell(slct_state::intro_sprites + 2 * k), static_cast<uint16_t>(sprite_base + k));
        }
        for (uint32_t v = 0; v < slct::text_variants; ++v) {
            ram.write_u32(cell(slct_state::splash_prompt_texts + 4 * v), prompt_texts + 16 * v);
        }
        // A quarter second is exact in binary, as are the timers used with it, so the tests can
        // compare the resulting floats for equality.
        ram.write_f32(slct_globals::frame_time, 0.25f);
        flagged().clear();
        // Calls made while loading are dropped here, so that a test counts only what its own draws
        // cause.
        spy_calls().clear();
    }

    // The step is stored as 16 bits, so -1 goes in as 0xFFFF. The step and variant are set anew on
    // each call, but the blink timer and the image's list carry over from one draw to the next.
    void draw(int32_t step, int32_t variant) {
        ram.write_u16(cell(slct_state::intro_step), static_cast<uint16_t>(step));
        ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(variant));
        run(slct::slct_drawIntroSequence_offset);
    }
    int32_t image_list(uint32_t n) { return static_cast<int32_t>(ram.read_u32(cell(slct_state::intro_draw_list + 4 * n))); }
    // The id is sign-extended from 16 bits before it is compared as an argument word, so an id
    // with its top bit set is expected with 0xFFFF in its upper half.
    uint32_t picture(int32_t k) {
        return static_cast<uint32_t>(
            static_cast<int16_t>(ram.read_u16(cell(slct_state::intro_images + 2 * static_cast<uint32_t>(k)))));
    }
    /// The sprites drawn, as intro picture numbers.
    std::vector<int32_t> drawn() {
        std::vector<int32_t> list;
        for (const uint32_t sprite : calls_words(four_cc("SPRT"), sprt_slot::draw_one, 0)) {
            list.push_back(static_cast<int32_t>(sprite - sprite_base));
        }
        return list;
    }
    /// The list entries up to the first -1.
    static std::vector<int32_t> until_end(std::vector<int32_t> list) {
        // The image's second entry is only known at run time and may itself be -1. Cutting there
        // turns {9, -1} into {9}, which is what the sprite spy can have seen.
        for (size_t n = 0; n < list.size(); ++n) {
            if (list[n] == -1) {
                list.resize(n);
                break;
            }
        }
        return list;
    }
    void expect_placed(const std::vector<Placed>& want) {
        const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
        // The count is asserted first because the loop indexes both lists together. A failure
        // leaves only this helper, and the calling test goes on with its other checks.
        ASSERT_EQ(sets.size(), want.size());
        for (size_t n = 0; n < want.size(); ++n) {
            const std::vector<uint32_t> words(sets[n].words.begin(), sets[n].words.begin() + 9);
            // Only the handle, picture id and position differ between placements; the remaining
            // words are the same for each picture.
            const std::vector<uint32_t> expected = {sprite_base + static_cast<uint32_t>(want[n].k), 9, picture(want[n].k),
                                                    2, static_cast<uint32_t>(want[n].x), static_cast<uint32_t>(want[n].y),
                                                    3, 1, 0};
            EXPECT_EQ(words, expected) << "placement " << n << ", picture " << want[n].k;
        }
    }
};

TEST_F(SelectionIntroDrawing, EachStepPlacesItsPicturesAndDrawsItsList) {
    // The image's list is read once, before any draw. Steps 3 and 4 run after steps that drew
    // other pairs and still expect these two values, so drawing must not write its choice back
    // into the image's table.
    const int32_t image_first = image_list(0), image_second = image_list(1);
    struct Case {
        const char* name;
        int32_t step, variant;
        std::vector<Placed> placed;
        std::vector<int32_t> list;
        bool last_step;   // the prompt and the sound flags
        uint32_t caption; // 0 none
    };
    // Centred x is 160 minus half the width, rounded toward zero: width 33 gives 160 - 16 = 144,
    // and width -5 gives 160 + 2 = 162, where rounding down would give 163. On step 1 picture 2
    // takes the height of the variant's picture as its y, such as 27 with picture 3. Step 5
    // replaces only the first list entry and keeps the image's second.
    const Case cases[] = {
        {"step 0: two centred pictures", 0, 1, {{0, 144, 100}, {1, 140, 50}}, {0, 1}, false, 0},
        {"step 1, variant 0: picture 3 on top, 2 below it", 1, 0, {{3, 162, 0}, {2, 150, 27}}, {2, 3}, false, 0},
        {"step 1, variant 1: picture 5 on top", 1, 1, {{5, 152, 0}, {2, 150, 19}}, {2, 5}, false, 0},
        {"step 1, variant 2: picture 4 on top", 1, 2, {{4, 128, 0}, {2, 150, 31}}, {2, 4}, false, 0},
        {"step 2: two pictures at their places", 2, 0, {{6, 17, 135}, {7, 100, 50}}, {6, 7}, false, 0},
        {"step 3: the image's list", 3, 0, {}, {image_first, image_second}, false, 0},
        {"step 4: the image's list", 4, 2, {}, {image_first, image_second}, false, 0},
        {"step 5, variant 0: no caption", 5, 0, {{9, 0, 0}}, {9, image_second}, true, 0},
        {"step 5, variant 1", 5, 1, {{9, 0, 0}}, {9, image_second}, true, 1461},
        {"step 5, variant 2", 5, 2, {{9, 0, 0}}, {9, image_second}, true, 1460},
        {"step 6 draws as step 5 without the caption", 6, 1, {{9, 0, 0}}, {9, image_second}, true, 0},
        {"a negative step reads as a large one", -1, 2, {{9, 0, 0}}, {9, image_second}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy_calls().clear();
        flagged().clear();
        // The timer is set again for each case because a last-step draw counts it down. From 0.375
        // such a draw leaves 0.125, still above zero, so the prompt is due; the other steps must
        // leave 0.375 alone.
        ram.write_f32(cell(slct_state::intro_blink_timer), 0.375f);
        draw(c.step, c.variant);

        expect_placed(c.placed);
        EXPECT_EQ(drawn(), until_end(c.list));
        EXPECT_EQ(flagged(), c.last_step ? std::vector<uint32_t>{3} : std::vector<uint32_t>{});
        EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::draw_text).size(), c.last_step ? 1u : 0u) << "the prompt";
        EXPECT_EQ(float_at(cell(slct_state::intro_blink_timer)), c.last_step ? 0.125f : 0.375f);

        // The list between its own push and pop, then the caption in a state of its own.
        std::vector<uint32_t> stat_slots, expected_slots = {stat_slot::push, stat_slot::set_flags, stat_slot::clear_flags,
                                                            stat_slot::pop};
        // Render state calls are gathered in the order they were made, so a flag changed outside
        // its push and pop fails here even when the counts are right.
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == four_cc("STAT")) {
                stat_slots.push_back(call.slot);
            }
        }
        if (c.caption != 0) {
            expected_slots.insert(expected_slots.end(), {stat_slot::push, stat_slot::clear_flags,
                                                         stat_slot::set_texture_index, stat_slot::draw_rect,
                                                         stat_slot::pop});
        }
        EXPECT_EQ(stat_slots, expected_slots);
        EXPECT_EQ(calls_words(four_cc("STAT"), stat_slot::set_flags, 0), (std::vector<uint32_t>{0x4800000}));
        // Entry 0 belongs to the sprite list and entry 1, present only with a caption, to the
        // caption's own state. Using at() makes a missing call throw instead of reading past the
        // end.
        const std::vector<uint32_t> cleared = calls_words(four_cc("STAT"), stat_slot::clear_flags, 0);
        EXPECT_EQ(cleared.at(0), 0x600000u);
        if (c.caption == 0) {
            continue;
        }
        EXPECT_EQ(cleared.at(1), 0x1EE00000u);
        EXPECT_EQ(calls_words(four_cc("STAT"), stat_slot::set_texture_index, 0), (std::vector<uint32_t>{c.caption}));
        const SpyCall rect = calls_to(four_cc("STAT"), stat_slot::draw_rect).at(0);
        // The corners are the four integer arguments; the words from 4 on carry floats and are
        // read as such on the next line.
        EXPECT_EQ(rect.registers(), (std::array<uint32_t, 4>{167, 278, 207, 217}));
        EXPECT_EQ((std::vector<float>{rect.single_word(4), rect.single_word(5), rect.single_word(6), rect.single_word(7)}),
                  (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f}));
    }
}

TEST_F(SelectionIntroDrawing, AnEmptyListDrawsNothing) {
    ram.write_u32(cell(slct_state::intro_draw_list), static_cast<uint32_t>(-1));
    // A drawable number behind the end mark shows that the walk stops at -1 and does not merely
    // skip it.
    ram.write_u32(cell(slct_state::intro_draw_list + 4), 4);
    draw(3, 0);
    EXPECT_TRUE(drawn().empty()) << "-1 ends the list at once";
    ram.write_u32(cell(slct_state::intro_draw_list + 4), static_cast<uint32_t>(-1));
    // Step 5 puts 9 over the first entry, so the -1 there no longer ends the list, and the one in
    // the second entry does.
    draw(5, 0);
    EXPECT_EQ(drawn(), (std::vector<int32_t>{9}));
}

TEST_F(SelectionIntroDrawing, ThePromptBlinksHalfASecondOnAndOffRightAlignedTo270) {
    struct Case {
        float timer, frame, expected_timer;
        bool shown;
    };
    // The frame time is taken off first, and the prompt shows while the result is above zero: 0.25
    // - 0.25 = 0 is already hidden. Exactly -0.5 stays hidden, but -0.375 - 0.25 = -0.625 is past
    // it and restarts the timer at 0.5 flat, without carrying over the excess.
    const Case cases[] = {
        {0.3125f, 0.25f, 0.0625f, true},  {0.0625f, 0.25f, -0.1875f, false}, {0.25f, 0.25f, 0.0f, false},
        {-0.25f, 0.25f, -0.5f, false},    {-0.375f, 0.25f, 0.5f, true},      {0.75f, 0.0f, 0.75f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("timer " + std::to_string(c.timer) + ", frame " + std::to_string(c.frame));
        spy_calls().clear();
        ram.write_f32(cell(slct_state::intro_blink_timer), c.timer);
        ram.write_f32(slct_globals::frame_time, c.frame);
        draw(5, 1);
        EXPECT_EQ(float_at(cell(slct_state::intro_blink_timer)), c.expected_timer);
        const auto texts = calls_to(four_cc("menu"), menu_slot::draw_text);
        ASSERT_EQ(texts.size(), c.shown ? 1u : 0u);
        if (!c.shown) {
            // A hidden prompt must not select the font either.
            EXPECT_TRUE(calls_to(four_cc("FONT"), font_slot::set).empty());
            continue;
        }
        EXPECT_EQ(calls_words(four_cc("FONT"), font_slot::set, 0), (std::vector<uint32_t>{1}));
        EXPECT_EQ(calls_words(four_cc("FONT"), font_slot::get_text_width, 0), (std::vector<uint32_t>{prompt_texts + 16}));
        const std::vector<uint32_t> words(texts[0].words.begin(), texts[0].words.begin() + 9);
        // The x is the right edge less the measured width, 270 - 37 = 233, and the text is variant
        // 1's, 16 bytes after the first.
        EXPECT_EQ(words, (std::vector<uint32_t>{270 - prompt_width, 23, 1, 251, 204, 30, 255, prompt_texts + 16, 1}));
    }

    // At 60 frames a second the prompt shows and hides in runs of about 30 frames.
    ram.write_f32(slct_globals::frame_time, 1.0f / 60.0f);
    ram.write_f32(cell(slct_state::intro_blink_timer), 0.5f);
    std::vector<int> runs;
    // Starting from 0.5 the first frame is a shown one, so the first recorded run is a full shown
    // run and not an empty one.
    bool last = true;
    int length = 0;
    for (int frame = 0; frame < 240; ++frame) {
        spy_calls().clear();
        draw(5, 0);
        const bool shown = !calls_to(four_cc("menu"), menu_slot::draw_text).empty();
        // A run is recorded only when the state flips, so the one cut off by the end of the loop
        // is left out and cannot fail the length check.
        if (shown != last && length > 0) {
            runs.push_back(length);
            length = 0;
        }
        last = shown;
        ++length;
    }
    // 240 frames hold about eight runs of 30, the last unfinished. The minimum also keeps the loop
    // below from passing on an empty list.
    ASSERT_GE(runs.size(), 6u);
    for (const int run_length : runs) {
        // One frame of slack either way is needed because 1/60 is not exact in binary, and the
        // summed error can move a flip to the neighbouring frame.
        EXPECT_GE(run_length, 29);
        EXPECT_LE(run_length, 31);
    }
}

} // namespace
} // namespace selection_intro_drawing_test
