// The program's log and its fatal path: each channel's prefix and stream, whole
// lines under concurrency and at any length, and the end of the process with the
// caller's status after everything written so far is out, without the static
// destructors that would turn a still-joinable thread into std::terminate.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace log_test {
namespace {

using platform::LogChannel;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file in the temp folder, removed at the end of the test.
class TempFile {
public:
    TempFile() {
        char name[] = "/tmp/vantor-log-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        path_ = name;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct ChannelCase {
    LogChannel channel;
    const char* prefix;
    bool on_stdout;
};

const ChannelCase channel_cases[] = {
    {LogChannel::runtime, "", false},
    {LogChannel::runtime_stdout, "", true},
    {LogChannel::warning, "[WARN] ", false},
    {LogChannel::app, "[VantorTrelic] ", false},
    {LogChannel::cheats, "[VantorTrelic][cheats] ", false},
    {LogChannel::frontend, "[frontend] ", false},
    {LogChannel::frustum, "[frustum] ", false},
    {LogChannel::rumble, "[qev-rumble] ", false},
    {LogChannel::hud, "[hud] ", true},
    {LogChannel::microcode, "[aspMain] ", false},
    {LogChannel::scissor, "[scissor] ", false},
    {LogChannel::rect, "[rect] ", true},
    {LogChannel::hud_projection, "[hud-proj] ", true},
};

TEST(Log, EachChannelWritesItsPrefixOnItsStream) {
    for (const ChannelCase& c : channel_cases) {
        SCOPED_TRACE(static_cast<int>(c.channel));
        EXPECT_STREQ(platform::log_prefix(c.channel), c.prefix);
        EXPECT_EQ(platform::log_stream(c.channel), c.on_stdout ? stdout : stderr);

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        platform::log_line(c.channel, "value=%d name=%s", 42, "x");
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string line = std::string(c.prefix) + "value=42 name=x\n";
        EXPECT_EQ(c.on_stdout ? out : err, line);
        EXPECT_EQ(c.on_stdout ? err : out, "");
    }
}

TEST(Log, TraceLinesCarryTheSwitchNameOnStandardError) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    platform::trace_line("QEV_DBG_PAK", "short STATUS port=%u -> pak=%u", 2u, 1u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[QEV_DBG_PAK] short STATUS port=2 -> pak=1\n");
}

// Lines longer than the formatter's first buffer, and texts with line feeds of their own, come out whole.
TEST(Log, LongAndMultiLineTextsAreKeptWhole) {
    for (const size_t length : {0, 1, 490, 497, 498, 499, 511, 512, 513, 4096, 100000}) {
        const std::string text(length, 'q');
        testing::internal::CaptureStderr();
        platform::log_line(LogChannel::app, "<%s>", text.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[VantorTrelic] <" + text + ">\n") << length;
    }
    testing::internal::CaptureStderr();
    platform::log_line(LogChannel::runtime, "Cannot partially unload section\n  rom: 0x%08X", 0x1234u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot partially unload section\n  rom: 0x00001234\n");
}

// Each line is one write: lines of many threads never mix inside a line.
TEST(Log, LinesOfConcurrentThreadsDoNotInterleave) {
    TempFile file;
    std::FILE* stream = std::fopen(file.path().c_str(), "w");
    ASSERT_NE(stream, nullptr);
    constexpr int threads = 8;
    constexpr int lines_per_thread = 400;
    const std::string filler(300, '.');
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < lines_per_thread; ++i) {
                platform::log_line_to(stream, LogChannel::app, "thread %d line %d %s end", t, i, filler.c_str());
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    std::fclose(stream);

    std::istringstream lines(read_file(file.path()));
    std::set<std::string> seen;
    std::string line;
    while (std::getline(lines, line)) {
        int t = -1;
        int i = -1;
        char tail[512] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "[VantorTrelic] thread %d line %d %511s", &t, &i, tail), 3) << line;
        EXPECT_EQ(std::string(tail), filler) << line;
        EXPECT_EQ(line.substr(line.size() - 4), " end") << line;
        seen.insert(std::to_string(t) + ":" + std::to_string(i));
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(threads * lines_per_thread));
}

// ---- The fatal path ------------------------------------------------------------

TEST(Fatal, EndsWithTheGivenStatusAfterTheChannelsLine) {
    struct Case {
        int status;
        LogChannel channel;
        const char* expected_stderr;
    };
    const Case cases[] = {
        {1, LogChannel::runtime, "^gave up at 0x80001234\n$"},
        {3, LogChannel::app, "^\\[VantorTrelic\\] gave up at 0x80001234\n$"},
        {42, LogChannel::warning, "^\\[WARN\\] gave up at 0x80001234\n$"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(platform::fatal(c.status, c.channel, "gave up at 0x%08X", 0x80001234u),
                    testing::ExitedWithCode(c.status), c.expected_stderr);
    }
}

// Standard output is fully buffered into a file; what is pending there is written
// before the process ends, with the fatal line after it.
[[noreturn]] void fatal_with_pending_output(const std::string& path, LogChannel channel) {
    if (std::freopen(path.c_str(), "w", stdout) == nullptr) {
        std::_Exit(90);
    }
    std::printf("pending line\n");
    platform::fatal(7, channel, "last words");
}

TEST(Fatal, PendingStandardOutputIsWrittenFirst) {
    {
        TempFile file;
        EXPECT_EXIT(fatal_with_pending_output(file.path(), LogChannel::runtime_stdout), testing::ExitedWithCode(7), "");
        EXPECT_EQ(read_file(file.path()), "pending line\nlast words\n");
    }
    {
        TempFile file;
        EXPECT_EXIT(fatal_with_pending_output(file.path(), LogChannel::runtime), testing::ExitedWithCode(7),
                    "^last words\n$");
        EXPECT_EQ(read_file(file.path()), "pending line\n");
    }
}

// A static thread object still holding a running thread: its destructor at a
// normal exit calls std::terminate. The fatal path runs no static destructor.
std::thread& static_running_thread() {
    static std::thread worker([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    return worker;
}

TEST(Fatal, AJoinableStaticThreadDoesNotTurnTheEndIntoTerminate) {
    // The fixture is real: an ordinary exit with that thread ends in std::terminate.
    EXPECT_EXIT((static_running_thread(), std::exit(5)), testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT((static_running_thread(), platform::fatal(5, LogChannel::runtime, "ending")),
                testing::ExitedWithCode(5), "^ending\n$");
    EXPECT_EXIT((static_running_thread(), platform::end_process_now(0)), testing::ExitedWithCode(0), "^$");
}

} // namespace
} // namespace log_test
