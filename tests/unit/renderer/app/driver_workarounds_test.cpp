// The set-up's pure decisions: which Direct3D 12 drivers make the renderer run on
// Vulkan and which keep the region resolve, the thread and memory budgets, and the
// multisampling check.
#include "renderer/app/driver_workarounds.h"

#include <gtest/gtest.h>

#include <string>

#include "gfxapi/render_enums.h"

namespace driver_workarounds_test {
namespace {

using Vexo::UserConfiguration;
using GraphicsAPI = UserConfiguration::GraphicsAPI;
using HardwareResolve = UserConfiguration::HardwareResolve;
using ColorFormat = UserConfiguration::InternalColorFormat;

// One table row: the inputs of decideDriverWorkarounds, then the two decisions expected from them.
// Rows are filled by position, so a field added or moved here shifts the values in the table, and
// swapping the two trailing bools would still compile.
struct WorkaroundCase {
    // Printed with a failed expectation, because the loop runs on through the table and the values
    // alone would not tell which row broke.
    const char* what;
    GraphicsAPI created;
    // Kept apart from the created API: the old NVIDIA driver falls back when this is Automatic but
    // stays on D3D12 when D3D12 was chosen, while the old Intel and AMD rows fall back even with
    // D3D12 configured.
    GraphicsAPI configured;
    uint32_t vendor;
    uint64_t driver;
    // Can decide on its own: with HDR preferred and the same AMD driver, API and colour format, an
    // RX 7900 falls back and an RX 6800 does not.
    std::string name;
    bool preferHDR;
    ColorFormat colorFormat;
    // Enabled keeps the region resolve even on the NVIDIA driver where Automatic drops it, and
    // Disabled turns it off even on a driver where Automatic keeps it.
    HardwareResolve resolve;
    bool fallBack;
    bool hardwareResolve;
};

TEST(DriverWorkarounds, DecideTheFallbackAndTheRegionResolvePerVendorAndDriver) {
    const GraphicsAPI D3D12 = GraphicsAPI::D3D12;
    const GraphicsAPI Auto = GraphicsAPI::Automatic;
    const ColorFormat AutoColor = ColorFormat::Automatic;
    const HardwareResolve AutoResolve = HardwareResolve::Automatic;
    // Thresholds are tested from both sides: NVIDIA driver 0x200000000F19BD keeps the resolve and
    // the next value, 0x200000000F19BE, loses it. Moving a threshold means moving both of its
    // rows.
    const WorkaroundCase cases[] = {
        {"Intel below the fixed driver", D3D12, D3D12, 0x8086, 0x1F000000650843, "Intel", false, AutoColor,
         AutoResolve, true, true},
        {"Intel at the fixed driver", D3D12, D3D12, 0x8086, 0x1F000000650844, "Intel", false, AutoColor, AutoResolve,
         false, true},
        {"Intel on Vulkan is left alone", GraphicsAPI::Vulkan, D3D12, 0x8086, 0x1, "Intel", false, AutoColor,
         AutoResolve, false, true},
        {"NVIDIA before the bad resolve", D3D12, D3D12, 0x10DE, 0x200000000F19BD, "NVIDIA", false, AutoColor,
         AutoResolve, false, true},
        {"NVIDIA from the bad resolve", D3D12, D3D12, 0x10DE, 0x200000000F19BE, "NVIDIA", false, AutoColor,
         AutoResolve, false, false},
        {"NVIDIA resolve forced on", D3D12, D3D12, 0x10DE, 0x200000000F19BE, "NVIDIA", false, AutoColor,
         HardwareResolve::Enabled, false, true},
        {"NVIDIA resolve off stays off", D3D12, D3D12, 0x10DE, 0x200000000F19BD, "NVIDIA", false, AutoColor,
         HardwareResolve::Disabled, false, false},
        {"old NVIDIA, automatic API", D3D12, Auto, 0x10DE, 0x1E0000000E1D5A, "NVIDIA", false, AutoColor, AutoResolve,
         true, true},
        {"old NVIDIA, chosen API", D3D12, D3D12, 0x10DE, 0x1E0000000E1D5A, "NVIDIA", false, AutoColor, AutoResolve,
         false, true},
        {"newer NVIDIA, automatic API", D3D12, Auto, 0x10DE, 0x1E0000000E1D5B, "NVIDIA", false, AutoColor, AutoResolve,
         false, true},
        {"old AMD", D3D12, D3D12, 0x1002, 0x1800142B080004, "AMD Radeon RX 6800", false, AutoColor, AutoResolve, true,
         true},
        {"RX 7000 with HDR preferred, automatic", D3D12, Auto, 0x1002, 0x1800142B080005, "AMD Radeon(TM) RX 7900",
         true, AutoColor, AutoResolve, true, true},
        {"RX 7000, API chosen", D3D12, D3D12, 0x1002, 0x1800142B080005, "AMD Radeon RX 7900", true, AutoColor,
         AutoResolve, false, true},
        {"RX 7000, colour format chosen", D3D12, Auto, 0x1002, 0x1800142B080005, "AMD Radeon RX 7900", true,
         ColorFormat::High, AutoResolve, false, true},
        {"RX 6000 with HDR preferred", D3D12, Auto, 0x1002, 0x1800142B080005, "AMD Radeon RX 6800", true, AutoColor,
         AutoResolve, false, true},
        {"resolve disabled elsewhere", GraphicsAPI::Vulkan, Auto, 0x1234, 0, "lavapipe", false, AutoColor,
         HardwareResolve::Disabled, false, false},
    };
    for (const WorkaroundCase& c : cases) {
        Vexo::DriverWorkaroundInput input;
        input.createdGraphicsAPI = c.created;
        input.configuredGraphicsAPI = c.configured;
        input.vendor = c.vendor;
        input.driverVersion = c.driver;
        input.deviceName = c.name;
        input.preferHDR = c.preferHDR;
        input.internalColorFormat = c.colorFormat;
        input.hardwareResolve = c.resolve;
        const Vexo::DriverWorkarounds result = Vexo::decideDriverWorkarounds(input);
        EXPECT_EQ(result.fallBackToVulkan, c.fallBack) << c.what;
        EXPECT_EQ(result.hardwareResolve, c.hardwareResolve) << c.what;
    }
}

TEST(SetupBudgets, ThreadCountsFollowTheHardware) {
    struct Row {
        uint32_t hardware, compile, uber, stream;
    };
    // The rows fit half the hardware count, the count less two, and a quarter of it, each rounded
    // down and at least 1: 8 gives 4, 6 and 2. Rows 0 and 1 matter because an unsigned count less
    // two would wrap to a huge number there.
    const Row rows[] = {{0, 1, 1, 1}, {1, 1, 1, 1}, {3, 1, 1, 1}, {4, 2, 2, 1}, {8, 4, 6, 2}, {16, 8, 14, 4}};
    for (const Row& row : rows) {
        const Vexo::ThreadBudget budget = Vexo::threadBudget(row.hardware);
        EXPECT_EQ(budget.shaderCompileThreads, row.compile) << row.hardware;
        EXPECT_EQ(budget.shaderUberThreads, row.uber) << row.hardware;
        EXPECT_EQ(budget.textureStreamThreads, row.stream) << row.hardware;
    }
}

// 600 MiB would give 400 and is raised to the floor, while 3072 gives 2048. The expected value for
// UINT64_MAX divides before it multiplies, as doubling first would wrap; the division is exact
// because UINT64_MAX is a multiple of 3.
TEST(SetupBudgets, ReplacementPoolIsTwoThirdsOfVideoMemoryWithA512MiBFloor) {
    // The 64-bit type matters: 3072 * MiB is more than a 32-bit int can hold.
    constexpr uint64_t MiB = 1024 * 1024;
    EXPECT_EQ(Vexo::replacementPoolLimit(0), 512 * MiB);
    EXPECT_EQ(Vexo::replacementPoolLimit(600 * MiB), 512 * MiB);
    EXPECT_EQ(Vexo::replacementPoolLimit(768 * MiB), 512 * MiB); // two thirds exactly at the floor
    EXPECT_EQ(Vexo::replacementPoolLimit(3072 * MiB), 2048 * MiB);
    // No overflow for the largest sizes.
    EXPECT_EQ(Vexo::replacementPoolLimit(UINT64_MAX), UINT64_MAX / 3 * 2);
}

TEST(SetupBudgets, AnAntialiasingLevelBothFormatsCannotSampleBecomesNone) {
    using AA = UserConfiguration::Antialiasing;
    // Sample counts are single bits, so a mask built with OR lists the levels a format can be
    // sampled at.
    const uint32_t upTo4 = pravik::RenderSampleCount::COUNT_1 | pravik::RenderSampleCount::COUNT_2 |
                           pravik::RenderSampleCount::COUNT_4;
    const uint32_t upTo8 = upTo4 | pravik::RenderSampleCount::COUNT_8;
    // An unsupported level drops straight to None, not to the next lower one, although both masks
    // here contain 4 samples. The next line swaps the masks, so a check that reads just one of
    // them fails one of the two expectations.
    EXPECT_EQ(Vexo::supportedAntialiasing(AA::MSAA8X, upTo4, upTo8), AA::None);
    EXPECT_EQ(Vexo::supportedAntialiasing(AA::MSAA8X, upTo8, upTo4), AA::None);
    EXPECT_EQ(Vexo::supportedAntialiasing(AA::MSAA8X, upTo8, upTo8), AA::MSAA8X);
    EXPECT_EQ(Vexo::supportedAntialiasing(AA::MSAA4X, upTo4, upTo8), AA::MSAA4X);
    EXPECT_EQ(Vexo::supportedAntialiasing(AA::None, pravik::RenderSampleCount::COUNT_1, 1), AA::None);
}

} // namespace
} // namespace driver_workarounds_test
