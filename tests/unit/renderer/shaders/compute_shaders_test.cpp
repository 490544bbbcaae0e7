// The library's simple compute records dispatched on lavapipe: the box filter against
// a CPU average over the same clamped blocks, the change-count reset, the idle pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/shader_push_blocks.h"
#include "support/library_on_device.h"

namespace compute_shaders_test {
namespace {

using namespace Vexo;
using pravik::RenderFormat;

// The descriptor sets and push constants recorded afterwards are laid out by this pipeline layout,
// so callers bind first and then set them. Pipeline and layout come from the same record and must
// stay a matching pair.
void bindCompute(pravik::RenderCommandList& commands, const ShaderRecord& record) {
    commands.setPipeline(record.pipeline.get());
    commands.setComputePipelineLayout(record.pipelineLayout.get());
}

// The scale is the size in input texels of the block behind one output texel, and the misalignment
// shifts each block's first texel. The output size is chosen freely per case, so blocks may reach
// outside the input.
struct BoxFilterCase {
    const char* name;
    int outputWidth, outputHeight;
    int scaleX, scaleY;
    int misalignX, misalignY;
};

class BoxFilter : public test::LibraryOnDevice {};

TEST_F(BoxFilter, AveragesEachClampedBlockAsTheCpuDoes) {
    constexpr int inputWidth = 9;
    constexpr int inputHeight = 7;
    std::vector<float> input(inputWidth * inputHeight * 4);
    for (int y = 0; y < inputHeight; y++) {
        for (int x = 0; x < inputWidth; x++) {
            for (int c = 0; c < 4; c++) {
                // The values are eighths from -0.5 to 1.5, which a float holds exactly, so the CPU
                // sums carry no rounding. They go below 0 and above 1, which would show any
                // clamping on the way. Texel (1, 0) channel 0 is 7 * 0.125 - 0.5 = 0.375.
                input[(y * inputWidth + x) * 4 + c] = float((x * 7 + y * 13 + c * 5) % 17) * 0.125f - 0.5f;
            }
        }
    }
    std::unique_ptr<pravik::RenderTexture> source =
        gpu->texture(RenderFormat::R32G32B32A32_FLOAT, inputWidth, inputHeight, 0);
    // 16 is the size of one texel in bytes, four floats of 4 bytes each.
    gpu->upload(*source, RenderFormat::R32G32B32A32_FLOAT, inputWidth, inputHeight, input.data(), 16);

    // In the second case output column 4 covers input columns 9 and 10, both clamped to 8, and
    // output row 3 covers rows 6 and 7, both clamped to 6. In the third, output column 0 covers
    // columns -1, 0 and 1, which clamp to 0, 0 and 1, so column 0 weighs twice.
    const BoxFilterCase cases[] = {
        // Scale 1 and no shift copy the input.
        {"copy", inputWidth, inputHeight, 1, 1, 0, 0},
        // Blocks past the right and bottom edges repeat the last column and row.
        {"two by two, shifted right", 5, 4, 2, 2, 1, 0},
        // A negative shift repeats the first column and row; more outputs than one group.
        {"three by two, shifted back", 10, 9, 3, 2, -1, -1},
    };
    for (const BoxFilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own output because the sizes differ. The shader writes it as a
        // storage image, hence the STORAGE flag and the GENERAL layout below.
        std::unique_ptr<pravik::RenderTexture> output = gpu->texture(
            RenderFormat::R32G32B32A32_FLOAT, c.outputWidth, c.outputHeight, pravik::RenderTextureFlag::STORAGE);
        BoxFilterDescriptorSet set(gpu->device);
        set.descriptorSet->setTexture(set.gInput, source.get(), pravik::RenderTextureLayout::SHADER_READ, nullptr);
        set.descriptorSet->setTexture(set.gOutput, output.get(), pravik::RenderTextureLayout::GENERAL, nullptr);
        const BoxFilterCB constants = {{inputWidth, inputHeight}, {c.scaleX, c.scaleY}, {c.misalignX, c.misalignY}};
        gpu->run([&](pravik::RenderCommandList& commands) {
            // The layouts must be the ones named when the descriptors were set above: the source
            // is sampled, the output is written. The barrier comes before the dispatch so that the
            // uploaded texels are visible to the compute stage.
            const pravik::RenderTextureBarrier barriers[] = {
                {source.get(), pravik::RenderTextureLayout::SHADER_READ},
                {output.get(), pravik::RenderTextureLayout::GENERAL}};
            commands.barriers(pravik::RenderBarrierStage::COMPUTE, nullptr, 0, barriers, 2);
            bindCompute(commands, library->boxFilter);
            commands.setComputeDescriptorSet(set.descriptorSet.get(), 0);
            commands.setComputePushConstants(0, &constants, 0, sizeof(constants));
            // Rounding up to blocks of 8 covers outputs that are not multiples of 8. A 10 by 9
            // output takes 2 by 2 groups and a 9 by 7 output takes 2 by 1; plain division would
            // leave the last columns or rows unwritten.
            commands.dispatch((c.outputWidth + 7) / 8, (c.outputHeight + 7) / 8, 1);
        });
        const std::vector<uint8_t> bytes =
            gpu->readBack(*output, c.outputWidth, c.outputHeight, 16);
        for (int y = 0; y < c.outputHeight; y++) {
            for (int x = 0; x < c.outputWidth; x++) {
                for (int ch = 0; ch < 4; ch++) {
                    double sum = 0.0;
                    for (int j = 0; j < c.scaleY; j++) {
                        for (int i = 0; i < c.scaleX; i++) {
                            // Clamping is done per texel and not per block, so a block that
                            // straddles an edge mixes real texels with repeated ones. The divisor
                            // further down stays the full block area for the same reason.
                            const int sx = std::clamp(x * c.scaleX + i + c.misalignX, 0, inputWidth - 1);
                            const int sy = std::clamp(y * c.scaleY + j + c.misalignY, 0, inputHeight - 1);
                            sum += input[(sy * inputWidth + sx) * 4 + ch];
                        }
                    }
                    float got;
                    // The readback is a byte vector, so the float is copied out instead of read
                    // through a cast pointer. The offset counts channels and then multiplies by 4
                    // bytes: in the 9 wide output, texel (1, 1) channel 2 starts at (10 * 4 + 2) *
                    // 4 = 168.
                    std::memcpy(&got, &bytes[((y * c.outputWidth + x) * 4 + ch) * 4], 4);
                    // Sums of eighths are exact; only the final division rounds.
                    EXPECT_NEAR(got, sum / (c.scaleX * c.scaleY), 1e-6) << x << "," << y << " channel " << ch;
                }
            }
        }
    }
}

class SmallComputeRecords : public test::LibraryOnDevice {};

// Fills a device-local buffer with three non-zero words, runs the reset once and reads all three
// back. The second and third words prove two things at once: that the copy arrived, and that the
// shader wrote no further than the first element.
TEST_F(SmallComputeRecords, ResetCountZeroesOnlyTheFirstElement) {
    const uint32_t words[] = {0xDEADBEEFu, 0x12345678u, 7u};
    // The DEFAULT heap buffer gets its contents through this upload buffer. It must live until the
    // run has finished, which its scope guarantees.
    std::unique_ptr<pravik::RenderBuffer> staging =
        gpu->buffer(pravik::RenderHeapType::UPLOAD, sizeof(words), 0, words);
    std::unique_ptr<pravik::RenderBuffer> counter =
        gpu->buffer(pravik::RenderHeapType::DEFAULT, sizeof(words), pravik::RenderBufferFlag::STORAGE);
    FbChangesCountDescriptorSet set(gpu->device);
    const pravik::RenderBufferStructuredView view = {4, 0};
    set.descriptorSet->setBuffer(set.gOutputCount, counter.get(), 0, &view, nullptr);
    gpu->run([&](pravik::RenderCommandList& commands) {
        const pravik::RenderBufferBarrier copyBarriers[] = {{staging.get(), pravik::RenderBufferAccess::READ},
                                                            {counter.get(), pravik::RenderBufferAccess::WRITE}};
        // The first barrier prepares both buffers for the copy. The second, after the copy, orders
        // the shader's write behind it; without that the copied 0xDEADBEEF could land after the
        // zero.
        commands.barriers(pravik::RenderBarrierStage::COPY, copyBarriers, 2, nullptr, 0);
        commands.copyBuffer(counter.get(), staging.get());
        const pravik::RenderBufferBarrier writeBarrier = {counter.get(), pravik::RenderBufferAccess::WRITE};
        commands.barriers(pravik::RenderBarrierStage::COMPUTE, &writeBarrier, 1, nullptr, 0);
        bindCompute(commands, library->fbChangesResetCount);
        commands.setComputeDescriptorSet(set.descriptorSet.get(), 0);
        commands.dispatch(1, 1, 1);
    });
    const std::vector<uint8_t> bytes = gpu->readBack(*counter, sizeof(words));
    uint32_t result[3];
    // The bytes are copied into real integers before comparing, since the vector only promises
    // byte storage.
    std::memcpy(result, bytes.data(), sizeof(result));
    EXPECT_EQ(result[0], 0u);
    EXPECT_EQ(result[1], 0x12345678u);
    EXPECT_EQ(result[2], 7u);
}

// The record is dispatched with no descriptor set and no push constants, which is valid only while
// its layout asks for none. Nothing is read back, because the test is about the dispatch being
// accepted and finishing.
TEST_F(SmallComputeRecords, IdleComputeDispatchesWithItsEmptyLayout) {
    gpu->run([&](pravik::RenderCommandList& commands) {
        bindCompute(commands, library->idleCompute);
        commands.dispatch(1, 1, 1);
    });
}

} // namespace
} // namespace compute_shaders_test
