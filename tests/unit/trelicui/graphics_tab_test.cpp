/*
 * Exercises the graphics settings page through its reporting functions: each test creates or
 * forgets the page, reports a refresh rate or MSAA support, and reads the option texts and
 * disabled flags back. The reference from create_graphics_tab() is taken before the reports and
 * read after them, so a report has to update the page in place. The page is reached through free
 * functions, which is why no test relies on the state another one left.
 */
#include "trelicui/graphics_tab.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "renderer/msaa_support.h"

namespace graphics_tab_test {
namespace {

using namespace trelicui::config;

constexpr const char* NotCreated = "Graphics config has not been created yet. Call create_graphics_tab() first.";

// Only std::runtime_error is caught; another exception type leaves the helper and fails the test.
// The message is copied into the returned string while the error object still exists.
template <typename Call>
std::string thrown_message(Call call) {
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

TEST(GraphicsTab, ReportsThrowUntilThePageExists) {
    forget_graphics_tab();
    EXPECT_EQ(thrown_message([] { set_detected_refresh_rate(144); }), NotCreated);
    EXPECT_EQ(thrown_message([] { set_msaa_availability(true); }), NotCreated);
    EXPECT_EQ(thrown_message([] { graphics_tab(); }), NotCreated);
    create_graphics_tab();
    EXPECT_NO_THROW(set_detected_refresh_rate(144));
}

TEST(GraphicsTab, RefreshRateDescriptionsNameTheDetectedRate) {
    const GraphicsTab& tab = create_graphics_tab();
    const std::string prefix =
        "Sets the game's output framerate. This option does not affect gameplay.<br /><br />Note: If you have issues "
        "with <trelic-color primary>Display</trelic-color> mode while using an external frame limiter, use "
        "<trelic-color primary>Manual</trelic-color> mode instead and configure it to that same frame limit.<br /><br "
        "/><trelic-color primary>Detected display refresh rate: ";
    EXPECT_EQ(tab.rrOption.description, prefix + "60hz</trelic-color>");
    EXPECT_EQ(tab.rrManualValue.description, tab.rrOption.description);
    EXPECT_EQ(prefix.size(), 370u);

    set_detected_refresh_rate(144);
    EXPECT_EQ(tab.rrOption.description, prefix + "144hz</trelic-color>");
    EXPECT_EQ(tab.rrManualValue.description, prefix + "144hz</trelic-color>");
}

TEST(GraphicsTab, MsaaChoicesFollowTheDevice) {
    struct Case {
        int32_t level;
        bool twoDisabled;
        bool fourDisabled;
    };
    // Level 0 leaves only the first choice, level 1 adds the second, level 2 the third, and level
    // 3 must give the same as 2.
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, false}, {3, false, false}};
    for (const Case& c : cases) {
        const GraphicsTab& tab = create_graphics_tab();
        // The level is stored before the availability report, which sets the choices from it.
        trelicui::renderer::store_msaa_support(c.level, true, false);
        set_msaa_availability(true);
        SCOPED_TRACE(c.level);
        ASSERT_EQ(tab.msaaOption.choices.size(), 3u);
        EXPECT_FALSE(tab.msaaOption.choices[0].disabled);
        EXPECT_EQ(tab.msaaOption.choices[1].disabled, c.twoDisabled);
        EXPECT_EQ(tab.msaaOption.choices[2].disabled, c.fourDisabled);
        EXPECT_FALSE(tab.msaaOption.disabled);
        EXPECT_EQ(tab.msaaOption.note, "");
    }

    // The loop's last stored level was 3, so here the false report is what disables the option.
    const GraphicsTab& tab = create_graphics_tab();
    set_msaa_availability(false);
    EXPECT_TRUE(tab.msaaOption.disabled);
    EXPECT_EQ(tab.msaaOption.note, "Not available (missing sample positions support)");
}

} // namespace
} // namespace graphics_tab_test
