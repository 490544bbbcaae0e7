#pragma once
// Host thread names. The kernel keeps only 15 characters, so the full names are
// kept in a side table for crash and hang reports.
#include <string>
#include <string_view>

namespace platform {

/// Names the calling thread (truncated for the kernel, whole in the side table).
void set_current_thread_name(std::string_view name);

/// The full name given to the calling thread, or the kernel's name when none was set here.
std::string current_thread_name();

/// The full name given to the thread with this kernel thread id (empty when unknown).
std::string thread_name_of(long thread_id);

/// The calling thread's kernel thread id.
long current_thread_id();

/// Host scheduling levels, lowest to highest; applied best effort, never real-time.
/// `idle` runs only when nothing else wants the core.
enum class ThreadPriority { idle, lowest, below_normal, normal, above_normal, highest };
/// Returns whether the host accepted the level.
bool set_current_thread_priority(ThreadPriority priority);

} // namespace platform
