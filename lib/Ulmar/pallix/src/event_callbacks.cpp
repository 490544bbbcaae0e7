/*
 * Holds the port's event and RSP callbacks in atomics, so that one thread can register them while
 * others read them. Every getter returns null until something is registered, and callers must test
 * for that.
 */
#include <atomic>

#include "pallix/event_threads.h"

namespace pallix {

namespace {
std::atomic<vi_callback_t*> registered_on_vi_tick{nullptr};
std::atomic<gpu_callback_t*> registered_on_renderer_ready{nullptr};
std::atomic<rsp_init_t*> registered_rsp_init{nullptr};
std::atomic<rsp_run_task_t*> registered_rsp_run_task{nullptr};
} // namespace

void set_events_callbacks(vi_callback_t* on_vi_tick, gpu_callback_t* on_renderer_ready) {
    registered_on_vi_tick.store(on_vi_tick);
    registered_on_renderer_ready.store(on_renderer_ready);
}

vi_callback_t* get_vi_tick_callback() {
    return registered_on_vi_tick.load();
}

gpu_callback_t* get_renderer_ready_callback() {
    return registered_on_renderer_ready.load();
}

void set_rsp_callbacks(rsp_init_t* init, rsp_run_task_t* run_task) {
    // The Gfx thread fetches init once, before it signals ready, so it must be registered before
    // init_events to be called.
    registered_rsp_init.store(init);
    registered_rsp_run_task.store(run_task);
}

rsp_init_t* get_rsp_init_callback() {
    return registered_rsp_init.load();
}

rsp_run_task_t* get_rsp_run_task_callback() {
    return registered_rsp_run_task.load();
}

} // namespace pallix
