// Decoding a whole 4 KiB TMEM image (a 64 x 32 RGBA16 tile, 32 KiB of float texels out)
// on the GPU with the textureDecode pipeline, against the CPU reference decoder and a
// memcpy of the decoded size, measured in the same run. The GPU figure covers the
// upload of TMEM, the dispatch and the read-back of the texels, waited for each time;
// it is measured in real time (the device works on its own threads), the CPU ones in
// the thread's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench_vulkan_device.h"
#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_pipeline_layout_builder.h"
#include "renderer/shaders/texture_decode_block.h"
#include "renderer_spirv.h"
#include "tmem_reference_decoder.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_command_list.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_texture.h"

namespace tmem_decode_bench {
namespace {

using namespace pravik;
using Vexo::TextureDecodeCB;
using Vexo::tmem_reference::Texel;
using Vexo::tmem_reference::Tmem;

// Runs one fixed tile through a CPU decoder and a compute shader, and copies a buffer of the
// decoded size for scale. Both decoders take their input from tmemImage() and tile(), so their
// texels can be compared one by one. GpuDecoder makes its device objects once; each decode() then
// moves the image through a staging buffer into a texture, dispatches the shader, copies the
// output texture to a read-back buffer and waits on a fence. The GPU benchmark checks the two
// results against each other before it times anything.
constexpr uint32_t width = 64;
constexpr uint32_t height = 32;
// With four floats to a texel this is 64 x 32 x 16 = 32,768 bytes.
constexpr size_t texelBytes = size_t(width) * height * sizeof(Texel);

// The generator has a fixed seed and its sequence is set by the C++ standard, so every run decodes
// the same bytes. The image is made once, on the first call.
const Tmem& tmemImage() {
    static const Tmem image = [] {
        std::mt19937 random(4);
        Tmem tmem{};
        for (uint8_t& byte : tmem) {
            byte = uint8_t(random());
        }
        return tmem;
    }();
    return image;
}

TextureDecodeCB tile() {
    TextureDecodeCB cb;
    cb.Resolution[0] = width;
    cb.Resolution[1] = height;
    cb.fmt = 0;
    cb.siz = 2;
    // The stride is in bytes, two per texel: 128 per row, and 32 rows fill the 4,096 bytes
    // exactly. A larger tile would reach past the end of the image.
    cb.stride = width * 2;
    return cb;
}

void memcpyBaseline(benchmark::State& state) {
    std::vector<uint8_t> source(texelBytes, 7);
    std::vector<uint8_t> target(texelBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), texelBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(texelBytes));
}
BENCHMARK(memcpyBaseline)->Name("tmem_decode:baseline");

void cpuReference(benchmark::State& state) {
    const TextureDecodeCB cb = tile();
    // Kept outside the loop so that the storage it has gained carries over between iterations.
    std::vector<Texel> texels;
    for (auto _ : state) {
        Vexo::tmem_reference::decode(tmemImage(), cb, texels);
        benchmark::DoNotOptimize(texels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(texelBytes));
}
BENCHMARK(cpuReference)->Name("tmem_decode:cpu_reference");

// The decoder's pipeline and the resources of one decode, made once.
struct GpuDecoder {
    RenderDevice* device = nullptr;
    // Kept as a member because the pipeline layout and the descriptor set are both made from its
    // description, which keeps the two compatible.
    RenderDescriptorSetBuilder setBuilder;
    std::unique_ptr<RenderPipelineLayout> layout;
    std::unique_ptr<RenderPipeline> pipeline;
    std::unique_ptr<RenderBuffer> staging;
    std::unique_ptr<RenderBuffer> readback;
    std::unique_ptr<RenderTexture> tmem;
    std::unique_ptr<RenderTexture> output;
    std::unique_ptr<RenderDescriptorSet> set;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;

    explicit GpuDecoder(RenderDevice* d) : device(d) {
        setBuilder.begin();
        // 1 and 2 are the bindings the shader is expected to use. The returned indices are what
        // setTexture() takes further down, so the two kinds of number must not be mixed.
        const uint32_t tmemIndex = setBuilder.addTexture(1);
        const uint32_t outputIndex = setBuilder.addReadWriteTexture(2);
        setBuilder.end();
        RenderPipelineLayoutBuilder layoutBuilder;
        layoutBuilder.begin();
        layoutBuilder.addPushConstant(0, 0, 0, sizeof(TextureDecodeCB), RenderShaderStageFlag::COMPUTE);
        layoutBuilder.addDescriptorSet(setBuilder.descriptorSetDesc);
        layoutBuilder.end();
        layout = device->createPipelineLayout(layoutBuilder.pipelineLayoutDesc);
        const auto code = Vexo::spirv::textureDecode_comp();
        // The shader is needed only while the pipeline is created, so it can go at the end of the
        // constructor.
        std::unique_ptr<RenderShader> shader =
            device->createShader(code.data(), code.size_bytes(), "CSMain", RenderShaderFormat::SPIRV);
        RenderComputePipelineDesc pipelineDesc;
        pipelineDesc.pipelineLayout = layout.get();
        pipelineDesc.computeShader = shader.get();
        pipeline = device->createComputePipeline(pipelineDesc);

        // Four bytes for each of the 4,096 TMEM bytes, because every byte travels as one 32-bit
        // texel.
        staging = device->createBuffer({4096 * 4, RenderHeapType::UPLOAD, RenderBufferFlag::NONE, false});
        readback = device->createBuffer({texelBytes, RenderHeapType::READBACK, RenderBufferFlag::NONE, false});
        RenderTextureDesc tmemDesc;
        tmemDesc.dimension = RenderTextureDimension::TEXTURE_1D;
        tmemDesc.width = 4096;
        tmemDesc.height = 1;
        tmemDesc.depth = 1;
        tmemDesc.mipLevels = 1;
        tmemDesc.arraySize = 1;
        tmemDesc.format = RenderFormat::R32_UINT;
        tmem = device->createTexture(tmemDesc);
        // Starts as a copy, so depth, mip levels and array size stay at 1 and only what differs is
        // set.
        RenderTextureDesc outputDesc = tmemDesc;
        outputDesc.dimension = RenderTextureDimension::TEXTURE_2D;
        outputDesc.width = width;
        outputDesc.height = height;
        outputDesc.format = RenderFormat::R32G32B32A32_FLOAT;
        outputDesc.flags = RenderTextureFlag::STORAGE | RenderTextureFlag::UNORDERED_ACCESS;
        output = device->createTexture(outputDesc);
        set = device->createDescriptorSet(setBuilder.descriptorSetDesc);
        // The layouts named here must match those the barriers in decode() set before the
        // dispatch.
        set->setTexture(tmemIndex, tmem.get(), RenderTextureLayout::SHADER_READ, nullptr);
        set->setTexture(outputIndex, output.get(), RenderTextureLayout::GENERAL, nullptr);
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList();
        fence = device->createCommandFence();
    }

    // TMEM in, texels out, waited for.
    void decode(const Tmem& image, const TextureDecodeCB& cb, std::vector<Texel>& texels) {
        // Writing over the staging buffer is possible because the previous decode() waited for its
        // fence before returning. The buffer has room for exactly 4,096 words, so the image must
        // not be longer.
        auto* words = static_cast<uint32_t*>(staging->map(0, nullptr));
        for (size_t i = 0; i < image.size(); i++) {
            words[i] = image[i];
        }
        staging->unmap(0, nullptr);

        list->begin();
        const RenderTextureBarrier toCopy{tmem.get(), RenderTextureLayout::COPY_DEST};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
        RenderTextureCopyLocation dst;
        dst.texture = tmem.get();
        dst.type = RenderTextureCopyType::SUBRESOURCE;
        dst.subresource = {0, 0};
        RenderTextureCopyLocation src;
        src.buffer = staging.get();
        src.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        // One tightly packed row of 4,096 texels from offset 0, the same shape as the
        // one-dimensional texture.
        src.placedFootprint = {RenderFormat::R32_UINT, 4096, 1, 1, 4096, 0};
        list->copyTextureRegion(dst, src, 0, 0, 0, nullptr);
        // The shader must not read TMEM before the copy has finished. The output needs its layout
        // set again on every call, since the previous one left it as a copy source.
        const RenderTextureBarrier toShaders[] = {{tmem.get(), RenderTextureLayout::SHADER_READ},
                                                  {output.get(), RenderTextureLayout::GENERAL}};
        list->barriers(RenderBarrierStage::COMPUTE, nullptr, 0, toShaders, 2);
        list->setPipeline(pipeline.get());
        list->setComputePipelineLayout(layout.get());
        list->setComputePushConstants(0, &cb, 0, sizeof(cb));
        list->setComputeDescriptorSet(set.get(), 0);
        // Rounds up to whole groups of 8 x 8 texels: (64 + 7) / 8 = 8 and (32 + 7) / 8 = 4. A
        // width of 65 would take 9 groups.
        list->dispatch((width + 7) / 8, (height + 7) / 8, 1);
        const RenderTextureBarrier toCopySource{output.get(), RenderTextureLayout::COPY_SOURCE};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopySource, 1);
        // The render interface copies only towards textures: the read-back goes through
        // the Vulkan command buffer.
        VkBufferImageCopy region = {};
        // The fields left at zero matter: a zero row length tells Vulkan that the buffer is
        // tightly packed, so the rows follow each other as they do in the texel vector.
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {width, height, 1};
        // The casts are unchecked and need objects from a Vulkan device. The layout passed here
        // has to agree with the copy-source barrier above.
        vkCmdCopyImageToBuffer(static_cast<VulkanCommandList&>(*list).commandBuffer,
                               static_cast<VulkanTexture&>(*output).vk, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                               static_cast<VulkanBuffer&>(*readback).vk, 1, &region);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        // Until the fence signals, the device may still be writing the read-back buffer, and the
        // command list may not be recorded again.
        queue->waitForCommandFence(fence.get());

        texels.resize(size_t(width) * height);
        const void* mapped = readback->map(0, nullptr);
        std::memcpy(texels.data(), mapped, texelBytes);
        readback->unmap(0, nullptr);
    }
};

void gpuDecode(benchmark::State& state) {
    RenderDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    // Built ahead of the timed loop, so pipeline and resource creation do not count towards a
    // decode.
    GpuDecoder decoder(device);
    const TextureDecodeCB cb = tile();
    std::vector<Texel> texels;
    // The two decoders must agree before either is timed.
    std::vector<Texel> expected;
    Vexo::tmem_reference::decode(tmemImage(), cb, expected);
    decoder.decode(tmemImage(), cb, texels);
    // Both sides give n / 255; the GPU's division may differ in the last place.
    float largest = 0;
    for (size_t i = 0; i < texels.size(); i++) {
        for (int c = 0; c < 4; c++) {
            largest = std::max(largest, std::abs(texels[i][c] - expected[i][c]));
        }
    }
    // A neighbouring value of n is 1 / 255, about 0.0039, away, so this limit lets rounding
    // through but no wrong texel value.
    if (texels.size() != expected.size() || largest > 1e-6f) {
        state.SkipWithError("the GPU decode differs from the CPU reference");
        return;
    }
    // The ratio report compares thread times, which miss the device's own threads: the
    // wall-clock ratio to the CPU reference, timed here in the same run, goes in a counter.
    constexpr int referenceRuns = 200;
    const auto referenceStart = std::chrono::steady_clock::now();
    for (int i = 0; i < referenceRuns; i++) {
        Vexo::tmem_reference::decode(tmemImage(), cb, expected);
        benchmark::DoNotOptimize(expected.data());
    }
    // Mean seconds of one reference decode over the 200 runs.
    const double referenceSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - referenceStart).count() / referenceRuns;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        decoder.decode(tmemImage(), cb, texels);
        benchmark::DoNotOptimize(texels.data());
    }
    // The lower bound of 1 avoids a division by zero when the loop made no iterations.
    const double gpuSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                              double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Below 1 the GPU round trip is the faster one: 0.5 means that it takes half the reference's
    // wall-clock time.
    state.counters["x_cpu_reference"] = gpuSeconds / referenceSeconds;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(texelBytes));
}
BENCHMARK(gpuDecode)->Name("tmem_decode:gpu")->UseRealTime();

} // namespace
} // namespace tmem_decode_bench
