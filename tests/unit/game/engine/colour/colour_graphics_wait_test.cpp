// COLR's wait for the graphics task through the program's own graphics manager: once a
// frame's task has gone to the scheduler, a scene pass receives the task's completion
// from the manager's done queue (the main segment's message receive, which blocks the
// emulated thread until the reply is there) before it writes anything; with no task in
// flight it takes nothing, and a single-model tint of a model that is not loaded does
// not wait at all.
#include <gtest/gtest.h>

#include <bit>

#include "../math/matrix_world.h"
#include "game/engine/colour/colour_grading.h"
#include "game/engine/render_core/graphics_manager.h"
#include "pallix/message_queue.h"

namespace colour_graphics_wait_test {
namespace {

using namespace matrix_test;
namespace gm = game::engine::graphics_manager;
namespace colr = game::engine::colour_grading;

class ColourGraphicsWait : public MatrixWorld {
protected:
    bool with_graphics_manager() const override { return true; }
    std::vector<uint32_t> further_modules() const override { return {colr::module.tag()}; }

    void SetUp() override {
        MatrixWorld::SetUp();
        graphics_ = acquire(gm::module.tag());
        ASSERT_NE(graphics_, 0u);
        colour_ = acquire(colr::module.tag());
        ASSERT_NE(colour_, 0u);
    }

    uint32_t done_queue() const { return gm::module.address_of(gm::state::done_queue); }
    int32_t replies_waiting() { return pallix::mesg_queue_count(rdram(), done_queue()); }
    void reply() { pallix::mesg_queue_insert(rdram(), done_queue(), 1, false, false); }
    uint32_t wait_flag() { return ram.read_u32(gm::module.address_of(gm::state::wait_flag)); }

    /// Hands a frame's task to the scheduler with none in flight before; the manager then
    /// counts this one in flight.
    void send_frame() {
        ASSERT_EQ(wait_flag(), 0u);
        call_slot(graphics_, gm::slot::end_frame);
        ASSERT_EQ(replies_waiting(), 0);
        ASSERT_NE(wait_flag(), 0u);
    }

    static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

    uint32_t graphics_ = 0, colour_ = 0;
};

TEST_F(ColourGraphicsWait, ScenePassesTakeTheTasksReplyOnlyWhileOneIsInFlight) {
    send_frame();
    reply(); // the task's completion
    call_slot(colour_, colr::slot::tint, {0, bits(0.5f), bits(0.5f), bits(0.5f)});
    EXPECT_EQ(replies_waiting(), 0) << "the tint received the completion";
    EXPECT_EQ(wait_flag(), 0u) << "and no task is in flight any more";

    // Nothing in flight: a second pass takes nothing, even with a message queued.
    reply();
    call_slot(colour_, colr::slot::modulate, {0});
    EXPECT_EQ(replies_waiting(), 1);
    ASSERT_TRUE(pallix::mesg_queue_receive(rdram(), done_queue(), 0, false));

    send_frame();
    reply();
    call_slot(colour_, colr::slot::modulate, {1});
    EXPECT_EQ(replies_waiting(), 0) << "the modulate waits as the tint does";
}

TEST_F(ColourGraphicsWait, TintingAModelThatIsNotLoadedDoesNotWait) {
    send_frame();
    reply();
    call_slot(colour_, colr::slot::tint_model, {3, bits(1.0f), bits(0.0f), bits(0.0f), bits(0.5f)});
    EXPECT_EQ(replies_waiting(), 1);
    EXPECT_NE(wait_flag(), 0u);
}

} // namespace
} // namespace colour_graphics_wait_test
