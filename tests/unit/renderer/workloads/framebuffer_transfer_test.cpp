// Framebuffer transfers over a recording device: which decoder an upload runs and what
// it compares with, the counter wait, the cycle hand-over at reset, and readbacks that
// move to a fresh slot and copy back the rows asked for.
#include <gtest/gtest.h>

#include <cstring>

#include "../support/recording_target_device.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/framebuffer_transfer.h"
#include "renderer/workloads/render_target.h"

namespace framebuffer_transfer_test {
namespace {

using namespace Vexo;
using pravik::RenderFormat;

struct Library : ShaderLibrary {
    Library() : ShaderLibrary(true, false) {
        for (ShaderRecord* record : {&fbChangesResetCount, &fbChangesDecodeCompare, &fbChangesDecodeAll, &fbEncodeColor,
                                     &fbEncodeDepth, &fbEncodeDepthMS}) {
            record->pipeline = std::make_unique<Pipeline>();
        }
    }
    struct Pipeline : pravik::RenderPipeline {
        void setName(const std::string&) override {}
        pravik::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
    };
};

// Mirrors the recorded push constants byte for byte. All fields are 4 bytes wide, so there is no
// padding: ten integers and four floats make 56 bytes. A change to the layout has to be repeated
// here.
struct Push {
    uint32_t offset[2], resolution[2], fmt, siz, ditherPattern, ditherRandomSeed, usesHDR, reserved;
    float sourceScale[2], sourceOffset[2];
};

// The order of the members matters: worker is made from device, so device comes first, and
// destruction in reverse order releases transfer and pool before the worker and device they were
// used with.
class Transfer : public ::testing::Test {
protected:
    test::RecordingTargetDevice device;
    std::unique_ptr<RenderWorker> worker = device.makeWorker();
    test::RecordingList& list() { return *device.list; }
    Library library;
    FramebufferChangePool pool;
    FramebufferTransfer transfer;

    // Clears the recording first, so the checks after an upload see only the commands of that
    // upload. Returns the number of changed pixels that writeChanges reports. The bytes must hold
    // a whole image of the given size.
    uint32_t upload(uint32_t width, uint32_t height, uint32_t siz, const std::vector<uint8_t>& bytes,
                    bool writeAll = false) {
        list().commands.clear();
        FramebufferChange* change = pool.use(worker.get(), FramebufferChange::TypeColor, width, height, true);
        return transfer.writeChanges(worker.get(), change, width, height, 0, siz, 0, bytes.data(), writeAll,
                                     &library);
    }
    // Takes the last pipeline bound, because a comparing upload binds the counter clear before its
    // decoder. At least one pipeline must have been recorded.
    const void* pipelineBound() { return list().ofKind("pipeline").back()->object; }
    // Decodes the last push recorded; the size check reports a Push that no longer matches the
    // length of what was sent.
    Push pushed() {
        Push push{};
        const auto& bytes = list().ofKind("push").back()->push;
        EXPECT_EQ(bytes.size(), sizeof(Push));
        std::memcpy(&push, bytes.data(), sizeof(push));
        return push;
    }
    // The cast relies on the recording device having created the descriptor set behind the slot.
    const test::RecordedDescriptorSet& set(const FramebufferTransfer::UploadSlot& slot) {
        return static_cast<const test::RecordedDescriptorSet&>(*slot.descriptorSet->descriptorSet);
    }
};

TEST(TransferSizes, BytesAndBufferFormatsPerPixelSize) {
    struct Case {
        uint32_t siz;
        uint32_t bytes; // of 3 rows of 10 pixels
        RenderFormat format;
    };
    // Thirty pixels take half a byte each at siz 0, and every step doubles that: 15, 30, 60, 120,
    // 240. Size 4 still has a byte count but no buffer format.
    const Case cases[] = {{0, 15, RenderFormat::R8_UINT},
                          {1, 30, RenderFormat::R8_UINT},
                          {2, 60, RenderFormat::R16_UINT},
                          {3, 120, RenderFormat::R32_UINT},
                          {4, 240, RenderFormat::UNKNOWN}};
    for (const Case& c : cases) {
        EXPECT_EQ(imageBytes(10, 3, c.siz), c.bytes) << "siz " << c.siz;
        EXPECT_EQ(bufferFormatForSiz(c.siz), c.format) << "siz " << c.siz;
    }
}

TEST_F(Transfer, ChangesLargerThanTheDevicesTexturesAreRefused) {
    // The limit is read from the device's capabilities, so it has to be lowered before the pool is
    // asked for a change.
    device.capabilities.maxTextureSize = 1024;
    // Counted beforehand to show that a refused request creates no texture at all.
    const size_t texturesBefore = device.textures.size();
    // Rounded up to 32 texels a side: 1000 fits, 1025 does not, in either direction.
    EXPECT_EQ(pool.use(worker.get(), FramebufferChange::TypeColor, 1025, 8, true), nullptr);
    EXPECT_EQ(pool.use(worker.get(), FramebufferChange::TypeDepth, 8, 1025, true), nullptr);
    EXPECT_EQ(device.textures.size(), texturesBefore);
    const FramebufferChange* fits = pool.use(worker.get(), FramebufferChange::TypeColor, 1000, 1000, true);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->width, 1024u);
    EXPECT_EQ(fits->height, 1024u);
}

// A first upload has nothing to compare with, so it runs the decode-all shader and reports every
// pixel as changed: 8 * 4 is 32. That number is known on the CPU, so no counter is cleared and the
// command list is not executed midway.
TEST_F(Transfer, TheFirstUploadAndWriteAllDecodeEverythingWithoutWaiting) {
    const std::vector<uint8_t> bytes(8 * 4 * 2, 0x5A);
    EXPECT_EQ(upload(8, 4, 2, bytes), 32u);
    EXPECT_EQ(pipelineBound(), library.fbChangesDecodeAll.pipeline.get());
    EXPECT_EQ(list().ofKind("dispatch").size(), 1u) << "no counter clear";
    EXPECT_TRUE(list().ofKind("execute").empty());
    const Push push = pushed();
    EXPECT_EQ(push.resolution[0], 8u);
    EXPECT_EQ(push.resolution[1], 4u);
    EXPECT_EQ(push.siz, 2u);
    EXPECT_EQ(push.usesHDR, 1u);
    EXPECT_EQ(push.ditherPattern, 0u);

    const FramebufferTransfer::UploadSlot& slot = transfer.uploadSlots[0];
    // 8 * 4 pixels of 2 bytes are 64 bytes, which is also the size of the copy checked below.
    EXPECT_EQ(slot.size, 64u);
    EXPECT_EQ(test::fake(slot.buffer)->desc.flags, pravik::RenderBufferFlag::STORAGE |
                                                      pravik::RenderBufferFlag::FORMATTED |
                                                      pravik::RenderBufferFlag::UNORDERED_ACCESS);
    EXPECT_EQ(test::fake(slot.buffer)->viewFormats, std::vector<RenderFormat>{RenderFormat::R16_UINT});
    EXPECT_EQ(test::fake(slot.uploadBuffer)->bytes, bytes);
    const auto copies = list().ofKind("copyBufferRegion");
    ASSERT_EQ(copies.size(), 1u);
    // In a recorded copy, object is the destination and other the source: the data goes from the
    // upload buffer to the buffer that the shader reads.
    EXPECT_EQ(copies[0]->object, slot.buffer.get());
    EXPECT_EQ(copies[0]->other, slot.uploadBuffer.get());
    EXPECT_EQ(copies[0]->size, 64u);
    EXPECT_EQ(list().ofKind("dispatch")[0]->counts[0], 1u);

    // With a previous upload present, writeAll still compares nothing.
    EXPECT_EQ(upload(8, 4, 2, bytes, true), 32u);
    EXPECT_EQ(pipelineBound(), library.fbChangesDecodeAll.pipeline.get());
    EXPECT_EQ(list().ofKind("dispatch").size(), 1u);

    // A 4-bit framebuffer reads its bytes as R8_UINT.
    FramebufferTransfer fourBit;
    // The separate transfer has no earlier upload, so this one also decodes everything. Eight
    // bytes hold 8 * 2 pixels of 4 bits, which gives the expected 16.
    FramebufferChange* change = pool.use(worker.get(), FramebufferChange::TypeColor, 8, 2, false);
    const std::vector<uint8_t> nibbles(8, 0x12);
    EXPECT_EQ(fourBit.writeChanges(worker.get(), change, 8, 2, 0, 0, 4, nibbles.data(), false, &library), 16u);
    EXPECT_EQ(test::fake(fourBit.uploadSlots[0].buffer)->viewFormats, std::vector<RenderFormat>{RenderFormat::R8_UINT});
}

TEST_F(Transfer, ComparingUploadsCountAgainstTheOneBeforeAndWaitForTheCounter) {
    // The recording device runs no shader; it supplies this value as the counter. Hence 7 is
    // expected below even though both uploads carry the same bytes.
    device.counterValue = 7;
    const std::vector<uint8_t> bytes(16 * 2 * 4, 1);
    upload(16, 2, 3, bytes);
    EXPECT_EQ(upload(16, 2, 3, bytes), 7u);
    EXPECT_EQ(pipelineBound(), library.fbChangesDecodeCompare.pipeline.get());
    const auto dispatches = list().ofKind("dispatch");
    // Fatal on a mismatch, since the lines after it index both dispatches.
    ASSERT_EQ(dispatches.size(), 2u);
    EXPECT_EQ(dispatches[0]->counts[0], 1u) << "the counter is cleared first";
    EXPECT_EQ(list().ofKind("pipeline")[0]->object, library.fbChangesResetCount.pipeline.get());
    // Sixteen pixels across need two groups where the 8-pixel upload needed one; two rows fit in a
    // single group.
    EXPECT_EQ(dispatches[1]->counts[0], 2u);
    EXPECT_EQ(dispatches[1]->counts[1], 1u);

    const FramebufferTransfer::UploadSlot& newest = transfer.uploadSlots[1];
    // The slot before serves as the current contents and the newest slot as the new input, so each
    // upload must leave its buffer in place for the next one.
    EXPECT_EQ(set(newest).boundAt(newest.descriptorSet->gCurInput), transfer.uploadSlots[0].buffer.get());
    EXPECT_EQ(set(newest).boundAt(newest.descriptorSet->gNewInput), newest.buffer.get());
    EXPECT_EQ(set(newest).boundAt(newest.descriptorSet->gOutputCount), transfer.counterBuffer.get());

    // The counter is copied out, then the list is ended, run, waited for and begun again.
    std::vector<std::string> tail;
    for (const test::RecordedCommand& command : list().commands) {
        tail.push_back(command.kind);
    }
    // Keeps only the last five commands. Their order is the point: the counter must be copied to
    // the readback buffer before the list ends, and read only after the wait. The final begin
    // leaves the list open for the caller's further commands.
    tail.erase(tail.begin(), tail.end() - 5);
    EXPECT_EQ(tail, (std::vector<std::string>{"copyBuffer", "end", "execute", "wait", "begin"}));
    EXPECT_EQ(list().ofKind("copyBuffer")[0]->object, transfer.counterReadback.get());

    // After a reset the newest slot leads the cycle and the next upload compares with it.
    const pravik::RenderBuffer* newestBuffer = newest.buffer.get();
    // The raw pointer was taken before this call because reset moves slots: the buffer of slot 1
    // ends up in slot 0, and the reference named newest still refers to index 1.
    transfer.reset();
    EXPECT_EQ(transfer.uploadCount, 1u);
    EXPECT_EQ(transfer.uploadSlots[0].buffer.get(), newestBuffer);
    upload(16, 2, 3, bytes);
    const FramebufferTransfer::UploadSlot& next = transfer.uploadSlots[1];
    EXPECT_EQ(set(next).boundAt(next.descriptorSet->gCurInput), newestBuffer);

    // A previous upload of another pixel size is read through a view of this size.
    upload(32, 2, 2, std::vector<uint8_t>(32 * 2 * 2, 3));
    // Slot 1 was written with 32-bit pixels and got its R32_UINT view then. The 16-bit upload that
    // follows reads it as its current input, which adds the R16_UINT view to the same buffer.
    EXPECT_EQ(test::fake(transfer.uploadSlots[1].buffer)->viewFormats,
              (std::vector<RenderFormat>{RenderFormat::R32_UINT, RenderFormat::R16_UINT}));
}

// A readback also becomes the newest contents of the upload cycle. Reading rows 2 to 6 of a
// 16-pixel, 16-bit image needs 6 rows of 32 bytes, more than the 32 bytes uploaded before, so a
// larger slot is taken and the old bytes are carried over into it.
TEST_F(Transfer, ReadbacksMoveToAFreshSlotWhenTheyOutgrowTheNewestUpload) {
    RenderTarget target(0x100, RenderTarget::UsageColor, pravik::RenderMultisampling(), true);
    target.resize(worker.get(), 32, 16);
    upload(8, 2, 2, std::vector<uint8_t>(32, 9));
    const pravik::RenderBuffer* uploaded = transfer.uploadSlots[0].buffer.get();

    list().commands.clear();
    transfer.readTarget(worker.get(), &target, 16, 2, 6, 2, 0, 3, 0, &library);
    ASSERT_EQ(transfer.uploadCount, 2u);
    const FramebufferTransfer::UploadSlot& slot = transfer.uploadSlots[1];
    // Sized up to the end row, not just for the four rows read, because rows keep their
    // framebuffer position in the buffer.
    EXPECT_EQ(slot.size, 6u * 32u);
    const auto copies = list().ofKind("copyBufferRegion");
    ASSERT_EQ(copies.size(), 2u);
    // This copy has to precede the encoder's output; done later, it would overwrite freshly
    // encoded rows with old ones.
    EXPECT_EQ(copies[0]->object, slot.buffer.get()) << "the old contents come first";
    EXPECT_EQ(copies[0]->other, uploaded);
    EXPECT_EQ(copies[0]->size, 32u);
    EXPECT_EQ(copies[1]->other, slot.buffer.get());
    EXPECT_EQ(copies[1]->object, transfer.readbackSlots[0].readbackBuffer.get());
    // Row 2 starts at 2 * 32 = 64 bytes in both source and destination, and four rows are 128
    // bytes.
    EXPECT_EQ(copies[1]->offsets[0], 64u);
    EXPECT_EQ(copies[1]->offsets[1], 64u);
    EXPECT_EQ(copies[1]->size, 128u);
    EXPECT_EQ(pipelineBound(), library.fbEncodeColor.pipeline.get());
    const Push push = pushed();
    // The shader receives the start row as an offset and the number of rows, 6 - 2 = 4, rather
    // than the end row.
    EXPECT_EQ(push.offset[1], 2u);
    EXPECT_EQ(push.resolution[1], 4u);
    EXPECT_EQ(push.ditherPattern, 3u);
    EXPECT_EQ(list().ofKind("dispatch")[0]->counts[1], 1u);
    const auto& output = static_cast<const test::RecordedDescriptorSet&>(
        *transfer.readbackSlots[0].descriptorSet->descriptorSet);
    EXPECT_EQ(output.boundAt(transfer.readbackSlots[0].descriptorSet->gOutput), slot.buffer.get());
    const auto& input =
        static_cast<const test::RecordedDescriptorSet&>(*target.fbEncodeInputDescriptorSet->descriptorSet);
    EXPECT_EQ(input.boundAt(target.fbEncodeInputDescriptorSet->gInput), target.texture.get());

    // The next upload of the cycle compares with what was read back.
    const pravik::RenderBuffer* readInto = slot.buffer.get();
    // The readback took slot 1, so this upload lands in slot 2 and finds the encoded pixels as its
    // current input.
    upload(16, 6, 2, std::vector<uint8_t>(192, 0));
    EXPECT_EQ(set(transfer.uploadSlots[2]).boundAt(transfer.uploadSlots[2].descriptorSet->gCurInput), readInto);

    // copyReadback hands out the rows read, as the GPU left them in the readback buffer.
    test::FakeBuffer* readback = test::fake(transfer.readbackSlots[0].readbackBuffer);
    // Each byte holds its own index, so the copied values reveal the offset they came from: rows 2
    // to 6 are bytes 64 to 191.
    for (size_t i = 0; i < readback->bytes.size(); i++) {
        readback->bytes[i] = uint8_t(i);
    }
    std::vector<uint8_t> rows(128, 0);
    transfer.copyReadback(2, 6, 16, 2, rows.data());
    EXPECT_EQ(rows.front(), 64);
    EXPECT_EQ(rows.back(), 191);
    // Each copyReadback moves on to the next readback slot, so copies must be made in the order of
    // the reads.
    EXPECT_EQ(transfer.readbackCursor, 1u);
}

// A multisampled depth texture is bound to a different shader resource type than a single-sampled
// one, so the encoder is chosen by the target's sample count.
TEST_F(Transfer, DepthReadbacksUseTheDepthEncoderForTheirSampleCount) {
    for (uint32_t samples : {1u, 4u}) {
        pravik::RenderMultisampling multisampling;
        multisampling.sampleCount = samples;
        RenderTarget depth(0x200, RenderTarget::UsageDepth, multisampling, false);
        depth.resize(worker.get(), 8, 8);
        // Cleared after the resize, so that only the commands of readTarget are examined.
        list().commands.clear();
        transfer.readTarget(worker.get(), &depth, 8, 0, 8, 2, 5, 0, 0, &library);
        EXPECT_EQ(pipelineBound(), samples == 1 ? library.fbEncodeDepth.pipeline.get()
                                                : library.fbEncodeDepthMS.pipeline.get());
    }
}

// Empty uploads take no slot, but an empty readback still does. Callers can therefore pair every
// readTarget with a copyReadback without checking for empty ranges.
TEST_F(Transfer, EmptyImagesRecordNothingAndKeepReadbacksPaired) {
    EXPECT_EQ(upload(0, 4, 2, {}), 0u);
    EXPECT_EQ(upload(1, 4, 0, {}), 0u) << "one 4-bit pixel a row is no whole byte";
    EXPECT_TRUE(list().commands.empty());
    EXPECT_EQ(transfer.uploadCount, 0u);

    RenderTarget target(0x100, RenderTarget::UsageColor, pravik::RenderMultisampling(), false);
    target.resize(worker.get(), 8, 8);
    list().commands.clear();
    // Rows 4 to 4 are an empty range: no dispatch is recorded, but readback slot 0 is used up, and
    // the next read goes to slot 1.
    transfer.readTarget(worker.get(), &target, 8, 4, 4, 2, 0, 0, 0, &library);
    transfer.readTarget(worker.get(), &target, 8, 0, 2, 2, 0, 0, 0, &library);
    EXPECT_EQ(list().ofKind("dispatch").size(), 1u);
    test::FakeBuffer* readback = test::fake(transfer.readbackSlots[1].readbackBuffer);
    // Fills only the second readback, so finding this value in rows proves which slot was read.
    std::fill(readback->bytes.begin(), readback->bytes.end(), uint8_t(0xAB));
    std::vector<uint8_t> rows(32, 0);
    // Copies no bytes but advances the cursor past the empty readback. Without that step the copy
    // after it would read slot 0.
    transfer.copyReadback(4, 4, 8, 2, rows.data());
    transfer.copyReadback(0, 2, 8, 2, rows.data());
    EXPECT_EQ(rows, std::vector<uint8_t>(32, 0xAB)) << "the second copy reads the second readback";
}

} // namespace
} // namespace framebuffer_transfer_test
