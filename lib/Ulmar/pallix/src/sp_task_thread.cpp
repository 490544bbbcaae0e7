/*
 * Carries RSP tasks from the threads that submit them to one host thread, which runs them one at a
 * time through the registered callback. The queue holds pointers to the callers' task records, not
 * copies, so a record must outlive its run.
 */
#include "pallix/counted_queue.h"
#include "pallix/errors.h"
#include "pallix/event_threads.h"
#include "pallix/events.h"
#include "pallix/os_task.h"
#include "pallix/thread_names.h"
#include "platform/log.h"

namespace pallix {

namespace {

constexpr size_t sp_task_queue_capacity = 192;
CountedQueue<const OSTask*>& sp_task_queue() {
    // Never destroyed: guest threads may still submit tasks while the process ends.
    static auto* queue = new CountedQueue<const OSTask*>(sp_task_queue_capacity);
    return *queue;
}

const OSTask* take_sp_task() {
    const OSTask* task = nullptr;
    sp_task_queue().pop(task);
    return task;
}

} // namespace

void post_sp_task(const OSTask* task) {
    sp_task_queue().push(task);
}

bool try_take_sp_task(const OSTask*& task) {
    return sp_task_queue().try_pop(task);
}

void task_thread_func(uint8_t* rdram, moodycamel::LightweightSemaphore* ready) {
    set_native_thread_name("SP Task Thread");
    set_native_thread_priority(ThreadPriority::Normal);
    // Signalled after the name and priority are set, so whoever waits on `ready` finds that set-up
    // done.
    ready->signal();

    // A null pointer passed to post_sp_task ends this loop and with it the thread.
    while (const OSTask* task = take_sp_task()) {
        rsp_run_task_t* run_task = get_rsp_run_task_callback();
        // A missing callback and a task that reports failure are handled alike: both are logged
        // and fatal.
        if (run_task == nullptr || !run_task(rdram, task)) {
            platform::log_line(platform::LogChannel::runtime, "Failed to execute task type: %u", task->type);
            fatal_exit(__FILE__, __LINE__, __func__, 1);
        }
        // Sent only after the callback has returned, so completion is not announced while the task
        // is still running.
        send_sp_message();
    }
}

} // namespace pallix
