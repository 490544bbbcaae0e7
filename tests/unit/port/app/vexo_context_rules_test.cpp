// The port's own renderer context, what needs no device: its set-up report and the
// rule of a settings change (all fields equal: nothing; otherwise the mapping with the
// four start-up values put back).
#include <gtest/gtest.h>

#include "qev/app/vexo_context.h"
#include "trelicui/graphics_mapping.h"

namespace vexo_context_rules_test {
namespace {

using pallix::renderer::GraphicsConfig;
using User = Vexo::UserConfiguration;
namespace rt = pallix::renderer;

TEST(PortVexoContext, SetUpReportsItsResultInWords) {
    EXPECT_EQ(qev::setup_report_line(0, 2), "Vexo initialized (graphics api 2)");
    const std::pair<int32_t, const char*> failures[] = {
        {1, "Vexo setup failed: required graphics libraries were not found (result 1)"},
        {2, "Vexo setup failed: the configured graphics API is not valid for this platform (result 2)"},
        {3, "Vexo setup failed: no supported graphics API is available (on Linux this usually means the Vulkan "
            "loader, libvulkan, is missing) (result 3)"},
        {4, "Vexo setup failed: no compatible GPU/Vulkan device was found (install or update your GPU's Vulkan "
            "driver; verify with vulkaninfo) (result 4)"},
    };
    for (const auto& [result, line] : failures) EXPECT_EQ(qev::setup_report_line(result, 0), line);
    EXPECT_STREQ(qev::setup_failure_text(5), "");
}

TEST(PortVexoContext, ASettingsChangeKeepsTheStartUpValues) {
    GraphicsConfig start;
    start.res_option = rt::Resolution::Original2x;
    start.ds_option = 2;
    start.msaa_option = rt::Antialiasing::MSAA2X;
    User user;
    trelicui::renderer::apply_graphics_config(start, user);
    const qev::StartupRenderValues startup = qev::StartupRenderValues::of(user);
    EXPECT_EQ(startup.resolution, User::Resolution::Manual);
    EXPECT_EQ(startup.resolution_multiplier, 4.0);
    EXPECT_EQ(startup.downsample_multiplier, 2);
    EXPECT_EQ(startup.antialiasing, User::Antialiasing::MSAA2X);

    // Equal in every field: nothing happens, even to a record that drifted.
    User untouched = user;
    untouched.aspectRatio = User::AspectRatio::Manual;
    EXPECT_FALSE(qev::apply_config_change(start, start, startup, untouched));
    EXPECT_EQ(untouched.aspectRatio, User::AspectRatio::Manual);

    // Each field alone counts as a change, developer mode and the window fit included.
    GraphicsConfig next = start;
    next.developer_mode = !start.developer_mode;
    EXPECT_TRUE(qev::apply_config_change(start, next, startup, untouched));

    // Everything changes; the four start-up values come back, the rest follows the new settings.
    next = start;
    next.res_option = rt::Resolution::Auto;
    next.ds_option = 4;
    next.msaa_option = rt::Antialiasing::MSAA8X;
    next.ar_option = rt::AspectRatio::Expand;
    next.present_fill_mode = rt::PresentFillMode::Stretch;
    next.rr_option = rt::RefreshRate::Original;
    ASSERT_TRUE(qev::apply_config_change(start, next, startup, user));
    EXPECT_EQ(user.resolution, User::Resolution::Manual);
    EXPECT_EQ(user.resolutionMultiplier, 4.0);
    EXPECT_EQ(user.downsampleMultiplier, 2);
    EXPECT_EQ(user.antialiasing, User::Antialiasing::MSAA2X);
    EXPECT_EQ(user.aspectRatio, User::AspectRatio::Expand);
    EXPECT_EQ(user.presentFillMode, User::PresentFillMode::Stretch);
    EXPECT_EQ(user.refreshRate, User::RefreshRate::Original);
}

} // namespace
} // namespace vexo_context_rules_test
