// The renderer state as built, set up and reset: its initial values, the RSP's and
// RDP's reset values, multisampling, interrupts, the return stack and the settings
// of the extended commands.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "../support/console_ram.h"
#include "../support/null_render_device.h"
#include "renderer/common/configuration.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/shared_resources.h"
#include "temp_folder.h"

namespace state_test {
namespace {

// Checks a renderer state on its own: each test gets a fresh state over emulated RAM and an
// interrupt word, calls one operation and compares the fields it leaves behind. The interrupt
// callback is a lambda without captures, turned into a plain function pointer by the unary plus,
// so it can only report through this file-level counter. The fixture zeroes the counter for each
// test, which keeps the counts independent of test order. Most expectations are literal values, so
// changing a default in the renderer means changing it here too.
int interruptChecks;

class StateTest : public testing::Test {
protected:
    StateTest() { interruptChecks = 0; }

    // Declaration order matters here: members are built from top to bottom and destroyed in
    // reverse. The state receives pointers to the RAM and the interrupt word, so both must come
    // before it and outlive it.
    test::ConsoleRam ram;
    uint32_t miInterrupt = 0;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] { ++interruptChecks; }};
};

TEST_F(StateTest, AFreshStateHoldsItsInitialValues) {
    EXPECT_EQ(state.dirtyAttributes, 0x0FFFFFFFu);
    EXPECT_TRUE(state.checkFramebuffersPending);
    EXPECT_EQ(state.refreshRate, 0xFFFF);
    EXPECT_EQ(state.renderToRAM, 0xFF);
    EXPECT_EQ(state.ditherNoiseStrength, 1.0f);
    EXPECT_FALSE(state.extendRDRAM);
    EXPECT_EQ(state.extendedOffset, (Vexo::float4{8092.0f, 8092.0f, 0.0f, 0.0f}));
    EXPECT_EQ(state.vertexTestActive, 0);
    EXPECT_EQ(state.msaaShift, 0u);
    EXPECT_EQ(state.displayListAddress, 0u);
    EXPECT_EQ(state.displayListCounter, 0u);
    EXPECT_FALSE(state.hasLights);
    // Both processors hold a pointer back to the state that owns them, so the address has to be
    // that of this very object and not of a temporary one.
    EXPECT_EQ(state.rsp->state, &state);
    EXPECT_EQ(state.rdp->state, &state);

    const Vexo::DrawCall& drawCall = state.drawCall;
    // The index range starts inverted, minimum at the top and maximum at 0, which stands for no
    // index yet. Whatever 16-bit index comes first is a valid new minimum and maximum: 5 would
    // give the range 5 to 5.
    EXPECT_EQ(drawCall.minWorldIndex, 0xFFFF);
    EXPECT_EQ(drawCall.maxWorldIndex, 0);
    EXPECT_EQ(drawCall.triangleCount, 0u);
    EXPECT_TRUE(drawCall.rect.isEmpty() && drawCall.rect.isNull());
    EXPECT_EQ(drawCall.rect, Vexo::FixedRect());
    EXPECT_EQ(drawCall.scissorRect, Vexo::FixedRect());
    EXPECT_EQ(drawCall.rectLeftOrigin, 0x800);
    EXPECT_EQ(drawCall.rectRightOrigin, 0x800);
    EXPECT_EQ(drawCall.scissorLeftOrigin, 0x800);
    EXPECT_EQ(drawCall.scissorRightOrigin, 0x800);
    EXPECT_EQ(drawCall.combine.L, 0u);
    EXPECT_EQ(drawCall.otherMode.high, 0u);
    EXPECT_EQ(drawCall.attributesChanged, 0u);
}

TEST_F(StateTest, TheRSPStartsEveryTaskFromItsResetValues) {
    // The fields below get values that differ from their reset values, so one that reset() forgets
    // shows up in the first pass. That is why fogChanged goes to 0 while forceBranch goes to 1.
    Vexo::RSP& rsp = *state.rsp;
    // What a task leaves behind.
    rsp.modelViewStackSize = 5;
    rsp.otherModeStack[0] = {1, 2};
    rsp.geometryModeStack[0] = 0;
    rsp.segments[3] = 0x1234;
    rsp.clipRatio = {2, 2, -2, -2};
    rsp.projectionIndex = 4;
    rsp.modelViewGroupStackSize = 9;
    rsp.modelViewGroupStack[0].id = 7;
    rsp.worldPreMatrix[0][1] = 3.0f;
    rsp.viewportOrigin = 12;
    rsp.forceBranch = 1;
    rsp.fogChanged = 0;
    rsp.usedVertexMask.set(17);

    // Pass 0 checks the dirtied RSP after reset(). At its end the RSP is replaced by a newly built
    // one, which pass 1 checks against the same expectations without calling reset(), so the
    // constructor and reset() cannot drift apart.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "after a task" : "as built");
        if (pass == 0) {
            rsp.reset();
        }
        EXPECT_EQ(rsp.modelViewStackSize, 1);
        EXPECT_EQ(rsp.projectionStackSize, 1);
        EXPECT_EQ(rsp.viewportStackSize, 1);
        EXPECT_EQ(rsp.geometryModeStackSize, 1);
        EXPECT_EQ(rsp.otherModeStackSize, 1);
        EXPECT_EQ(rsp.otherModeStack[0].low, 0u);
        EXPECT_EQ(rsp.otherModeStack[0].high, 0x00080CFFu);
        EXPECT_EQ(rsp.geometryModeStack[0], 0x00800000u);
        EXPECT_EQ(rsp.segments[3], 0u);
        EXPECT_EQ(rsp.clipRatio, (std::array<int16_t, 4>{1, 1, -1, -1}));
        EXPECT_EQ(rsp.projectionIndex, -1);
        EXPECT_EQ(rsp.fogChanged, 1);
        EXPECT_EQ(rsp.lookAtChanged, 1);
        EXPECT_EQ(rsp.lightsChanged, 0);
        EXPECT_TRUE(rsp.usedVertexMask.none());
        EXPECT_EQ(rsp.viewportOrigin, 0x0800);
        EXPECT_EQ(rsp.viewportOrigins[0], 0x0800);
        EXPECT_EQ(rsp.modelViewGroupStackSize, 1);
        EXPECT_EQ(rsp.projectionGroupStackSize, 1);
        for (const Vexo::MatrixGroup* group : {&rsp.modelViewGroupStack[0], &rsp.projectionGroupStack[0]}) {
            EXPECT_EQ(group->id, 0xFFFFFFFFu);
            // The flags are compared as raw bytes, 16 of them, so reordering or resizing the flag
            // fields breaks this check even when their values stay the same.
            const uint8_t expected[] = {1, 2, 2, 2, 2, 2, 0, 0, 2, 2, 1, 0, 0, 0, 0, 0};
            EXPECT_EQ(std::memcmp(&group->flags, expected, sizeof expected), 0);
        }
        EXPECT_EQ(rsp.worldPreMatrix, Vexo::float4x4::identity());
        EXPECT_EQ(rsp.invWorldExtraMatrix, Vexo::float4x4::identity());
        EXPECT_EQ(rsp.worldRotation[2], (Vexo::float4{0.0f, 0.0f, 1.0f, 0.0f}));
        EXPECT_EQ(rsp.forceBranch, 0);
        // The RSP is built with the same values it is reset to.
        if (pass == 0) {
            // Assigning into the existing object keeps its address, so the reference above and the
            // state's own pointer remain valid for the second pass.
            rsp = Vexo::RSP(&state);
        }
    }
    // Built anew, the deeper matrix-group entries are cleared too.
    EXPECT_EQ(rsp.modelViewGroupStack[1].id, 0u);
}

TEST_F(StateTest, SetupTakesTheSampleCountOfTheAntialiasingSetting) {
    // Only the capabilities are asked for here.
    test::NullRenderDevice device;
    device.capabilities.sampleLocations = true;
    Vexo::UserConfiguration user;
    Vexo::SharedResources shared;
    shared.usesHDR = true;
    Vexo::Core core;
    core.device = &device;
    core.userConfig = &user;
    core.shared = &shared;

    const struct {
        Vexo::UserConfiguration::Antialiasing setting;
        bool sampleLocations;
        // The base-2 logarithm of the sample count: 8 samples give 3, a single sample gives 0.
        uint32_t shift;
    } cases[] = {
        {Vexo::UserConfiguration::Antialiasing::None, true, 0},
        {Vexo::UserConfiguration::Antialiasing::MSAA2X, true, 1},
        {Vexo::UserConfiguration::Antialiasing::MSAA4X, true, 2},
        {Vexo::UserConfiguration::Antialiasing::MSAA8X, true, 3},
        // Without custom sample positions the description has a single sample.
        {Vexo::UserConfiguration::Antialiasing::MSAA8X, false, 0},
    };
    // One state is set up again for each case, so setup() must work the shift out afresh. The last
    // case shows it: the shift is 3 from the case before and has to fall back to 0 once the
    // capability is gone.
    for (const auto& test : cases) {
        user.antialiasing = test.setting;
        device.capabilities.sampleLocations = test.sampleLocations;
        state.setup(core);
        EXPECT_EQ(state.msaaShift, test.shift) << static_cast<int>(test.setting);
    }
    // Follows from usesHDR, set in the shared resources before setup() ran.
    EXPECT_TRUE(state.renderTargetManager.usesHighPrecision());
    EXPECT_NE(state.framebufferRenderer, nullptr);
    EXPECT_EQ(state.core.userConfig, &user);
}

TEST_F(StateTest, TheInterruptsRaiseTheirBitAndCheckOnce) {
    // Bits 1 and 4 are already pending and must survive. The DP interrupt adds 0x20, giving 0x32,
    // and the SP interrupt then adds 0x01, giving 0x33.
    miInterrupt = 0x12;
    state.signalDPInterrupt();
    EXPECT_EQ(miInterrupt, 0x32u);
    EXPECT_EQ(interruptChecks, 1);
    state.signalSPInterrupt();
    EXPECT_EQ(miInterrupt, 0x33u);
    EXPECT_EQ(interruptChecks, 2);
}

TEST_F(StateTest, TheReturnStackPopsLastInFirstOutAndNullWhenEmpty) {
    EXPECT_EQ(state.popReturnAddress(), nullptr);
    // These pointers serve only as distinct values to compare; the test never reads a display list
    // through them.
    auto* first = reinterpret_cast<Vexo::DisplayList*>(ram.rdram() + 0x100);
    auto* second = reinterpret_cast<Vexo::DisplayList*>(ram.rdram() + 0x200);
    EXPECT_TRUE(state.pushReturnAddress(first));
    EXPECT_TRUE(state.pushReturnAddress(second));
    EXPECT_EQ(state.popReturnAddress(), second);
    EXPECT_EQ(state.popReturnAddress(), first);
    EXPECT_EQ(state.popReturnAddress(), nullptr);
}

TEST_F(StateTest, TheExtendedOffsetIsInPixelsFromQuarterPixels) {
    // Four units make a pixel: -4 becomes -1.0 and 6 becomes 1.5, so the sign and the fraction are
    // both kept.
    state.setExtendedOffset(-4, 6);
    EXPECT_EQ(state.extendedOffset, (Vexo::float4{-1.0f, 1.5f, 0.0f, 0.0f}));
}

TEST_F(StateTest, ResettingTheDrawCallMarksEveryAttributeAndKeepsKeyAndConvert) {
    state.drawCall.rdpParams.keyCenter = {0.5f, 0.25f, 0.125f};
    state.drawCall.rdpParams.keyWidth[2] = 0x1A0;
    state.drawCall.rdpParams.convertK[5] = 9;
    state.drawCall.rdpParams.primColor = {1.0f, 1.0f, 1.0f, 1.0f};
    state.drawCall.fillColor = 7;
    state.drawCall.callIndex = 12;
    state.drawCall.triangleCount = 5;
    // Cleared first, so the full mask of 28 bits seen afterwards can only come from
    // resetDrawCall().
    state.dirtyAttributes = 0;

    state.resetDrawCall();
    EXPECT_EQ(state.dirtyAttributes, 0x0FFFFFFFu);
    EXPECT_EQ(state.drawCall.rdpParams.keyCenter, (Vexo::float3{0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(state.drawCall.rdpParams.keyWidth[2], 0x1A0u);
    EXPECT_EQ(state.drawCall.rdpParams.convertK[5], 9);
    EXPECT_EQ(state.drawCall.rdpParams.primColor, Vexo::float4{});
    EXPECT_EQ(state.drawCall.fillColor, 0u);
    EXPECT_EQ(state.drawCall.triangleCount, 0u);
    // The call index survives the reset as well, along with the key and convert values, while the
    // triangle count beside it returns to 0.
    EXPECT_EQ(state.drawCall.callIndex, 12u);
}

TEST_F(StateTest, DumpingRDRAMWritesOneByteLessThanTheImage) {
    test::TempFolder folder("vexo-state-");
    ram.rdram()[0] = 0xAB;
    // Offset 0x7FFFFE is the last one the dump contains. The RAM byte at 0x7FFFFF, the final one
    // of 8 MiB, is left out, hence a file of 0x7FFFFF bytes.
    ram.rdram()[0x7FFFFE] = 0xCD;
    const auto path = folder.path() / "rdram.bin";
    state.dumpRDRAM(path);
    // An assertion that stops the test, since the reads below rely on a file of this length.
    ASSERT_EQ(std::filesystem::file_size(path), 0x7FFFFFu);
    std::ifstream file(path, std::ios::binary);
    char first = 0;
    file.read(&first, 1);
    // The cast is needed where char is signed: 0xAB would be read as -85 and never equal 171.
    EXPECT_EQ(static_cast<uint8_t>(first), 0xAB);
    file.seekg(0x7FFFFE);
    char last = 0;
    file.read(&last, 1);
    EXPECT_EQ(static_cast<uint8_t>(last), 0xCD);

    // A path that cannot be opened writes nothing and is no failure.
    state.dumpRDRAM(folder.path() / "missing" / "rdram.bin");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

} // namespace
} // namespace state_test
