// The heavy synthetic frame (20,000 commands, 2,428 draw calls, 13,056 triangles) on
// the CPU road of every frame: walked by the interpreter, closed by the full
// synchronisation and drawn by frame drawing on a recording device. What the road
// records is pinned by a hash, so that work on its speed cannot change a single
// recorded value; and once each workload slot has seen the frame, the road allocates
// nothing on the heap. glibc's allocation tracer (mtrace, in libc_malloc_debug) sees
// every malloc, and operator new goes through malloc; it only works when preloaded, so
// that test runs itself again in a copy of this program started with it.
#include <gtest/gtest.h>

#include <mcheck.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "../support/heavy_frame_road.h"
#include "child_process.h"
#include "environment_value.h"
#include "renderer/workloads/workload.h"
#include "temp_folder.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HEAVY_FRAME_ROAD_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HEAVY_FRAME_ROAD_TEST_SANITIZED 1
#endif
#endif

namespace heavy_frame_road_test {
namespace {

constexpr char traceVariable[] = "HEAVY_FRAME_ROAD_ALLOCATION_TRACE";
// Made on purpose while tracing, so a tracer that saw nothing cannot pass for a road
// that allocates nothing.
constexpr size_t markerSize = 0x1235;

// Records hashed as bytes have no padding: their sizes are the sums of their members.
static_assert(sizeof(Vexo::MatrixGroup) == 20 && sizeof(Vexo::PointLight) == 20 * 4 &&
              sizeof(Vexo::LightSummary::Group) == 7 * 4 && sizeof(Vexo::RSPLookAt) == 6 * 4 &&
              sizeof(Vexo::RSPViewport) == 6 * 4 && sizeof(Vexo::ObjectGroupRecord) == 4 * 4);

// A 64-bit FNV-1a hash fed member by member: padding bytes hold whatever a copy left
// there.
class RecordHash {
public:
    template <typename T>
    RecordHash& value(const T& item) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        return bytes(&item, sizeof(item));
    }
    template <typename... T>
    RecordHash& values(const T&... items) {
        (value(items), ...);
        return *this;
    }
    // A list of records without padding (all the GPU's records, the vector types).
    template <typename T>
    RecordHash& list(const std::vector<T>& items) {
        static_assert(std::is_trivially_copyable_v<T>);
        value(items.size());
        return bytes(items.data(), items.size() * sizeof(T));
    }
    RecordHash& rect(const Vexo::FixedRect& r) { return values(r.ulx, r.uly, r.lrx, r.lry); }
    RecordHash& tile(const Vexo::TileDescriptor& t) {
        return values(t.fmt, t.siz, t.line, t.tmem, t.palette, t.cms, t.cmt, t.masks, t.maskt, t.shifts, t.shiftt,
                      t.uls, t.ult, t.lrs, t.lrt);
    }
    uint64_t digest() const { return state; }

private:
    RecordHash& bytes(const void* data, size_t size) {
        const auto* byte = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            state = (state ^ byte[i]) * 0x100000001B3ull;
        }
        return *this;
    }

    uint64_t state = 0xCBF29CE484222325ull;
};

void hashDrawCall(RecordHash& hash, const Vexo::DrawCall& call) {
    hash.values(call.callIndex, call.minWorldIndex, call.maxWorldIndex, call.triangleCount);
    hash.rect(call.rect).values(call.rectDsdx, call.rectDtdy, call.rectLeftOrigin, call.rectRightOrigin);
    hash.rect(call.scissorRect).values(call.scissorLeftOrigin, call.scissorRightOrigin);
    hash.values(call.combine.L, call.combine.H, call.otherMode.low, call.otherMode.high);
    hash.list(std::vector<Vexo::RDPParams>{call.rdpParams});
    hash.values(call.fillColor, call.tileIndex, call.tileCount, call.loadOperationStart, call.loadOperationCount);
    hash.values(call.rectFlag, call.scissorMode, call.textureOn, call.textureTile, call.textureLevels, call.noN);
    hash.values(call.geometryMode, call.objRenderMode, call.cullBothMask, call.shadingSmoothMask);
    hash.values(call.vertexTestZMode, call.vertexTestZIndex, call.extendedFlags, call.attributesChanged);
    hash.values(call.firstVertexIndex, call.interpolationEnabled);
    hash.list(std::vector<Vexo::ShaderDescription>{call.shaderDescription});
}

void hashPairs(RecordHash& hash, const Vexo::Workload& workload) {
    hash.value(workload.fbPairCount);
    for (uint32_t p = 0; p < workload.fbPairCount; ++p) {
        const Vexo::FramebufferPair& pair = workload.fbPairs[p];
        hash.values(pair.colorImage.address, pair.colorImage.fmt, pair.colorImage.siz, pair.colorImage.width);
        hash.values(pair.depthImageAddress, pair.depthRead, pair.depthWrite, pair.fillRectOnly);
        hash.rect(pair.scissorRect).rect(pair.drawColorRect).rect(pair.drawDepthRect);
        hash.values(pair.startFbOperations.size(), pair.endFbOperations.size(), pair.startFbUploads.size(),
                    pair.discardAddresses.size(), pair.flushReason, pair.drawCallCount);
        for (uint32_t i = 0; i < 4; ++i) {
            hash.values(pair.cycleTypeCounts[i], pair.ditherModeCounts[i]);
        }
        hash.values(pair.colorChanged, pair.depthChanged, pair.depthMustBeResolved, pair.needsEarlierPairs);
        hash.value(pair.projections.size());
        for (const Vexo::Projection& projection : pair.projections) {
            hash.values(projection.type, projection.transformsIndex).rect(projection.rect);
            hash.list(projection.lightSummary.groups).list(std::vector<Vexo::float3>{projection.lightSummary.ambientColorSum});
            hash.value(projection.lightSummary.ambientCount).list(projection.pointLights);
            hash.value(projection.drawCalls.size());
            for (const Vexo::DrawCall& call : projection.drawCalls) {
                hashDrawCall(hash, call);
            }
        }
    }
}

void hashVertexLists(RecordHash& hash, const Vexo::VertexLists& lists) {
    hash.list(lists.positions).list(lists.velocities).list(lists.textureCoordinates);
    hash.list(lists.textureCoordinateVelocities).list(lists.colors).list(lists.viewProjIndices);
    hash.list(lists.worldIndices).list(lists.fogIndices).list(lists.lightIndices).list(lists.lightCounts);
    hash.list(lists.lookAtIndices).list(lists.transformedPositions).list(lists.screenPositions);
    hash.list(lists.worldTransforms).list(lists.modelViewSegmentedAddresses).list(lists.modelViewPhysicalAddresses);
    hash.list(lists.vertexStarts).list(lists.faceIndices).list(lists.screenOverrides);
    hash.list(lists.lights).list(lists.fogs).list(lists.lookAts);
}

void hashTiles(RecordHash& hash, const Vexo::Workload& workload) {
    hash.list(workload.rdpTiles).list(workload.gpuTiles).value(workload.drawTiles.size());
    for (const Vexo::DrawTile& tile : workload.drawTiles) {
        hash.tile(tile.tile);
        hash.values(tile.tileCopy.found, tile.tileCopy.id, tile.tileCopy.width, tile.tileCopy.height);
        hash.values(tile.tileCopy.values[0], tile.tileCopy.values[1], tile.tileCopy.values[2]);
        hash.values(tile.rdpTileIndex, tile.textureHash, tile.sampleWidth, tile.sampleHeight, tile.lineWidth, tile.tlut);
        hash.values(tile.minTexcoord[0], tile.minTexcoord[1], tile.maxTexcoord[0], tile.maxTexcoord[1]);
        hash.values(tile.exceedsTMEM, tile.valid, tile.fromFramebuffer);
    }
    hash.value(workload.loadOperations.size());
    for (const Vexo::LoadOperation& load : workload.loadOperations) {
        hash.values(load.type).tile(load.tile);
        hash.values(load.texture.address, load.texture.fmt, load.texture.siz, load.texture.width);
        hash.values(load.tileIndex, load.uls, load.ult, load.lrs, load.lrt);
    }
}

// Everything the frame recorded that the frame drawing reads.
uint64_t workloadHash(const Vexo::Workload& workload, const std::vector<Vexo::ShaderDescription>& requests) {
    RecordHash hash;
    hash.values(workload.drawCallCount, workload.indexCount, workload.vertexTestZIndexCount);
    hashPairs(hash, workload);
    hashVertexLists(hash, workload.vertexLists);
    hashTiles(hash, workload);
    hash.list(workload.drawParams).list(workload.shaderDescriptions).list(workload.materials);
    hash.list(workload.viewTransforms).list(workload.projTransforms).list(workload.viewProjTransforms);
    hash.list(workload.viewports).list(workload.viewportOrigins).list(workload.clipRatios);
    hash.list(workload.matrixGroups).list(workload.modelViewGroupIndices).list(workload.projectionGroupIndices);
    hash.list(workload.rawTrianglePositions).list(workload.rawTriangleTexcoords).list(workload.rawTriangleColors);
    hash.list(workload.objectGroups).value(workload.messages.size()).list(requests);
    return hash.digest();
}

TEST(HeavyFrameRoad, RecordsThePinnedWorkload) {
    test::HeavyFrameRoad road;
    const uint32_t first = road.interpretAndSync();
    const Vexo::Workload& workload = road.drawing.queue.workloads[first];
    ASSERT_EQ(workload.drawCallCount, 2428u);
    ASSERT_EQ(workload.vertexLists.faceIndices.size(), 3u * 13056u);
    // The pinned values stand for the frame as the road recorded it before any work on
    // the road's speed: a change here is a change of what is drawn. The frame after the
    // first starts with the framebuffers known, which its pairs record. The draws' RDP
    // parameters carry the scissor's field mode since.
    EXPECT_EQ(workloadHash(workload, road.state.shaderRequests), 0xE2A7CFFD9062C9AFull);
    const uint32_t second = road.interpretAndSync();
    EXPECT_EQ(workloadHash(road.drawing.queue.workloads[second], road.state.shaderRequests), 0x2E6DF85B28585621ull);
}

// In the traced copy: every workload slot sees the frame first, then the road runs on
// while the tracer records. The device writes down nothing, so all that allocates is
// the road's own.
void traceRoad() {
    test::HeavyFrameRoad road;
    road.drawing.device.keepRecords = false;
    // The first frame finds the framebuffers that later ones copy as they start.
    for (uint32_t i = 0; i < Vexo::WorkloadQueue::Size + 1; ++i) {
        road.draw(road.interpretAndSync());
    }
    mtrace();
    for (uint32_t i = 0; i < Vexo::WorkloadQueue::Size; ++i) {
        road.draw(road.interpretAndSync());
    }
    void* volatile marker = ::operator new(markerSize);
    ::operator delete(marker);
    muntrace();
}

// The lines of the blocks the trace shows allocated ("+" and realloc's "<"/">" lines).
std::vector<std::string> tracedAllocations(const std::filesystem::path& trace) {
    std::vector<std::string> allocations;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" + ") != std::string::npos || line.find(" < ") != std::string::npos ||
            line.find(" > ") != std::string::npos) {
            allocations.push_back(line);
        }
    }
    return allocations;
}

TEST(HeavyFrameRoad, AllocatesNothingOnceEverySlotHasSeenTheFrame) {
    if (test::environment_value(traceVariable) != nullptr) {
        traceRoad();
        return;
    }
#if defined(HEAVY_FRAME_ROAD_TEST_SANITIZED)
    GTEST_SKIP() << "the sanitizer's allocator takes the place of the one the tracer hooks";
#endif
    test::TempFolder folder("heavy_frame_road");
    const std::filesystem::path trace = folder.path() / "trace.txt";
    const test::ChildResult traced =
        test::run_command({std::filesystem::read_symlink("/proc/self/exe").string(),
                           "--gtest_filter=HeavyFrameRoad.AllocatesNothingOnceEverySlotHasSeenTheFrame"},
                          test::ChildOptions()
                              .set("LD_PRELOAD", "libc_malloc_debug.so.0")
                              .set("MALLOC_TRACE", trace.string())
                              .set(traceVariable, "1"));
    ASSERT_TRUE(test::exited_with(traced, 0));

    const std::vector<std::string> allocations = tracedAllocations(trace);
    ASSERT_EQ(allocations.size(), 1u) << "allocations on the road:\n" << ::testing::PrintToString(allocations);
    std::ostringstream marker;
    marker << std::showbase << std::hex << markerSize;
    EXPECT_TRUE(allocations[0].ends_with(" " + marker.str())) << allocations[0];
}

} // namespace
} // namespace heavy_frame_road_test

#undef HEAVY_FRAME_ROAD_TEST_SANITIZED
