// The intro's information panel from the synthetic image, its texts formatted by the
// program's string module: the rows' places in both forms, the record time's split into
// minutes, seconds and hundredths (and its marks in the third language), every row's
// text, a text too long for its buffer, and the frame and cue around the table.
#include <gtest/gtest.h>

#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/race/results.h"
#include "race_module_world.h"

namespace race_test {
namespace race_intro_panel_test {
namespace {

namespace sndm_slot = game::engine::sound_manager::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace resu_slot = game::race::results::slot;
namespace menu_slot = game::front_end::menu::slot;

// Tests load the module themselves after SetUp, which leaves them room to rewrite the loaded
// image's formats and name pointers before the panel is drawn.
class RaceIntroPanel : public RaceWorld {
protected:
    void SetUp() override {
        RaceWorld::SetUp();
        // Only the entry of the raced track is filled; the entries stand 100 bytes apart. 83.456
        // splits into 1 minute, 23 seconds and 45 hundredths, so a swapped field would show in the
        // text.
        put_floats(rc_globals::track_records + 100 * track_slot, {83.456f});
        ram.write_u32(rc_globals::panel_row_3_index, 2);
        ram.write_u32(rc_globals::panel_row_5_value, 606);
    }
    // Needs a loaded module. Both logs are emptied just before the call, so every draw of a test
    // is counted from index 0.
    void draw(int32_t race_kind, uint32_t language = 0) {
        ram.write_u32(rc_globals::race_kind, static_cast<uint32_t>(race_kind));
        ram.write_u32(rc_globals::language, language);
        drawn_texts().clear();
        spy_calls().clear();
        routine(rc::race_drawIntro_offset);
    }
    // The checked at() makes a log that is too short fail the test instead of reading past its
    // end.
    std::vector<int32_t> ys(size_t from, size_t count) {
        std::vector<int32_t> out;
        for (size_t k = from; k < from + count; ++k) {
            out.push_back(drawn_texts().at(k).y);
        }
        return out;
    }
};

TEST_F(RaceIntroPanel, RowsStandByTheLineHeightInBothForms) {
    load(1);
    draw(0);
    ASSERT_EQ(drawn_texts().size(), 4u);
    // The labels are logged first and the values after them, so both halves must give the same
    // heights. Kind 0 has two rows at 69 and 59; kind 2 has six, from 99 down to 49 in steps of
    // 10.
    EXPECT_EQ(ys(0, 2), (std::vector<int32_t>{69, 59}));
    EXPECT_EQ(ys(2, 2), (std::vector<int32_t>{69, 59}));
    draw(2);
    ASSERT_EQ(drawn_texts().size(), 12u);
    EXPECT_EQ(ys(0, 6), (std::vector<int32_t>{99, 89, 79, 69, 59, 49}));
    EXPECT_EQ(ys(6, 6), (std::vector<int32_t>{99, 89, 79, 69, 59, 49}));
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(drawn_texts()[k].x, 38);
        EXPECT_EQ(drawn_texts()[k].colour, (std::vector<uint32_t>{210, 210, 210, 255}));
        const DrawnText& value = drawn_texts()[6 + k];
        // Each character is 6 wide, so a value of 12 characters such as the record time starts at
        // 281 - 72 = 209 and one of 3 characters at 281 - 18 = 263.
        EXPECT_EQ(value.x, 281 - 6 * static_cast<int32_t>(value.text.size())); // right-aligned
        EXPECT_EQ(value.colour, (std::vector<uint32_t>{251, 204, 30, 255}));
        EXPECT_EQ(value.font, 1u);
    }
}

TEST_F(RaceIntroPanel, EveryRowHasItsText) {
    load(1);
    draw(2);
    std::vector<std::string> texts;
    for (const DrawnText& d : drawn_texts()) {
        texts.push_back(d.text);
    }
    // Track slot 3 names the second of each language's three names.
    EXPECT_EQ(texts, (std::vector<std::string>{"TRK:", "TIME>", "LBL2=", "LBL3;", "LBL4~", "LBL5!", "<CREST L0",
                                               "1   m23  s45", "V2+", "13#", "V4*", "n606"}));
}

TEST_F(RaceIntroPanel, TheRecordTimeSplitsIntoMinutesSecondsAndHundredths) {
    struct Case {
        float time;
        uint32_t language;
        std::string text;
    };
    // Hundredths are cut off, not rounded: 59.999 stays 0, 59, 99 and does not carry into a full
    // minute. Language 2 swaps the m and s for quote marks.
    const Case cases[] = {{83.456f, 0, "1   m23  s45"},
                          {83.456f, 2, "1   '23  \"45"},
                          {59.999f, 1, "0   m59  s99"}};
    load(1);
    // Taken before any draw. The language 2 case runs before the language 1 case, which must still
    // find m and s in the format.
    const std::vector<uint8_t> format_before = [&] {
        std::vector<uint8_t> bytes;
        for (uint32_t k = 0; k < 20; ++k) {
            bytes.push_back(ram.read_u8(cell(rc_state::panel_time_format) + k));
        }
        return bytes;
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        put_floats(rc_globals::track_records + 100 * track_slot, {c.time});
        draw(0, c.language);
        ASSERT_EQ(drawn_texts().size(), 4u);
        EXPECT_EQ(drawn_texts()[3].text, c.text);
    }
    for (uint32_t k = 0; k < 20; ++k) {
        EXPECT_EQ(ram.read_u8(cell(rc_state::panel_time_format) + k), format_before[k]); // only the copy changes
    }
}

TEST_F(RaceIntroPanel, ANegativeRecordGivesNegativeMinutesSecondsAndHundredths) {
    load(1);
    // The format is replaced so that the signs show without the usual padding and marks. Each part
    // is cut towards zero and keeps its own sign: -83.456 gives -1, -23 and -45.
    const char plain[] = "%d %d %d"; // each argument as it is handed over
    // sizeof counts the closing zero as well, which ends the string before the rest of the old
    // format.
    for (uint32_t k = 0; k < sizeof plain; ++k) {
        ram.write_u8(cell(rc_state::panel_time_format) + k, static_cast<uint8_t>(plain[k]));
    }
    put_floats(rc_globals::track_records + 100 * track_slot, {-83.456f});
    draw(0);
    ASSERT_EQ(drawn_texts().size(), 4u);
    EXPECT_EQ(drawn_texts()[3].text, "-1 -23 -45");
}

TEST_F(RaceIntroPanel, ATextTooLongForItsBufferIsLeftEmpty) {
    load(1);
    const uint32_t long_name = alloc(128);
    for (uint32_t k = 0; k < 100; ++k) {
        ram.write_u8(long_name + k, 'N');
    }
    ram.write_u8(long_name + 100, 0);
    // The names are 4-byte pointers, so this replaces the second name of language 0, the one track
    // slot 3 uses.
    ram.write_u32(cell(rc_state::panel_track_names + 4), long_name);
    draw(0);
    ASSERT_EQ(drawn_texts().size(), 4u);
    // In the two-row form, entries 0 and 1 are labels, so entry 2 is the track name. It is still
    // drawn, but empty, and the time after it is unharmed.
    EXPECT_EQ(drawn_texts()[2].text, "");
    EXPECT_EQ(drawn_texts()[3].text, "1   m23  s45");
}

TEST_F(RaceIntroPanel, TheFrameComesFirstAndTheTracksCueLast) {
    load(1);
    ram.write_u32(cell(rc_state::intro_cue_armed), 1);
    draw(0);
    const auto box = calls_to(four_cc("menu"), menu_slot::fill_rect);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(box[0].words.begin(), box[0].words.begin() + 8),
              (std::vector<uint32_t>{32, 218, 289, 22, 0, 0, 0, 100}));
    const auto bands = calls_to(four_cc("resu"), resu_slot::draw_band);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].registers()[1], 185u);
    EXPECT_EQ(bands[1].registers()[2], 1u);
    const auto state = calls_to(four_cc("STAT"));
    ASSERT_EQ(state.size(), 4u);
    EXPECT_EQ(state[1].word(0), 0x00800000u);
    EXPECT_EQ(state[2].word(0), 0xBE7C0000u);
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::draw_one).size(), 2u);
    // The last entry of the whole log, across all spied modules, so the cue must follow every
    // recorded drawing call.
    const auto last = spy_calls().back();
    EXPECT_EQ(last.tag, four_cc("sndm"));
    EXPECT_EQ(last.slot, sndm_slot::play_handle);
    EXPECT_EQ(last.word(1), 118u); // track slot 3's intro cue
}

} // namespace
} // namespace race_intro_panel_test
} // namespace race_test
