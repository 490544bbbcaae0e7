#include "qev/debug/crash_handler.h"

#include <cxxabi.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "platform/signal_safe_writer.h"
#include "platform/stack_trace.h"

namespace qev {

namespace {

constexpr int max_crash_frames = 48;

// Runs inside a signal handler: no stdio, no locks of our own, nothing allocated
// but what demangling needs.
void write_crash_report(uint64_t code, uint64_t address, const uint64_t* frames, int count,
                        bool first_frame_interrupted, const char* cause) {
    platform::SignalSafeWriter out(STDERR_FILENO);
    out.text("\n[VantorTrelic] *** CRASH code=0x").hex(code, 8).text(" addr=").pointer(address).text(" ***\n");
    if (cause != nullptr) {
        out.text(cause);
    }
    platform::SymbolInfo symbol;
    for (int i = 0; i < count && i < max_crash_frames; ++i) {
        const bool is_return_address = i > 0 || !first_frame_interrupted;
        out.text("  #").decimal(i, 2).text(" ");
        if (platform::symbolize(frames[i], is_return_address, symbol) && symbol.symbol[0] != '\0') {
            out.text(symbol.symbol).text(" +0x").hex(symbol.displacement).text("\n");
        } else {
            out.text("0x").hex(frames[i]).text("\n");
        }
        out.flush(); // line by line: a report cut short still shows its frames
    }
    out.flush();
}

// What reached std::terminate, as one report line (built outside a signal
// handler, so the allocator may be used).
void describe_terminate_cause(char* line, size_t size) {
    auto append = [&, used = size_t{0}](const char* text) mutable {
        for (; *text != '\0' && used + 1 < size; ++text) {
            line[used++] = *text;
        }
        line[used] = '\0';
    };
    append("[VantorTrelic] std::terminate: ");
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) {
        append("no active exception\n");
        return;
    }
    int status = 0;
    char* type_name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    append("uncaught ");
    append(status == 0 && type_name != nullptr ? type_name : type->name());
    std::free(type_name);
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        append(": ");
        append(error.what());
    } catch (...) {
    }
    append("\n");
}

[[noreturn]] void report_terminate() {
    if (platform::claim_fatal_report()) {
        char cause[512];
        describe_terminate_cause(cause, sizeof(cause));
        // This handler's own frame first, then the run-time's terminate and its caller.
        uint64_t frames[max_crash_frames + 1];
        const int count = platform::capture_current_stack(frames, max_crash_frames + 1) - 1;
        const uint64_t* callers = frames + 1;
        // The default terminate handler would abort: report it under that signal.
        write_crash_report(SIGABRT, count > 0 ? callers[0] : 0, callers, count, false, cause);
    }
    platform::restore_default_signal_action(SIGABRT);
    std::abort();
}

} // namespace

void crash_filter(const platform::FatalSignal& signal) {
    write_crash_report(static_cast<uint64_t>(signal.signal_number), signal.program_counter, signal.frames,
                       signal.frame_count, true, nullptr);
}

void install_crash_handler() {
    platform::install_fatal_signal_handler(crash_filter);
    std::set_terminate(report_terminate);
}

} // namespace qev
