// The car selection page's overlay and leave: arrows, confirmation texts and labels by the
// number of players and who has confirmed, the note and sound 12's flag by the cars chosen,
// the confirmed players' muted listeners; and the leave's hidden cars, chosen bytes and the
// assets it gives back after the graphics wait, before the camera's view is cleared.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/car/camera.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/environment/environment.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/ui/font.h"
#include "game/kit/guest_arguments.h"
#include "selection_world.h"

namespace selection_car_select_overlay_test {

using namespace selection_test;
namespace font_slot = game::engine::font::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace camera_record = game::car::camera::record;

constexpr uint32_t car_page = slct_state::page_1fe60;
constexpr int32_t line_height = 10;
constexpr int16_t view = 23;

// Releases are kept apart from the spy log, so each one notes how long that log was. This number
// is what places it among the graphics, terrain and environment calls.
struct Release {
    uint32_t type, id;
    size_t spy_calls_before; // the spies' calls logged when it ran
    // Lets whole lists of releases be compared at once, the position in the spy log included.
    bool operator==(const Release&) const = default;
};
struct Log {
    std::vector<std::array<int32_t, 3>> arrows; // x, y, player
    std::vector<std::pair<uint32_t, uint32_t>> visible;
    std::vector<Release> releases;
};
Log& log() {
    // One record shared by all tests in the program, so SetUp resets it, and a test that runs the
    // handler several times and reads it must do the same between runs.
    static Log l;
    return l;
}
void draw_arrows(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    // The coordinates are kept signed so that they compare directly with the position records,
    // which are signed halfwords.
    log().arrows.push_back({a.signed_word(0), a.signed_word(1), a.signed_word(2)});
}
void set_car_visible(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log().visible.emplace_back(a.word(0), a.word(1));
}
void asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    // A value of 2 means that two spied calls had been made when this release ran and that the
    // later ones were still to come.
    log().releases.push_back({a.word(0), a.word(1), spy_calls().size()});
}

// Expected positions and texts are read from the loaded page and tables, and only the font's
// measurements are invented. SetUp leaves four unconfirmed players who all have car 10, a state
// that draws no note, and each test changes what it is about.
class SelectionCarSelectOverlay : public SelectionWorld {
protected:
    SelectionCarSelectOverlay() {
        const uint32_t tag = slct::module.tag();
        module_stand_ins_ = {{tag, slct::slct_drawItemArrows_offset, draw_arrows},
                             {tag, slct::slct_setCarVisible_offset, set_car_visible}};
        main_segment_stand_ins_ = {{game::main_segment::qzAssetRelease_address, asset_release, true}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        auto& behave = spy_behaviours();
        // A text is 8 pixels a character wide.
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
            uint32_t length = 0;
            // Counts bytes up to the terminating zero, so a text of five characters is 40 wide and
            // an empty one 0. `width` must use the same rule or the expected x positions drift
            // from the drawn ones.
            while (game::kit::guest_u8(rdram, text + length) != 0) {
                ++length;
            }
            game::kit::return_unsigned(ctx, 8 * length);
        };
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, line_height);
        };
        load();
        show(car_page);
        // `camera_slot` holds the address of a pointer cell, so two reads are needed to reach the
        // camera record.
        camera_ = ram.read_u32(ram.read_u32(cell(slct_state::camera_slot)));
        ram.write_u16(camera_ + camera_record::channel, static_cast<uint16_t>(view));
        for (uint32_t p = 0; p < 4; ++p) {
            ram.write_u8(cell(slct_state::player_confirmed + p), 0);
            set_car(p, 10);
        }
        // Done last, so that loading the module and showing the page leave nothing in the logs.
        spy_calls().clear();
        log() = Log{};
    }

    void draw() { run(slct::slct_drawCarSelectOverlay_offset); }
    void leave() { run(slct::slct_leaveCarSelect_offset); }
    void set_car(uint32_t player, int16_t car) {
        // The players' records are 6 bytes apart, so player 2's car is found 12 bytes after player
        // 0's.
        ram.write_u16(slct_globals::player_entries + 6 * player + slct_globals::car_choice, static_cast<uint16_t>(car));
    }
    void set_players(int32_t players) { ram.write_u32(slct_globals::players, static_cast<uint32_t>(players)); }
    void set_variant(int32_t variant) { ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(variant)); }
    /// Position record `index` of the page's menus.
    std::array<int32_t, 2> at(uint32_t index) {
        // A record is two signed halfwords, x and then y, so records lie 4 bytes apart. The page
        // holds a pointer to them, which needs one extra read.
        const uint32_t record = ram.read_u32(cell(car_page) + slct::page::positions) + 4 * index;
        return {static_cast<int16_t>(ram.read_u16(record)), static_cast<int16_t>(ram.read_u16(record + 2))};
    }
    /// Word `word` of the variant's entry of a text table (entries of `bytes`).
    uint32_t text(uint32_t table, uint32_t bytes, int32_t variant, uint32_t word = 0) {
        // With 16-byte entries, word 1 of variant 2 is at 2 * 16 + 4 = 36 bytes. The variant is
        // not checked here, so callers keep to the tables' 0 to 2.
        return ram.read_u32(cell(table) + bytes * static_cast<uint32_t>(variant) + 4 * word);
    }
    int32_t width(uint32_t address) { return 8 * static_cast<int32_t>(text_at(address).size()); }

    /// The confirmation texts drawn: (x, y, text).
    std::vector<std::array<uint32_t, 3>> confirmations() {
        std::vector<std::array<uint32_t, 3>> drawn;
        for (const SpyCall& call : calls_to(four_cc("menu"), menu_slot::draw_text)) {
            // The text's address is the eighth word of the call; the font and the colour come
            // between it and the position and are checked separately.
            drawn.push_back({call.word(0), call.word(1), call.word(7)});
        }
        return drawn;
    }
    /// The font's printed texts: (x, y, text).
    std::vector<std::array<uint32_t, 3>> prints() {
        std::vector<std::array<uint32_t, 3>> printed;
        for (const SpyCall& call : calls_to(four_cc("FONT"), font_slot::print)) {
            printed.push_back({call.word(0), call.word(1), call.word(2)});
        }
        return printed;
    }
    // The log holds unsigned words, so a computed coordinate that turns out negative must be
    // compared by its bit pattern.
    static uint32_t u(int32_t value) { return static_cast<uint32_t>(value); }

    uint32_t camera_ = 0;
};

struct TwoPlayerCase {
    const char* name;
    int32_t players;
    std::array<uint8_t, 2> confirmed;
};

TEST_F(SelectionCarSelectOverlay, ArrowsConfirmationsAndLabelsFollowThePlayersAndTheirConfirmations) {
    for (const TwoPlayerCase& c :
         {TwoPlayerCase{"one player", 1, {0, 0}}, TwoPlayerCase{"one confirmed", 1, {1, 0}},
          TwoPlayerCase{"two choosing", 2, {0, 0}}, TwoPlayerCase{"first confirmed", 2, {1, 0}},
          TwoPlayerCase{"second confirmed", 2, {0, 1}}, TwoPlayerCase{"both", 2, {1, 1}},
          TwoPlayerCase{"three", 3, {0, 0}}, TwoPlayerCase{"four", 4, {1, 0}}}) {
        for (int32_t variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(std::string(c.name) + ", variant " + std::to_string(variant));
            spy_calls().clear();
            log() = Log{};
            set_players(c.players);
            set_variant(variant);
            // Both bytes are written for each case, since the one before may have left either
            // player confirmed. Players 2 and 3 keep the 0 from SetUp.
            ram.write_u8(cell(slct_state::player_confirmed), c.confirmed[0]);
            ram.write_u8(cell(slct_state::player_confirmed + 1), c.confirmed[1]);
            draw();

            std::vector<std::array<int32_t, 3>> arrows;
            std::vector<std::array<uint32_t, 3>> confirmed, labels;
            // A lone player's arrows stay at record 0 even once that player has confirmed, and no
            // confirmation text replaces them.
            if (c.players == 1) {
                arrows.push_back({at(0)[0], at(0)[1], 0});
            }
            // All of the two-player drawing hangs on a count of exactly 2. With three or four
            // players the three expected lists stay empty.
            if (c.players == 2) {
                const uint32_t t = text(slct_state::confirm_texts, 4, variant);
                // (3 + 10) / 2 is 6 after the fraction is dropped.
                const int32_t gap = (3 + line_height) / 2; // the page's text height is 3
                if (c.confirmed[0] == 0) {
                    arrows.push_back({at(1)[0], at(1)[1], 0});
                } else {
                    // The text ends at the record's x: one of four characters starts 32 to the
                    // left of it. The gap is added to y for the first player and subtracted for
                    // the second.
                    confirmed.push_back({u(at(1)[0] - width(t)), u(at(1)[1] + gap), t});
                }
                if (c.confirmed[1] == 0) {
                    arrows.push_back({at(2)[0], at(2)[1], 1});
                } else {
                    confirmed.push_back({u(at(2)[0] - width(t)), u(at(2)[1] - gap), t});
                }
                const uint32_t a = text(slct_state::two_player_labels, 16, variant, 0);
                const uint32_t b = text(slct_state::two_player_labels, 16, variant, 1);
                // The labels do not depend on who has confirmed. The first goes by record 0 and
                // the second by record 1, the record that also places the first player's arrows,
                // and their y values are fixed at 206 and 20.
                labels = {{u(at(0)[0] - width(a) + 11), 206, a}, {u(at(1)[0] - width(b) + 11), 20, b}};
            }
            EXPECT_EQ(log().arrows, arrows);
            EXPECT_EQ(confirmations(), confirmed);
            EXPECT_EQ(prints(), labels); // every car is car 10: no note
            for (const SpyCall& call : calls_to(four_cc("menu"), menu_slot::draw_text)) {
                EXPECT_EQ(call.word(2), 0u); // font 0, colour (210, 210, 210, 255), styled
                EXPECT_EQ((std::array<uint32_t, 4>{call.word(3), call.word(4), call.word(5), call.word(6)}),
                          (std::array<uint32_t, 4>{210, 210, 210, 255}));
                EXPECT_EQ(call.word(8), 1u);
            }
        }
    }
}

TEST_F(SelectionCarSelectOverlay, TheConfirmationGapRoundsTowardZeroAndTheLabelsUseTheirFontAndColour) {
    set_players(2);
    set_variant(1);
    ram.write_u8(cell(slct_state::player_confirmed), 1);
    // The sum is -11, and an integer division gives -5 where an arithmetic shift right would give
    // -6. A negative odd sum is needed to tell the two apart.
    ram.write_u32(cell(car_page) + slct::page::text_height, static_cast<uint32_t>(-21)); // (-21 + 10) / 2 = -5
    draw();
    const auto drawn = confirmations();
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(drawn[0][1]), at(1)[1] - 5);
    // The labels are printed in font 1 and (90, 90, 90, 255), set after the confirmation's font 0.
    const auto font_calls = calls_to(four_cc("FONT"));
    // Keeps the font, colour and print calls in their order and skips the measuring ones, whose
    // number is of no interest here.
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> settings;
    for (const SpyCall& call : font_calls) {
        if (call.slot == font_slot::set) {
            settings.push_back({call.slot, {call.word(0)}});
        } else if (call.slot == font_slot::set_colour) {
            settings.push_back({call.slot, {call.word(0), call.word(1), call.word(2), call.word(3)}});
        } else if (call.slot == font_slot::print) {
            // A print is noted without its words, as only its place after the settings matters.
            settings.push_back({call.slot, {}});
        }
    }
    const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> expected = {
        {font_slot::set, {0}},
        {font_slot::set, {1}},
        {font_slot::set_colour, {90, 90, 90, 255}},
        {font_slot::print, {}},
        {font_slot::print, {}}};
    EXPECT_EQ(settings, expected);
}

TEST_F(SelectionCarSelectOverlay, TheNoteShowsAtTheFirstOrdinaryCarAndSound12IsFlaggedOtherwise) {
    // Cars 10 and 11 do not call for the note; the other cars used here do. Only players below the
    // count are looked at: a single player with car 10 gets no note though the unused records hold
    // car 3, and a count of 0 gives none at all.
    const struct {
        int32_t players;
        std::array<int16_t, 4> cars;
        bool note;
    } cases[] = {
        {1, {10, 3, 3, 3}, false}, {1, {11, 3, 3, 3}, false},    {1, {3, 10, 10, 10}, true}, {2, {10, 4, 10, 10}, true},
        {3, {5, 6, 7, 10}, true},  {4, {10, 11, 10, 11}, false}, {0, {3, 3, 3, 3}, false},
    };
    for (const auto& c : cases) {
        for (int32_t variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE("players " + std::to_string(c.players) + ", cars " + std::to_string(c.cars[0]) + " " +
                         std::to_string(c.cars[1]) + ", variant " + std::to_string(variant));
            spy_calls().clear();
            set_players(c.players);
            set_variant(variant);
            for (uint32_t p = 0; p < 4; ++p) {
                set_car(p, c.cars[p]);
            }
            draw();
            std::vector<std::array<uint32_t, 3>> notes;
            for (const auto& printed : prints()) {
                // The two-player labels are printed at y 206 and 20, so y 22 picks out the note
                // alone.
                if (printed[1] == 22) {
                    notes.push_back(printed);
                }
            }
            if (c.note) {
                const std::vector<std::array<uint32_t, 3>> note = {
                    {44, 22, text(slct_state::car_note_texts, 4, variant)}};
                EXPECT_EQ(notes, note);
                // The last font chosen is the note's, which shows that it is drawn after the
                // labels and their font 1.
                EXPECT_EQ(calls_words(four_cc("FONT"), font_slot::set, 0).back(), 11u);
                // The list must hold exactly one entry, so the three players with cars 5, 6 and 7
                // still lead to one call and not three.
                EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::allow_cue, 0), (std::vector<uint32_t>{12}));
                EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::suppress_cue).empty());
            } else {
                EXPECT_TRUE(notes.empty());
                EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::allow_cue).empty());
                EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{12}));
            }
        }
    }
}

TEST_F(SelectionCarSelectOverlay, OnlyPlayersConfirmedWithExactly1AreMuted) {
    set_players(3);
    // Player 1's value of 2 is non-zero but not 1, so a plain test for non-zero would wrongly add
    // that player to the list.
    const std::array<uint8_t, 4> confirmed = {1, 2, 1, 1}; // the fourth is no player
    for (uint32_t p = 0; p < 4; ++p) {
        ram.write_u8(cell(slct_state::player_confirmed + p), confirmed[p]);
    }
    draw();
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::disable_player_cues, 0), (std::vector<uint32_t>{0, 2}));
}

TEST_F(SelectionCarSelectOverlay, AVariantOutsideTheTablesDrawsNoTextButKeepsTheSoundWork) {
    // 3 is the first variant past the tables' three entries.
    set_variant(3);
    set_players(2);
    ram.write_u8(cell(slct_state::player_confirmed), 1);
    set_car(0, 3);
    draw();
    // Player 0 has confirmed and so has no arrows, while player 1 still gets those of record 2:
    // the arrows do not need a text table.
    EXPECT_EQ(log().arrows, (std::vector<std::array<int32_t, 3>>{{at(2)[0], at(2)[1], 1}}));
    EXPECT_TRUE(confirmations().empty());
    EXPECT_TRUE(prints().empty());
    // Car 3 would bring up the note. Its text is left out for this variant, but the cue is allowed
    // all the same.
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::allow_cue, 0), (std::vector<uint32_t>{12}));
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::disable_player_cues, 0), (std::vector<uint32_t>{0}));
}

TEST_F(SelectionCarSelectOverlay, LeaveHidesTheCarsMarksThemChosenAndGivesBackWhatTheEnterTook) {
    // The texture released depends on the text variant, and variant 3 has none, so its list of
    // releases starts with the terrain.
    const std::pair<int32_t, std::vector<uint32_t>> textures[] = {{0, {1452}}, {1, {1449}}, {2, {1448}}, {3, {}}};
    for (const auto& [variant, texture] : textures) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        spy_calls().clear();
        log() = Log{};
        for (uint32_t p = 0; p < 4; ++p) {
            ram.write_u8(slct_globals::car_chosen + p, 0);
        }
        // Set to 18 for each variant, so the -1 checked after the leave must have been written by
        // it and is not left from the previous round.
        ram.write_u32(camera_ + camera_record::env_id, 18);
        set_players(2);
        set_variant(variant);
        ram.write_u16(page_entry(car_page) + slct::entry::current_item, 1);
        show(slct_state::page_1ff2c); // the car page's own first menu is reset, whatever page is current
        leave();

        EXPECT_EQ(log().visible, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {1, 0}}));
        EXPECT_EQ(ram.read_u8(slct_globals::car_chosen), 1u);
        EXPECT_EQ(ram.read_u8(slct_globals::car_chosen + 1), 1u);
        // Player 2 is beyond the count of two, so the byte cleared above has to stay 0.
        EXPECT_EQ(ram.read_u8(slct_globals::car_chosen + 2), 0u);
        EXPECT_EQ(current_item(car_page), 0);

        // The graphics wait comes first, the view is cleared after the releases.
        const auto& calls = spy_calls();
        // Stops the test on any other number, as the four calls are read by index below. Hiding
        // cars and releasing assets go to the other log and do not count here.
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(std::make_pair(calls[0].tag, calls[0].slot), std::make_pair(four_cc("GMGR"), gmgr_slot::sync));
        EXPECT_EQ(std::make_pair(calls[1].tag, calls[1].slot), std::make_pair(four_cc("TANM"), tanm_slot::clear));
        std::vector<Release> expected;
        for (const uint32_t id : texture) {
            // The 2 says that the release ran after the graphics wait and the texture-scrolling
            // clear, and before the terrain and environment calls.
            expected.push_back({four_cc("QZTX"), id, 2});
        }
        expected.push_back({four_cc("QZTR"), 3, 2});
        expected.push_back({four_cc("QZEN"), 18, 2});
        EXPECT_EQ(log().releases, expected);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(camera_ + camera_record::env_id)), -1);
        EXPECT_EQ(std::make_pair(calls[2].tag, calls[2].slot),
                  std::make_pair(four_cc("TERR"), terr_slot::set_channel_terrain));
        EXPECT_EQ(std::make_pair(calls[3].tag, calls[3].slot),
                  std::make_pair(four_cc("UENV"), uenv_slot::set_channel_env));
        // Both channel calls must name the camera's view and carry -1 in place of a terrain or
        // environment number.
        for (size_t k : {2u, 3u}) {
            EXPECT_EQ(calls[k].word(0), static_cast<uint32_t>(view));
            EXPECT_EQ(calls[k].word(1), static_cast<uint32_t>(-1));
        }
    }
}

} // namespace selection_car_select_overlay_test
