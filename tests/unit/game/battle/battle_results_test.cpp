// The result panels: where each player's panel goes with two, three and four players, the
// numbers of the result and the standings screens and their clamp, the labels by language,
// the winner's gold labels, banners and cue against a draw, and the frame around the panels.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "battle_world.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/kit/guest_memory.h"

namespace battle_results_test {
namespace {

using namespace battle_test;
namespace kit = game::kit;
namespace font_slot = game::engine::font::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace result_data = game::battle::battle::result_data;
using game::battle::battle::batl_drawResults_offset;
using game::battle::battle::batl_playResultCue_offset;

// The two ranges stay apart for up to ten players, so a logged sprite number tells both the banner
// row and the player: 61 is player 1's first banner and 71 its second.
constexpr uint32_t first_sprite = 60;  // banner A[i] is 60 + i
constexpr uint32_t second_sprite = 70; // banner B[i] is 70 + i

/// A text the font queued, as it read at the call.
struct Drawn {
    int32_t x;
    int32_t y;
    std::string text;
    bool operator==(const Drawn&) const = default;
};

// Runs in place of the module's own cue function and logs itself in the same list as the spied
// modules. That shared list lets a test compare the cue's position with the font calls around it.
// The result handed back to the caller is 0.
void logged_cue(uint8_t*, trelic_context* ctx) {
    spy_calls().push_back(SpyCall{four_cc("batl"), batl_playResultCue_offset, {}, 0.0f, 0.0f, 0.0, 0.0, {}});
    game::kit::return_unsigned(ctx, 0);
}

// Fixture for one frame of the panels at a time: start() writes the battle's words, draw() runs
// the drawing function, and the tests then read the texts from drawn_ and the other calls from the
// spy log.
class BattleResultsTest : public BattleWorld {
protected:
    /// The strings module real, so that the numbers are formatted as the panels show them.
    static std::set<uint32_t> spies() {
        // Works on a copy of the common set. The function is static because its result is an
        // argument to the base constructor, which runs before any member of this class exists.
        std::set<uint32_t> tags = spied();
        tags.erase(four_cc("STRG"));
        tags.insert(four_cc("DGEO"));
        return tags;
    }
    BattleResultsTest() : BattleWorld(spies()) {
        module_stand_ins_ = {{batl::module.tag(), batl_playResultCue_offset, logged_cue}};
    }

    void SetUp() override {
        BattleWorld::SetUp();
        const uint32_t vertices = acquire(four_cc("DGEO"));
        ASSERT_NE(vertices, 0u);
        // The module reaches the vertex module through this slot word, so it is filled in before
        // load().
        ram.write_u32(batl::slot_words::frame_vertices, vertices);
        // The text is copied out of guest memory during the call, so a buffer that is reused for
        // the next number cannot change what was recorded. The coordinates are cast to signed, so
        // a position left of or above the origin reads as negative.
        spy_behaviours()[{four_cc("FONT"), font_slot::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            drawn_.push_back({static_cast<int32_t>(a.word(0)), static_cast<int32_t>(a.word(1)), text_at(a.word(2))});
        };
        load();
        // A failed ASSERT inside a called function only leaves that function, so SetUp() has to
        // look for the failure itself before it writes into the module's data.
        if (HasFatalFailure()) {
            return;
        }
        // These writes address the loaded module's data through cell(), so they come after load().
        for (uint32_t i = 0; i < batl::max_players; ++i) {
            ram.write_u32(cell(batl_state::banner_sprites + 4 * i), first_sprite + i);
            ram.write_u32(cell(batl_state::second_banner_sprites + 4 * i), second_sprite + i);
        }
        spy_calls().clear();
    }

    // Reads up to the terminating zero, or 64 characters at most, so that a wrong pointer gives a
    // short odd text in the failure message and not an endless read.
    std::string text_at(uint32_t address) const {
        std::string s;
        for (uint32_t a = address; ram.read_u8(a) != 0 && s.size() < 64; ++a) {
            s.push_back(static_cast<char>(ram.read_u8(a)));
        }
        return s;
    }
    /// The text at module offset `offset` of the image.
    std::string data_text(uint32_t offset) const { return text_at(cell(offset)); }
    // The table holds text addresses, four to a language. Entries 0 and 1 are the result labels, 2
    // and 3 the standings labels; language 1, entry 2 is word 6, at byte offset 24.
    std::string label(uint32_t language, uint32_t entry) const {
        return text_at(ram.read_u32(cell(batl_state::result_labels + 4 * (4 * language + entry))));
    }
    /// The format at `offset` with its one "%d" replaced by `value`.
    std::string formatted(uint32_t offset, int32_t value) const {
        // The text must contain "%d": if find() fails, replace() throws std::out_of_range and the
        // test ends there.
        std::string f = data_text(offset);
        return f.replace(f.find("%d"), 2, std::to_string(value));
    }

    // Sets only the battle's words and draws nothing. The default winner of -1 stands for a draw.
    void start(int32_t players, int32_t phase, int32_t winner = -1) {
        ram.write_u32(battle(battle_state::player_count), static_cast<uint32_t>(players));
        ram.write_u32(battle(battle_state::phase), static_cast<uint32_t>(phase));
        ram.write_u32(battle(battle_state::winner), static_cast<uint32_t>(winner));
    }
    // Both logs are emptied first, so whatever a test reads afterwards belongs to this one frame.
    void draw() {
        drawn_.clear();
        spy_calls().clear();
        run(batl_drawResults_offset);
    }
    /// The eight texts of player `i`'s panel, in the order queued.
    std::vector<Drawn> panel_texts(uint32_t i) const { return {drawn_.begin() + 8 * i, drawn_.begin() + 8 * i + 8}; }
    // The colours in the order they were set. The tests expect four to a panel, each covering two
    // texts: label shadows, number shadows, labels, numbers.
    std::vector<std::vector<uint32_t>> colours() const {
        std::vector<std::vector<uint32_t>> out;
        for (const SpyCall& c : calls_to(four_cc("FONT"), font_slot::set_colour)) {
            out.push_back({c.word(0), c.word(1), c.word(2), c.word(3)});
        }
        return out;
    }

    std::vector<Drawn> drawn_;
};

TEST_F(BattleResultsTest, EachPanelGoesToItsEntryOfThePlaceTables) {
    struct Case {
        int32_t players;
        std::vector<uint32_t> entries; // of the x and y tables, by player
    };
    // Three and four players use the tables from entry 0, while two use entries 4 and 5. One
    // player is placed like the first of two.
    for (const Case& c : {Case{2, {4, 5}}, Case{3, {0, 1, 2}}, Case{4, {0, 1, 2, 3}}, Case{1, {4}}}) {
        SCOPED_TRACE(c.players);
        start(c.players, batl::phase::result);
        draw();
        // Has to stop the test on a mismatch, because panel_texts() slices the list without
        // checking its length.
        ASSERT_EQ(drawn_.size(), 8 * c.entries.size());
        for (uint32_t i = 0; i < c.entries.size(); ++i) {
            SCOPED_TRACE(i);
            const auto x = static_cast<int32_t>(data_word(batl_state::banner_x + 4 * c.entries[i]));
            const auto y = static_cast<int32_t>(data_word(batl_state::banner_y + 4 * c.entries[i]));
            const std::vector<Drawn> t = panel_texts(i);
            // Texts 0 to 3 are the shadows of texts 4 to 7. A label's shadow is offset by (2, -2),
            // from (x, y - 25) to (x + 2, y - 27), and a number's by (4, -4), from (x + 90, y -
            // 25) to (x + 94, y - 29). The second row has a y 25 smaller than the first.
            EXPECT_EQ(t[0].x, x + 2);
            EXPECT_EQ(t[0].y, y - 27);
            EXPECT_EQ(t[1].x, x + 2);
            EXPECT_EQ(t[1].y, y - 52);
            EXPECT_EQ(t[2].x, x + 94);
            EXPECT_EQ(t[2].y, y - 29);
            EXPECT_EQ(t[3].x, x + 94);
            EXPECT_EQ(t[3].y, y - 54);
            EXPECT_EQ(t[4].x, x);
            EXPECT_EQ(t[4].y, y - 25);
            EXPECT_EQ(t[5].x, x);
            EXPECT_EQ(t[5].y, y - 50);
            EXPECT_EQ(t[6].x, x + 90);
            EXPECT_EQ(t[6].y, y - 25);
            EXPECT_EQ(t[7].x, x + 90);
            EXPECT_EQ(t[7].y, y - 50);
        }
    }
}

TEST_F(BattleResultsTest, ResultShowsKnockOutsAndStandingsTheBattlesClampedToTwoDigits) {
    ram.write_u32(batl_globals::language, 1);
    // The values lie on both sides of the clamp: 150 must show as 99 and -4 as 0, while 7 and 99
    // pass unchanged.
    ram.write_u32(player(0, battle_player::knock_outs), 150);
    ram.write_u32(player(0, battle_player::times_knocked_out), 7);
    ram.write_u32(player(1, battle_player::knock_outs), static_cast<uint32_t>(-4));
    ram.write_u32(player(1, battle_player::times_knocked_out), 99);
    // The same edges for the standings: 100 shows as 99, -1 as 0, and 3 and 0 stay. These counts
    // differ from the knock-outs, so a screen that read the wrong pair would fail.
    for (const auto& [i, wins, non_wins] : {std::tuple{0u, 3, 100}, std::tuple{1u, -1, 0}}) {
        ram.write_u32(batl_globals::battle_wins + 4 * i, static_cast<uint32_t>(wins));
        ram.write_u32(batl_globals::battle_non_wins + 4 * i, static_cast<uint32_t>(non_wins));
    }
    struct Case {
        int32_t phase;
        uint32_t first_label; // the label row
        int32_t shown[2][2];  // by player: the first and the second number
    };
    for (const Case& c :
         {Case{batl::phase::result, 0, {{99, 7}, {0, 99}}}, Case{batl::phase::standings, 2, {{3, 99}, {0, 0}}}}) {
        SCOPED_TRACE(c.phase);
        start(2, c.phase);
        draw();
        ASSERT_EQ(drawn_.size(), 16u);
        for (uint32_t i = 0; i < 2; ++i) {
            const std::vector<Drawn> t = panel_texts(i);
            const int32_t a = c.shown[i][0], b = c.shown[i][1];
            const std::vector<std::string> texts = {t[0].text, t[1].text, t[2].text, t[3].text,
                                                    t[4].text, t[5].text, t[6].text, t[7].text};
            // Shadows come first, so the real texts are drawn over them. The two formats of a pair
            // start four bytes apart, hence the + 4 for the second number.
            EXPECT_EQ(texts,
                      (std::vector<std::string>{label(1, c.first_label), label(1, c.first_label + 1),
                                                formatted(result_data::shadow_formats, a),
                                                formatted(result_data::shadow_formats + 4, b), label(1, c.first_label),
                                                label(1, c.first_label + 1), formatted(result_data::number_formats, a),
                                                formatted(result_data::number_formats + 4, b)}))
                << "player " << i;
        }
    }
}

TEST_F(BattleResultsTest, TheWinnerGetsGoldLabelsItsWinnerBannersAndTheCue) {
    ram.write_u32(batl_globals::language, 2);
    // The winner is the middle one of three, so there is an ordinary panel before and after it to
    // show that the highlight neither starts early nor carries over.
    start(3, batl::phase::result, 1);
    draw();
    const std::vector<uint32_t> shadow = {0, 0, 0, 255}, gold = {251, 204, 30, 255}, blue = {30, 227, 255, 255},
                                white = {255, 255, 255, 255};
    // Gold replaces blue for the winner's labels only; its shadows and numbers keep the common
    // colours.
    EXPECT_EQ(colours(), (std::vector<std::vector<uint32_t>>{shadow, shadow, blue, white, shadow, shadow, gold, white,
                                                             shadow, shadow, blue, white}));
    // Only the winner's banners change, to the language's winner pair, placed at its panel.
    const int32_t x = static_cast<int32_t>(data_word(batl_state::banner_x + 4)) - 5;
    const uint32_t y = data_word(batl_state::banner_y + 4);
    // Each language has two words, one for each banner, so language 2 starts 16 bytes into the
    // table.
    const uint32_t pair = batl_state::winner_banners + 8 * 2;
    std::vector<std::vector<uint32_t>> sprite_sets;
    // The second argument selects what is set, and the number of arguments that count depends on
    // it. Sets of kind 3, which ordinary banners get too, are left out here.
    for (const SpyCall& c : calls_to(four_cc("SPRT"), sprt_slot::set)) {
        if (c.word(1) == 9) {
            sprite_sets.push_back({c.word(0), c.word(1), c.word(2), c.word(3)});
        } else if (c.word(1) == 2) {
            sprite_sets.push_back({c.word(0), c.word(1), c.word(2), c.word(3), c.word(4), c.word(5), c.word(6)});
        }
    }
    // Both banners get their new value before either is placed, and both go to the same position,
    // 5 left of the panel's table entry.
    EXPECT_EQ(sprite_sets,
              (std::vector<std::vector<uint32_t>>{{first_sprite + 1, 9, data_word(pair), 0},
                                                  {second_sprite + 1, 9, data_word(pair + 4), 0},
                                                  {first_sprite + 1, 2, static_cast<uint32_t>(x), y, 3, 1, 0},
                                                  {second_sprite + 1, 2, static_cast<uint32_t>(x), y, 3, 1, 0}}));
    // The cue comes after the winner's labels, once a frame.
    std::vector<uint32_t> order;
    // A flush is noted as 0 and the cue as 1. With three flushes and player 1 winning, the cue
    // falls between the first and the second.
    for (const SpyCall& c : spy_calls()) {
        if (c.tag == four_cc("batl") || (c.tag == four_cc("FONT") && c.slot == font_slot::flush)) {
            order.push_back(c.tag == four_cc("batl") ? 1 : 0);
        }
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 0, 0}));
    draw();
    // draw() emptied the log, so this one call belongs to the second frame: the drawing function
    // asks for the cue again each time it runs with a winner.
    EXPECT_EQ(calls_to(four_cc("batl"), batl_playResultCue_offset).size(), 1u);
}

TEST_F(BattleResultsTest, ADrawHighlightsNobody) {
    start(4, batl::phase::standings, -1);
    draw();
    EXPECT_TRUE(calls_to(four_cc("batl")).empty());
    // Only sets of kind 3 may appear, so no banner is swapped or moved.
    for (const SpyCall& c : calls_to(four_cc("SPRT"), sprt_slot::set)) {
        EXPECT_EQ(c.word(1), 3u) << "sprite " << c.word(0);
    }
    const std::vector<std::vector<uint32_t>> all = colours();
    ASSERT_EQ(all.size(), 16u);
    for (uint32_t i = 0; i < 4; ++i) {
        // The third colour of each panel is the one for its labels; for player 3 that is index 14.
        EXPECT_EQ(all[4 * i + 2], (std::vector<uint32_t>{30, 227, 255, 255})) << i;
    }
}

TEST_F(BattleResultsTest, PanelsSitInsideOneDarkQuadAndEachPlayerDrawsItsSecondBannerFirst) {
    start(2, batl::phase::result);
    draw();
    std::vector<std::vector<uint32_t>> states;
    for (const SpyCall& c : calls_to(four_cc("STAT"))) {
        // Push and pop are compared by slot alone, as they take no argument and the logged words
        // would mean nothing.
        const bool takes_a_word = c.slot != stat_slot::push && c.slot != stat_slot::pop;
        states.push_back(takes_a_word ? std::vector<uint32_t>{c.slot, c.word(0)} : std::vector<uint32_t>{c.slot});
    }
    EXPECT_EQ(states, (std::vector<std::vector<uint32_t>>{{stat_slot::push},
                                                          {stat_slot::set_flags, 0x00800000u},
                                                          {stat_slot::clear_flags, 0xBE7C0000u},
                                                          {stat_slot::set_texture_index, 0xFFF},
                                                          {stat_slot::pop}}));
    std::vector<std::vector<uint32_t>> corners;
    for (const SpyCall& c : calls_to(four_cc("DGEO"), dgeo_slot::add_vertex)) {
        // Words 0 and 1 are the corner's position and 5 to 8 its colour. The corners run round the
        // edge of a quad 276 wide and 209 high.
        corners.push_back({c.word(0), c.word(1), c.word(5), c.word(6), c.word(7), c.word(8)});
    }
    EXPECT_EQ(corners,
              (std::vector<std::vector<uint32_t>>{
                  {22, 225, 0, 0, 0, 175}, {22, 16, 0, 0, 0, 175}, {298, 16, 0, 0, 0, 175}, {298, 225, 0, 0, 0, 175}}));
    // The screen space lifted one pixel, entered before the panel and left last of all.
    const std::vector<SpyCall> lift = calls_to(four_cc("FMTX"), fmtx_slot::translate);
    ASSERT_EQ(lift.size(), 1u);
    EXPECT_EQ(lift[0].single_word(2), 1.0f);
    EXPECT_EQ(spy_calls().back().tag, four_cc("FMTX"));
    EXPECT_EQ(spy_calls().back().slot, fmtx_slot::pop);

    std::vector<std::vector<uint32_t>> sprites;
    for (const SpyCall& c : calls_to(four_cc("SPRT"))) {
        sprites.push_back({c.slot, c.word(0)});
    }
    // Without a winner, only the second banner has a set call before the pair is drawn, and one
    // player's pair is finished before the next begins.
    EXPECT_EQ(sprites, (std::vector<std::vector<uint32_t>>{{sprt_slot::set, second_sprite},
                                                           {sprt_slot::draw_one, second_sprite},
                                                           {sprt_slot::draw_one, first_sprite},
                                                           {sprt_slot::set, second_sprite + 1},
                                                           {sprt_slot::draw_one, second_sprite + 1},
                                                           {sprt_slot::draw_one, first_sprite + 1}}));
    const SpyCall flags = calls_to(four_cc("SPRT"), sprt_slot::set)[0];
    EXPECT_EQ((std::vector<uint32_t>{flags.word(1), flags.word(2), flags.word(3), flags.word(4), flags.word(5),
                                     flags.word(6), flags.word(7)}),
              (std::vector<uint32_t>{3, 1, 11, 1, 12, 0, 0}));
}

} // namespace
} // namespace battle_results_test
