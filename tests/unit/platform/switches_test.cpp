// The switch registry: each switch's reading of its text by its kind, rule,
// range and defaults, and the reads of the live environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "child_process.h"
#include "environment_value.h"
#include "platform/switches.h"

namespace switches_test {
namespace {

using platform::switches::Switch;

std::string shown(const char* text) { return text == nullptr ? "(unset)" : '"' + std::string(text) + '"'; }

TEST(Switches, TableNamesEachSwitchOnceWithHelp) {
    std::set<std::string> names;
    for (const platform::switches::SwitchInfo& info : platform::switches::all_switches()) {
        const std::string name = info.name;
        EXPECT_TRUE(name.starts_with("QEV_") || name.starts_with("VEXO_")) << name;
        EXPECT_TRUE(names.insert(name).second) << name << " described twice";
        EXPECT_GT(std::string(info.help).size(), 10u) << name;
        EXPECT_EQ(platform::switches::find_switch(name), &info) << name;
    }
    // The pak block dump's tag is printed, not read.
    EXPECT_EQ(platform::switches::find_switch("QEV_DBG_SI"), nullptr);
    EXPECT_EQ(platform::switches::find_switch("QEV_NO_AUDIO "), nullptr);
}

TEST(Switches, OnOffByEachRule) {
    struct Case {
        Switch id;
        const char* text; // null: unset
        bool on;
    };
    const Case cases[] = {
        // presence: any value, the empty one and "0" included
        {Switch::QEV_NO_AUDIO, nullptr, false},
        {Switch::QEV_NO_AUDIO, "", true},
        {Switch::QEV_NO_AUDIO, "0", true},
        {Switch::QEV_REQUEUE_SI, "no", true},
        // set and not starting with '0': the empty value is on
        {Switch::QEV_HUD_TRACE, nullptr, false},
        {Switch::QEV_HUD_TRACE, "", true},
        {Switch::QEV_HUD_TRACE, "0", false},
        {Switch::QEV_HUD_TRACE, "0yes", false},
        {Switch::QEV_HUD_TRACE, "1", true},
        {Switch::QEV_HUD_TRACE, "2", true},
        {Switch::QEV_HUD_TRACE, " 0", true},
        // set, not empty and not starting with '0'
        {Switch::QEV_NO_RUMBLE_PAK, nullptr, false},
        {Switch::QEV_NO_RUMBLE_PAK, "", false},
        {Switch::QEV_NO_RUMBLE_PAK, "0", false},
        {Switch::QEV_NO_RUMBLE_PAK, "0yes", false},
        {Switch::QEV_NO_RUMBLE_PAK, "yes", true},
        {Switch::QEV_RUMBLE_RAW, "1", true},
        {Switch::QEV_RUMBLE_RAW, "", false},
        // exactly "1"
        {Switch::QEV_WATCHDOG, nullptr, false},
        {Switch::QEV_WATCHDOG, "1", true},
        {Switch::QEV_WATCHDOG, "11", false},
        {Switch::QEV_WATCHDOG, "true", false},
        {Switch::QEV_WATCHDOG, " 1", false},
        {Switch::QEV_WATCHDOG, "", false},
        // on unless exactly "0"
        {Switch::QEV_FAR_CHANNEL, nullptr, true},
        {Switch::QEV_FAR_CHANNEL, "0", false},
        {Switch::QEV_FAR_CHANNEL, "00", true},
        {Switch::QEV_FAR_CHANNEL, "", true},
        // on unless set to a value starting with '0'
        {Switch::QEV_HUD_ANCHOR, nullptr, true},
        {Switch::QEV_HUD_ANCHOR, "", true},
        {Switch::QEV_HUD_ANCHOR, "1", true},
        {Switch::QEV_HUD_ANCHOR, "0", false},
        {Switch::QEV_HUD_ANCHOR, "0x1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::switches::flag_from_text(c.id, c.text), c.on)
            << platform::switches::describe_switch(c.id).name << '=' << shown(c.text);
    }
}

TEST(Switches, NumbersKeptOnlyInsideTheirRange) {
    struct Case {
        Switch id;
        const char* text; // null: unset
        bool accepted;
        std::optional<double> value;
    };
    const Case cases[] = {
        // [0, 64) as a float; unset, rejected: 2.5
        {Switch::QEV_AUDIO_BUFFER, nullptr, false, 2.5},
        {Switch::QEV_AUDIO_BUFFER, "0", true, 0.0},
        {Switch::QEV_AUDIO_BUFFER, "63.9", true, static_cast<double>(63.9f)},
        {Switch::QEV_AUDIO_BUFFER, "63.999999999", false, 2.5}, // 64 once it is a float
        {Switch::QEV_AUDIO_BUFFER, "64", false, 2.5},
        {Switch::QEV_AUDIO_BUFFER, "-1", false, 2.5},
        {Switch::QEV_AUDIO_BUFFER, "", false, 2.5},
        {Switch::QEV_AUDIO_BUFFER, "fast", false, 2.5},
        // (0, 100); 1
        {Switch::QEV_TIME_SCALE, "0.5", true, 0.5},
        {Switch::QEV_TIME_SCALE, "99.9", true, 99.9},
        {Switch::QEV_TIME_SCALE, "0", false, 1.0},
        {Switch::QEV_TIME_SCALE, "100", false, 1.0},
        {Switch::QEV_TIME_SCALE, "nan", false, 1.0},
        // [0, 10); 0.1, also for text that is no number (atof's 0 would turn the bound off)
        {Switch::QEV_MAX_FRAME_DT, nullptr, false, 0.1},
        {Switch::QEV_MAX_FRAME_DT, "0", true, 0.0},
        {Switch::QEV_MAX_FRAME_DT, "0.25s", true, 0.25},
        {Switch::QEV_MAX_FRAME_DT, "10", false, 0.1},
        {Switch::QEV_MAX_FRAME_DT, "abc", false, 0.1},
        // (0, 64] as a float; nothing of its own when unset, 4 when rejected
        {Switch::QEV_DRAW_DIST, nullptr, false, std::nullopt},
        {Switch::QEV_DRAW_DIST, "64", true, 64.0},
        {Switch::QEV_DRAW_DIST, "2.5", true, 2.5},
        {Switch::QEV_DRAW_DIST, "64.5", false, 4.0},
        {Switch::QEV_DRAW_DIST, "far", false, 4.0},
        // (0, 8]; nothing when unset, 1 when rejected
        {Switch::QEV_CULL_WIDEN, nullptr, false, std::nullopt},
        {Switch::QEV_CULL_WIDEN, "8", true, 8.0},
        {Switch::QEV_CULL_WIDEN, "9", false, 1.0},
        {Switch::QEV_CULL_WIDEN, "0", false, 1.0},
        // [1, no bound]; 5
        {Switch::QEV_WATCHDOG_SECS, nullptr, false, 5.0},
        {Switch::QEV_WATCHDOG_SECS, "1", true, 1.0},
        {Switch::QEV_WATCHDOG_SECS, "3600", true, 3600.0},
        {Switch::QEV_WATCHDOG_SECS, "0.5", false, 5.0},
        {Switch::QEV_WATCHDOG_SECS, "soon", false, 5.0},
        // (0, no bound]; 0
        {Switch::QEV_WATCHDOG_SELFTEST, nullptr, false, 0.0},
        {Switch::QEV_WATCHDOG_SELFTEST, "8", true, 8.0},
        {Switch::QEV_WATCHDOG_SELFTEST, "0", false, 0.0},
        {Switch::QEV_WATCHDOG_SELFTEST, "-2", false, 0.0},
        // leading integer in [1, 2048]; 16
        {Switch::QEV_AUDIO_CAPTURE_MB, nullptr, false, 16.0},
        {Switch::QEV_AUDIO_CAPTURE_MB, "1", true, 1.0},
        {Switch::QEV_AUDIO_CAPTURE_MB, "2048", true, 2048.0},
        {Switch::QEV_AUDIO_CAPTURE_MB, "12MB", true, 12.0},
        {Switch::QEV_AUDIO_CAPTURE_MB, "0", false, 16.0},
        {Switch::QEV_AUDIO_CAPTURE_MB, "4096", false, 16.0},
        {Switch::QEV_AUDIO_CAPTURE_MB, "99999999999999999999", false, 16.0},
        // leading integer in [0, 3]; 2 when unset, 0 when rejected
        {Switch::QEV_AUDIO_XFORM, nullptr, false, 2.0},
        {Switch::QEV_AUDIO_XFORM, "3", true, 3.0},
        {Switch::QEV_AUDIO_XFORM, "0", true, 0.0},
        {Switch::QEV_AUDIO_XFORM, "4", false, 0.0},
        {Switch::QEV_AUDIO_XFORM, "swap", false, 0.0},
        // whole integer in [1000, 600000]; 0
        {Switch::QEV_TEST_QUIT_AFTER_MS, nullptr, false, 0.0},
        {Switch::QEV_TEST_QUIT_AFTER_MS, "1000", true, 1000.0},
        {Switch::QEV_TEST_QUIT_AFTER_MS, "600000", true, 600000.0},
        {Switch::QEV_TEST_QUIT_AFTER_MS, "5000ms", false, 0.0},
        {Switch::QEV_TEST_QUIT_AFTER_MS, "999", false, 0.0},
        {Switch::QEV_TEST_QUIT_AFTER_MS, "", false, 0.0},
        // leading integer in [1, 59] Hz; 30 when unset, the undivided 60 when rejected
        {Switch::QEV_ATTRACT_HZ, nullptr, false, 30.0},
        {Switch::QEV_ATTRACT_HZ, "20", true, 20.0},
        {Switch::QEV_ATTRACT_HZ, "60", false, 60.0},
        {Switch::QEV_ATTRACT_HZ, "0", false, 60.0},
        {Switch::QEV_ATTRACT_HZ, "abc", false, 60.0},
        // "%d": 0 when unset or not a number, negative values kept (they mean off)
        {Switch::QEV_SKIP_WIDE, nullptr, false, 0.0},
        {Switch::QEV_SKIP_WIDE, "300", true, 300.0},
        {Switch::QEV_SKIP_WIDE, "300px", true, 300.0},
        {Switch::QEV_SKIP_WIDE, "-5", true, -5.0},
        {Switch::QEV_SKIP_WIDE, "wide", false, 0.0},
        // leading integer in [1, 100]; 80 otherwise
        {Switch::QEV_ASPECT_COVER, nullptr, false, 80.0},
        {Switch::QEV_ASPECT_COVER, "100", true, 100.0},
        {Switch::QEV_ASPECT_COVER, "0", false, 80.0},
        {Switch::QEV_ASPECT_COVER, "150", false, 80.0},
        // atof's reading as a float in [0, no bound]: text that is no number is 0 (and refused); 0.12 unset
        // or negative
        {Switch::QEV_DIVOT_THRESHOLD, nullptr, false, 0.12},
        {Switch::QEV_DIVOT_THRESHOLD, "0.3", true, static_cast<double>(0.3f)},
        {Switch::QEV_DIVOT_THRESHOLD, "soft", false, 0.0},
        {Switch::QEV_DIVOT_THRESHOLD, "", false, 0.0},
        {Switch::QEV_DIVOT_THRESHOLD, "-0.1", false, 0.12},
        {Switch::QEV_DIVOT_THRESHOLD, "nan", false, 0.12},
        {Switch::QEV_DIVOT_THRESHOLD, "1e300", true, std::numeric_limits<double>::infinity()}, // a float's infinity
    };
    for (const Case& c : cases) {
        const platform::switches::NumberReading reading = platform::switches::number_from_text(c.id, c.text);
        const std::string label = std::string(platform::switches::describe_switch(c.id).name) + '=' + shown(c.text);
        EXPECT_EQ(reading.set, c.text != nullptr) << label;
        EXPECT_EQ(reading.accepted, c.accepted) << label;
        EXPECT_EQ(reading.value, c.value) << label;
    }
}

// Sets a variable for one scope and puts the old state back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = test::environment_value(name)) {
            old_ = old;
        }
        set(value);
    }
    ~ScopedVariable() { set(old_ ? old_->c_str() : nullptr); }

    void set(const char* value) {
        if (value == nullptr) {
            unsetenv(name_);
        } else {
            setenv(name_, value, 1);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Switches, ReadsTheEnvironmentAtEachCall) {
    ScopedVariable hud("QEV_HUD_TRACE", nullptr);
    ScopedVariable secs("QEV_WATCHDOG_SECS", nullptr);
    ScopedVariable shot_out("VEXO_SHOT_OUT", nullptr);
    ScopedVariable draw("QEV_DRAW_DIST", nullptr);

    EXPECT_FALSE(platform::switches::on<Switch::QEV_HUD_TRACE>());
    EXPECT_FALSE(platform::switches::is_set(Switch::QEV_HUD_TRACE));
    EXPECT_EQ(platform::switches::number<Switch::QEV_WATCHDOG_SECS>(), 5.0);
    EXPECT_EQ(platform::switches::text<Switch::VEXO_SHOT_OUT>(), nullptr);
    EXPECT_EQ(platform::switches::read_number<Switch::QEV_DRAW_DIST>().value, std::nullopt);

    hud.set("0");
    secs.set("7.5");
    shot_out.set("shots/a.png");
    draw.set("80");
    EXPECT_FALSE(platform::switches::on<Switch::QEV_HUD_TRACE>());
    EXPECT_TRUE(platform::switches::is_set(Switch::QEV_HUD_TRACE));
    EXPECT_EQ(platform::switches::number<Switch::QEV_WATCHDOG_SECS>(), 7.5);
    EXPECT_STREQ(platform::switches::text<Switch::VEXO_SHOT_OUT>(), "shots/a.png");
    EXPECT_EQ(platform::switches::read_number<Switch::QEV_DRAW_DIST>().value, 4.0);

    hud.set("1");
    EXPECT_TRUE(platform::switches::on<Switch::QEV_HUD_TRACE>());
}

// A refused text says which switch, the text, what the switch takes and the value used
// instead, in one line, once however often the switch is read with that text.
TEST(Switches, RefusedNumberIsReportedOnceWithWhatItTakes) {
    const struct {
        Switch id;
        const char* text;
        const char* line;
    } cases[] = {
        {Switch::QEV_TEST_QUIT_AFTER_MS, "soon",
         "QEV_TEST_QUIT_AFTER_MS=\"soon\" is not a whole number from 1000 to 600000; using 0"},
        {Switch::QEV_AUDIO_BUFFER, "64", "QEV_AUDIO_BUFFER=\"64\" is not a number from 0 to below 64; using 2.5"},
        {Switch::QEV_DRAW_DIST, "0", "QEV_DRAW_DIST=\"0\" is not a number above 0 up to 64; using 4"},
        {Switch::QEV_TIME_SCALE, "-2", "QEV_TIME_SCALE=\"-2\" is not a number above 0 and below 100; using 1"},
        {Switch::QEV_WATCHDOG_SECS, "0.5", "QEV_WATCHDOG_SECS=\"0.5\" is not a number 1 or more; using 5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::switches::refused_line(c.id, c.text), c.line);
    }

    ScopedVariable cap("QEV_AUDIO_CAPTURE_MB", "lots");
    testing::internal::CaptureStderr();
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(platform::switches::number<Switch::QEV_AUDIO_CAPTURE_MB>(), 16.0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[VantorTrelic] QEV_AUDIO_CAPTURE_MB=\"lots\" is not a whole number from 1 to 2048; using 16\n");
}

// Every flag and number switch, set to a text it refuses, says so in one line the first
// time it is read: the switch, the text, what it takes and what is used instead. Each
// case runs in a child, whose switches have not been read yet.
TEST(Switches, EveryFlagAndNumberSwitchReportsTheTextItRefuses) {
    const struct {
        Switch id;
        const char* text;
        const char* line;
    } cases[] = {
        // flags: a text their rule reads as unset, other than 0, 1 and empty
        {Switch::QEV_WATCHDOG, "true", "QEV_WATCHDOG=\"true\" is not 0 (off) or 1 (on); read as off"},
        {Switch::QEV_FAR_CHANNEL, "off", "QEV_FAR_CHANNEL=\"off\" is not 0 (off) or 1 (on); read as on"},
        {Switch::QEV_NO_RUMBLE_PAK, "0yes", "QEV_NO_RUMBLE_PAK=\"0yes\" is not 0 (off) or 1 (on); read as off"},
        {Switch::QEV_RUMBLE_RAW, "00", "QEV_RUMBLE_RAW=\"00\" is not 0 (off) or 1 (on); read as off"},
        {Switch::QEV_HUD_TRACE, "0x", "QEV_HUD_TRACE=\"0x\" is not 0 (off) or 1 (on); read as off"},
        {Switch::QEV_HUD_ANCHOR, "no", "QEV_HUD_ANCHOR=\"no\" is not 0 (off) or 1 (on); read as on"},
        {Switch::QEV_HUD_ORTHO, "false", "QEV_HUD_ORTHO=\"false\" is not 0 (off) or 1 (on); read as on"},
        {Switch::QEV_SPLIT_DIVIDERS, "off", "QEV_SPLIT_DIVIDERS=\"off\" is not 0 (off) or 1 (on); read as on"},
        {Switch::QEV_SPLIT_TILE, "n", "QEV_SPLIT_TILE=\"n\" is not 0 (off) or 1 (on); read as on"},
        {Switch::QEV_INSPECTOR, "disabled", "QEV_INSPECTOR=\"disabled\" is not 0 (off) or 1 (on); read as on"},
        // numbers: no number, or one outside the range
        {Switch::QEV_TEST_QUIT_AFTER_MS, "2s",
         "QEV_TEST_QUIT_AFTER_MS=\"2s\" is not a whole number from 1000 to 600000; using 0"},
        {Switch::QEV_WATCHDOG_SECS, "0", "QEV_WATCHDOG_SECS=\"0\" is not a number 1 or more; using 5"},
        {Switch::QEV_WATCHDOG_SELFTEST, "-1", "QEV_WATCHDOG_SELFTEST=\"-1\" is not a number above 0; using 0"},
        {Switch::QEV_TIME_SCALE, "fast", "QEV_TIME_SCALE=\"fast\" is not a number above 0 and below 100; using 1"},
        {Switch::QEV_MAX_FRAME_DT, "10", "QEV_MAX_FRAME_DT=\"10\" is not a number from 0 to below 10; using 0.1"},
        {Switch::QEV_DRAW_DIST, "65", "QEV_DRAW_DIST=\"65\" is not a number above 0 up to 64; using 4"},
        {Switch::QEV_CULL_WIDEN, "wide", "QEV_CULL_WIDEN=\"wide\" is not a number above 0 up to 8; using 1"},
        {Switch::QEV_AUDIO_BUFFER, "-0.5", "QEV_AUDIO_BUFFER=\"-0.5\" is not a number from 0 to below 64; using 2.5"},
        {Switch::QEV_AUDIO_CAPTURE_MB, "0", "QEV_AUDIO_CAPTURE_MB=\"0\" is not a whole number from 1 to 2048; using 16"},
        {Switch::QEV_AUDIO_XFORM, "4", "QEV_AUDIO_XFORM=\"4\" is not a whole number from 0 to 3; using 0"},
        {Switch::QEV_ATTRACT_HZ, "60", "QEV_ATTRACT_HZ=\"60\" is not a whole number from 1 to 59; using 60"},
        {Switch::QEV_SKIP_WIDE, "wide",
         "QEV_SKIP_WIDE=\"wide\" is not a whole number from -2147483648 to 2147483647; using 0"},
        {Switch::QEV_ASPECT_COVER, "101", "QEV_ASPECT_COVER=\"101\" is not a whole number from 1 to 100; using 80"},
        {Switch::QEV_CONTENT_MIN_AREA, "1.5",
         "QEV_CONTENT_MIN_AREA=\"1.5\" is not a number above 0 up to 1; using 0.5"},
        // atof's 0 for text that is no number, said all the same
        {Switch::QEV_DIVOT_THRESHOLD, "soft", "QEV_DIVOT_THRESHOLD=\"soft\" is not a number 0 or more; using 0"},
    };
    std::set<Switch> covered;
    for (const auto& c : cases) {
        const platform::switches::SwitchInfo& info = platform::switches::describe_switch(c.id);
        SCOPED_TRACE(std::string(info.name) + '=' + shown(c.text));
        covered.insert(c.id);
        const test::ChildResult read = test::run_in_child(
            [&] {
                for (int time = 0; time < 2; ++time) { // reported once however often it is read
                    if (info.kind == platform::switches::Kind::flag) {
                        (void)platform::switches::flag_from_environment(c.id);
                    } else {
                        (void)platform::switches::number_from_environment(c.id);
                    }
                }
            },
            test::ChildOptions().set(info.name, c.text));
        EXPECT_TRUE(read.exited_with(0)) << read.describe();
        EXPECT_EQ(read.err, std::string("[VantorTrelic] ") + c.line + "\n");
    }
    for (const platform::switches::SwitchInfo& info : platform::switches::all_switches()) {
        const bool judged_here = info.kind == platform::switches::Kind::flag ||
                                 info.kind == platform::switches::Kind::integer ||
                                 info.kind == platform::switches::Kind::decimal;
        EXPECT_EQ(covered.contains(info.id), judged_here) << info.name << " needs a refused text above";
    }
}

// What no flag refuses: its plain values, and any text that turns it from its unset
// state; a presence switch takes every text.
TEST(Switches, PlainFlagValuesAndPresenceAreNeverRefused) {
    const struct {
        Switch id;
        const char* text;
    } cases[] = {
        {Switch::QEV_WATCHDOG, "1"},      {Switch::QEV_WATCHDOG, "0"},     {Switch::QEV_WATCHDOG, ""},
        {Switch::QEV_FAR_CHANNEL, "0"},   {Switch::QEV_FAR_CHANNEL, "1"},  {Switch::QEV_HUD_TRACE, "2"},
        {Switch::QEV_NO_RUMBLE_PAK, "yes"}, {Switch::QEV_HUD_ANCHOR, "0x1"}, {Switch::QEV_INSPECTOR, ""},
        {Switch::QEV_NO_AUDIO, "0"},      {Switch::QEV_NO_AUDIO, "no"},    {Switch::QEV_NO_AUDIO, nullptr},
        {Switch::QEV_WATCHDOG, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(platform::switches::flag_refuses(c.id, c.text))
            << platform::switches::describe_switch(c.id).name << '=' << shown(c.text);
    }
}

} // namespace
} // namespace switches_test
