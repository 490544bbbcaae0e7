/*
 * Checks how the saved graphics settings become the renderer's configuration and what a settings
 * change makes necessary, by calling plain functions on plain structs. apply_graphics_config()
 * writes into a User that already holds values, so its tests start from marked() and can tell a
 * written field from an untouched one. The filled User then feeds resolution_scale() and
 * gfx_trace_line(), which makes the order of calls matter in those tests. Values outside the enums
 * are cast in on purpose, since a settings file can hold any number. The last tests cover enum
 * conversions, change planning and the choice of a sample count.
 */
#include "trelicui/graphics_mapping.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>

namespace graphics_mapping_test {
namespace {

using namespace trelicui::renderer;
using pallix::renderer::GraphicsConfig;
using User = Vexo::UserConfiguration;
namespace rt = pallix::renderer;

// A user configuration whose every mapped field holds a value the mapping never writes,
// so that a field left alone shows.
User marked() {
    User user;
    user.resolution = User::Resolution::Original;
    // No row of the resolution table can produce 7.5, so finding it afterwards means that the
    // mapping left the multiplier alone.
    user.resolutionMultiplier = 7.5;
    user.downsampleMultiplier = 9;
    user.extAspectRatio = User::AspectRatio::Manual;
    user.extAspectTarget = 3.0;
    // The mapping is expected to set this to 1, so it starts at 0.
    user.displayBuffering = 0;
    // This and developerMode must survive the mapping. The tests give the settings opposite values
    // to prove it.
    user.graphicsAPI = User::GraphicsAPI::Metal;
    user.developerMode = true;
    return user;
}

TEST(GraphicsMapping, ResolutionAndDownsamplingFollowTheTable) {
    // The multiplier is the resolution's factor times the downsampling after that has been limited
    // to 1 to 4. Native6x with 4 gives 6 * 4 = 24. Original2x with 0 counts as 1 and gives 2, and
    // with INT32_MAX it counts as 4 and gives 8. A resolution outside the enum has the factor 1,
    // so the value 7 with a downsampling of 2 gives 2.
    struct Case {
        rt::Resolution res;
        int32_t ds;
        User::Resolution resolution;
        double multiplier;
        int32_t downsample;
    };
    // Every choice but Auto renders at a manual multiple of the downsampling; Auto keeps
    // the marked multiplier and never downsamples.
    const Case cases[] = {
        {rt::Resolution::Original, 0, User::Resolution::Manual, 1.0, 1},
        {rt::Resolution::Original, 1, User::Resolution::Manual, 1.0, 1},
        {rt::Resolution::Original, 4, User::Resolution::Manual, 4.0, 4},
        {rt::Resolution::Original2x, 0, User::Resolution::Manual, 2.0, 1},
        {rt::Resolution::Original2x, 3, User::Resolution::Manual, 6.0, 3},
        {rt::Resolution::Native3x, 2, User::Resolution::Manual, 6.0, 2},
        {rt::Resolution::Native4x, 1, User::Resolution::Manual, 4.0, 1},
        {rt::Resolution::Native6x, 4, User::Resolution::Manual, 24.0, 4},
        {rt::Resolution::Native8x, 4, User::Resolution::Manual, 32.0, 4}, // at most 32
        {static_cast<rt::Resolution>(7), 2, User::Resolution::Manual, 2.0, 2},
        {static_cast<rt::Resolution>(-1), 3, User::Resolution::Manual, 3.0, 3},
        // A hand-edited file: downsampling stops at the page's largest choice.
        {rt::Resolution::Original, 5, User::Resolution::Manual, 4.0, 4},
        {rt::Resolution::Original2x, INT32_MAX, User::Resolution::Manual, 8.0, 4},
        {rt::Resolution::Original2x, INT32_MIN, User::Resolution::Manual, 2.0, 1},
        {rt::Resolution::Auto, 4, User::Resolution::WindowIntegerScale, 7.5, 1},
        {rt::Resolution::Auto, 0, User::Resolution::WindowIntegerScale, 7.5, 1},
    };
    for (const Case& c : cases) {
        GraphicsConfig config;
        config.res_option = c.res;
        config.ds_option = c.ds;
        // A new marked user for each row, so that the 7.5 expected for Auto cannot be hidden by
        // the row before it.
        User user = marked();
        apply_graphics_config(config, user);
        SCOPED_TRACE(testing::Message() << "res " << static_cast<int>(c.res) << " ds " << c.ds);
        EXPECT_EQ(user.resolution, c.resolution);
        // Exact comparison is fine for these doubles: the products are small whole numbers, and
        // 7.5 has an exact binary form too.
        EXPECT_EQ(user.resolutionMultiplier, c.multiplier);
        EXPECT_EQ(user.downsampleMultiplier, c.downsample);
    }
}

TEST(GraphicsMapping, ValuesOutsideTheirRangesReachTheRendererClamped) {
    GraphicsConfig config;
    // Each enum gets a number that it does not define. The results below show the aspect ratio -7
    // falling to Original, the antialiasing 99 stopping at MSAA8X and the refresh rate INT32_MAX
    // ending at Manual.
    config.res_option = static_cast<rt::Resolution>(1000);
    config.ar_option = static_cast<rt::AspectRatio>(-7);
    config.msaa_option = static_cast<rt::Antialiasing>(99);
    config.rr_option = static_cast<rt::RefreshRate>(INT32_MAX);
    config.rr_manual_value = INT32_MAX;
    User user = marked();
    apply_graphics_config(config, user);
    EXPECT_EQ(user.aspectRatio, User::AspectRatio::Original);
    EXPECT_EQ(user.antialiasing, User::Antialiasing::MSAA8X);
    EXPECT_EQ(user.refreshRate, User::RefreshRate::Manual);
    // The manual refresh rate is kept between 10 and 1000. INT32_MAX gives the upper limit here
    // and INT32_MIN the lower one below.
    EXPECT_EQ(user.refreshRateTarget, 1000);
    EXPECT_EQ(user.resolution, User::Resolution::Manual);
    EXPECT_EQ(user.graphicsAPI, User::GraphicsAPI::Metal) << "the API is not the mapping's";

    config.rr_manual_value = INT32_MIN;
    apply_graphics_config(config, user);
    EXPECT_EQ(user.refreshRateTarget, 10);

    // Whatever the settings held, the resolution scale the game is told stays within the renderer's range.
    config.res_option = rt::Resolution::Original2x;
    config.ds_option = INT32_MAX;
    apply_graphics_config(config, user);
    // Original2x at the largest downsampling is 2 * 4 = 8. The resolution is Manual, so the window
    // height of 720 plays no part.
    EXPECT_EQ(resolution_scale(user, 720), 8.0f);
}

TEST(GraphicsMapping, HudPlacementSetsTheExtendedAspect) {
    GraphicsConfig config;
    config.hr_option = rt::HudRatio::Clamp16x9;
    User user = marked();
    apply_graphics_config(config, user);
    EXPECT_EQ(user.extAspectRatio, User::AspectRatio::Manual);
    // The division has to be done in double. A quotient rounded to float and widened again would
    // differ from this one and fail the comparison.
    EXPECT_EQ(user.extAspectTarget, 16.0 / 9.0); // exactly, in double precision

    // The same user is mapped again, so the mode must replace the Manual left by the step before.
    config.hr_option = rt::HudRatio::Expand;
    apply_graphics_config(config, user);
    EXPECT_EQ(user.extAspectRatio, User::AspectRatio::Expand);

    // A placement outside the enum falls back to Original, not to the Expand that the user still
    // holds.
    config.hr_option = static_cast<rt::HudRatio>(9);
    apply_graphics_config(config, user);
    EXPECT_EQ(user.extAspectRatio, User::AspectRatio::Original);
}

TEST(GraphicsMapping, OtherSettingsCopyAcrossAndApiAndDeveloperModeStay) {
    GraphicsConfig config;
    config.ar_option = rt::AspectRatio::Manual;
    config.msaa_option = rt::Antialiasing::MSAA8X;
    config.rr_option = rt::RefreshRate::Manual;
    // 75 lies between the limits of 10 and 1000, so it must arrive unchanged.
    config.rr_manual_value = 75;
    // The user holds Metal and a true developer mode. Vulkan here and false below would show up in
    // the result if the mapping copied either.
    config.api_option = rt::GraphicsApi::Vulkan;
    config.developer_mode = false;
    User user = marked();
    apply_graphics_config(config, user);
    EXPECT_EQ(user.aspectRatio, User::AspectRatio::Manual);
    EXPECT_EQ(user.antialiasing, User::Antialiasing::MSAA8X);
    EXPECT_EQ(user.refreshRate, User::RefreshRate::Manual);
    EXPECT_EQ(user.refreshRateTarget, 75);
    // None of the settings made above stands for buffering. The mapping writes 1 over the marked 0
    // by itself.
    EXPECT_EQ(user.displayBuffering, 1);
    EXPECT_EQ(user.graphicsAPI, User::GraphicsAPI::Metal);
    EXPECT_TRUE(user.developerMode);

    const std::pair<rt::HighPrecisionFramebuffer, User::InternalColorFormat> formats[] = {
        {rt::HighPrecisionFramebuffer::Auto, User::InternalColorFormat::Automatic},
        {rt::HighPrecisionFramebuffer::On, User::InternalColorFormat::High},
        {rt::HighPrecisionFramebuffer::Off, User::InternalColorFormat::Standard},
    };
    // config and user are reused from row to row, and each row expects another format, so every
    // pass must overwrite the last result.
    for (const auto& [option, format] : formats) {
        config.hpfb_option = option;
        apply_graphics_config(config, user);
        EXPECT_EQ(user.internalColorFormat, format) << static_cast<int>(option);
    }
}

TEST(GraphicsMapping, DivotFilterAndWindowFitReachTheRenderer) {
    const std::pair<rt::DivotFilter, User::DivotFilter> divots[] = {
        {rt::DivotFilter::Auto, User::DivotFilter::Auto},
        {rt::DivotFilter::On, User::DivotFilter::On},
        {rt::DivotFilter::Off, User::DivotFilter::Off},
        {static_cast<rt::DivotFilter>(-4), User::DivotFilter::Auto},
        {static_cast<rt::DivotFilter>(12), User::DivotFilter::Off},
    };
    // Numbers outside the enum go to the nearer end: -4 becomes Auto, the first value, and 12
    // becomes Off, the last.
    for (const auto& [option, filter] : divots) {
        GraphicsConfig config;
        config.divot_option = option;
        User user = marked();
        // Starting from On, a result of Auto or Off can only come from the mapping.
        user.divotFilter = User::DivotFilter::On;
        apply_graphics_config(config, user);
        EXPECT_EQ(user.divotFilter, filter) << static_cast<int>(option);
    }
    // The settings file numbers the fits Crop, Stretch, Pillarbox; the renderer Pillarbox, Crop, Stretch.
    const std::pair<rt::PresentFillMode, User::PresentFillMode> fits[] = {
        {rt::PresentFillMode::Crop, User::PresentFillMode::Crop},
        {rt::PresentFillMode::Stretch, User::PresentFillMode::Stretch},
        {rt::PresentFillMode::Pillarbox, User::PresentFillMode::Pillarbox},
        {static_cast<rt::PresentFillMode>(9), User::PresentFillMode::Stretch},
    };
    // The two numberings differ, so the fits have to be matched by name; a plain cast would turn
    // one fit into another. An unknown 9 becomes Stretch, although Pillarbox is the last one in
    // the settings' order.
    for (const auto& [option, fit] : fits) {
        GraphicsConfig config;
        config.present_fill_mode = option;
        User user = marked();
        // The field starts with a fit other than the expected one, Stretch for Crop and Crop for
        // the rest, so every row proves that the mapping wrote it.
        user.presentFillMode = fit == User::PresentFillMode::Crop ? User::PresentFillMode::Stretch
                                                                  : User::PresentFillMode::Crop;
        apply_graphics_config(config, user);
        EXPECT_EQ(user.presentFillMode, fit) << static_cast<int>(option);
    }
}

TEST(GraphicsMapping, TheGfxTraceLineShowsWhatTheRendererGets) {
    GraphicsConfig config;
    config.res_option = rt::Resolution::Original2x;
    config.ds_option = 2;
    config.hr_option = rt::HudRatio::Clamp16x9;
    config.ar_option = rt::AspectRatio::Expand;
    config.msaa_option = rt::Antialiasing::MSAA2X;
    config.rr_option = rt::RefreshRate::Manual;
    config.present_fill_mode = rt::PresentFillMode::Crop;
    User user = marked();
    apply_graphics_config(config, user);
    // The line is built from the mapped user, not from the settings. The multiplier is 2 * 2 =
    // 4.00, the target is 16 / 9 to four decimals, and Crop appears as 1, its number in the
    // renderer. The whole text is compared, so spacing, field order and the final newline count as
    // well.
    EXPECT_EQ(gfx_trace_line(user),
              "[gfx] aspectRatio=1 extAspectRatio=2 extAspectTarget=1.7778 resolution=2 resMult=4.00 downMult=2 "
              "presentFillMode=1 antialiasing=1 refreshRate=2\n");
}

TEST(GraphicsMapping, ApiAndSetupResultNumberings) {
    EXPECT_EQ(renderer_graphics_api(rt::GraphicsApi::Auto), User::GraphicsAPI::Automatic);
    EXPECT_EQ(renderer_graphics_api(rt::GraphicsApi::D3D12), User::GraphicsAPI::D3D12);
    EXPECT_EQ(renderer_graphics_api(rt::GraphicsApi::Vulkan), User::GraphicsAPI::Vulkan);
    EXPECT_EQ(renderer_graphics_api(rt::GraphicsApi::Metal), User::GraphicsAPI::Metal);
    // From the settings to the renderer there is always an answer: a number beyond either end of
    // the enum means Automatic.
    EXPECT_EQ(renderer_graphics_api(static_cast<rt::GraphicsApi>(4)), User::GraphicsAPI::Automatic);
    EXPECT_EQ(renderer_graphics_api(static_cast<rt::GraphicsApi>(-1)), User::GraphicsAPI::Automatic);

    EXPECT_EQ(runtime_graphics_api(User::GraphicsAPI::D3D12), rt::GraphicsApi::D3D12);
    EXPECT_EQ(runtime_graphics_api(User::GraphicsAPI::Vulkan), rt::GraphicsApi::Vulkan);
    EXPECT_EQ(runtime_graphics_api(User::GraphicsAPI::Metal), rt::GraphicsApi::Metal);
    EXPECT_EQ(runtime_graphics_api(User::GraphicsAPI::Automatic), rt::GraphicsApi::Auto);
    // In the other direction an unknown number gives nullopt, not Auto, so the caller can tell it
    // from a real Automatic.
    EXPECT_EQ(runtime_graphics_api(static_cast<User::GraphicsAPI>(4)), std::nullopt);

    // The results run from 0 to 4. Both ends are converted, and 5, the first number past them,
    // gives nullopt.
    EXPECT_EQ(runtime_setup_result(0), rt::SetupResult::Ok);
    EXPECT_EQ(runtime_setup_result(4), rt::SetupResult::NoCompatibleDevice);
    EXPECT_EQ(runtime_setup_result(5), std::nullopt);
}

TEST(ResolutionScale, FollowsTheResolutionMode) {
    User user;
    user.resolution = User::Resolution::WindowIntegerScale;
    // The scale is the window height divided by 240, rounded up and at least 1. 1080 / 240 = 4.5
    // gives 5, exactly 240 gives 1 and one line more gives 2. Heights of 100 and 0 both give 1, so
    // the scale never drops to zero.
    const std::pair<uint32_t, float> heights[] = {{1080, 5.0f}, {240, 1.0f}, {241, 2.0f}, {100, 1.0f}, {0, 1.0f}};
    for (const auto& [height, scale] : heights) {
        EXPECT_EQ(resolution_scale(user, height), scale) << height;
    }
    user.resolution = User::Resolution::Manual;
    user.resolutionMultiplier = 6.0;
    // In Manual mode the multiplier is returned as it is. The window rule would have given 5 for
    // this height.
    EXPECT_EQ(resolution_scale(user, 1080), 6.0f);
    user.resolution = User::Resolution::Original;
    // The multiplier is still 6 here, but Original ignores it together with the height.
    EXPECT_EQ(resolution_scale(user, 1080), 1.0f);
}

TEST(ConfigUpdate, DecidesWhatASettingsChangeRedoes) {
    // The defaults serve as the old settings. A row below must move its field away from the
    // default, or the update would not count as changed.
    const GraphicsConfig base;
    EXPECT_FALSE(plan_config_update(base, base).changed);

    // One changed field and the work it should cause. The change is a plain function pointer, so
    // the lambdas in the table must not capture anything.
    struct Case {
        const char* field;
        void (*change)(GraphicsConfig&);
        bool windowMode;
        bool discard;
        bool multisampling;
    };
    // Three kinds of work are told apart. Only the window mode touches the window. Resolution,
    // aspect ratio, downsampling and antialiasing discard the framebuffers, and antialiasing alone
    // also redoes multisampling. The other rows just count as a change, with no flag set.
    const Case cases[] = {
        {"divot_option", [](GraphicsConfig& c) { c.divot_option = rt::DivotFilter::Off; }, false, false, false},
        {"present_fill_mode", [](GraphicsConfig& c) { c.present_fill_mode = rt::PresentFillMode::Crop; }, false,
         false, false},
        {"developer_mode", [](GraphicsConfig& c) { c.developer_mode = !c.developer_mode; }, false, false, false},
        {"hr_option", [](GraphicsConfig& c) { c.hr_option = rt::HudRatio::Original; }, false, false, false},
        {"rr_manual_value", [](GraphicsConfig& c) { c.rr_manual_value = 30; }, false, false, false},
        {"wm_option", [](GraphicsConfig& c) { c.wm_option = rt::WindowMode::Fullscreen; }, true, false, false},
        {"res_option", [](GraphicsConfig& c) { c.res_option = rt::Resolution::Original; }, false, true, false},
        {"ar_option", [](GraphicsConfig& c) { c.ar_option = rt::AspectRatio::Expand; }, false, true, false},
        {"ds_option", [](GraphicsConfig& c) { c.ds_option = 4; }, false, true, false},
        {"msaa_option", [](GraphicsConfig& c) { c.msaa_option = rt::Antialiasing::None; }, false, true, true},
    };
    for (const Case& c : cases) {
        // Each row starts from a new copy of the defaults, so the flags come from that row's field
        // alone.
        GraphicsConfig changed = base;
        c.change(changed);
        const ConfigUpdate update = plan_config_update(base, changed);
        SCOPED_TRACE(c.field);
        EXPECT_TRUE(update.changed);
        EXPECT_EQ(update.windowModeChanged, c.windowMode);
        EXPECT_EQ(update.discardFramebuffers, c.discard);
        EXPECT_EQ(update.multisamplingChanged, c.multisampling);
    }
}

TEST(MaxSupportedMsaa, CommonSampleCountsOfBothFormats) {
    // color and depth are masks in which the bit of value n stands for n samples. expected is the
    // power of two of the chosen count: 0 for 1 sample, 1 for 2, 2 for 4 and 3 for 8.
    struct Case {
        uint32_t color;
        uint32_t depth;
        bool sampleLocations;
        int32_t expected;
    };
    // Only counts found in both masks matter, and the climb from 1 stops at the first gap. 1, 2
    // and 8 in common give 1, because 4 is missing although 8 is there. 1, 4 and 8 give 0, as do
    // masks that share nothing but 1. Without sample locations the answer is 0 even when both
    // masks hold every count.
    const Case cases[] = {
        {1 | 2 | 4, 1 | 2 | 4, true, 2},
        {1 | 2 | 4 | 8, 1 | 2 | 4 | 8, true, 3},
        {1 | 2 | 4 | 8, 1 | 2 | 4, true, 2},
        {1 | 2 | 8, 1 | 2 | 4 | 8, true, 1},
        {1 | 4 | 8, 1 | 2 | 4 | 8, true, 0},
        {1 | 2, 1 | 4, true, 0},
        {1 | 2 | 4 | 8, 1 | 2 | 4 | 8, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(max_supported_msaa(c.color, c.depth, c.sampleLocations), c.expected)
            << c.color << " " << c.depth << " " << c.sampleLocations;
    }
}

} // namespace
} // namespace graphics_mapping_test
