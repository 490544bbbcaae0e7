// The pool in the program's own frame cycle: the graphics manager runs its
// frame-opening callback list at every frame start, which switches IMTX's buffers, and
// the matrix commands land in the graphics manager's display list of that frame.
#include <gtest/gtest.h>

#include "game/engine/math/float_matrices.h"
#include "game/engine/math/fixed_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "matrix_world.h"
#include "pallix/message_queue.h"

namespace fixed_matrices_frame_test {

using namespace matrix_test;
namespace fm = game::engine::float_matrices;
namespace im = game::engine::fixed_matrices;
namespace gm = game::engine::graphics_manager;

class MatrixPoolInTheFrame : public MatrixWorld {
protected:
    bool with_graphics_manager() const override { return true; }

    void SetUp() override {
        MatrixWorld::SetUp();
        graphics_ = acquire(gm::module.tag());
        ASSERT_NE(graphics_, 0u);
        fmtx_ = acquire(fm::module.tag());
        ASSERT_NE(fmtx_, 0u);
        pool_ = get(im::module.tag());
    }

    uint32_t cursor() const { return ram.read_u32(gm::module.address_of(gm::state::list_pointer)); }
    uint32_t buffer(uint32_t b) const { return ram.read_u32(im::module.address_of(im::state::buffers + 4 * b)); }

    /// Pushes a matrix; returns the pool copy and checks the command the frame's list got.
    uint32_t push_and_check(uint32_t m) {
        const uint32_t at = cursor();
        const uint32_t copy = call_slot(fmtx_, fm::slot::push, {m}).v0;
        EXPECT_EQ(cursor(), at + 8);
        EXPECT_EQ(ram.read_u32(at), 0xDA380002u);
        EXPECT_EQ(ram.read_u32(at + 4), copy + 0x80000000u);
        return copy;
    }

    void end_frame() {
        // Stands for the scheduler: the reply of the frame before.
        pallix::mesg_queue_insert(rdram(), gm::module.address_of(gm::state::done_queue), 1, false, false);
        call_slot(graphics_, gm::slot::end_frame);
    }

    uint32_t graphics_ = 0, fmtx_ = 0, pool_ = 0;
};

TEST_F(MatrixPoolInTheFrame, EachFrameStartSwitchesBuffersAndTheCountsAreThePreviousFrames) {
    const uint32_t m = new_matrix(identity16);
    call_slot(graphics_, gm::slot::begin_frame);
    EXPECT_EQ(push_and_check(m), buffer(1)) << "the first frame start switched to buffer 1";
    EXPECT_EQ(push_and_check(m), buffer(1) + 64);
    call_slot(fmtx_, fm::slot::pop);
    end_frame();

    call_slot(graphics_, gm::slot::begin_frame);
    EXPECT_EQ(call_slot(pool_, im::slot::get_stats, {im::stats::emitted}).v0, 2u);
    EXPECT_EQ(call_slot(pool_, im::slot::get_stats, {im::stats::multiplied}).v0, 0u);
    EXPECT_EQ(push_and_check(m), buffer(0));
    end_frame();

    call_slot(graphics_, gm::slot::begin_frame);
    EXPECT_EQ(call_slot(pool_, im::slot::get_stats, {im::stats::emitted}).v0, 1u);
    EXPECT_EQ(push_and_check(m), buffer(1)) << "reused from the second frame start on";
    end_frame();
}

} // namespace fixed_matrices_frame_test
