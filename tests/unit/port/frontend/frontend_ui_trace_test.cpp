// The settings UI's trace switch: QEV_DBG_UI (any value) sends standard error into
// qev_ui_trace.log in the settings folder, once per process; a link or a second name
// of another file planted there is never written through, and standard error stays.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "child_process.h"
#include "qev/frontend/ui_trace.h"
#include "settings_test_support.h"
#include "trelic/game_registry.h"

namespace frontend_ui_trace_test {
namespace {

namespace fs = std::filesystem;
using settings_test::read_file;
using settings_test::TempFolder;
using settings_test::write_file;

constexpr const char* trace_text = "[frontend] trace check\n";

// A child that asks for the redirection (twice, to see it happen once) and traces.
test::ChildResult run_trace(const fs::path& settings, const std::optional<std::string>& switch_value) {
    test::ChildOptions options;
    if (switch_value) {
        options.set("QEV_DBG_UI", *switch_value);
    } else {
        options.unset("QEV_DBG_UI");
    }
    return test::run_in_child(
        [&settings] {
            trelic::register_config_path(settings);
            qev::frontend::redirect_ui_trace_if_asked();
            std::error_code ignored;
            fs::remove(settings / "qev_ui_trace.log", ignored);
            fs::remove(settings / "qev_ui_trace.log", ignored);
            qev::frontend::redirect_ui_trace_if_asked();
            qev::frontend::trace_ui("trace check");
            std::_Exit(0);
        },
        options);
}

class UiTraceSwitch : public ::testing::Test {
protected:
    TempFolder root_{"ui_trace_test"};
    fs::path settings_ = root_ / "settings";
    fs::path log_ = settings_ / "qev_ui_trace.log";
    fs::path outside_ = root_ / "outside.txt";

    void SetUp() override {
        fs::create_directories(settings_);
        write_file(outside_, "the user's own file\n");
    }

    // A child that asks for the redirection once and traces one line.
    test::ChildResult trace_once(const test::ChildOptions& options) const {
        return test::run_in_child(
            [this] {
                trelic::register_config_path(settings_);
                qev::frontend::redirect_ui_trace_if_asked();
                qev::frontend::trace_ui("trace check");
                std::_Exit(0);
            },
            options);
    }
};

TEST_F(UiTraceSwitch, AnyValueTheEmptyOneIncludedSendsStandardErrorIntoTheLogOnce) {
    for (const std::string value : {"", "1", "0"}) {
        SCOPED_TRACE("QEV_DBG_UI=\"" + value + "\"");
        write_file(log_, "an earlier run's trace\n");
        const test::ChildResult result = run_trace(settings_, value);
        ASSERT_TRUE(test::exited_with(result, 0));
        EXPECT_EQ(result.err.find(trace_text), std::string::npos) << result.describe();
        // The second call did not open the file again: the unlinked file got the line.
        EXPECT_FALSE(fs::exists(log_));
    }
}

TEST_F(UiTraceSwitch, TheLogIsEmptiedBeforeTheTraceGoesIn) {
    write_file(log_, "an earlier run's trace\n");
    const test::ChildResult result = trace_once(test::ChildOptions().set("QEV_DBG_UI", ""));
    ASSERT_TRUE(test::exited_with(result, 0));
    EXPECT_EQ(read_file(log_), trace_text);
    EXPECT_EQ(result.err, "");
}

TEST_F(UiTraceSwitch, WithoutTheSwitchTheTraceStaysOnStandardError) {
    const test::ChildResult result = run_trace(settings_, std::nullopt);
    ASSERT_TRUE(test::exited_with(result, 0));
    EXPECT_EQ(result.err, trace_text);
    EXPECT_FALSE(fs::exists(log_));
}

// MENDED: a link planted at the log's name, or a second name of another file, was
// truncated and written through; now the other file keeps its bytes and the trace
// stays on standard error.
TEST_F(UiTraceSwitch, ALinkOrASecondNameOfAnotherFileIsNeverWrittenThrough) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& target, const fs::path& link);
    };
    const Case cases[] = {
        {"symbolic link", [](const fs::path& target, const fs::path& link) { fs::create_symlink(target, link); }},
        {"hard link", [](const fs::path& target, const fs::path& link) { fs::create_hard_link(target, link); }},
        {"folder", [](const fs::path&, const fs::path& link) { fs::create_directory(link); }},
        {"fifo", [](const fs::path&, const fs::path& link) { ASSERT_EQ(::mkfifo(link.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(log_);
        c.plant(outside_, log_);
        test::ChildOptions options;
        options.set("QEV_DBG_UI", "1").time_limit(std::chrono::seconds(60));
        const test::ChildResult result = trace_once(options);
        ASSERT_TRUE(test::exited_with(result, 0));
        EXPECT_EQ(result.err, trace_text);
        EXPECT_EQ(read_file(outside_), "the user's own file\n");
    }
}

} // namespace
} // namespace frontend_ui_trace_test
