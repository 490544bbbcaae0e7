// The developer read-outs: each debug display mode's calls (and the modes that make only
// the two resets), the emitter list's background, texts and bound, and the profiler lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/ui/controller.h"
#include "game/race/developer_menu.h"
#include "game_flow_world.h"
#include "print_tables.h"

namespace game_flow_debug_readouts_test {
namespace {

using namespace race_test;

/// A call as the table of modes writes it: the module, its slot and the a0-a2 words it takes.
struct Expected {
    uint32_t tag, slot;
    // Only the words listed in the expected row are compared, so an empty list accepts the call
    // with any arguments.
    std::vector<uint32_t> words;
};

// Drives the game-flow module's debug drawing with a developer-menu record in place and reads the
// result from the spies' call log. Most tests pick a mode with draw_mode() and then compare the
// logged calls, their order included.
class GameFlowReadouts : public GameFlowWorld {
protected:
    // A port other than 0, so that a button test made on a default port would not match the
    // expected rows.
    static constexpr uint8_t port = 2;

    void SetUp() override {
        GameFlowWorld::SetUp();
        module_test::write_print_tables(ram);
        load();
        // The developer menu's record, with the port the debug views answer to.
        menu_ = alloc(0x100);
        // Modes 7 and 8 are expected to pass this port on, which shows that the overlay reads it
        // from the menu's record.
        ram.write_u8(menu_ + game::race::developer_menu::menu_record::controlling_port, port);
        ram.write_u32(slot_word(39) + 4 * game::race::developer_menu::slot::menu_state, menu_);
        // Forgets the calls made while loading. The profiler test depends on this, because it
        // counts calls without clearing the log itself.
        spy_calls().clear();
    }
    // The mode is passed through a global, not as an argument. Clearing first leaves exactly one
    // draw in the log, but it does not reset anything a spy's lambda has collected.
    void draw_mode(uint32_t mode) {
        spy_calls().clear();
        ram.write_u32(gf_globals::debug_display_mode, mode);
        routine(gf::game_drawDebugOverlay_offset);
    }
    std::vector<Expected> logged(size_t first) {
        std::vector<Expected> out;
        for (size_t k = first; k < spy_calls().size(); ++k) {
            const SpyCall& c = spy_calls()[k];
            out.push_back({c.tag, c.slot, {c.word(0), c.word(1), c.word(2)}});
        }
        return out;
    }
    // Gives the same answer for every port and button. A later call replaces the earlier answer,
    // so a test can release the button halfway through.
    void answer_button(bool down) {
        spy_behaviours()[{four_cc("CONT"), game::engine::controller::slot::is_pressed}] =
            [down](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, down ? 1 : 0); };
    }
    uint32_t menu_ = 0;
};

bool operator==(const Expected& a, const Expected& b) {
    if (a.tag != b.tag || a.slot != b.slot) {
        return false;
    }
    for (size_t k = 0; k < b.words.size(); ++k) {
        if (a.words[k] != b.words[k]) {
            return false;
        }
    }
    return true;
}
// Lets gtest print readable calls when a comparison fails: the tag in hex, the slot and words in
// decimal.
std::ostream& operator<<(std::ostream& out, const Expected& e) {
    out << std::hex << e.tag << ":" << std::dec << e.slot << "(";
    for (const uint32_t w : e.words) {
        out << w << " ";
    }
    return out << ")";
}

TEST_F(GameFlowReadouts, EachModeAfterTheTwoResets) {
    const uint32_t udbg = four_cc("UDBG"), gmgr = four_cc("GMGR"), chan = four_cc("CHAN"), cont = four_cc("CONT");
    // Modes 7 and 8 draw their views only while the button is down, so it is held for the whole
    // table.
    answer_button(true);
    // Each row lists what a mode adds after the resets. Mode 5 is mode 3's call followed by mode
    // 2's two calls. Mode 14 is absent because the emitter list has its own test. The last row has
    // the top bit set, is negative when read as signed, and draws nothing, like 0 and 16.
    const std::vector<std::pair<uint32_t, std::vector<Expected>>> modes = {
        {0, {}},
        {1, {{udbg, 1, {6, 2, 2}}}},
        {2, {{udbg, 1, {31, 2, 2}}, {udbg, 2, {511, 2}}}},
        {3, {{udbg, 1, {31, 1, 1}}}},
        {4, {{udbg, 1, {31, 2, 2}}, {udbg, 2, {1023, 2}}}},
        {5, {{udbg, 1, {31, 1, 1}}, {udbg, 1, {31, 2, 2}}, {udbg, 2, {511, 2}}}},
        {6, {{udbg, 1, {6, 3, 1}}, {udbg, 2, {3, 3}}}},
        {7, {{cont, 6, {port, 0x8000}}, {udbg, 4, {}}, {udbg, 5, {}}}},
        {8, {{cont, 6, {port, 0x8000}}, {udbg, 3, {port}}}},
        {9, {{gmgr, 7, {1}}}},
        {10, {{udbg, 10, {}}}},
        {11, {{chan, 2, {0, 16, 1, 0}}}},
        {12, {{udbg, 9, {0, 2}}, {udbg, 9, {0, 3}}}},
        {13, {{gmgr, 35, {}}}},
        {15, {{four_cc("EMIT"), 30, {}}}},
        {16, {}},
        {0x80000001u, {}}};
    for (const auto& [mode, calls] : modes) {
        draw_mode(mode);
        std::vector<Expected> expected = {{chan, 2, {0, 16, 0, 0}}, {gmgr, 7, {0}}};
        expected.insert(expected.end(), calls.begin(), calls.end());
        EXPECT_EQ(logged(0), expected) << "mode " << mode;
    }
    // With the button down, mode 7 makes five calls and mode 8 makes four. Released, both stop
    // after the button test.
    answer_button(false);
    for (const uint32_t mode : {7u, 8u}) {
        draw_mode(mode);
        EXPECT_EQ(spy_calls().size(), 3u) << "mode " << mode; // the resets and the button test
    }
}

TEST_F(GameFlowReadouts, TheEmitterListGrowsDownwardsAndIsBounded) {
    std::vector<std::pair<uint32_t, std::string>> lines;
    // Collects each text line with its height. The text is copied during the call, so later use of
    // the same guest buffer cannot change it.
    spy_behaviours()[{four_cc("FONT"), 9}] = [&lines](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        EXPECT_EQ(args.word(0), 40u);
        lines.emplace_back(args.word(1), guest_text(rdram, args.word(2)));
    };
    int32_t count = 0;
    // Fills the caller's two lists with ids from 10 upwards and values in steps of 100, then
    // returns the count unreduced. For 400 it writes 255 entries but still answers 400, which
    // leaves the limiting of the drawn lines to the overlay.
    spy_behaviours()[{four_cc("EMIT"), 30}] = [&count](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        for (int32_t k = 0; k < std::min(count, 255); ++k) {
            game::kit::guest_word(rdram, args.word(0) + 4 * static_cast<uint32_t>(k)) = static_cast<uint32_t>(10 + k);
            game::kit::guest_word(rdram, args.word(1) + 4 * static_cast<uint32_t>(k)) = static_cast<uint32_t>(k * 100);
        }
        game::kit::return_signed(ctx, count);
    };
    const auto rect = [] { return calls_to(four_cc("STAT"), 23).at(0); };

    count = 0;
    draw_mode(14);
    // The background's lower edge is 197 - 9 * count: 197 for an empty list and 152 for five
    // entries. That keeps it 3 below the last line of text, which is at 200 or 155 in these two
    // cases.
    EXPECT_EQ(rect().word(2), 197u);
    EXPECT_EQ(lines, (std::vector<std::pair<uint32_t, std::string>>{{200, "VOICES 0"}}));

    // draw_mode() clears the call log but not this vector, which would otherwise still hold the
    // previous heading.
    lines.clear();
    count = 5;
    draw_mode(14);
    const SpyCall r = rect();
    EXPECT_EQ(std::vector<uint32_t>(r.words.begin(), r.words.begin() + 8),
              (std::vector<uint32_t>{30, 150, 152, 215, bits(0.0f), bits(2.0f), bits(0.0f), bits(2.0f)}));
    // The heading stays at 200 and each entry sits 9 lower than the one before, so entry k is at
    // 191 - 9 * k.
    EXPECT_EQ(lines, (std::vector<std::pair<uint32_t, std::string>>{{200, "VOICES 5"},
                                                                    {191, " 10:    0"},
                                                                    {182, " 11:  100"},
                                                                    {173, " 12:  200"},
                                                                    {164, " 13:  300"},
                                                                    {155, " 14:  400"}}));
    // The whole sequence is compared, so the rectangle in slot 23 must come after the calls to
    // slots 3, 4 and 5 and before slot 21.
    const auto stat = tags_and_slots(calls_to(four_cc("STAT")));
    EXPECT_EQ(stat, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("STAT"), 20},
                                                                {four_cc("STAT"), 3},
                                                                {four_cc("STAT"), 4},
                                                                {four_cc("STAT"), 5},
                                                                {four_cc("STAT"), 23},
                                                                {four_cc("STAT"), 21}}));
    EXPECT_EQ(calls_to(four_cc("STAT"), 3).at(0).word(0), 0x04820FFFu);
    EXPECT_EQ(calls_to(four_cc("STAT"), 4).at(0).word(0), 0x9B7C0000u);
    EXPECT_EQ(calls_to(four_cc("STAT"), 5).at(0).word(0), 4095u);
    // The first two float arguments arrive in f12 and f14 under the MIPS calling convention, while
    // the fourth travels as raw bits in an integer register, hence the comparison with bits().
    const SpyCall colour = calls_to(four_cc("GEOM"), 3).at(0);
    EXPECT_EQ(colour.f12, 0.0f);
    EXPECT_EQ(colour.f14, 0.0f);
    EXPECT_EQ(colour.word(3), bits(0.4f));
    EXPECT_EQ(calls_to(four_cc("FONT"), 3).at(0).registers(), (std::array<uint32_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(calls_to(four_cc("FONT"), 10).size(), 1u);

    // A count past what the lists hold draws no more lines than they hold.
    lines.clear();
    count = 400;
    draw_mode(14);
    // One heading plus 255 entries. The heading also says 255, not 400, so the count is limited
    // before it is printed.
    EXPECT_EQ(lines.size(), 1u + 255u);
    EXPECT_EQ(lines.front().second, "VOICES 255");
}

TEST_F(GameFlowReadouts, TheProfilerLinesNameEachSectionAtItsHeight) {
    routine(gf::game_drawProfile_offset);
    const auto lines = calls_to(four_cc("misc"), 63);
    // The rows are in call order, which is not the order of height: Draw at 80 comes straight
    // after Update at 180.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"Frm", 190},      {"Update", 180},  {"Draw", 80},    {"GfxEnd", 30}, {"GfxBegin", 70}, {"ScrnDraw", 60},
        {"StateDraw", 50}, {"Overlays", 40}, {"Effect", 170}, {"StUpd", 160}, {"Sound", 100},   {"DevMenu", 90}};
    // Image offsets of the words holding each section's handle, in the same order as the names
    // above: Frm uses 0x2218, Update 0x21E8.
    const uint32_t handles[] = {0x2218, 0x21E8, 0x21EC, 0x21F0, 0x2214, 0x21F8,
                                0x21F4, 0x21FC, 0x2204, 0x220C, 0x2208, 0x2200};
    // Must stop the test on a mismatch, because the loop uses the same index for all three lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(guest_text(rdram(), lines[k].word(0)), expected[k].first);
        EXPECT_EQ(lines[k].word(1), ram.read_u32(cell(handles[k])));
        EXPECT_EQ(lines[k].word(2), expected[k].second);
    }
}

TEST_F(GameFlowReadouts, TheFrameDrawsTheMeterAndTheProfilerOnlyWhenAsked) {
    // The state module's cell is filled in before any frame is run, so the frame finds a module
    // there.
    const uint32_t race = acquire(four_cc("race"));
    ram.write_u32(cell(gf_state::state_module), race);
    struct Case {
        uint32_t dev_tools, perf;
        size_t meters, profiles;
    };
    // With the developer tools off, even level 2 draws nothing. With them on, level 1 adds the
    // meter, and level 2 adds the meter and the twelve profiler lines.
    for (const Case& c : {Case{0, 2, 0, 0}, Case{1, 0, 0, 0}, Case{1, 1, 1, 0}, Case{1, 2, 1, 12}}) {
        ram.write_u32(gf_globals::dev_tools_enabled, c.dev_tools);
        ram.write_u32(gf_globals::perf_display, c.perf);
        spy_calls().clear();
        game_call(gf::slot::frame);
        EXPECT_EQ(calls_to(four_cc("STRG"), 4).size(), c.meters) << c.dev_tools << " " << c.perf;
        EXPECT_EQ(calls_to(four_cc("misc"), 63).size(), c.profiles) << c.dev_tools << " " << c.perf;
    }
}

} // namespace
} // namespace game_flow_debug_readouts_test
