#pragma once
// Names and host priorities of the runtime's threads and of the host threads
// that run guest threads.
#include <string>
#include <string_view>

namespace pallix {

struct OSThread;

/// Host priority levels of the runtime's threads, lowest first.
enum class ThreadPriority : int { Low = 0, Normal = 1, High = 2, Highest = 3, Critical = 4 };

/// The port's naming of a guest thread's host thread (the threads callback group).
using get_game_thread_name_t = std::string(const OSThread* thread);

/// Registers the threads callback group; null removes the naming callback.
void set_thread_callbacks(get_game_thread_name_t* get_game_thread_name);

/// Names the calling host thread.
void set_native_thread_name(std::string_view name);

/// Sets the calling host thread's priority; a level outside the table ends the process (status 1).
void set_native_thread_priority(ThreadPriority level);

/// The name for the host thread of guest thread `thread`: the port's callback when
/// registered, otherwise "Game Thread <id>".
std::string get_thread_name(const OSThread* thread);

} // namespace pallix
