#pragma once
// Start-up and shut-down of the three event threads (Gfx, SP Task, VI), the SP
// Task thread itself, and the callback groups these threads call.
#include <cstdint>


#include "pallix/renderer_context.h"

struct OSTask;

namespace moodycamel {
class LightweightSemaphore;
}

namespace pallix {

// Events group: called by the VI thread every tick and by the Gfx thread once the renderer is ready.
using vi_callback_t = void();
using gpu_callback_t = void();
void set_events_callbacks(vi_callback_t* on_vi_tick, gpu_callback_t* on_renderer_ready);
vi_callback_t* get_vi_tick_callback();
gpu_callback_t* get_renderer_ready_callback();

// RSP group: prepares the RSP (once the renderer is ready) and runs one non-graphics task.
using rsp_init_t = void();
using rsp_run_task_t = bool(uint8_t* rdram, const OSTask* task);
void set_rsp_callbacks(rsp_init_t* init, rsp_run_task_t* run_task);
rsp_init_t* get_rsp_init_callback();
rsp_run_task_t* get_rsp_run_task_callback();

/// Hands a non-graphics task (host address of its guest record) to the SP Task thread;
/// null tells the thread to end.
void post_sp_task(const OSTask* task);
/// Takes a task waiting for the SP Task thread without waiting; false when none waits.
/// For tests that post tasks with no SP Task thread running and must leave none behind.
bool try_take_sp_task(const OSTask*& task);

/// Body of the "SP Task Thread". Releases `ready` at once.
void task_thread_func(uint8_t* rdram, moodycamel::LightweightSemaphore* ready);

/// Shows the idle display, starts the Gfx and SP Task threads, waits for both and then
/// starts the VI thread. A renderer that failed to set up is reported and raises
/// std::runtime_error("Failed to initialize the renderer").
void init_events(uint8_t* rdram, WindowHandle window_handle);

/// Joins the Gfx and VI threads, then ends and joins the SP Task thread.
void join_event_threads();

} // namespace pallix
