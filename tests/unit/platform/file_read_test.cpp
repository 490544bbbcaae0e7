// Whole-file reads of what the program finds at its own paths: only a regular file
// up to the limit is read; everything else is named without being read or blocking.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "file_stand_ins.h"
#include "platform/file_read.h"

namespace file_read_test {
namespace {

namespace fs = std::filesystem;
using platform::FileReadStatus;

// Each test works in a folder of its own, made by the constructor and removed with its contents by
// the destructor. Inside the tests the bare name FileRead means this fixture, so the result type
// has to be written platform::FileRead.
class FileRead : public testing::Test {
protected:
    FileRead() {
        // The process id keeps test processes running at once apart; the random number separates
        // fixtures within one process.
        folder_ = fs::temp_directory_path() /
                  ("file_read_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
    }
    ~FileRead() override {
        // With an error code, a failed removal is not thrown: an exception leaving a destructor
        // would end the process.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

TEST_F(FileRead, RegularFilesUpToTheLimitAreReadWhole) {
    const fs::path path = folder_ / "file.bin";
    // The limit passed is the exact size, 0, 1 and 103 bytes in turn, so it is inclusive; the zero
    // bytes before "end" must not cut the text short.
    for (const std::string& text : {std::string(), std::string("a"), std::string(100, '\0') + "end"}) {
        // The unnamed stream closes at the end of this statement, so the bytes are written out
        // before the read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        const platform::FileRead read = platform::read_regular_file(path, text.size());
        ASSERT_EQ(read.status, FileReadStatus::read) << read.problem();
        EXPECT_EQ(read.text(), text);
    }
    // Through a link, too.
    fs::create_symlink(path, folder_ / "link");
    // The file still holds the loop's last text.
    EXPECT_EQ(platform::read_regular_file(folder_ / "link", 1000).text(), std::string(100, '\0') + "end");
}

TEST_F(FileRead, WhatCannotBeReadWholeIsNamedNotRead) {
    std::ofstream(folder_ / "a_file") << "x";
    // Five bytes against the limit of 4 used below.
    std::ofstream(folder_ / "one_too_many") << "12345";
    // A path through a file counts as missing too; only the problem text tells the two apart.
    const struct {
        const char* description;
        fs::path path;
        FileReadStatus status;
        std::string problem;
    } cases[] = {
        {"nothing there", folder_ / "missing", FileReadStatus::missing, "No such file or directory"},
        {"a path through a file", folder_ / "a_file" / "x", FileReadStatus::missing, "Not a directory"},
        {"a byte over the limit", folder_ / "one_too_many", FileReadStatus::too_large, "larger than 4 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const platform::FileRead read = platform::read_regular_file(c.path, 4);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.problem(), c.problem);
        EXPECT_TRUE(read.bytes.empty());
    }
    for (const test::FileStandIn& stand_in : test::file_stand_ins) {
        SCOPED_TRACE(stand_in.description);
        const fs::path path = folder_ / "stand_in";
        fs::remove_all(path);
        stand_in.make(path);
        const platform::FileRead read = platform::read_regular_file(path, platform::settings_file_limit);
        EXPECT_NE(read.status, FileReadStatus::read);
        // Only the beginning has to match; the message may go on.
        EXPECT_TRUE(read.problem().starts_with(stand_in.problem)) << read.problem();
        EXPECT_TRUE(read.bytes.empty());
    }
}

} // namespace
} // namespace file_read_test
