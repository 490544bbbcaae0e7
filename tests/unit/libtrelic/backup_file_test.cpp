// The backup-file helpers: writing through ".temp", keeping the previous file as
// ".bak", and reading back from the ".bak" when the file cannot be opened.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "save_test_support.h"
#include "trelic/backup_file.h"

namespace backup_file_test {
namespace {

using save_test::TempFolder;
using save_test::read_file;
using save_test::with_suffix;
using save_test::write_file;
namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Takes the stream by value, so callers pass a temporary or move theirs in. The stream-buffer
// iterators copy every character, whitespace included.
std::string contents_of(std::ifstream stream) {
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Writes `text` the way every writer of these files does.
bool write_with_backup(const fs::path& path, const std::string& text) {
    std::ofstream stream = trelic::open_output_file_with_backup(path, std::ios::binary);
    if (!stream.is_open()) {
        return false;
    }
    stream << text;
    // Closing flushes the buffered text, so the ".temp" file is complete before it is put in
    // place.
    stream.close();
    return trelic::finalize_output_file_with_backup(path);
}

class BackupFileTest : public ::testing::Test {
protected:
    // Must stay declared before path_, whose initializer uses it: members are initialized in
    // declaration order.
    TempFolder folder_;
    fs::path path_ = folder_.path() / "settings.json";
};

TEST_F(BackupFileTest, OutputGoesToTheTempFileUntilFinalized) {
    write_file(path_, bytes_of("old"));
    std::ofstream stream = trelic::open_output_file_with_backup(path_, std::ios::binary);
    ASSERT_TRUE(stream.is_open());
    stream << "new";
    // Flushes "new" to disk before it is read back. Finalizing is left out on purpose, so the old
    // content must still be at the real path.
    stream.close();

    EXPECT_EQ(read_file(with_suffix(path_, ".temp")), bytes_of("new"));
    EXPECT_EQ(read_file(path_), bytes_of("old"));
}

TEST_F(BackupFileTest, FinalizingANewFileMakesNoBak) {
    ASSERT_TRUE(write_with_backup(path_, "first"));

    EXPECT_EQ(read_file(path_), bytes_of("first"));
    EXPECT_FALSE(fs::exists(with_suffix(path_, ".bak")));
    EXPECT_FALSE(fs::exists(with_suffix(path_, ".temp")));
}

// Only one earlier generation survives: the second write moves "first" to ".bak", and the third
// replaces that with "second".
TEST_F(BackupFileTest, FinalizingKeepsThePreviousFileAsBak) {
    ASSERT_TRUE(write_with_backup(path_, "first"));
    ASSERT_TRUE(write_with_backup(path_, "second"));
    ASSERT_TRUE(write_with_backup(path_, "third"));

    EXPECT_EQ(read_file(path_), bytes_of("third"));
    EXPECT_EQ(read_file(with_suffix(path_, ".bak")), bytes_of("second"));
    EXPECT_FALSE(fs::exists(with_suffix(path_, ".temp")));
}

// Each part makes a different step of finalizing fail and then checks that what stood at the path
// is still there.
TEST_F(BackupFileTest, FailedFinalizingLeavesThePreviousFiles) {
    // No ".temp" file to put in place.
    write_file(path_, bytes_of("current"));
    write_file(with_suffix(path_, ".bak"), bytes_of("older"));
    EXPECT_FALSE(trelic::finalize_output_file_with_backup(path_));
    EXPECT_EQ(read_file(path_), bytes_of("current"));

    // The ".bak" cannot be replaced (a folder stands there): the file is not replaced either.
    fs::remove(with_suffix(path_, ".bak"));
    // The child folder keeps ".bak" from being empty, so a plain remove or a rename over it fails.
    fs::create_directories(with_suffix(path_, ".bak") / "blocker");
    // This time the ".temp" file exists, which leaves the ".bak" as the only reason for the
    // failure.
    write_file(with_suffix(path_, ".temp"), bytes_of("new"));
    EXPECT_FALSE(trelic::finalize_output_file_with_backup(path_));
    EXPECT_EQ(read_file(path_), bytes_of("current"));
    EXPECT_TRUE(fs::is_directory(with_suffix(path_, ".bak") / "blocker"));

    // The file itself is a folder.
    const fs::path folder_path = folder_.path() / "taken";
    // Again a non-empty folder, now at the destination itself, with a ".temp" file ready beside
    // it.
    fs::create_directories(folder_path / "blocker");
    write_file(with_suffix(folder_path, ".temp"), bytes_of("new"));
    EXPECT_FALSE(trelic::finalize_output_file_with_backup(folder_path));
    EXPECT_TRUE(fs::is_directory(folder_path / "blocker"));
}

TEST_F(BackupFileTest, InputFallsBackToTheBakOnlyWhenTheFileCannotBeOpened) {
    struct Case {
        const char* name;
        const char* main;  // null: missing; "/": a folder stands there
        // Null means that no ".bak" is created.
        const char* bak;
        bool opens;
        std::string expected;
    };
    const Case cases[] = {
        {"both", "main", "backup", true, "main"},
        {"main_only", "main", nullptr, true, "main"},
        {"main_missing", nullptr, "backup", true, "backup"},
        {"main_is_a_folder", "/", "backup", true, "backup"},
        {"neither", nullptr, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses its own file name, since all of them share one folder and would
        // otherwise find each other's files.
        const fs::path path = folder_.path() / c.name;
        if (c.main != nullptr && std::string(c.main) == "/") {
            fs::create_directories(path);
        } else if (c.main != nullptr) {
            write_file(path, bytes_of(c.main));
        }
        if (c.bak != nullptr) {
            write_file(with_suffix(path, ".bak"), bytes_of(c.bak));
        }

        // In the folder case the path does exist, so a mere existence check would not lead to the
        // ".bak"; the fallback has to depend on whether a file can be opened there.
        std::ifstream stream = trelic::open_input_file_with_backup(path, std::ios::binary);

        // An assertion rather than an expectation, so that a stream in the wrong state is not read
        // afterwards.
        ASSERT_EQ(stream.is_open(), c.opens);
        if (c.opens) {
            EXPECT_EQ(contents_of(std::move(stream)), c.expected);
        }
    }
}

// For a caller that could open the main file but not use its content. Here the main file opens
// without trouble, so the ordinary input helper would hand back the broken text; this one goes
// straight to the ".bak".
TEST_F(BackupFileTest, BackupInputReadsTheBakEvenWhenTheFileExists) {
    write_file(path_, bytes_of("{ not json"));
    write_file(with_suffix(path_, ".bak"), bytes_of("{}"));
    EXPECT_EQ(contents_of(trelic::open_input_backup_file(path_, std::ios::binary)), "{}");

    fs::remove(with_suffix(path_, ".bak"));
    // The main file is still there, yet the stream stays closed: this helper does not fall back in
    // the other direction.
    EXPECT_FALSE(trelic::open_input_backup_file(path_).is_open());
}

} // namespace
} // namespace backup_file_test
