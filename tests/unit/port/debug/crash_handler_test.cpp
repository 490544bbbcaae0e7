// The crash report: each fatal signal, a stack overflow and std::terminate end
// the process by their own signal after a report on standard error that names the
// functions of the thread that failed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <atomic>
#include <exception>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "qev/debug/crash_handler.h"
#include "platform/fatal_signals.h"
#include "trelic/abi.h"
#include "trelic/rdram.h"

namespace crash_handler_test {
namespace {

// The first guest address past the 512 MiB that the reservation opens.
constexpr uint32_t beyond_open_memory = 0xA0000000u;

__attribute__((noinline)) void store_beyond_open_guest_memory(uint8_t* rdram) {
    *reinterpret_cast<volatile uint32_t*>(trelic::guest_ptr32(rdram, beyond_open_memory)) = 0x5EADBEEFu;
}

[[noreturn]] __attribute__((noinline)) void crash_on_guest_access_beyond_open_memory() {
    qev::install_crash_handler();
    uint8_t* rdram = trelic::allocate_rdram();
    if (rdram == nullptr) {
        _exit(2);
    }
    store_beyond_open_guest_memory(rdram);
    _exit(0);
}

const char* const crash_header = "\n\\[VantorTrelic\\] \\*\\*\\* CRASH code=0x%s addr=0x[0-9a-f]+ \\*\\*\\*\n";

std::string header_for(const char* code) {
    char text[160];
    std::snprintf(text, sizeof(text), crash_header, code);
    return text;
}

TEST(CrashHandler, GuestAccessBeyondOpenMemoryNamesTheFaultingFunction) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Frame 0 is the faulting instruction itself, frame 1 its caller.
    EXPECT_EXIT(crash_on_guest_access_beyond_open_memory(), testing::KilledBySignal(SIGSEGV),
                header_for("0000000b") +
                    "  # 0 [^\n]*store_beyond_open_guest_memory[^\n]* \\+0x[0-9a-f]+\n"
                    "  # 1 [^\n]*crash_on_guest_access_beyond_open_memory[^\n]* \\+0x[0-9a-f]+\n");
}

// ---- the other fatal signals

volatile int dividend = 7;
volatile int zero_divisor = 0;

// The faults below are the point: the undefined-behaviour sanitizer (VANTOR_SANITIZE)
// must let them reach the signal handler.
__attribute__((noinline, no_sanitize("undefined"))) void divide_by_zero() {
    volatile int quotient = dividend / zero_divisor;
    (void)quotient;
}

__attribute__((noinline)) void execute_illegal_instruction() {
    __builtin_trap();
}

__attribute__((noinline)) void read_past_end_of_mapped_file() {
    char path[] = "/tmp/crash_handler_test_XXXXXX";
    const int fd = mkstemp(path);
    unlink(path);
    // The file is empty: its first page is mapped but has nothing behind it.
    auto* page = static_cast<volatile uint8_t*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    (void)page[0];
}

__attribute__((noinline)) void call_abort() {
    std::abort();
}

struct SignalCase {
    const char* name;
    void (*fault)();
    int signal_number;
    const char* code;
    const char* function;
};

const SignalCase signal_cases[] = {
    {"IntegerDivisionByZero", divide_by_zero, SIGFPE, "00000008", "divide_by_zero"},
    {"IllegalInstruction", execute_illegal_instruction, SIGILL, "00000004", "execute_illegal_instruction"},
    {"BusErrorPastEndOfFile", read_past_end_of_mapped_file, SIGBUS, "00000007", "read_past_end_of_mapped_file"},
    {"Abort", call_abort, SIGABRT, "00000006", "call_abort"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

class FatalSignalReport : public testing::TestWithParam<SignalCase> {};

[[noreturn]] __attribute__((noinline)) void fault_after_install(void (*fault)()) {
    qev::install_crash_handler();
    fault();
    _exit(0);
}

TEST_P(FatalSignalReport, EndsByTheSignalAfterNamingTheFunction) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SignalCase& c = GetParam();
    // abort() raises from inside the C library, so the function may be a few frames down.
    EXPECT_EXIT(fault_after_install(c.fault), testing::KilledBySignal(c.signal_number),
                header_for(c.code) + "(  #[ 0-9]+ [^\n]*\n)*  #[ 0-9]+ [^\n]*" + c.function);
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalReport, testing::ValuesIn(signal_cases),
                         [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// ---- stack overflow: only an alternate signal stack lets the handler run

volatile int recursion_limit = INT_MAX;

__attribute__((noinline)) int recurse_until_the_stack_ends(int depth) {
    volatile char frame_padding[512];
    frame_padding[0] = static_cast<char>(depth);
    if (depth >= recursion_limit) {
        return 0;
    }
    return recurse_until_the_stack_ends(depth + 1) + frame_padding[0];
}

[[noreturn]] __attribute__((noinline)) void overflow_the_stack() {
    qev::install_crash_handler();
    recurse_until_the_stack_ends(0);
    _exit(0);
}

TEST(CrashHandler, StackOverflowIsReportedWithAtMost48Frames) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Far more than 48 frames deep: the report stops after frame 47, its last line.
    EXPECT_EXIT(overflow_the_stack(), testing::KilledBySignal(SIGSEGV),
                header_for("0000000b") + "  # 0 [^\n]*recurse_until_the_stack_ends[^\n]*\n" +
                    "(  #[ 0-9]+ [^\n]*recurse_until_the_stack_ends[^\n]*\n)*"
                    "  #47 [^\n]*recurse_until_the_stack_ends[^\n]*\n$");
}

// ---- std::terminate

__attribute__((noinline)) void throw_from_worker() {
    throw std::runtime_error("wheel came off at the hairpin");
}

[[noreturn]] __attribute__((noinline)) void leave_exception_uncaught_in_thread() {
    qev::install_crash_handler();
    std::thread worker(throw_from_worker);
    worker.join();
    _exit(0);
}

[[noreturn]] __attribute__((noinline)) void terminate_without_exception() {
    qev::install_crash_handler();
    std::terminate();
}

TEST(CrashHandler, UncaughtExceptionIsReportedOnceWithItsTypeAndMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One report only (the abort that ends the process is not reported again), and
    // the throwing function is still on the stack.
    EXPECT_EXIT(leave_exception_uncaught_in_thread(), testing::KilledBySignal(SIGABRT),
                header_for("00000006") +
                    "\\[VantorTrelic\\] std::terminate: uncaught std::runtime_error: wheel came off at the hairpin\n"
                    "(  #[ 0-9]+ [^\n]*\n)*  #[ 0-9]+ [^\n]*throw_from_worker[^\n]*\n(  #[ 0-9]+ [^\n]*\n)*$");
}

TEST(CrashHandler, TerminateWithoutExceptionIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(terminate_without_exception(), testing::KilledBySignal(SIGABRT),
                header_for("00000006") +
                    "\\[VantorTrelic\\] std::terminate: no active exception\n"
                    "(  #[ 0-9]+ [^\n]*\n)*  #[ 0-9]+ [^\n]*terminate_without_exception");
}

// ---- two threads at once, and a report that hangs

std::atomic<int> threads_ready{0};

__attribute__((noinline, no_sanitize("undefined"))) void fault_together_with_another_thread() {
    threads_ready.fetch_add(1);
    while (threads_ready.load() < 2) {
    }
    *static_cast<volatile int*>(nullptr) = 1;
}

[[noreturn]] __attribute__((noinline)) void crash_two_threads_at_once() {
    qev::install_crash_handler();
    std::thread first(fault_together_with_another_thread);
    std::thread second(fault_together_with_another_thread);
    first.join();
    second.join();
    _exit(0);
}

TEST(CrashHandler, TwoThreadsFaultingAtOnceGiveOneReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Standard error holds exactly one header and its frames.
    EXPECT_EXIT(crash_two_threads_at_once(), testing::KilledBySignal(SIGSEGV),
                "^" + header_for("0000000b") + "  # 0 [^\n]*fault_together_with_another_thread[^\n]*\n" +
                    "(  #[ 0-9]+ [^\n]*\n)*$");
}

void report_that_never_returns(const platform::FatalSignal&) {
    std::fprintf(stderr, "reporting forever\n");
    for (;;) {
        pause();
    }
}

[[noreturn]] __attribute__((noinline)) void crash_with_hanging_report() {
    platform::install_fatal_signal_handler(report_that_never_returns);
    raise(SIGSEGV);
    _exit(0);
}

TEST(CrashHandler, AReportThatHangsIsEndedAfterTenSeconds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(crash_with_hanging_report(), testing::KilledBySignal(SIGALRM), "reporting forever");
}

} // namespace
} // namespace crash_handler_test
