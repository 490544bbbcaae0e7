// When a Controller Pak's failing writes are told: a run of write attempts on a
// made-up clock, each with the line it is to give.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qev/input/pak_write_failures.h"

namespace pak_write_failures_test {
namespace {

constexpr int64_t second = 1'000'000'000;
constexpr int64_t interval = qev::PakWriteFailures::report_interval_ns;

struct Attempt {
    int64_t at;
    bool succeeds;
    bool new_changes;
    std::string told; // "first", "again N", "saved N" or "" for no line
};

std::string run(qev::PakWriteFailures& failures, const Attempt& attempt) {
    if (attempt.succeeds) {
        const uint32_t made_good = failures.succeeded();
        return made_good == 0 ? "" : "saved " + std::to_string(made_good);
    }
    const std::optional<qev::PakWriteFailures::Line> line = failures.failed(attempt.at, attempt.new_changes);
    if (!line) {
        return "";
    }
    return line->first ? "first" : "again " + std::to_string(line->failed_writes);
}

TEST(PakWriteFailures, TheFirstFailureIsToldAtOnceLaterOnesAtMostOncePerIntervalWithTheirCount) {
    const std::vector<Attempt> attempts = {
        {0, true, true, ""},                               // a success with nothing before it says nothing
        {10 * second, false, true, "first"},               // told at once
        {10 * second + 1, false, false, ""},               // a retry of the same image is no new failure
        {11 * second, false, true, ""},                    // new changes lost again, within the interval: held
        {12 * second, false, true, ""},                    // and another
        {10 * second + interval - 1, false, false, ""},    // one nanosecond short of the interval
        {10 * second + interval, false, false, "again 2"}, // the held failures told on a retry once it is over
        {10 * second + interval + 1, false, true, ""},     // a new interval from that line
        {30 * second, false, false, "again 1"},
        {60 * second, false, false, ""},         // nothing held: retries alone stay quiet however long
        {61 * second, true, true, "saved 4"},    // the success makes good every failed write of the run
        {61 * second + 1, false, true, "first"}, // a new run starts with a line of its own
        {61 * second + 2, false, true, ""},
        {62 * second, true, false, "saved 2"},
        {63 * second, true, true, ""},
    };
    qev::PakWriteFailures failures;
    for (size_t i = 0; i < attempts.size(); ++i) {
        EXPECT_EQ(run(failures, attempts[i]), attempts[i].told) << "attempt " << i;
        EXPECT_EQ(failures.failing(), !attempts[i].succeeds) << "attempt " << i;
    }
}

} // namespace
} // namespace pak_write_failures_test
