/*
 * Checks how a picture whose origin lies between two framebuffers is put together from two render
 * targets. chooseFilmRoll turns the origin address into a top target, a bottom target and a row
 * offset, or into nothing when the framebuffers or targets do not fit. filmRollSplit scales that
 * offset to target rows, and FilmRollComposite copies the two parts into one texture through a
 * render worker. The fake device, queue and list below draw nothing; they write the copies and
 * texture creations down so the tests can compare them.
 */
#include "renderer/app/film_roll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/null_render_device.h"
#include "renderer/common/render_worker.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/render_target_manager.h"

namespace film_roll_test {
namespace {

constexpr uint32_t A = 0x100000;
// 320 pixels of 2 bytes each; the tests multiply it by a row count to turn rows into address
// offsets.
constexpr uint32_t RowBytes = 640; // 320 16-bit pixels

// A texture that remembers its name, so a test can tell which texture the composite handed back.
struct NamedTexture : pravik::RenderTexture {
    explicit NamedTexture(std::string label) : label(std::move(label)) {}
    std::unique_ptr<pravik::RenderTextureView> createTextureView(const pravik::RenderTextureViewDesc&) override {
        return nullptr;
    }
    void setName(const std::string& name) override { label = name; }
    std::string label;
};

// One recorded copyTextureRegion call. The box is stored by value because the caller's box need
// not outlive the call; the texture pointers are just compared by identity.
struct Copy {
    const pravik::RenderTexture* destination;
    const pravik::RenderTexture* source;
    uint32_t destinationY;
    pravik::RenderBox box;
};

struct RecordingList : test::NullCommandList {
    std::vector<Copy>* copies;
    explicit RecordingList(std::vector<Copy>* copies) : copies(copies) {}
    void copyTextureRegion(const pravik::RenderTextureCopyLocation& destination,
                           const pravik::RenderTextureCopyLocation& source, uint32_t, uint32_t y, uint32_t,
                           const pravik::RenderBox* box) override {
        // The box is dereferenced without a check, so code run against this list must pass one
        // with each copy.
        copies->push_back({destination.texture, source.texture, y, *box});
    }
};

struct RecordingQueue : test::NullCommandQueue {
    std::vector<Copy>* copies;
    explicit RecordingQueue(std::vector<Copy>* copies) : copies(copies) {}
    std::unique_ptr<pravik::RenderCommandList> createCommandList() override {
        return std::make_unique<RecordingList>(copies);
    }
};

// Owns the record that its queues and their lists write to through a plain pointer. The device
// must therefore outlive any worker made from it and must not be moved while one exists.
struct RecordingDevice : test::NullRenderDevice {
    std::vector<Copy> copies;
    int texturesMade = 0;
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType) override {
        return std::make_unique<RecordingQueue>(&copies);
    }
    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc&) override {
        // Counting creations is how the test tells a reused composite texture from a new one.
        ++texturesMade;
        return std::make_unique<NamedTexture>("");
    }
};

class FilmRollTest : public ::testing::Test {
protected:
    // A set-up colour target for the framebuffer at `address`, keyed as the composite looks it up.
    Vexo::RenderTarget* target(uint32_t address, uint32_t height = 240, float scale = 1.0f) {
        // The manager owns the target, so the returned pointer is valid as long as the fixture
        // keeps it. Address, width 320, pixel size 2 and colour usage must match the framebuffer,
        // or chooseFilmRoll would not find this target.
        Vexo::RenderTarget* t = targets.get(Vexo::RenderTargetKey(address, 320, 2, Vexo::RenderTarget::UsageColor));
        t->texture = std::make_unique<NamedTexture>("target");
        // Scale applies to both sides: 320 x 240 at scale 2 becomes a 640 x 480 target.
        t->width = static_cast<uint32_t>(320 * scale);
        t->height = static_cast<uint32_t>(height * scale);
        t->format = pravik::RenderFormat::R8G8B8A8_UNORM;
        return t;
    }

    Vexo::FramebufferManager framebuffers;
    Vexo::RenderTargetManager targets;
};

TEST_F(FilmRollTest, AnOriginInsideAFramebufferContinuesIntoTheNextOne) {
    framebuffers.get(A, 2, 320, 240);
    // Starts exactly where the first framebuffer's 240 rows end, which makes the two contiguous in
    // memory.
    framebuffers.get(A + RowBytes * 240, 2, 320, 240);
    Vexo::RenderTarget* top = target(A);
    Vexo::RenderTarget* bottom = target(A + RowBytes * 240);

    // The origin is 64000 bytes into the first framebuffer, and 64000 / 640 gives row 100.
    const auto roll = Vexo::chooseFilmRoll(A + 100 * RowBytes, framebuffers, targets, 0, 0);
    ASSERT_TRUE(roll.has_value());
    EXPECT_EQ(roll->top, top);
    EXPECT_EQ(roll->bottom, bottom);
    EXPECT_EQ(roll->rollHeight, 240u);
    EXPECT_EQ(roll->rowOffset, 100u);

    // No roll: at a framebuffer's start, between rows, or with targets that do not match.
    EXPECT_FALSE(Vexo::chooseFilmRoll(A, framebuffers, targets, 0, 0).has_value());
    // One pixel past the start of row 100, so the offset is no whole number of rows.
    EXPECT_FALSE(Vexo::chooseFilmRoll(A + 100 * RowBytes + 2, framebuffers, targets, 0, 0).has_value());
    // The addresses still fit; this mismatch between the two targets is enough to refuse the roll.
    bottom->downsampleMultiplier = 2;
    EXPECT_FALSE(Vexo::chooseFilmRoll(A + 100 * RowBytes, framebuffers, targets, 0, 0).has_value());
}

TEST_F(FilmRollTest, AnOriginBeforeAFramebufferTakesItsTopFromTheFramebufferShownBefore) {
    constexpr uint32_t F = 0x200000;
    constexpr uint32_t P = 0x300000;
    framebuffers.get(F, 2, 320, 240);
    framebuffers.get(P, 2, 320, 240);
    Vexo::RenderTarget* bottom = target(F);
    Vexo::RenderTarget* top = target(P);
    // No framebuffer covers this address, so the top target cannot be found from memory and has to
    // come from the last two arguments, the current and previous framebuffer addresses.
    const uint32_t origin = F - 40 * RowBytes;

    EXPECT_FALSE(Vexo::chooseFilmRoll(origin, framebuffers, targets, 0, 0).has_value()); // nothing shown before
    EXPECT_FALSE(Vexo::chooseFilmRoll(origin, framebuffers, targets, F, 0).has_value()); // only F itself
    // When the current framebuffer is F itself it cannot also be the top, so the previous one is
    // taken; both pairs must lead to P.
    for (const auto& [current, previous] : {std::pair{P, 0u}, std::pair{F, P}}) {
        const auto roll = Vexo::chooseFilmRoll(origin, framebuffers, targets, current, previous);
        ASSERT_TRUE(roll.has_value());
        EXPECT_EQ(roll->top, top);
        EXPECT_EQ(roll->bottom, bottom);
        EXPECT_EQ(roll->rollHeight, 240u);
        EXPECT_EQ(roll->rowOffset, 200u); // 240 - 40
    }
    // 240 rows or more before F is no roll.
    EXPECT_FALSE(Vexo::chooseFilmRoll(F - 240 * RowBytes, framebuffers, targets, P, 0).has_value());
}

// The split is the target height times the row offset over the roll height: 480 * 100 / 240 is
// 200, and 481 * 1 / 2 is 240.5, which becomes 241.
TEST_F(FilmRollTest, TheCompositeTakesTheTopTargetsLowerRowsThenTheBottomTargetsUpperRows) {
    EXPECT_EQ(Vexo::filmRollSplit(240, 100, 240), 100u);
    EXPECT_EQ(Vexo::filmRollSplit(480, 100, 240), 200u);
    EXPECT_EQ(Vexo::filmRollSplit(481, 1, 2), 241u); // rounded to nearest
    EXPECT_EQ(Vexo::filmRollSplit(240, 0, 240), 0u);

    // Declared before the worker so that it is destroyed after it.
    RecordingDevice device;
    Vexo::RenderWorker worker(&device, "Present Graphics", pravik::RenderCommandListType::DIRECT);
    Vexo::RenderTarget* top = target(A, 240, 2.0f);
    Vexo::RenderTarget* bottom = target(A + RowBytes * 240, 240, 2.0f);
    Vexo::FilmRollComposite composite;
    // The targets are 480 rows high, so offset 100 of 240 splits them at row 200: 280 rows come
    // from the top target and 200 from the bottom one.
    pravik::RenderTexture* drawn = composite.build(worker, Vexo::FilmRoll{top, bottom, 240, 100}, nullptr);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(static_cast<NamedTexture*>(drawn)->label, "QEV Film Roll Composite");
    ASSERT_EQ(device.copies.size(), 2u);
    const Copy& upper = device.copies[0];
    EXPECT_EQ(upper.source, top->texture.get());
    EXPECT_EQ(upper.destination, drawn);
    EXPECT_EQ(upper.destinationY, 0u);
    EXPECT_EQ(upper.box.top, 200);
    EXPECT_EQ(upper.box.bottom, 480);
    EXPECT_EQ(upper.box.right, 640);
    const Copy& lower = device.copies[1];
    EXPECT_EQ(lower.source, bottom->texture.get());
    // The lower part starts where the upper one ends, 480 - 200, so the two fill the 480 rows
    // without a gap or overlap.
    EXPECT_EQ(lower.destinationY, 280u);
    EXPECT_EQ(lower.box.top, 0);
    EXPECT_EQ(lower.box.bottom, 200);

    // The texture is kept while the top target keeps its size and format.
    composite.build(worker, Vexo::FilmRoll{top, bottom, 240, 0}, nullptr);
    EXPECT_EQ(device.texturesMade, 1);
    // Copies add up over the builds: two from the first and one from this one.
    EXPECT_EQ(device.copies.size(), 3u); // a split of 0 copies the top target alone
    // Changing the top target's height alone is enough to make the next build create a second
    // texture.
    top->height = 400;
    composite.build(worker, Vexo::FilmRoll{top, bottom, 240, 100}, nullptr);
    EXPECT_EQ(device.texturesMade, 2);
}

} // namespace
} // namespace film_roll_test
