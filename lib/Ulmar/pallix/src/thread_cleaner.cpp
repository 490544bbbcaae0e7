#include "pallix/thread_cleaner.h"

#include <thread>

#include <concurrentqueue.h>
#include <lightweightsemaphore.h>

#include "pallix/threads.h"
#include "trelic/exit_flag.h"

namespace pallix {

namespace {

constexpr int64_t finished_wait_us = 10000;

struct FinishedThreads {
    moodycamel::ConcurrentQueue<UltraThreadContext*> contexts;
    moodycamel::LightweightSemaphore count{0, semaphore_spin_count};
};

FinishedThreads& finished_threads() {
    // Never destroyed: guest threads that outlive shut-down may still hand in contexts.
    static FinishedThreads* threads = new FinishedThreads();
    return *threads;
}

std::thread cleaner_thread;

} // namespace

void start_thread_cleaner() {
    cleaner_thread = std::thread(thread_cleaner_func);
}

void thread_cleaner_func() {
    FinishedThreads& finished = finished_threads();
    while (!trelic::is_exit_requested()) {
        if (!finished.count.wait(finished_wait_us)) {
            continue;
        }
        UltraThreadContext* context = nullptr;
        // The count was taken, so an item is queued; it may take a moment to show.
        while (!finished.contexts.try_dequeue(context)) {
        }
        context->host_thread.join();
        delete context;
    }
}

void queue_finished_thread(UltraThreadContext* context) {
    FinishedThreads& finished = finished_threads();
    finished.contexts.enqueue(context);
    finished.count.signal();
}

void join_thread_cleaner() {
    cleaner_thread.join();
}

} // namespace pallix
