#include "platform/fatal_signals.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>

#include "platform/stack_trace.h"

namespace platform {

namespace {

constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Demangling and the unwinder need room; a page below the stack stays closed so
// that an overflow of the handler itself faults instead of corrupting memory.
constexpr size_t alternate_stack_size = 256 * 1024;

// Room for the handler's own frames above the ones reported.
constexpr int frame_capacity = 128;

// MENDED: past this, SIGALRM ends the process; a fault inside the allocator or loader left a report deadlocked.
// Their locks stay held, and the report may need them.
constexpr unsigned report_time_limit_seconds = 10;

std::atomic<fatal_signal_report_t*> report_function{nullptr};
std::atomic<long> reporting_thread{0};

struct AlternateStack {
    uint8_t* mapping = nullptr;
    size_t mapping_size = 0;

    ~AlternateStack() {
        if (mapping != nullptr) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
            munmap(mapping, mapping_size);
        }
    }
};

thread_local AlternateStack alternate_stack;

long current_kernel_thread() {
    return static_cast<long>(syscall(SYS_gettid));
}

void on_fatal_signal(int number, siginfo_t*, void* context) {
    if (claim_fatal_report()) {
        restore_default_signal_action(SIGALRM);
        alarm(report_time_limit_seconds);

        const auto* interrupted = static_cast<const ucontext_t*>(context);
        const auto pc = static_cast<uint64_t>(interrupted->uc_mcontext.gregs[REG_RIP]);
        uint64_t frames[frame_capacity];
        int count = capture_current_stack(frames, frame_capacity);
        count = keep_interrupted_frames(frames, count, pc);
        const FatalSignal signal{number, pc, frames, count};
        if (fatal_signal_report_t* report = report_function.load()) {
            report(signal);
        }
    }

    // MENDED: the real signal ends the process, so shells and debuggers see the cause.
    // Blocked until the handler returns; then the default action ends the process.
    // A fault would come back anyway when its instruction runs again, but a signal
    // sent by kill or raise would not.
    restore_default_signal_action(number);
    raise(number);
}

} // namespace

bool use_alternate_signal_stack() {
    if (alternate_stack.mapping != nullptr) {
        return true;
    }
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) {
        return true; // the thread has one already
    }
    const size_t guard = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t size = alternate_stack_size + guard;
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        return false;
    }
    mprotect(mapping, guard, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<uint8_t*>(mapping) + guard;
    stack.ss_size = alternate_stack_size;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(mapping, size);
        return false;
    }
    alternate_stack.mapping = static_cast<uint8_t*>(mapping);
    alternate_stack.mapping_size = size;
    return true;
}

bool install_fatal_signal_handler(fatal_signal_report_t* report) {
    prepare_stack_capture();
    report_function.store(report);
    const bool has_stack = use_alternate_signal_stack();

    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Another kind of fault while reporting ends the process at once instead of
    // starting a second report.
    sigemptyset(&action.sa_mask);
    for (int number : fatal_signals) {
        sigaddset(&action.sa_mask, number);
    }
    bool installed = true;
    for (int number : fatal_signals) {
        installed = sigaction(number, &action, nullptr) == 0 && installed;
    }
    return installed && has_stack;
}

// MENDED: one report per process: a second faulting thread waits for the first to end it.
bool claim_fatal_report() {
    const long self = current_kernel_thread();
    long expected = 0;
    if (reporting_thread.compare_exchange_strong(expected, self)) {
        return true;
    }
    if (expected == self) {
        return false;
    }
    for (;;) {
        pause(); // the reporting thread ends the process
    }
}

void restore_default_signal_action(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

} // namespace platform
