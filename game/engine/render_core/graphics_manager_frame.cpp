// The graphics manager's frame cycle and accessors.
#include <algorithm>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/event_log.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "qev/translated_function.h"

namespace game::engine::graphics_manager {

namespace {


// OSScTask values the frame's task carries.
constexpr uint32_t task_flags_value = 0x53;
constexpr uint32_t task_type_graphics = 1;
constexpr uint32_t boot_ucode_size = 0xD0;
constexpr uint32_t ucode_size = 0x1000;
constexpr uint32_t ucode_data_size = 0x800;
constexpr uint32_t yield_data_size = 0xC00;

// Performance-log values of a sent frame and of a rotation.
constexpr uint32_t log_frame_sent = 43;
constexpr uint32_t log_rotation = 42;

// The index is not checked; rotate keeps the draw index within the table by wrapping it at the
// framebuffer count.
uint32_t framebuffer_at(const kit::GuestRecord& s, uint32_t index) {
    return s.u32(state::framebuffers + 4 * index);
}

// Two bytes a pixel, so 320 by 240 gives 153600. Widening the first factor keeps the product
// unsigned; two 16-bit values would otherwise multiply as signed integers.
uint32_t frame_bytes(const kit::GuestRecord& s) {
    return uint32_t{s.u16(state::screen_width)} * s.u16(state::screen_height) * 2;
}

void call_with_buffers(uint8_t* rdram, trelic_context* ctx, uint32_t function, uint32_t framebuffer, uint32_t depth) {
    kit::GuestCall(rdram, ctx).word(framebuffer).word(depth).call(function);
}

// A cell holding 0 means there is no list, and nothing is called.
void run_callback_list(uint8_t* rdram, trelic_context* ctx, uint32_t list_cell) {
    const uint32_t list = module.cells(rdram).u32(list_cell);
    if (list != 0) {
        neighbours.call(rdram, ctx, state::callback_module, engine::callback_lists::slot::run, {list, 0});
    }
}

void log_event(uint8_t* rdram, trelic_context* ctx, uint32_t value) {
    kit::GuestCall(rdram, ctx).word(0).word(value).call(main_segment::qzPerfLogEvent_address);
}

/// Swap callback, frame time, then both indices move on.
void rotate(uint8_t* rdram, trelic_context* ctx) {
    // The order matters throughout: the callback and the frame time use the old indices, the
    // indices then advance, and the cells derived from them are refreshed last.
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t swap = s.u32(state::swap_callback);
    if (swap != 0) {
        const uint32_t shown = framebuffer_at(s, s.u16(state::shown_index));
        call_with_buffers(rdram, ctx, swap, shown, s.u32(state::depth_buffer));
        // The callback may have drawn with the processor, so its pixels are written back after it
        // returns.
        writeback_data_cache(rdram, ctx, shown, frame_bytes(s));
    }
    const double elapsed =
        kit::GuestCall(rdram, ctx).signed_word(frame_timer).call(main_segment::qzTimerElapsed_address).f0_double;
    // A framebuffer count beyond the table is held at its last entry when it is set up.
    s.set_f32(state::frame_times + 4 * s.u16(state::draw_index), static_cast<float>(elapsed));
    // Reset right after the reading, so each measurement spans the time from one rotation to the
    // next.
    kit::GuestCall(rdram, ctx).signed_word(frame_timer).call(main_segment::qzTimerReset_address);
    log_event(rdram, ctx, log_rotation);

    const uint16_t current = s.u16(state::current_list);
    // The list just left is remembered because qzGfxPollFrame asks about that one. With two lists
    // the current index alternates between 0 and 1.
    s.set_u16(state::previous_list, current);
    s.set_u16(state::current_list, static_cast<uint16_t>(current + 1 == 2 ? 0 : current + 1));

    const uint16_t draw = s.u16(state::draw_index);
    // The buffer just drawn becomes the shown one and drawing moves to the next. With three
    // buffers, a draw index of 2 makes 2 the shown index and wraps the draw index to 0.
    s.set_u16(state::shown_index, draw);
    const uint16_t next = static_cast<uint16_t>(draw + 1);
    s.set_u16(state::draw_index, next >= s.u16(state::framebuffer_count) ? 0 : next);

    s.set_u32(state::draw_framebuffer, framebuffer_at(s, s.u16(state::draw_index)));
    // The write pointer returns to the start of the new list's buffer, so whatever that list held
    // is overwritten from here on.
    s.set_u32(state::list_pointer, s.u32(state::list_buffers + 4 * s.u16(state::current_list)));
}

// Describes the frame by the current list and draw indices, so it has to run before rotate changes
// them and after close_list has supplied the length.
void fill_task(uint8_t* rdram, trelic_context* ctx, uint32_t task) {
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord t(rdram, task);
    const uint16_t current = s.u16(state::current_list);
    t.set_u32(sc_task::next, 0);
    t.set_u32(sc_task::flags, task_flags_value);
    // Only the value 1 puts the depth buffer on screen; any other setting shows the drawn
    // framebuffer.
    t.set_u32(sc_task::framebuffer,
              s.u32(state::show_depth) == 1 ? s.u32(state::depth_buffer) : s.u32(state::draw_framebuffer));
    t.set_u32(sc_task::type, task_type_graphics);
    t.set_u32(sc_task::task_flags, 0);
    t.set_u32(sc_task::boot_ucode, placement::boot_ucode);
    t.set_u32(sc_task::boot_ucode_size, boot_ucode_size);
    t.set_u32(sc_task::ucode, placement::gfx_ucode);
    t.set_u32(sc_task::ucode_size, ucode_size);
    t.set_u32(sc_task::ucode_data, placement::gfx_ucode_data);
    t.set_u32(sc_task::ucode_data_size, ucode_data_size);
    t.set_u32(sc_task::dram_stack, s.u32(state::dram_stack));
    t.set_u32(sc_task::dram_stack_size, placement::dram_stack_bytes);
    t.set_u32(sc_task::output_buffer, s.u32(state::fifo_start));
    // Despite the field's name this is the end address of the output buffer, which is what the
    // FIFO microcode expects, and not a byte count.
    t.set_u32(sc_task::output_buffer_size, s.u32(state::fifo_end));
    t.set_u32(sc_task::data_ptr, s.u32(state::list_buffers + 4 * current));
    // The length is counted in commands of eight bytes: 1000 commands make 8000 bytes.
    t.set_u32(sc_task::data_size, s.u32(state::list_length) * 8);
    t.set_u32(sc_task::yield_data, s.u32(state::yield_buffer));
    t.set_u32(sc_task::yield_data_size, yield_data_size);
    // When the task is done its message arrives on this queue, where qzGfxWaitFrame and
    // qzGfxPollFrame collect it.
    t.set_u32(sc_task::reply_queue, module.address_of(state::done_queue));
    t.set_u32(sc_task::reply_message, module.address_of(state::reply_messages + 4 * s.u16(state::draw_index)));
}

} // namespace

} // namespace game::engine::graphics_manager

namespace graphics_manager_frame_cpp {

using namespace game::engine::graphics_manager;
using game::kit::GuestCall;
using game::kit::GuestRecord;

TRELIC_FUNC void qzGfxBeginFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    // In mode 1 the rotation happens here and not in qzGfxEndFrame. It must come before the first
    // append, because it moves the write pointer to the new list.
    if (s.u32(state::rotation_mode) == 1) {
        rotate(rdram, ctx);
        // Marks the list chosen by the rotation; after the next rotation it is the previous list,
        // whose flag qzGfxPollFrame tests.
        s.set_u32(state::in_flight + 4 * s.u16(state::current_list), 1);
    }
    // A zero base makes segment 0 addresses equal physical ones for the rest of the list.
    append(rdram, command::segment_0, 0);
    append(rdram, command::pipe_sync, 0);
    append(rdram, color_image_word(s.u16(state::screen_width)),
           to_physical(rdram, ctx, s.u32(state::draw_framebuffer)));
    append(rdram, command::depth_image, to_physical(rdram, ctx, s.u32(state::depth_buffer)));
    append(rdram, command::pipe_sync, 0);
    // Empties the viewport stack before the callbacks run, so they can push from the first entry
    // and draw into the images set above.
    s.set_s32(state::viewport_depth, 0);
    run_callback_list(rdram, ctx, state::callback_list_1);
}

// Returns the address of the pointer cell and not its value, so drawing code can write commands
// itself and move the pointer on.
TRELIC_FUNC void qzGfxGetListCursor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.address_of(state::list_pointer));
}

TRELIC_FUNC void qzGfxGetCallbackList(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t which = game::kit::Arguments(rdram, ctx).signed_word(0);
    const GuestRecord s = module.cells(rdram);
    // Any other selector returns 0, the same value as an unset list.
    const uint32_t list = which == callback_list::begin_frame ? s.u32(state::callback_list_1)
                          : which == callback_list::end_frame ? s.u32(state::callback_list_2)
                                                              : 0;
    game::kit::return_unsigned(ctx, list);
}

namespace {

/// Stores a0 in a cell and returns what the cell held.
void exchange_cell(uint8_t* rdram, trelic_context* ctx, uint32_t cell) {
    const GuestRecord s = module.cells(rdram);
    // Read before the store, so the caller gets the former callback and can put it back later.
    // Storing 0 turns the callback off, since its callers test for 0.
    const uint32_t previous = s.u32(cell);
    s.set_u32(cell, game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_unsigned(ctx, previous);
}

} // namespace

TRELIC_FUNC void qzGfxSetSwapCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    exchange_cell(rdram, ctx, state::swap_callback);
}

TRELIC_FUNC void qzGfxSetFinishCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    exchange_cell(rdram, ctx, state::finish_callback);
}

TRELIC_FUNC void qzGfxSetShowDepth(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::show_depth, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzGfxEndFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    // Comes first because fill_task turns this length into the task's data size.
    s.set_u32(state::list_length, close_list(rdram));
    const uint16_t current = s.u16(state::current_list);
    // Each list has its own task record, so filling this one leaves the task of the other list
    // untouched.
    const uint32_t task = module.address_of(state::tasks + sc_task::size * current);
    fill_task(rdram, ctx, task);
    log_event(rdram, ctx, log_frame_sent);

    const uint32_t finish = s.u32(state::finish_callback);
    // Runs after the list is closed and before the task is sent, so the graphics processor has not
    // yet drawn this frame into the buffer passed here.
    if (finish != 0) {
        const uint32_t drawn = framebuffer_at(s, s.u16(state::draw_index));
        call_with_buffers(rdram, ctx, finish, drawn, s.u32(state::depth_buffer));
        writeback_data_cache(rdram, ctx, drawn, frame_bytes(s));
    }
    // The graphics processor reads memory and not the data cache, so the list and the task must be
    // written back before the send.
    writeback_data_cache_all(rdram, ctx);
    const uint32_t scheduler = game::kit::guest_word(rdram, game::main_segment::scheduler::record_pointer);
    const uint32_t commands =
        GuestCall(rdram, ctx).word(scheduler).call(game::main_segment::osScGetCmdQ_address).v0;
    // The last argument makes the send block while the command queue is full, so a frame is not
    // dropped.
    GuestCall(rdram, ctx).word(commands).word(task).signed_word(1).call(osSendMesg_trelic);
    run_callback_list(rdram, ctx, state::callback_list_2);

    // Any nonzero mode leaves the indices alone here; mode 1 rotates at the next qzGfxBeginFrame.
    if (s.u32(state::rotation_mode) != 0) {
        return;
    }
    // Lets one frame run while the next is built. The first frame finds the flag clear and goes
    // straight on; the second is sent and then waits for the first one's message, so list 0 is
    // finished before rotate hands it out again.
    if (s.u32(state::wait_flag) != 0) {
        module.call(rdram, ctx, qzGfxWaitFrame_offset, {0});
    }
    s.set_u32(state::wait_flag, 1);
    rotate(rdram, ctx);
}

TRELIC_FUNC void qzGfxWaitFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (game::kit::Arguments(rdram, ctx).signed_word(0) == 0) {
        // Only an argument of 0 waits. It blocks until one message arrives and discards its
        // content, so each call accounts for one finished task.
        GuestCall(rdram, ctx)
            .word(module.address_of(state::done_queue))
            .word(0)
            .signed_word(1)
            .call(osRecvMesg_trelic);
    }
}

// Mode 0 rotates in qzGfxEndFrame and mode 1 in qzGfxBeginFrame; with any other value neither of
// them rotates.
TRELIC_FUNC void qzGfxSetSwapAtBegin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::rotation_mode, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzGfxPollFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    const uint32_t flag = state::in_flight + 4 * s.u16(state::previous_list);
    if (s.u32(flag) != 0) {
        // A receive that doesn't block: it returns 0 when a message was taken and -1 when the
        // queue is empty, and only the first clears the flag.
        const int32_t received = static_cast<int32_t>(GuestCall(rdram, ctx)
                                                          .word(module.address_of(state::done_queue))
                                                          .word(0)
                                                          .signed_word(0)
                                                          .call(osRecvMesg_trelic)
                                                          .v0);
        if (received == 0) {
            s.set_u32(flag, 0);
        }
    }
    s.set_u32(state::wait_flag, 1);
    // Answers 1 when the previous list is no longer in flight, which includes the case where its
    // flag was already clear on entry.
    game::kit::return_signed(ctx, s.u32(flag) == 0 ? 1 : 0);
}

// A positive value replaces the measured time in qzGfxGetFrameTime; zero or a negative one brings
// the measurement back.
TRELIC_FUNC void qzGfxSetFixedFrameTime(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_f32(state::fixed_frame_time, game::kit::Arguments(rdram, ctx).single(0));
}

TRELIC_FUNC void qzGfxGetFrameTime(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    const float fixed = s.f32(state::fixed_frame_time);
    game::kit::return_single(ctx, fixed > 0.0f ? fixed : s.f32(state::frame_times + 4 * s.u16(state::previous_list)));
}

TRELIC_FUNC void qzGfxSetGamma(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t on = game::kit::Arguments(rdram, ctx).signed_word(0);
    // Gamma on and gamma off are separate feature bits, so turning it off needs a bit of its own;
    // passing 0 would change nothing.
    GuestCall(rdram, ctx).word(on != 0 ? 0x01 : 0x02).call(osViSetSpecialFeatures_trelic);
}

TRELIC_FUNC void qzGfxGetDepthBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u32(state::depth_buffer));
}

TRELIC_FUNC void qzGfxGetDrawBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    game::kit::return_unsigned(ctx, framebuffer_at(s, s.u16(state::draw_index)));
}

TRELIC_FUNC void qzGfxGetShownBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    // This is the buffer drawn before the last rotation, and its task may still be running until
    // qzGfxSync or a wait has returned.
    game::kit::return_unsigned(ctx, framebuffer_at(s, s.u16(state::shown_index)));
}

TRELIC_FUNC void qzGfxSync(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    if (s.u32(state::wait_flag) != 0) {
        module.call(rdram, ctx, qzGfxWaitFrame_offset, {0});
        // The message has been used up, so the flag is cleared; otherwise the next qzGfxEndFrame
        // would wait for it a second time.
        s.set_u32(state::wait_flag, 0);
    }
}

TRELIC_FUNC void qzGfxCopyBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t direction = game::kit::Arguments(rdram, ctx).signed_word(0);
    if (direction < 0 || direction > 1) {
        return;
    }
    // Waits for the outstanding frame first, so the copy doesn't read or overwrite a buffer that
    // is still being drawn.
    module.call(rdram, ctx, qzGfxSync_offset);
    const GuestRecord s = module.cells(rdram);
    const uint32_t shown = framebuffer_at(s, s.u16(state::shown_index));
    const uint32_t drawn = framebuffer_at(s, s.u16(state::draw_index));
    // Direction 0 carries the shown picture into the draw buffer, and 1 goes the other way.
    const uint32_t destination = direction == 0 ? drawn : shown;
    const uint32_t source = direction == 0 ? shown : drawn;
    GuestCall(rdram, ctx)
        .word(destination)
        .word(source)
        .word(frame_bytes(s))
        .call(game::main_segment::qzMemCopy_address);
    // The processor made the copy, so its pixels may still be in the data cache and must reach
    // memory before the display or the graphics processor reads them.
    writeback_data_cache_all(rdram, ctx);
}

// Keeps the low 16 bits and changes nothing but the cell. The height is the base for flipping
// bottom-up rectangles, so viewports applied earlier keep the scissor worked out from the old one.
TRELIC_FUNC void qzGfxSetScreenHeight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u16(state::screen_height, static_cast<uint16_t>(game::kit::Arguments(rdram, ctx).word(0)));
}

// The width sets the row length of the colour image as well as the size of clears and copies. The
// buffers themselves are not resized here.
TRELIC_FUNC void qzGfxSetScreenWidth(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u16(state::screen_width, static_cast<uint16_t>(game::kit::Arguments(rdram, ctx).word(0)));
}

TRELIC_FUNC void qzGfxGetScreenHeight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u16(state::screen_height));
}

TRELIC_FUNC void qzGfxGetScreenWidth(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u16(state::screen_width));
}

} // namespace graphics_manager_frame_cpp
