// Framebuffer operations recorded over a recording device: tile-copy draws before
// reinterpretation dispatches whatever the list's order, one descriptor-set bind for
// draws from the same target, copies clipped to the target, and the dummy palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "../support/recording_target_device.h"
#include "renderer/shaders/framebuffer_shader_blocks.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/shaders/shader_push_blocks.h"
#include "renderer/workloads/framebuffer_manager.h"

namespace framebuffer_operation_processing_test {
namespace {

using namespace Vexo;
using pravik::RenderTextureLayout;

// A shader library that compiles nothing: the four records listed get empty pipeline and layout
// objects, so recording has real addresses to bind and a test can recognise a pipeline by its
// pointer.
struct Library : ShaderLibrary {
    Library() : ShaderLibrary(false, false) {
        for (ShaderRecord* record : {&textureCopy, &fbReinterpret, &fbChangesDrawColor, &textureCopyMS}) {
            record->pipeline = std::make_unique<Pipeline>();
            record->pipelineLayout = std::make_unique<pravik::RenderPipelineLayout>();
        }
    }
    struct Pipeline : pravik::RenderPipeline {
        void setName(const std::string&) override {}
        pravik::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
    };
};

constexpr uint32_t Address = 0x1000;

class FramebufferOperationProcessing : public ::testing::Test {
protected:
    void SetUp() override {
        Framebuffer& framebuffer = manager.get(Address, 2, 8, 4);
        framebuffer.lastTargetType = 1;
        framebuffer.hashedBytes = 64;
    }

    uint64_t addTileCopy(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
        // Right and bottom are exclusive, so 2, 1, 6, 3 describes a 4 x 2 copy. The final 3 is the
        // value the first test looks for in push.ditherPattern.
        const FramebufferTile tile{Address, 2, 0, {}, left, top, right, bottom, right - left, 3};
        // The id links the two kinds of operation: a reinterpretation names its source by it, and
        // the tests look the result up by it in manager.tileCopies. That is why it is requested
        // first and returned.
        const uint64_t id = manager.findTileCopyId(right - left, bottom - top);
        makeCreateTileCopy(operations.emplace_back(), id, tile);
        return id;
    }

    void process() {
        std::vector<RenderTarget*> resized;
        manager.processOperations(worker.get(), pool, snapshots, &library, nullptr, operations, targets, 0, 0,
                                  {1.0f, 1.0f}, resized);
    }

    // Turns a pointer obtained from ofKind into its place in the recording, so commands of
    // different kinds can be compared by order. The pointer must point into device.list->commands
    // and is of no use once that vector has been cleared or has grown.
    size_t position(const test::RecordedCommand* command) const {
        return static_cast<size_t>(command - device.list->commands.data());
    }

    // The device comes first because makeWorker needs it to initialise the next member. Members
    // are built in this order and destroyed in reverse.
    test::RecordingTargetDevice device;
    std::unique_ptr<RenderWorker> worker = device.makeWorker();
    Library library;
    FramebufferManager manager;
    RenderTargetManager targets;
    FramebufferChangePool pool;
    RAMSnapshotStore snapshots;
    std::vector<FramebufferOperation> operations;
};

TEST_F(FramebufferOperationProcessing, CopiesAreDrawnBeforeTheReinterpretationsThatReadThem) {
    const uint64_t copy = addTileCopy(2, 1, 6, 3);
    const uint64_t clipped = addTileCopy(6, 0, 12, 2); // reaches past the 8-pixel target
    ReinterpretParameters reinterpret;
    reinterpret.srcId = copy;
    reinterpret.srcSiz = 2;
    // A row of four 16-bit pixels holds eight 8-bit ones, so the destination for the 4 x 2 source
    // is requested as 8 x 2.
    reinterpret.dstId = manager.findTileCopyId(8, 2);
    reinterpret.dstSiz = 1;
    reinterpret.dstFmt = 4;
    makeReinterpretTile(operations.emplace_back(), reinterpret);
    process();

    const test::RecordingList& list = *device.list;
    const auto draws = list.ofKind("draw");
    const auto dispatches = list.ofKind("dispatch");
    ASSERT_EQ(draws.size(), 2u);
    ASSERT_EQ(dispatches.size(), 1u);
    // Comparing the last draw with the first dispatch settles the order for both draws at once.
    EXPECT_LT(position(draws.back()), position(dispatches.front()));

    // Both draws read the same target: its descriptor set is bound once.
    const auto pipelines = list.ofKind("pipeline");
    const auto copyPipeline = std::find_if(pipelines.begin(), pipelines.end(), [&](const test::RecordedCommand* c) {
        return c->object == library.textureCopy.pipeline.get();
    });
    ASSERT_NE(copyPipeline, pipelines.end());
    // Counting starts at the copy pipeline's bind, so sets bound earlier do not matter. A count of
    // two would mean the second draw bound the shared target again.
    const auto graphicsSets = list.ofKind("graphicsSet");
    EXPECT_EQ(std::count_if(graphicsSets.begin(), graphicsSets.end(),
                            [&](const test::RecordedCommand* c) { return position(c) > position(*copyPipeline); }),
              1);
    const auto viewports = list.ofKind("viewport");
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_FLOAT_EQ(viewports[0]->viewport.width, 4.0f);
    // Columns 6 to 12 are requested but the target ends at 8, which leaves 8 - 6 = 2 to draw.
    EXPECT_FLOAT_EQ(viewports[1]->viewport.width, 2.0f); // clipped to the target
    // Clipping narrows the draw and not the copy: the entry keeps the requested 12 - 6 = 6 pixels.
    EXPECT_EQ(manager.tileCopies.at(clipped).width, 6u);
    const auto scissors = list.ofKind("scissor");
    ASSERT_EQ(scissors.size(), 2u);
    // The scissor is in the copy's own coordinates, which start at 0, so its right edge is 2 and
    // not the target's 8.
    EXPECT_EQ(scissors[1]->rect.right, 2);
    EXPECT_EQ(scissors[1]->rect.bottom, 2);

    FbReinterpretCB push;
    const auto pushes = list.ofKind("push");
    ASSERT_FALSE(pushes.empty());
    // The dispatch follows the draws, so the last push block belongs to the reinterpretation. Its
    // size is checked first because memcpy would read past the end of a shorter block.
    ASSERT_EQ(pushes.back()->push.size(), sizeof(push));
    std::memcpy(&push, pushes.back()->push.data(), sizeof(push));
    EXPECT_EQ(push.resolution[0], 8u); // 16-bit pixels read as 8-bit: twice as wide
    EXPECT_EQ(push.resolution[1], 2u);
    // Source width over destination width, 4 / 8.
    EXPECT_FLOAT_EQ(push.sampleScale, 0.5f);
    EXPECT_EQ(push.tlutFormat, 0u);
    EXPECT_EQ(push.ditherPattern, 3u);
    EXPECT_EQ(dispatches[0]->counts[0], 1u);

    // Without a palette the dispatch reads the 4-texel R8_UINT dummy.
    ASSERT_NE(manager.dummyTLUT, nullptr);
    const test::RecordedTexture& dummy = test::recorded(manager.dummyTLUT.get());
    EXPECT_EQ(dummy.desc.dimension, pravik::RenderTextureDimension::TEXTURE_1D);
    EXPECT_EQ(dummy.desc.width, 4u);
    EXPECT_EQ(dummy.desc.format, pravik::RenderFormat::R8_UINT);
    const auto& set = static_cast<const test::RecordedDescriptorSet&>(*manager.reinterpretDescriptorSets[0]->descriptorSet);
    EXPECT_EQ(set.boundAt(manager.reinterpretDescriptorSets[0]->gInputTLUT), manager.dummyTLUT.get());

    // New tile-copy textures: allocated in steps of 32 with flags 13, moved to colour
    // writing before anything else touches them.
    const TileCopy& copied = manager.tileCopies.at(copy);
    const test::RecordedTexture& texture = test::recorded(copied.texture.get());
    EXPECT_EQ(texture.desc.width, 32u);
    EXPECT_EQ(texture.desc.flags, 13u);
    const auto barrierCalls = list.ofKind("barriers");
    const auto firstNew = std::find_if(barrierCalls.begin(), barrierCalls.end(), [&](const test::RecordedCommand* c) {
        return std::any_of(c->textures.begin(), c->textures.end(),
                           [&](const pravik::RenderTextureBarrier& b) { return b.texture == copied.texture.get(); });
    });
    ASSERT_NE(firstNew, barrierCalls.end());
    // Three textures are new, the two copies and the destination of the reinterpretation, and a
    // single barrier call has to move them together.
    EXPECT_EQ((*firstNew)->textures.size(), 3u);
    EXPECT_EQ((*firstNew)->stages, pravik::RenderBarrierStage::GRAPHICS);
    for (const pravik::RenderTextureBarrier& b : (*firstNew)->textures) {
        EXPECT_EQ(b.layout, RenderTextureLayout::COLOR_WRITE);
    }
}

TEST_F(FramebufferOperationProcessing, OperationsWithoutTheirFramebufferOrSourceAreSkipped) {
    const uint64_t copy = addTileCopy(0, 0, 4, 2);
    // The framebuffer goes away after the copy was queued, so the operation holds an address that
    // no longer leads to a target. The reinterpretation then depends on a copy that was not drawn,
    // and the change write names the same absent framebuffer.
    manager.discardFramebuffers({Address});
    ReinterpretParameters reinterpret;
    reinterpret.srcId = copy;
    reinterpret.dstId = 99;
    makeReinterpretTile(operations.emplace_back(), reinterpret);
    makeWriteChanges(operations.emplace_back(), Address, 7);
    process();
    // The entry stays in the map and is marked instead of erased; at() would throw if it were
    // gone.
    EXPECT_EQ(manager.tileCopies.at(copy).skip, 1);
    EXPECT_TRUE(device.list->ofKind("draw").empty());
    EXPECT_TRUE(device.list->ofKind("dispatch").empty());
}

} // namespace
} // namespace framebuffer_operation_processing_test
