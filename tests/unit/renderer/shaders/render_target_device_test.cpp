// Render targets on lavapipe with the validation layer: growth and clears, the shader
// and hardware resolves of a four-sample target against a CPU average of its samples,
// the resolve into an outside target, and the box-filter downsample of a target made at
// a scaled size.
#include <gtest/gtest.h>

#include <array>
#include <span>

#include "gfxapi/render_pipeline_layout_builder.h"
#include "renderer/common/render_worker.h"
#include "renderer/workloads/render_target.h"
#include "renderer_spirv.h"
#include "renderer_test_shaders.h"
#include "support/library_on_device.h"
#include "support/sample_pattern.h"

namespace render_target_device_test {
namespace {

using namespace Vexo;
using pravik::RenderFormat;

// Eight is a 4 x 4 target at scale 2, and it halves evenly to 4, so the downsample test can use
// the same size.
constexpr uint32_t side = 8;

pravik::RenderMultisampling samples(uint32_t count) {
    pravik::RenderMultisampling multisampling;
    multisampling.sampleCount = count;
    return multisampling;
}

class RenderTargetDevice : public test::LibraryOnDevice {
protected:
    // The base set-up runs first because the worker is built on gpu->device. TearDown goes the
    // other way round: the worker is released before the base takes its turn.
    void SetUp() override {
        test::LibraryOnDevice::SetUp();
        worker = std::make_unique<RenderWorker>(gpu->device, "Render Target Test", pravik::RenderCommandListType::DIRECT);
    }
    void TearDown() override {
        worker.reset();
        test::LibraryOnDevice::TearDown();
    }

    // Runs the body at once inside a worker scope that ends when record returns, so capturing
    // locals by reference is fine. The tests do their read backs, uploads and pattern draws
    // between record calls, not inside a body.
    template <typename Record>
    void record(Record&& body) {
        RenderWorkerScope scope(worker.get());
        body();
    }

    // Gives every sample of a four-sample 8 x 8 colour texture its own value.
    void drawSamplePattern(pravik::RenderTexture& texture) { Vexo::test::drawSamplePattern(*gpu, texture, side, side, 4); }

    // The width is the row length of the texels passed in, which may be larger than the pattern;
    // only the first eight columns are compared. With a width of 12, red of pixel (2, 1) is at
    // byte (1 * 12 + 2) * 4 = 56.
    static void expectSampleAverage(const std::vector<uint8_t>& texels, uint32_t width) {
        for (uint32_t y = 0; y < side; y++) {
            for (uint32_t x = 0; x < side; x++) {
                for (uint32_t ch = 0; ch < 4; ch++) {
                    double sum = 0.0;
                    for (uint32_t k = 0; k < 4; k++) {
                        sum += Vexo::test::patternTexel(x, y, k)[ch];
                    }
                    // One step of tolerance leaves room for the rounding of the average to eight
                    // bits.
                    EXPECT_NEAR(texels[(y * width + x) * 4 + ch], sum / 4.0, 1.0) << x << "," << y << " channel " << ch;
                }
            }
        }
    }

    std::unique_ptr<RenderWorker> worker;
};

TEST_F(RenderTargetDevice, GrowsOnlyAndClearsToOpaqueBlack) {
    RenderTarget target(0x100, RenderTarget::UsageColor, samples(1), false);
    record([&] {
        EXPECT_TRUE(target.resize(worker.get(), 4, 4));
        target.clearColor(worker.get());
    });
    // Each dimension keeps its larger value: 2 x 4 fits in 4 x 4 and changes nothing, while 8 x 2
    // widens the target to 8 x 4 without lowering it. The second clear comes after the growth
    // because the read back below checks the whole 8 x 4 area.
    record([&] {
        EXPECT_FALSE(target.resize(worker.get(), 2, 4));
        EXPECT_TRUE(target.resize(worker.get(), 8, 2));
        target.clearColor(worker.get());
    });
    EXPECT_EQ(target.width, 8u);
    EXPECT_EQ(target.height, 4u);
    const std::vector<uint8_t> texels = gpu->readBack(*target.texture, 8, 4, 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        EXPECT_EQ(texels[i], 0);
        EXPECT_EQ(texels[i + 3], 255) << "texel " << i / 4;
    }

    RenderTarget depth(0x200, RenderTarget::UsageDepth, samples(4), false);
    record([&] {
        depth.resize(worker.get(), 4, 4);
        depth.clearDepth(worker.get());
    });
    EXPECT_EQ(depth.dirty, 1);
    EXPECT_FALSE(depth.usesResolve());
}

TEST_F(RenderTargetDevice, ShaderAndHardwareResolvesAverageTheSamples) {
    ASSERT_NE(library->textureCopyMS.pipeline, nullptr);
    for (bool hardware : {false, true}) {
        SCOPED_TRACE(hardware ? "hardware resolve" : "shader resolve");
        RenderTarget target(0x100, RenderTarget::UsageColor, samples(4), false);
        // The resize has a record of its own because the pattern is drawn straight into
        // target.texture, which must exist by then.
        record([&] { target.resize(worker.get(), side, side); });
        drawSamplePattern(*target.texture);
        // The pattern went into the texture without passing through the target, so the dirty flag
        // is set by hand. The check for 0 below then shows that the resolve cleared it.
        target.markDirty();
        // The switch belongs to the library, not the target, so it is put back as soon as the
        // resolve is recorded.
        library->hardwareResolve = hardware;
        record([&] { target.resolveTarget(worker.get(), library.get()); });
        library->hardwareResolve = false;
        EXPECT_EQ(target.dirty, 0);
        expectSampleAverage(gpu->readBack(*target.resolvedTexture, side, side, 4), side);
    }
}

TEST_F(RenderTargetDevice, ResolveIntoAnOutsideTargetCoversTheCommonRegion) {
    RenderTarget multisampled(0x100, RenderTarget::UsageColor, samples(4), false);
    record([&] { multisampled.resize(worker.get(), side, side); });
    drawSamplePattern(*multisampled.texture);
    // Set by hand after the resize, so the texture stays 8 x 8; the values are there to be found
    // on the outside target after the resolve.
    multisampled.resolutionScale = {2.0f, 2.0f};
    multisampled.downsampleMultiplier = 2;

    RenderTarget outside(0x100, RenderTarget::UsageColor, samples(1), false);
    record([&] {
        outside.resize(worker.get(), side + 4, side);
        // The target is 12 wide and the source 8, so columns 8 to 11 show only this clear. It has
        // to come before the resolve, or it would wipe the resolved pixels.
        outside.clearColor(worker.get());
        outside.resolveFromTarget(worker.get(), &multisampled, library.get());
    });
    EXPECT_EQ(outside.resolutionScale[0], 2.0f);
    EXPECT_EQ(outside.downsampleMultiplier, 2u);
    const std::vector<uint8_t> texels = gpu->readBack(*outside.texture, side + 4, side, 4);
    expectSampleAverage(texels, side + 4);
    // Past the source's width the clear stays.
    EXPECT_EQ(texels[((side - 1) * (side + 4) + side + 2) * 4 + 3], 255);
    // The texel looked at is column 10 of row 7, which is index 7 * 12 + 10 = 94.
    EXPECT_EQ(texels[((side - 1) * (side + 4) + side + 2) * 4 + 0], 0);
}

TEST_F(RenderTargetDevice, DownsampleBoxFiltersATargetMadeAtAScaledSize) {
    const ScaledSize size = RenderTarget::computeScaledSize(4, 4, {2.0f, 2.0f});
    ASSERT_EQ(size.width, side);
    ASSERT_EQ(size.height, side);
    RenderTarget target(0x100, RenderTarget::UsageColor, samples(1), false);
    record([&] { target.resize(worker.get(), size.width, size.height); });
    std::vector<uint8_t> texels(side * side * 4);
    for (uint32_t i = 0; i < texels.size(); i++) {
        // The remainder fits a byte and neighbouring values differ widely, so a filter that picked
        // one texel or the wrong block would show.
        texels[i] = uint8_t((i * 37) % 251);
    }
    gpu->upload(*target.texture, RenderFormat::R8G8B8A8_UNORM, side, side, texels.data(), 4);
    target.downsampleMultiplier = 2;
    record([&] { target.downsample(worker.get(), library.get()); });
    ASSERT_NE(target.downsampledTexture, nullptr);
    const std::vector<uint8_t> result = gpu->readBack(*target.downsampledTexture, side / 2, side / 2, 4);
    for (uint32_t y = 0; y < side / 2; y++) {
        for (uint32_t x = 0; x < side / 2; x++) {
            for (uint32_t ch = 0; ch < 4; ch++) {
                double sum = 0.0;
                for (uint32_t dy = 0; dy < 2; dy++) {
                    for (uint32_t dx = 0; dx < 2; dx++) {
                        // For red of result texel (0, 0) the bytes are 0, 4, 32 and 36, holding 0,
                        // 148, 180 and 77. Their average is 101.25, so 101 or 102 passes.
                        sum += texels[((y * 2 + dy) * side + x * 2 + dx) * 4 + ch];
                    }
                }
                EXPECT_NEAR(result[(y * (side / 2) + x) * 4 + ch], sum / 4.0, 1.0) << x << "," << y;
            }
        }
    }
}

// A cleared depth of 1.0 is the depth word 0xFFFC, read as 16-bit RGBA (31, 31, 30, 0);
// opaque black as a 16-bit word is 0x0001, whose depth is 0, read back as all zero.
TEST_F(RenderTargetDevice, ColourAndDepthCopiesConvertThroughTheConsolesWords) {
    RenderTarget depth(0x200, RenderTarget::UsageDepth, samples(1), false);
    RenderTarget fromDepth(0x100, RenderTarget::UsageColor, samples(1), false);
    RenderTarget black(0x300, RenderTarget::UsageColor, samples(1), false);
    RenderTarget throughDepth(0x400, RenderTarget::UsageColor, samples(1), false);
    record([&] {
        for (RenderTarget* target : {&depth, &fromDepth, &black, &throughDepth}) {
            target->resize(worker.get(), 4, 4);
        }
        depth.clearDepth(worker.get());
        fromDepth.clearColor(worker.get());
        // Only the left two columns are copied, so the right two must still hold the opaque black
        // of the clear.
        fromDepth.copyFromTarget(worker.get(), &depth, 0, 0, 2, 4, library.get());
    });
    const std::vector<uint8_t> converted = gpu->readBack(*fromDepth.texture, 4, 4, 4);
    for (uint32_t y = 0; y < 4; y++) {
        for (uint32_t x = 0; x < 4; x++) {
            const uint8_t* texel = &converted[(y * 4 + x) * 4];
            // Five-bit channels widen by repeating their top bits: 31 becomes 255, and 30 becomes
            // (30 << 3) | (30 >> 2) = 247. The word's low bit is 0, hence alpha 0.
            const std::array<uint8_t, 4> expected =
                x < 2 ? std::array<uint8_t, 4>{255, 255, 247, 0} : std::array<uint8_t, 4>{0, 0, 0, 255};
            EXPECT_EQ((std::array<uint8_t, 4>{texel[0], texel[1], texel[2], texel[3]}), expected) << x << "," << y;
        }
    }

    // This overwrites the depth target, so it follows the read back of the first conversion.
    // Clearing throughDepth to alpha 255 beforehand means that all zeroes can only come from the
    // copy.
    record([&] {
        black.clearColor(worker.get());
        depth.copyFromTarget(worker.get(), &black, 0, 0, 4, 4, library.get());
        throughDepth.clearColor(worker.get());
        throughDepth.copyFromTarget(worker.get(), &depth, 0, 0, 4, 4, library.get());
    });
    for (uint8_t channel : gpu->readBack(*throughDepth.texture, 4, 4, 4)) {
        EXPECT_EQ(channel, 0);
    }
}

} // namespace
} // namespace render_target_device_test
