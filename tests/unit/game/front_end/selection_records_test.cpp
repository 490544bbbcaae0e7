// The records page: the track choice bounded by the tracks open (never past the sixth, never
// below the first when the save opens none), the three pictures swapped in the frame the track
// changes and left alone otherwise, and the table's formatting: times truncated into minutes,
// seconds and hundredths, the text variant's rank format and separators, the right-aligned
// times, the rows' spacing, a save's name without its end, and the item arrows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/guest_arguments.h"
#include "selection_scene_trace.h"

namespace selection_records_test {
namespace {

using namespace selection_scene_trace;
using Steps = std::vector<std::string>;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;

constexpr uint32_t records_page = 0x1C824;

struct Printed {
    std::string format;
    std::vector<uint32_t> args;
    std::string name; // the text the fourth word points at, for a rank line
};
struct Log {
    std::vector<Printed> prints;
    // Not a possible track bound, so a run that skips the step routine fails the comparison.
    uint32_t step_max = 0xDEAD;
    int32_t step_to = 0; // what the stand-in of slct_stepValueFromInput leaves
    std::vector<std::vector<uint32_t>> arrows;
};
Log& log() {
    // Shared by the plain-function replacements and the tests. It lasts for the whole program, and
    // SetUp assigns a fresh Log.
    static Log l;
    return l;
}

void step_value(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    // The third argument is the highest value the step may reach, and the second, checked below,
    // is the lowest. The first is the address of the value itself.
    log().step_max = a.word(2);
    EXPECT_EQ(a.word(1), 0u);
    // Writes the chosen track straight into guest memory, as if the player had moved there. A test
    // sets step_to to the current track for no change, or to another one to trigger the swap.
    game::kit::guest_word(rdram, a.word(0)) = static_cast<uint32_t>(log().step_to);
    note("step");
}
void item_arrows(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log().arrows.push_back({a.word(0), a.word(1), a.word(2)});
}

std::string read_text(uint8_t* rdram, uint32_t address) {
    std::string s;
    // Stops at the terminating zero or after 200 characters, so a bad guest address cannot make it
    // run on without end.
    for (uint8_t c; (c = game::kit::guest_u8(rdram, address)) != 0 && s.size() < 200; ++address) {
        s.push_back(static_cast<char>(c));
    }
    return s;
}

class SelectionRecords : public SelectionSceneWorld {
protected:
    SelectionRecords() {
        const uint32_t tag = slct::module.tag();
        // Added to the inherited list in the constructor, so both replacements are in place before
        // SetUp starts.
        module_stand_ins_.push_back({tag, slct::slct_stepValueFromInput_offset, step_value});
        module_stand_ins_.push_back({tag, slct::slct_drawItemArrows_offset, item_arrows});
    }
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        log() = Log{};
        auto& behave = spy_behaviours();
        // Arguments are the destination buffer, the format and up to three values. Nothing is
        // really formatted: the call is recorded and a short marker text goes into the
        // destination.
        behave[{four_cc("STRG"), strg_slot::print}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            Printed p{read_text(rdram, a.word(1)), {a.word(2), a.word(3), a.word(4)}, ""};
            // Only a format with %s has a text pointer as its fourth word. In a time line that
            // word is the number of seconds and must not be followed as an address.
            if (p.format.find("%s") != std::string::npos) {
                // Copied during the call, so later changes to the guest buffer cannot alter what
                // was recorded.
                p.name = read_text(rdram, a.word(3));
            }
            log().prints.push_back(p);
            // The line the table draws: the format's first word, enough to measure.
            game::kit::guest_put_u8(rdram, a.word(0), 'T');
            // The digit is the print count modulo 10, so the first line reads T1 and the tenth T0.
            game::kit::guest_put_u8(rdram, a.word(0) + 1, static_cast<uint8_t>('0' + log().prints.size() % 10));
            game::kit::guest_put_u8(rdram, a.word(0) + 2, 0);
        };
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t*, trelic_context* ctx) {
            // The width grows by one with each print, which ties it to the moment of measuring.
            // After the second print it is 49, so a width taken before the time was printed would
            // give a different x.
            game::kit::return_signed(ctx, 47 + static_cast<int32_t>(log().prints.size()));
        };
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 13);
        };
        show(records_page);
        ram.write_u32(slct_globals::tracks_available, 6);
    }
    // One record is 100 bytes per track: five names of 16 bytes, then five four-byte times.
    uint32_t record(uint32_t track) { return slct_globals::track_records + 100 * track; }
    void set_time(uint32_t track, uint32_t rank, float seconds) {
        // The times begin at 0x50, which is 80, right after the five names. The time of rank 2 is
        // at byte 88 of its record.
        ram.write_f32(record(track) + 0x50 + 4 * rank, seconds);
    }
    std::string image_text(uint32_t offset) { return text_at(cell(offset)); }
    // The picture tables hold one signed 16-bit id per track.
    int16_t table(uint32_t offset, int32_t track) {
        return static_cast<int16_t>(ram.read_u16(cell(offset + 2 * static_cast<uint32_t>(track))));
    }
    void draw() { run(slct::slct_drawRecords_offset); }
    /// The time lines of the last draw (every second print).
    std::vector<Printed> times() {
        std::vector<Printed> t;
        // Prints alternate between a rank line and a time line, so the odd entries are the times.
        for (size_t k = 1; k < log().prints.size(); k += 2) {
            t.push_back(log().prints[k]);
        }
        return t;
    }
    // Gives the unsigned form in which a guest word appears, so -1 becomes 0xFFFFFFFF.
    static uint32_t word(int32_t v) { return static_cast<uint32_t>(v); }
};

TEST_F(SelectionRecords, TheChoiceRunsOverTheOpenTracksNeverPastTheSixthNorBelowTheFirst) {
    struct Case {
        int32_t open;
        uint32_t last;
    };
    // No track open in the save would have stepped down to -1: the choice stays on track 0.
    const Case cases[] = {{1, 0}, {4, 3}, {6, 5}, {7, 5}, {200, 5}, {0, 0}, {-3, 0}};
    // The expected bound is the open count less one, held between 0 and 5. Four open tracks give
    // 3, seven and 200 both give 5, and zero and -3 give 0.
    for (const Case& c : cases) {
        ram.write_u32(slct_globals::tracks_available, word(c.open));
        ram.write_u32(cell(slct_state::record_track), 0);
        log().step_to = 0;
        run(slct::slct_updateRecords_offset);
        EXPECT_EQ(log().step_max, c.last) << c.open << " open";
    }
}

TEST_F(SelectionRecords, AChangeSwapsThePicturesAndSpritesInTheSameFrame) {
    ram.write_u32(cell(slct_state::record_track), 1);
    // Three different handles, so the order in which they are freed can be read from the calls.
    ram.write_u16(cell(slct_state::record_sprites), 0x21);
    ram.write_u16(cell(slct_state::record_sprites + 2), 0x22);
    ram.write_u16(cell(slct_state::page_sprite), 0x23);
    // New sprites take handles upward from here. The order of creation can then be read from which
    // cell ends up with 0x90, 0x91 or 0x92.
    answers().next_handle = 0x90;
    auto& behave = spy_behaviours();
    behave[{four_cc("SPRT"), sprt_slot::get_width}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, 71);
    };
    behave[{four_cc("SPRT"), sprt_slot::get_height}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, 33);
    };

    // No change: the graphics wait only.
    log().step_to = 1;
    run(slct::slct_updateRecords_offset);
    EXPECT_EQ(trace(), (Steps{"GMGR 29", "TANM 2", "step"}));

    // The second trace must hold only the frame with the change, so both the spied calls and the
    // event log start afresh.
    spy_calls().clear();
    events() = Events{};
    log().step_to = 4;
    run(slct::slct_updateRecords_offset);
    // The parameter hides the fixture's table() method, which is why it is called through this.
    const auto id = [&](uint32_t table, int32_t track) { return std::to_string(this->table(table, track)); };
    // The order is the point of this list. The pictures of track 1 are released and their sprites
    // freed before those of track 4 are acquired, and the new sprites are created only after all
    // three pictures are there.
    const Steps expected = {"GMGR 29",
                            "TANM 2",
                            "step",
                            "release QZBT " + id(slct_state::record_first_pictures, 1),
                            "release QZBT " + id(slct_state::record_second_pictures, 1),
                            "release QZBT " + id(slct_state::record_pictures, 1),
                            "SPRT 2",
                            "SPRT 2",
                            "SPRT 2",
                            "acquire QZBT " + id(slct_state::record_first_pictures, 4),
                            "acquire QZBT " + id(slct_state::record_second_pictures, 4),
                            "acquire QZBT " + id(slct_state::record_pictures, 4),
                            "SPRT 1",
                            "SPRT 1",
                            "SPRT 1",
                            "SPRT 7",
                            "SPRT 7",
                            "SPRT 7",
                            "SPRT 5",
                            "SPRT 6",
                            "SPRT 7",
                            "SPRT 5",
                            "SPRT 6",
                            "SPRT 7",
                            "SPRT 5",
                            "SPRT 6",
                            "SPRT 7"};
    EXPECT_EQ(trace(), expected);
    // The handles are freed in the same order in which the new ones are made: second picture,
    // first picture, background.
    EXPECT_EQ(calls_words(four_cc("SPRT"), sprt_slot::free, 0), (std::vector<uint32_t>{0x22, 0x21, 0x23}));
    // Second picture's sprite first, then the first's, then the background's.
    EXPECT_EQ(ram.read_u16(cell(slct_state::record_sprites + 2)), 0x90);
    EXPECT_EQ(ram.read_u16(cell(slct_state::record_sprites)), 0x91);
    EXPECT_EQ(ram.read_u16(cell(slct_state::page_sprite)), 0x92);

    const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
    // Six calls in two groups: the first three give each sprite its picture and the last three
    // place it. Within each group the order is first picture, second picture, background.
    ASSERT_EQ(sets.size(), 6u);
    const auto words = [&](size_t call, size_t n) {
        std::vector<uint32_t> w;
        for (size_t k = 0; k < n; ++k) {
            w.push_back(sets[call].word(k));
        }
        return w;
    };
    EXPECT_EQ(words(0, 4), (std::vector<uint32_t>{0x91, 9, word(table(slct_state::record_first_pictures, 4)), 0}));
    EXPECT_EQ(words(1, 4), (std::vector<uint32_t>{0x90, 9, word(table(slct_state::record_second_pictures, 4)), 0}));
    EXPECT_EQ(words(2, 4), (std::vector<uint32_t>{0x92, 9, word(table(slct_state::record_pictures, 4)), 0}));
    // The bottom pictures by half the width and the whole height, the background centred.
    EXPECT_EQ(words(3, 11), (std::vector<uint32_t>{0x91, 2, 125, 175, 11, 1, 12, 0, 3, 0, 0}));
    EXPECT_EQ(words(4, 11), (std::vector<uint32_t>{0x90, 2, 125, 175, 11, 1, 12, 0, 3, 0, 0}));
    EXPECT_EQ(words(5, 7), (std::vector<uint32_t>{0x92, 2, 125, 104, 3, 1, 0}));
}

TEST_F(SelectionRecords, TimesAreTruncatedIntoMinutesSecondsAndHundredths) {
    struct Case {
        float seconds;
        int32_t minutes, whole, hundredths;
    };
    // Truncation goes toward zero. 59.999 stays at 59 seconds and 99 hundredths instead of
    // rounding up to a minute, and -75.5 gives -1, -15 and -50, with the sign on every part.
    // 3600.75 gives 60 minutes, as there is no field for hours.
    const Case cases[] = {{75.5f, 1, 15, 50},  {0.0f, 0, 0, 0},        {59.999f, 0, 59, 99},
                          {125.25f, 2, 5, 25}, {-75.5f, -1, -15, -50}, {3600.75f, 60, 0, 75}};
    ram.write_u32(cell(slct_state::record_track), 2);
    // One draw shows five ranks, so the six cases take two draws. The second draw holds the last
    // case in rank 0.
    for (size_t k = 0; k < std::size(cases); k += 5) {
        for (uint32_t rank = 0; rank < 5; ++rank) {
            // Ranks beyond the last case get a plain 1.0 so that no time from the draw before
            // remains. They are not compared.
            set_time(2, rank, k + rank < std::size(cases) ? cases[k + rank].seconds : 1.0f);
        }
        // times() reads the whole log, so without this the second draw would find ten time lines
        // instead of five.
        log().prints.clear();
        draw();
        const auto t = times();
        ASSERT_EQ(t.size(), 5u);
        for (uint32_t rank = 0; rank < 5 && k + rank < std::size(cases); ++rank) {
            const Case& c = cases[k + rank];
            EXPECT_EQ(t[rank].args, (std::vector<uint32_t>{word(c.minutes), word(c.whole), word(c.hundredths)}))
                << c.seconds;
        }
    }
}

TEST_F(SelectionRecords, EachTextVariantHasItsRankFormatAndTheThirdItsOwnSeparators) {
    // Builds the expected format from the image's own text, changing just the separators at
    // positions 5 and 12. The rest follows whatever the module holds.
    std::string variant2_time = image_text(slct_state::record_time_format);
    variant2_time[5] = '\'';
    variant2_time[12] = '"';
    struct Case {
        uint32_t variant;
        std::string rank_format, time_format;
    };
    const Case cases[] = {{0, image_text(slct_state::rank_line_format), image_text(slct_state::record_time_format)},
                          {1, image_text(slct_state::rank_line_format), image_text(slct_state::record_time_format)},
                          {2, image_text(slct_state::rank_line_format_2), variant2_time}};
    // If the two rank formats were equal, the loop below could not tell whether the third variant
    // uses its own.
    ASSERT_NE(cases[0].rank_format, cases[2].rank_format);
    for (const Case& c : cases) {
        ram.write_u32(slct_globals::text_variant, c.variant);
        log().prints.clear();
        draw();
        // Five ranks with two lines each. The loop below indexes all ten, so a different count has
        // to stop the test here.
        ASSERT_EQ(log().prints.size(), 10u);
        for (size_t k = 0; k < 10; k += 2) {
            EXPECT_EQ(log().prints[k].format, c.rank_format) << c.variant;
            EXPECT_EQ(log().prints[k + 1].format, c.time_format) << c.variant;
        }
    }
    // The image's format itself is left as it is.
    EXPECT_NE(image_text(slct_state::record_time_format), variant2_time);
}

TEST_F(SelectionRecords, TheTableStandsOverTheBackgroundWithRanksNamesRightAlignedTimesAndArrows) {
    ram.write_u32(cell(slct_state::record_track), 3);
    ram.write_u16(cell(slct_state::page_sprite), 0x23);
    // Names are 16 bytes apart by rank. Filling the first, third and last shows that each row
    // reads its own slot.
    ram.write_string(record(3) + 16 * 0, "ALBA");
    ram.write_string(record(3) + 16 * 4, "ZED");
    // A damaged save's name of sixteen letters without its end: only its own sixteen print.
    for (uint32_t b = 0; b < 16; ++b) {
        // All sixteen bytes are letters, so no zero ends the name inside its slot. The next slot
        // follows directly, and reading on into it would print more than A to P.
        ram.write_u8(record(3) + 16 * 2 + b, static_cast<uint8_t>('A' + b));
    }
    draw();
    const Steps background = {"STAT 20", "STAT 3", "STAT 4", "SPRT 4", "STAT 21", "FONT 1", "FONT 3"};
    Steps first = trace();
    // Keeps the opening seven steps alone; the table's own drawing calls follow them and are
    // checked further down.
    first.resize(background.size());
    EXPECT_EQ(first, background);
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::draw_one).at(0).word(0), 0x23u);
    const auto colour = calls_to(four_cc("FONT"), font_slot::set_colour).at(0);
    EXPECT_EQ((std::vector<uint32_t>{colour.word(0), colour.word(1), colour.word(2), colour.word(3)}),
              (std::vector<uint32_t>{0, 0, 0, 255}));

    ASSERT_EQ(log().prints.size(), 10u);
    // Ranks are printed from 1 although the records count from 0. Rank lines are the even prints,
    // so print 4 belongs to the third row and print 8 to the fifth.
    EXPECT_EQ(log().prints[0].args[0], 1u);
    EXPECT_EQ(log().prints[0].name, "ALBA");
    EXPECT_EQ(log().prints[4].args[0], 3u);
    EXPECT_EQ(log().prints[4].name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(log().prints[8].args[0], 5u);
    EXPECT_EQ(log().prints[8].name, "ZED");

    const auto lines = calls_to(four_cc("menu"), menu_slot::draw_text);
    ASSERT_EQ(lines.size(), 10u);
    for (uint32_t rank = 0; rank < 5; ++rank) {
        // Rows go down by the line height of 13 plus a gap of 4, giving y values of 124, 107, 90,
        // 73 and 56.
        const int32_t y = 124 - static_cast<int32_t>(rank) * (13 + 4);
        const SpyCall& name = lines[2 * rank];
        // The time's right edge is at 254. In the first row two prints have been made, so the
        // width is 49 and x is 205; in the fifth row ten have been made, giving 57 and 197.
        const SpyCall& time = lines[2 * rank + 1];
        EXPECT_EQ(name.word(0), 65u);
        EXPECT_EQ(name.word(1), word(y));
        // The width asked after the time's print: 47 + the prints made so far.
        EXPECT_EQ(time.word(0), word(254 - (47 + 2 * static_cast<int32_t>(rank) + 2)));
        EXPECT_EQ(time.word(1), word(y));
        // Name and time share the remaining arguments: the third coordinate, white at full alpha
        // and the final 1. Word 7 is left out of the comparison.
        for (const SpyCall* line : {&name, &time}) {
            EXPECT_EQ((std::vector<uint32_t>{line->word(2), line->word(3), line->word(4), line->word(5), line->word(6),
                                             line->word(8)}),
                      (std::vector<uint32_t>{1, 255, 255, 255, 255, 1}));
        }
    }
    // The arrows at the page's position record, for player 0.
    const uint32_t position = ram.read_u32(cell(records_page) + slct::page::positions);
    ASSERT_EQ(log().arrows.size(), 1u);
    // Both coordinates are signed 16-bit values, widened with their sign before the comparison
    // because the routine receives full words.
    EXPECT_EQ(log().arrows[0], (std::vector<uint32_t>{word(static_cast<int16_t>(ram.read_u16(position))),
                                                      word(static_cast<int16_t>(ram.read_u16(position + 2))), 0}));
}

} // namespace
} // namespace selection_records_test
