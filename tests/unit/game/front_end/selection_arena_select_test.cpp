// The arena selection page: the cursor's moves over the 3 x 3 grid with their row and column
// wraps and the search for an open arena (bounded, so a closed row or column cannot hang), the
// auto-repeat of a held direction, the picture swap and the current track on every frame, the
// enter's return to the last arena with its fade, the leave, and the grid's drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "game/kit/guest_arguments.h"
#include "game/world/scene.h"
#include "selection_scene_trace.h"

namespace selection_arena_select_test {
namespace {

using namespace selection_scene_trace;
using Steps = std::vector<std::string>;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace scen_slot = game::world::scene::slot;
namespace font_slot = game::engine::font::slot;
namespace stat_slot = game::engine::render_state::slot;

constexpr uint32_t arena_page = 0x1C800;
// One bit for each direction, so a test can hold two at once by combining them.
constexpr uint32_t right = 0x0100, left = 0x0200, up = 0x0800, down = 0x0400;

// What the spied controller, scene and font modules answer. Their behaviours capture nothing, so
// they reach these values through pad(), and a test changes an answer by writing here between
// calls.
struct Pad {
    uint32_t held = 0; // D-pad buttons held on controller 0
    float stick_x = 0, stick_y = 0;
    uint32_t found_arena = 0; // scen index_of_arena's answer
    // Written by the font spy when a font is chosen; -1 means none has been chosen yet.
    int32_t selected_font = -1;
};
// One object for the whole test program, so values outlive a test. SetUp assigns a fresh Pad to
// keep one test's buttons from reaching the next.
Pad& pad() {
    static Pad p;
    return p;
}

class SelectionArenaSelect : public SelectionSceneWorld {
protected:
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        pad() = Pad{};
        auto& behave = spy_behaviours();
        behave[{four_cc("CONT"), cont_slot::is_held}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            // Answers 1 when the mask asked about shares a bit with the held buttons, for
            // controller 0 alone; the others report nothing pressed.
            game::kit::return_unsigned(ctx, a.word(0) == 0 && (pad().held & a.word(1)) != 0 ? 1 : 0);
        };
        behave[{four_cc("CONT"), cont_slot::get_stick}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            // The second argument chooses the axis, 0 for x and anything else for y. Controllers
            // other than 0 rest at the centre.
            game::kit::return_single(ctx, a.word(0) != 0 ? 0.0f : a.word(1) == 0 ? pad().stick_x : pad().stick_y);
        };
        // Arena number = 200 + index, as the scene module's table would give.
        behave[{four_cc("scen"), scen_slot::arena_for_index}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 200 + game::kit::Arguments(rdram, ctx).word(0));
        };
        behave[{four_cc("scen"), scen_slot::index_of_arena}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, pad().found_arena);
        };
        // An odd width and, below, a negative odd height make the rounding of the halves visible:
        // 201 / 2 gives 100 and -37 / 2 gives -18, where rounding down would give -19.
        behave[{four_cc("SPRT"), sprt_slot::get_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 201);
        };
        behave[{four_cc("SPRT"), sprt_slot::get_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, -37);
        };
        show(arena_page);
        open_all();
        ram.write_f32(slct_globals::frame_time, 0.1f);
    }
    void open_all() { set_open(0x1FF); }
    /// Bit k opens arena k.
    void set_open(uint32_t bits) {
        // The mask is spread over nine bytes, one flag for each arena, since the module keeps them
        // as bytes and not as bits.
        for (uint32_t k = 0; k < 9; ++k) {
            ram.write_u8(slct_globals::arena_open_flags + k, (bits >> k) & 1u);
        }
    }
    int32_t index() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::arena_index))); }
    // Takes a signed value so that tests can also place the cursor outside the grid, at -1 or 9.
    void set_index(int32_t value) { ram.write_u32(cell(slct_state::arena_index), static_cast<uint32_t>(value)); }
    // A timer at zero counts as a fresh press, so the next update steps at once. Without this, a
    // case that holds the same direction as the one before it would be taken as a continued hold
    // and wait out the delay.
    void clear_timers() {
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_f32(cell(slct_state::arena_repeat_timers + 4 * k), 0.0f);
        }
    }
    void update() { run(slct::slct_updateArenaSelect_offset); }
    // Each direction has a record of three floats, 12 bytes: the stick threshold, the repeat delay
    // and the repeat period, for k = 0, 1 and 2.
    float param(uint32_t move, uint32_t k) { return image_float(slct_state::arena_move_params + 12 * move + 4 * k); }
    int16_t picture(int32_t index) {
        return static_cast<int16_t>(ram.read_u16(cell(slct_state::arena_pictures + 2 * static_cast<uint32_t>(index))));
    }
    // Gives a signed value the bit pattern a guest word would have, so negative coordinates
    // compare equal to recorded arguments.
    static uint32_t word(int32_t value) { return static_cast<uint32_t>(value); }
};

TEST_F(SelectionArenaSelect, MovesWrapInTheirRowOrColumnAndSkipClosedArenasWithinOnePass) {
    struct Case {
        const char* name;
        int32_t from;
        uint32_t held;
        uint32_t open;
        int32_t to;
    };
    // An arena's row is its index / 3 and its column index % 3. Down from 7 therefore wraps inside
    // column 1 to arena 1, and left from 3 wraps inside row 1 to 5. In the open masks a cleared
    // bit is a closed arena: 0x1FD closes 1, 0x1E7 closes 3 and 4, and 0x16D closes the column 1,
    // 4, 7.
    const Case cases[] = {
        {"right along the top row", 0, right, 0x1FF, 1},
        {"right off the row's end", 2, right, 0x1FF, 0},
        {"left off the row's start", 3, left, 0x1FF, 5},
        {"down off the bottom from 7", 7, down, 0x1FF, 1},
        {"down off the bottom from 6", 6, down, 0x1FF, 0},
        {"up off the top", 1, up, 0x1FF, 7},
        {"right over closed 1 onto 2", 0, right, 0x1FD, 2},
        {"right with 1 and 2 closed stays", 0, right, 0x1F9, 0},
        {"down over closed 6 onto 0", 3, down, 0x1BF, 0},
        {"left over closed 4 and 3 back to 5", 5, left, 0x1E7, 5},
        // The save can close a whole row or column: one pass round it, and the cursor stays.
        {"right along a closed row", 1, right, 0x1F8, 1},
        {"up along a closed column", 4, up, 0x16D, 4},
        {"right then up in one frame", 0, right | up, 0x1FF, 7},
        {"left and right cancel", 4, left | right, 0x1FF, 4},
    };
    // All cases run in one world, so the cursor, the flags, the timers and the buttons are each
    // set again before the update.
    for (const Case& c : cases) {
        set_index(c.from);
        set_open(c.open);
        clear_timers();
        pad().held = c.held;
        update();
        EXPECT_EQ(index(), c.to) << c.name;
        // The track is written even when the cursor stays put, as in the case with 1 and 2 closed,
        // where it is 200.
        EXPECT_EQ(ram.read_u32(slct_globals::current_track), word(200 + c.to)) << c.name;
    }
}

TEST_F(SelectionArenaSelect, TheStickMovesPastItsStrictThresholds) {
    // Each direction's own threshold from the image: at it nothing moves, beyond it one step.
    struct Case {
        uint32_t move; // record of arena_move_params: right, left, up, down
        bool x_axis;
        float beyond; // added to the threshold
        int32_t to;   // from 4, all open
    };
    // Right and up need a value above their threshold, left and down one below it, hence the
    // negative offsets. From the centre arena 4 each move lands on a different neighbour: 5, 3, 1
    // or 7.
    const Case cases[] = {{0, true, 0.0f, 4},  {0, true, 0.01f, 5},  {1, true, 0.0f, 4},  {1, true, -0.01f, 3},
                          {2, false, 0.0f, 4}, {2, false, 0.01f, 1}, {3, false, 0.0f, 4}, {3, false, -0.01f, 7}};
    for (const Case& c : cases) {
        set_index(4);
        clear_timers();
        // Centres both axes and releases the buttons, so only the axis set next can cause a move.
        pad() = Pad{};
        (c.x_axis ? pad().stick_x : pad().stick_y) = param(c.move, 0) + c.beyond;
        update();
        EXPECT_EQ(index(), c.to) << "move " << c.move << " beyond " << c.beyond;
    }
}

TEST_F(SelectionArenaSelect, AHeldDirectionStepsFirstThenAfterTheDelayUntilThePeriodRestartsIt) {
    const float delay = param(0, 1), period = param(0, 2);
    const float dt = 0.05f;
    ram.write_f32(slct_globals::frame_time, dt);
    set_index(0);
    clear_timers();
    pad().held = right;
    // The timers are not in the order of the move records: right is record 0 of the parameters but
    // the last of the four timer words.
    const uint32_t timer = cell(slct_state::arena_repeat_timers + 12); // right's word
    std::vector<int32_t> steps;
    float held_for = 0.0f;
    int32_t expected = 0;
    // The loop runs a small model of the repeat beside the module and compares cursor and timer
    // after each frame. Stopping at the first difference keeps later frames from repeating the
    // same failure.
    for (int32_t f = 0; f < 40; ++f) {
        const int32_t before = index();
        update();
        if (index() != before) {
            steps.push_back(f);
        }
        // A hold steps on its first frame and whenever it has lasted past the delay.
        if (held_for == 0.0f || held_for > delay) {
            expected = (expected + 1) % 3;
        }
        // After the period the time restarts from 0 and this frame's dt is added at once, so it
        // holds 0.05 and not 0. The next frame is then no fresh press, and the delay has to pass
        // again before another step.
        held_for = (held_for > period ? 0.0f : held_for) + dt;
        ASSERT_EQ(index(), expected) << "frame " << f;
        ASSERT_FLOAT_EQ(ram.read_f32(timer), held_for) << "frame " << f;
    }
    // The top row only: 0, 1, 2, 0 ... and a gap after the first step, then a run of steps.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], 0);
    // More than one frame lies between the first two steps, which is the delay; the third step
    // comes on the frame right after the second, because past the delay every frame steps.
    EXPECT_GT(steps[1], 1);
    EXPECT_EQ(steps[2], steps[1] + 1);

    // Let go: the hold time is back to 0, the next press steps at once.
    pad().held = 0;
    // The update without a button is what clears the hold time. If the timer kept its value, the
    // next press would be treated as part of the old hold.
    update();
    EXPECT_EQ(ram.read_f32(timer), 0.0f);
    const int32_t at = index();
    pad().held = right;
    update();
    EXPECT_EQ(index(), (at + 1) % 3);
}

TEST_F(SelectionArenaSelect, AChangeRemakesTheArenaSpriteAndTheTrackFollowsEveryFrame) {
    set_index(4);
    // A recognisable old handle, so the free call below can be matched to it, while the spied
    // sprite module is told to hand out 0x52 next.
    ram.write_u16(cell(slct_state::arena_sprite), 0x31);
    answers().next_handle = 0x52;
    update(); // no move: only the track
    // Eight controller reads and one scene call: without a move no sprite is freed or made.
    EXPECT_EQ(trace(), (Steps{"CONT 3", "CONT 4", "CONT 3", "CONT 4", "CONT 3", "CONT 4", "CONT 3", "CONT 4",
                              "scen " + std::to_string(scen_slot::arena_for_index)}));
    EXPECT_EQ(ram.read_u32(slct_globals::current_track), 204u);

    spy_calls().clear();
    pad().held = down;
    update();
    const Steps after_input = {"GMGR 29", "TANM 2", "SPRT 2", "SPRT 1", "SPRT 7", "scen 2"};
    Steps tail = trace();
    // Drops the eight controller reads, which are the same as in the frame without a move, to
    // leave just what the change caused.
    tail.erase(tail.begin(), tail.begin() + 8);
    EXPECT_EQ(tail, after_input);
    // Down from 4 leads to 7. The old sprite 0x31 is given back, and the new handle 0x52 gets
    // picture 7 and replaces it in the state, so the cell never keeps a freed handle after the
    // update.
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::free).at(0).word(0), 0x31u);
    const auto set = calls_to(four_cc("SPRT"), sprt_slot::set).at(0);
    EXPECT_EQ((std::vector<uint32_t>{set.word(0), set.word(1), set.word(2), set.word(3)}),
              (std::vector<uint32_t>{0x52, 9, word(picture(7)), 0}));
    EXPECT_EQ(ram.read_u16(cell(slct_state::arena_sprite)), 0x52);
    EXPECT_EQ(ram.read_u32(slct_globals::current_track), 207u);
}

TEST_F(SelectionArenaSelect, EnterSetsThePageUpOnTheCursorsArena) {
    // The page gets a parent because entering without one takes another path, which flags cue 14,
    // as the next enter test shows.
    ram.write_u32(cell(arena_page) + slct::page::parent, cell(slct_state::main_page));
    set_index(5);
    answers().next_handle = 0x60;
    // Goes through the general page entry and not the arena routine itself, so the trace also
    // holds the shared work, such as the sound options at its start.
    run(slct::slct_enterPage_offset, {cell(arena_page)});

    Steps expected = {"sound options", "scen 2", "acquire QZBT 38", "SPRT 1", "SPRT 7", "SPRT 5", "SPRT 6", "SPRT 7"};
    // All nine pictures are acquired on entry, in arena order, after the backdrop's sprite is set
    // up and before the arena's own sprite is made.
    for (int32_t k = 0; k < 9; ++k) {
        expected.push_back("acquire QZBT " + std::to_string(picture(k)));
    }
    expected.insert(expected.end(), {"SPRT 1", "SPRT 7", "SPRT 7"});
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), 4);
    EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 1);
    EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 2u);
    EXPECT_EQ(ram.read_u32(cell(slct_state::previous_picture_index)), 5u);
    EXPECT_EQ(ram.read_u32(slct_globals::current_track), 205u);
    // No fade, because no last arena is recorded here; the next test covers the return that starts
    // one.
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 0);

    const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
    // Takes the first n argument words of one sprite call. The length is a parameter because the
    // calls are not equally long: four words for a picture, seven for a position.
    const auto words = [&](size_t call, size_t n) {
        std::vector<uint32_t> w;
        for (size_t k = 0; k < n; ++k) {
            w.push_back(sets.at(call).word(k));
        }
        return w;
    };
    // The backdrop centred on (160, 119), the halves toward zero; the arena's picture at (0, 122).
    EXPECT_EQ(words(0, 4), (std::vector<uint32_t>{0x60, 9, 38, 0}));
    // With the spied size of 201 x -37 the corner is 160 - 100 = 60 and 119 + 18 = 137.
    EXPECT_EQ(words(1, 7), (std::vector<uint32_t>{0x60, 2, 60, word(119 + 18), 3, 1, 0}));
    // The handle is one above the backdrop's, as the spy counts up from 0x60, which shows that the
    // two sprites are separate.
    EXPECT_EQ(words(2, 4), (std::vector<uint32_t>{0x61, 9, word(picture(5)), 0}));
    EXPECT_EQ(words(3, 7), (std::vector<uint32_t>{0x61, 2, 0, 122, 3, 1, 0}));
    EXPECT_EQ(ram.read_u16(cell(slct_state::arena_backdrop_sprite)), 0x60);
    EXPECT_EQ(ram.read_u16(cell(slct_state::arena_sprite)), 0x61);
}

TEST_F(SelectionArenaSelect, EnterComesBackToTheLastArenaFadingInAndBringsTheIndexIntoTheGrid) {
    struct Case {
        const char* name;
        uint8_t last_track;
        uint32_t found;
        int32_t index_before;
        uint32_t parent;
        int32_t index;
        bool fades;
        std::vector<uint32_t> flagged;
    };
    const uint32_t parent = cell(slct_state::main_page);
    // Only the first two cases have a last arena, so only they fade and take the index from the
    // scene module; in the others the old index stays if it lies in 0 to 8 and becomes 0 if not.
    // Flag 14 comes with a last arena or with a missing parent.
    const Case cases[] = {
        {"back from arena race", 207, 6, 2, parent, 6, true, {14}},
        {"a number not in the table gives arena 0", 99, 0, 8, parent, 0, true, {14}},
        {"no last arena keeps the index", 0, 0, 8, parent, 8, false, {}},
        {"an index past the grid becomes 0", 0, 0, 9, parent, 0, false, {}},
        {"a negative index becomes 0", 0, 0, -1, parent, 0, false, {}},
        {"a page without parent flags 14", 0, 0, 3, 0, 3, false, {14}},
    };
    for (const Case& c : cases) {
        ram.write_u8(slct_globals::last_arena_track, c.last_track);
        ram.write_u32(cell(arena_page) + slct::page::parent, c.parent);
        pad().found_arena = c.found;
        set_index(c.index_before);
        // The cases share one world, and a fade started by one of them would otherwise still be
        // seen in the next.
        ram.write_u8(cell(slct_state::fade_state), 0);
        ram.write_u16(cell(slct_state::fade_alpha), 0);
        spy_calls().clear();
        run(slct::slct_enterArenaSelect_offset);
        EXPECT_EQ(index(), c.index) << c.name;
        // The remembered arena is used up by entering, so a later entry neither fades nor moves
        // the cursor again.
        EXPECT_EQ(ram.read_u8(slct_globals::last_arena_track), 0) << c.name;
        EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), c.fades ? 1 : 0) << c.name;
        EXPECT_EQ(ram.read_u16(cell(slct_state::fade_alpha)), c.fades ? 255 : 0) << c.name;
        EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), c.flagged) << c.name;
        // Without a last arena there may be no lookup to inspect, and at(0) on an empty list would
        // throw.
        if (c.last_track != 0) {
            EXPECT_EQ(calls_to(four_cc("scen"), scen_slot::index_of_arena).at(0).word(0), c.last_track) << c.name;
        }
        EXPECT_EQ(ram.read_u32(slct_globals::current_track), word(200 + c.index)) << c.name;
    }
}

TEST_F(SelectionArenaSelect, LeaveGivesTheBackdropSpritesAndPicturesBack) {
    ram.write_u16(cell(slct_state::arena_backdrop_sprite), 0x44);
    ram.write_u16(cell(slct_state::arena_sprite), 0x45);
    run(slct::slct_leaveArenaSelect_offset);
    // Picture 38 and both sprites go first, then the nine arena pictures in the order they were
    // acquired, so each acquire made on entry has its release here.
    Steps expected = {"GMGR 29", "TANM 2", "release QZBT 38", "SPRT 2", "SPRT 2"};
    for (int32_t k = 0; k < 9; ++k) {
        expected.push_back("release QZBT " + std::to_string(picture(k)));
    }
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(calls_words(four_cc("SPRT"), sprt_slot::free, 0), (std::vector<uint32_t>{0x44, 0x45}));
}

/// The grid's drawing: fonts 0 and 1 of line heights 20 and 9, every text 6 pixels a letter.
class SelectionArenaGrid : public SelectionArenaSelect {
protected:
    void SetUp() override {
        SelectionArenaSelect::SetUp();
        auto& behave = spy_behaviours();
        // Remembers the chosen font, because the line height answered below depends on it: 20 for
        // font 0 and 9 for any other.
        behave[{four_cc("FONT"), font_slot::set}] = [](uint8_t* rdram, trelic_context* ctx) {
            pad().selected_font = static_cast<int32_t>(game::kit::Arguments(rdram, ctx).word(0));
        };
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, pad().selected_font == 0 ? 20 : 9);
        };
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            int32_t n = 0;
            // Counts the bytes up to the terminating zero, so "AR5 V1" is six letters and 36
            // pixels wide.
            for (uint32_t a = game::kit::Arguments(rdram, ctx).word(0); game::kit::guest_u8(rdram, a) != 0; ++a) {
                ++n;
            }
            game::kit::return_signed(ctx, 6 * n);
        };
        ram.write_u32(slct_globals::text_variant, 1);
        // These tests draw without entering the page, so the two sprite handles that entering
        // would have stored are written by hand.
        ram.write_u16(cell(slct_state::arena_backdrop_sprite), 0x44);
        ram.write_u16(cell(slct_state::arena_sprite), 0x45);
    }
    struct Print {
        int32_t x, y;
        std::string text;
    };
    std::vector<Print> prints() {
        std::vector<Print> p;
        for (const SpyCall& c : calls_to(four_cc("FONT"), font_slot::print)) {
            p.push_back({static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)), text_at(c.word(2))});
        }
        return p;
    }
    void draw() { run(slct::slct_drawArenaSelect_offset); }
};

TEST_F(SelectionArenaGrid, DrawsTheNamesTheHighlightTheClosedBoxesAndTheCursorSprite) {
    set_index(5); // row 1, column 2
    // Closes the arena under the cursor as well as another one, so that a covered highlight and a
    // covered plain name are both drawn.
    set_open(0x1FF & ~(1u << 5) & ~(1u << 0));
    draw();
    const auto p = prints();
    // Nine names and one more print, as the highlighted name is drawn twice.
    ASSERT_EQ(p.size(), 10u);
    // Name 5 ("AR5 V1", 36 pixels) at x 82 + 158, baseline 151 - 56, in the larger font.
    const int32_t adjust = static_cast<int32_t>(20 * ram.read_f64(cell(slct_state::arena_name_height))) - 9;
    // Columns are 79 apart and rows 56, counted down from 151 because y grows upward. Arena 5, in
    // row 1 and column 2, comes to x 240 and y 95.
    const int32_t x = 82 + 79 * 2, y = 151 - 56;
    EXPECT_EQ(p[5].text, "AR5 V1");
    // Half of the 36 pixels centres the name on x. The first print lies one pixel right and the
    // second one pixel left, with y shifted by one each way, so together they make a shadow and
    // the text over it.
    EXPECT_EQ(p[5].x, x - 18 + 1);
    EXPECT_EQ(p[5].y, y - 1 - adjust);
    EXPECT_EQ(p[6].text, "AR5 V1");
    EXPECT_EQ(p[6].x, x - 18 - 1);
    EXPECT_EQ(p[6].y, y + 1);
    // Another name once, in the shadow colour and font 1.
    EXPECT_EQ(p[0].text, "AR0 V1");
    EXPECT_EQ(p[0].x, 82 - 18 + 1);
    EXPECT_EQ(p[0].y, 150);
    // Arena 8 is print 9 and not 8, because the second print of name 5 moves every later name up
    // by one.
    EXPECT_EQ(p[9].text, "AR8 V1");
    EXPECT_EQ(p[9].y, 151 - 112 - 1);

    // The closed arenas 0 and 5 are covered, 5 after its highlight.
    const auto boxes = calls_to(four_cc("menu"), menu_slot::fill_rect);
    ASSERT_EQ(boxes.size(), 2u);
    std::vector<uint32_t> box;
    for (size_t k = 0; k < 8; ++k) {
        box.push_back(boxes[1].word(k));
    }
    // With x 240 and y 95 the box runs from 201 to 280 and from 151 down to 93. Its last four
    // words are the colour, black with an alpha of 196, so the name still shows through.
    EXPECT_EQ(box, (std::vector<uint32_t>{word(x - 39), word(y + 56), word(x + 40), word(y - 2), 0, 0, 0, 196}));
    EXPECT_EQ(boxes[0].word(0), word(82 - 39));

    // The arena's picture beside its name, drawn last among the backdrop's render state.
    const auto set = calls_to(four_cc("SPRT"), sprt_slot::set).at(0);
    // The sprite's place has its own origin: 40 + 162 = 202 and 149 - 56 = 93 for row 1, column 2,
    // so it is not derived from the name's position.
    EXPECT_EQ((std::vector<uint32_t>{set.word(0), set.word(1), set.word(2), set.word(3), set.word(4), set.word(5),
                                     set.word(6)}),
              (std::vector<uint32_t>{0x45, 2, word(40 + 162), word(149 - 56), 3, 1, 0}));
    // The backdrop is drawn before the arena's picture; the other way round it would be painted
    // over the picture.
    EXPECT_EQ(calls_words(four_cc("SPRT"), sprt_slot::draw_one, 0), (std::vector<uint32_t>{0x44, 0x45}));
    EXPECT_EQ(calls_words(four_cc("STAT"), stat_slot::set_flags, 0), std::vector<uint32_t>{0x04800000});
    EXPECT_EQ(calls_words(four_cc("STAT"), stat_slot::clear_flags, 0), std::vector<uint32_t>{0x00600000});
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::pop).size(), 1u);
}

TEST_F(SelectionArenaGrid, AnIndexOutsideTheGridHighlightsNoneAndLeavesTheCursorAtItsStart) {
    // The cursor's moves stay inside the grid, so 9 is written directly to see that drawing copes
    // by itself.
    set_index(9);
    draw();
    const auto p = prints();
    // One print for each name: with no arena highlighted, none is drawn twice.
    ASSERT_EQ(p.size(), 9u);
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::fill_rect).empty());
    const auto set = calls_to(four_cc("SPRT"), sprt_slot::set).at(0);
    // The sprite falls back to 40, 149, the place of row 0 and column 0, with no offset computed
    // from the index 9.
    EXPECT_EQ(set.word(2), 40u);
    EXPECT_EQ(set.word(3), 149u);
}

} // namespace
} // namespace selection_arena_select_test
