/*
 * Joins and frees the host threads of finished guest threads on a separate thread, because a
 * thread cannot join itself. Queueing a context hands over its ownership.
 */
#include "pallix/thread_cleaner.h"

#include <thread>

#include "pallix/counted_queue.h"
#include "pallix/threads.h"
#include "trelic/exit_flag.h"

namespace pallix {

namespace {

// Bounds each wait on an empty queue to 10 ms, so an exit request is noticed soon even when no
// thread finishes.
constexpr int64_t finished_wait_us = 10000;

CountedQueue<UltraThreadContext*>& finished_threads() {
    // Never destroyed: guest threads that outlive shut-down may still hand in contexts.
    static auto* threads = new CountedQueue<UltraThreadContext*>();
    return *threads;
}

std::thread cleaner_thread;

} // namespace

void start_thread_cleaner() {
    cleaner_thread = std::thread(thread_cleaner_func);
}

void thread_cleaner_func() {
    CountedQueue<UltraThreadContext*>& finished = finished_threads();
    while (!trelic::is_exit_requested()) {
        UltraThreadContext* context = nullptr;
        if (!finished.pop(context, finished_wait_us)) {
            continue;
        }
        context->host_thread.join();
        // The join must come first: destroying a std::thread that is still joinable terminates the
        // program.
        delete context;
    }
}

void queue_finished_thread(UltraThreadContext* context) {
    finished_threads().push(context);
}

void join_thread_cleaner() {
    // Returns only after an exit has been requested, as nothing else ends the cleaner's loop.
    cleaner_thread.join();
}

} // namespace pallix
