/*
 * Checks how the user configuration is turned into JSON text, read back and brought into range.
 * Small helpers run one write or one read and hand back the text, the record and the error output.
 * The larger tests are tables: a case edits a default record through a function, and whole records
 * are compared, so a field that changes by mistake fails too. Reading and validating are separate
 * steps: reading keeps a number that is out of range, and validate() clamps it. The last test
 * covers the sample count and the choice of graphics API.
 */
#include "renderer/common/configuration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace configuration_test {
namespace {

using Vexo::UserConfiguration;
using Config = UserConfiguration;

// A failed write is reported without stopping the test, and the caller still gets the text
// produced so far.
std::string written(const UserConfiguration& config) {
    std::ostringstream out;
    EXPECT_TRUE(config.write(out));
    return out.str();
}

// The record is kept even when the read fails, because the tests also check what a failed read
// leaves in it.
struct ReadResult {
    bool ok = false;
    UserConfiguration config;
    std::string errors;
};

// The record starts with two values that are not defaults. Reading "{}" must therefore bring
// developerMode back to false and the refresh target from 123 to 60; a read that only skipped
// missing keys would be caught.
ReadResult readText(const std::string& text) {
    std::istringstream in(text);
    ReadResult result;
    result.config.developerMode = true; // something the read must replace
    result.config.refreshRateTarget = 123;
    testing::internal::CaptureStderr();
    result.ok = result.config.read(in);
    result.errors = testing::internal::GetCapturedStderr();
    return result;
}

TEST(UserConfiguration, DefaultsAreWrittenSortedIndentedAndReadBack) {
    const UserConfiguration defaults;
    const std::string text = written(defaults);
    // The match is exact: keys in alphabetical order, four spaces for each level and a newline at
    // the end. A new field or a changed default needs an edit here. 1.7777777910232544 is 16/9
    // rounded to a float and then widened to a double, which is why it differs from 16.0 / 9.0 in
    // the eighth decimal.
    EXPECT_EQ(text, R"({
    "configuration": {
        "antialiasing": "None",
        "aspectRatio": "Original",
        "aspectTarget": 1.7777777910232544,
        "developerMode": false,
        "displayBuffering": 0,
        "divotFilter": "Auto",
        "downsampleMultiplier": 1,
        "extAspectRatio": "Original",
        "extAspectTarget": 1.7777777910232544,
        "filtering": "AntiAliasedPixelScaling",
        "graphicsAPI": "Automatic",
        "hardwareResolve": "Automatic",
        "idleWorkActive": true,
        "internalColorFormat": "Automatic",
        "presentFillMode": "Pillarbox",
        "refreshRate": "Original",
        "refreshRateTarget": 60,
        "resolution": "WindowIntegerScale",
        "resolutionMultiplier": 2.0,
        "threePointFiltering": true,
        "upscale2D": "ScaledOnly"
    }
}
)");
    const ReadResult back = readText(text);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.errors, "");
    EXPECT_EQ(back.config, defaults);
}

// Every value here differs from its default. A field left out of the writing or the reading would
// come back as the default and make the records unequal, so a new field should get a value of that
// kind too.
TEST(UserConfiguration, EveryFieldSurvivesARoundTrip) {
    UserConfiguration config;
    config.graphicsAPI = Config::GraphicsAPI::Vulkan;
    config.resolution = Config::Resolution::Manual;
    config.displayBuffering = 1;
    config.antialiasing = Config::Antialiasing::MSAA8X;
    config.resolutionMultiplier = 3.25;
    config.downsampleMultiplier = 4;
    config.filtering = Config::Filtering::Linear;
    config.divotFilter = Config::DivotFilter::Off;
    config.aspectRatio = Config::AspectRatio::Manual;
    // This is 7/3 as a double and needs all its digits. Passing through a float would give about
    // 2.33333325 and fail the comparison, which 3.25 or 1.25 would not show, as both are exact in
    // a float.
    config.aspectTarget = 2.3333333333333335;
    config.extAspectRatio = Config::AspectRatio::Expand;
    config.extAspectTarget = 1.25;
    config.presentFillMode = Config::PresentFillMode::Stretch;
    config.upscale2D = Config::Upscale2D::All;
    config.threePointFiltering = false;
    config.refreshRate = Config::RefreshRate::Manual;
    config.refreshRateTarget = 144;
    config.internalColorFormat = Config::InternalColorFormat::High;
    config.hardwareResolve = Config::HardwareResolve::Disabled;
    config.idleWorkActive = false;
    config.developerMode = true;
    const ReadResult back = readText(written(config));
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.config, config);
}

TEST(UserConfiguration, ValuesWithoutANameAreWrittenAsTheFirstName) {
    UserConfiguration config;
    // Neither 7 nor -1 matches an enumerator. The fallback is the first name in the list and not
    // the default: the API comes out as D3D12, although a default record says Automatic.
    config.graphicsAPI = static_cast<Config::GraphicsAPI>(7);
    config.presentFillMode = static_cast<Config::PresentFillMode>(-1);
    const auto json = nlohmann::json::parse(written(config))["configuration"];
    EXPECT_EQ(json["graphicsAPI"], "D3D12");
    EXPECT_EQ(json["presentFillMode"], "Pillarbox");
}

TEST(UserConfiguration, ReadingTakesWhatItCanAndFailsWhole) {
    const UserConfiguration defaults;
    // The text is read into a record prepared by readText, and the result is compared with a
    // default record that expected has edited. Cases that must fail use none, as a failed read
    // leaves nothing but defaults.
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        std::function<void(UserConfiguration&)> expected; // applied to a default record
    };
    const auto none = [](UserConfiguration&) {};
    // Numeric fields take any JSON number but no string or boolean, and a boolean field takes no
    // number. One wrong type undoes the whole read: developerMode is valid in the "2.0" case and
    // still ends up false. Missing keys are no error and give defaults. Fractions are cut toward
    // zero, so -2.7 becomes -2, where rounding down would give -3.
    const std::vector<Case> cases = {
        {"empty file", "", false, none},
        {"not JSON", "configuration = 1", false, none},
        {"comment", "// note\n{}", false, none},
        {"root is an array", "[1, 2]", false, none},
        {"configuration is a string", R"({"configuration": "x"})", false, none},
        {"root without configuration", "{}", true, none},
        {"one key", R"({"configuration": {"developerMode": true}})", true,
         [](UserConfiguration& c) { c.developerMode = true; }},
        {"a number where a double goes fails the whole read",
         R"({"configuration": {"developerMode": true, "resolutionMultiplier": "2.0"}})", false, none},
        {"an integer as a boolean", R"({"configuration": {"threePointFiltering": 1}})", false, none},
        {"a string as an integer", R"({"configuration": {"refreshRateTarget": "60"}})", false, none},
        {"a boolean as a double", R"({"configuration": {"aspectTarget": true}})", false, none},
        {"a floating integer is truncated", R"({"configuration": {"refreshRateTarget": 59.94}})", true,
         [](UserConfiguration& c) { c.refreshRateTarget = 59; }},
        {"toward zero", R"({"configuration": {"displayBuffering": -2.7}})", true,
         [](UserConfiguration& c) { c.displayBuffering = -2; }},
        {"floating numbers beyond 32 bits saturate",
         R"({"configuration": {"refreshRateTarget": 1e300, "downsampleMultiplier": -1e300}})", true,
         [](UserConfiguration& c) {
             // Converting a double such as 1e300 straight to a 32-bit integer is undefined in C++,
             // so the reader has to limit the value first. Each sign ends at its own limit.
             c.refreshRateTarget = std::numeric_limits<int32_t>::max();
             c.downsampleMultiplier = std::numeric_limits<int32_t>::min();
         }},
        {"an integer where a double goes", R"({"configuration": {"resolutionMultiplier": 4}})", true,
         [](UserConfiguration& c) { c.resolutionMultiplier = 4.0; }},
        {"letter case and numbers give the first name",
         R"({"configuration": {"graphicsAPI": "vulkan", "antialiasing": 2, "filtering": null}})", true,
         [](UserConfiguration& c) {
             // Enumerations are lenient where numbers and booleans are not: text in the wrong
             // case, a number or null does not fail the read. Each gives the first name, not the
             // default; filtering becomes Nearest while its default is AntiAliasedPixelScaling.
             // The 2 is not taken as an index either, or antialiasing would not be None.
             c.graphicsAPI = Config::GraphicsAPI::D3D12;
             c.antialiasing = Config::Antialiasing::None;
             c.filtering = Config::Filtering::Nearest;
         }},
        {"values out of range survive until validated",
         R"({"configuration": {"refreshRateTarget": 5000, "displayBuffering": 2}})", true,
         [](UserConfiguration& c) {
             // Validation would turn these into 1000 and 1. Seeing them unchanged shows that
             // read() does not clamp on its own.
             c.refreshRateTarget = 5000;
             c.displayBuffering = 2;
         }},
        {"unknown keys and trailing text are ignored",
         "{\"configuration\": {\"upscale2D\": \"All\", \"shiny\": 1}, \"other\": 2} trailing {", true,
         [](UserConfiguration& c) { c.upscale2D = Config::Upscale2D::All; }},
    };
    for (const Case& c : cases) {
        // The trace adds the name of the case to a failure, which would otherwise point at the
        // same line for every row.
        SCOPED_TRACE(c.name);
        const ReadResult result = readText(c.text);
        // A fresh copy for each case keeps the edits of one row out of the next.
        UserConfiguration expected = defaults;
        c.expected(expected);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.config, expected);
        if (c.ok) {
            EXPECT_EQ(result.errors, "");
        } else {
            // Searching backwards from position 0 can only match at the very start, so this asks
            // whether the output begins with the prefix. The size check after it requires some
            // text between the prefix and the newline.
            EXPECT_EQ(result.errors.rfind("JSON parsing error: ", 0), 0u) << result.errors;
            EXPECT_GT(result.errors.size(), std::string("JSON parsing error: \n").size());
            EXPECT_EQ(result.errors.back(), '\n');
        }
    }
}

TEST(UserConfiguration, WritingToABrokenStreamFails) {
    // A stream without a buffer is in the bad state from the start, so nothing can be written and
    // write() has to report that.
    std::ostream broken(nullptr);
    EXPECT_FALSE(UserConfiguration{}.write(broken));
}

TEST(UserConfiguration, ValidateClampsEveryField) {
    struct Case {
        const char* name;
        std::function<void(UserConfiguration&)> set;
        std::function<void(UserConfiguration&)> expected;
    };
    using GraphicsAPI = Config::GraphicsAPI;
    // Numbers go to the nearest limit: refresh target 10 to 1000, downsampling 1 to 32, resolution
    // multiplier 0 to 32, buffering 0 to 1. Aspect targets stop at 100 above and at 0.1 below,
    // where 0.10000000149011612 is the float 0.1 widened to a double. Metal has a name but is not
    // supported, so it becomes Automatic instead of staying as it is.
    const std::vector<Case> cases = {
        {"Metal", [](auto& c) { c.graphicsAPI = GraphicsAPI::Metal; },
         [](auto& c) { c.graphicsAPI = GraphicsAPI::Automatic; }},
        {"API above", [](auto& c) { c.graphicsAPI = static_cast<GraphicsAPI>(9); },
         [](auto& c) { c.graphicsAPI = GraphicsAPI::Automatic; }},
        {"API below", [](auto& c) { c.graphicsAPI = static_cast<GraphicsAPI>(-4); },
         [](auto& c) { c.graphicsAPI = GraphicsAPI::D3D12; }},
        {"refresh target 5", [](auto& c) { c.refreshRateTarget = 5; }, [](auto& c) { c.refreshRateTarget = 10; }},
        {"refresh target 5000", [](auto& c) { c.refreshRateTarget = 5000; },
         [](auto& c) { c.refreshRateTarget = 1000; }},
        {"downsample 0", [](auto& c) { c.downsampleMultiplier = 0; }, [](auto& c) { c.downsampleMultiplier = 1; }},
        {"downsample 99", [](auto& c) { c.downsampleMultiplier = 99; },
         [](auto& c) { c.downsampleMultiplier = 32; }},
        {"multiplier 100", [](auto& c) { c.resolutionMultiplier = 100.0; },
         [](auto& c) { c.resolutionMultiplier = 32.0; }},
        {"multiplier -1", [](auto& c) { c.resolutionMultiplier = -1.0; },
         [](auto& c) { c.resolutionMultiplier = 0.0; }},
        {"multiplier 0.5 stays", [](auto& c) { c.resolutionMultiplier = 0.5; },
         [](auto& c) { c.resolutionMultiplier = 0.5; }},
        {"aspect 0", [](auto& c) { c.aspectTarget = 0.0; }, [](auto& c) { c.aspectTarget = 0.10000000149011612; }},
        {"ext aspect 500", [](auto& c) { c.extAspectTarget = 500.0; }, [](auto& c) { c.extAspectTarget = 100.0; }},
        {"buffering 7", [](auto& c) { c.displayBuffering = 7; }, [](auto& c) { c.displayBuffering = 1; }},
        {"buffering -3", [](auto& c) { c.displayBuffering = -3; }, [](auto& c) { c.displayBuffering = 0; }},
        {"enumerations above",
         [](auto& c) {
             c.resolution = static_cast<Config::Resolution>(5);
             c.antialiasing = static_cast<Config::Antialiasing>(7);
             c.filtering = static_cast<Config::Filtering>(3);
             c.divotFilter = static_cast<Config::DivotFilter>(3);
             c.aspectRatio = static_cast<Config::AspectRatio>(3);
             c.extAspectRatio = static_cast<Config::AspectRatio>(3);
             c.presentFillMode = static_cast<Config::PresentFillMode>(3);
             c.upscale2D = static_cast<Config::Upscale2D>(3);
             c.refreshRate = static_cast<Config::RefreshRate>(3);
             c.internalColorFormat = static_cast<Config::InternalColorFormat>(3);
             c.hardwareResolve = static_cast<Config::HardwareResolve>(3);
         },
         [](auto& c) {
             // A value past the end becomes the last enumerator. For the colour format and the
             // hardware resolve that is Automatic, so these two end at their defaults while the
             // others here, apart from filtering, move away from theirs.
             c.resolution = Config::Resolution::Manual;
             c.antialiasing = Config::Antialiasing::MSAA8X;
             c.filtering = Config::Filtering::AntiAliasedPixelScaling;
             c.divotFilter = Config::DivotFilter::Off;
             c.aspectRatio = Config::AspectRatio::Manual;
             c.extAspectRatio = Config::AspectRatio::Manual;
             c.presentFillMode = Config::PresentFillMode::Stretch;
             c.upscale2D = Config::Upscale2D::All;
             c.refreshRate = Config::RefreshRate::Manual;
             c.internalColorFormat = Config::InternalColorFormat::Automatic;
             c.hardwareResolve = Config::HardwareResolve::Automatic;
         }},
        {"enumerations below",
         [](auto& c) {
             c.resolution = static_cast<Config::Resolution>(-1);
             c.antialiasing = static_cast<Config::Antialiasing>(-1);
             c.presentFillMode = static_cast<Config::PresentFillMode>(-1);
             c.hardwareResolve = static_cast<Config::HardwareResolve>(-1);
         },
         [](auto& c) {
             // A value below the start becomes the first enumerator. Original and Disabled are not
             // the defaults of their fields, so a validate() that reset bad values to the default
             // would fail here.
             c.resolution = Config::Resolution::Original;
             c.antialiasing = Config::Antialiasing::None;
             c.presentFillMode = Config::PresentFillMode::Pillarbox;
             c.hardwareResolve = Config::HardwareResolve::Disabled;
         }},
        {"booleans are not touched",
         [](auto& c) {
             // All three are the opposite of their defaults, so a validate() that reset them would
             // be noticed.
             c.threePointFiltering = false;
             c.idleWorkActive = false;
             c.developerMode = true;
         },
         [](auto& c) {
             c.threePointFiltering = false;
             c.idleWorkActive = false;
             c.developerMode = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserConfiguration config;
        c.set(config);
        config.validate();
        // The expected record is not validated itself. Fields a case does not name must keep their
        // defaults, which also shows that the defaults are within range.
        UserConfiguration expected;
        c.expected(expected);
        EXPECT_EQ(config, expected);
    }
}

TEST(UserConfiguration, SampleCountsAndGraphicsAPIs) {
    UserConfiguration config;
    // Settings 0 to 3 double the count each time, from 1 up to 8. Any other value gives 1 sample
    // and is not clamped first: 7 gives 1 here, while validate() would turn it into MSAA8X, which
    // has 8.
    const std::vector<std::pair<int32_t, int32_t>> counts = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {7, 1}, {-1, 1}};
    for (const auto& [setting, samples] : counts) {
        config.antialiasing = static_cast<Config::Antialiasing>(setting);
        EXPECT_EQ(config.msaaSampleCount(), samples) << setting;
        EXPECT_EQ(Config::antialiasingSampleCount(config.antialiasing), samples) << setting;
    }
    EXPECT_FALSE(Config::isGraphicsAPISupported(Config::GraphicsAPI::Metal));
    EXPECT_TRUE(Config::isGraphicsAPISupported(Config::GraphicsAPI::Vulkan));
    EXPECT_TRUE(Config::isGraphicsAPISupported(Config::GraphicsAPI::Automatic));
    // An explicit choice is returned as it is, even Metal, which is not supported. Only Automatic
    // is replaced, so a caller that must not end up with Metal has to validate the record or ask
    // isGraphicsAPISupported.
    EXPECT_EQ(Config::resolveGraphicsAPI(Config::GraphicsAPI::Metal), Config::GraphicsAPI::Metal);
    EXPECT_EQ(Config::resolveGraphicsAPI(Config::GraphicsAPI::Vulkan), Config::GraphicsAPI::Vulkan);
    EXPECT_EQ(Config::resolveGraphicsAPI(Config::GraphicsAPI::D3D12), Config::GraphicsAPI::D3D12);
    // Direct3D 12 has no shaders on this platform: the automatic choice does not try it.
    EXPECT_EQ(Config::resolveGraphicsAPI(Config::GraphicsAPI::Automatic), Config::GraphicsAPI::Vulkan);
}

} // namespace
} // namespace configuration_test
