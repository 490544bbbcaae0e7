// The whole-file JSON helpers used for "controls.json".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "file_stand_ins.h"
#include "platform/file_read.h"
#include "option_store_support.h"
#include "trelic/config/json_file.h"

namespace option_store_json_file_test {
namespace {

using namespace option_store_test;
using nlohmann::json;

// Runs the JSON file helpers on real files in a temporary folder, checking both what a call
// returns and what it leaves on disk. Reads start with the output holding untouched_, so a failed
// read that altered it is noticed. Writes are judged by three names: the file itself, its ".temp"
// and its ".bak". The full-disk case runs in a child process, because the limit it sets applies to
// a whole process.
class JsonFileHelpers : public ::testing::Test {
protected:
    // Has to stay ahead of path_: members are initialised in declaration order, and path_ is built
    // from folder_.path().
    TempAppFolder folder_;
    fs::path path_ = folder_.path() / "controls.json";
    const json untouched_ = json{{"untouched", true}};
};

TEST_F(JsonFileHelpers, ReadStreamCases) {
    struct Case {
        const char* name;
        const char* text; // nullptr: no file
        bool ok;
        // Null in the failing rows, where the output is compared with untouched_ instead.
        const char* expected_dump;
    };
    // dump() writes compact text with sorted keys, so the first row's "b" before "a" comes back as
    // "a" before "b".
    const Case cases[] = {
        {"object", R"({"b": [1, 2], "a": null})", true, R"({"a":null,"b":[1,2]})"},
        {"text after the first value is not read", "[1] {oops", true, "[1]"},
        {"a bare value", " 42 ", true, "42"},
        {"no file", nullptr, false, nullptr},
        {"empty file", "", false, nullptr},
        {"syntax error", R"({"a": })", false, nullptr},
        {"cut short", R"({"a": [1, 2)", false, nullptr},
        {"number out of range", "1e400", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the "no file" row would read the text that the row before it left behind.
        fs::remove(path_);
        if (c.text) {
            write_text(path_, c.text);
        }
        json out = untouched_;
        EXPECT_EQ(trelicinput::read_json_stream(std::ifstream(path_), out), c.ok);
        // Both arms share the type std::string, and the arm not chosen is not evaluated, so the
        // null of a failing row is never turned into a string.
        EXPECT_EQ(out.dump(), c.ok ? c.expected_dump : untouched_.dump());
    }
}

// A settings file is read no further than the settings limit: a well-formed file one
// byte over it is refused, one at the limit is read.
TEST_F(JsonFileHelpers, AFileOverTheSettingsLimitIsRefusedUnread) {
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over);
        // The two rounds differ by one byte, which pins the limit as inclusive: a size equal to it
        // is read, a size one above it is refused.
        const size_t size = platform::settings_file_limit + (over ? 1 : 0);
        std::string text = "{\"pad\": \"";
        // The opening text is 9 characters and the closing quote and brace are 2, so the padding
        // is size - 11 and the total comes to exactly size.
        text.append(size - text.size() - 2, 'x');
        text += "\"}";
        ASSERT_EQ(text.size(), size);
        write_text(path_, text);
        json out = untouched_;
        EXPECT_EQ(trelicinput::read_json_stream(std::ifstream(path_), out), !over);
        EXPECT_EQ(out == untouched_, over);
    }
}

TEST_F(JsonFileHelpers, ReadFallsBackToTheBackup) {
    const fs::path bak = with_suffix(path_, ".bak");
    json out = untouched_;
    EXPECT_FALSE(trelicinput::read_json_file_with_backup(path_, out)); // neither exists
    EXPECT_EQ(out, untouched_);

    // With the main file missing, the backup alone is enough for a successful read.
    write_text(bak, R"({"from": "bak"})");
    EXPECT_TRUE(trelicinput::read_json_file_with_backup(path_, out));
    EXPECT_EQ(out, json({{"from", "bak"}}));

    write_text(path_, R"({"from": "main"})");
    EXPECT_TRUE(trelicinput::read_json_file_with_backup(path_, out));
    EXPECT_EQ(out, json({{"from", "main"}}));

    // A main file that exists but breaks off after the colon counts like a missing one: the backup
    // is read in its place.
    write_text(path_, R"({"from": )");
    EXPECT_TRUE(trelicinput::read_json_file_with_backup(path_, out));
    EXPECT_EQ(out, json({{"from", "bak"}}));

    write_text(bak, "garbage");
    // The read before left the backup's document in out, so the marker is put back before checking
    // that a failure changes nothing.
    out = untouched_;
    EXPECT_FALSE(trelicinput::read_json_file_with_backup(path_, out));
    EXPECT_EQ(out, untouched_);
}

TEST_F(JsonFileHelpers, WhatCannotBeReadAsAFileFailsTheReadAndStays) {
    for (const test::FileStandIn& stand_in : test::file_stand_ins) {
        SCOPED_TRACE(stand_in.description);
        // remove_all also clears a folder with contents, which a plain remove would refuse.
        fs::remove_all(path_);
        stand_in.make(path_);
        // Taken before the read, so that the comparison below shows the read neither removed nor
        // changed what stands at the path.
        const std::string before = test::fingerprint(path_);
        json out = untouched_;
        // No ".bak" is written in this test, so the fallback has nothing to offer and the result
        // has to be false.
        EXPECT_FALSE(trelicinput::read_json_file_with_backup(path_, out));
        EXPECT_EQ(out, untouched_);
        EXPECT_EQ(test::fingerprint(path_), before);
    }
}

TEST_F(JsonFileHelpers, AReadErrorIsAFailedReadNotACrash) {
    // A folder opened as a stream: every read fails with an error, not an end of file.
    fs::create_directory(path_);
    json out = untouched_;
    // An exception escaping from the helper would fail the test, so a stream error has to come
    // back as false.
    EXPECT_FALSE(trelicinput::read_json_stream(std::ifstream(path_), out));
    EXPECT_EQ(out, untouched_);
}

TEST_F(JsonFileHelpers, WriteUsesTempAndKeepsThePreviousFile) {
    json document = json::object();
    document["zeta"] = 1;
    document["alpha"] = json::array({true, "x"});
    ASSERT_TRUE(trelicinput::write_json_file_with_backup(path_, document));
    // The stored form is indented by four spaces, has sorted keys ("alpha" first although "zeta"
    // was set first) and ends without a newline.
    const std::string first = "{\n    \"alpha\": [\n        true,\n        \"x\"\n    ],\n    \"zeta\": 1\n}";
    EXPECT_EQ(read_text(path_), first);
    // The first write finds no earlier file, so there is nothing to keep as a backup.
    EXPECT_FALSE(fs::exists(with_suffix(path_, ".bak")));

    ASSERT_TRUE(trelicinput::write_json_file_with_backup(path_, json{{"second", 2}}));
    EXPECT_EQ(read_text(path_), "{\n    \"second\": 2\n}");
    // The backup is the earlier file byte for byte, which is why it is compared with the text and
    // not with a parsed document.
    EXPECT_EQ(read_text(with_suffix(path_, ".bak")), first);
    EXPECT_FALSE(fs::exists(with_suffix(path_, ".temp")));

    json back;
    ASSERT_TRUE(trelicinput::read_json_file_with_backup(path_, back));
    EXPECT_EQ(back, json({{"second", 2}}));
}

TEST_F(JsonFileHelpers, AFailedWriteLeavesThePreviousFiles) {
    write_text(path_, "previous");
    // A folder at the temporary name keeps the new text from being written there; the write has to
    // give up before it touches the file or makes a backup.
    fs::create_directory(with_suffix(path_, ".temp"));
    EXPECT_FALSE(trelicinput::write_json_file_with_backup(path_, json{{"a", 1}}));
    EXPECT_EQ(read_text(path_), "previous");
    EXPECT_FALSE(fs::exists(with_suffix(path_, ".bak")));

    const fs::path nowhere = folder_.path() / "missing" / "controls.json";
    EXPECT_FALSE(trelicinput::write_json_file_with_backup(nowhere, json{{"a", 1}}));
    // The helper does not create a missing parent folder.
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

// A file larger than any reader takes is neither copied to ".bak" nor replaced.
TEST_F(JsonFileHelpers, AFileTooLargeToReadIsNeitherBackedUpNorReplaced) {
    {
        std::ofstream(path_, std::ios::binary) << "x";
    }
    // Growing the one-byte file gives it 16 * 1048576 + 1 = 16777217 bytes without a text of that
    // size being built.
    fs::resize_file(path_, (std::uintmax_t{16} << 20) + 1);
    EXPECT_FALSE(trelicinput::write_json_file_with_backup(path_, json{{"a", 1}}));
    EXPECT_EQ(fs::file_size(path_), (std::uintmax_t{16} << 20) + 1);
    EXPECT_FALSE(fs::exists(with_suffix(path_, ".bak")));
    EXPECT_FALSE(fs::exists(with_suffix(path_, ".temp")));
}

// A folder standing at the file's name: the written copy cannot replace it, and no
// ".temp" is left beside it.
TEST_F(JsonFileHelpers, AWriteThatCannotReplaceTheFileLeavesNoTemporary) {
    fs::create_directory(path_);
    EXPECT_FALSE(trelicinput::write_json_file_with_backup(path_, json{{"a", 1}}));
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_FALSE(fs::exists(with_suffix(path_, ".temp")));
    EXPECT_FALSE(fs::exists(with_suffix(path_, ".bak")));
}

// Each failed write says why, in the words a person can act on.
TEST_F(JsonFileHelpers, AFailedWriteSaysWhy) {
    struct Case {
        const char* name;
        // Puts the obstacle in place after the loop has cleared the path and its ".temp".
        std::function<void(const fs::path&)> arrange;
        json document;
        const char* problem;
    };
    // Some reasons are the helper's own words, such as the one for text that is not UTF-8; "Is a
    // directory" and "File too large" are the system's error texts.
    const Case cases[] = {
        {"a folder at the temporary name", [](const fs::path& path) { fs::create_directory(with_suffix(path, ".temp")); },
         json{{"a", 1}}, "controls.json.temp is not a regular file"},
        {"a folder at the name", [](const fs::path& path) { fs::create_directory(path); }, json{{"a", 1}},
         "Is a directory"},
        {"a file too large to back up",
         [](const fs::path& path) {
             std::ofstream(path, std::ios::binary) << "x";
             fs::resize_file(path, (std::uintmax_t{16} << 20) + 1);
         },
         json{{"a", 1}}, "File too large"},
        {"text that is not UTF-8", [](const fs::path&) {}, json{{"a", "\xff"}}, "a text in it is not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path_);
        // The first row leaves a folder at the temporary name; if it stayed, the later rows would
        // meet that obstacle as well as their own.
        fs::remove_all(with_suffix(path_, ".temp"));
        c.arrange(path_);
        // A new string for each row, so no row can pass on the reason left by the one before.
        std::string problem;
        EXPECT_FALSE(trelicinput::write_json_file_with_backup(path_, c.document, problem));
        EXPECT_EQ(problem, c.problem);
    }
    std::string problem;
    EXPECT_FALSE(trelicinput::write_json_file_with_backup(folder_.path() / "missing" / "controls.json", json{{"a", 1}},
                                                          problem));
    EXPECT_EQ(problem, "No such file or directory");
    EXPECT_EQ(trelicinput::not_saved_text("controls.json", problem),
              "Could not save controls.json: No such file or directory; the setting is not stored.");
}

// Runs in the death test's child: the file-size limit stands in for a full disk, and the
// reason is the system's for a write past it.
[[noreturn]] void write_under_a_file_size_limit(const fs::path& path) {
    // The signal's default action ends the process. Ignored, it lets the write past the limit fail
    // with an error that the helper can report.
    signal(SIGXFSZ, SIG_IGN);
    // 64 bytes leave room for the 8 bytes of "previous", while the document, with its 100000
    // characters, runs past them.
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string problem;
    const bool written = trelicinput::write_json_file_with_backup(path, json{{"a", std::string(100000, 'x')}}, problem);
    std::fprintf(stderr, "problem: %s\n", problem.c_str());
    // Exit code 0 stands for three facts together: the write failed, the old text is intact and no
    // ".temp" remains. std::exit does not unwind the stack or destroy the fixture, so the child
    // does not remove the folder the parent still uses.
    std::exit(!written && read_text(path) == "previous" && !fs::exists(with_suffix(path, ".temp")) ? 0 : 1);
}

TEST_F(JsonFileHelpers, AWriteCutShortByAFullDiskSaysTheSystemsReason) {
    write_text(path_, "previous");
    // The parent checks the exit code and also looks for the reason in the child's error output,
    // so both have to be right.
    EXPECT_EXIT(write_under_a_file_size_limit(path_), ::testing::ExitedWithCode(0), "problem: File too large\n");
}

} // namespace
} // namespace option_store_json_file_test
