// LGHT and TSEQ in the program's own frame cycle: the graphics manager runs its
// frame-opening list when a frame's display list begins (TSEQ advances its slots by
// the frame time, LGHT starts the frame with no group) and its second list once the
// frame's task has gone to the scheduler (LGHT swaps its light buffers).
#include <gtest/gtest.h>

#include "game/engine/objects/lights.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/scheduler_state.h"
#include "math/matrix_world.h"
#include "pallix/message_queue.h"

namespace engine_frame_cycle_test {

using namespace matrix_test;
namespace gm = game::engine::graphics_manager;
namespace lg = game::engine::lights;
namespace ts = game::engine::texture_sequences;

class EngineModulesInTheFrame : public MatrixWorld {
protected:
    bool with_graphics_manager() const override { return true; }

    void SetUp() override {
        MatrixWorld::SetUp();
        graphics_ = acquire(gm::module.tag());
        ASSERT_NE(graphics_, 0u);
        lights_ = acquire(lg::module.tag());
        ASSERT_NE(lights_, 0u);
        sequences_ = acquire(ts::module.tag());
        ASSERT_NE(sequences_, 0u);
    }

    void end_frame() {
        // Stands for the scheduler: the reply of the frame before.
        pallix::mesg_queue_insert(rdram(), gm::module.address_of(gm::state::done_queue), 1, false, false);
        call_slot(graphics_, gm::slot::end_frame);
    }

    uint32_t scheduler_commands() {
        namespace scheduler = game::main_segment::scheduler;
        return static_cast<uint32_t>(
            pallix::mesg_queue_count(rdram(), scheduler::record_address + scheduler::record::cmdQ));
    }

    game::kit::GuestRecord lights() { return lg::module.record(rdram(), 0); }

    uint32_t graphics_ = 0, lights_ = 0, sequences_ = 0;
};

TEST_F(EngineModulesInTheFrame, SequencesAdvanceAsFramesOpenAndLightBuffersSwapOnceTheirTaskIsSent) {
    // A two-frame loop of 0.1 each in a slot of its own, with a fixed frame time of 0.05
    // (below the port's cap of long frames).
    const uint32_t frames = alloc(16);
    ram.write_u32(frames, 7u << 16);
    ram.write_f32(frames + 4, 0.1f);
    ram.write_u32(frames + 8, 8u << 16);
    ram.write_f32(frames + 12, 0.1f);
    const uint32_t s = call_slot(sequences_, ts::slot::alloc).v0;
    ASSERT_EQ(s, 0u);
    const game::kit::GuestRecord slot(rdram(), ram.read_u32(ts::module.address_of(ts::state::slots)));
    slot.set_u8(ts::playback::frame_count, 2);
    slot.set_u32(ts::playback::frames, frames);
    slot.set_f32(ts::playback::time_left, 0.1f);
    caller().single(0.05f).call_export(graphics_, gm::slot::set_fixed_frame_time);

    const uint32_t first_lights = lights().u32(lg::state::current_lights);
    const uint32_t second_lights = lights().u32(lg::state::other_lights);
    const uint32_t expected_frames[] = {0, 1, 1, 0};
    const uint32_t expected_lights[] = {first_lights, second_lights, first_lights, second_lights};
    for (uint32_t frame = 0; frame < 4; ++frame) {
        lights().set_s32(lg::state::current_group, 5);
        call_slot(graphics_, gm::slot::begin_frame);
        EXPECT_EQ(lights().s32(lg::state::current_group), -1) << "each frame opens with no group";
        EXPECT_EQ(slot.f32(ts::playback::time_left), frame % 2 == 0 ? 0.1f - 0.05f : (0.05f - 0.05f) + 0.1f) << frame;
        EXPECT_EQ(call_slot(sequences_, ts::slot::get_texture, {s}).v0, 7u + expected_frames[frame]) << frame;
        EXPECT_EQ(lights().u32(lg::state::current_lights), expected_lights[frame]) << "no swap as the frame opens";

        const uint32_t sent = scheduler_commands();
        end_frame();
        EXPECT_EQ(scheduler_commands(), sent + 1) << "the frame's task went to the scheduler";
        EXPECT_EQ(lights().u32(lg::state::current_lights), expected_lights[(frame + 1) % 4]) << frame;
        EXPECT_EQ(lights().u32(lg::state::other_lights), expected_lights[frame]) << "the sent frame's buffer rests";
    }
}

} // namespace engine_frame_cycle_test
