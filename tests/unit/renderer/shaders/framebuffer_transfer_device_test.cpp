// Framebuffer transfers on lavapipe with the validation layer: emulated-RAM bytes
// uploaded, drawn into a render target and read back; changed pixels counted against
// the previous upload; readbacks dithered exactly as the console would.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "renderer/common/render_worker.h"
#include "renderer/shaders/framebuffer_shader_blocks.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/framebuffer_transfer.h"
#include "renderer/workloads/render_target.h"
#include "support/library_on_device.h"
#include "support/pixel_conversions_reference.h"

namespace framebuffer_transfer_device_test {
namespace {

using namespace Vexo;

constexpr uint32_t Siz16 = 2;
constexpr uint32_t Siz32 = 3;
constexpr uint32_t FmtRGBA = 0;
constexpr uint32_t width = 8;
constexpr uint32_t height = 4;

// A 16-bit RGBA framebuffer in the console's byte order, the coverage bit varying too.
std::vector<uint8_t> rgba16Framebuffer(uint32_t w, uint32_t h) {
    std::vector<uint8_t> bytes(w * h * 2);
    for (uint32_t i = 0; i < w * h; i++) {
        const auto word = uint16_t((i * 2654435761u) >> 7);
        bytes[i * 2] = uint8_t(word >> 8);
        bytes[i * 2 + 1] = uint8_t(word);
    }
    return bytes;
}

class TransferDevice : public test::LibraryOnDevice {
protected:
    void SetUp() override {
        test::LibraryOnDevice::SetUp();
        ASSERT_NE(library->fbChangesDecodeAll.pipeline, nullptr);
        ASSERT_NE(library->fbEncodeColor.pipeline, nullptr);
        ASSERT_NE(library->fbChangesDrawColor.pipeline, nullptr);
        worker = std::make_unique<RenderWorker>(gpu->device, "Transfer Test", pravik::RenderCommandListType::DIRECT);
    }
    void TearDown() override {
        targets.clear();
        pool.reset();
        transfer.reset();
        worker.reset();
        test::LibraryOnDevice::TearDown();
    }

    template <typename Record>
    void record(Record&& body) {
        RenderWorkerScope scope(worker.get());
        body();
    }

    uint32_t upload(FramebufferChange*& change, uint32_t w, uint32_t h, uint32_t siz,
                    const std::vector<uint8_t>& bytes) {
        uint32_t changed = 0;
        record([&] {
            change = pool->use(worker.get(), FramebufferChange::TypeColor, w, h, false);
            changed = transfer->writeChanges(worker.get(), change, w, h, 0, siz, FmtRGBA, bytes.data(), false,
                                             library.get());
        });
        return changed;
    }

    // A colour target at `scale` holding the change drawn over a cleared image. Targets
    // share the library's four samples, which the change drawing is built for.
    RenderTarget* targetWith(const FramebufferChange& change, uint32_t w, uint32_t h, float scale) {
        return targetWith(change, w, h, {scale, scale});
    }
    RenderTarget* targetWith(const FramebufferChange& change, uint32_t w, uint32_t h, std::array<float, 2> scale) {
        pravik::RenderMultisampling multisampling;
        multisampling.sampleCount = 4;
        targets.push_back(std::make_unique<RenderTarget>(0x1000, RenderTarget::UsageColor, multisampling, false));
        RenderTarget* target = targets.back().get();
        record([&] {
            const ScaledSize size = RenderTarget::computeScaledSize(w, h, scale);
            target->resize(worker.get(), size.width, size.height);
            target->resolutionScale = scale;
            target->clearColor(worker.get());
            target->copyFromChanges(worker.get(), change, w, h, 0, library.get());
        });
        return target;
    }

    void depthRoundTrip(std::array<float, 2> scale);

    std::vector<uint8_t> readBack(RenderTarget* target, uint32_t w, uint32_t rows, uint32_t siz,
                                  uint32_t ditherPattern) {
        record([&] {
            transfer->readTarget(worker.get(), target, w, 0, rows, siz, FmtRGBA, ditherPattern, 0, library.get());
        });
        std::vector<uint8_t> out(imageBytes(w, rows, siz));
        transfer->copyReadback(0, rows, w, siz, out.data());
        return out;
    }

    std::unique_ptr<RenderWorker> worker;
    std::unique_ptr<FramebufferChangePool> pool = std::make_unique<FramebufferChangePool>();
    std::unique_ptr<FramebufferTransfer> transfer = std::make_unique<FramebufferTransfer>();
    std::vector<std::unique_ptr<RenderTarget>> targets;
};

TEST_F(TransferDevice, BytesSurviveTheRoundTripThroughATarget) {
    const std::vector<uint8_t> original = rgba16Framebuffer(width, height);
    FramebufferChange* change = nullptr;
    EXPECT_EQ(upload(change, width, height, Siz16, original), width * height) << "nothing to compare with yet";

    // At scale 1 the undithered readback gives back the bytes themselves ...
    RenderTarget* native = targetWith(*change, width, height, 1.0f);
    EXPECT_EQ(readBack(native, width, height, Siz16, 3), original);
    // ... and uploading them again right after the readback finds no change.
    FramebufferChange* unchanged = nullptr;
    EXPECT_EQ(upload(unchanged, width, height, Siz16, original), 0u);

    // At scale 2 every pixel covers a 2 x 2 block of the target; the readback filters the
    // blocks back to native pixels, and the bytes come back exactly.
    RenderTarget* scaled = targetWith(*change, width, height, 2.0f);
    EXPECT_EQ(scaled->width, width * 2);
    EXPECT_EQ(readBack(scaled, width, height, Siz16, 3), original);
    EXPECT_EQ(scaled->downsampledMultiplier, 2u);

    // Unequal scales are read at the target's resolution: each native pixel from the
    // texel under its centre in the picture drawn at the smaller scale, centred.
    for (const std::array<float, 2> scale : {std::array<float, 2>{2.0f, 1.0f}, std::array<float, 2>{1.0f, 3.0f}}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale[0] << " x " << scale[1]);
        RenderTarget* unequal = targetWith(*change, width, height, scale);
        EXPECT_EQ(readBack(unequal, width, height, Siz16, 3), original);
    }
}

TEST_F(TransferDevice, ChangedPixelsAreCountedAgainstThePreviousUpload) {
    const std::vector<uint8_t> original = rgba16Framebuffer(width, height);
    FramebufferChange* change = nullptr;
    upload(change, width, height, Siz16, original);
    EXPECT_EQ(upload(change, width, height, Siz16, original), 0u) << "an identical upload changes nothing";

    // Around a quarter of the framebuffer, where a CPU redraw makes the renderer drop it.
    const uint32_t quarterBytes = imageBytes(width, height, Siz16) >> 2;
    for (uint32_t changedPixels : {1u, quarterBytes / 2 - 1, quarterBytes / 2, width * height}) {
        SCOPED_TRACE(testing::Message() << changedPixels << " pixels changed");
        upload(change, width, height, Siz16, original);
        std::vector<uint8_t> edited = original;
        for (uint32_t i = 0; i < changedPixels; i++) {
            edited[i * 2 + 1] ^= 0x40; // one bit of one byte per pixel
        }
        const uint32_t counted = upload(change, width, height, Siz16, edited);
        EXPECT_EQ(counted, changedPixels);
        const uint32_t changedBytes = (counted << Siz16) >> 1;
        EXPECT_EQ(changedBytes >= quarterBytes, changedPixels >= quarterBytes / 2);
    }
}

// 16-bit readbacks of 8-bit channels: each channel drops to 5 bits and goes one step up
// (at most to 31) where its low three bits exceed the pattern's value; the coverage bit
// follows alpha modulo 8.
TEST_F(TransferDevice, ReadbacksDitherWithTheMagicSquareAndBayerPatterns) {
    constexpr std::array<uint32_t, 16> magicSquare = {0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0};
    constexpr std::array<uint32_t, 16> bayer = {0, 4, 1, 5, 4, 0, 5, 1, 3, 7, 2, 6, 7, 3, 6, 2};
    std::vector<uint8_t> rgba32(width * height * 4);
    for (uint32_t i = 0; i < rgba32.size(); i++) {
        rgba32[i] = uint8_t(i * 53 + 250); // includes channels near 255, where the step saturates
    }
    FramebufferChange* change = nullptr;
    upload(change, width, height, Siz32, rgba32);
    RenderTarget* target = targetWith(*change, width, height, 1.0f);

    for (uint32_t pattern : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "pattern " << pattern);
        const std::array<uint32_t, 16>& matrix = pattern == 0 ? magicSquare : bayer;
        const std::vector<uint8_t> words = readBack(target, width, height, Siz16, pattern);
        for (uint32_t y = 0; y < height; y++) {
            for (uint32_t x = 0; x < width; x++) {
                const uint8_t* texel = &rgba32[(y * width + x) * 4];
                const uint32_t dither = matrix[(y % 4) * 4 + (x % 4)];
                const auto channel = [&](uint32_t c) {
                    return std::min((texel[c] >> 3) + ((texel[c] & 7u) > dither ? 1u : 0u), 31u);
                };
                const uint32_t coverage = (texel[3] % 8) >= 4 ? 1 : 0;
                const uint32_t expected = (channel(0) << 11) | (channel(1) << 6) | (channel(2) << 1) | coverage;
                const uint32_t i = (y * width + x) * 2;
                EXPECT_EQ((uint32_t(words[i]) << 8) | words[i + 1], expected) << x << "," << y;
            }
        }
    }
}

// Depth framebuffers take the depth road: decoded to depths, drawn into a four-sample
// depth target through its dummy colour image, and encoded back from the samples.
TEST_F(TransferDevice, DepthWordsSurviveTheRoundTripThroughADepthTarget) {
    ASSERT_NE(library->fbChangesDrawDepth.pipeline, nullptr);
    ASSERT_NE(library->fbEncodeDepthMS.pipeline, nullptr);
    // At native size and at the target's own resolution when it is drawn larger, with
    // the picture centred along the larger scale.
    for (const std::array<float, 2> scale : {std::array<float, 2>{1.0f, 1.0f}, std::array<float, 2>{2.0f, 2.0f},
                                             std::array<float, 2>{3.0f, 2.0f}}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale[0] << " x " << scale[1]);
        depthRoundTrip(scale);
    }
}

void TransferDevice::depthRoundTrip(std::array<float, 2> scale) {
    transfer->reset(); // each round trip reads back into the first slot
    std::vector<uint8_t> original(width * height * 2);
    for (uint32_t i = 0; i < width * height; i++) {
        // Exponents 0 to 7 with varied mantissas; the two delta z bits are not stored.
        const auto word = uint16_t((((i % 8) << 13) | ((i * 0x2F5u) & 0x1FFC)));
        original[i * 2] = uint8_t(word >> 8);
        original[i * 2 + 1] = uint8_t(word);
    }
    pravik::RenderMultisampling multisampling;
    multisampling.sampleCount = 4;
    RenderTarget depth(0x2000, RenderTarget::UsageDepth, multisampling, false);
    record([&] {
        FramebufferChange* change = pool->use(worker.get(), FramebufferChange::TypeDepth, width, height, false);
        transfer->writeChanges(worker.get(), change, width, height, 0, Siz16, PixelFormat::Depth, original.data(),
                               true, library.get());
        const ScaledSize size = RenderTarget::computeScaledSize(width, height, scale);
        depth.resize(worker.get(), size.width, size.height);
        depth.resolutionScale = scale;
        depth.clearDepth(worker.get());
        depth.copyFromChanges(worker.get(), *change, width, height, 0, library.get());
        transfer->readTarget(worker.get(), &depth, width, 0, height, Siz16, PixelFormat::Depth, 0, 0, library.get());
    });
    std::vector<uint8_t> out(original.size());
    transfer->copyReadback(0, height, width, Siz16, out.data());
    // The depths come back; the delta z bits are those of their slope to the neighbours.
    const auto depthAt = [&](uint32_t x, uint32_t y) {
        const uint32_t i = y * width + x;
        return pixel_reference::decodeDepth((original[i * 2] << 8) | original[i * 2 + 1]);
    };
    for (uint32_t i = 0; i < width * height; i++) {
        const uint32_t deltaZ = pixel_reference::deltaZBits(depthAt, i % width, i / width, width, height);
        EXPECT_EQ((out[i * 2] << 8) | out[i * 2 + 1], ((original[i * 2] << 8) | original[i * 2 + 1]) | deltaZ)
            << "pixel " << i;
    }
}

} // namespace
} // namespace framebuffer_transfer_device_test
