// The ubershader's pipelines on a device that only logs: how the eight records are
// spread over creation threads, that pipeline 0 comes first, and the fixed-function
// state every raster pipeline gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "renderer/shaders/raster_pipeline.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/multisampling_pattern.h"

namespace raster_shader_uber_test {
namespace {

using namespace pravik;

// Objects without behaviour, useful only for their address: a filled slot is non-null, and
// getPipeline's result can be compared with the slot it should come from.
struct StandInPipeline : RenderPipeline {
    void setName(const std::string&) override {}
    RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
};
struct StandInLayout : RenderPipelineLayout {};
struct StandInShader : RenderShader {
    void setName(const std::string&) override {}
};

// One graphics pipeline creation: which ubershader pipeline (or a dither-noise one),
// on which thread, and when it began and ended on a shared tick counter.
struct Creation {
    int index; // -1 for a dither-noise pipeline
    RenderBlendOperation blendOp;
    std::thread::id thread;
    // Both ticks are drawn from one counter and no value repeats, so comparing them orders
    // creations on different threads without a clock.
    uint64_t begin;
    uint64_t end;
};

// Only shaders, layouts and graphics pipelines are asked of it; anything else answers empty.
class CreationLogDevice : public RenderDevice {
public:
    // Creation threads append here under the mutex, in order of completion. Tests read it without
    // the lock, so only once waitForPipelineCreation has returned or the ubershader is gone.
    std::vector<Creation> creations;
    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc&) override { return nullptr; }
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc&) override { return nullptr; }
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc&) override { return nullptr; }
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc&,
                                                             const RenderPipeline*) override {
        return nullptr;
    }
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType) override { return nullptr; }
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc&) override { return nullptr; }
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc&) override { return nullptr; }
    std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc&) override {
        return nullptr;
    }
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc&) override { return nullptr; }
    std::unique_ptr<RenderCommandFence> createCommandFence() override { return nullptr; }
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override { return nullptr; }
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc&) override { return nullptr; }
    std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t) override { return nullptr; }
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo&, const RenderBottomLevelASMesh*, uint32_t, bool,
                                   bool) override {}
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo&, const RenderTopLevelASInstance*, uint32_t, bool,
                                bool) override {}
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo&, const RenderShaderBindingGroups&,
                                   const RenderPipeline*, RenderDescriptorSet**) override {}
    const RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const RenderDeviceDescription& getDescription() const override { return description; }
    uint32_t getSampleCountsSupported(RenderFormat) const override { return 1; }
    bool reservedOperationA() override { return false; }
    bool reservedOperationB() override { return false; }

    // The shader bytes and format are ignored, so these tests check scheduling and state without
    // compiling anything.
    std::unique_ptr<RenderShader> createShader(const void*, uint64_t, const char*, RenderShaderFormat) override {
        return std::make_unique<StandInShader>();
    }
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc&) override {
        return std::make_unique<StandInLayout>();
    }
    // Runs on whichever thread creates the pipeline, possibly several at once. It works out the
    // pipeline from the description alone, so the log shows the state really asked for.
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override {
        const RenderBlendDesc& blend = desc.renderTargetBlend[0];
        // Ubershader records blend with SRC1_ALPHA as the source factor, so ONE with ONE can only
        // be a dither-noise pass.
        const bool dither = blend.srcBlend == RenderBlend::ONE && blend.dstBlend == RenderBlend::ONE;
        // Rebuilds the number pipelineIndex gives: bit 0 depth compare, bit 1 depth write, bit 2
        // coverage add. LESS without write and with a destination alpha factor of ONE gives 1 + 0
        // + 4 = 5.
        const int index = dither ? -1
                                 : int(desc.depthFunction == RenderComparisonFunction::LESS) +
                                       2 * int(desc.depthWriteEnabled) + 4 * int(blend.dstBlendAlpha == RenderBlend::ONE);
        const uint64_t begin = ticks++;
        if (index == 0) {
            // Long enough that a thread not waiting for it would start meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        // Taken before the lock, so waiting for the mutex does not lengthen the interval, and
        // before returning, so a thread released by this creation must draw a later tick.
        const uint64_t end = ticks++;
        // Locked only for the append; holding it through the sleep would line the creations up and
        // hide a thread that started too early.
        std::lock_guard lock(mutex);
        creations.push_back({index, blend.blendOp, std::this_thread::get_id(), begin, end});
        return std::make_unique<StandInPipeline>();
    }

private:
    std::mutex mutex;
    // Atomic because ticks are drawn outside the mutex.
    std::atomic<uint64_t> ticks{0};
};

// Turns the planned records into pipeline numbers, one inner list per creation thread. Call it
// before waitForPipelineCreation, which empties creationLists.
std::vector<std::vector<uint32_t>> listIndices(const Vexo::RasterShaderUber& uber) {
    std::vector<std::vector<uint32_t>> lists;
    for (const std::vector<Vexo::RasterPipelineCreation>& list : uber.creationLists) {
        lists.emplace_back();
        for (const Vexo::RasterPipelineCreation& record : list) {
            // A failed EXPECT does not stop the loop, so the caller still gets complete lists to
            // compare.
            EXPECT_TRUE(record.alphaBlend && record.noDepthClip && !record.culling);
            lists.back().push_back(Vexo::RasterShaderUber::pipelineIndex(record.zCmp, record.zUpd, record.cvgAdd));
        }
    }
    return lists;
}

// For each thread count, checks first the plan (the lists), then what the device logged, then the
// state left after the wait.
TEST(RasterShaderUber, SpreadsTheEightPipelinesOverItsThreadsWithPipelineZeroFirst) {
    struct Case {
        uint32_t threads;
        std::vector<std::vector<uint32_t>> lists;
    };
    // Record i goes to list i modulo the thread count, and there are no more lists than records:
    // three threads give 0, 3, 6, then 1, 4, 7, then 2, 5, while twenty give eight lists of one.
    const std::vector<Case> cases = {
        {1, {{0, 1, 2, 3, 4, 5, 6, 7}}},
        {3, {{0, 3, 6}, {1, 4, 7}, {2, 5}}},
        {20, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}},
    };
    const Vexo::ShaderLibrary library(false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threads);
        // Declared before the ubershader that holds its address, so it is destroyed after it.
        CreationLogDevice device;
        RenderMultisampling multisampling;
        Vexo::RasterShaderUber uber(&device, RenderShaderFormat::SPIRV, multisampling, library, c.threads);
        // Lists and threads are compared before the wait because the wait clears both.
        EXPECT_EQ(listIndices(uber), c.lists);
        EXPECT_EQ(uber.creationThreads.size(), c.lists.size());
        uber.waitForPipelineCreation();

        // Eight ubershader pipelines and three dither-noise ones.
        ASSERT_EQ(device.creations.size(), 11u);
        const auto zero = std::find_if(device.creations.begin(), device.creations.end(),
                                       [](const Creation& e) { return e.index == 0; });
        // Fatal on failure, since the loop below dereferences this iterator.
        ASSERT_NE(zero, device.creations.end());
        std::set<int> made;
        std::set<std::thread::id> threads;
        std::vector<int> order;
        std::vector<RenderBlendOperation> ditherOps;
        for (const Creation& e : device.creations) {
            if (e.index < 0) {
                ditherOps.push_back(e.blendOp);
                continue;
            }
            made.insert(e.index);
            threads.insert(e.thread);
            order.push_back(e.index);
            if (e.index != 0) {
                // Strictly greater is right because ticks are unique. The sleep in pipeline 0's
                // creation gives a thread that does not wait for it time to draw an earlier tick.
                EXPECT_GT(e.begin, zero->end) << "pipeline " << e.index << " began before pipeline 0 existed";
            }
        }
        // Eleven creations less the three dither-noise ones leave eight, so eight distinct numbers
        // mean that none was made twice.
        EXPECT_EQ(made.size(), 8u);
        // Dither-noise creations were skipped above, so the thread they run on does not count
        // here.
        EXPECT_EQ(threads.size(), c.lists.size());
        // With more threads the completion order after pipeline 0 depends on scheduling, so only
        // the single-thread order can be checked.
        if (c.threads == 1) {
            EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        }
        // Compared as a sequence, so the three passes must also be logged in this order.
        EXPECT_EQ(ditherOps, (std::vector<RenderBlendOperation>{RenderBlendOperation::ADD,
                                                                RenderBlendOperation::REV_SUBTRACT,
                                                                RenderBlendOperation::REV_SUBTRACT}));

        // After the wait: slots filled, threads and shaders gone, a second wait is free.
        for (const auto& pipeline : uber.pipelines) {
            EXPECT_NE(pipeline, nullptr);
        }
        EXPECT_TRUE(uber.pipelinesCreated);
        EXPECT_TRUE(uber.creationThreads.empty());
        EXPECT_TRUE(uber.creationLists.empty());
        EXPECT_EQ(uber.vertexShader, nullptr);
        EXPECT_EQ(uber.pixelShader, nullptr);
        uber.waitForPipelineCreation();
        EXPECT_EQ(uber.getPipeline(true, false, true), uber.pipelines[5].get());
        EXPECT_EQ(Vexo::RasterShaderUber::pipelineIndex(true, false, true), 5u);
        // Depth write alone sets bit 1, hence slot 2.
        EXPECT_EQ(uber.getPipeline(false, true, false), uber.pipelines[2].get());
    }
}

// Holds the listed pipelines on their creation threads; a draw's wait for one of them
// lets that one go.
class HeldPipelines {
public:
    // Installs the hooks, which capture this object's address, so it must exist before the
    // ubershader starts its threads and must stay in place; hence no copying.
    explicit HeldPipelines(std::set<uint32_t> indices) : held_(std::move(indices)) {
        Vexo::UbershaderCreationHooks hooks;
        hooks.beforeCreation = [this](uint32_t index) {
            std::unique_lock lock(mutex_);
            // Each thread rechecks its own number, so a spurious wake or the release of another
            // pipeline sends it back to sleep. A number that is not held passes at once.
            released_.wait(lock, [&] { return held_.count(index) == 0; });
        };
        hooks.beforeWait = [this](uint32_t index) {
            {
                std::lock_guard lock(mutex_);
                waitedFor_.insert(index);
                // Erased under the lock, so a creation thread cannot miss the change between
                // checking held_ and falling asleep.
                held_.erase(index);
            }
            // All are woken because the held threads share one condition; waking a single one
            // might pick a thread whose number is still held and leave the right one asleep.
            released_.notify_all();
        };
        Vexo::setUbershaderCreationHooks(std::move(hooks));
    }
    // Releases first, because a thread already inside beforeCreation wakes only when its number
    // leaves held_. A test that returns early on a failed ASSERT also passes through here.
    ~HeldPipelines() {
        releaseAll();
        Vexo::setUbershaderCreationHooks({});
    }
    HeldPipelines(const HeldPipelines&) = delete;
    HeldPipelines& operator=(const HeldPipelines&) = delete;

    void releaseAll() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
    }
    // Returns a copy made under the lock, so the caller can look at it while other threads still
    // insert.
    std::set<uint32_t> waitedFor() {
        std::lock_guard lock(mutex_);
        return waitedFor_;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    // Only shrinks after construction, so a released pipeline is never held again.
    std::set<uint32_t> held_;
    std::set<uint32_t> waitedFor_;
};

// Holds two pipelines, draws with one of them, and shows that the other is neither waited for nor
// released by it.
TEST(RasterShaderUber, ADrawWaitsOnlyForThePipelineItNeedsWhileTheOthersAreStillBuilt) {
    const Vexo::ShaderLibrary library(false, false);
    CreationLogDevice device;
    RenderMultisampling multisampling;
    // Made after the hold is set, ended after the hold has let its threads go.
    std::unique_ptr<Vexo::RasterShaderUber> built;
    // With eight threads each pipeline has its own, so a hold blocks nothing else. With two, the
    // second list would be 1, 3, 5, 7, and holding 5 would stop 7 as well.
    HeldPipelines held({5, 6});
    built = std::make_unique<Vexo::RasterShaderUber>(&device, RenderShaderFormat::SPIRV, multisampling, library, 8);
    Vexo::RasterShaderUber& uber = *built;

    // Pipeline 5 is held until the draw asks for it; pipeline 6 stays held throughout.
    RenderPipeline* const five = uber.getPipeline(true, false, true);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five, uber.pipelines[5].get());
    EXPECT_EQ(held.waitedFor().count(5), 1u);
    // Pipelines 0 and 7, neither of them held; 7 comes after the held 6, so a wait running through
    // the pipelines in order would be caught.
    for (const auto& [zCmp, zUpd, cvgAdd] : {std::tuple{false, false, false}, std::tuple{true, true, true}}) {
        const uint32_t index = Vexo::RasterShaderUber::pipelineIndex(zCmp, zUpd, cvgAdd);
        RenderPipeline* const pipeline = uber.getPipeline(zCmp, zUpd, cvgAdd); // before reading the slot
        EXPECT_EQ(pipeline, uber.pipelines[index].get()) << index;
    }
    // A draw that waited for every pipeline would have recorded 6 here, and released it too.
    EXPECT_EQ(held.waitedFor().count(6), 0u);
    // Certain rather than a matter of timing: the thread for 6 is still blocked before its
    // creation.
    EXPECT_FALSE(uber.pipelineStored[6].load());
    // Only an upper bound, since 1 to 4 may or may not be finished; 6 cannot be.
    EXPECT_LE(uber.storedPipelineCount(), 7u);

    // The thread for pipeline 6 is still blocked, so the hold is lifted before waiting for all of
    // them.
    held.releaseAll();
    uber.waitForPipelineCreation();
    EXPECT_EQ(uber.storedPipelineCount(), 8u);
    // Depth write plus coverage add is 2 + 4 = 6, the pipeline held until now.
    EXPECT_NE(uber.getPipeline(false, true, true), nullptr);
}

TEST(RasterShaderUber, AnUnknownShaderFormatLeavesItEmpty) {
    const Vexo::ShaderLibrary library(false, false);
    CreationLogDevice device;
    {
        // The inner scope destroys the ubershader before the log is checked, so a creation as late
        // as its destructor would show.
        Vexo::RasterShaderUber uber(&device, RenderShaderFormat::UNKNOWN, RenderMultisampling{}, library, 4);
        EXPECT_EQ(uber.pipelineLayout, nullptr);
        EXPECT_TRUE(uber.creationThreads.empty());
        EXPECT_EQ(uber.getPipeline(true, true, true), nullptr); // nothing to wait for
    }
    EXPECT_TRUE(device.creations.empty());
}

// Runs the four depth combinations with every other field at its default, then one record with the
// remaining switches on.
TEST(RasterPipeline, DepthBlendAndTargetStateFollowTheRecord) {
    struct Case {
        bool zCmp, zUpd;
        bool depthEnabled, depthWrite;
        RenderComparisonFunction function;
    };
    // Depth is enabled when either flag is set: a graphics API writes depth only with the depth
    // test on, so writing without comparing needs the test enabled with ALWAYS.
    for (const Case& c : {Case{false, false, false, false, RenderComparisonFunction::ALWAYS},
                          Case{true, false, true, false, RenderComparisonFunction::LESS},
                          Case{false, true, true, true, RenderComparisonFunction::ALWAYS},
                          Case{true, true, true, true, RenderComparisonFunction::LESS}}) {
        Vexo::RasterPipelineCreation record;
        record.zCmp = c.zCmp;
        record.zUpd = c.zUpd;
        const RenderGraphicsPipelineDesc desc = Vexo::rasterPipelineDescription(record);
        EXPECT_EQ(desc.depthEnabled, c.depthEnabled);
        EXPECT_EQ(desc.depthWriteEnabled, c.depthWrite);
        EXPECT_EQ(desc.depthFunction, c.function);
        EXPECT_EQ(desc.depthTargetFormat, RenderFormat::D32_FLOAT);
        EXPECT_TRUE(desc.depthClipEnabled);
        EXPECT_FALSE(desc.renderTargetBlend[0].blendEnabled);
        EXPECT_EQ(desc.renderTargetFormat[0], RenderFormat::R8G8B8A8_UNORM);
    }

    Vexo::RasterPipelineCreation record;
    record.alphaBlend = true;
    record.cvgAdd = true;
    record.culling = true;
    record.noDepthClip = true;
    record.usesHDR = true;
    // Index and value differ, so swapping them would be noticed.
    record.specConstants = {{2, 7}};
    const RenderGraphicsPipelineDesc desc = Vexo::rasterPipelineDescription(record);
    const RenderBlendDesc& blend = desc.renderTargetBlend[0];
    EXPECT_TRUE(blend.blendEnabled);
    // SRC1 is the pixel shader's second colour output, so the blend factor is independent of the
    // alpha written to the target.
    EXPECT_EQ(blend.srcBlend, RenderBlend::SRC1_ALPHA);
    EXPECT_EQ(blend.dstBlend, RenderBlend::INV_SRC1_ALPHA);
    EXPECT_EQ(blend.srcBlendAlpha, RenderBlend::ONE);
    // From cvgAdd: with ONE on both sides the written alpha is added to the target's.
    EXPECT_EQ(blend.dstBlendAlpha, RenderBlend::ONE);
    EXPECT_EQ(desc.cullMode, RenderCullMode::FRONT);
    EXPECT_EQ(desc.frontFace, RenderFrontFace::CLOCKWISE);
    EXPECT_FALSE(desc.depthClipEnabled);
    EXPECT_EQ(desc.renderTargetFormat[0], RenderFormat::R16G16B16A16_UNORM);
    EXPECT_EQ(desc.inputSlotsCount, 3u);
    EXPECT_EQ(desc.inputElementsCount, 3u);
    // Fatal on failure, because the lines below read the first element.
    ASSERT_EQ(desc.specConstantsCount, 1u);
    EXPECT_EQ(desc.specConstants[0].index, 2u);
    EXPECT_EQ(desc.specConstants[0].value, 7u);
}

TEST(MultisamplingPattern, CountsAndLocationsFollowTheDeviceSupport) {
    struct Case {
        uint32_t count;
        bool supported;
        uint32_t sampleCount;
        bool enabled;
        std::vector<std::pair<int, int>> locations; // the rest stay zero
    };
    // Without device support four samples fall back to one, and a single sample leaves custom
    // locations off even where they are supported. Sixteen keeps its count but lists no locations,
    // so zeros are expected.
    const std::vector<Case> cases = {
        {4, false, 1, false, {}},
        {1, true, 1, false, {}},
        {2, true, 2, true, {{2, 2}, {6, 6}}},
        {4, true, 4, true, {{3, 1}, {7, 3}, {1, 5}, {5, 7}}},
        {8, true, 8, true, {{4, 2}, {3, 5}, {6, 4}, {2, 1}, {1, 6}, {0, 3}, {5, 7}, {7, 0}}},
        {16, true, 16, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.supported ? " with" : " without") << " locations");
        const RenderMultisampling m = Vexo::generateMultisamplingPattern(c.count, c.supported);
        EXPECT_EQ(m.sampleCount, c.sampleCount);
        EXPECT_EQ(m.sampleLocationsEnabled, c.enabled);
        // Covers the whole array, not just the samples in use: for two samples, every entry from
        // the third on must be zero.
        for (size_t i = 0; i < m.sampleLocations.size(); i++) {
            const std::pair<int, int> expected = i < c.locations.size() ? c.locations[i] : std::pair<int, int>{0, 0};
            // Cast to int to match the expected pair's type.
            EXPECT_EQ(std::make_pair(int(m.sampleLocations[i].x), int(m.sampleLocations[i].y)), expected) << i;
        }
    }
    // Eight samples: one in each row and each column of the 8 x 8 grid.
    const RenderMultisampling eight = Vexo::generateMultisamplingPattern(8, true);
    // Eight samples with eight distinct values on an axis leave no row or column used twice.
    std::set<int> rows, columns;
    for (size_t i = 0; i < 8; i++) {
        columns.insert(eight.sampleLocations[i].x);
        rows.insert(eight.sampleLocations[i].y);
    }
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(columns.size(), 8u);
}

} // namespace
} // namespace raster_shader_uber_test
