/*
 * Checks the rules that turn barrier requests into D3D12 resource states and barrier records, all
 * without a device. The state functions pick the target state of a buffer or texture from its
 * flags and use. moveResourceState compares that target with the resource's current state, updates
 * it and tells which kind of barrier to record, and makeResourceBarrier fills in the D3D12
 * structure. Most tests are tables run through a loop, so a new rule usually means a new row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfxapi/d3d12/d3d12_resource_states.h"

namespace d3d12_resource_states_test {
namespace {

using namespace pravik;

namespace BF = RenderBufferFlag;
namespace TF = RenderTextureFlag;
namespace Stage = RenderBarrierStage;
namespace Access = RenderBufferAccess;
using Layout = RenderTextureLayout;

// D3D12 splits shader reads into pixel and non-pixel states; both bits are needed when graphics
// and compute may read the same resource.
constexpr uint32_t SHADER_RESOURCE =
    D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;

// The copy rules apply only to the copy stage alone with exactly one kind of access. Reading and
// writing at once therefore falls through to UNORDERED_ACCESS if the buffer has that flag, and
// otherwise to COMMON.
TEST(D3D12ResourceStates, BufferStatesByTable) {
    struct Case {
        uint32_t flags, stages, access, state;
    };
    // Row order follows the order of precedence. Being an acceleration structure beats everything,
    // a buffer with both INDEX and VERTEX counts as a vertex buffer, and a read by compute alone
    // has no state of its own and ends in COMMON.
    const Case cases[] = {
        // Acceleration structures stay in their own state whatever the access.
        {BF::ACCELERATION_STRUCTURE, Stage::COPY, Access::WRITE,
         D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE},
        {BF::ACCELERATION_STRUCTURE | BF::UNORDERED_ACCESS, Stage::COMPUTE, Access::WRITE,
         D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE},
        // Copies.
        {BF::VERTEX, Stage::COPY, Access::WRITE, D3D12_RESOURCE_STATE_COPY_DEST},
        {BF::VERTEX, Stage::COPY, Access::READ, D3D12_RESOURCE_STATE_COPY_SOURCE},
        {BF::UNORDERED_ACCESS, Stage::COPY, Access::WRITE, D3D12_RESOURCE_STATE_COPY_DEST},
        {BF::UNORDERED_ACCESS, Stage::COPY, Access::READ | Access::WRITE, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {BF::NONE, Stage::COPY, Access::READ | Access::WRITE, D3D12_RESOURCE_STATE_COMMON},
        {BF::VERTEX, Stage::COPY | Stage::GRAPHICS, Access::READ, D3D12_RESOURCE_STATE_COMMON},
        // Unordered access.
        {BF::UNORDERED_ACCESS, Stage::COMPUTE, Access::WRITE, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {BF::UNORDERED_ACCESS, Stage::GRAPHICS, Access::READ | Access::WRITE, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {BF::STORAGE, Stage::COMPUTE, Access::WRITE, D3D12_RESOURCE_STATE_COMMON},
        // Reads at both shader stages.
        {BF::UNORDERED_ACCESS, Stage::GRAPHICS | Stage::COMPUTE, Access::READ, SHADER_RESOURCE},
        {BF::VERTEX, Stage::GRAPHICS | Stage::COMPUTE, Access::READ, SHADER_RESOURCE},
        // Reads at the graphics stage by use.
        {BF::VERTEX, Stage::GRAPHICS, Access::READ, D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER},
        {BF::CONSTANT, Stage::GRAPHICS, Access::READ, D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER},
        {BF::INDEX, Stage::GRAPHICS, Access::READ, D3D12_RESOURCE_STATE_INDEX_BUFFER},
        {BF::INDEX | BF::VERTEX, Stage::GRAPHICS, Access::READ, D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER},
        {BF::FORMATTED, Stage::GRAPHICS, Access::READ, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE},
        // Reads at the compute stage alone, and anything else.
        {BF::INDEX, Stage::COMPUTE, Access::READ, D3D12_RESOURCE_STATE_COMMON},
        {BF::VERTEX, Stage::COMPUTE, Access::READ, D3D12_RESOURCE_STATE_COMMON},
        {BF::VERTEX, Stage::GRAPHICS, Access::READ | Access::WRITE, D3D12_RESOURCE_STATE_COMMON},
        {BF::VERTEX, Stage::NONE, Access::NONE, D3D12_RESOURCE_STATE_COMMON},
    };
    // The inputs are printed with a failure because the rows have no names.
    for (const Case& c : cases) {
        EXPECT_EQ(uint32_t(bufferBarrierState(c.flags, c.stages, c.access)), c.state)
            << "flags " << c.flags << " stages " << c.stages << " access " << c.access;
    }
}

// The layout picks the state, with two refinements: GENERAL needs the UNORDERED_ACCESS flag or it
// falls back to COMMON, and SHADER_READ is narrowed by stage.
TEST(D3D12ResourceStates, TextureStatesByTable) {
    struct Case {
        uint32_t flags;
        Layout layout;
        uint32_t stages, state;
    };
    // SHADER_READ at the copy stage alone names no shader stage, so it gets both read states.
    // DEPTH_READ also includes them, which lets a depth buffer be tested against and sampled at
    // once. The cast value 11 ends in COMMON, just as UNKNOWN does.
    const Case cases[] = {
        {TF::UNORDERED_ACCESS, Layout::GENERAL, Stage::COMPUTE, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {TF::STORAGE, Layout::GENERAL, Stage::COMPUTE, D3D12_RESOURCE_STATE_COMMON},
        {TF::NONE, Layout::SHADER_READ, Stage::GRAPHICS, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE},
        {TF::NONE, Layout::SHADER_READ, Stage::COMPUTE, D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE},
        {TF::NONE, Layout::SHADER_READ, Stage::GRAPHICS | Stage::COMPUTE, SHADER_RESOURCE},
        {TF::NONE, Layout::SHADER_READ, Stage::COPY, SHADER_RESOURCE},
        {TF::RENDER_TARGET, Layout::COLOR_WRITE, Stage::GRAPHICS, D3D12_RESOURCE_STATE_RENDER_TARGET},
        {TF::DEPTH_TARGET, Layout::DEPTH_WRITE, Stage::GRAPHICS, D3D12_RESOURCE_STATE_DEPTH_WRITE},
        {TF::DEPTH_TARGET, Layout::DEPTH_READ, Stage::GRAPHICS, D3D12_RESOURCE_STATE_DEPTH_READ | SHADER_RESOURCE},
        {TF::NONE, Layout::COPY_SOURCE, Stage::COPY, D3D12_RESOURCE_STATE_COPY_SOURCE},
        {TF::NONE, Layout::COPY_DEST, Stage::COPY, D3D12_RESOURCE_STATE_COPY_DEST},
        {TF::NONE, Layout::RESOLVE_SOURCE, Stage::COPY, D3D12_RESOURCE_STATE_RESOLVE_SOURCE},
        {TF::NONE, Layout::RESOLVE_DEST, Stage::COPY, D3D12_RESOURCE_STATE_RESOLVE_DEST},
        {TF::RENDER_TARGET, Layout::PRESENT, Stage::GRAPHICS, D3D12_RESOURCE_STATE_PRESENT},
        {TF::NONE, Layout::UNKNOWN, Stage::GRAPHICS, D3D12_RESOURCE_STATE_COMMON},
        {TF::NONE, static_cast<Layout>(11), Stage::GRAPHICS, D3D12_RESOURCE_STATE_COMMON},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uint32_t(textureBarrierState(c.flags, c.layout, c.stages)), c.state)
            << "flags " << c.flags << " layout " << int(c.layout) << " stages " << c.stages;
    }
    // Both names have the value 0, so the PRESENT row above gives the same number as the fallback.
    EXPECT_EQ(D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_COMMON);
}

// Sequences of barriers on one resource: each step's recorded barrier and the state the
// resource is left in.
TEST(D3D12ResourceStates, SequencesByTable) {
    // One barrier request and its expected outcome; `before` is the state the call must report as
    // the old one.
    struct Step {
        RenderCommandListType queue;
        uint32_t newState;
        D3D12BarrierKind kind;
        uint32_t before;
    };
    // The steps share one resource, so each starts in the state the step before it left behind.
    struct Sequence {
        const char* name;
        bool takesUAVBarriers;
        uint32_t initial;
        std::vector<Step> steps;
    };
    using Q = RenderCommandListType;
    using K = D3D12BarrierKind;
    const uint32_t PS = D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
    const uint32_t UAV = D3D12_RESOURCE_STATE_UNORDERED_ACCESS;
    const uint32_t DEST = D3D12_RESOURCE_STATE_COPY_DEST;
    // Staying in UNORDERED_ACCESS still records a UAV barrier, since successive writes need
    // ordering even without a state change. On a copy queue nothing is recorded, yet the state
    // must move: the later DIRECT step has to report COPY_DEST as its old state, not 0.
    const Sequence sequences[] = {
        {"a plain texture read twice records one transition", false, 0,
         {{Q::DIRECT, PS, K::TRANSITION, 0}, {Q::DIRECT, PS, K::NONE, PS}}},
        {"an unordered-access texture kept in GENERAL records a UAV barrier", true, 0,
         {{Q::DIRECT, UAV, K::TRANSITION, 0}, {Q::DIRECT, UAV, K::UAV, UAV}, {Q::COMPUTE, UAV, K::UAV, UAV}}},
        {"a copy queue records nothing but moves the state", true, 0,
         {{Q::COPY, DEST, K::NONE, 0}, {Q::COPY, DEST, K::NONE, DEST}, {Q::DIRECT, PS, K::TRANSITION, DEST}}},
        {"back to COMMON is a transition too", false, PS,
         {{Q::DIRECT, 0, K::TRANSITION, PS}, {Q::DIRECT, 0, K::NONE, 0}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // Passed by reference to each call and carried over to the next step.
        uint32_t state = sequence.initial;
        for (size_t i = 0; i < sequence.steps.size(); i++) {
            const Step& step = sequence.steps[i];
            // Filled with a value that no row expects, so a call that forgets to write the old
            // state fails, including when it records no barrier.
            D3D12_RESOURCE_STATES before = static_cast<D3D12_RESOURCE_STATES>(0xDEAD);
            const K kind = moveResourceState(step.queue, state, step.newState, sequence.takesUAVBarriers, &before);
            EXPECT_EQ(kind, step.kind) << "step " << i;
            EXPECT_EQ(uint32_t(before), step.before) << "step " << i;
            EXPECT_EQ(state, step.newState) << "step " << i;
        }
    }
}

// Covers the two yes-or-no rules: which resources get UAV barriers, and which texture barriers
// need sample positions.
TEST(D3D12ResourceStates, UAVBarrierTakersAndSampleLocatedDepth) {
    EXPECT_TRUE(bufferTakesUAVBarriers(BF::UNORDERED_ACCESS));
    EXPECT_TRUE(bufferTakesUAVBarriers(BF::ACCELERATION_STRUCTURE));
    // STORAGE and the scratch flag do not count, even in combination; only the UNORDERED_ACCESS
    // and ACCELERATION_STRUCTURE flags do.
    EXPECT_FALSE(bufferTakesUAVBarriers(BF::STORAGE | BF::VERTEX | BF::ACCELERATION_STRUCTURE_SCRATCH));
    EXPECT_TRUE(textureTakesUAVBarriers(TF::UNORDERED_ACCESS));
    EXPECT_FALSE(textureTakesUAVBarriers(TF::STORAGE | TF::RENDER_TARGET));

    struct Case {
        uint32_t flags, samples;
        bool locations, expected;
    };
    // All three conditions must hold: a depth target, more than one sample and sample locations
    // enabled. The last three rows each break exactly one of them.
    const Case cases[] = {
        {TF::DEPTH_TARGET, 4, true, true},   {TF::DEPTH_TARGET, 2, true, true},
        {TF::DEPTH_TARGET, 1, true, false},  {TF::DEPTH_TARGET, 4, false, false},
        {TF::RENDER_TARGET, 4, true, false},
    };
    for (const Case& c : cases) {
        RenderTextureDesc desc;
        desc.flags = c.flags;
        desc.multisampling.sampleCount = c.samples;
        desc.multisampling.sampleLocationsEnabled = c.locations;
        EXPECT_EQ(textureBarrierNeedsSamplePositions(desc), c.expected) << c.flags << " " << c.samples;
    }
}

// A transition names both states, while a UAV barrier names just the resource.
TEST(D3D12ResourceStates, BarrierRecords) {
    // A made-up address is enough because the record only stores the pointer; nothing here may
    // dereference it.
    auto* resource = reinterpret_cast<ID3D12Resource*>(0x1000);
    const D3D12_RESOURCE_BARRIER transition =
        makeResourceBarrier(D3D12BarrierKind::TRANSITION, resource, D3D12_RESOURCE_STATE_COPY_DEST,
                            D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    EXPECT_EQ(transition.Type, D3D12_RESOURCE_BARRIER_TYPE_TRANSITION);
    EXPECT_EQ(transition.Flags, D3D12_RESOURCE_BARRIER_FLAG_NONE);
    EXPECT_EQ(transition.Transition.pResource, resource);
    // The barrier covers the whole resource, which fits the single state that moveResourceState
    // keeps for it.
    EXPECT_EQ(transition.Transition.Subresource, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES);
    EXPECT_EQ(transition.Transition.StateBefore, D3D12_RESOURCE_STATE_COPY_DEST);
    EXPECT_EQ(transition.Transition.StateAfter, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);

    // The two states are required by the signature, but a D3D12 UAV barrier has no field for them.
    const D3D12_RESOURCE_BARRIER uav = makeResourceBarrier(D3D12BarrierKind::UAV, resource, D3D12_RESOURCE_STATE_COMMON,
                                                           D3D12_RESOURCE_STATE_COMMON);
    EXPECT_EQ(uav.Type, D3D12_RESOURCE_BARRIER_TYPE_UAV);
    EXPECT_EQ(uav.UAV.pResource, resource);
}

} // namespace
} // namespace d3d12_resource_states_test
