#include "pallix/threads.h"

#include <atomic>
#include <cstdio>

#include "pallix/errors.h"
#include "pallix/scheduling.h"
#include "pallix/thread_cleaner.h"
#include "pallix/thread_names.h"
#include "pallix/thread_queue.h"
#include "pallix/thread_state.h"
#include "platform/log.h"
#include "platform/thread_name.h"

namespace pallix {

namespace {

std::atomic<thread_entry_runner_t*> thread_entry_runner{nullptr};

uint32_t resolve_thread(uint32_t t) {
    return t == 0 ? this_thread() : t;
}

void enter_guest_code(uint8_t* rdram, uint32_t entry, uint32_t sp, uint32_t arg) {
    thread_entry_runner_t* runner = thread_entry_runner.load();
    if (runner == nullptr) {
        platform::fatal(1, platform::LogChannel::runtime,
                        "No thread entry runner: a guest thread started before the runtime handed one over");
    }
    runner(rdram, entry, sp, arg);
}

} // namespace

void set_thread_entry_runner(thread_entry_runner_t* runner) {
    thread_entry_runner.store(runner);
}

void create_thread(uint8_t* rdram, uint32_t t, int32_t id, uint32_t entry, uint32_t arg, uint32_t sp,
                   int32_t priority) {
    OSThread* thread = thread_record(rdram, t);
    thread->next = 0;
    thread->queue = 0;
    thread->priority = priority;
    thread->id = id;
    thread->state = 0;
    thread->sp = sp - 16;

    auto* context = new UltraThreadContext();
    set_thread_context(thread, context);
    try {
        context->host_thread = std::thread(thread_func, rdram, t, entry, arg, context);
    } catch (...) {
        // MENDED: no host thread: no context is left behind that a later start or destroy would use.
        set_thread_context(thread, nullptr);
        delete context;
        throw;
    }
    // Return only once the new host thread has finished its set-up and is parked.
    context->initialized.wait();
}

void thread_func(uint8_t* rdram, uint32_t t, uint32_t entry, uint32_t arg, UltraThreadContext* context) {
    HostThreadState& state = host_thread_state();
    state.current_thread = t;
    state.is_game_thread = true;

    OSThread* thread = thread_record(rdram, t);
    set_native_thread_name(get_thread_name(thread));
    platform::set_current_thread_priority(platform::ThreadPriority::above_normal);
    context->initialized.signal();

    // Destroyed meanwhile: the guest code is dropped and this call returns early.
    run_guest_code([&] {
        wait_for_resumed(rdram, context);
        // MENDED: without a selected game (a quit is ending the program) the thread ends as if its entry returned.
        enter_guest_code(rdram, entry, thread->sp, arg);
    });

    // Still attached: the entry returned or the thread destroyed itself, so it holds
    // the processor and must pass it on. A thread destroyed by another one does not.
    if (thread_context(thread) == context) {
        set_thread_context(thread, nullptr);
        run_next_thread(rdram);
    }
    queue_finished_thread(context);
}

void end_destroyed_thread() {
    platform::abandon_disposable_stack();
}

void start_thread(uint8_t* rdram, uint32_t t) {
    if (this_thread() != 0) {
        schedule_running_thread(rdram, t);
        check_running_queue(rdram);
        return;
    }
    // The boot code runs no guest thread of its own: the new thread starts at once.
    OSThread* thread = thread_record(rdram, t);
    thread->state = 1;
    // MENDED: a thread destroyed before the boot code starts it has no context left and is skipped.
    if (UltraThreadContext* context = thread_context(thread)) {
        context->running.grant();
    }
}

void stop_thread(uint8_t* rdram, uint32_t t) {
    if (t == 0 || t == this_thread()) {
        run_next_thread_and_wait(rdram);
    }
}

void destroy_thread(uint8_t* rdram, uint32_t t) {
    t = resolve_thread(t);
    if (t == this_thread()) {
        end_destroyed_thread();
    }
    OSThread* thread = thread_record(rdram, t);
    if (thread->state != 0 && thread->queue != 0) {
        thread_queue_remove(rdram, thread->queue, t);
    }
    if (UltraThreadContext* context = thread_context(thread)) {
        // Its host thread wakes, finds itself detached and ends.
        set_thread_context(thread, nullptr);
        context->running.grant();
    }
}

void set_thread_priority(uint8_t* rdram, uint32_t t, int32_t priority) {
    t = resolve_thread(t);
    OSThread* thread = thread_record(rdram, t);
    if (thread->priority == priority) {
        return;
    }
    thread->priority = priority;
    if (t != this_thread() && thread->state != 0 && thread->queue != 0) {
        const uint32_t queue = thread->queue;
        // MENDED: re-inserted only when found in its queue; a stale queue field linked it into one it had left.
        if (thread_queue_remove(rdram, queue, t)) {
            thread_queue_insert(rdram, queue, t);
        }
    }
    check_running_queue(rdram);
}

int32_t get_thread_priority(uint8_t* rdram, uint32_t t) {
    return thread_record(rdram, resolve_thread(t))->priority;
}

int32_t get_thread_id(uint8_t* rdram, uint32_t t) {
    return thread_record(rdram, resolve_thread(t))->id;
}

int32_t current_thread_priority(uint8_t* rdram) {
    const uint32_t t = this_thread();
    return t == 0 ? -1 : thread_record(rdram, t)->priority;
}

void set_is_game_thread() {
    HostThreadState& state = host_thread_state();
    state.is_game_thread = true;
    state.is_start_thread = true;
}

bool is_start_thread() {
    return host_thread_state().is_start_thread;
}

} // namespace pallix
