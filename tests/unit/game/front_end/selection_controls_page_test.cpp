// The controls page: its enter (the record loaded from the custom map through the image's mask
// table), the row and choice moves once per push, the confirms (wait for a button, apply,
// reset) and B's apply-and-leave, the wait in which only the capture reads the pad, the capture
// property over a generated run of presses, the rows' drawing with the blinking prompt, a
// third player kept off the two players' words, and the leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "game/kit/guest_arguments.h"
#include "selection_scene_trace.h"

namespace selection_controls_page_test {
namespace {

using namespace selection_scene_trace;
using Steps = std::vector<std::string>;
namespace font_slot = game::engine::font::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t controls_page = slct_state::page_1f994;
// A and B stand at index 11 and 12 of the capture order below. START is in neither table, so it
// has no index and cannot be stored as an action's button.
constexpr uint32_t a_button = 0x8000, b_button = 0x4000, start_button = 0x1000;
/// The buttons of index 0..12 as a capture looks for them.
constexpr std::array<uint32_t, 13> capture_order = {0x0020, 0x0800, 0x0200, 0x0400, 0x0100, 0x2000, 0x0002,
                                                    0x0010, 0x0008, 0x0001, 0x0004, 0x8000, 0x4000};

/// The button layouts' tables (theirs, zero in the image): masks in an order of their own, so
/// that a mask in main data is seen to come from the table, and pairwise different defaults.
constexpr std::array<uint32_t, 13> module_masks = {0x0800, 0x0020, 0x4000, 0x0100, 0x0002, 0x8000, 0x0400,
                                                   0x0001, 0x2000, 0x0010, 0x0200, 0x0008, 0x0004};
// The first nine belong to the action rows, the last two to the fixed rows 9 and 10 of the
// drawing.
constexpr std::array<uint32_t, 11> default_indices = {5, 11, 0, 9, 3, 12, 7, 1, 10, 6, 4};

// The spy answer in SetUp is a lambda that captures nothing, so the mask it reads lives in a
// static. It outlives a test, which is why SetUp clears it.
uint32_t& newly_pressed() {
    static uint32_t mask = 0;
    return mask;
}
// Static for the same reason: item_arrows is a plain function with no fixture at hand.
std::vector<std::vector<int32_t>>& arrows() {
    static std::vector<std::vector<int32_t>> a;
    return a;
}
// Takes the place of the module's own arrow routine and just notes x, y and player, so the arrows
// add no texts to the page's draw calls.
void item_arrows(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    arrows().push_back({a.signed_word(0), a.signed_word(1), a.signed_word(2)});
}

// Drives the controls page frame by frame. A test sets the row, choice and record words in guest
// memory, calls update with the pad's and the menu's answers, and reads the words back. A capture
// changes the index record; a commit or a reset turns the indices into masks and writes them to
// both the active and the custom map.
class SelectionControlsPage : public SelectionSceneWorld {
protected:
    SelectionControlsPage() {
        module_stand_ins_.push_back({slct::module.tag(), slct::slct_drawItemArrows_offset, item_arrows});
    }
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        newly_pressed() = 0;
        arrows().clear();
        // Answers 1 when any of the buttons asked for is in the mask, so a single frame can press
        // several at once. The port is ignored.
        spy_behaviours()[{four_cc("CONT"), cont_slot::is_pressed}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::return_unsigned(ctx, (newly_pressed() & a.word(1)) != 0 ? 1 : 0);
        };
        // Written after the base SetUp, since the image has only zeros here; without them every
        // index would stand for mask 0.
        for (uint32_t i = 0; i < module_masks.size(); ++i) {
            ram.write_u32(cell(slct_state::button_masks + 4 * i), module_masks[i]);
        }
        for (uint32_t i = 0; i < default_indices.size(); ++i) {
            ram.write_u32(cell(slct_state::default_buttons + 4 * i), default_indices[i]);
        }
        show(controls_page);
        set_player(0);
        ram.write_u32(slct_globals::text_variant, 1);
    }
    void set_player(int16_t player) { ram.write_u16(cell(slct_state::current_player), static_cast<uint16_t>(player)); }
    int16_t row() { return static_cast<int16_t>(ram.read_u16(cell(slct_state::controls_row))); }
    void set_row(int16_t r) { ram.write_u16(cell(slct_state::controls_row), static_cast<uint16_t>(r)); }
    int16_t choice() { return static_cast<int16_t>(ram.read_u16(cell(slct_state::controls_choice))); }
    int32_t awaiting() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::awaiting_button))); }
    // The address of one action's button index in a player's record.
    uint32_t record_word(uint32_t player, uint32_t action) {
        return cell(slct_state::layout_indices + player * slct::layout_record_bytes + 4 * action);
    }
    // Signed, as -1 stands for an action without a known button.
    int32_t record(uint32_t player, uint32_t action) { return static_cast<int32_t>(ram.read_u32(record_word(player, action))); }
    // Valid for 0 to 12 only; an index of -1 would read the word in front of the table.
    uint32_t mask_of(int32_t index) { return ram.read_u32(cell(slct_state::button_masks + 4 * static_cast<uint32_t>(index))); }
    int32_t default_of(uint32_t action) { return static_cast<int32_t>(ram.read_u32(cell(slct_state::default_buttons + 4 * action))); }
    // A map is nine words, hence 36 bytes a player: player 1's action 4 lies 36 + 16 = 52 bytes
    // in.
    static uint32_t active(uint32_t player, uint32_t action) { return slct_globals::button_maps + 36 * player + 4 * action; }
    static uint32_t custom(uint32_t player, uint32_t action) { return slct_globals::custom_button_maps + 36 * player + 4 * action; }
    /// One frame of the page's update with `pressed` newly pressed and the menu's answers.
    void update(uint32_t pressed = 0, uint32_t direction = 0, uint32_t navigation = 0) {
        // All three answers are set on every call, so an argument left out means released and
        // never a leftover from the frame before.
        newly_pressed() = pressed;
        answers().direction = direction;
        answers().navigation = navigation;
        run(slct::slct_updateControlsPage_offset);
    }
    void clear_request() {
        ram.write_u32(cell(slct_state::action_request), 0);
        ram.write_u32(cell(slct_state::pending_action), 0);
    }
    // The tables hold all texts of one variant, then those of the next: with 11 labels a variant,
    // label 3 of variant 2 is entry 25. The result is the text's guest address, not its
    // characters.
    uint32_t image_text(uint32_t table, uint32_t per_variant, uint32_t variant, uint32_t index) {
        return ram.read_u32(cell(table + 4 * (per_variant * variant + index)));
    }
};

TEST_F(SelectionControlsPage, TheEnterLoadsTheRecordFromTheCustomMapThroughTheImagesMasks) {
    for (uint32_t a = 0; a < 9; ++a) {
        // Gives the indices 2, 7, 12, 4, 9, 1, 6, 11 and 3, all different, so an action loaded
        // from its neighbour's word is noticed.
        ram.write_u32(custom(1, a), mask_of(static_cast<int32_t>((a * 5 + 2) % 13)));
    }
    ram.write_u32(custom(1, 4), 0x1000); // START: no index
    set_player(1);
    // Row and choice start off zero to show that the enter resets them; the wait and the blink
    // start at 1 to show that it does not.
    set_row(6);
    ram.write_u16(cell(slct_state::controls_choice), 1);
    ram.write_u32(cell(slct_state::awaiting_button), 1);
    ram.write_u32(cell(slct_state::blink_on), 1);
    answers().next_handle = 0x3C;
    // Odd sizes show how the halves round: 51 / 2 is 25 and 33 / 2 is 16, which puts the sprite at
    // 135, 104.
    spy_behaviours()[{four_cc("SPRT"), sprt_slot::get_width}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, 51);
    };
    spy_behaviours()[{four_cc("SPRT"), sprt_slot::get_height}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, 33);
    };
    run(slct::slct_enterControlsPage_offset);

    EXPECT_EQ(trace(), (Steps{"acquire QZBT 87", "acquire QZTX 1462", "acquire QZTX 1463", "SPRT 1", "SPRT 7",
                              "SPRT 5", "SPRT 6", "SPRT 7"}));
    const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
    EXPECT_EQ((std::vector<uint32_t>{sets[0].word(0), sets[0].word(1), sets[0].word(2), sets[0].word(3)}),
              (std::vector<uint32_t>{0x3C, 9, 87, 0}));
    EXPECT_EQ((std::vector<uint32_t>{sets[1].word(1), sets[1].word(2), sets[1].word(3), sets[1].word(4),
                                     sets[1].word(5), sets[1].word(6)}),
              (std::vector<uint32_t>{2, 160 - 25, 120 - 16, 3, 1, 0}));
    EXPECT_EQ(ram.read_u16(cell(slct_state::controls_sprite)), 0x3C);
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(choice(), 0);
    for (uint32_t a = 0; a < 9; ++a) {
        // Action 4 would have had index 9; its START mask is not in the table, so the record gets
        // -1.
        EXPECT_EQ(record(1, a), a == 4 ? -1 : static_cast<int32_t>((a * 5 + 2) % 13)) << a;
    }
    EXPECT_EQ(awaiting(), 1) << "the wait is left as it was";
    EXPECT_EQ(ram.read_u32(cell(slct_state::blink_on)), 1u);
}

TEST_F(SelectionControlsPage, RowsAndTheChoiceMoveOncePerPushAndTheChoiceItemFollows) {
    // One frame's menu answers, and the row and choice expected after it.
    struct Frame {
        uint32_t direction, navigation;
        int16_t row, choice;
    };
    struct Case {
        const char* what;
        int16_t row;
        std::vector<Frame> frames;
    };
    // In the third case the row goes from 2 to 3, stays while the answer is held, and reaches 4
    // only after a frame with no answer. The fourth does the same for the choice.
    const Case cases[] = {
        {"up from the first row wraps to the choice", 0, {{0, 3, 9, 0}}},
        {"down from the choice wraps to the first row", 9, {{0, 4, 0, 0}}},
        {"a held move steps once", 2, {{0, 4, 3, 0}, {0, 4, 3, 0}, {0, 0, 3, 0}, {0, 4, 4, 0}}},
        {"left and right flip the choice once per push", 9, {{1, 0, 9, 1}, {1, 0, 9, 1}, {0, 0, 9, 1}, {2, 0, 9, 0}}},
        {"left and right do nothing on an action row", 4, {{1, 0, 4, 0}, {2, 0, 4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_row(c.row);
        ram.write_u16(cell(slct_state::controls_choice), 0);
        // These two words remember the answers of the last frame. Left over from the case before,
        // they would make its first push look held.
        ram.write_u32(cell(slct_state::controls_last_direction), 0);
        ram.write_u32(cell(slct_state::controls_last_navigation), 0);
        for (const Frame& f : c.frames) {
            update(0, f.direction, f.navigation);
            EXPECT_EQ(row(), f.row);
            EXPECT_EQ(choice(), f.choice);
            // The item's text slot for variant 1 must hold the table entry for the choice, and
            // this on every row, not just on the choice row.
            EXPECT_EQ(ram.read_u32(item(controls_page, 0) + slct::item::texts + 4),
                      image_text(slct_state::controls_choice_texts, 2, 1, static_cast<uint32_t>(f.choice)));
            // The page's single list item is current on row 9 alone; on an action row the list has
            // no current item.
            EXPECT_EQ(current_item(controls_page), row() == 9 ? 0 : -1);
        }
    }
    // The menu module moved the page's own list with the player's latches.
    const SpyCall nav = calls_to(four_cc("menu"), menu_slot::navigate_vertical).back();
    // Three registers are pinned: the latches, 0 and the page's entry. The fourth is taken from
    // the call itself.
    EXPECT_EQ(nav.registers(), (std::array<uint32_t, 4>{cell(slct_state::input_latches), 0,
                                                        page_entry(controls_page), nav.word(3)}));
    // The row's sound is let through on the choice row only, the waiting sound always.
    spy_calls().clear();
    set_row(9);
    update();
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::allow_cue, 0), (std::vector<uint32_t>{12, 219}));
    spy_calls().clear();
    set_row(3);
    update();
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::allow_cue, 0), (std::vector<uint32_t>{12}));
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{219, 219}));
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::disable_player_cues, 0), (std::vector<uint32_t>{1}));
}

TEST_F(SelectionControlsPage, ConfirmsWaitApplyOrResetAndBAppliesAndLeaves) {
    for (uint32_t a = 0; a < 9; ++a) {
        // Indices 4 to 12, each different from the default of the same action, so that a reset
        // cannot be mistaken for a kept record.
        ram.write_u32(record_word(0, a), static_cast<uint32_t>((a + 4) % 13));
        // Neither 0xAAAA nor 0xCCCC is in the mask table, so a map word still holding its mark was
        // not written.
        ram.write_u32(active(0, a), 0xAAAA);
        ram.write_u32(custom(0, a), 0xCCCC);
    }
    ram.write_f32(slct_globals::game_clock, 12.75f);
    struct Case {
        const char* what;
        int16_t row, choice;
        uint32_t pressed;
        int32_t handler; // -1 none requested
        bool waits;
        bool committed, reset;
    };
    // On row 9 choice 0 applies and choice 1 resets. B is handled before A: with both on an action
    // row the commit and the wait both happen, and with both on apply the later request, entry 8,
    // replaces entry 9.
    const Case cases[] = {
        {"A on an action row waits", 5, 0, a_button, -1, true, false, false},
        {"START on an action row waits", 0, 1, start_button, -1, true, false, false},
        {"A on apply commits", 9, 0, a_button, 8, false, true, false},
        {"A on reset restores the defaults at once", 9, 1, a_button, -1, false, false, true},
        {"B applies and leaves by entry 9", 3, 0, b_button, 9, false, true, false},
        {"B and A on an action row: the wait starts after the commit", 3, 0, b_button | a_button, 9, true, true, false},
        {"B and A on apply: the second commit's entry 8 stands", 9, 0, b_button | a_button, 8, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_row(c.row);
        ram.write_u16(cell(slct_state::controls_choice), static_cast<uint16_t>(c.choice));
        ram.write_u32(cell(slct_state::awaiting_button), 0);
        ram.write_u32(cell(slct_state::blink_on), 0);
        ram.write_u32(cell(slct_state::controls_last_direction), 1); // no flip this frame
        // Earlier cases commit or reset, so maps and record are planted anew each time.
        for (uint32_t a = 0; a < 9; ++a) {
            ram.write_u32(active(0, a), 0xAAAA);
            ram.write_u32(custom(0, a), 0xCCCC);
        }
        for (uint32_t a = 0; a < 9; ++a) {
            ram.write_u32(record_word(0, a), static_cast<uint32_t>((a + 4) % 13));
        }
        clear_request();
        update(c.pressed);

        EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), c.handler < 0 ? 0u : 1u);
        if (c.handler >= 0) {
            EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), handler(c.handler));
        }
        EXPECT_EQ(awaiting(), c.waits ? 1 : 0);
        if (c.waits) {
            // The blink starts with the wait: its phase is timed from the current clock and begins
            // with the prompt shown.
            EXPECT_EQ(float_at(cell(slct_state::blink_time)), 12.75f);
            EXPECT_EQ(ram.read_u32(cell(slct_state::blink_on)), 1u);
        }
        for (uint32_t a = 0; a < 9; ++a) {
            // A reset replaces the record by the defaults; a commit leaves it as it is and only
            // copies it out as masks.
            const int32_t index = c.reset ? default_of(a) : static_cast<int32_t>((a + 4) % 13);
            EXPECT_EQ(record(0, a), index) << a;
            const bool written = c.committed || c.reset;
            EXPECT_EQ(ram.read_u32(active(0, a)), written ? mask_of(index) : 0xAAAAu) << a;
            EXPECT_EQ(ram.read_u32(custom(0, a)), written ? mask_of(index) : 0xCCCCu) << a;
        }
        EXPECT_EQ(row(), c.row) << "the page stays up";
    }
}

TEST_F(SelectionControlsPage, WhileWaitingOnlyTheCaptureReadsThePadBIncluded) {
    for (uint32_t a = 0; a < 9; ++a) {
        // Action a has button a, so 9 to 12 are free and the capture of B below has no other
        // action to swap with.
        ram.write_u32(record_word(0, a), a);
    }
    set_row(2);
    ram.write_u32(cell(slct_state::awaiting_button), 1);
    clear_request();
    spy_calls().clear();
    update(0);
    EXPECT_EQ(awaiting(), 1) << "no press: the wait goes on";
    EXPECT_TRUE(calls_to(four_cc("menu")).empty()) << "nothing else is read";
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{219, 12}));

    // B comes together with a sideways and a downward answer, and all but the capture must be
    // ignored: no row move, no commit, no request to leave.
    update(b_button, 2, 4);
    EXPECT_EQ(awaiting(), 0);
    // 12 is B's place in the capture order. In the mask table planted here 0x4000 is entry 2, so
    // the capture does not search that table.
    EXPECT_EQ(record(0, 2), 12) << "B is the selected action's new button";
    EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 0u) << "and asks for no page";
    EXPECT_EQ(row(), 2);
}

TEST_F(SelectionControlsPage, CapturesKeepTheNineButtonsApartAndTheCommitWritesExactlyThem) {
    // From the image's defaults (reset on row 9), a generated run of waits and presses.
    set_row(9);
    ram.write_u16(cell(slct_state::controls_choice), 1);
    ram.write_u32(cell(slct_state::controls_last_direction), 1);
    // A on row 9 with choice 1 is the reset, which fills the record without asking for a page.
    update(a_button);
    ASSERT_EQ(ram.read_u32(cell(slct_state::action_request)), 0u);
    // A fixed seed makes every run the same, so a failing step number can be reproduced. The upper
    // bits are used because the low bits of such a generator repeat after a short period.
    uint32_t seed = 0x2545F491u;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::array<int32_t, 9> expected{};
    for (uint32_t a = 0; a < 9; ++a) {
        expected[a] = record(0, a);
    }
    for (int step = 0; step < 200; ++step) {
        set_row(static_cast<int16_t>(next(9)));
        update(0, 0, 0); // let the confirm go
        // The first A only starts the wait. The press in the next frame is the one captured, and
        // it may be A itself.
        update(a_button);
        ASSERT_EQ(awaiting(), 1);
        const auto pressed = static_cast<int32_t>(next(13));
        update(capture_order[static_cast<size_t>(pressed)]);
        ASSERT_EQ(awaiting(), 0);
        // What a capture means: the row takes the button, the action that had it the row's old one.
        const int32_t r = row();
        // From the defaults, row 2 has button 0 and row 0 has 5. Pressing 5 on row 2 gives row 2
        // the 5 and row 0 the 0. A free button has no owner, and the row's old one then becomes
        // free.
        const auto had = std::find(expected.begin(), expected.end(), pressed);
        // The owner takes the row's old button before the row is overwritten; in the other order
        // both would end up with the new one. If the row already had the button, this changes
        // nothing.
        if (had != expected.end()) {
            *had = expected[static_cast<size_t>(r)];
        }
        expected[static_cast<size_t>(r)] = pressed;
        std::array<int32_t, 9> now{};
        for (uint32_t a = 0; a < 9; ++a) {
            now[a] = record(0, a);
        }
        ASSERT_EQ(now, expected) << "step " << step;
        // Sorting brings equal indices side by side, so no adjacent pair means that no button
        // serves two actions.
        std::sort(now.begin(), now.end());
        ASSERT_EQ(std::adjacent_find(now.begin(), now.end()), now.end()) << "step " << step;
    }
    // The run made no commit, so the maps get the captured buttons only now, through B.
    clear_request();
    update(0);
    update(b_button);
    EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), handler(9));
    for (uint32_t a = 0; a < 9; ++a) {
        EXPECT_EQ(ram.read_u32(active(0, a)), mask_of(expected[a])) << a;
        EXPECT_EQ(ram.read_u32(custom(0, a)), mask_of(expected[a])) << a;
    }
}

// One recorded draw call. The text is compared by its guest address, which tells table entries
// apart even if their characters are the same.
struct Text {
    int32_t x, y;
    uint32_t font, red, green, blue, alpha, text, styled;
    bool operator==(const Text&) const = default;
};
// Lets gtest print a mismatch in readable form. The switch back to decimal matters because the
// stream would otherwise print later numbers in hex.
std::ostream& operator<<(std::ostream& o, const Text& t) {
    return o << "(" << t.x << ", " << t.y << ", font " << t.font << ", " << t.red << "/" << t.green << "/" << t.blue
             << "/" << t.alpha << ", 0x" << std::hex << t.text << std::dec << ", " << t.styled << ")";
}

TEST_F(SelectionControlsPage, TheRowsAreDrawnWithTheSelectedOneLitAndThePromptBlinksWhileWaiting) {
    // Every text is 93 wide. The prompt is expected at x 113, which is (320 - 93) / 2 cut to a
    // whole number.
    spy_behaviours()[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, 93);
    };
    const uint32_t v = 2;
    ram.write_u32(slct_globals::text_variant, v);
    set_player(1);
    for (uint32_t a = 0; a < 9; ++a) {
        // Indices 1, 4, 7, 10, 0, 3, 6, 9 and 12, so each row should show a different name.
        ram.write_u32(record_word(1, a), (a * 3 + 1) % 13);
    }
    ram.write_u32(record_word(1, 7), static_cast<uint32_t>(-1)); // a Controller Pak note's unknown mask
    ram.write_u16(cell(slct_state::controls_sprite), 0x44);
    // Draws one frame from clean records and returns its texts in order. The trace and the arrows
    // read afterwards belong to that same frame.
    const auto draw = [&] {
        spy_calls().clear();
        arrows().clear();
        run(slct::slct_drawControlsPage_offset);
        std::vector<Text> texts;
        for (const SpyCall& c : calls_to(four_cc("menu"), menu_slot::draw_text)) {
            texts.push_back({static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)), c.word(2), c.word(3),
                             c.word(4), c.word(5), c.word(6), c.word(7), c.word(8)});
        }
        return texts;
    };
    // Builds the texts expected for all eleven rows in drawing order, from the record and the
    // tables in guest memory.
    const auto rows = [&](int32_t selected, bool waiting) {
        std::vector<Text> t;
        for (uint32_t r = 0; r < 11; ++r) {
            // Rows go down by 13 from y 185, so row 10 is at 55.
            const int32_t y = 185 - 13 * static_cast<int32_t>(r);
            const uint32_t label = image_text(slct_state::control_labels, 11, v, r);
            // The last two rows cannot be selected: they stay grey and unstyled, and their button
            // comes from the defaults, not from the player's record.
            if (r >= 9) {
                const auto button = static_cast<uint32_t>(default_of(r));
                t.push_back({52, y, 1, 210, 210, 210, 255, label, 0});
                t.push_back({138, y, 1, 210, 210, 210, 255, image_text(slct_state::button_names, 15, v, button), 0});
                continue;
            }
            const bool lit = static_cast<int32_t>(r) == selected;
            const uint32_t g = lit ? 204 : 210, red = lit ? 251 : 210, b = lit ? 30 : 210;
            t.push_back({52, y, 1, red, g, b, 255, label, 1});
            // The label stands alone when the row waits for its new button or its index is -1,
            // which has no name to look up.
            if ((lit && waiting) || record(1, r) < 0) {
                continue;
            }
            t.push_back({138, y, 1, red, g, b, 255,
                         image_text(slct_state::button_names, 15, v, static_cast<uint32_t>(record(1, r))), 1});
        }
        return t;
    };
    const Text prompt{113, 15, 11, 210, 210, 210, 255, image_text(slct_state::control_prompts, 3, v, 0), 1};
    const Text waiting_prompt{113, 15, 11, 210, 210, 210, 255, image_text(slct_state::control_prompts, 3, v, 1), 1};

    set_row(4);
    std::vector<Text> expected = rows(4, false);
    expected.push_back(prompt);
    EXPECT_EQ(draw(), expected);
    const auto steps = trace();
    // The first seven calls are pinned in order: state, sprite, state again, and the font calls
    // before the rows.
    EXPECT_EQ(Steps(steps.begin(), steps.begin() + 7),
              (Steps{"STAT 20", "STAT 3", "STAT 4", "SPRT 4", "STAT 21", "FONT 1", "FONT 3"}));
    // The font's queue is emptied once, before row 5's label (the eleventh text).
    size_t texts_before_flush = 0;
    for (const std::string& s : steps) {
        if (s == "FONT " + std::to_string(font_slot::flush)) {
            break;
        }
        texts_before_flush += s == "menu 16" ? 1 : 0;
    }
    // Rows 0 to 4 each draw a label and a button, which makes ten. Row 7, which lacks its button,
    // comes only after the flush.
    EXPECT_EQ(texts_before_flush, 10u);
    EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::flush).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::draw_one).at(0).word(0), 0x44u);
    // The page holds a pointer to its positions; the first two halves there are the x and y that
    // the arrows get, followed by the player, 1.
    const uint32_t positions = ram.read_u32(cell(controls_page) + slct::page::positions);
    EXPECT_EQ(arrows(), (std::vector<std::vector<int32_t>>{{static_cast<int16_t>(ram.read_u16(positions)),
                                                           static_cast<int16_t>(ram.read_u16(positions + 2)), 1}}));

    // Waiting: the row's button is hidden and the prompt changes phase each time more than
    // half a time unit has passed.
    set_row(2);
    ram.write_u32(cell(slct_state::awaiting_button), 1);
    ram.write_f32(cell(slct_state::blink_time), 10.0f);
    ram.write_u32(cell(slct_state::blink_on), 1);
    struct Tick {
        float clock;
        bool shown;
        float phase_start;
    };
    // Each tick carries on from the one before. At 10.5 exactly half a unit has passed and nothing
    // changes; at 10.75 the prompt goes off and the phase starts again from there. The 1.5 units
    // up to 13.0 still flip it once. Quarters are exact as floats, so the limit is met precisely.
    const Tick ticks[] = {{10.25f, true, 10.0f}, {10.5f, true, 10.0f}, {10.75f, false, 10.75f},
                          {11.0f, false, 10.75f}, {11.5f, true, 11.5f},  {13.0f, false, 13.0f}};
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.clock);
        ram.write_f32(slct_globals::game_clock, t.clock);
        std::vector<Text> w = rows(2, true);
        if (t.shown) {
            w.push_back(waiting_prompt);
        }
        EXPECT_EQ(draw(), w);
        EXPECT_EQ(float_at(cell(slct_state::blink_time)), t.phase_start);
    }
}

TEST_F(SelectionControlsPage, AThirdPlayerKeepsItsHistoryOffTheTwoPlayersNeighbours) {
    const uint32_t message = ram.read_u32(cell(slct_state::scene_message_text));
    const uint32_t offset = ram.read_u32(cell(slct_state::camera_offset));
    for (uint32_t a = 0; a < 22; ++a) {
        // Each word gets its own mark, so that any write into this range by the enter for player 2
        // is seen, down to the word.
        ram.write_u32(cell(slct_state::layout_indices + 4 * a), 0x5A00 + a);
    }
    const uint32_t slide_in = ram.read_u32(cell(slct_state::slide_in_x));
    set_player(2);
    set_row(1);
    ram.write_u32(cell(slct_state::controls_last_navigation + 4), 0);
    update(0, 0, 4);
    EXPECT_EQ(row(), 2);
    update(0, 0, 4);
    EXPECT_EQ(row(), 2) << "the held move still steps once";
    EXPECT_EQ(ram.read_u32(cell(slct_state::scene_message_text)), message);
    EXPECT_EQ(ram.read_u32(cell(slct_state::camera_offset)), offset);
    // The enter would load a record and the draw would read one. For player 2 neither may write to
    // the marked words or to the word read into slide_in above.
    run(slct::slct_enterControlsPage_offset);
    run(slct::slct_drawControlsPage_offset);
    EXPECT_EQ(ram.read_u32(cell(slct_state::slide_in_x)), slide_in);
    for (uint32_t a = 0; a < 22; ++a) {
        EXPECT_EQ(ram.read_u32(cell(slct_state::layout_indices + 4 * a)), 0x5A00 + a) << a;
    }
    // Nine labels without a button, two fixed rows of two texts each and the prompt make 14, so no
    // button is looked up for this player.
    EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::draw_text).size(), 9u + 4u + 1u) << "labels, fixed rows, prompt";
}

TEST_F(SelectionControlsPage, TheLeaveGivesBackWhatTheEnterTookAndRollsForward) {
    ram.write_u16(cell(slct_state::controls_sprite), 0x61);
    // Starts at 0 so that the 1 expected below must come from the leave.
    ram.write_u32(cell(slct_state::roll_direction), 0);
    run(slct::slct_leaveControlsPage_offset);
    // The three assets are the ones the enter acquired, each released once, and the sprite is
    // freed after them.
    EXPECT_EQ(trace(), (Steps{"GMGR 29", "TANM 2", "release QZBT 87", "release QZTX 1462", "release QZTX 1463",
                              "SPRT 2"}));
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::free).at(0).word(0), 0x61u);
    EXPECT_EQ(ram.read_u32(cell(slct_state::roll_direction)), 1u);
}

} // namespace
} // namespace selection_controls_page_test
