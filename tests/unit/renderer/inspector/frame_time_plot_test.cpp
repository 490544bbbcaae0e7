/*
 * Draws the frame-time plot through a headless ImGui frame loop and checks its vertical range, its
 * legend and its result. Values logged into the timers' rings take effect when the driver runs the
 * next frame, so each check follows a frame or a click. Hidden lines must stay out of the fit
 * until the legend shows them.
 */
#include "renderer/inspector/frame_time_plot.h"

#include <gtest/gtest.h>

#include <vector>

#include "../support/imgui_driver.h"

namespace frame_time_plot_test {
namespace {

using Vexo::FrameTimePlot;
using Vexo::ProfilingTimer;

TEST(FrameTimePlot, StartsAtZeroToTwentyThenFitsTheShownLinesAndTheLegendShowsTheHiddenOne) {
    ProfilingTimer present(4);
    ProfilingTimer screen(4);
    FrameTimePlot plot;
    const std::vector<FrameTimePlot::Line> lines = {
        {"Present", &present, false},
        {"Update Screen (API)", &screen, true},
    };
    bool drawn = false;
    test::ImGuiDriver driver([&] { drawn = plot.draw("Frametimes", lines); });
    driver.frame();
    ASSERT_TRUE(drawn);
    // Nothing but the rings' zeros yet.
    EXPECT_EQ(plot.yRange().minimum, 0.0);
    EXPECT_EQ(plot.yRange().maximum, 20.0);
    EXPECT_FALSE(plot.hidden(0));
    EXPECT_TRUE(plot.hidden(1));
    EXPECT_TRUE(driver.shows("Frametimes"));
    EXPECT_TRUE(driver.shows("Update Screen (API)"));
    EXPECT_TRUE(driver.shows("ms"));

    // Four values fill the ring of four and push out its zeros, so the range closes around 4 to 10
    // with a small margin. The other ring gets one value and keeps zeros, which matter once it is
    // shown.
    for (const double ms : {4.0, 6.0, 8.0, 10.0}) {
        present.logValue(ms);
    }
    screen.logValue(100.0); // hidden: no part in the fit
    driver.frame();
    EXPECT_LT(plot.yRange().minimum, 4.0);
    EXPECT_GT(plot.yRange().minimum, 3.0);
    EXPECT_GT(plot.yRange().maximum, 10.0);
    EXPECT_LT(plot.yRange().maximum, 11.0);

    const ImGuiID entry = test::ImGuiDriver::idIn(driver.testWindow()->ID, {"Frametimes"}, "Update Screen (API)");
    ASSERT_TRUE(driver.click(entry, driver.testWindow()));
    EXPECT_FALSE(plot.hidden(1));
    EXPECT_LE(plot.yRange().minimum, 0.0); // the shown ring's zeros
    EXPECT_GE(plot.yRange().maximum, 100.0);
    ASSERT_TRUE(driver.click(entry, driver.testWindow()));
    EXPECT_TRUE(plot.hidden(1)); // the start state is taken once only
}

TEST(FrameTimePlot, OutOfViewItDrawsNothing) {
    FrameTimePlot plot;
    // Starts as true, so only the result of draw can make it false.
    bool drawn = true;
    test::ImGuiDriver driver([&] {
        // The tall spacer pushes the plot below the visible part of the window.
        ImGui::Dummy(ImVec2(10.0f, 5000.0f));
        drawn = plot.draw("Frametimes", {{"Present", nullptr, false}});
    });
    driver.frame();
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(driver.shows("Frametimes"));
}

} // namespace
} // namespace frame_time_plot_test
