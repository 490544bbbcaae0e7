// The State's operations used from outside a display list: the multisampling rebuild,
// the identifiers stamped on workloads and present records, the reset of the extended
// settings, and switching the extended command set off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/null_render_device.h"
#include "../support/rdp_fixture.h"
#include "../support/texture_cache_device.h"
#include "renderer/common/configuration.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/workload.h"

namespace state_maintenance_test {
namespace {

class StateMaintenanceTest : public test::RDPFixture {};

// The logging device comes first, so it outlives the State whose renderer made
// textures on it.
struct LoggingDeviceHolder {
    test::TextureCacheDevice device;
};
class StateMaintenanceOnLoggingDeviceTest : protected LoggingDeviceHolder, public test::RDPFixture {};

TEST_F(StateMaintenanceTest, AMultisamplingChangeRebuildsForTheNewSampleCount) {
    test::NullRenderDevice device;
    device.capabilities.sampleLocations = true;
    Vexo::UserConfiguration config;
    state.core.device = &device;
    state.core.userConfig = &config;

    config.antialiasing = Vexo::UserConfiguration::Antialiasing::MSAA4X;
    state.updateMultisampling();
    EXPECT_EQ(state.renderTargetManager.sampleCount(), 4u);
    EXPECT_EQ(state.msaaShift, 2u);
    const Vexo::RenderTargetKey key(0x100000, 320, 2, 1);
    EXPECT_EQ(state.renderTargetManager.get(key)->multisampling.sampleCount, 4u);

    // Back to one sample: the targets and the fallback depth target made for four
    // samples are gone, and the next ones are single-sampled.
    state.dummyTarget = std::make_unique<Vexo::RenderTarget>(0, 1, state.renderTargetManager.currentMultisampling(),
                                                             false);
    // Tile copies were taken from four-sample targets: they go too, ids start afresh.
    EXPECT_EQ(state.framebufferManager.findTileCopyId(40, 20), 1u);
    EXPECT_EQ(state.framebufferManager.findTileCopyId(40, 20), 2u);
    config.antialiasing = Vexo::UserConfiguration::Antialiasing::None;
    state.updateMultisampling();
    EXPECT_EQ(state.renderTargetManager.sampleCount(), 1u);
    EXPECT_EQ(state.msaaShift, 0u);
    EXPECT_EQ(state.dummyTarget, nullptr);
    EXPECT_TRUE(state.framebufferManager.tileCopies.empty());
    EXPECT_EQ(state.framebufferManager.findTileCopyId(40, 20), 1u);
    EXPECT_EQ(state.renderTargetManager.get(key)->multisampling.sampleCount, 1u);

    // Without programmable sample locations the pattern has one sample.
    device.capabilities.sampleLocations = false;
    config.antialiasing = Vexo::UserConfiguration::Antialiasing::MSAA8X;
    state.updateMultisampling();
    EXPECT_EQ(state.msaaShift, 0u);
}

TEST_F(StateMaintenanceOnLoggingDeviceTest, AMultisamplingChangeReleasesTheFramebufferRenderersDummyTextures) {
    Vexo::UserConfiguration config;
    state.core.device = &device;
    state.core.userConfig = &config;
    state.framebufferRenderer = std::make_unique<Vexo::FramebufferRenderer>(&device, nullptr);
    pravik::RenderMultisampling fourSamples;
    fourSamples.sampleCount = 4;
    state.framebufferRenderer->beginWorkload(nullptr, false, 1.0f, fourSamples);
    const auto dummies = [&] {
        std::vector<const test::TextureCacheLog::TextureRecord*> found;
        for (const auto& texture : device.log.textures) {
            if (texture.name.find("Framebuffer Renderer") != std::string::npos) {
                found.push_back(&texture);
            }
        }
        return found;
    };
    ASSERT_EQ(dummies().size(), 2u);
    EXPECT_EQ(dummies()[0]->desc.multisampling.sampleCount, 4u);

    state.updateMultisampling();
    for (const auto* texture : dummies()) {
        EXPECT_TRUE(texture->destroyed) << texture->name;
    }
    // The next workload makes them with the new count.
    state.framebufferRenderer->beginWorkload(nullptr, false, 1.0f, state.renderTargetManager.currentMultisampling());
    ASSERT_EQ(dummies().size(), 4u);
    EXPECT_EQ(dummies()[2]->desc.multisampling.sampleCount, 1u);
    EXPECT_FALSE(dummies()[2]->destroyed);
}

TEST_F(StateMaintenanceTest, StampsHandOutSuccessiveIdentifiers) {
    state.presentId = 40;
    state.workloadId = 9;
    state.debugLimits.drawCallLimit = 12;
    Vexo::Workload first, second;
    EXPECT_EQ(first.debugLimits.pairLimit, -1); // no limit until the inspector sets one
    EXPECT_EQ(first.debugLimits.drawCallLimit, -1);
    state.stampWorkload(first, false);
    EXPECT_EQ(first.debugLimits.drawCallLimit, 12);
    state.stampWorkload(second, true);
    EXPECT_EQ(first.workloadId, 10u);
    EXPECT_EQ(second.workloadId, 11u);
    EXPECT_EQ(first.presentId, 40u);
    EXPECT_EQ(second.presentId, 40u);
    EXPECT_FALSE(first.screenUpdateReplay);
    EXPECT_TRUE(second.screenUpdateReplay);

    Vexo::PresentStamp present;
    state.selectedFramebufferIndex = -1;
    state.selectedFramebufferAddress = 0x100000;
    state.stampPresent(present, true);
    EXPECT_EQ(present.presentId, 41u);
    EXPECT_EQ(present.workloadId, 11u);
    EXPECT_TRUE(present.repeat);
    EXPECT_FALSE(present.hasSelectedFramebuffer);

    state.selectedFramebufferIndex = 2;
    state.stampPresent(present, false);
    EXPECT_EQ(present.presentId, 42u);
    EXPECT_TRUE(present.hasSelectedFramebuffer);
    EXPECT_EQ(present.selectedFramebufferAddress, 0x100000u);

    // The inspector's selection and free camera travel with the stamped frame.
    state.inspectorSelectionBlock = {7, 0, 0, 0};
    state.freeCameraBlock = {1, 2, 3};
    Vexo::Workload third;
    state.stampWorkload(third, true);
    EXPECT_EQ(third.inspectorSelectionBlock, state.inspectorSelectionBlock);
    EXPECT_TRUE(third.usesFreeCamera());
}

TEST_F(StateMaintenanceTest, ResetRestoresTheExtendedSettingsAndTheFrameState) {
    state.setExtendedOffset(40, -8);
    state.setRefreshRate(30);
    state.setRenderToRAM(1);
    state.vertexTestActive = 1;
    state.setDitherNoiseStrength(0.5f);
    state.setExtendedRDRAM(true);
    rdp().extendedFlags = 5;
    rdp().extendedRectMode = 2;

    state.reset();
    EXPECT_EQ(state.extendedOffset, (Vexo::float4{8092.0f, 8092.0f, 0.0f, 0.0f}));
    EXPECT_EQ(state.refreshRate, 0xFFFF);
    EXPECT_EQ(state.renderToRAM, 0xFF);
    EXPECT_EQ(state.vertexTestActive, 0);
    EXPECT_EQ(state.ditherNoiseStrength, 1.0f);
    EXPECT_FALSE(state.extendRDRAM);
    EXPECT_EQ(rdp().extendedFlags, 0u);
    EXPECT_EQ(rdp().extendedRectMode, 0);
}

TEST_F(StateMaintenanceTest, DisablingTheExtendedOpcodeReturnsTheInterpreter) {
    state.core.interpreter = &interpreter;
    state.setExtendedOpcode(0xE4);
    EXPECT_EQ(interpreter.extendedOpcode, 0xE4);
    EXPECT_EQ(state.disableExtendedOpcode(), &interpreter);
    EXPECT_EQ(interpreter.extendedOpcode, 0);
}

} // namespace
} // namespace state_maintenance_test
