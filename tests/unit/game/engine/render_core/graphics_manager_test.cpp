// GMGR: the placement of the graphics memory, the frame cycle with its scheduler
// task and done-queue hand-shake, rotation and frame time, and the single commands
// (colours, fills, viewport stack and scissor, depth clear).
#include <gtest/gtest.h>

#include <bit>

#include "game/engine/render_core/callback_lists.h"
#include "registered_functions.h"
#include "graphics_world.h"

namespace graphics_test {
namespace graphics_manager_test {
namespace {

namespace gm = game::engine::graphics_manager;
namespace sched = game::main_segment::scheduler;

// Guest address of the command queue inside the scheduler's record. Submitted frames land here,
// and sent_tasks takes them out.
constexpr uint32_t cmd_queue = sched::record_address + sched::record::cmdQ;

// Fixture that plays the scheduler by hand: it reads submitted tasks from the command queue and
// puts replies on the done queue. Loading is left to the tests, because a parameter block must be
// set before the module is acquired.
class GraphicsManager : public GraphicsWorld {
protected:
    void load() {
        handle_ = acquire(gm::module.tag());
        ASSERT_NE(handle_, 0u);
        // State is read straight from the module's image in guest memory through this base
        // address; offsets from gm::state are added to it.
        image_ = image_of(four_cc("GMGR"), handle_);
    }

    // Reads guest memory anew at each call, so a value needed after a frame rotates has to be
    // saved beforehand.
    uint32_t cell(uint32_t offset) const { return ram.read_u32(image_ + offset); }
    uint16_t half(uint32_t offset) const { return ram.read_u16(image_ + offset); }
    uint32_t cursor() const { return cell(gm::state::list_pointer); }
    game::kit::CallResult slot(uint32_t s, std::initializer_list<uint32_t> args = {}) {
        return call_slot(handle_, s, args);
    }

    /// The commands a call appends.
    Commands appended_by(const std::function<void()>& action) {
        // Measures the cursor before and after the action. This works while the action stays in
        // one list buffer; a call that rotates to the other buffer would give a meaningless range.
        const uint32_t start = cursor();
        action();
        return commands_between(ram, start, cursor());
    }

    /// Stands for the scheduler: the reply of a finished frame on the done queue.
    void reply() {
        ASSERT_TRUE(pallix::mesg_queue_insert(rdram(), image_ + gm::state::done_queue, 0x1234, false, false));
    }

    // Counts the waiting replies without taking them, so a test can tell whether a frame consumed
    // one.
    int32_t done_messages() { return pallix::mesg_queue_count(rdram(), image_ + gm::state::done_queue); }

    /// The task records sent to the scheduler so far, oldest first.
    std::vector<uint32_t> sent_tasks() {
        std::vector<uint32_t> tasks;
        // Scratch word in guest memory that receives each message. The loop empties the queue
        // without blocking, so a later call returns just the tasks sent since this one. The
        // records themselves are not copied and must be read before the module reuses them.
        const uint32_t out = 0x80600000u;
        while (pallix::mesg_queue_receive(rdram(), cmd_queue, out, false)) {
            tasks.push_back(ram.read_u32(out));
        }
        return tasks;
    }

    uint32_t handle_ = 0;
    uint32_t image_ = 0;
};

// The places follow from the screen size. A 320 by 240 buffer of 16-bit pixels takes 0x25800
// bytes, so framebuffer 0 ends at 0x80200000 where framebuffer 1 begins, and the depth buffer ends
// at 0x80400000.
TEST_F(GraphicsManager, WithoutAParameterBlockTheDefaultScreenAndFixedPlacesAreUsed) {
    load();
    EXPECT_EQ(half(gm::state::screen_width), 320);
    EXPECT_EQ(half(gm::state::screen_height), 240);
    EXPECT_EQ(cell(gm::state::framebuffers), 0x801DA800u);
    EXPECT_EQ(cell(gm::state::framebuffers + 4), 0x80200000u);
    EXPECT_EQ(cell(gm::state::depth_buffer), 0x803DA800u);
    EXPECT_EQ(cell(gm::state::list_buffers), 0x80300000u);
    // The second list follows the first directly: 4200 commands of 8 bytes are 0x8340 bytes.
    // Anything written past the first buffer would land in the second.
    EXPECT_EQ(cell(gm::state::list_buffers + 4), 0x80308340u);
    EXPECT_EQ(cell(gm::state::list_capacity), 4200u);
    EXPECT_EQ(cursor(), 0x80300000u);
    EXPECT_EQ(cell(gm::state::fifo_start), gm::placement::fifo);
    EXPECT_EQ(cell(gm::state::fifo_end), 0x80100000u);
    EXPECT_EQ(cell(gm::state::show_depth), 0u) << "the file's value is cleared at load";
    EXPECT_EQ(half(gm::state::framebuffer_count), 2);
    // The DRAM stack and yield buffer come from the heap, 16-aligned.
    EXPECT_EQ(cell(gm::state::dram_stack) % 16, 0u);
    EXPECT_EQ(cell(gm::state::yield_buffer) % 16, 0u);
    // Two callback lists of 10, found by slot 4; any other selector gives 0.
    const uint32_t list_1 = slot(gm::slot::get_callback_list, {1}).v0;
    EXPECT_EQ(list_1, cell(gm::state::callback_list_1));
    EXPECT_EQ(ram.read_u32(list_1), 10u);
    EXPECT_EQ(ram.read_u32(slot(gm::slot::get_callback_list, {2}).v0), 10u);
    // Selectors other than 1 and 2 are answered with zero, so a caller has to check the result
    // before using it as a list.
    EXPECT_EQ(slot(gm::slot::get_callback_list, {3}).v0, 0u);
    EXPECT_EQ(slot(gm::slot::get_screen_width).v0, 320u);
    EXPECT_EQ(slot(gm::slot::get_depth_buffer).v0, 0x803DA800u);
    // The retrace queue is a client of the scheduler.
    EXPECT_EQ(ram.read_u32(sched::record_address + sched::record::clientList), image_ + gm::state::scheduler_client);
}

// The block gives a 64 by 48 screen, so buffers shrink to 0x1800 bytes while their anchor
// addresses stay: framebuffer 0 moves to 0x801FE800 and depth to 0x803FE800.
TEST_F(GraphicsManager, AParameterBlockSetsTheScreenListsAndCountButNotTheFramebufferPlaces) {
    constexpr uint32_t block = 0x80650000u;
    test::RecordWriter(ram, block)
        .u32(gm::params::framebuffers, 0x80111110u) // ignored: the places are fixed
        .u16(gm::params::framebuffer_count, 1)
        .u16(gm::params::screen_width, 64)
        .u16(gm::params::screen_height, 48)
        .u16(gm::params::callback_capacity_1, 3)
        .u32(gm::params::list_capacity, 16)
        .u32(gm::params::list_buffer_1, 0x80660000u); // only one given: the module places both
    // The module reads the block while it loads, so the parameter has to be set before load().
    set_parameter(gm::params::key, block);
    load();
    EXPECT_EQ(cell(gm::state::framebuffers), 0x80200000u - 64 * 48 * 2);
    EXPECT_EQ(cell(gm::state::depth_buffer), 0x80400000u - 64 * 48 * 2);
    EXPECT_EQ(cell(gm::state::list_buffers), 0x80300000u);
    // Sixteen commands take 128 bytes, which puts the second list at 0x80300080. The address given
    // in the block is not used.
    EXPECT_EQ(cell(gm::state::list_buffers + 4), 0x80300000u + 16 * 8);
    EXPECT_EQ(ram.read_u32(cell(gm::state::callback_list_1)), 3u);
    // The second capacity was not filled in, and the default of 10 applies. The two lists are
    // sized independently.
    EXPECT_EQ(ram.read_u32(cell(gm::state::callback_list_2)), 10u);

    // One framebuffer: from the first rotation on, frames are drawn into the one shown.
    reply();
    // A reply is already queued before each frame ends, so a wait inside end_frame finds a
    // message. With a single buffer the draw and shown indices both stay at 0.
    for (int frame = 0; frame < 3; ++frame) {
        slot(gm::slot::begin_frame);
        slot(gm::slot::end_frame);
        reply();
        EXPECT_EQ(half(gm::state::draw_index), 0);
        EXPECT_EQ(half(gm::state::shown_index), 0);
    }
}

// The framebuffer table has three entries and the module's other state follows it, so a larger
// count must be cut down before it is used as an index limit.
TEST_F(GraphicsManager, AFramebufferCountAboveThreeIsHeldAtThreeAndTheCellsAfterTheTableStay) {
    constexpr uint32_t block = 0x80650000u;
    // Read as five places, the table's fourth and fifth would be the parameters after it.
    test::RecordWriter(ram, block).u16(gm::params::framebuffer_count, 5).u16(gm::params::screen_width, 64);
    set_parameter(gm::params::key, block);
    load();
    EXPECT_EQ(half(gm::state::framebuffer_count), 3);
    EXPECT_EQ(half(gm::state::no_depth), 0);
    EXPECT_EQ(half(gm::state::screen_width), 64);
    // Frame times past the third would land on the count and the first framebuffer's place.
    const uint32_t first_framebuffer = cell(gm::state::framebuffers);
    reply();
    // Five frames are more than the three table entries, so the draw index has to come back to a
    // lower value. The cells beside the tables are checked after each frame to show that no index
    // ran past the end.
    for (int frame = 0; frame < 5; ++frame) {
        slot(gm::slot::begin_frame);
        slot(gm::slot::end_frame);
        reply();
        EXPECT_LT(half(gm::state::draw_index), 3) << frame;
        EXPECT_EQ(half(gm::state::framebuffer_count), 3) << frame;
        EXPECT_EQ(cell(gm::state::framebuffers), first_framebuffer) << frame;
    }
}

// Follows two whole frames: what begin_frame writes, the task that end_frame hands to the
// scheduler, and the change of list and framebuffer afterwards.
TEST_F(GraphicsManager, AFrameOpensSubmitsItsTaskWaitsForThePreviousOneAndRotates) {
    load();
    // The index and address are saved now because end_frame rotates them, and the task must name
    // the buffer drawn into before the rotation.
    const uint16_t draw = half(gm::state::draw_index);
    const uint32_t drawn = cell(gm::state::framebuffers + 4 * draw);
    const Commands opening = appended_by([&] { slot(gm::slot::begin_frame); });
    // Addresses in the opening commands have their top three bits cleared, so 0x803DA800 appears
    // as 0x003DA800. The low half of 0xFF10013F is the screen width less one, 319.
    EXPECT_EQ(opening, (Commands{{0xDB060000u, 0},
                                 {0xE7000000u, 0},
                                 {0xFF10013Fu, drawn & 0x1FFFFFFFu},
                                 {0xFE000000u, 0x003DA800u},
                                 {0xE7000000u, 0}}));
    // Adds a sixth command, so the test can tell the caller's commands from the opening five and
    // the closing two.
    slot(gm::slot::call_list, {0x80123450u});
    slot(gm::slot::end_frame);

    const std::vector<uint32_t> tasks = sent_tasks();
    ASSERT_EQ(tasks.size(), 1u);
    const uint32_t task = tasks[0];
    EXPECT_EQ(task, image_ + gm::state::tasks);
    const game::kit::GuestRecord t(rdram(), task);
    EXPECT_EQ(t.u32(gm::sc_task::flags), 0x53u);
    EXPECT_EQ(t.u32(gm::sc_task::framebuffer), drawn);
    EXPECT_EQ(t.u32(gm::sc_task::type), 1u);
    EXPECT_EQ(t.u32(gm::sc_task::boot_ucode), gm::placement::boot_ucode);
    EXPECT_EQ(t.u32(gm::sc_task::ucode), gm::placement::gfx_ucode);
    EXPECT_EQ(t.u32(gm::sc_task::ucode_data), gm::placement::gfx_ucode_data);
    EXPECT_EQ(t.u32(gm::sc_task::dram_stack_size), 0x400u);
    EXPECT_EQ(t.u32(gm::sc_task::output_buffer), gm::placement::fifo);
    // Despite the field's name this is the address of the FIFO's end, equal to the fifo_end cell,
    // and not a byte count.
    EXPECT_EQ(t.u32(gm::sc_task::output_buffer_size), 0x80100000u);
    EXPECT_EQ(t.u32(gm::sc_task::data_ptr), 0x80300000u);
    EXPECT_EQ(t.u32(gm::sc_task::data_size), 8u * 8); // five opening commands, the call, full sync and end
    EXPECT_EQ(t.u32(gm::sc_task::yield_data_size), 0xC00u);
    EXPECT_EQ(t.u32(gm::sc_task::reply_queue), image_ + gm::state::done_queue);
    // The task carries the address of a message word chosen by the draw index, not the message
    // itself.
    EXPECT_EQ(t.u32(gm::sc_task::reply_message), image_ + gm::state::reply_messages + 4 * draw);
    EXPECT_EQ(commands_between(ram, 0x80300000u + 6 * 8, 0x80300000u + 8 * 8),
              (Commands{{0xE9000000u, 0}, {0xDF000000u, 0}}));

    // Rotated: the next list is buffer 1, the framebuffers swapped, a reply owed.
    EXPECT_EQ(cursor(), 0x80308340u);
    EXPECT_EQ(half(gm::state::shown_index), draw);
    EXPECT_NE(half(gm::state::draw_index), draw);
    EXPECT_EQ(cell(gm::state::wait_flag), 1u);

    // The second frame takes the first one's reply before it rotates.
    reply();
    slot(gm::slot::begin_frame);
    slot(gm::slot::end_frame);
    EXPECT_EQ(done_messages(), 0);
    // There is one task record per list buffer. The second frame uses the next record, so the
    // first is not overwritten while the scheduler may still hold it.
    EXPECT_EQ(sent_tasks(), std::vector<uint32_t>{image_ + gm::state::tasks + gm::sc_task::size});
    // With two lists the second rotation returns to buffer 0, and with two framebuffers the draw
    // index is back at its first value.
    EXPECT_EQ(cursor(), 0x80300000u);
    EXPECT_EQ(half(gm::state::draw_index), draw);
}

// Buffers of 16 commands, back to back: a frame that outgrows buffer 0 must leave
// buffer 1 (the previous frame's, maybe still being read) alone and end closed.
TEST_F(GraphicsManager, AFrameThatOutgrowsItsBufferIsCutShortClosedInsideItAndToldOnce) {
    constexpr uint32_t block = 0x80650000u;
    constexpr uint32_t capacity = 16;
    test::RecordWriter(ram, block).u32(gm::params::list_capacity, capacity);
    set_parameter(gm::params::key, block);
    load();
    const uint32_t buffer_0 = cell(gm::state::list_buffers);
    const uint32_t buffer_1 = cell(gm::state::list_buffers + 4);
    // The test depends on the buffers touching: a write past the end of buffer 0 then shows up at
    // once in the pattern put into buffer 1.
    ASSERT_EQ(buffer_1, buffer_0 + capacity * 8);
    const auto fill_buffer_1 = [&] {
        for (uint32_t at = buffer_1; at < buffer_1 + capacity * 8; at += 4) {
            ram.write_u32(at, 0xBADC0DE0u);
        }
    };
    const auto buffer_1_untouched = [&] {
        for (uint32_t at = buffer_1; at < buffer_1 + capacity * 8; at += 4) {
            if (ram.read_u32(at) != 0xBADC0DE0u) {
                return false;
            }
        }
        return true;
    };
    const Commands closing = {{0xE9000000u, 0}, {0xDF000000u, 0}};
    // Takes the frame's single task off the queue, checks that it names the given list and returns
    // its size in bytes. The count check is not fatal, so the empty case is handled before
    // tasks[0] is used.
    const auto sent_size = [&](uint32_t list) {
        const std::vector<uint32_t> tasks = sent_tasks();
        EXPECT_EQ(tasks.size(), 1u);
        const game::kit::GuestRecord t(rdram(), tasks.empty() ? 0 : tasks[0]);
        EXPECT_EQ(t.u32(gm::sc_task::data_ptr), list);
        return t.u32(gm::sc_task::data_size);
    };

    // The graphics manager's own commands: those past the room for the closing pair are dropped.
    fill_buffer_1();
    // Capture starts before the first overrun and ends after the third frame, so the final
    // comparison sees both overruns and can prove that a single warning was printed.
    testing::internal::CaptureStderr();
    slot(gm::slot::begin_frame); // five commands
    // Two of the 16 places are kept for the closing pair, which leaves 14. After the five opening
    // commands nine calls fit, numbers 0 to 8, and the other eleven are dropped.
    for (uint32_t call = 0; call < 20; ++call) {
        slot(gm::slot::call_list, {0x80123000u + call});
    }
    EXPECT_EQ(cursor(), buffer_0 + 14 * 8);
    EXPECT_EQ(commands_between(ram, buffer_0 + 13 * 8, buffer_0 + 14 * 8), (Commands{{0xDE000000u, 0x80123008u}}));
    slot(gm::slot::end_frame);
    // The submitted size covers the full buffer: 14 kept commands and the closing pair make 16.
    EXPECT_EQ(sent_size(buffer_0), capacity * 8);
    EXPECT_EQ(commands_between(ram, buffer_0 + 14 * 8, buffer_0 + 16 * 8), closing);
    EXPECT_TRUE(buffer_1_untouched());

    // A drawing module writing at the cursor past the room: the list is cut at the room's end.
    reply();
    slot(gm::slot::begin_frame);
    // This slot returns the address of the cursor cell, not the cursor. Drawing modules write
    // through it and advance it themselves, so the room check in the manager's own commands does
    // not see them.
    const uint32_t pointer_word = slot(gm::slot::get_list_cursor).v0;
    // Fills buffer 1 to its last command, eleven after the opening five. That leaves no free place
    // for the closing pair.
    for (uint32_t at = ram.read_u32(pointer_word); at < buffer_1 + capacity * 8; at += 8) {
        ram.write_u32(at, 0xDE000000u);
        ram.write_u32(at + 4, 0x80124000u);
        ram.write_u32(pointer_word, at + 8);
    }
    slot(gm::slot::end_frame);
    EXPECT_EQ(sent_size(buffer_1), capacity * 8);
    // The closing pair replaces commands 14 and 15 of the module's output, so the list still ends
    // inside its own buffer.
    EXPECT_EQ(commands_between(ram, buffer_1 + 14 * 8, buffer_1 + 16 * 8), closing);
    EXPECT_EQ(cursor(), buffer_0) << "the next frame starts at its buffer's start";

    // A frame that fits is whole again, and the overrun was told once.
    reply();
    slot(gm::slot::begin_frame);
    slot(gm::slot::end_frame);
    // Five opening commands and the closing two: an earlier overrun leaves nothing behind that
    // shortens a later frame.
    EXPECT_EQ(sent_size(buffer_0), 7u * 8);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "[WARN] a frame's display list outgrew its buffer (room for 16 commands); the frame is cut short "
                    "(told once)\n");
}

// A buffer of one command holds only the end of the list.
TEST_F(GraphicsManager, AOneCommandBufferHoldsOnlyTheEnd) {
    constexpr uint32_t block = 0x80650000u;
    test::RecordWriter(ram, block).u32(gm::params::list_capacity, 1);
    set_parameter(gm::params::key, block);
    load();
    const uint32_t buffer_0 = cell(gm::state::list_buffers);
    // Marks the word right after the one-command buffer, which is also where list buffer 1 starts.
    ram.write_u32(buffer_0 + 8, 0xBADC0DE0u);
    testing::internal::CaptureStderr();
    slot(gm::slot::begin_frame);
    slot(gm::slot::end_frame);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("outgrew its buffer (room for 1 commands)"), std::string::npos);
    // With one place there is no room for the full closing pair. The end command wins, because a
    // list without it would run on into whatever follows; the opening commands are dropped too.
    EXPECT_EQ(commands_between(ram, buffer_0, buffer_0 + 8), (Commands{{0xDF000000u, 0}}));
    EXPECT_EQ(ram.read_u32(buffer_0 + 8), 0xBADC0DE0u) << "written past the buffer";
    EXPECT_EQ(ram.read_u32(image_ + gm::state::tasks + gm::sc_task::data_size), 8u);
}

// The flag is compared with exactly 1. The value 2 is tried first to show that a nonzero flag is
// not enough, and then 1 puts the depth buffer's address into the task.
TEST_F(GraphicsManager, TheShowDepthFlagOfOneShowsTheDepthBufferAndNoOtherValueDoes) {
    load();
    const uint32_t drawn = cell(gm::state::draw_framebuffer);
    for (const auto& [flag, shown] : {std::pair{2u, drawn}, std::pair{1u, 0x803DA800u}}) {
        slot(gm::slot::set_show_depth, {flag});
        slot(gm::slot::set_swap_at_begin, {2}); // no rotation: the same buffers each time
        slot(gm::slot::begin_frame);
        slot(gm::slot::end_frame);
        const std::vector<uint32_t> tasks = sent_tasks();
        // Each pass drains the queue, so exactly one task must be there. The assertion also guards
        // tasks[0] below.
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_EQ(ram.read_u32(tasks[0] + gm::sc_task::framebuffer), shown) << flag;
    }
}

// With the value 1 the rotation moves from the end of a frame to the start of the next, and the
// caller polls for completion instead of waiting in end_frame.
TEST_F(GraphicsManager, SwapAtBeginRotatesAtTheNextBeginAndPollingTakesTheReply) {
    load();
    slot(gm::slot::set_swap_at_begin, {1});
    slot(gm::slot::begin_frame); // rotates first: list 1 is the current one, in flight
    EXPECT_EQ(cursor(), 0x80308340u + 5 * 8);
    EXPECT_EQ(cell(gm::state::in_flight + 4), 1u);
    slot(gm::slot::end_frame);
    EXPECT_EQ(cell(gm::state::wait_flag), 0u) << "end frame returns before waiting";
    slot(gm::slot::begin_frame); // list 0 now; list 1 is the previous one, still in flight
    // No reply has been posted yet, so polling reports 0 and returns at once instead of blocking.
    EXPECT_EQ(slot(gm::slot::poll_frame).v0, 0u);
    reply();
    EXPECT_EQ(slot(gm::slot::poll_frame).v0, 1u);
    // The successful poll clears the in-flight mark of the previous list, the one it took the
    // reply for.
    EXPECT_EQ(cell(gm::state::in_flight + 4), 0u);
    // Polling set the wait flag although it took the reply: a sync waits for one more.
    EXPECT_EQ(cell(gm::state::wait_flag), 1u);
    reply();
    slot(gm::slot::sync);
    EXPECT_EQ(done_messages(), 0);
    EXPECT_EQ(cell(gm::state::wait_flag), 0u);
    // The done queue is empty at this point, so a call that did wait would find no message.
    slot(gm::slot::wait_frame, {1}); // does not wait
}

// The measured time is planted in the table at the previous list's index, where the getter looks
// it up. Both 0.5 and 0.03125 are exact in binary, so plain equality is sound.
TEST_F(GraphicsManager, AFixedFrameTimeAboveZeroWinsOverTheMeasuredOne) {
    load();
    ram.write_f32(image_ + gm::state::frame_times + 4 * half(gm::state::previous_list), 0.03125f);
    const auto frame_time = [&](float fixed) {
        GuestCall(rdram(), &ctx_).single(fixed).call_export(handle_, gm::slot::set_fixed_frame_time);
        // The module's own routine: the port's filter at its address would bound 0.5.
        return GuestCall(rdram(), &ctx_).call(qzGfxGetFrameTime).f0;
    };
    EXPECT_EQ(frame_time(0.5f), 0.5f);
    EXPECT_EQ(frame_time(0.0f), 0.03125f);
    // A negative setting counts as none, just like zero, and the measured time comes back.
    EXPECT_EQ(frame_time(-1.0f), 0.03125f);
}

// Direction 0 copies the shown buffer over the drawn one and 1 copies the other way. Values on
// either side of that range must leave both buffers as they were.
TEST_F(GraphicsManager, CopyingAFramebufferGoesOneWayOrTheOtherAndOtherDirectionsDoNothing) {
    load();
    const uint32_t drawn = slot(gm::slot::get_draw_buffer).v0;
    const uint32_t shown = slot(gm::slot::get_shown_buffer).v0;
    // Offset of the last 32-bit word of a buffer, 153600 - 4 = 153596. Checking it proves that a
    // copy runs to the very end and does not stop after the first rows.
    const uint32_t last = 320 * 240 * 2 - 4;
    const auto mark = [&] {
        ram.write_u32(drawn, 0xD0D0D0D0u);
        ram.write_u32(drawn + last, 0xD1D1D1D1u);
        ram.write_u32(shown, 0x5E5E5E5Eu);
        ram.write_u32(shown + last, 0x5F5F5F5Fu);
    };
    for (const int32_t direction : {-1, 2}) {
        mark();
        slot(gm::slot::copy_buffer, {static_cast<uint32_t>(direction)});
        EXPECT_EQ(ram.read_u32(drawn), 0xD0D0D0D0u);
        EXPECT_EQ(ram.read_u32(shown), 0x5E5E5E5Eu);
    }
    mark();
    slot(gm::slot::copy_buffer, {0});
    EXPECT_EQ(ram.read_u32(drawn + last), 0x5F5F5F5Fu);
    // The buffers are marked again because the copy before has made them equal, and a second copy
    // could not be told from no copy at all.
    mark();
    slot(gm::slot::copy_buffer, {1});
    EXPECT_EQ(ram.read_u32(shown + last), 0xD1D1D1D1u);
}

// Filled by the callbacks below. They are plain functions called through a guest address and
// cannot capture the test's locals, so their arguments are passed out through this array.
uint32_t callback_arguments[5] = {};
TRELIC_FUNC void begin_callback(uint8_t*, trelic_context* ctx) {
    // One is added so that a call with 0 leaves 1, which differs from the array's initial 0 and
    // from the 99 the test stores before the frame.
    callback_arguments[0] = static_cast<uint32_t>(ctx->r4) + 1;
}
TRELIC_FUNC void swap_callback(uint8_t*, trelic_context* ctx) {
    callback_arguments[1] = static_cast<uint32_t>(ctx->r4);
    callback_arguments[2] = static_cast<uint32_t>(ctx->r5);
}
TRELIC_FUNC void finish_callback(uint8_t*, trelic_context* ctx) {
    callback_arguments[3] = static_cast<uint32_t>(ctx->r4);
    callback_arguments[4] = static_cast<uint32_t>(ctx->r5);
}

// Registers host functions at guest addresses, since the module knows its callbacks by address
// alone, and then runs one frame to see which arguments they receive.
TEST_F(GraphicsManager, TheBeginListRunsWithZeroAndTheFinishAndSwapCallbacksGetTheirBufferAndDepth) {
    load();
    test::RegisteredFunctions functions;
    functions.add(0x80710000u, begin_callback);
    functions.add(0x80710010u, swap_callback);
    functions.add(0x80710020u, finish_callback);
    const uint32_t callbacks = cell(gm::state::callback_module);
    // The begin callback goes into list 1 through the callback module the manager itself holds.
    // Swap and finish callbacks are single cells with setters of their own.
    call_slot(callbacks, game::engine::callback_lists::slot::add,
              {slot(gm::slot::get_callback_list, {1}).v0, 0x80710000u, 0, 0});
    EXPECT_EQ(slot(gm::slot::set_swap_callback, {0x80710010u}).v0, 0u);
    EXPECT_EQ(slot(gm::slot::set_swap_callback, {0x80710010u}).v0, 0x80710010u) << "the previous one comes back";
    EXPECT_EQ(slot(gm::slot::set_finish_callback, {0x80710020u}).v0, 0u);
    callback_arguments[0] = 99;
    // Both addresses are read before the frame, because end_frame exchanges the buffers and later
    // reads would give the opposite pair.
    const uint32_t shown = slot(gm::slot::get_shown_buffer).v0;
    const uint32_t drawn = slot(gm::slot::get_draw_buffer).v0;
    slot(gm::slot::begin_frame);
    EXPECT_EQ(callback_arguments[0], 1u);
    slot(gm::slot::end_frame);
    // The finish callback sees the frame just drawn; the rotation's swap callback the one shown.
    EXPECT_EQ(callback_arguments[3], drawn);
    EXPECT_EQ(callback_arguments[4], 0x803DA800u);
    EXPECT_EQ(callback_arguments[1], shown);
    EXPECT_EQ(callback_arguments[2], 0x803DA800u);
}

// ---- Commands ------------------------------------------------------------------------

TEST_F(GraphicsManager, ColourAndModeCommandsEncodeTheirArguments) {
    load();
    // Raw bits of a float, for the third and fourth colour arguments, which are passed as integer
    // words while the first two go in as floats.
    const auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
    // The argument 7 gives 4 and not 28, so its value is not simply shifted into the command.
    EXPECT_EQ(appended_by([&] { slot(gm::slot::set_depth_source, {7}); }), (Commands{{0xE2001D00u, 4}}));
    EXPECT_EQ(appended_by([&] { slot(gm::slot::set_depth_source, {0}); }), (Commands{{0xE2001D00u, 0}}));
    EXPECT_EQ(appended_by([&] { slot(gm::slot::set_prim_depth, {0x1234}); }), (Commands{{0xEE000000u, 0x12340000u}}));
    EXPECT_EQ(appended_by([&] { slot(gm::slot::set_persp_norm, {0xFFFF}); }), (Commands{{0xDB0E0000u, 0xFFFF}}));
    // Channels are scaled by 255 and truncated, so 0.5 becomes 0x7F and not 0x80.
    EXPECT_EQ(appended_by([&] {
                  GuestCall(rdram(), &ctx_)
                      .single(1.0f)
                      .single(0.5f)
                      .word(f(0.0f))
                      .word(f(1.0f))
                      .call_export(handle_, gm::slot::set_env_color_f);
              }),
              (Commands{{0xFB000000u, 0xFF7F00FFu}}));
    // Above 1.0 is not clamped (1.5 gives 382, low byte 126); below 0 gives 0.
    EXPECT_EQ(appended_by([&] {
                  GuestCall(rdram(), &ctx_)
                      .single(1.5f)
                      .single(-0.5f)
                      .word(f(0.25f))
                      .word(f(1.0f))
                      .call_export(handle_, gm::slot::set_prim_fill_color_f);
              }),
              (Commands{{0xE7000000u, 0}, {0xFA000000u, 0x7E003FFFu}, {0xF7000000u, 0x780F780Fu}}));
    // The integer version writes two commands, without the 0xE7 that precedes them in the float
    // version. Alpha 1 still sets the low bit of the fill pixel, which gives 0xFFFF twice.
    EXPECT_EQ(appended_by([&] {
                  slot(gm::slot::set_prim_fill_color, {255, 255, 255, 1});
              }),
              (Commands{{0xFA000000u, 0xFFFFFF01u}, {0xF7000000u, 0xFFFFFFFFu}}));
    // The low eight bits of each argument are kept: 0x134 contributes 0x34 and 0x178 contributes
    // 0x78, without spilling into the neighbouring channel.
    EXPECT_EQ(appended_by([&] {
                  slot(gm::slot::set_env_color, {0x12, 0x134, 0x56, 0x178});
              }),
              (Commands{{0xFB000000u, 0x12345678u}}));
    // Six 9-bit values are packed across two words, and the third is split. Of 0x1E5 the upper
    // four bits, 0xF, end the first word, and the lower five start the second; the shift by 27
    // drops the rest.
    EXPECT_EQ(appended_by([&] {
                  GuestCall(rdram(), &ctx_)
                      .word(0x1FF)
                      .word(0x0AB)
                      .word(0x1E5)
                      .word(0x123)
                      .word(0x145)
                      .word(0x1FF)
                      .call_export(handle_, gm::slot::set_convert);
              }),
              (Commands{{0xEC000000u | (0x1FFu << 13) | (0xABu << 4) | 0xF,
                         (0x1E5u << 27) | (0x123u << 18) | (0x145u << 9) | 0x1FF}}));
    EXPECT_EQ(appended_by([&] { slot(gm::slot::call_init_list); }),
              (Commands{{0xDE000000u, image_ + gm::state::init_list}}));
    EXPECT_EQ(ram.read_u32(image_ + gm::state::init_list + 0x18), 0xFA000000u) << "the file's built-in list";
}

// Stack entries are 32 bytes: eight halves with the corners, clamped and as stored, then eight
// with the vectors that the first command points to. The second command sets the scissor.
TEST_F(GraphicsManager, APushedViewportIsClampedGivesItsVectorsAndScissorAndTheStackHoldsTen) {
    load();
    slot(gm::slot::begin_frame);
    const Commands first = appended_by([&] { slot(gm::slot::push_viewport, {0, 320, 0, 240}); });
    const uint32_t entry = image_ + gm::state::viewports;
    // Reads consecutive 16-bit values as signed, so a negative coordinate left unclamped would
    // show as such in the comparison.
    const auto halves = [&](uint32_t address, int count) {
        std::vector<int16_t> values;
        for (int i = 0; i < count; ++i) {
            values.push_back(static_cast<int16_t>(ram.read_u16(address + 2 * i)));
        }
        return values;
    };
    EXPECT_EQ(halves(entry, 8), (std::vector<int16_t>{0, 319, 0, 239, 0, 320, 0, 240}));
    // The scales are twice the clamped extents: 2 * 319 = 638 and 2 * 239 = 478.
    EXPECT_EQ(halves(entry + 16, 8), (std::vector<int16_t>{638, 478, 0x1FF, 0, 636, 484, 0x1FF, 0}));
    // The vectors start 16 bytes into the entry, and their address is given without the 0x80000000
    // base. The scissor uses the stored 320 and 240 in quarter pixels, 0x500 and 0x3C0.
    EXPECT_EQ(first, (Commands{{0xDC080008u, entry + 16 - 0x80000000u}, {0xED000000u, 0x005003C0u}}));

    // Out of the screen: x0 = -5 stores 0; x1 = 400 stores 320 and uses 319 for the vectors.
    slot(gm::slot::push_viewport, {static_cast<uint32_t>(-5), 400, 10, 100});
    EXPECT_EQ(halves(entry + 32, 8), (std::vector<int16_t>{0, 319, 10, 100, 0, 320, 10, 100}));
    EXPECT_EQ(halves(image_ + gm::state::viewport_rect, 4), (std::vector<int16_t>{0, 320, 10, 100}));

    // Two entries exist already, so these eight fill the stack to its limit of ten. The next push
    // must add no commands and leave the depth alone.
    for (int i = 2; i < 10; ++i) {
        slot(gm::slot::push_viewport, {1, 2, 3, 4});
    }
    EXPECT_TRUE(appended_by([&] { slot(gm::slot::push_viewport, {5, 6, 7, 8}); }).empty()) << "the eleventh";
    EXPECT_EQ(static_cast<int32_t>(cell(gm::state::viewport_depth)), 10);
    // A caller's index outside the stack writes nothing and gives no entry.
    for (const int32_t index : {-1, 10, 0x7FFF}) {
        // Starts at 1 so that the zero expected below can only come from the call itself.
        uint32_t result = 1;
        EXPECT_TRUE(
            appended_by([&] { result = slot(gm::slot::apply_viewport, {static_cast<uint32_t>(index)}).v0; }).empty());
        EXPECT_EQ(result, 0u);
    }
    // A valid index gives the address of its entry, here the second one at 32 bytes, without
    // pushing anything new.
    EXPECT_EQ(slot(gm::slot::apply_viewport, {1}).v0, entry + 32);
    // Begin frame empties the stack.
    slot(gm::slot::begin_frame);
    EXPECT_EQ(cell(gm::state::viewport_depth), 0u);
}

// Rows 20 to 220 lie equally far from both edges of a 240-row screen, so turning them upside down
// changes nothing. The sequences can be checked here apart from the flip, which the next test
// covers.
TEST_F(GraphicsManager, FillsAndTheDepthClearWriteTheirSequencesOverTheViewport) {
    load();
    slot(gm::slot::begin_frame);
    slot(gm::slot::push_viewport, {10, 110, 20, 220});
    const uint32_t fill_rect = 0xF6000000u | (110u << 14) | ((220u << 2) & 0xFFC);
    const uint32_t fill_origin = (10u << 14) | (20u << 2);
    // Colour 0xFF, 0x80, 0x08 packs to the 16-bit pixel 0xFC03. After the rectangle the mode word
    // and the fill colour are set again, so later fills do not inherit this colour.
    EXPECT_EQ(appended_by([&] {
                  slot(gm::slot::fill_viewport, {0xFF, 0x80, 0x08});
              }),
              (Commands{{0xE7000000u, 0},
                        {0xE3000A01u, 0x00300000u},
                        {0xF7000000u, 0xFC03FC03u},
                        {fill_rect, fill_origin},
                        {0xE7000000u, 0},
                        {0xE3000A01u, 0x00100000u},
                        {0xF7000000u, 0x00010001u}}));
    const uint32_t drawn = cell(gm::state::draw_framebuffer);
    // The clear points the colour image at the depth buffer, fills it with 0xFFFC per pixel and
    // then points it back at the drawn framebuffer. Without that last step later drawing would
    // land in the depth buffer.
    EXPECT_EQ(appended_by([&] { slot(gm::slot::clear_depth); }), (Commands{{0xE7000000u, 0},
                                                                           {0xE200001Cu, 0x0F0A4000u},
                                                                           {0xE7000000u, 0},
                                                                           {0xE3000A01u, 0x00300000u},
                                                                           {0xE7000000u, 0},
                                                                           {0xF7000000u, 0xFFFCFFFCu},
                                                                           {0xE7000000u, 0},
                                                                           {0xFF10013Fu, 0x003DA800u},
                                                                           {0xE7000000u, 0},
                                                                           {fill_rect, fill_origin},
                                                                           {0xE7000000u, 0},
                                                                           {0xFF10013Fu, drawn & 0x1FFFFFFFu},
                                                                           {0xE7000000u, 0},
                                                                           {0xE3000A01u, 0x00100000u},
                                                                           {0xE7000000u, 0}}));
    // Ignores the pushed viewport and fills from the origin to 320 by 240.
    EXPECT_EQ(appended_by([&] { slot(gm::slot::clear_screen); }),
              (Commands{{0xE7000000u, 0},
                        {0xE3000A01u, 0x00300000u},
                        {0xF7000000u, 0},
                        {0xF6000000u | (320u << 14) | (240u << 2), 0},
                        {0xE7000000u, 0},
                        {0xE3000A01u, 0x00100000u},
                        {0xF7000000u, 0x00010001u}}));
}

// The flip subtracts each row from 240 and exchanges the two: 240 - 100 = 140 becomes the top and
// 240 - 20 = 220 the bottom. Scissor, fill and depth clear must agree on it, or a clear would miss
// part of the area drawn into.
TEST_F(GraphicsManager, TheScissorFillAndDepthClearFlipAnAsymmetricViewportToRowsFromTheTop) {
    load();
    slot(gm::slot::begin_frame);
    // Rows 20 to 100 from the bottom of 240 are rows 140 to 220 from the top.
    const Commands pushed = appended_by([&] { slot(gm::slot::push_viewport, {10, 110, 20, 100}); });
    ASSERT_EQ(pushed.size(), 2u);
    // The scissor holds quarter pixels, upper left corner in the first word: x 10 becomes 40 and
    // row 140 becomes 560. The lower right corner, 440 and 880, is in the second.
    EXPECT_EQ(pushed[1], (std::pair{0xED000000u | (40u << 12) | (140u * 4), (110u * 4 << 12) | (220u * 4)}));
    const std::pair<uint32_t, uint32_t> fill{0xF6000000u | (110u << 14) | (220u << 2), (10u << 14) | (140u << 2)};
    const Commands filled = appended_by([&] { slot(gm::slot::fill_viewport, {0xFF, 0x80, 0x08}); });
    // The exact length is asserted before indexing, since the rectangle is picked by its position:
    // fourth of seven here and tenth of fifteen in the depth clear.
    ASSERT_EQ(filled.size(), 7u);
    EXPECT_EQ(filled[3], fill);
    const Commands cleared = appended_by([&] { slot(gm::slot::clear_depth); });
    ASSERT_EQ(cleared.size(), 15u);
    EXPECT_EQ(cleared[9], fill);
}

// begin_frame leaves the viewport stack empty, so there is no rectangle to take from it and the
// clear falls back to the full screen.
TEST_F(GraphicsManager, TheDepthClearWithAnEmptyStackCoversTheScreenAndWithoutBuffersDoesNothing) {
    load();
    slot(gm::slot::begin_frame);
    const Commands whole = appended_by([&] { slot(gm::slot::clear_depth); });
    ASSERT_EQ(whole.size(), 15u);
    EXPECT_EQ(whole[9], (std::pair{0xF6000000u | (320u << 14) | (240u << 2), 0u}));
    // With the depth buffer's address at zero the clear must write nothing at all, since its fill
    // would otherwise be aimed at address 0.
    ram.write_u32(image_ + gm::state::depth_buffer, 0);
    EXPECT_TRUE(appended_by([&] { slot(gm::slot::clear_depth); }).empty());
}

} // namespace
} // namespace graphics_manager_test
} // namespace graphics_test
