// The graphics manager's start and stop: its module, its neighbour, its buffers and its
// place among the scheduler's clients.
#include <algorithm>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "qev/translated_function.h"

namespace game::engine::graphics_manager {

// Sets up and tears down the graphics manager's guest-side state. Start-up registers the exports,
// claims memory for the task buffers, framebuffers, depth buffer and display lists, and takes its
// sizes from an optional parameter block with built-in defaults. It then acquires the callback
// module, creates two callback lists through it, joins the scheduler and picks the framebuffer to
// draw into first. Later steps read cells that earlier ones wrote, so the order matters. Shutdown
// waits on the module's own sync routine, then destroys the callback lists while the neighbour's
// handle is still held, and releases it last.
const kit::GuestModule module(kit::four_cc("GMGR"), routines(), code_bytes, exports);

namespace {
// The handle of the callback module is kept in this cell, and calls through the cell work only
// between acquire_all and release_all.
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("CBCK"), state::callback_module}};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::graphics_manager

namespace graphics_manager_module_cpp {

using namespace game::engine::graphics_manager;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::kit::engine_heap_allocate_aligned;
namespace cbck_slot = game::engine::callback_lists::slot;

namespace {

// Both message arrays in the module's cells must have room for this many messages.
constexpr int32_t queue_messages = 10;

// Claims a block at a fixed address instead of letting the heap choose one. The allocator's third
// and fourth arguments are the addresses of two scratch words on the guest stack; what it leaves
// there is not read. The 8-byte frame holds exactly these two words.
void reserve(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t bytes) {
    game::kit::GuestStackFrame frame(ctx, 8);
    const uint32_t before = frame.reserve(4);
    const uint32_t after = frame.reserve(4);
    GuestCall(rdram, ctx)
        .word(address)
        .word(bytes)
        .word(before)
        .word(after)
        .call(game::main_segment::qzMemAllocAt_address);
}

} // namespace

TRELIC_FUNC void qzGfxInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord s = module.cells(rdram);

    s.set_u32(state::dram_stack, engine_heap_allocate_aligned(rdram, ctx, placement::dram_stack_bytes, 16));
    s.set_u32(state::fifo_base, placement::fifo);
    reserve(rdram, ctx, placement::fifo, placement::fifo_bytes);
    s.set_u32(state::yield_buffer, engine_heap_allocate_aligned(rdram, ctx, placement::yield_bytes, 16));

    uint16_t width = 320;
    uint16_t height = 240;
    uint16_t capacity_1 = 10;
    uint16_t capacity_2 = 10;
    uint16_t count = 2;
    uint16_t no_depth = 0;
    uint32_t list_capacity = 4200;
    uint32_t lists[2] = {0, 0};
    // Entries the parameter block does not fill stay zero.
    for (uint32_t i = 0; i < 3; ++i) {
        s.set_u32(state::framebuffers + 4 * i, 0);
    }
    // Without a block the defaults above stand. With one, a zero size, count or capacity also
    // falls back to its default, so a caller can fill in just the fields it cares about.
    const uint32_t block = game::kit::engine_parameter_block(rdram, ctx, params::key);
    if (block != 0) {
        const GuestRecord p(rdram, block);
        const auto or_default = [](uint16_t value, uint16_t fallback) { return value != 0 ? value : fallback; };
        no_depth = p.u16(params::no_depth);
        // The tables hold three framebuffers and three frame times: a larger count is held at 3.
        count = std::min<uint16_t>(or_default(p.u16(params::framebuffer_count), 2), 3);
        width = or_default(p.u16(params::screen_width), 320);
        height = or_default(p.u16(params::screen_height), 240);
        capacity_1 = or_default(p.u16(params::callback_capacity_1), 10);
        capacity_2 = or_default(p.u16(params::callback_capacity_2), 10);
        list_capacity = p.u32(params::list_capacity) != 0 ? p.u32(params::list_capacity) : 4200;
        for (uint32_t i = 0; i < count; ++i) {
            s.set_u32(state::framebuffers + 4 * i, p.u32(params::framebuffers + 4 * i));
        }
        lists[0] = p.u32(params::list_buffer_0);
        lists[1] = p.u32(params::list_buffer_1);
    }
    s.set_u16(state::no_depth, no_depth);
    s.set_u16(state::framebuffer_count, count);
    s.set_u16(state::screen_width, width);
    s.set_u16(state::screen_height, height);
    s.set_u16(state::callback_capacity_1, capacity_1);
    s.set_u16(state::callback_capacity_2, capacity_2);
    s.set_u32(state::list_capacity, list_capacity);

    // Two bytes a pixel: 320 x 240 gives 153600 bytes. Widening first keeps the product out of
    // signed int, which two large 16-bit sizes could overflow.
    const uint32_t frame = uint32_t{width} * height * 2;
    // Entries 0 and 1 take these placements whatever the block gave; an address from the block
    // lasts only in entry 2. The first buffer ends where the second begins, so one reservation of
    // twice the frame size covers both.
    s.set_u32(state::framebuffers + 4, placement::framebuffer_1);
    s.set_u32(state::framebuffers, placement::framebuffer_1 - frame);
    reserve(rdram, ctx, placement::framebuffer_1 - frame, frame * 2);
    // The depth buffer is as large as a framebuffer and ends at a fixed address, so its start
    // moves down as the screen grows. With no_depth set, its cell is left unwritten and nothing is
    // reserved.
    if (no_depth == 0) {
        s.set_u32(state::depth_buffer, placement::depth_end - frame);
        reserve(rdram, ctx, placement::depth_end - frame, frame);
    }
    for (uint32_t i = 0; i < 2; ++i) {
        // One missing buffer replaces both, so a caller's list is used only if the caller gave
        // two. At 4200 commands of 8 bytes, the second list starts 33600 bytes after the first.
        if (lists[i] == 0) {
            lists[0] = placement::list_buffer_0;
            lists[1] = placement::list_buffer_0 + list_capacity * 8;
            reserve(rdram, ctx, lists[0], list_capacity * 8);
            reserve(rdram, ctx, lists[1], list_capacity * 8);
        }
    }
    s.set_u32(state::list_buffers, lists[0]);
    s.set_u32(state::list_buffers + 4, lists[1]);

    // The callback module's handle must be in its cell before the two create calls below go
    // through it.
    neighbours.acquire_all(rdram, ctx);
    s.set_u32(state::callback_list_1,
              neighbours.call(rdram, ctx, state::callback_module, cbck_slot::create, {capacity_1}).v0);
    s.set_u32(state::callback_list_2,
              neighbours.call(rdram, ctx, state::callback_module, cbck_slot::create, {capacity_2}).v0);

    s.set_u16(state::current_list, 0);
    s.set_u16(state::previous_list, 1);
    // The pointer must start inside the buffer that current_list names, since append refuses a
    // pointer outside that buffer.
    s.set_u32(state::list_pointer, lists[0]);
    s.set_u32(state::in_flight, 0);
    s.set_u32(state::in_flight + 4, 0);
    s.set_u32(state::rotation_mode, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        s.set_f32(state::frame_times + 4 * i, 0.0f);
    }

    GuestCall(rdram, ctx)
        .word(module.address_of(state::done_queue))
        .word(module.address_of(state::done_messages))
        .signed_word(queue_messages)
        .call(osCreateMesgQueue_trelic);
    // This queue has to exist before osScAddClient hands it to the scheduler, which may post to it
    // from then on.
    GuestCall(rdram, ctx)
        .word(module.address_of(state::retrace_queue))
        .word(module.address_of(state::retrace_messages))
        .signed_word(queue_messages)
        .call(osCreateMesgQueue_trelic);
    const uint32_t scheduler = game::kit::guest_word(rdram, game::main_segment::scheduler::record_pointer);
    GuestCall(rdram, ctx)
        .word(scheduler)
        .word(module.address_of(state::scheduler_client))
        .word(module.address_of(state::retrace_queue))
        .call(game::main_segment::osScAddClient_address);

    const uint32_t base = s.u32(state::fifo_base);
    // A base 8 bytes past a 16-byte boundary moves up to the next boundary.
    const uint32_t start = base % 16 != 0 ? base + 8 : base;
    s.set_u32(state::fifo_start, start);
    s.set_u32(state::fifo_end, start + placement::fifo_bytes);

    const uint32_t shown = GuestCall(rdram, ctx).call(osViGetCurrentFramebuffer_trelic).v0;
    // No framebuffer has been shown yet, so the second one is cleared before blanking is lifted
    // and it is swapped in; otherwise its old contents would appear. Drawing then starts in the
    // first.
    if (shown == vi_initial_framebuffer) {
        const uint32_t first = s.u32(state::framebuffers + 4);
        game::kit::engine_fill_memory(rdram, ctx, first, 0, frame);
        GuestCall(rdram, ctx).word(0).call(osViBlack_trelic);
        GuestCall(rdram, ctx).word(first).call(osViSwapBuffer_trelic);
        s.set_u16(state::draw_index, 0);
        s.set_u16(state::shown_index, 1);
    } else if (shown == s.u32(state::framebuffers)) {
        // The first framebuffer is on screen, so drawing starts in the second. Any other address
        // is treated as if the second were showing.
        s.set_u16(state::draw_index, 1);
        s.set_u16(state::shown_index, 0);
    } else {
        s.set_u16(state::draw_index, 0);
        s.set_u16(state::shown_index, 1);
    }
    s.set_u32(state::draw_framebuffer, s.u32(state::framebuffers + 4 * s.u16(state::draw_index)));
    s.set_u32(state::show_depth, 0);
}

// The sync comes first so that work still under way is finished before the callback lists go. The
// handles saved at start-up name the lists to destroy.
TRELIC_FUNC void qzGfxShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, qzGfxSync_offset);
    const GuestRecord s = module.cells(rdram);
    neighbours.call(rdram, ctx, state::callback_module, cbck_slot::destroy, {s.u32(state::callback_list_1)});
    neighbours.call(rdram, ctx, state::callback_module, cbck_slot::destroy, {s.u32(state::callback_list_2)});
    neighbours.release_all(rdram, ctx);
}

} // namespace graphics_manager_module_cpp
