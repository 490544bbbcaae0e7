// The frame-time filter: the game's frame time scaled by QEV_TIME_SCALE and
// bounded by QEV_MAX_FRAME_DT, with QEV_DBG_TIME's report. Each switch is read
// once per process, so every case runs in a child of its own.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "qev/hooks/frame_time.h"
#include "hooks_test_support.h"

namespace hooks_frame_time_test {
namespace {

// One run of the filter: the switches as text, the frame time handed in and the time that must
// come out, both in seconds.
struct FilterCase {
    const char* what;
    const char* time_scale; // null: unset
    // Null leaves this one unset too, which means the default bound of 0.1; "0" turns the bound
    // off.
    const char* max_frame_dt;
    float dt;
    float expected;
};

// Scaling comes before bounding: 0.3 at half speed is 0.15 and is then cut to 0.1. The accepted
// scales are powers of two, so the products are exact and can be compared without a tolerance. A
// rejected value gives scale 1 or bound 0.1.
const FilterCase filter_cases[] = {
    {"defaults pass a normal frame", nullptr, nullptr, 0.016f, 0.016f},
    {"default bound", nullptr, nullptr, 0.5f, 0.1f},
    {"bound off", nullptr, "0", 0.5f, 0.5f},
    {"own bound", nullptr, "0.04", 0.05f, 0.04f},
    {"bound at its limit falls back", nullptr, "10", 0.5f, 0.1f},
    {"negative bound falls back", nullptr, "-1", 0.5f, 0.1f},
    {"bound that is no number falls back", nullptr, "fast", 0.5f, 0.1f},
    {"half speed", "0.5", nullptr, 0.04f, 0.02f},
    {"half speed, then bounded", "0.5", nullptr, 0.3f, 0.1f},
    {"double speed", "2", "0", 0.375f, 0.75f},
    {"scale 0 falls back", "0", nullptr, 0.016f, 0.016f},
    {"scale 100 falls back", "100", nullptr, 0.016f, 0.016f},
    {"scale that is no number", "x", nullptr, 0.016f, 0.016f},
    {"scale and bound", "4", "0.05", 0.01f, 0.04f},
    {"scale and bound, bounded", "4", "0.05", 0.02f, 0.05f},
};

// The switches must be set before the first filter call, which fixes them for the rest of the
// process. The debug switch is cleared as well, so an inherited environment cannot matter.
void filter_case(const FilterCase& c) {
    hooks_test::set_switch("QEV_TIME_SCALE", c.time_scale);
    hooks_test::set_switch("QEV_MAX_FRAME_DT", c.max_frame_dt);
    hooks_test::set_switch("QEV_DBG_TIME", nullptr);
    CHILD_CHECK_EQ(qev::filter_frame_time(c.dt), c.expected);
    // Read once: changing the switches now changes nothing.
    hooks_test::set_switch("QEV_TIME_SCALE", "3");
    hooks_test::set_switch("QEV_MAX_FRAME_DT", "0");
    // If the switches were read again, the default 0.016 would come back as 0.048 and a bounded
    // 0.5 as 1.5.
    CHILD_CHECK_EQ(qev::filter_frame_time(c.dt), c.expected);
}

TEST(FrameTimeFilter, ScalesThenBoundsAsTheSwitchesSay) {
    for (const FilterCase& c : filter_cases) {
        SCOPED_TRACE(c.what);
        RUN_IN_CHILD(filter_case(c));
    }
}

// Takes the whole path of the hook: the game's frame time is read from emulated memory, filtered,
// and returned in the float result register f0.
void hook_case(const char* time_scale, float game_dt, float expected) {
    hooks_test::set_switch("QEV_TIME_SCALE", time_scale);
    hooks_test::set_switch("QEV_MAX_FRAME_DT", nullptr);
    hooks_test::hand_over_game_doubles();
    test::EmulatedRam ram;
    ram.write_f32(hooks_test::frame_time_cell, game_dt);
    trelic_context ctx = test::make_context();
    ctx.r16 = 0x1234; // a caller's saved register
    qev::frame_time_hook(ram.rdram(), &ctx);
    CHILD_CHECK_EQ(ctx.f0.fl, expected);
    CHILD_CHECK_EQ(ctx.r16, gpr{0x1234});
    // The stack pointer has to be back where the context started, or the game code that called the
    // hook would go on with a wrong stack.
    CHILD_CHECK_EQ(ctx.r29, trelic::sign_extend_word(test::default_stack_top));
}

TEST(FrameTimeHook, ReturnsTheGamesFrameTimeFiltered) {
    RUN_IN_CHILD(hook_case(nullptr, 0.0333f, 0.0333f));
    // The default bound also holds for the hook: 0.75 becomes 0.1.
    RUN_IN_CHILD(hook_case(nullptr, 0.75f, 0.1f));
    RUN_IN_CHILD(hook_case("0.5", 0.0625f, 0.03125f));
}

// ---- QEV_DBG_TIME ----------------------------------------------------------------

void debug_time_case() {
    hooks_test::set_switch("QEV_TIME_SCALE", nullptr);
    hooks_test::set_switch("QEV_MAX_FRAME_DT", nullptr);
    hooks_test::set_switch("QEV_DBG_TIME", "");

    // All five calls fall within the first second, so no summary is due and the text holds nothing
    // but long-frame lines.
    const std::string first_second = hooks_test::captured_stderr([] {
        qev::filter_frame_time(0.016f);
        qev::filter_frame_time(0.08f);  // long
        qev::filter_frame_time(0.08f);  // the same long frame again: not repeated
        qev::filter_frame_time(0.25f);  // long and bounded
        qev::filter_frame_time(0.004f);
    });
    const std::regex long_frames(
        R"(\[QEV_DBG_TIME\] t=\d+\.\d\ds long frame 80\.0 ms\n)"
        R"(\[QEV_DBG_TIME\] t=\d+\.\d\ds long frame 250\.0 ms \(bounded\)\n)");
    // The match must cover the whole text, so an additional line for 16 ms or for the repeated 80
    // ms would fail. The time stamp is left open because it varies.
    CHILD_CHECK(std::regex_match(first_second, long_frames));
    if (!std::regex_match(first_second, long_frames)) {
        std::fprintf(stderr, "got: %s", first_second.c_str());
    }

    // The report comes with the first call a second or more after the last one.
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    // This sixth call is counted in the report it triggers. The spread uses times from before the
    // bound, hence a maximum of 250 ms and not 100.
    const std::string report = hooks_test::captured_stderr([] { qev::filter_frame_time(0.02f); });
    const std::regex first_report(
        R"(\[QEV_DBG_TIME\] t=\d+\.\d\ds calls=6 delta min=4\.0 ms max=250\.0 ms bounded=1\n)");
    CHILD_CHECK(std::regex_match(report, first_report));
    if (!std::regex_match(report, first_report)) {
        std::fprintf(stderr, "got: %s", report.c_str());
    }

    // The counts and the spread start again after a report.
    const std::string quiet = hooks_test::captured_stderr([] { qev::filter_frame_time(0.03f); });
    CHILD_CHECK_EQ(quiet, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    // Two calls since the last report, 30 ms and 10 ms. Had the spread not been reset, the old 4
    // ms and 250 ms would still show.
    const std::string second = hooks_test::captured_stderr([] { qev::filter_frame_time(0.01f); });
    const std::regex second_report(
        R"(\[QEV_DBG_TIME\] t=\d+\.\d\ds calls=2 delta min=10\.0 ms max=30\.0 ms bounded=0\n)");
    CHILD_CHECK(std::regex_match(second, second_report));
    if (!std::regex_match(second, second_report)) {
        std::fprintf(stderr, "got: %s", second.c_str());
    }
}

// Takes over two seconds, because two reports each need a real wait of 1050 ms.
TEST(FrameTimeFilter, DebugSwitchReportsLongFramesAndTheSpreadEverySecond) {
    RUN_IN_CHILD(debug_time_case());
}

void debug_time_off_case() {
    hooks_test::set_switch("QEV_DBG_TIME", nullptr);
    // Half a second is both long and over the bound, so with the switch on this call would print;
    // silence here comes from the switch.
    const std::string err = hooks_test::captured_stderr([] { qev::filter_frame_time(0.5f); });
    CHILD_CHECK_EQ(err, "");
}

TEST(FrameTimeFilter, NoReportWithoutTheDebugSwitch) {
    RUN_IN_CHILD(debug_time_off_case());
}

} // namespace
} // namespace hooks_frame_time_test
