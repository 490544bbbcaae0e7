/*
 * Sets the name and priority of the calling host thread, and finds the name for a guest thread. A
 * registered callback chooses guest names; without one they are built from the thread's id.
 */
#include "pallix/thread_names.h"

#include <atomic>
#include <iterator>

#include "pallix/threads.h"
#include "platform/log.h"
#include "platform/thread_name.h"

namespace pallix {

namespace {
std::atomic<get_game_thread_name_t*> registered_thread_namer{nullptr};
}

void set_thread_callbacks(get_game_thread_name_t* get_game_thread_name) {
    registered_thread_namer.store(get_game_thread_name);
}

void set_native_thread_name(std::string_view name) {
    platform::set_current_thread_name(name);
}

// The level's numeric value is the index into the table, so the table must keep the enumerators'
// order. Values 3 and 4 both give the highest host level, and 5 or a negative value is fatal.
void set_native_thread_priority(ThreadPriority level) {
    // The host never gets real-time scheduling: the top two levels share its highest one.
    constexpr platform::ThreadPriority host_levels[] = {
        platform::ThreadPriority::below_normal,
        platform::ThreadPriority::normal,
        platform::ThreadPriority::above_normal,
        platform::ThreadPriority::highest,
        platform::ThreadPriority::highest,
    };
    const int index = static_cast<int>(level);
    if (index < 0 || index >= static_cast<int>(std::size(host_levels))) {
        platform::fatal(1, platform::LogChannel::runtime, "Invalid thread priority!");
    }
    platform::set_current_thread_priority(host_levels[index]);
}

// The record's id must already be set: with id 5 and no callback the result is "Game Thread 5".
std::string get_thread_name(const OSThread* thread) {
    if (get_game_thread_name_t* namer = registered_thread_namer.load()) {
        return namer(thread);
    }
    return "Game Thread " + std::to_string(thread->id);
}

} // namespace pallix
