// The pad poll's switches: screenshots at poll counts, one burst, and scripted input.
// The requests go to the renderer's capture, which the present thread asks each frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "qev/app/pad_poll.h"
#include "renderer/app/screenshots.h"

namespace app_pad_poll_test {
namespace {

// Each test runs a fresh poll state under its own switch values.
class AppPadPoll : public testing::Test {
protected:
    // Clears the switches a PadPoll could pick up from the shell or an earlier test, so the only
    // ones in force are those a test sets itself. Tests therefore call setenv before they build
    // their PadPoll.
    void SetUp() override {
        for (const char* name : {"QEV_SHOTS", "QEV_SHOT_BURST", "QEV_AUTOPLAY"}) {
            unsetenv(name);
        }
        unsetenv("VEXO_SHOT_TRIGGER");
        // Capture requests live in the renderer, not in the PadPoll, so one left over would be
        // returned by the next test's first take. Taking until the optional is empty drains them.
        while (Vexo::takeDueScreenshot()) {
        }
    }
    // Runs the same cleanup after the test, so neither a switch nor a pending request reaches
    // other suites in this process.
    void TearDown() override { SetUp(); }
};

// Tabs and runs of spaces both separate entries. Dropped are a count of 0, an empty name ("5:"), a
// word without a colon and a negative count. The survivors keep their written order, 120 before
// 60, and are not sorted.
TEST_F(AppPadPoll, ShotListParsing) {
    const auto shots = qev::parse_shots("120:a.png\t60:b.png  0:x.png 5: junk -3:y.png 7:c");
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].poll_count, 120);
    EXPECT_EQ(shots[0].name, "a.png");
    EXPECT_EQ(shots[1].poll_count, 60);
    EXPECT_EQ(shots[1].name, "b.png");
    EXPECT_EQ(shots[2].poll_count, 7);
    EXPECT_TRUE(qev::parse_shots("0:x.png 5:").empty());
}

TEST_F(AppPadPoll, ShotsFireInTheOrderGiven) {
    setenv("QEV_SHOTS", "120:a.png 60:b.png", 1);
    qev::PadPoll poll;
    testing::internal::CaptureStderr();
    // 119 polls bring the counter one short of a.png's 120 but well past b.png's 60. The stick
    // pointers may be null when only the counting matters.
    for (int i = 0; i < 119; ++i) {
        poll.poll(0, nullptr, nullptr);
    }
    EXPECT_FALSE(Vexo::takeDueScreenshot()); // b waits for a
    poll.poll(0, nullptr, nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[VantorTrelic] QEV_SHOTS: 2 scheduled\n"), std::string::npos);
    // Both lines carry @fc=120: b.png was overdue, and goes out in the same poll as soon as a.png
    // no longer blocks it.
    const size_t a = err.find("[VantorTrelic] QEV_SHOTS -> a.png @fc=120\n");
    const size_t b = err.find("[VantorTrelic] QEV_SHOTS -> b.png @fc=120\n");
    ASSERT_NE(a, std::string::npos) << err;
    ASSERT_NE(b, std::string::npos) << err;
    EXPECT_LT(a, b);
    EXPECT_EQ(Vexo::takeDueScreenshot(), std::optional<std::string>("b.png")); // the last one stands
}

TEST_F(AppPadPoll, OtherPortsDoNotAdvanceTheCounter) {
    setenv("QEV_SHOTS", "2:x.png", 1);
    qev::PadPoll poll;
    testing::internal::CaptureStderr();
    poll.poll(0, nullptr, nullptr);
    // If any of these five polls counted, the counter would reach 2 and x.png would already be due
    // at the check below.
    for (unsigned port : {1u, 2u, 3u, 4u, 9u}) {
        EXPECT_EQ(poll.poll(port, nullptr, nullptr), 0);
    }
    EXPECT_FALSE(Vexo::takeDueScreenshot());
    poll.poll(0, nullptr, nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Vexo::takeDueScreenshot(), std::optional<std::string>("x.png"));
}

TEST_F(AppPadPoll, BurstFiresOnceAtItsPollCount) {
    setenv("QEV_SHOT_BURST", "3:shots/run:5", 1);
    qev::PadPoll poll;
    testing::internal::CaptureStderr();
    poll.poll(0, nullptr, nullptr);
    poll.poll(0, nullptr, nullptr);
    EXPECT_FALSE(Vexo::takeDueScreenshot());
    // The first of these is the third poll and starts the burst; the other four run past it. Polls
    // do not use up the burst's frames: the first take afterwards still gets f0000.
    for (int i = 0; i < 5; ++i) {
        poll.poll(0, nullptr, nullptr);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[VantorTrelic] QEV_SHOT_BURST: fc=3 dir=shots/run count=5\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[VantorTrelic] QEV_SHOT_BURST triggered @fc=3\n"), std::string::npos) << err;
    // The next five drawn frames are the burst's, numbered from 0.
    for (const char* shot : {"f0000", "f0001", "f0002", "f0003", "f0004"}) {
        EXPECT_EQ(Vexo::takeDueScreenshot(), std::optional<std::string>(std::string("shots/run/") + shot + ".png"));
    }
    EXPECT_FALSE(Vexo::takeDueScreenshot());
}

TEST_F(AppPadPoll, BurstParsing) {
    EXPECT_FALSE(qev::parse_shot_burst("10:dir"));
    EXPECT_FALSE(qev::parse_shot_burst("10"));
    // All three fields are present, so this parses even with an empty folder and a count of 0.
    // Code that uses the result cannot assume at least one shot.
    const auto burst = qev::parse_shot_burst("10::0");
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->poll_count, 10u);
    EXPECT_EQ(burst->folder, "");
    EXPECT_EQ(burst->count, 0);
}

TEST_F(AppPadPoll, AutoplayCountsOutsideOneToTheShotListsLimitAreSkipped) {
    // 8619690675182501888 is 2^32 times a whole number: cut to 32 bits it was 0 polls.
    const auto phases = qev::parse_autoplay("8619690675182501888:1000 2147483648 99999999999999999999:10 "
                                            "2147483647:0100 0:FFFF 5:8000");
    // Only the upper limit itself, 2147483647, and 5 survive. One more than the limit, a number
    // too long for 64 bits and 0 are each dropped with their whole entry. Masks are read as hex,
    // so "0100" is 0x0100.
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[0].polls, 2147483647u);
    EXPECT_EQ(phases[0].buttons, 0x0100);
    EXPECT_EQ(phases[1].polls, 5u);
}

TEST_F(AppPadPoll, AutoplayScriptDrivesPortOneOnly) {
    // An entry without a mask presses nothing for its polls, and the zero-length one is dropped.
    // That leaves three phases, ending at polls 60, 90 and 150.
    setenv("QEV_AUTOPLAY", "60 30:1000 0:FFFF 60:0100", 1);
    qev::PadPoll poll;
    testing::internal::CaptureStderr();
    int8_t x = 5;
    int8_t y = 5;
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(poll.poll(0, &x, &y), 0) << i;
    }
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(poll.poll(0, &x, &y), 0x1000) << i;
        // Polled between port one's polls: if it advanced the script too, the 30-poll phase would
        // run out after 15 rounds.
        EXPECT_EQ(poll.poll(1, &x, &y), 0); // ports 2 to 4 are never scripted
    }
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(poll.poll(0, &x, &y), 0x0100) << i;
        ASSERT_EQ(x, 80);
        ASSERT_EQ(y, 0);
    }
    // Poll 151 is past the script's end: the buttons read 0 and the stick, held at 80 until now,
    // returns to the centre.
    EXPECT_EQ(poll.poll(0, &x, &y), 0);
    EXPECT_EQ(x, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[VantorTrelic] AUTOPLAY: 3 phases parsed\n"), std::string::npos) << err;
    // The number before the slash counts finished phases, and "next" is the mask that follows. So
    // 3/3 with 0x0000 marks the end of the script.
    EXPECT_NE(err.find("[VantorTrelic] AUTOPLAY -> phase 1/3 @fc=60 next=0x1000\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[VantorTrelic] AUTOPLAY -> phase 2/3 @fc=90 next=0x0100\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[VantorTrelic] AUTOPLAY -> phase 3/3 @fc=150 next=0x0000\n"), std::string::npos) << err;
}

TEST_F(AppPadPoll, DpadDoublesAsTheStick) {
    // Each phase lasts a single poll, so every call below sees the next mask.
    setenv("QEV_AUTOPLAY", "1:0800 1:0400 1:0200 1:0300", 1);
    qev::PadPoll poll;
    testing::internal::CaptureStderr();
    int8_t x = 0;
    int8_t y = 0;
    EXPECT_EQ(poll.poll(0, &x, &y), 0x0800);
    EXPECT_EQ(std::pair(int{x}, int{y}), std::pair(0, 80));
    poll.poll(0, &x, &y);
    EXPECT_EQ(std::pair(int{x}, int{y}), std::pair(0, -80));
    poll.poll(0, &x, &y);
    EXPECT_EQ(std::pair(int{x}, int{y}), std::pair(-80, 0));
    EXPECT_EQ(poll.poll(0, &x, &y), 0x0300); // left and right cancel on the stick
    EXPECT_EQ(std::pair(int{x}, int{y}), std::pair(0, 0));
    testing::internal::GetCapturedStderr();
}

TEST_F(AppPadPoll, WithoutSwitchesNothingIsConnectedYet) {
    qev::PadPoll poll;
    // Starting off centre shows that poll writes zeros to the outputs rather than leaving them
    // alone. Port 4, one past the last controller port, gets the same answer.
    int8_t x = 7;
    int8_t y = 7;
    for (unsigned port : {0u, 1u, 2u, 3u, 4u}) {
        EXPECT_EQ(poll.poll(port, &x, &y), 0);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

} // namespace
} // namespace app_pad_poll_test
