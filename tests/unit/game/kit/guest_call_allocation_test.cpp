// A guest call keeps its arguments in the builder itself, so building one and making
// the call allocate nothing on the heap. glibc's allocation tracer (mtrace, in
// libc_malloc_debug) sees every malloc, and operator new goes through malloc; it only
// works when preloaded, so the test runs itself again in a copy of this program started
// with it, and the rest of the suite never runs under the tracer.
#include <gtest/gtest.h>

#include <mcheck.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "emulated_ram.h"
#include "environment_value.h"
#include "game/kit/guest_call.h"
#include "game/kit/module_exports.h"
#include "registered_functions.h"
#include "settings_test_support.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GUEST_CALL_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GUEST_CALL_TEST_SANITIZED 1
#endif
#endif

namespace guest_call_allocation_test {
namespace {

using game::kit::GuestCall;

constexpr char trace_variable[] = "GUEST_CALL_ALLOCATION_TRACE";
constexpr uint32_t callee_address = 0x80123470u;
constexpr uint32_t export_table = 0x80400000u;
// One allocation of this size is made on purpose while tracing, so a tracer that saw
// nothing at all cannot pass for calls that allocate nothing.
constexpr size_t marker_size = 0x1234;

TRELIC_FUNC void guest_call_allocation_callee(uint8_t* rdram, trelic_context* ctx) {
    ctx->r2 = ctx->r4 + ctx->r5;
    ctx->f0.fl = ctx->f12.fl;
}

// Every entry point, with arguments in registers, float registers and the stack.
void make_calls(uint8_t* rdram, trelic_context* ctx) {
    for (uint32_t i = 0; i < 100; ++i) {
        GuestCall(rdram, ctx).single(1.5f).word(i).double_precision(2.0).word(7).word(8).call(callee_address);
        GuestCall(rdram, ctx, GuestCall::Prototype::variadic)
            .word(i)
            .doubleword(0x0102030405060708ull)
            .single(3.0f)
            .call(guest_call_allocation_callee);
        GuestCall(rdram, ctx).word(i).word(i).call_export(export_table, 0);
    }
}

// In the traced copy: everything the calls need is made first, then only the calls
// (and the marker) run while the tracer records.
void trace_calls() {
    test::EmulatedRam ram;
    test::RegisteredFunctions registered;
    registered.add(callee_address, guest_call_allocation_callee);
    const std::array<uint32_t, 1> exports = {callee_address};
    game::kit::write_export_table(ram.rdram(), export_table, exports);
    trelic_context ctx = test::make_context();

    make_calls(ram.rdram(), &ctx); // anything done once on first use happens here
    mtrace();
    make_calls(ram.rdram(), &ctx);
    void* volatile marker = ::operator new(marker_size);
    ::operator delete(marker);
    muntrace();
}

// The sizes of the blocks the trace shows allocated ("+" and realloc's "<"/">" lines).
std::vector<std::string> traced_allocations(const std::filesystem::path& trace) {
    std::vector<std::string> allocations;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" + ") != std::string::npos || line.find(" < ") != std::string::npos ||
            line.find(" > ") != std::string::npos) {
            allocations.push_back(line);
        }
    }
    return allocations;
}

TEST(GuestKitCall, BuildingAndMakingCallsAllocatesNothing) {
    if (test::environment_value(trace_variable) != nullptr) {
        trace_calls();
        return;
    }
#if defined(GUEST_CALL_TEST_SANITIZED)
    GTEST_SKIP() << "the sanitizer's allocator takes the place of the one the tracer hooks";
#endif
    settings_test::TempFolder folder("guest_call_allocations");
    const std::filesystem::path trace = folder / "trace.txt";
    const test::ChildResult traced =
        test::run_command({std::filesystem::read_symlink("/proc/self/exe").string(),
                           "--gtest_filter=GuestKitCall.BuildingAndMakingCallsAllocatesNothing"},
                          test::ChildOptions()
                              .set("LD_PRELOAD", "libc_malloc_debug.so.0")
                              .set("MALLOC_TRACE", trace.string())
                              .set(trace_variable, "1"));
    ASSERT_TRUE(test::exited_with(traced, 0));

    const std::vector<std::string> allocations = traced_allocations(trace);
    ASSERT_EQ(allocations.size(), 1u) << "allocations while calling:\n" << ::testing::PrintToString(allocations);
    EXPECT_NE(allocations[0].find(" + "), std::string::npos);
    std::ostringstream marker;
    marker << std::showbase << std::hex << marker_size;
    EXPECT_TRUE(allocations[0].ends_with(" " + marker.str())) << allocations[0];
}

} // namespace
} // namespace guest_call_allocation_test

#undef GUEST_CALL_TEST_SANITIZED
