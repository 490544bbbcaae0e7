// Which passes RSPProcess records and how many groups they dispatch, on do-nothing
// render interface objects that remember the calls.
#include <gtest/gtest.h>

#include <vector>

#include "../support/fake_render_device.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/rsp_compute_stages.h"

namespace rsp_compute_passes_test {
namespace {

using namespace Vexo;

// Its setters drop what they are given, so a stage can bind its buffers through it although this
// test never creates real ones.
struct NullDescriptorSet : pravik::RenderDescriptorSet {
    void setBuffer(uint32_t, const pravik::RenderBuffer*, uint64_t, const pravik::RenderBufferStructuredView*,
                   const pravik::RenderBufferFormattedView*) override {}
    void setTexture(uint32_t, const pravik::RenderTexture*, pravik::RenderTextureLayout,
                    const pravik::RenderTextureView*) override {}
    void setSampler(uint32_t, const pravik::RenderSampler*) override {}
    void setAccelerationStructure(uint32_t, const pravik::RenderAccelerationStructure*) override {}
};

struct Device : ::test::FakeRenderDevice {
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType) override {
        return std::make_unique<::test::NullCommandQueue>();
    }
    std::unique_ptr<pravik::RenderDescriptorSet> createDescriptorSet(const pravik::RenderDescriptorSetDesc&) override {
        return std::make_unique<NullDescriptorSet>();
    }
};

// Keeps the group counts of each dispatch in call order, which is what the tests compare against.
struct CommandList : ::test::NullCommandList {
    std::vector<std::array<uint32_t, 3>> dispatches;
    // Only the addresses are kept, not the bytes behind them, so an entry can be read through only
    // while the pushed block is still alive.
    std::vector<const void*> pushedBlocks;
    void dispatch(uint32_t x, uint32_t y, uint32_t z) override { dispatches.push_back({x, y, z}); }
    void setComputePushConstants(uint32_t, const void* data, uint32_t, uint32_t) override {
        pushedBlocks.push_back(data);
    }
};

// The device is declared first because the worker and the stage are built with its address;
// members are destroyed in reverse, so it also outlives them.
struct Passes {
    Device device;
    RenderWorker worker{&device, "passes", pravik::RenderCommandListType::DIRECT};
    ShaderLibrary library{false, false};
    DrawData data;
    DrawLists lists{};
    RSPProcess stage{&device};
    // Not owned: it points into worker.commandList and is valid only as long as the worker keeps
    // that list.
    CommandList* list = nullptr;

    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
    Passes() {
        auto owned = std::make_unique<CommandList>();
        list = owned.get();
        worker.commandList = std::move(owned);
    }

    // Both arguments are totals for the frame, not additions: run(110, 0) after run(100, 0) means
    // ten new vertices. A modification takes two list entries, a vertex-and-kind word and a value,
    // hence the doubling.
    void run(uint64_t vertices, uint64_t modifications) {
        lists[6].count = vertices;
        lists[12].count = modifications * 2;
        stage.update({&worker, &lists, &data, 0.0f, 1.0f});
        // The records of an earlier run are dropped here, so what the list holds afterwards comes
        // from this recordPasses alone.
        list->dispatches.clear();
        list->pushedBlocks.clear();
        stage.recordPasses(&worker, library, data);
    }
};

TEST(RSPProcessPasses, GroupsOfSixtyFourAndOnlyPassesWithWork) {
    struct Case {
        uint64_t vertices;
        uint64_t modifications;
        std::vector<std::array<uint32_t, 3>> dispatches;
    };
    // Groups are rounded up: 64 vertices fit one, 65 need two. With 1 vertex and 65 modifications
    // the vertex pass comes first with one group, then the modification pass with two. A pass with
    // a count of zero is left out rather than dispatched with zero groups.
    const Case cases[] = {
        {64, 0, {{1, 1, 1}}},
        {65, 0, {{2, 1, 1}}},
        {1, 65, {{1, 1, 1}, {2, 1, 1}}},
        {0, 0, {}},
        {0, 3, {{1, 1, 1}}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, because a stage that has already run would continue after the
        // vertices of the case before.
        Passes passes;
        passes.run(c.vertices, c.modifications);
        EXPECT_EQ(passes.list->dispatches, c.dispatches) << c.vertices << " vertices, " << c.modifications
                                                         << " modifications";
    }
}

TEST(RSPProcessPasses, ASecondUpdateTakesOnlyTheVerticesAddedSince) {
    Passes passes;
    passes.run(100, 0);
    EXPECT_EQ(passes.stage.processConstants.vertexStart, 0u);
    EXPECT_EQ(passes.stage.processConstants.vertexCount, 100u);
    passes.run(110, 0);
    EXPECT_EQ(passes.stage.processConstants.vertexStart, 100u);
    EXPECT_EQ(passes.stage.processConstants.vertexCount, 10u);
    // Ten vertices fit one group; processing all 110 again would have shown two.
    EXPECT_EQ(passes.list->dispatches, (std::vector<std::array<uint32_t, 3>>{{1, 1, 1}}));
    // The used size covers old and new vertices together: four floats, 16 bytes, for a position or
    // colour and two floats, 8 bytes, for a texture coordinate.
    EXPECT_EQ(passes.data.outputBuffers[OutputSlot::screenPositions].usedBytes, 110u * 16);
    EXPECT_EQ(passes.data.outputBuffers[OutputSlot::textureCoordinates].usedBytes, 110u * 8);
    EXPECT_EQ(passes.data.outputBuffers[OutputSlot::colors].usedBytes, 110u * 16);
    // Nothing new: no pass at all.
    passes.run(110, 0);
    EXPECT_EQ(passes.stage.processConstants.vertexCount, 0u);
    EXPECT_TRUE(passes.list->dispatches.empty());
}

} // namespace
} // namespace rsp_compute_passes_test
