// The hang watchdog: a stalled heartbeat gives one report per stall (four at
// most), written to the configuration folder and to standard error, naming every
// other thread with its stack; QEV_WATCHDOG must be exactly "1". The watchdog's
// state is process-wide and it never stops, so each scenario runs in a fresh
// process of its own.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "qev/debug/hang_watchdog.h"
#include "environment_value.h"
#include "platform/thread_name.h"
#include "platform/thread_stacks.h"
#include "settings_test_support.h"

namespace hang_watchdog_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using settings_test::read_file;

// ---- scenario plumbing

// Set in the parent and inherited by the death-test child, which runs the test
// body again and must find the same folder.
constexpr const char* folder_variable = "QEV_HANG_TEST_FOLDER";

std::vector<fs::path> hang_reports_in(const fs::path& config_folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(config_folder, error)) {
        if (entry.path().filename().string().rfind("hang-report-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

class HangWatchdog : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* inherited = test::environment_value(folder_variable)) {
            folder_ = inherited;
        } else {
            std::random_device random;
            folder_ = fs::temp_directory_path() / ("hang_watchdog_test_" + std::to_string(getpid()) + "_" +
                                                   std::to_string(random()));
            fs::create_directories(folder_);
            setenv(folder_variable, folder_.c_str(), 1);
        }
        // The configuration folder becomes <folder>/VantorTrelic. Other suites of this
        // process chose theirs from the value before, which TearDown puts back.
        if (const char* previous = test::environment_value("LOCALAPPDATA")) {
            previous_local_app_data_ = previous;
        }
        setenv("LOCALAPPDATA", folder_.c_str(), 1);
    }

    void TearDown() override {
        unsetenv(folder_variable);
        if (previous_local_app_data_) {
            setenv("LOCALAPPDATA", previous_local_app_data_->c_str(), 1);
        } else {
            unsetenv("LOCALAPPDATA");
        }
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path config_folder() const { return folder_ / "VantorTrelic"; }

    std::vector<fs::path> reports() const { return hang_reports_in(config_folder()); }

    fs::path folder_;
    std::optional<std::string> previous_local_app_data_;
};

/// Ends a child that hangs, with a message, instead of hanging the test run.
void start_child_timeout(seconds limit) {
    std::thread([limit] {
        std::this_thread::sleep_for(limit);
        std::fprintf(stderr, "hang watchdog scenario timed out\n");
        std::fflush(stderr);
        _exit(3);
    }).detach();
}

void configure_watchdog(const char* enabled, const char* threshold, const char* self_test) {
    setenv("QEV_WATCHDOG", enabled, 1);
    threshold != nullptr ? setenv("QEV_WATCHDOG_SECS", threshold, 1) : unsetenv("QEV_WATCHDOG_SECS");
    self_test != nullptr ? setenv("QEV_WATCHDOG_SELFTEST", self_test, 1) : unsetenv("QEV_WATCHDOG_SELFTEST");
}

/// The text of the report block of the thread whose header line matches `header`.
std::string thread_block(const std::string& report, const std::regex& header) {
    std::smatch match;
    if (!std::regex_search(report, match, header)) {
        return "";
    }
    const size_t start = static_cast<size_t>(match.position(0));
    const size_t end = report.find("\n\n", start);
    return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// ---- the threads of the self-test scenario

std::mutex never_mutex;
std::condition_variable never_signalled;

__attribute__((noinline)) void wait_forever_for_a_start_signal() {
    std::unique_lock lock(never_mutex);
    never_signalled.wait(lock, [] { return false; });
}

// Beats like the per-frame update, every 2 ms; the 300th beat is wedged by the
// self-test. Returns after `after_wedge` more beats.
__attribute__((noinline)) void pump_frames_until_wedged(int after_wedge) {
    for (int frame = 0; frame < 300 + after_wedge; ++frame) {
        qev::watchdog_heartbeat();
        std::this_thread::sleep_for(milliseconds(2));
    }
}

[[noreturn]] __attribute__((noinline)) void run_self_test(const fs::path& config_folder) {
    configure_watchdog("1", "1", "4");
    start_child_timeout(seconds(60));
    qev::start_watchdog();

    std::thread([] {
        platform::set_current_thread_name("Game Thread 4 (audio manager)");
        wait_forever_for_a_start_signal();
    }).detach();
    // A graphics driver's worker blocks every signal: listed, its stack not asked for.
    std::thread([] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        platform::set_current_thread_name("driver worker");
        wait_forever_for_a_start_signal();
    }).detach();
    std::thread pump([] {
        platform::set_current_thread_name("Game 6");
        pump_frames_until_wedged(400);
    });
    pump.join();

    // The report was started about a second into the 4-second wedge; give it time
    // to reach standard error as well on a loaded machine.
    for (int wait = 0; wait < 100; ++wait) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(config_folder, error)) {
            if (entry.path().filename().string().rfind("hang-report-", 0) == 0) {
                std::this_thread::sleep_for(milliseconds(500));
                std::fflush(stderr);
                _exit(0);
            }
        }
        std::this_thread::sleep_for(milliseconds(200));
    }
    std::fprintf(stderr, "no hang report appeared\n");
    _exit(1);
}

TEST_F(HangWatchdog, SelfTestWritesOneReportNamingTheStuckThreadAndWhereItWaits) {
    EXPECT_EXIT(run_self_test(config_folder()), testing::ExitedWithCode(0),
                "\\[VantorTrelic\\] watchdog self-test: wedging the pump for 4\\.0s\n"
                "(.|\n)*\\[VantorTrelic\\] hang report written to [^\n]*/VantorTrelic/"
                "hang-report-[0-9]{8}-[0-9]{6}-1\\.txt\n"
                "\\[VantorTrelic\\] \\*\\*\\* HANG: the SDL pump thread has not run for ");

    const std::vector<fs::path> found = reports();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(std::regex_match(found[0].filename().string(), std::regex("hang-report-[0-9]{8}-[0-9]{6}-1\\.txt")));
    const std::string report = read_file(found[0]);

    std::smatch header;
    ASSERT_TRUE(std::regex_search(
        report, header,
        std::regex("^\\[VantorTrelic\\] \\*\\*\\* HANG: the SDL pump thread has not run for ([0-9]+\\.[0-9])s \\*\\*\\*\n"
                   "time=[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  frame_counter=300  "
                   "pump_tid=([0-9]+)  threads=([0-9]+)\n\n")))
        << report;
    const double stalled = std::stod(header[1].str());
    EXPECT_GE(stalled, 1.0);
    EXPECT_LT(stalled, 4.0);
    const std::string pump_tid = header[2].str();

    // The wedged pump: marked, named, and stopped inside the heartbeat called from
    // the test's frame loop, with source lines for the test's own code.
    const std::string pump = thread_block(
        report, std::regex("--- thread " + pump_tid + "  \\[SDL PUMP -- this is the stalled one\\]  \"Game 6\"\n"));
    ASSERT_FALSE(pump.empty()) << report;
    EXPECT_TRUE(std::regex_search(pump, std::regex("\n  # 0 ")));
    EXPECT_TRUE(std::regex_search(pump, std::regex("\n  #[ 0-9]+ qev::watchdog_heartbeat\\(\\) \\+0x[0-9a-f]+")));
    EXPECT_TRUE(std::regex_search(
        pump, std::regex("\n  #[ 0-9]+ [^\n]*pump_frames_until_wedged[^\n]* \\+0x[0-9a-f]+   \\([^\n]*"
                         "hang_watchdog_test\\.cpp:[0-9]+\\)\n")))
        << pump;

    // Another thread, with the full name past the kernel's 15 characters.
    const std::string waiting = thread_block(report, std::regex("--- thread [0-9]+  \"Game Thread 4 \\(audio manager\\)\"\n"));
    EXPECT_TRUE(std::regex_search(waiting, std::regex("\n  #[ 0-9]+ [^\n]*wait_forever_for_a_start_signal")))
        << report;

    // Every listed thread but the driver's worker was captured; the watchdog itself is not listed.
    const std::string worker = thread_block(report, std::regex("--- thread [0-9]+  \"driver worker\"\n"));
    EXPECT_TRUE(std::regex_match(worker, std::regex("--- thread [0-9]+  \"driver worker\"\n"
                                                    "  \\(could not open or suspend this thread\\)\n?")))
        << report;
    size_t not_captured = 0;
    for (size_t at = report.find("(could not open or suspend this thread)"); at != std::string::npos;
         at = report.find("(could not open or suspend this thread)", at + 1)) {
        ++not_captured;
    }
    EXPECT_EQ(not_captured, 1u) << report;
    EXPECT_EQ(report.find("QEV Watchdog"), std::string::npos) << report;
    int blocks = 0;
    for (size_t at = report.find("--- thread "); at != std::string::npos; at = report.find("--- thread ", at + 1)) {
        ++blocks;
    }
    EXPECT_EQ(std::to_string(blocks), header[3].str());
}

// ---- separate stalls

// Beats for a while, then stops beating, `stalls` times over. Each of the first
// `reported_stalls` stalls lasts until its report is written and then `stall` more
// (checks enough to give a second report if the watchdog were to), so a loaded
// machine's late checks cannot end a stall before the watchdog has seen it; the
// others last `stall`.
[[noreturn]] __attribute__((noinline)) void run_stalls(int stalls, milliseconds stall, int reported_stalls = 0) {
    start_child_timeout(seconds(120));
    const fs::path config_folder = fs::path(test::environment_value(folder_variable)) / "VantorTrelic";
    qev::start_watchdog();
    for (int i = 0; i < stalls; ++i) {
        for (int frame = 0; frame < 150; ++frame) {
            qev::watchdog_heartbeat();
            std::this_thread::sleep_for(milliseconds(4));
        }
        if (i < reported_stalls) {
            while (hang_reports_in(config_folder).size() < static_cast<size_t>(i + 1)) {
                std::this_thread::sleep_for(milliseconds(10));
            }
        }
        std::this_thread::sleep_for(stall);
    }
    for (int frame = 0; frame < 250; ++frame) {
        qev::watchdog_heartbeat();
        std::this_thread::sleep_for(milliseconds(4));
    }
    _exit(0);
}

TEST_F(HangWatchdog, FiveSeparateStallsGiveFourReportsNumberedOneToFour) {
    // Each stall lasts past several checks above the 1-second threshold: still one report each.
    EXPECT_EXIT((configure_watchdog("1", "1", nullptr), run_stalls(5, milliseconds(2300), 4)),
                testing::ExitedWithCode(0), "");
    const std::vector<fs::path> found = reports();
    ASSERT_EQ(found.size(), 4u);
    std::vector<std::string> numbers;
    for (const fs::path& path : found) {
        std::smatch match;
        const std::string name = path.filename().string();
        ASSERT_TRUE(std::regex_match(name, match, std::regex("hang-report-[0-9]{8}-[0-9]{6}-([0-9]+)\\.txt"))) << name;
        numbers.push_back(match[1].str());
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4"}));

    // One report per stall: each saw the heartbeat where its own stall began
    // (150 beats before each), and the fifth stall went unreported.
    std::vector<std::string> counters;
    for (const fs::path& path : found) {
        std::smatch match;
        const std::string report = read_file(path);
        ASSERT_TRUE(std::regex_search(report, match, std::regex("  frame_counter=([0-9]+)  "))) << report;
        counters.push_back(match[1].str());
    }
    std::sort(counters.begin(), counters.end(), [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    EXPECT_EQ(counters, (std::vector<std::string>{"150", "300", "450", "600"}));
}

// A settings folder that fills while the report is written (a file-size limit stands
// in for the full disk): the report is not said to be written, the copy on standard
// error stays whole.
[[noreturn]] void stall_once_with_a_full_disk() {
    configure_watchdog("1", "1", nullptr);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = 256;
    limit.rlim_max = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    run_stalls(1, milliseconds(2300), 1);
}

TEST_F(HangWatchdog, AReportCutShortByAFullDiskIsNotSaidToBeWritten) {
    EXPECT_EXIT(stall_once_with_a_full_disk(), testing::ExitedWithCode(0),
                "\\[VantorTrelic\\] hang report could not be written to [^\n]*hang-report-[^\n]*\\(File too "
                "large\\)\n\\[VantorTrelic\\] \\*\\*\\* HANG");
    const std::vector<fs::path> found = reports();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(fs::file_size(found[0]), 256u);
}

TEST_F(HangWatchdog, ThresholdBelowOneSecondKeepsFiveSeconds) {
    EXPECT_EXIT((configure_watchdog("1", "0.5", nullptr), run_stalls(1, milliseconds(2500))),
                testing::ExitedWithCode(0), "");
    EXPECT_TRUE(reports().empty());
}

// ---- QEV_WATCHDOG

int threads_named(const std::string& name) {
    int count = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) {
            ++count;
        }
    }
    return count;
}

[[noreturn]] __attribute__((noinline)) void start_twice_and_count(const char* value, int expected) {
    start_child_timeout(seconds(20));
    configure_watchdog(value, nullptr, nullptr);
    qev::start_watchdog();
    qev::start_watchdog();
    // A started thread names itself at once; give it a generous moment.
    for (int wait = 0; wait < 40 && threads_named("QEV Watchdog") < expected; ++wait) {
        std::this_thread::sleep_for(milliseconds(50));
    }
    std::this_thread::sleep_for(milliseconds(200));
    const int found = threads_named("QEV Watchdog");
    std::fprintf(stderr, "watchdog threads: %d\n", found);
    _exit(found == expected ? 0 : 1);
}

TEST_F(HangWatchdog, StartsOnlyForExactlyOneAndOnlyOnce) {
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"true", 0}, {"11", 0}, {"0", 0}, {"", 0}, {" 1", 0}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(std::string("QEV_WATCHDOG=\"") + value + "\"");
        EXPECT_EXIT(start_twice_and_count(value, expected), testing::ExitedWithCode(0), "");
    }
}

// ---- the report's text

__attribute__((noinline)) int known_function_a(int value) {
    return value * 3 + 1;
}

__attribute__((noinline)) int known_function_b(int value) {
    return known_function_a(value) - 2;
}

qev::ThreadRecord make_record(uint32_t id, bool captured, std::vector<uint64_t> frames, const char* description) {
    qev::ThreadRecord record{};
    record.thread_id = id;
    record.captured = captured;
    record.frame_count = static_cast<uint32_t>(frames.size());
    std::copy(frames.begin(), frames.end(), record.frames);
    std::snprintf(record.description, sizeof(record.description), "%s", description);
    return record;
}

TEST(HangReport, WritesEveryKindOfThreadAndFrame) {
    const uint32_t saved_pump = qev::watchdog_detail::pump_thread_id.exchange(4242);
    Dl_info program{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&known_function_a), &program), 0);
    const auto program_base = reinterpret_cast<uint64_t>(program.dli_fbase);
    const std::string program_name = fs::read_symlink("/proc/self/exe").filename().string();

    const qev::ThreadRecord records[] = {
        make_record(4242, true,
                    {reinterpret_cast<uint64_t>(&known_function_a) + 4, reinterpret_cast<uint64_t>(&known_function_b) + 6,
                     program_base + 0x10, 0x10},
                    "Game 6"),
        make_record(17, true, {}, ""),
        make_record(18, false, {}, "Gfx Thread"),
    };
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    qev::write_hang_report(out, records, 3, 7.34, 12345);
    std::fclose(out);
    const std::string report(text, size);
    std::free(text);
    qev::watchdog_detail::pump_thread_id.store(saved_pump);

    const std::string line_info = "(   \\([^\n]*hang_watchdog_test\\.cpp:[0-9]+\\))?\n";
    const std::regex expected(
        "\\[VantorTrelic\\] \\*\\*\\* HANG: the SDL pump thread has not run for 7\\.3s \\*\\*\\*\n"
        "time=[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  frame_counter=12345  pump_tid=4242  threads=3\n"
        "\n"
        "--- thread 4242  \\[SDL PUMP -- this is the stalled one\\]  \"Game 6\"\n"
        "  # 0 hang_watchdog_test::\\(anonymous namespace\\)::known_function_a\\(int\\) \\+0x4" + line_info +
        "  # 1 hang_watchdog_test::\\(anonymous namespace\\)::known_function_b\\(int\\) \\+0x6" + line_info +
        "  # 2 " + program_name + "\\+0x10\n"
        "  # 3 0x10\n"
        "\n"
        "--- thread 17\n"
        "  \\(no frames\\)\n"
        "\n"
        "--- thread 18  \"Gfx Thread\"\n"
        "  \\(could not open or suspend this thread\\)\n"
        "\n");
    EXPECT_TRUE(std::regex_match(report, expected)) << report;
}

// ---- capturing another thread's stack

TEST(ThreadStackCapture, ThreadsThatCannotAnswerAreGivenUpAndOthersStillCaptured) {
    ASSERT_TRUE(platform::prepare_thread_stack_capture());
    std::atomic<long> blocking_id{0};
    std::atomic<long> waiting_id{0};
    std::atomic<bool> finish{false};
    // As a graphics driver's workers do: every signal blocked for the thread's life.
    std::thread blocking([&] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        blocking_id = platform::current_thread_id();
        while (!finish) {
            std::this_thread::sleep_for(milliseconds(5));
        }
    });
    std::thread waiting([&] {
        waiting_id = platform::current_thread_id();
        while (!finish) {
            std::this_thread::sleep_for(milliseconds(5));
        }
    });
    while (blocking_id == 0 || waiting_id == 0) {
        std::this_thread::sleep_for(milliseconds(1));
    }

    using platform::StackCaptureOutcome;
    EXPECT_TRUE(platform::blocks_stack_capture(blocking_id));
    EXPECT_FALSE(platform::blocks_stack_capture(waiting_id));
    uint64_t frames[qev::max_thread_frames];
    // Not asked, so not waited for: a wait would end in no_answer.
    EXPECT_EQ(platform::capture_thread_stack(blocking_id, frames, qev::max_thread_frames, 300).outcome,
              StackCaptureOutcome::signal_blocked);
    const platform::ThreadStackCapture waited = platform::capture_thread_stack(waiting_id, frames, qev::max_thread_frames, 5000);
    EXPECT_EQ(waited.outcome, StackCaptureOutcome::captured);
    EXPECT_GT(waited.frame_count, 2);

    finish = true;
    blocking.join();
    waiting.join();
    // A joined thread's task can linger a moment with every signal blocked (the thread library
    // blocks them on its way out), which reads as a blocking thread: wait until it is gone.
    while (std::filesystem::exists("/proc/self/task/" + std::to_string(waiting_id.load()))) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    // A thread that is gone is given up at once.
    EXPECT_EQ(platform::capture_thread_stack(waiting_id, frames, qev::max_thread_frames, 5000).outcome,
              StackCaptureOutcome::gone);
}

} // namespace
} // namespace hang_watchdog_test
