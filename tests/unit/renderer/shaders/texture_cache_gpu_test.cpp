// The texture cache's upload pass on lavapipe: TMEM images queued through the cache are
// copied on the copy queue, decoded by the library's decoder on the direct queue after
// the copy semaphore, and the published RGBA texture reads back as the texels the TMEM
// bytes encode.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "compute_fixture.h"
#include "renderer/common/render_worker.h"
#include "renderer/textures/texture_cache.h"

namespace texture_cache_gpu_test {
namespace {

using namespace Vexo;
using namespace Vexo::shader_test;

using RGBA8 = std::array<uint8_t, 4>;

std::vector<RGBA8> readRGBA(RenderDevice& device, RenderTexture& texture, uint32_t width, uint32_t height) {
    std::unique_ptr<RenderBuffer> readback = device.createBuffer(
        {uint64_t(width) * height * 4, RenderHeapType::READBACK, RenderBufferFlag::NONE, false});
    Commands commands(device);
    commands.run([&](RenderCommandList& list) { recordTextureReadback(list, texture, *readback, width, height); });
    return readBack<RGBA8>(*readback, size_t(width) * height);
}

TEST(TextureCacheGpu, QueuedTMEMIsDecodedToTheExpectedRGBA) {
    RenderDevice* device = testDevice();
    ASSERT_NE(device, nullptr);
    const ShaderLibrary& library = sharedShaderLibrary();

    std::vector<uint8_t> tmem(4096, 0);
    // An 8-bit intensity tile of 4 x 2 at byte 0, rows 8 bytes apart: the odd row's
    // texels sit in the second half of its 64-bit word.
    const uint8_t row0[] = {10, 20, 30, 40};
    const uint8_t row1[] = {50, 60, 70, 80};
    std::copy(std::begin(row0), std::end(row0), tmem.begin());
    std::copy(std::begin(row1), std::end(row1), tmem.begin() + 12);
    TileDescriptor intensity;
    intensity.fmt = 4;
    intensity.siz = 1;
    intensity.line = 1;
    // A 16-bit RGBA tile of 2 x 1 at byte 256: red, then blue, both opaque (big-endian texels).
    const uint8_t colours[] = {0xF8, 0x01, 0x00, 0x3F};
    std::copy(std::begin(colours), std::end(colours), tmem.begin() + 256);
    TileDescriptor rgba16;
    rgba16.fmt = 0;
    rgba16.siz = 2;
    rgba16.line = 1;
    rgba16.tmem = 32;

    {
        RenderWorker direct(device, "Texture Direct", RenderCommandListType::DIRECT);
        RenderWorker copy(device, "Texture Copy", RenderCommandListType::COPY);
        TextureCache cache(&direct, &copy, 1, &library);
        cache.queueTMEMUpload(0x1111, 1, tmem.data(), 4096, 4, 2, 0, intensity, true);
        cache.queueTMEMUpload(0x2222, 1, tmem.data(), 4096, 2, 1, 0, rgba16, true);
        cache.waitForUploads();

        uint32_t index = 0;
        ASSERT_TRUE(cache.useTexture(0x1111, 1, index));
        Texture* first = cache.getTexture(index);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->format, RenderFormat::R8G8B8A8_UNORM);
        const std::vector<RGBA8> decoded = readRGBA(*device, *first->texture, 4, 2);
        const std::vector<RGBA8> expected = {{10, 10, 10, 10}, {20, 20, 20, 20}, {30, 30, 30, 30}, {40, 40, 40, 40},
                                             {50, 50, 50, 50}, {60, 60, 60, 60}, {70, 70, 70, 70}, {80, 80, 80, 80}};
        EXPECT_EQ(decoded, expected);

        ASSERT_TRUE(cache.useTexture(0x2222, 1, index));
        const std::vector<RGBA8> colourTexels = readRGBA(*device, *cache.getTexture(index)->texture, 2, 1);
        EXPECT_EQ(colourTexels, (std::vector<RGBA8>{{255, 0, 0, 255}, {0, 0, 255, 255}}));
    }
    EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
}

} // namespace
} // namespace texture_cache_gpu_test
