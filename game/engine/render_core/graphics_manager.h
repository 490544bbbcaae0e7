#pragma once
// GMGR, the graphics manager: owns the frame. It places the framebuffers, the depth
// buffer, the two display-list buffers, the RSP output FIFO, DRAM stack and yield
// buffer in emulated RAM, keeps the display-list write pointer every drawing module
// appends at, and runs the frame cycle: opening commands and callback list 1 at the
// start, the scheduler task, callback list 2, the wait for the previous frame and
// the buffer rotation at the end. Its other exports append single commands:
// colours, fills, the viewport stack with its scissor, depth clears.
#include <cstdint>

#include "guest_map/graphics_manager/routines.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known. The viewport set-up
// (qzGfxSetupViewport) is not among them: the port provides it at its offset.
#define GRAPHICS_MANAGER_ROUTINES(routine)                                                     \
    routine(qzGfxInit, 0x0000u) /* chosen */                                                   \
    routine(qzGfxShutdown, 0x03A0u) /* chosen */                                               \
    routine(qzGfxBeginFrame, 0x0400u) /* chosen */                                             \
    routine(qzGfxGetListCursor, 0x0560u) /* chosen */                                          \
    routine(qzGfxCallList, 0x0570u) /* chosen */                                               \
    routine(qzGfxGetCallbackList, 0x05A0u) /* chosen */                                        \
    routine(qzGfxSetSwapCallback, 0x05E0u) /* chosen */                                        \
    routine(qzGfxSetFinishCallback, 0x0600u) /* chosen */                                      \
    routine(qzGfxSetShowDepth, 0x0620u) /* chosen */                                           \
    routine(qzGfxEndFrame, 0x0630u) /* chosen */                                               \
    routine(qzGfxWaitFrame, 0x0900u) /* chosen */                                              \
    routine(qzGfxSetSwapAtBegin, 0x0940u) /* chosen */                                         \
    routine(qzGfxPollFrame, 0x0950u) /* chosen */                                              \
    routine(qzGfxSetFixedFrameTime, 0x09E0u) /* chosen */                                      \
    routine(qzGfxGetFrameTime, ::game::engine::graphics_manager::qzGfxGetFrameTime_image_offset)       \
    routine(qzGfxSetGamma, 0x0A40u) /* chosen */                                               \
    routine(qzGfxSetPrimFillColorF, 0x107Cu) /* func_GMGR_0040107C */                          \
    routine(qzGfxSetPrimFillColor, 0x12B4u) /* chosen */                                       \
    routine(qzGfxSetEnvColorF, 0x1434u) /* chosen */                                           \
    routine(qzGfxSetEnvColor, 0x15E0u) /* chosen */                                            \
    routine(qzGfxSetConvert, 0x166Cu) /* chosen */                                             \
    routine(qzGfxFillViewport, 0x178Cu) /* chosen */                                           \
    routine(qzGfxClearScreen, 0x1A24u) /* chosen */                                            \
    routine(qzGfxPushViewport, 0x1BD4u) /* func_GMGR_00401BD4 */                               \
    routine(qzGfxApplyViewport, 0x1C64u) /* chosen */                                          \
    routine(qzGfxSetPerspNorm, 0x1DC4u) /* chosen */                                           \
    routine(qzGfxClearDepth, 0x1DF0u) /* chosen */                                             \
    routine(qzGfxGetDepthBuffer, 0x2044u) /* chosen */                                         \
    routine(qzGfxGetDrawBuffer, 0x2054u) /* chosen */                                          \
    routine(qzGfxGetShownBuffer, 0x2070u) /* chosen */                                         \
    routine(qzGfxSync, 0x2090u) /* func_GMGR_00402090, the sync: the wait is slot 9 */         \
    routine(qzGfxCopyBuffer, 0x20D0u) /* chosen */                                             \
    routine(qzGfxSetScreenHeight, 0x218Cu) /* chosen */                                        \
    routine(qzGfxSetScreenWidth, 0x219Cu) /* chosen */                                         \
    routine(qzGfxGetScreenHeight, ::game::engine::graphics_manager::qzGfxGetScreenHeight_image_offset) \
    routine(qzGfxGetScreenWidth, ::game::engine::graphics_manager::qzGfxGetScreenWidth_image_offset)   \
    routine(qzGfxCallInitList, 0x21C8u) /* chosen */                                           \
    routine(qzGfxSetDepthSource, 0x21F4u) /* chosen */                                         \
    routine(qzGfxSetPrimDepth, 0x2230u) /* chosen */
KIT_DECLARE_ROUTINES(GRAPHICS_MANAGER_ROUTINES)

namespace game::engine::graphics_manager {

KIT_MODULE_ROUTINES(routines, GRAPHICS_MANAGER_ROUTINES)
constexpr uint32_t code_bytes = 0x2260;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

constexpr uint32_t qzGfxSetupViewport_offset = qzGfxSetupViewport_image_offset;

/// Export slots (38): each slot's name and what it holds, in slot order.
#define GRAPHICS_MANAGER_EXPORTS(slot)                  \
    slot(shutdown, qzGfxShutdown)                       \
    slot(begin_frame, qzGfxBeginFrame)                  \
    slot(get_list_cursor, qzGfxGetListCursor)           \
    slot(call_list, qzGfxCallList)                      \
    slot(get_callback_list, qzGfxGetCallbackList)       \
    slot(set_swap_callback, qzGfxSetSwapCallback)       \
    slot(set_finish_callback, qzGfxSetFinishCallback)   \
    slot(set_show_depth, qzGfxSetShowDepth)             \
    slot(end_frame, qzGfxEndFrame)                      \
    slot(wait_frame, qzGfxWaitFrame)                    \
    slot(set_swap_at_begin, qzGfxSetSwapAtBegin)        \
    slot(poll_frame, qzGfxPollFrame)                    \
    slot(set_fixed_frame_time, qzGfxSetFixedFrameTime)  \
    slot(get_frame_time, qzGfxGetFrameTime)             \
    slot(set_gamma, qzGfxSetGamma)                      \
    slot(set_prim_fill_color_f, qzGfxSetPrimFillColorF) \
    slot(set_prim_fill_color, qzGfxSetPrimFillColor)    \
    slot(set_env_color_f, qzGfxSetEnvColorF)            \
    slot(set_env_color, qzGfxSetEnvColor)               \
    slot(set_convert, qzGfxSetConvert)                  \
    slot(fill_viewport, qzGfxFillViewport)              \
    slot(clear_screen, qzGfxClearScreen)                \
    slot(push_viewport, qzGfxPushViewport)              \
    slot(apply_viewport, qzGfxApplyViewport)            \
    slot(set_persp_norm, qzGfxSetPerspNorm)             \
    slot(clear_depth, qzGfxClearDepth)                  \
    slot(get_depth_buffer, qzGfxGetDepthBuffer)         \
    slot(get_draw_buffer, qzGfxGetDrawBuffer)           \
    slot(get_shown_buffer, qzGfxGetShownBuffer)         \
    slot(sync, qzGfxSync)                               \
    slot(copy_buffer, qzGfxCopyBuffer)                  \
    slot(set_screen_height, qzGfxSetScreenHeight)       \
    slot(set_screen_width, qzGfxSetScreenWidth)         \
    slot(get_screen_height, qzGfxGetScreenHeight)       \
    slot(get_screen_width, qzGfxGetScreenWidth)         \
    slot(call_init_list, qzGfxCallInitList)             \
    slot(set_depth_source, qzGfxSetDepthSource)         \
    slot(set_prim_depth, qzGfxSetPrimDepth)
KIT_MODULE_EXPORTS(GRAPHICS_MANAGER_EXPORTS)

/// The callback lists get_callback_list hands out, by number.
namespace callback_list {
constexpr int32_t begin_frame = 1; // run as a frame opens
constexpr int32_t end_frame = 2;   // run once the frame's task is handed on
} // namespace callback_list

/// The module's cells, as offsets in its image: initialised data from 0x2260,
/// zero-initialised data from 0x22C0.
namespace state {
constexpr uint32_t depth_buffer = 0x2260;
constexpr uint32_t show_depth = 0x2264;
constexpr uint32_t reply_messages = 0x2268; // 3 x u32
constexpr uint32_t init_list = 0x2278;      // the built-in display list
constexpr uint32_t data_end = 0x22C0;
constexpr uint32_t yield_buffer = 0x22C0;
constexpr uint32_t dram_stack = 0x22C4;
constexpr uint32_t viewports = 0x22C8; // 10 x QzGfxViewport
constexpr uint32_t viewport_rect = 0x2408; // s16 x0, x1, y0, y1
constexpr uint32_t fifo_base = 0x2410;
constexpr uint32_t fifo_start = 0x2414;
constexpr uint32_t fifo_end = 0x2418;
constexpr uint32_t list_pointer = 0x241C;
constexpr uint32_t frame_times = 0x2420; // 3 x f32 by framebuffer index
constexpr uint32_t framebuffer_count = 0x242C; // u16
constexpr uint32_t framebuffers = 0x2430;      // 3 x u32
constexpr uint32_t draw_framebuffer = 0x243C;
constexpr uint32_t no_depth = 0x2440;         // u16
constexpr uint32_t screen_width = 0x2442;     // u16
constexpr uint32_t screen_height = 0x2444;    // u16
constexpr uint32_t callback_capacity_1 = 0x2446; // u16
constexpr uint32_t callback_capacity_2 = 0x2448; // u16
constexpr uint32_t list_capacity = 0x244C;
constexpr uint32_t viewport_depth = 0x2450; // s32
constexpr uint32_t list_buffers = 0x2458;   // 2 x u32
constexpr uint32_t previous_list = 0x2460;  // u16
constexpr uint32_t current_list = 0x2462;   // u16
constexpr uint32_t shown_index = 0x2464;    // u16
constexpr uint32_t draw_index = 0x2466;     // u16
constexpr uint32_t list_length = 0x2468;
constexpr uint32_t in_flight = 0x2470; // 2 x u32
constexpr uint32_t rotation_mode = 0x2478;
constexpr uint32_t wait_flag = 0x247C;
constexpr uint32_t fixed_frame_time = 0x2480; // f32
constexpr uint32_t overrun_reported = 0x2484; // u32, the word the task records' alignment leaves free
constexpr uint32_t tasks = 0x2488;            // 2 x OSScTask
constexpr uint32_t done_messages = 0x2590;    // 10 x u32
constexpr uint32_t done_queue = 0x25B8;
constexpr uint32_t retrace_messages = 0x25D0; // 10 x u32
constexpr uint32_t retrace_queue = 0x25F8;
constexpr uint32_t scheduler_client = 0x2610;
constexpr uint32_t finish_callback = 0x2618;
constexpr uint32_t swap_callback = 0x261C;
constexpr uint32_t callback_list_1 = 0x2620;
constexpr uint32_t callback_list_2 = 0x2624;
constexpr uint32_t callback_module = 0x2628; // CBCK's export table
constexpr uint32_t bss_end = 0x262C;
} // namespace state

/// QzGfxViewport, 32 bytes.
namespace viewport {
constexpr uint32_t size = 32;
constexpr uint32_t count = 10;
constexpr uint32_t left = 0x00; // the vector rectangle
constexpr uint32_t right = 0x02;
constexpr uint32_t bottom = 0x04;
constexpr uint32_t top = 0x06;
constexpr uint32_t x0 = 0x08; // the clamped rectangle, y upward from the bottom edge
constexpr uint32_t x1 = 0x0A;
constexpr uint32_t y0 = 0x0C;
constexpr uint32_t y1 = 0x0E;
constexpr uint32_t scale = 0x10;     // 4 x s16
constexpr uint32_t translate = 0x18; // 4 x s16
} // namespace viewport

/// QzGfxParams, engine parameter block 1.
namespace params {
constexpr int32_t key = 1;
constexpr uint32_t framebuffers = 0x00;
constexpr uint32_t no_depth = 0x0C;
constexpr uint32_t framebuffer_count = 0x0E;
constexpr uint32_t screen_width = 0x10;
constexpr uint32_t screen_height = 0x12;
constexpr uint32_t callback_capacity_1 = 0x14;
constexpr uint32_t callback_capacity_2 = 0x16;
constexpr uint32_t list_capacity = 0x18;
constexpr uint32_t list_buffer_0 = 0x1C;
constexpr uint32_t list_buffer_1 = 0x20;
} // namespace params

/// OSScTask, 88 bytes: the scheduler's task record with the OSTask at +0x10.
namespace sc_task {
constexpr uint32_t size = 88;
constexpr uint32_t next = 0x00;
constexpr uint32_t flags = 0x08;
constexpr uint32_t framebuffer = 0x0C;
constexpr uint32_t type = 0x10;
constexpr uint32_t task_flags = 0x14;
constexpr uint32_t boot_ucode = 0x18;
constexpr uint32_t boot_ucode_size = 0x1C;
constexpr uint32_t ucode = 0x20;
constexpr uint32_t ucode_size = 0x24;
constexpr uint32_t ucode_data = 0x28;
constexpr uint32_t ucode_data_size = 0x2C;
constexpr uint32_t dram_stack = 0x30;
constexpr uint32_t dram_stack_size = 0x34;
constexpr uint32_t output_buffer = 0x38;
constexpr uint32_t output_buffer_size = 0x3C;
constexpr uint32_t data_ptr = 0x40;
constexpr uint32_t data_size = 0x44;
constexpr uint32_t yield_data = 0x48;
constexpr uint32_t yield_data_size = 0x4C;
constexpr uint32_t reply_queue = 0x50;
constexpr uint32_t reply_message = 0x54;
} // namespace sc_task

/// The fixed placement of the graphics memory in the console's 8 MiB.
namespace placement {
/// Whole MiBs into the console's RAM (KSEG0).
constexpr uint32_t mib(uint32_t count) {
    return 0x80000000u + count * 0x100000u;
}
constexpr uint32_t framebuffer_1 = mib(2); // framebuffer 0 lies directly below it
constexpr uint32_t list_buffer_0 = mib(3);
constexpr uint32_t depth_end = mib(4);
constexpr uint32_t fifo = 0x800FDF80u;
constexpr uint32_t fifo_bytes = 0x2080;
constexpr uint32_t dram_stack_bytes = 1024;
constexpr uint32_t yield_bytes = 3072;
/// The microcode the task names, in the main segment's data.
constexpr uint32_t boot_ucode = 0x80019CE0u;
constexpr uint32_t gfx_ucode = 0x80019DB0u;
constexpr uint32_t gfx_ucode_data = 0x800218B0u;
} // namespace placement

/// The engine timer that measures the time between rotations.
constexpr uint32_t frame_timer = 103;
/// The VI's framebuffer before anything was shown.
constexpr uint32_t vi_initial_framebuffer = 0x00100000u;

} // namespace game::engine::graphics_manager
