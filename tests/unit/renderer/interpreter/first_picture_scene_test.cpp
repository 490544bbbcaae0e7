// The first picture's frame through the interpreter alone, before any GPU: its
// made-up microcode is recognised as F3DEX2 once its two entries are in a database,
// and the list records what the picture needs: the fill rectangles, one smooth-shaded
// triangle through the orthographic projection, one TMEM load and the textured
// rectangle, all into the one colour image, closed by the full sync.
#include <gtest/gtest.h>

#include "../support/console_ram.h"
#include "../support/recording_frame_stages.h"
#include "first_picture_ucode.h"
#include "renderer/common/configuration.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"

namespace first_picture_scene_test {
namespace {

namespace fp = test::first_picture;

constexpr uint32_t SceneAddress = 0x200000;
constexpr uint32_t FramebufferAddress = 0x300000;

class FirstPictureScene : public testing::Test {
protected:
    FirstPictureScene() {
        fp::write_scene(SceneAddress, FramebufferAddress,
                        [&](uint32_t address, uint32_t word) { Vexo::rdramWriteWord(ram.rdram(), address, word); });
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        state.core.workloadQueue = &queue;
        state.core.enhancementConfig = &enhancements;
        state.rdp->frameStages = &stages;
    }

    void load() {
        interpreter.loadUCodeGBI(SceneAddress + fp::layout::ucode_text, SceneAddress + fp::layout::ucode_data, true);
    }

    test::ConsoleRam ram;
    Vexo::UCodeDatabase database;
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter{database};
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    Vexo::WorkloadQueue queue;
    Vexo::EnhancementConfiguration enhancements;
    test::RecordingFrameStages stages;
};

TEST_F(FirstPictureScene, TheMadeUpMicrocodeIsF3DEX2OnlyOnceItsEntriesAreKnown) {
    // Words in emulated RAM are host-order: the hash over the written segment is the
    // hash over the words the helper hashes.
    testing::internal::CaptureStderr();
    load();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(interpreter.hleGBI, nullptr);

    fp::add_entries(database);
    Vexo::Interpreter recognising(database);
    recognising.state = &state;
    recognising.loadUCodeGBI(SceneAddress + fp::layout::ucode_text, SceneAddress + fp::layout::ucode_data, true);
    ASSERT_NE(recognising.hleGBI, nullptr);
    EXPECT_EQ(recognising.hleGBI->ucode, Vexo::GBIUCode::F3DEX2);
    // Entries of the text segment stay in ascending size for the incremental lookup.
    EXPECT_TRUE(std::is_sorted(database.text.begin(), database.text.end(),
                               [](const Vexo::GBISegment& a, const Vexo::GBISegment& b) { return a.size < b.size; }));
}

TEST_F(FirstPictureScene, TheListRecordsEveryShapeIntoTheColourImageAndEndsWithTheFullSync) {
    fp::add_entries(database);
    load();
    ASSERT_NE(interpreter.hleGBI, nullptr);
    testing::internal::CaptureStderr();
    interpreter.processDisplayLists(SceneAddress,
                                    reinterpret_cast<Vexo::DisplayList*>(state.rdramPointer(SceneAddress)));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "");

    ASSERT_EQ(stages.calls.size(), 1u);
    EXPECT_EQ(stages.calls[0].name, "fullSync");
    const Vexo::Workload& workload = queue.currentWorkload();
    ASSERT_GE(workload.fbPairCount, 1u);
    EXPECT_EQ(workload.fbPairs[0].colorImage.address, FramebufferAddress);
    // The one triangle through the vertex pipeline; the three rectangles as raw triangles.
    EXPECT_EQ(workload.vertexLists.faceIndices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(workload.rawTrianglePositions.size(), 3u * 2 * 3);
    EXPECT_EQ(workload.loadOperations.size(), 1u);
    EXPECT_EQ(state.rsp->segments[fp::scene_segment], SceneAddress);
    // Background, box, triangle and textured rectangle: the modes change between them.
    EXPECT_GE(workload.drawCallCount, 3u);
}

} // namespace
} // namespace first_picture_scene_test
