#pragma once
// Reclaims the host threads and contexts of guest threads that have ended.
namespace pallix {

struct UltraThreadContext;

void start_thread_cleaner();
/// Body of the cleaner's host thread: runs until the runtime's exit flag is set.
void thread_cleaner_func();
/// Hands an ended thread's context to the cleaner.
void queue_finished_thread(UltraThreadContext* context);
void join_thread_cleaner();

} // namespace pallix
