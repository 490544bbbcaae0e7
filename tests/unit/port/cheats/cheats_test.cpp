// Cheats: the table, cheats.cfg written in table order and read leniently, and
// the fixed values that the enabled cheats force into guest memory on each poll.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qev/cheats/cheats.h"
#include "emulated_ram.h"
#include "file_stand_ins.h"
#include "guest_map/main_segment/game_globals.h"
#include "settings_test_support.h"

namespace cheats_test {
namespace {

namespace fs = std::filesystem;
using namespace qev::cheats;
using settings_test::read_file;
using settings_test::TempFolder;
using settings_test::write_file;

// The position here is the cheat number used throughout the tests: entry 4, infinite_laps, is the
// flag that set_cheat_enabled(4, true) turns on. A new cheat needs an entry here, a row in
// per_cheat and one more digit in the flag strings, because some loops run to cheat_count while
// these lists hold nine.
const char* const ids_in_order[] = {"unlock_all",  "unlock_arenas",   "reveal_cheat_menu",
                                    "solo_race",   "infinite_laps",   "super_speed",
                                    "steering_assist", "show_fps",     "no_glare"};

void disable_all() {
    for (unsigned index = 0; index < cheat_count; ++index) {
        set_cheat_enabled(index, false);
    }
}

// Character i is the flag of cheat i, so one string comparison covers the whole set: with just
// cheat 4 on, the result is "000010000".
std::string enabled_set() {
    std::string text;
    for (unsigned index = 0; index < cheat_count; ++index) {
        text += is_cheat_enabled(index) ? '1' : '0';
    }
    return text;
}

// The flags are process-wide: every test starts and ends with all of them off.
class Cheats : public ::testing::Test {
protected:
    void SetUp() override { disable_all(); }
    void TearDown() override { disable_all(); }

    // Must stay above path_, whose initializer uses it: members are initialized in the order of
    // their declaration.
    TempFolder folder_{"cheats"};
    fs::path path_ = folder_ / "cheats.cfg";
};

// ---- the table and the flags --------------------------------------------------

TEST_F(Cheats, TableRowsAndFlagBounds) {
    // ASSERT_NE ends the test on a null row, before the next line would dereference it.
    for (int index = 0; index < 9; ++index) {
        ASSERT_NE(get_cheat(index), nullptr);
        EXPECT_STREQ(get_cheat(index)->id, ids_in_order[index]);
    }
    EXPECT_STREQ(get_cheat(2)->name, "Reveal in-game Cheat menu");
    EXPECT_STREQ(get_cheat(2)->description, "Unlocks QEV's hidden Pellow-box cheats (Options \u2192 Cheats)");
    EXPECT_STREQ(get_cheat(3)->description, "Removes the 7 AI opponents \u2014 set before a race");
    EXPECT_STREQ(get_cheat(5)->description, "Raises the car's max-speed cap (2\u00d7)");
    // -1 and 9 are the nearest indexes outside the table, so an off-by-one in the lower or upper
    // bound shows up here.
    EXPECT_EQ(get_cheat(-1), nullptr);
    EXPECT_EQ(get_cheat(9), nullptr);

    EXPECT_FALSE(any_cheat_enabled());
    // Setting an index past the end is silently ignored. Index 8, set further down, is the last
    // valid one.
    set_cheat_enabled(9, true);
    set_cheat_enabled(1000, true);
    EXPECT_FALSE(any_cheat_enabled());
    EXPECT_FALSE(is_cheat_enabled(9));
    set_cheat_enabled(8, true);
    EXPECT_TRUE(any_cheat_enabled());
    EXPECT_EQ(enabled_set(), "000000001");
}

// ---- cheats.cfg -------------------------------------------------------------------

TEST_F(Cheats, FileHoldsNineLinesInTableOrder) {
    // These 2001 bytes are more than the nine lines take. If saving overwrote the file without
    // truncating it, the leftover x characters would break the exact comparison.
    write_file(path_, std::string(2000, 'x') + "\n"); // a longer old file is truncated
    set_cheat_enabled(7, true); // show_fps
    save_cheats_to(path_);
    EXPECT_EQ(read_file(path_),
              "unlock_all=0\n"
              "unlock_arenas=0\n"
              "reveal_cheat_menu=0\n"
              "solo_race=0\n"
              "infinite_laps=0\n"
              "super_speed=0\n"
              "steering_assist=0\n"
              "show_fps=1\n"
              "no_glare=0\n");
}

TEST_F(Cheats, RoundTrip) {
    // The two alternating patterns are complements, so each flag is saved and loaded both as 1 and
    // as 0, with neighbours in the opposite state.
    for (const char* pattern : {"101010101", "010101010", "111111111", "000000000"}) {
        SCOPED_TRACE(pattern);
        for (unsigned index = 0; index < cheat_count; ++index) {
            set_cheat_enabled(index, pattern[index] == '1');
        }
        save_cheats_to(path_);
        // Loading sets every named flag, whatever it was before.
        for (unsigned index = 0; index < cheat_count; ++index) {
            // Loading starts from the exact opposite of what was saved. For "101010101" the flags
            // stand at "010101010", so any flag that the load skipped would be wrong in the
            // result.
            set_cheat_enabled(index, pattern[index] != '1');
        }
        load_cheats_from(path_);
        EXPECT_EQ(enabled_set(), pattern);
    }
}

TEST_F(Cheats, LinesAreReadLeniently) {
    // Two cases traced: "show_fps==0=1" gives the key show_fps and the value "=0=1", which
    // contains a 1, so flag 7 goes on. With "000100001" before, "show_fps=1" sets flag 7,
    // "solo_race=0" clears flag 3 and the unnamed flag 8 stays, which gives "000000011".
    const struct {
        const char* text;
        const char* before; // flags before loading
        const char* after;
    } cases[] = {
        // Any '1' after the '=' enables; otherwise the cheat is off.
        {"unlock_all=01\n", "000000000", "100000000"},
        {"unlock_all=10\n", "000000000", "100000000"},
        {"unlock_all=yes1please\n", "000000000", "100000000"},
        {"unlock_all=0\n", "100000000", "000000000"},
        {"unlock_all=\n", "100000000", "000000000"},
        {"unlock_all=true\n", "100000000", "000000000"},
        {"show_fps=1\r\nno_glare=0\r\n", "000000001", "000000010"}, // written on another system
        // The key is exact: no trimming, case-sensitive; other keys are ignored.
        {"unlock_all 1\n", "000000000", "000000000"},
        {"Unlock_All=1\n", "000000000", "000000000"},
        {"unlock_all =1\n", "000000000", "000000000"},
        {" unlock_all=1\n", "000000000", "000000000"},
        {"turbo=1\n=1\n", "000000000", "000000000"},
        // The key ends at the first '='.
        {"show_fps==0=1\n", "000000000", "000000010"},
        // Unnamed cheats keep their state; empty lines are skipped; a last line without a line feed counts.
        {"show_fps=1\n\n\nsolo_race=0", "000100001", "000000011"},
        {"", "010000000", "010000000"},
        // The last line naming a cheat wins.
        {"no_glare=1\nno_glare=0\n", "000000000", "000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (unsigned index = 0; index < cheat_count; ++index) {
            // The starting state is set anew for each case, because flags left by the previous one
            // would otherwise carry over: loading changes just the cheats that the file names.
            set_cheat_enabled(index, c.before[index] == '1');
        }
        write_file(path_, c.text);
        load_cheats_from(path_);
        EXPECT_EQ(enabled_set(), c.after);
    }
}

TEST_F(Cheats, FilesThatCannotBeUsedChangeNothingAndSayNothing) {
    // One flag is on so that a failed load which reset the flags to their defaults would be
    // noticed.
    set_cheat_enabled(4, true);
    ::testing::internal::CaptureStderr();
    load_cheats_from(folder_ / "missing.cfg");
    fs::create_directories(folder_ / "folder.cfg");
    load_cheats_from(folder_ / "folder.cfg");
    // Saving does not create the missing parent folder; the last check of this test confirms that.
    save_cheats_to(folder_ / "no_such_folder" / "cheats.cfg");
    save_cheats_to(folder_ / "folder.cfg");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(enabled_set(), "000010000");
    EXPECT_FALSE(fs::exists(folder_ / "no_such_folder"));
}

TEST_F(Cheats, WhatCannotBeReadAsAFileIsNeitherReadNorChanged) {
    set_cheat_enabled(4, true);
    for (const test::FileStandIn& stand_in : test::file_stand_ins) {
        SCOPED_TRACE(stand_in.description);
        const fs::path path = folder_ / "cheats.cfg";
        fs::remove_all(path);
        stand_in.make(path);
        const std::string before = test::fingerprint(path);
        ::testing::internal::CaptureStderr();
        load_cheats_from(path);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(enabled_set(), "000010000");
        EXPECT_EQ(test::fingerprint(path), before);
    }
}

// ---- effects on guest memory ------------------------------------------------------

namespace globals = game::main_segment::game_globals;
namespace progress = game::main_segment::progress;

// The guest cells the cheats write, with a few neighbours on each side.
constexpr uint32_t progress_begin = progress::unlockLevelA - 8;
// The end is exclusive. progress::cheat_count is the number of guest bytes from cheat_unlocked on,
// not the cheat_count that bounds the flags. The last of those bytes is at cheat_unlocked +
// cheat_count - 1, which leaves nine neighbours to watch.
constexpr uint32_t progress_end = progress::cheat_unlocked + progress::cheat_count + 9;
constexpr uint32_t race_begin = globals::record + globals::opponent_count - 8;
// perf_display is a four-byte word, so adding 8 leaves four bytes to watch behind it.
constexpr uint32_t race_end = globals::record + globals::perf_display + 8;
constexpr uint32_t opponent_count = globals::record + globals::opponent_count;
constexpr uint32_t endless_race = globals::record + globals::endless_race;
constexpr uint32_t top_speed_factor = globals::record + globals::top_speed_factor;
constexpr uint32_t input_scaling = globals::record + globals::input_scaling;
constexpr uint32_t perf_display = globals::record + globals::perf_display;
constexpr uint32_t sun_glare = globals::record + globals::sun_glare;
// Differs from each byte that the expected writes contain (such as 0, 1, 0x44 and 0x16), so a
// write to a filled cell cannot go unnoticed.
constexpr uint8_t untouched = 0xA5;

using Bytes = std::map<uint32_t, uint8_t>; // guest address → byte

// Reads single bytes, so that word and byte writes can be compared in the same map, and covers the
// same two ranges that fill_untouched prepares.
Bytes snapshot(const test::EmulatedRam& ram) {
    Bytes bytes;
    for (uint32_t a = progress_begin; a < progress_end; ++a) bytes[a] = ram.read_u8(a);
    for (uint32_t a = race_begin; a < race_end; ++a) bytes[a] = ram.read_u8(a);
    return bytes;
}

void fill_untouched(test::EmulatedRam& ram) {
    ram.fill(progress_begin, progress_end - progress_begin, untouched);
    ram.fill(race_begin, race_end - race_begin, untouched);
}

// Expected writes, as (address, big-endian word) and (address, byte) lists.
struct Writes {
    std::vector<std::pair<uint32_t, uint32_t>> words;
    std::vector<std::pair<uint32_t, uint8_t>> bytes;
};

// Builds the image that memory should have if it was filled by fill_untouched and then received
// just these writes. A stray write therefore shows up as a byte that is no longer 0xA5.
Bytes expected_after(const Writes& writes) {
    Bytes bytes;
    for (uint32_t a = progress_begin; a < progress_end; ++a) bytes[a] = untouched;
    for (uint32_t a = race_begin; a < race_end; ++a) bytes[a] = untouched;
    for (const auto& [address, word] : writes.words) {
        // Splits the word with its most significant byte first: 0x44160000 becomes 0x44, 0x16,
        // 0x00, 0x00 at offsets 0 to 3.
        for (uint32_t i = 0; i < 4; ++i) bytes[address + i] = static_cast<uint8_t>(word >> (24 - 8 * i));
    }
    for (const auto& [address, byte] : writes.bytes) bytes[address] = byte;
    return bytes;
}

// Unlike the snapshot ranges, last is inclusive, which is why callers pass the start plus the
// count minus 1.
std::vector<std::pair<uint32_t, uint8_t>> ones(uint32_t first, uint32_t last) {
    std::vector<std::pair<uint32_t, uint8_t>> bytes;
    for (uint32_t a = first; a <= last; ++a) bytes.emplace_back(a, 1);
    return bytes;
}

// Returns an empty string on a match, otherwise one line per wrong byte, so a failure shows all
// the addresses at once.
std::string differences(const Bytes& actual, const Bytes& expected) {
    std::string text;
    char line[64];
    for (const auto& [address, byte] : expected) {
        // at() throws if an expected write lies outside the snapshot ranges, so a new cheat whose
        // cell is elsewhere needs wider ranges.
        if (actual.at(address) != byte) {
            std::snprintf(line, sizeof line, "%08X: %02X, expected %02X\n", address, actual.at(address), byte);
            text += line;
        }
    }
    return text;
}

// Shared by unlock_all and unlock_arenas: the first writes everything the second does, plus the
// three unlock levels.
Writes arena_writes() {
    return {{{progress::awardLevel, 9}},
            ones(progress::arena_unlocked, progress::arena_unlocked + progress::arena_count - 1)};
}

TEST_F(Cheats, EachCheatWritesItsCellsAndNothingElse) {
    Writes unlock_all = arena_writes();
    unlock_all.words.insert(unlock_all.words.begin(),
                            {{progress::unlockLevelA, 6}, {progress::unlockLevelB, 11}, {progress::unlockLevelC, 4}});
    // Indexed by cheat number, so the rows must keep the order of ids_in_order.
    const Writes per_cheat[9] = {
        unlock_all,
        arena_writes(),
        {{}, ones(progress::cheat_unlocked, progress::cheat_unlocked + progress::cheat_count - 1)},
        {{{opponent_count, 0}}, {}},
        {{{endless_race, 1}}, {}},
        {{{top_speed_factor, 0x44160000u}}, {}},
        {{{input_scaling, 1}}, {}},
        {{{perf_display, 1}}, {}},
        {{{sun_glare, 0}}, {}},
    };
    test::EmulatedRam ram;
    for (unsigned index = 0; index < cheat_count; ++index) {
        SCOPED_TRACE(ids_in_order[index]);
        // The refill is needed in each round, because disabling a cheat leaves its values in
        // memory and they would count as writes of the next one.
        fill_untouched(ram);
        disable_all();
        set_cheat_enabled(index, true);
        apply_cheats(ram.rdram());
        EXPECT_EQ(differences(snapshot(ram), expected_after(per_cheat[index])), "");
    }
    disable_all();
    set_cheat_enabled(5, true); // super_speed
    apply_cheats(ram.rdram());
    // 0x44160000 as an IEEE 754 float has exponent 136 - 127 = 9 and fraction 0.171875, so it is
    // 512 × 1.171875 = 600.
    EXPECT_EQ(ram.read_f32(top_speed_factor), 600.0f);
    // Words are the console's: the most significant byte at the lowest address.
    EXPECT_EQ(ram.read_u8(top_speed_factor), 0x44);
    EXPECT_EQ(ram.read_u8(top_speed_factor + 1), 0x16);
}

TEST_F(Cheats, AllTogetherAndNoneAtAll) {
    test::EmulatedRam ram;
    fill_untouched(ram);
    apply_cheats(ram.rdram());
    EXPECT_EQ(differences(snapshot(ram), expected_after({})), "") << "nothing enabled, nothing written";

    for (unsigned index = 0; index < cheat_count; ++index) {
        set_cheat_enabled(index, true);
    }
    apply_cheats(ram.rdram());
    // Cheats 0 and 1 both write the arena cells, with equal values, so listing them once is
    // enough.
    Writes all = arena_writes();
    all.words.insert(all.words.end(), {{progress::unlockLevelA, 6}, {progress::unlockLevelB, 11},
                                       {progress::unlockLevelC, 4}, {opponent_count, 0}, {endless_race, 1},
                                       {top_speed_factor, 0x44160000u}, {input_scaling, 1}, {perf_display, 1},
                                       {sun_glare, 0}});
    const auto menu = ones(progress::cheat_unlocked, progress::cheat_unlocked + progress::cheat_count - 1);
    all.bytes.insert(all.bytes.end(), menu.begin(), menu.end());
    EXPECT_EQ(differences(snapshot(ram), expected_after(all)), "");
}

TEST_F(Cheats, ValuesAreForcedAgainOnEveryPollAndStayWhenSwitchedOff) {
    test::EmulatedRam ram;
    set_cheat_enabled(4, true); // infinite_laps
    apply_cheats(ram.rdram());
    // Stands in for the game's own write between two polls; the next apply_cheats must put 1 back.
    ram.write_u32(endless_race, 3); // the game changes the value
    apply_cheats(ram.rdram());
    EXPECT_EQ(ram.read_u32(endless_race), 1u);

    set_cheat_enabled(4, false);
    apply_cheats(ram.rdram());
    EXPECT_EQ(ram.read_u32(endless_race), 1u) << "switching off restores nothing";
    // The 1 read above could have been left over or written again. A fresh 3 that survives the
    // next poll shows that the disabled cheat no longer writes.
    ram.write_u32(endless_race, 3);
    apply_cheats(ram.rdram());
    EXPECT_EQ(ram.read_u32(endless_race), 3u);
}

// ---- once per process -----------------------------------------------------------

[[noreturn]] void apply_twice_with_changing_sets() {
    test::EmulatedRam ram;
    apply_cheats(ram.rdram()); // nothing enabled: no line yet
    // Enabled in descending order, while the expected line lists them in table order, so the log
    // must follow the table and not the order of the calls.
    set_cheat_enabled(8, true);
    set_cheat_enabled(7, true);
    set_cheat_enabled(1, true);
    apply_cheats(ram.rdram());
    // The set has changed, yet the expected output has no second line: the message is tied to the
    // first poll with a cheat enabled, not to each new set.
    set_cheat_enabled(0, true);
    apply_cheats(ram.rdram());
    std::exit(0);
}

TEST(CheatsLog, ApplyingLineIsWrittenOncePerRun) {
    // The threadsafe style runs the test binary again for the child, so the once-per-process log
    // state starts fresh, whatever earlier tests have applied.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(apply_twice_with_changing_sets(), ::testing::ExitedWithCode(0),
                "^\\[VantorTrelic\\]\\[cheats\\] applying: unlock_arenas show_fps no_glare\n$");
}

// ---- through the configuration folder, in a process of its own -------------------

[[noreturn]] void save_and_load_in_config_folder(const fs::path& local_app_data) {
    ::setenv("LOCALAPPDATA", local_app_data.c_str(), 1);
    const fs::path expected = local_app_data / "VantorTrelic" / "cheats.cfg";
    // The child reports to the parent through its exit code and standard error, so mismatches are
    // counted and printed here instead of being checked with EXPECT macros.
    int failures = 0;
    if (cheats_path() != expected) {
        std::fprintf(stderr, "cheats_path %s\n", cheats_path().c_str());
        ++failures;
    }
    set_cheat_enabled(2, true);
    set_cheat_enabled(6, true);
    save_cheats();
    // Clears the flags in memory, so the set seen after load_cheats must come from the file.
    disable_all();
    load_cheats();
    if (enabled_set() != "001000100" || read_file(expected).find("steering_assist=1\n") == std::string::npos) {
        std::fprintf(stderr, "after the round trip %s, file:\n%s", enabled_set().c_str(), read_file(expected).c_str());
        ++failures;
    }
    std::fflush(stderr);
    // With an error_code, remove_all reports a failure there instead of throwing, so a failed
    // cleanup cannot change the exit code.
    std::error_code ignored;
    fs::remove_all(local_app_data, ignored); // exit skips the temporary folder's destructor
    std::exit(failures == 0 ? 0 : 1);
}

TEST(CheatsFile, KeptInTheConfigurationFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test body from the start and so constructs its own root, which is the
    // one it removes before exiting.
    TempFolder root("cheats_config_folder");
    // The pattern "^$" demands an empty standard error, so a message from saving or loading fails
    // the test even when the exit code is 0.
    EXPECT_EXIT(save_and_load_in_config_folder(root.path()), ::testing::ExitedWithCode(0), "^$");
}

} // namespace
} // namespace cheats_test
