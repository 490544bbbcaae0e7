#pragma once
// The signals that end the process on a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT), routed to one report function that runs on an alternate signal stack,
// so that even a stack overflow can be reported.
#include <cstdint>

namespace platform {

/// What is known about a fatal signal when the report function runs.
struct FatalSignal {
    int signal_number;
    uint64_t program_counter;  // the instruction that faulted (or raised the signal)
    const uint64_t* frames;    // the faulting thread's stack, innermost first: frames[0] is program_counter
    int frame_count;
};

using fatal_signal_report_t = void(const FatalSignal& signal);

/// Installs `report` for the fatal signals and gives the calling thread an
/// alternate signal stack. When `report` returns, the signal's default action is
/// restored and the signal raised again, so the process ends by that signal (its
/// exit status and core dump name the real cause). While it reports, the process
/// is ended by SIGALRM should it hang for 10 seconds.
bool install_fatal_signal_handler(fatal_signal_report_t* report);

/// Gives the calling thread its own alternate signal stack (released when the
/// thread ends); the stack of a thread without one cannot report its overflow.
bool use_alternate_signal_stack();

/// Claims the one report that the process writes as it ends. The first caller
/// gets true. A caller on another thread waits here until the first ends the
/// process; a second claim on the same thread (a fault while reporting) gets false.
bool claim_fatal_report();

/// Puts back the default action of `signal_number`, for code that is about to end
/// the process with that signal itself.
void restore_default_signal_action(int signal_number);

} // namespace platform
