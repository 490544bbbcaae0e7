// The name entry page: its enter and leave (the stored name copied in and back, the background
// picture held and given back, the cursor's start by the main data's length), the cursor model
// (a table of moves and wraps over the character grid and the three special keys, by stick,
// C and D buttons, each direction past its own threshold), the repeat of a held direction,
// typing, space and delete at the name's limits and the two endings; the keyboard's drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/car/replay.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/guest_arguments.h"
#include "selection_scene_trace.h"

namespace selection_name_entry_test {
namespace {

using namespace selection_scene_trace;
using Steps = std::vector<std::string>;
namespace rply_slot = game::car::replay::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;

constexpr uint32_t name_page = 0x1D000; // the fixture's name entry page
constexpr uint32_t sprite = 0x3579;
constexpr int16_t background = 0x4D; // entry 0 of the page backgrounds
// Keys 0 to 39 are the character grid in rows of eight, so the row is key / 8 and the column key %
// 8. The three special keys follow straight after it, which lets one cursor number name each of
// the 43 places.
constexpr int32_t end_key = 42, space_key = 41, delete_key = 40;
constexpr uint32_t button_a = 0x8000, button_start = 0x1000, button_b = 0x4000;

/// What the replay module answers for controller 0 this frame.
struct Pad {
    // A press answers for one frame and a hold for as long as it is set. The tests keep the two
    // apart: typing, the end key and back are driven through pressed, the cursor's moves through
    // held or the stick.
    uint32_t pressed = 0; // newly pressed
    uint32_t held = 0;
    float x = 0.0f, y = 0.0f;
};
// The spy behaviours are lambdas without captures, so they reach the pad through this static. It
// outlives a test, which is why SetUp puts it back to neutral.
Pad& pad() {
    static Pad p;
    return p;
}

// Reads up to the first zero byte with no upper bound, so the guest text must be terminated.
std::string guest_text(uint8_t* rdram, uint32_t address) {
    std::string text;
    for (uint32_t at = address; game::kit::guest_u8(rdram, at) != 0; ++at) {
        text += static_cast<char>(game::kit::guest_u8(rdram, at));
    }
    return text;
}
// Spells a spied call the way trace() lists it, as the tag, a blank and the slot number, so that
// expected steps compare as plain strings.
std::string step(const char* tag, uint32_t slot) {
    return std::string(tag) + " " + std::to_string(slot);
}

/// The string module's format with one %s or %c.
void format(uint8_t* rdram, trelic_context* ctx) {
    // Word 0 is the destination, word 1 the format and word 2 the value, which is an address for
    // %s and a character for %c.
    const game::kit::Arguments a(rdram, ctx);
    // The whole result is built on the host before the first guest byte is written, so a call
    // whose destination is also its source still reads the old text.
    std::string out = guest_text(rdram, a.word(1));
    // Only the first %s is replaced, and a format that has one is not searched for %c. A format
    // with neither is copied as it stands.
    if (const size_t at = out.find("%s"); at != std::string::npos) {
        out.replace(at, 2, guest_text(rdram, a.word(2)));
    } else if (const size_t c = out.find("%c"); c != std::string::npos) {
        // The argument word is cut to its low byte, which takes the place of the two characters of
        // %c.
        out.replace(c, 2, std::string(1, static_cast<char>(a.word(2))));
    }
    // The loop runs one step past the text to write the terminator: "AB" puts three bytes, 'A',
    // 'B' and 0. Nothing limits the length here, so staying inside the buffer is up to the routine
    // under test.
    for (size_t k = 0; k <= out.size(); ++k) {
        game::kit::guest_put_u8(rdram, a.word(0) + static_cast<uint32_t>(k),
                                k < out.size() ? static_cast<uint8_t>(out[k]) : 0);
    }
}

// Runs the name entry routines against a spied engine. A test sets the pad, the name and the
// cursor in guest memory, runs one routine, and reads the same cells back through the helpers
// below.
class SelectionNameEntry : public SelectionSceneWorld {
protected:
    // The base world comes first because the cells and spies set here lie on top of it. The page
    // is shown last, once its pictures and state words are in place.
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        pad() = Pad{};
        // The next handle handed out by the spies, which enter is expected to leave in
        // page_sprite.
        answers().next_handle = sprite;
        auto& behave = spy_behaviours();
        // Answers 1 when at least one bit of the asked mask is newly pressed, and 0 for a
        // controller other than 0, so a routine asking for the wrong controller sees no buttons.
        behave[{four_cc("rply"), rply_slot::button_pressed}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::return_unsigned(ctx, a.word(0) == 0 && (pad().pressed & a.word(1)) != 0 ? 1 : 0);
        };
        behave[{four_cc("rply"), rply_slot::button_held}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::return_unsigned(ctx, a.word(0) == 0 && (pad().held & a.word(1)) != 0 ? 1 : 0);
        };
        // Axis 0 is x and another axis is y. A controller other than 0 reads 9.0 instead of a
        // quiet zero, so that asking for the wrong one does not pass for a stick at rest.
        behave[{four_cc("rply"), rply_slot::stick_axis}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::return_single(ctx, a.word(0) != 0 ? 9.0f : a.word(1) == 0 ? pad().x : pad().y);
        };
        behave[{four_cc("STRG"), strg_slot::print}] = format;
        // The odd width and the odd negative height show how halves are rounded: 99 / 2 gives 49
        // and -41 / 2 gives -20, both toward zero. Rounding down would give -21 for the height and
        // shift the picture by one.
        behave[{four_cc("SPRT"), sprt_slot::get_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 99);
        };
        behave[{four_cc("SPRT"), sprt_slot::get_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, -41);
        };
        ram.write_u16(cell(slct_state::record_pictures), static_cast<uint16_t>(background));
        // 0xFFFF reads as -1 in the signed halfword, the value that leave also puts back once the
        // sprite is freed.
        ram.write_u16(cell(slct_state::page_sprite), 0xFFFF);
        // An eighth of a second is exact in binary, so sums of frames can be compared with
        // EXPECT_EQ without a tolerance.
        ram.write_f32(slct_globals::frame_time, 0.125f);
        ram.write_u32(cell(slct_state::pending_action), 0);
        ram.write_u32(cell(slct_state::action_request), 0);
        // The endings write 1 for forward and 0 for back. Starting from 9 makes either write
        // visible.
        ram.write_u32(cell(slct_state::roll_direction), 9);
        show(name_page);
    }

    // The word is read as signed so that a cursor gone below 0 shows as a negative key and not as
    // a huge one.
    int32_t cursor() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::name_cursor))); }
    void set_cursor(int32_t key) { ram.write_u32(cell(slct_state::name_cursor), static_cast<uint32_t>(key)); }
    int32_t length() { return static_cast<int32_t>(ram.read_u32(slct_globals::name_length)); }
    // The bytes are cleared first so that a shorter name leaves no tail of the one before. The
    // length is passed separately because the guest keeps it in its own word, and some tests need
    // the two to disagree.
    void set_name(const std::string& name, int32_t length) {
        for (uint32_t k = 0; k < slct_globals::name_bytes; ++k) {
            ram.write_u8(slct_globals::name_buffer + k, 0);
        }
        ram.write_string(slct_globals::name_buffer, name);
        ram.write_u32(slct_globals::name_length, static_cast<uint32_t>(length));
    }
    std::string name() { return ram.read_string(slct_globals::name_buffer); }
    // One float for each direction, in the order of Move: how long that direction has been held,
    // in seconds.
    float timer(uint32_t move) { return ram.read_f32(cell(slct_state::name_repeat_timers + 4 * move)); }
    // Each direction has three floats, 12 bytes in all: the stick threshold, the delay before
    // repeating and the period after which the repeat starts over. For up and its delay the offset
    // is 12 * 2 + 4 = 28.
    float move_param(uint32_t move, uint32_t which) {
        return ram.read_f32(cell(slct_state::name_move_params + 12 * move + 4 * which));
    }
    // Reads the character from the guest's own table, so the tests do not fix which character a
    // key types. Only keys 0 to 39 belong to the grid.
    char grid(int32_t key) {
        return static_cast<char>(ram.read_u8(cell(slct_state::name_chars + static_cast<uint32_t>(key))));
    }
    // Runs one frame of the page. A pressed button stays set in the pad afterwards, so a second
    // call sees it as pressed again.
    void update() { run(slct::slct_updateNameEntry_offset); }
    uint32_t pending() { return ram.read_u32(cell(slct_state::pending_action)); }
    int32_t roll() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::roll_direction))); }
};

// ---- Enter and leave ----------------------------------------------------------------------

TEST_F(SelectionNameEntry, EnterCopiesTheStoredNameShowsTheBackgroundAndPlacesTheCursorByTheLength) {
    // The starting length and the key it should lead to. A length above 0 starts on the end key,
    // while 0 and the negative -2 start on key 0.
    struct Case {
        int32_t length;
        int32_t cursor;
    };
    // The length is the main data's: a stored name of five characters with length 0 starts on key 0.
    for (const Case c : {Case{0, 0}, Case{3, end_key}, Case{8, end_key}, Case{-2, 0}}) {
        // The round before left its sprite handle here, so the cell goes back to "none" for each
        // length.
        ram.write_u16(cell(slct_state::page_sprite), 0xFFFF);
        answers().next_handle = sprite;
        ram.write_string(slct_globals::stored_name, "ROVER");
        set_name("", c.length);
        // Key 17 is neither of the two starting keys, so the check on the cursor shows that enter
        // really wrote it.
        set_cursor(17);
        events() = Events{};
        spy_calls().clear();
        run(slct::slct_enterPage_offset, {cell(name_page)});

        // The width and height must be asked for between the two sets: the first gives the sprite
        // its picture, and the second places it by half of the picture's size. The stored name is
        // copied last.
        const Steps expected = {"sound options",
                                "acquire QZBT " + std::to_string(background),
                                step("SPRT", sprt_slot::alloc),
                                step("SPRT", sprt_slot::set),
                                step("SPRT", sprt_slot::get_width),
                                step("SPRT", sprt_slot::get_height),
                                step("SPRT", sprt_slot::set),
                                step("STRG", strg_slot::print)};
        EXPECT_EQ(trace(), expected) << c.length;
        const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
        EXPECT_EQ((std::vector<uint32_t>{sets[0].word(0), sets[0].word(1), sets[0].word(2), sets[0].word(3)}),
                  (std::vector<uint32_t>{sprite, 9, static_cast<uint32_t>(background), 0}));
        // The picture is centred on (160, 120) from the spied size, which gives x = 160 - 49 = 111
        // and y = 120 + 20 = 140.
        EXPECT_EQ((std::vector<uint32_t>{sets[1].word(1), sets[1].word(2), sets[1].word(3), sets[1].word(4),
                                         sets[1].word(5), sets[1].word(6)}),
                  (std::vector<uint32_t>{2, 160 - 49, 120 + 20, 3, 1, 0}));
        const SpyCall copy = calls_to(four_cc("STRG"), strg_slot::print).at(0);
        // The fourth register is compared with itself, because the copy has only three arguments
        // and whatever is left in that register does not matter.
        EXPECT_EQ(copy.registers(),
                  (std::array<uint32_t, 4>{slct_globals::name_buffer, cell(slct_state::name_load_format),
                                           slct_globals::stored_name, copy.word(3)}));
        EXPECT_EQ(name(), "ROVER");
        // Enter leaves the length alone: "ROVER" has five characters, yet the word still holds the
        // case's own value.
        EXPECT_EQ(length(), c.length);
        EXPECT_EQ(cursor(), c.cursor) << c.length;
        EXPECT_EQ(ram.read_u16(cell(slct_state::page_sprite)), sprite);
        EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 15u);
        EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), 3);
    }
}

TEST_F(SelectionNameEntry, LeaveStoresTheNameThenWaitsForGraphicsBeforeGivingThePictureBack) {
    set_name("KESTREL", 7);
    // A different name is already stored, so finding "KESTREL" afterwards can only come from the
    // copy.
    ram.write_string(slct_globals::stored_name, "OLD");
    ram.write_u16(cell(slct_state::page_sprite), 0x31);
    run(slct::slct_leaveNameEntry_offset);
    namespace gmgr_slot = game::engine::graphics_manager::slot;
    namespace tanm_slot = game::engine::texture_scrolling::slot;
    // The order matters from the sync on: graphics must be done with the picture before the
    // texture animation buffer is cleared and the picture and its sprite are given back.
    const Steps expected = {"reset latches",
                            step("STRG", strg_slot::print),
                            step("GMGR", gmgr_slot::sync),
                            step("TANM", tanm_slot::clear),
                            "release QZBT " + std::to_string(background),
                            step("SPRT", sprt_slot::free)};
    EXPECT_EQ(trace(), expected);
    // Leave copies with its own format cell, not the one enter uses for the opposite direction.
    EXPECT_EQ(calls_to(four_cc("STRG"), strg_slot::print).at(0).word(1), cell(slct_state::name_store_format));
    EXPECT_EQ(ram.read_string(slct_globals::stored_name), "KESTREL");
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::free).at(0).word(0), 0x31u);
    // Freeing alone is not enough. The cell must go back to -1 so that the old handle is not taken
    // for a live sprite.
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(slct_state::page_sprite))), -1);
}

// ---- The cursor model ---------------------------------------------------------------------

enum Move : uint32_t { left, right, up, down };
// Each direction can come from any of the three, and the table below mixes them so that every
// direction is tried with every source.
enum class Source { stick, c_button, d_button };
struct MoveCase {
    Move move;
    Source source;
    int32_t from, to;
};
// Each row of the table runs as a test of its own with a fresh SetUp, so no hold time carries over
// from one move to the next.
class SelectionNameCursor : public SelectionNameEntry, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SelectionNameCursor, OneMoveLeadsToItsKey) {
    const MoveCase& c = GetParam();
    // Both tables are indexed by Move, so their order must stay left, right, up, down. For up,
    // index 2, that gives 0x0008 and 0x0800.
    constexpr uint32_t c_buttons[] = {0x0002, 0x0001, 0x0008, 0x0004};
    constexpr uint32_t d_buttons[] = {0x0200, 0x0100, 0x0800, 0x0400};
    if (c.source == Source::stick) {
        // Just past the direction's own threshold.
        const float threshold = move_param(c.move, 0);
        // Left and down are reached by going below their threshold, right and up by going above
        // it, so the nudge of 0.01 changes sign with the direction.
        const bool below = c.move == left || c.move == down;
        (c.move == left || c.move == right ? pad().x : pad().y) = threshold + (below ? -0.01f : 0.01f);
    } else {
        // The buttons go into held, since a move follows the hold and does not wait for a new
        // press.
        pad().held = c.source == Source::c_button ? c_buttons[c.move] : d_buttons[c.move];
    }
    set_cursor(c.from);
    update();
    EXPECT_EQ(cursor(), c.to);
}

// Inside the grid up takes 8 from the key and down adds 8. Between the grid and the special keys,
// columns 0 to 2 lead to 40, 3 and 4 to 41, and 5 to 7 to 42. The way back lands on columns 1, 3
// and 6, so up from 41 gives 32 + 3 = 35 and down gives 3.
INSTANTIATE_TEST_SUITE_P(
    MovesAndWraps, SelectionNameCursor,
    ::testing::Values(
        // Left: within a row, the row's wrap, the special keys' ring.
        MoveCase{left, Source::stick, 1, 0}, MoveCase{left, Source::c_button, 0, 7},
        MoveCase{left, Source::d_button, 32, 39}, MoveCase{left, Source::stick, 9, 8},
        MoveCase{left, Source::stick, 40, 42}, MoveCase{left, Source::c_button, 41, 40},
        MoveCase{left, Source::d_button, 42, 41},
        // Right.
        MoveCase{right, Source::stick, 0, 1}, MoveCase{right, Source::c_button, 7, 0},
        MoveCase{right, Source::d_button, 39, 32}, MoveCase{right, Source::stick, 40, 41},
        MoveCase{right, Source::c_button, 41, 42}, MoveCase{right, Source::d_button, 42, 40},
        // Up: the lowest row (keys 0..7, drawn lowest) leads to the special keys, they lead to row 4.
        MoveCase{up, Source::stick, 0, 40}, MoveCase{up, Source::c_button, 2, 40},
        MoveCase{up, Source::d_button, 3, 41}, MoveCase{up, Source::stick, 4, 41},
        MoveCase{up, Source::c_button, 5, 42}, MoveCase{up, Source::d_button, 6, 42},
        MoveCase{up, Source::stick, 7, 42}, MoveCase{up, Source::c_button, 40, 33},
        MoveCase{up, Source::d_button, 41, 35}, MoveCase{up, Source::stick, 42, 38}, MoveCase{up, Source::stick, 8, 0},
        MoveCase{up, Source::c_button, 39, 31},
        // Down: row 4 leads to the special keys, they lead to row 0.
        MoveCase{down, Source::stick, 32, 40}, MoveCase{down, Source::c_button, 34, 40},
        MoveCase{down, Source::d_button, 35, 41}, MoveCase{down, Source::stick, 36, 41},
        MoveCase{down, Source::c_button, 37, 42}, MoveCase{down, Source::d_button, 39, 42},
        MoveCase{down, Source::stick, 40, 1}, MoveCase{down, Source::c_button, 41, 3},
        MoveCase{down, Source::d_button, 42, 6}, MoveCase{down, Source::stick, 0, 8},
        MoveCase{down, Source::c_button, 31, 39}));

TEST_F(SelectionNameEntry, TheStickAtItsDirectionsThresholdDoesNotMove) {
    for (const Move move : {left, right, up, down}) {
        // The pad is made neutral for each direction, or the axis set by the round before would
        // still count.
        pad() = Pad{};
        (move == left || move == right ? pad().x : pad().y) = move_param(move, 0);
        // Key 19 is row 2, column 3, with grid keys on all four sides, so a wrong move in any
        // direction would change it.
        set_cursor(19);
        update();
        EXPECT_EQ(cursor(), 19) << move;
        // The comparison is strict for the hold time too: a stick exactly on the threshold does
        // not start the repeat.
        EXPECT_EQ(timer(move), 0.0f) << move;
    }
}

TEST_F(SelectionNameEntry, AHeldDirectionMovesAtOnceThenEveryFramePastTheDelayUntilThePeriodRestartsIt) {
    // Left with a delay of 0.25 s and a period of 0.5 s, frames of 0.125 s.
    ram.write_f32(cell(slct_state::name_move_params + 4), 0.25f);
    // Left is move 0, so its three floats start at the table's base: the delay is at + 4 and the
    // period at + 8.
    ram.write_f32(cell(slct_state::name_move_params + 8), 0.5f);
    pad().held = 0x0200;
    set_cursor(7);
    struct Frame {
        int32_t key;
        float held_for;
    };
    // The limits are compared with the hold time from before the frame. Frame 3 starts at 0.25,
    // which is not past the delay, so key 6 stays; frame 4 starts at 0.375 and moves to 5. Frame 6
    // starts at 0.625, past the period, so the time restarts: it moves to 3 like a new press and
    // ends at 0.125.
    const Frame frames[] = {{6, 0.125f}, {6, 0.25f}, {6, 0.375f}, {5, 0.5f}, {4, 0.625f},
                            {3, 0.125f}, {3, 0.25f}, {3, 0.375f}, {2, 0.5f}};
    for (size_t f = 0; f < std::size(frames); ++f) {
        update();
        EXPECT_EQ(cursor(), frames[f].key) << "frame " << f + 1;
        EXPECT_EQ(timer(left), frames[f].held_for) << "frame " << f + 1;
    }
    // Let go: the hold time goes back to 0 and the next press moves at once.
    pad().held = 0;
    update();
    EXPECT_EQ(timer(left), 0.0f);
    pad().held = 0x0200;
    update();
    // The run ended on key 2, so one press leads to 1 without waiting for the delay.
    EXPECT_EQ(cursor(), 1);
}

// ---- Typing and the endings ---------------------------------------------------------------

struct TypeCase {
    // Becomes the test's name once its blanks are turned into underscores, so it must be unique
    // and hold only letters, digits and blanks.
    const char* what;
    int32_t cursor;
    uint32_t button;
    const char* name;
    // Written to the guest's length word as it is and not worked out from the name, so each row
    // has to keep the two in step.
    int32_t length;
    std::string name_after; // "=" + key: the name with the key's grid character added
    int32_t length_after, cursor_after;
};
class SelectionNameTyping : public SelectionNameEntry, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(SelectionNameTyping, ConfirmTypesSpacesOrDeletesWithinTheName) {
    const TypeCase& c = GetParam();
    set_name(c.name, c.length);
    set_cursor(c.cursor);
    pad().pressed = c.button;
    update();
    std::string expected = c.name_after;
    // The marker "+" stands for the given name with the cursor's grid character added. The
    // character is looked up at run time because it comes from the guest's table.
    if (expected == "+") {
        expected = std::string(c.name) + grid(c.cursor);
    }
    EXPECT_EQ(name(), expected);
    EXPECT_EQ(length(), c.length_after);
    EXPECT_EQ(cursor(), c.cursor_after);
    // Typing and deleting stay on the page. Of the keys, only the end key asks for an action.
    EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 0u);
}

// A name holds eight characters. The eighth sends the cursor to the end key, and so does a grid
// key or space on a full name, which changes nothing else. Delete leaves the cursor where it is,
// and on an empty name it keeps the length at 0 and does not go to -1.
INSTANTIATE_TEST_SUITE_P(
    Keys, SelectionNameTyping,
    ::testing::Values(TypeCase{"grid key", 10, button_a, "AB", 2, "+", 3, 10},
                      TypeCase{"grid key by start", 27, button_start, "", 0, "+", 1, 27},
                      TypeCase{"eighth character", 0, button_a, "ABCDEFG", 7, "+", 8, end_key},
                      TypeCase{"full name", 5, button_a, "ABCDEFGH", 8, "ABCDEFGH", 8, end_key},
                      TypeCase{"space", space_key, button_a, "ABC", 3, "ABC ", 4, space_key},
                      TypeCase{"space on a full name", space_key, button_a, "ABCDEFGH", 8, "ABCDEFGH", 8, end_key},
                      TypeCase{"delete", delete_key, button_a, "ABC", 3, "AB", 2, delete_key},
                      TypeCase{"delete on a full name", delete_key, button_a, "ABCDEFGH", 8, "ABCDEFG", 7, delete_key},
                      TypeCase{"delete on an empty name", delete_key, button_start, "", 0, "", 0, delete_key}),
    [](const ::testing::TestParamInfo<TypeCase>& info) {
        // Test names may hold only letters, digits and underscores, so the blanks are replaced.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(SelectionNameEntry, ALengthOutsideTheNameNeverWritesPastItsBytes) {
    // Sentinels just before the buffer and through its 16 bytes.
    ram.write_u8(slct_globals::name_buffer - 1, 0xA5);
    // With length -1 a typed character would land one byte before the buffer, on the 0xA5
    // sentinel. The key press must therefore change neither the bytes nor the length.
    set_name("ABCDEFGHIJKLMNO", -1);
    set_cursor(12);
    pad().pressed = button_a;
    update();
    EXPECT_EQ(ram.read_u8(slct_globals::name_buffer - 1), 0xA5);
    EXPECT_EQ(name(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(length(), -1);

    // A length past eight is cut to eight on delete.
    set_name("ABCDEFGHIJKLMNO", 14);
    set_cursor(delete_key);
    // The A button is still pressed from the first half, so this frame confirms the delete key.
    update();
    // One less than 14 is 13, still too long, so the length is cut to 8 and the text ends after
    // 'H'.
    EXPECT_EQ(length(), 8);
    EXPECT_EQ(name(), "ABCDEFGH");
    // The character at index 13 survives, which shows that the terminator went to index 8 and not
    // to the uncut length.
    EXPECT_EQ(ram.read_u8(slct_globals::name_buffer + 13), 'N');
    // The name is still full after the cut, so the cursor goes to the end key and does not stay on
    // delete.
    EXPECT_EQ(cursor(), end_key);
}

TEST_F(SelectionNameEntry, TheEndKeyFinishesForwardAndIgnoresBackAndTheMovesOfItsFrame) {
    // Picks the entry of the select_actions table that the end key makes pending: index 3, 12
    // bytes into the table.
    ram.write_u16(cell(slct_state::select_action), 3);
    set_name("ACE", 3);
    set_cursor(end_key);
    // Back is pressed in the same frame, yet the end key wins: the pending action is the table's
    // entry and the roll is 1, the forward value.
    pad().pressed = button_a | button_b;
    pad().held = 0x0200; // left
    update();
    EXPECT_EQ(pending(), ram.read_u32(cell(slct_state::select_actions + 4 * 3)));
    EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 1u);
    EXPECT_EQ(roll(), 1);
    // Left from the end key would lead to 41. The cursor staying on 42 and the hold time staying 0
    // show that the frame ended before the moves.
    EXPECT_EQ(cursor(), end_key);
    EXPECT_EQ(timer(left), 0.0f);
    EXPECT_EQ(name(), "ACE");
}

TEST_F(SelectionNameEntry, BackGoesToTheParentAfterTheFramesTypingAndSkipsTheMoves) {
    struct Case {
        uint32_t pressed;
        std::string name_after;
    };
    // In the second case both buttons are pressed: the character of key 20 is typed first and back
    // is handled after it, so the name has grown when the page is left.
    for (const Case& c : {Case{button_b, "ACE"}, Case{button_a | button_b, std::string("ACE") + grid(20)}}) {
        set_name("ACE", 3);
        set_cursor(20);
        // The round before set the request to 1, so it is cleared to show that this round sets it
        // again.
        ram.write_u32(cell(slct_state::action_request), 0);
        pad().pressed = c.pressed;
        pad().held = 0x0100; // right
        update();
        EXPECT_EQ(name(), c.name_after) << c.pressed;
        EXPECT_EQ(pending(), handler(fixture_handler::go_back)) << c.pressed;
        EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 1u) << c.pressed;
        EXPECT_EQ(roll(), 0) << c.pressed;
        // Right is held and would lead to key 21, but back ends the frame before the moves are
        // looked at.
        EXPECT_EQ(cursor(), 20) << c.pressed;
        EXPECT_EQ(timer(right), 0.0f) << c.pressed;
    }
}

// ---- Drawing ------------------------------------------------------------------------------

struct Drawn {
    // One text drawn, as the menu module received it: the position, the font, the colour, the text
    // itself and the address it was read from.
    int32_t x, y;
    uint32_t font, r, g, b, a;
    std::string text;
    uint32_t styled;
    uint32_t text_address;
};
// Filled by the draw_text behaviour in the order of the calls. The tests find a key's entry by
// that order, so the list must be cleared before each drawing.
std::vector<Drawn>& drawn() {
    static std::vector<Drawn> d;
    return d;
}

class SelectionNameEntryDrawing : public SelectionNameEntry {
protected:
    // The base SetUp comes first. The behaviours added here answer text widths and record the
    // texts on top of those it sets.
    void SetUp() override {
        SelectionNameEntry::SetUp();
        drawn().clear();
        auto& behave = spy_behaviours();
        // Every character counts as five wide, so the centring can be worked out by hand: two
        // characters are 10 wide and are moved left by 5.
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(5 * guest_text(rdram, text).size()));
        };
        // The text is copied at the moment of the call, so a buffer that is written again for a
        // later key does not change the entries already recorded.
        behave[{four_cc("menu"), menu_slot::draw_text}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            drawn().push_back({a.signed_word(0), a.signed_word(1), a.word(2), a.word(3), a.word(4), a.word(5),
                               a.word(6), guest_text(rdram, a.word(7)), a.word(8), a.word(7)});
        };
        ram.write_u16(cell(slct_state::page_sprite), 0x44);
        set_name("KITE", 4);
    }
};

TEST_F(SelectionNameEntryDrawing, TheGridTheSpecialKeysAndTheNameWithTheCursorsKeyHighlighted) {
    struct Case {
        uint32_t variant;
        int32_t cursor;
    };
    for (const Case c : {Case{0, 13}, Case{2, space_key}}) {
        ram.write_u32(slct_globals::text_variant, c.variant);
        set_cursor(c.cursor);
        drawn().clear();
        run(slct::slct_drawNameEntry_offset);
        // That is 40 grid keys, 3 special keys and the name. It is an assert because the checks
        // below index the list up to 43.
        ASSERT_EQ(drawn().size(), 44u);
        // The cursor's key has the highlight colour and the others are white, in the grid and
        // among the special keys alike. The two rounds put the cursor once in each group.
        const auto colour = [&](int32_t key) {
            return key == c.cursor ? std::vector<uint32_t>{251, 204, 30, 255}
                                   : std::vector<uint32_t>{255, 255, 255, 255};
        };
        for (int32_t key = 0; key < 40; ++key) {
            const Drawn& d = drawn()[static_cast<size_t>(key)];
            // The text of a key is a K followed by its grid character. For key 13, row 1 and
            // column 5, the place is x = 61 + 140 - 5 = 196 and y = 185 - 23 = 162.
            const std::string text = std::string("K") + grid(key);
            EXPECT_EQ(d.text, text) << key;
            EXPECT_EQ(d.x, 61 + 28 * (key % 8) - 5) << key; // two characters: 10 wide
            EXPECT_EQ(d.y, 185 - 23 * (key / 8)) << key;
            EXPECT_EQ((std::vector<uint32_t>{d.r, d.g, d.b, d.a}), colour(key)) << key;
            EXPECT_EQ(d.font, 1u);
            EXPECT_EQ(d.styled, 1u);
        }
        const std::string v = std::to_string(c.variant);
        // The labels end in the variant's number, which shows that each of the two variants drawn
        // here picks its own strings.
        const std::string labels[3] = {"DDEL" + v, "SSPC" + v, "EEND" + v};
        // Only the middle label depends on the variant: its centre is 160 for variant 0 and 164
        // for variant 2.
        const int32_t xs[3] = {96, c.variant == 0 ? 160 : 164, 224};
        for (int32_t k = 0; k < 3; ++k) {
            const Drawn& d = drawn()[static_cast<size_t>(40 + k)];
            EXPECT_EQ(d.text, labels[k]) << k;
            EXPECT_EQ(d.x, xs[k] - 12) << k; // five characters: 25 wide, halved toward zero
            EXPECT_EQ(d.y, 70) << k;
            EXPECT_EQ((std::vector<uint32_t>{d.r, d.g, d.b, d.a}), colour(40 + k)) << k;
        }
        const Drawn& n = drawn()[43];
        // The name must be drawn from its own buffer, which equal text alone would not prove.
        EXPECT_EQ(n.text_address, slct_globals::name_buffer);
        // "KITE" is four characters, 20 wide, so it starts at 160 - 10 = 150.
        EXPECT_EQ((std::vector<int32_t>{n.x, n.y}), (std::vector<int32_t>{160 - 10, 43}));
        EXPECT_EQ((std::vector<uint32_t>{n.font, n.r, n.g, n.b, n.a, n.styled}),
                  (std::vector<uint32_t>{0, 30, 227, 255, 255, 1}));
    }
}

TEST_F(SelectionNameEntryDrawing, TheBackgroundFirstAndTheFontFlushedAfterEachRow) {
    namespace stat_slot = game::engine::render_state::slot;
    run(slct::slct_drawNameEntry_offset);
    Steps steps = trace();
    // Reading strings and measuring widths come between the draws. They are dropped so that the
    // comparison covers only the order of the drawing calls.
    std::erase_if(steps, [](const std::string& s) {
        return s.rfind("STRG", 0) == 0 || s == step("FONT", font_slot::get_text_width);
    });
    // The render state changed for the background is put back by the pop before the font is set,
    // so it does not reach the texts.
    Steps expected = {step("STAT", stat_slot::push),        step("STAT", stat_slot::set_flags),
                      step("STAT", stat_slot::clear_flags), step("SPRT", sprt_slot::draw_one),
                      step("STAT", stat_slot::pop),         step("FONT", font_slot::set)};
    // Five rows of eight keys, each closed by a flush of its own.
    for (int r = 0; r < 5; ++r) {
        expected.insert(expected.end(), 8, step("menu", menu_slot::draw_text));
        expected.push_back(step("FONT", font_slot::flush));
    }
    // The special keys have no flush after them. The next call is the change to the name's font.
    expected.insert(expected.end(), 3, step("menu", menu_slot::draw_text));
    expected.push_back(step("FONT", font_slot::set));
    expected.push_back(step("menu", menu_slot::draw_text));
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::draw_one).at(0).word(0), 0x44u);
    // Font 1 is set for the keys and font 0 for the name, in this order.
    EXPECT_EQ(calls_words(four_cc("FONT"), font_slot::set, 0), (std::vector<uint32_t>{1, 0}));
}

} // namespace
} // namespace selection_name_entry_test
