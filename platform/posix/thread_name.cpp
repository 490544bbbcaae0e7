#include "platform/thread_name.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {
std::mutex names_mutex;
std::unordered_map<long, std::string>& full_names() {
    // MENDED: never destroyed: never-joined threads (timer, guest) still look names up while the process ends.
    static auto* names = new std::unordered_map<long, std::string>();
    return *names;
}
constexpr size_t kernel_name_limit = 15;
} // namespace

long current_thread_id() {
    return static_cast<long>(syscall(SYS_gettid));
}

void set_current_thread_name(std::string_view name) {
    std::string kernel_name(name.substr(0, kernel_name_limit));
    pthread_setname_np(pthread_self(), kernel_name.c_str());
    std::lock_guard lock(names_mutex);
    full_names()[current_thread_id()] = std::string(name);
}

std::string current_thread_name() {
    std::string name = thread_name_of(current_thread_id());
    if (!name.empty()) {
        return name;
    }
    char buffer[kernel_name_limit + 1] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
    return buffer;
}

std::string thread_name_of(long thread_id) {
    std::lock_guard lock(names_mutex);
    auto it = full_names().find(thread_id);
    return it == full_names().end() ? std::string() : it->second;
}

bool set_current_thread_priority(ThreadPriority priority) {
    // Normal scheduling only: nice values stand in for priority levels. Raising
    // priority needs privileges we may not have, so callers may ignore a failure.
    int nice_value = 0;
    switch (priority) {
        case ThreadPriority::idle: nice_value = 19; break;
        case ThreadPriority::lowest: nice_value = 10; break;
        case ThreadPriority::below_normal: nice_value = 5; break;
        case ThreadPriority::normal: nice_value = 0; break;
        case ThreadPriority::above_normal: nice_value = -5; break;
        case ThreadPriority::highest: nice_value = -10; break;
    }
    return setpriority(PRIO_PROCESS, static_cast<id_t>(current_thread_id()), nice_value) == 0;
}

} // namespace platform
