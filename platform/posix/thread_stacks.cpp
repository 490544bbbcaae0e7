#include "platform/thread_stacks.h"

#include <dirent.h>
#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/stack_trace.h"

namespace platform {

namespace {

// Well clear of the real-time signals that glibc keeps for itself below SIGRTMIN.
int capture_signal() {
    return SIGRTMIN + 3;
}

constexpr int slot_capacity = 256;

enum Phase : uint64_t { idle, requested, writing, written };

// The request word holds the target thread and the phase together, so that one
// compare-exchange checks both: a handler claims the slot (requested -> writing)
// only on the thread asked for, and one that arrives after its request was given
// up, or was meant for an earlier request, leaves the slot alone.
constexpr uint64_t request_word(long thread_id, Phase phase) {
    return (static_cast<uint64_t>(thread_id) << 8) | phase;
}

struct CaptureSlot {
    std::atomic<uint64_t> request{idle};
    int max_frames = 0;
    int count = 0;
    uint64_t frames[slot_capacity] = {};
    sem_t done;
};

CaptureSlot slot;
std::mutex capture_mutex;
std::once_flag prepare_once;
bool prepared = false;

void on_capture_signal(int, siginfo_t*, void* context) {
    const int saved_errno = errno;
    const long self = static_cast<long>(syscall(SYS_gettid));
    uint64_t expected = request_word(self, requested);
    if (slot.request.compare_exchange_strong(expected, request_word(self, writing))) {
        const auto* interrupted = static_cast<const ucontext_t*>(context);
        const auto pc = static_cast<uint64_t>(interrupted->uc_mcontext.gregs[REG_RIP]);
        uint64_t raw[slot_capacity];
        int count = capture_current_stack(raw, slot_capacity);
        count = keep_interrupted_frames(raw, count, pc);
        const int kept = count < slot.max_frames ? count : slot.max_frames;
        for (int i = 0; i < kept; ++i) {
            slot.frames[i] = raw[i];
        }
        slot.count = kept;
        slot.request.store(request_word(self, written));
        sem_post(&slot.done);
    }
    errno = saved_errno;
}

timespec deadline_after_ms(int milliseconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000;
    if (deadline.tv_nsec >= 1'000'000'000) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1'000'000'000;
    }
    return deadline;
}

bool wait_written(const timespec* deadline) {
    for (;;) {
        const int result = deadline == nullptr ? sem_wait(&slot.done) : sem_clockwait(&slot.done, CLOCK_MONOTONIC, deadline);
        if (result == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

} // namespace

int list_process_threads(long* ids, int max_ids) {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return 0;
    }
    int count = 0;
    while (count < max_ids) {
        const dirent* entry = readdir(tasks);
        if (entry == nullptr) {
            break;
        }
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (id > 0 && end != entry->d_name && *end == '\0') {
            ids[count++] = id;
        }
    }
    closedir(tasks);
    return count;
}

bool prepare_thread_stack_capture() {
    std::call_once(prepare_once, [] {
        prepare_stack_capture();
        if (sem_init(&slot.done, 0, 0) != 0) {
            return;
        }
        struct sigaction action {};
        action.sa_sigaction = on_capture_signal;
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        prepared = sigaction(capture_signal(), &action, nullptr) == 0;
    });
    return prepared;
}

bool blocks_stack_capture(long thread_id) {
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/self/task/%ld/status", thread_id);
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    char status[4096];
    const ssize_t length = read(file, status, sizeof(status) - 1);
    close(file);
    if (length <= 0) {
        return false;
    }
    status[length] = '\0';
    const char* blocked = std::strstr(status, "\nSigBlk:");
    if (blocked == nullptr) {
        return false;
    }
    const unsigned long long mask = std::strtoull(blocked + std::strlen("\nSigBlk:"), nullptr, 16);
    return (mask >> (capture_signal() - 1) & 1u) != 0;
}

ThreadStackCapture capture_thread_stack(long thread_id, uint64_t* frames, int max_frames, int timeout_ms) {
    if (!prepare_thread_stack_capture() || max_frames <= 0) {
        return {};
    }
    // MENDED: a thread that blocks the signal (a graphics driver's or a library's worker) was signalled and
    // waited for until the timeout, so a few of them held the hang report back by seconds; it is not asked.
    if (blocks_stack_capture(thread_id)) {
        return {StackCaptureOutcome::signal_blocked, 0};
    }
    std::lock_guard lock(capture_mutex);
    slot.max_frames = max_frames < slot_capacity ? max_frames : slot_capacity;
    slot.count = 0;
    slot.request.store(request_word(thread_id, requested));

    if (syscall(SYS_tgkill, getpid(), thread_id, capture_signal()) != 0) {
        slot.request.store(idle);
        return {StackCaptureOutcome::gone, 0};
    }
    const timespec deadline = deadline_after_ms(timeout_ms);
    if (!wait_written(&deadline)) {
        uint64_t expected = request_word(thread_id, requested);
        if (slot.request.compare_exchange_strong(expected, idle)) {
            return {StackCaptureOutcome::no_answer, 0}; // a late handler finds the slot idle
        }
        wait_written(nullptr); // the handler is writing right now: it will post
    }
    const int count = slot.count;
    for (int i = 0; i < count; ++i) {
        frames[i] = slot.frames[i];
    }
    slot.request.store(idle);
    return {StackCaptureOutcome::captured, count};
}

} // namespace platform
