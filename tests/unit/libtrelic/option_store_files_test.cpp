// Option-store files on disk: location, loading with the ".bak" fallback and the defaults
// written when neither copy can be read, refused documents, applying and saving through
// ".temp" + ".bak", failed writes, and Version::to_string.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "file_stand_ins.h"
#include "option_store_support.h"
#include "trelic/config/config.h"
#include "trelic/game_registry.h"
#include "trelic/version.h"

namespace option_store_files_test {
namespace {

using namespace trelic::config;
using namespace option_store_test;
using nlohmann::json;

// Googletest builds a new fixture for each test, so each test starts with its own application
// folder. Loops inside one test share that folder and have to clear it themselves.
class OptionStoreFiles : public ::testing::Test {
protected:
    TempAppFolder folder_;
    // Must stay below folder_: members are initialized in the order of their declaration, and this
    // one reads the folder's path.
    fs::path page_path_ = folder_.path() / "general.json";

    // A page with a bool a (default true) and a whole number b (0 to 10, default 2.7).
    static Config make_page(bool confirming) {
        Config config("General", "general", confirming);
        config.add_bool_option("a", "A", "", true);
        // The default 2.7 is deliberately not whole. In memory it stays 2.7, while the file gets
        // 2, so the tests can tell the value held from the value written, and cutting off from
        // rounding, which would give 3.
        config.add_number_option("b", "B", "", 0.0, 10.0, 1.0, 0, false, 2.7);
        return config;
    }
};

TEST_F(OptionStoreFiles, LocationFollowsTheApplicationFolder) {
    EXPECT_EQ(Config::get_config_folder(false), folder_.path());
    EXPECT_EQ(Config::get_config_folder(true), folder_.path() / "mod_config");
    EXPECT_EQ(make_page(false).get_config_file_path(), page_path_);
    // A store with a mod id and no page name gets its file name from the id and lives in the
    // mod_config subfolder.
    Config mod;
    mod.set_mod_id("fast_cars");
    EXPECT_EQ(mod.get_config_file_path(), folder_.path() / "mod_config" / "fast_cars.json");
}

TEST_F(OptionStoreFiles, APageWithoutAFileWritesItsDefaults) {
    for (bool confirming : {false, true}) {
        SCOPED_TRACE(confirming);
        // The first round leaves its file behind. Without the removal the second round would load
        // that file and not write the defaults.
        fs::remove(page_path_);
        Config config = make_page(confirming);
        int loads = 0;
        int saves = 0;
        config.load_callback = [&] { ++loads; };
        config.save_callback = [&] { ++saves; };

        EXPECT_TRUE(config.load_config());
        EXPECT_TRUE(config.is_loaded());
        // The exact text fixes the layout: four spaces of indent, members in the order of
        // declaration and no newline at the end.
        EXPECT_EQ(read_text(page_path_), "{\n    \"a\": true,\n    \"b\": 2\n}");
        EXPECT_FALSE(fs::exists(with_suffix(page_path_, ".temp")));
        // There was no earlier file that could have become the backup.
        EXPECT_FALSE(fs::exists(with_suffix(page_path_, ".bak")));
        // Taking the defaults does not count as a load, so the load callback stays silent, while
        // writing them runs the save callback once.
        EXPECT_EQ(loads, 0);
        EXPECT_EQ(saves, 1);
        // Writing 2 to the file does not change the value in memory.
        EXPECT_EQ(config.get_option_value("b"), OptionValue(2.7));
    }
}

TEST_F(OptionStoreFiles, AModWithoutAFileKeepsItsDefaultsUnwritten) {
    Config mod;
    mod.set_mod_id("m");
    mod.add_bool_option("turbo", "Turbo", "", true);
    int saves = 0;
    mod.save_callback = [&] { ++saves; };
    EXPECT_TRUE(mod.load_config());
    EXPECT_TRUE(mod.is_loaded());
    EXPECT_EQ(mod.get_option_value("turbo"), OptionValue(true));
    // The folder itself has to exist here, because this form of is_empty throws for a missing
    // path.
    EXPECT_TRUE(fs::is_empty(folder_.path() / "mod_config"));
    EXPECT_EQ(saves, 0);
}

TEST_F(OptionStoreFiles, LoadingTakesEachOptionAndRunsLoadCallbacks) {
    // The word "off" is taken as false, 12.5 is limited to the maximum 10, the unknown member is
    // passed over, and parsing ends with the closing brace.
    write_text(page_path_, R"({"a": "off", "b": 12.5, "unknown": 1} trailing text is not read)");
    Config config = make_page(true);
    config.add_enum_option("e", "E", "", {{0, "Zero", ""}, {2, "Two", ""}}, 2);
    config.add_number_option("dep", "Dep", "", 0, 1, 1, 0, false, 0);
    // Declared with the trigger false, so the loaded "off" has to disable "dep". This shows that
    // dependencies are evaluated with the loaded values and not with the default true.
    config.add_option_disabled_dependency("dep", "a", {false});
    config.set_option_value("e", uint32_t{0}); // pending, replaced by the file's value
    std::vector<CallbackCall> calls;
    record_callbacks(config, {"a", "b", "e"}, calls);
    std::vector<std::string> order;
    config.load_callback = [&] { order.push_back("load callback"); };

    ASSERT_TRUE(config.load_config());
    EXPECT_TRUE(config.is_loaded());
    // The document has no "e", so that option ends at its default 2 and the pending 0 is gone.
    const std::vector<std::pair<const char*, OptionValue>> loaded = {
        {"a", false}, {"b", 10.0}, {"e", uint32_t{2}}};
    // On a confirming page both copies have to agree after a load, otherwise the page would show
    // unsaved changes at once.
    for (const auto& [id, value] : loaded) {
        EXPECT_EQ(config.get_option_value(id), value) << id;
        EXPECT_EQ(config.get_temp_option_value(id), value) << id;
    }
    EXPECT_FALSE(config.has_pending_changes());
    // Every option's callback runs, changed or not, with the value as both new and old.
    const std::vector<CallbackCall> expected = {{"a", false, false, OptionChangeContext::Load},
                                                {"b", 10.0, 10.0, OptionChangeContext::Load},
                                                {"e", uint32_t{2}, uint32_t{2}, OptionChangeContext::Load}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(order, std::vector<std::string>{"load callback"});
    // Dependencies are evaluated, but the page redraws everything after a load anyway.
    EXPECT_TRUE(config.is_option_disabled(3)); // "dep", disabled while a is false
    EXPECT_TRUE(config.get_updates().empty());
    EXPECT_FALSE(fs::exists(with_suffix(page_path_, ".bak"))); // loading writes nothing
}

// A member the page cannot take as it is (a word for a number, a number for an on/off
// option, a number out of range) is said, a line each, with the value used; the file
// stays as it is.
TEST_F(OptionStoreFiles, MembersTakenAsOtherValuesAreSaidALineEach) {
    // The first three members are refused or adjusted. "Off" is accepted for an on/off option
    // whatever its case, and "Two" is the key of a choice, so "d" and "e" must produce no line.
    const std::string text = R"({"a": 1, "b": "lots", "c": 40, "d": "Off", "e": "Two"})";
    write_text(page_path_, text);
    Config config = make_page(true);
    config.add_number_option("c", "C", "", 0.0, 10.0, 1.0, 0, false, 5.0);
    config.add_bool_option("d", "D", "", true);
    config.add_enum_option("e", "E", "", {{0, "Zero", ""}, {2, "Two", ""}}, 0);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(config.load_config());
    const std::string log = testing::internal::GetCapturedStderr();
    // The whole log is compared, so an extra line fails as well. For "b" the default 2.7 is
    // reported as 2, the form it would have in the file.
    EXPECT_EQ(log, "[VantorTrelic] general.json: \"a\": 1 is not one of its values; using true\n"
                   "[VantorTrelic] general.json: \"b\": \"lots\" is not one of its values; using 2\n"
                   "[VantorTrelic] general.json: \"c\": 40 is not one of its values; using 10\n");
    EXPECT_EQ(read_text(page_path_), text);
}

TEST_F(OptionStoreFiles, ADamagedFileFallsBackToTheBackup) {
    // Cut off in the middle of a value, so it cannot be parsed and the backup is tried.
    write_text(page_path_, "{\"a\": fal");
    write_text(with_suffix(page_path_, ".bak"), R"({"a": false, "b": 7})");
    Config config = make_page(false);
    int loads = 0;
    config.load_callback = [&] { ++loads; };

    EXPECT_TRUE(config.load_config());
    EXPECT_EQ(config.get_option_value("a"), OptionValue(false));
    EXPECT_EQ(config.get_option_value("b"), OptionValue(7.0));
    // Values taken from the backup count as a load, in contrast to the defaults.
    EXPECT_EQ(loads, 1);
    // The damaged file stays until the next save replaces it.
    EXPECT_EQ(read_text(page_path_), "{\"a\": fal");

    // The store now holds the backup's values, so saving turns the damaged file into a readable
    // one with the same settings.
    EXPECT_TRUE(config.apply_and_save());
    EXPECT_EQ(read_text(page_path_), "{\n    \"a\": false,\n    \"b\": 7\n}");
}

TEST_F(OptionStoreFiles, AMissingFileFallsBackToTheBackup) {
    write_text(with_suffix(page_path_, ".bak"), R"({"b": 4})");
    Config config = make_page(true);
    EXPECT_TRUE(config.load_config());
    EXPECT_EQ(config.get_option_value("b"), OptionValue(4.0));
    EXPECT_EQ(config.get_option_value("a"), OptionValue(true)); // absent member: default
    // A load from the backup does not recreate the main file. That is left to the next save.
    EXPECT_FALSE(fs::exists(page_path_));
}

TEST_F(OptionStoreFiles, WhatCannotBeReadAsAFileIsPassedOverAndStays) {
    for (const test::FileStandIn& stand_in : test::file_stand_ins) {
        SCOPED_TRACE(stand_in.description);
        // remove_all and not remove, since the previous round may have left something other than a
        // plain file, such as a directory with content.
        fs::remove_all(page_path_);
        fs::remove_all(with_suffix(page_path_, ".temp"));
        stand_in.make(page_path_);
        // Compared by fingerprint, because what stands there cannot be read as text like the other
        // files.
        const std::string before = test::fingerprint(page_path_);

        // With a backup, its values are taken and nothing is written.
        write_text(with_suffix(page_path_, ".bak"), R"({"b": 4})");
        Config from_backup = make_page(false);
        EXPECT_TRUE(from_backup.load_config());
        EXPECT_EQ(from_backup.get_option_value("b"), OptionValue(4.0));
        EXPECT_EQ(test::fingerprint(page_path_), before);

        // Without one, the defaults are used. A file, however large, is the page's own
        // damaged file that the new one replaces; anything else stays where it is.
        fs::remove(with_suffix(page_path_, ".bak"));
        // symlink_status does not follow links, so a link that leads to a regular file is not
        // taken for one and goes through the checks below.
        if (fs::is_regular_file(fs::symlink_status(page_path_))) {
            continue;
        }
        Config from_defaults = make_page(false);
        // The load succeeds with the defaults although they cannot replace what occupies the path.
        EXPECT_TRUE(from_defaults.load_config());
        EXPECT_EQ(from_defaults.get_option_value("b"), OptionValue(2.7));
        EXPECT_EQ(test::fingerprint(page_path_), before);
        // What stands at the path must not be moved aside as a backup either.
        EXPECT_FALSE(fs::exists(with_suffix(page_path_, ".bak")));
    }
}

TEST_F(OptionStoreFiles, DamagedFileAndBackupGiveDefaultsAndANewFile) {
    // An empty file, text that is no JSON, a number beyond the range of a double, and a document
    // cut short. Each has to count as unreadable.
    const char* damaged[] = {"", "not json", "{\"a\": 1e400}", "{\"a\": tru"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Written anew in each round, because the round before has replaced the main file with the
        // defaults.
        write_text(page_path_, text);
        write_text(with_suffix(page_path_, ".bak"), text);
        Config config = make_page(true);
        config.set_option_value("a", false); // a pending change is dropped, not saved
        int loads = 0;
        config.load_callback = [&] { ++loads; };

        EXPECT_TRUE(config.load_config());
        EXPECT_TRUE(config.is_loaded());
        // Both copies failed, so the defaults are used and the load callback must not run.
        EXPECT_EQ(loads, 0);
        EXPECT_FALSE(config.has_pending_changes());
        EXPECT_EQ(config.get_temp_option_value("a"), OptionValue(true));
        EXPECT_EQ(read_text(page_path_), "{\n    \"a\": true,\n    \"b\": 2\n}");
        EXPECT_EQ(read_text(with_suffix(page_path_, ".bak")), text); // the damaged main copy
    }
}

// A refusal differs from damage: the document parses but has the wrong shape or is turned down by
// the validator. The load then returns false, with no fallback to the defaults and no new file, so
// the content stays for whoever can use it.
TEST_F(OptionStoreFiles, RefusedDocumentsChangeNothing) {
    struct Case {
        const char* name;
        bool mod;
        const char* text;
        // What the validator answers if it is asked. Rows with true have to be refused for their
        // shape alone.
        bool validator_result;
    };
    const Case cases[] = {
        {"a page document that is not an object", false, "[1, 2]", true},
        {"a page document refused by the validator", false, R"({"x": true})", false},
        {"a mod document that is not an object", true, "\"storage\"", true},
        {"a mod document without storage", true, R"({"mod_id": "m", "x": true})", true},
        {"a mod document whose storage is not an object", true, R"({"storage": [true]})", true},
        {"a mod document refused by the validator", true, R"({"storage": {"x": false}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config config("General", "general", false);
        if (c.mod) {
            config = Config();
            config.set_mod_id("m");
        }
        config.add_bool_option("x", "X", "", true);
        // Moved away from the default true, so a refused load that reset the option to its default
        // would be noticed.
        config.set_option_value("x", false);
        const fs::path path = config.get_config_file_path();
        write_text(path, c.text);
        int validations = 0;
        int callbacks = 0;
        config.load_callback = [&] { ++callbacks; };
        config.save_callback = [&] { ++callbacks; };

        EXPECT_FALSE(config.load_config([&](json&) {
            ++validations;
            return c.validator_result;
        }));
        EXPECT_FALSE(config.is_loaded());
        EXPECT_EQ(config.get_option_value("x"), OptionValue(false));
        EXPECT_EQ(read_text(path), c.text);
        EXPECT_FALSE(fs::exists(with_suffix(path, ".bak")));
        EXPECT_EQ(callbacks, 0);
        // Whether a document of the wrong shape reaches the validator is left open, but it must
        // not be asked twice.
        EXPECT_LE(validations, 1);
        fs::remove(path);
    }
}

TEST_F(OptionStoreFiles, TheValidatorSeesTheWholeDocumentFirst) {
    // The project version is global state of the library. to_json writes it as "trelic_version",
    // suffix included.
    trelic::set_project_version({0, 4, 2, "-alpha"});
    Config mod;
    mod.set_mod_id("m");
    mod.set_mod_version("1.0.0");
    mod.add_bool_option("turbo", "Turbo", "", true);
    mod.add_string_option("name", "Name", "", "a");
    // Both values differ from the defaults declared again for the second store, so they can only
    // come from the file. The name also carries a two-byte UTF-8 character through the round trip.
    mod.set_option_value("turbo", false);
    mod.set_option_value("name", std::string("b\xc3\xa9"));
    ASSERT_TRUE(mod.write_config_file(mod.to_json()));

    Config reloaded;
    reloaded.set_mod_id("m");
    reloaded.add_bool_option("turbo", "Turbo", "", true);
    reloaded.add_string_option("name", "Name", "", "a");
    json seen;
    // The validator gets the outer document with the id and the versions, not just the option
    // values under "storage". It gets it by reference, so the test takes a copy.
    ASSERT_TRUE(reloaded.load_config([&](json& document) {
        seen = document;
        return document.at("mod_id") == "m";
    }));
    EXPECT_EQ(seen.at("mod_version"), "1.0.0");
    EXPECT_EQ(seen.at("trelic_version"), "0.4.2-alpha");
    EXPECT_EQ(reloaded.get_option_value("turbo"), OptionValue(false));
    EXPECT_EQ(reloaded.get_option_value("name"), OptionValue(std::string("b\xc3\xa9")));
}

TEST_F(OptionStoreFiles, ApplyAndSaveAppliesPendingValuesAndKeepsTheOldFile) {
    Config config = make_page(true);
    ASSERT_TRUE(config.load_config()); // writes the defaults
    // Kept to compare with the backup after the second write.
    const auto first_file = read_text(page_path_);
    std::vector<CallbackCall> calls;
    record_callbacks(config, {"a", "b"}, calls);
    config.set_option_value("b", 6.0);
    // Forgets what setting the pending value has recorded, so the list holds the calls of the save
    // alone.
    calls.clear();
    int saves = 0;
    config.save_callback = [&] { ++saves; };

    EXPECT_TRUE(config.apply_and_save());
    EXPECT_FALSE(config.has_pending_changes());
    EXPECT_EQ(config.get_option_value("b"), OptionValue(6.0));
    // Option "a" did not change and gets no call. The old value is the 2.7 held in memory, not the
    // 2 from the file.
    EXPECT_EQ(calls, (std::vector<CallbackCall>{{"b", 6.0, 2.7, OptionChangeContext::Permanent}}));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(read_text(page_path_), "{\n    \"a\": true,\n    \"b\": 6\n}");
    // The previous file becomes the backup unchanged, and the temporary file is gone once it has
    // taken the main file's place.
    EXPECT_EQ(read_text(with_suffix(page_path_, ".bak")), first_file);
    EXPECT_FALSE(fs::exists(with_suffix(page_path_, ".temp")));

    Config reloaded = make_page(true);
    ASSERT_TRUE(reloaded.load_config());
    EXPECT_EQ(reloaded.get_option_value("b"), OptionValue(6.0));
}

TEST_F(OptionStoreFiles, APageWritesBackTheMembersOfOtherWriters) {
    // Another program part writes "c" and "d" into the same file; a mod keeps only its storage.
    write_text(page_path_, R"({"a": false, "c": {"x": [1, 2]}, "d": "kept"})");
    Config config = make_page(true);
    ASSERT_TRUE(config.load_config());
    config.set_option_value("b", 5.0);
    ASSERT_TRUE(config.apply_and_save());
    // Compared as parsed documents, since the order of the members does not matter here. The
    // members "c" and "d" have no option on this page and come back as they were read.
    EXPECT_EQ(json::parse(*read_text(page_path_)), json::parse(R"({"a": false, "b": 5, "c": {"x": [1, 2]}, "d": "kept"})"));

    // An option added since takes its key over; a later load forgets what the file no longer has.
    Config grown = make_page(true);
    // Now "d" is declared, so the value of the option has to win over the text carried along from
    // the file.
    grown.add_string_option("d", "D", "", "mine");
    ASSERT_TRUE(grown.load_config());
    grown.set_option_value("d", std::string("changed"));
    ASSERT_TRUE(grown.apply_and_save());
    EXPECT_EQ(json::parse(*read_text(page_path_))["d"], "changed");
    // Another writer has dropped "c". The members carried along are replaced by each load, so the
    // next save must not bring it back.
    write_text(page_path_, R"({"a": true})");
    ASSERT_TRUE(grown.load_config());
    ASSERT_TRUE(grown.apply_and_save());
    EXPECT_FALSE(json::parse(*read_text(page_path_)).contains("c"));

    const fs::path mod_path = folder_.path() / "mod_config" / "fast_cars.json";
    // For a mod the document is built from its own options, so both the unknown "e" within the
    // storage and the outer "extra" disappear on saving.
    write_text(mod_path, R"({"mod_id": "fast_cars", "storage": {"a": false, "e": 1}, "extra": 2})");
    Config mod;
    mod.set_mod_id("fast_cars");
    mod.add_bool_option("a", "A", "", true);
    ASSERT_TRUE(mod.load_config());
    ASSERT_TRUE(mod.apply_and_save());
    const json stored = json::parse(*read_text(mod_path));
    EXPECT_EQ(stored["storage"], json::parse(R"({"a": false})"));
    EXPECT_FALSE(stored.contains("extra"));
}

TEST_F(OptionStoreFiles, AFailedOpenLeavesThePreviousFiles) {
    write_text(page_path_, "previous");
    write_text(with_suffix(page_path_, ".bak"), "older");
    fs::create_directory(with_suffix(page_path_, ".temp")); // cannot be opened for writing
    Config config = make_page(false);
    int saves = 0;
    config.save_callback = [&] { ++saves; };

    // The new text goes to the temporary file first. When that cannot be opened, neither the main
    // file nor the backup has been touched yet.
    EXPECT_FALSE(config.apply_and_save());
    EXPECT_EQ(saves, 1); // runs whatever the result
    EXPECT_EQ(read_text(page_path_), "previous");
    EXPECT_EQ(read_text(with_suffix(page_path_, ".bak")), "older");
}

// A save that fails is said, a line in the log with the file and the reason, and the
// store returns to what is stored: with confirmation to the applied values it had, the
// pending change dropped; without, to the values of the last load or write. The callbacks
// hear the way back and the rows are asked to show it; a later save that works is clean.
TEST_F(OptionStoreFiles, AFailedSaveIsSaidAndTheStoreReturnsToWhatIsStored) {
    for (const bool confirming : {true, false}) {
        SCOPED_TRACE(confirming ? "with confirmation" : "without confirmation");
        // Both rounds share the folder, and the second would otherwise start from the 7 saved by
        // the first.
        for (const char* suffix : {"", ".bak", ".temp"}) fs::remove_all(with_suffix(page_path_, suffix));
        Config config = make_page(confirming);
        ASSERT_TRUE(config.load_config()); // writes the defaults
        const auto stored = read_text(page_path_);
        std::vector<CallbackCall> calls;
        record_callbacks(config, {"b"}, calls);
        int saves = 0;
        config.save_callback = [&] { ++saves; };
        config.set_option_value("b", 6.0);
        // Setting 6 has already recorded a call and perhaps an update. Both lists are emptied so
        // that they show the failed save alone.
        calls.clear();
        config.clear_updates();
        // A directory in place of the temporary file makes the write fail.
        fs::create_directory(with_suffix(page_path_, ".temp"));

        testing::internal::CaptureStderr();
        EXPECT_FALSE(config.apply_and_save());
        const std::string log = testing::internal::GetCapturedStderr();
        const std::string line =
            "Could not save general.json: general.json.temp is not a regular file; the setting is not stored.";
        EXPECT_EQ(log, "[VantorTrelic] " + line + "\n");
        EXPECT_EQ(config.get_save_problem(), line);
        EXPECT_EQ(read_text(page_path_), stored);
        // The store returns to the exact 2.7 it held before, not to the 2 that stands in the file.
        EXPECT_EQ(config.get_option_value("b"), OptionValue(2.7));
        EXPECT_FALSE(config.has_pending_changes());
        if (confirming) {
            EXPECT_EQ(config.get_temp_option_value("b"), OptionValue(2.7));
            // Saving first applies the pending value, 2.7 to 6. After the failure the applied
            // value goes back from 6 to 2.7, and then the pending copy does the same with the
            // Temporary context.
            EXPECT_EQ(calls, (std::vector<CallbackCall>{{"b", 6.0, 2.7, OptionChangeContext::Permanent},
                                                        {"b", 2.7, 6.0, OptionChangeContext::Permanent},
                                                        {"b", 2.7, 6.0, OptionChangeContext::Temporary}}));
        } else {
            // Without confirmation 6 was in force as soon as it was set, and that call was cleared
            // above, so only the way back remains.
            EXPECT_EQ(calls, (std::vector<CallbackCall>{{"b", 2.7, 6.0, OptionChangeContext::Permanent}}));
        }
        EXPECT_EQ(saves, 1);
        const std::vector<OptionUpdate>& updates = config.get_updates();
        // Index 1 is "b". Its row has to be asked to show the value again, and other entries in
        // the queue are allowed.
        EXPECT_TRUE(std::any_of(updates.begin(), updates.end(), [](const OptionUpdate& update) {
            return update.option_index == 1 &&
                   std::find(update.kinds.begin(), update.kinds.end(), OptionUpdateKind::Value) != update.kinds.end();
        }));

        fs::remove(with_suffix(page_path_, ".temp"));
        config.set_option_value("b", 7.0);
        EXPECT_TRUE(config.apply_and_save());
        // The problem text describes the latest save, so a save that works has to empty it.
        EXPECT_EQ(config.get_save_problem(), "");
        EXPECT_EQ(json::parse(*read_text(page_path_))["b"], 7);
    }
}

TEST_F(OptionStoreFiles, TextThatIsNotUtf8IsAFailedWriteNotACrash) {
    write_text(page_path_, "previous");
    Config config("General", "general", false);
    config.add_string_option("s", "S", "", "");
    // These two bytes cannot occur in UTF-8. The JSON library throws by default when it has to
    // write such text, and the save has to turn that into a false result.
    config.set_option_value("s", std::string("\xff\xfe"));
    EXPECT_FALSE(config.apply_and_save());
    EXPECT_EQ(read_text(page_path_), "previous");
    // The failure must leave no temporary file behind.
    EXPECT_FALSE(fs::exists(with_suffix(page_path_, ".temp")));
}

// Runs in the death test's child: the file-size limit stands in for a full disk.
[[noreturn]] void save_under_a_file_size_limit(const fs::path& page_path) {
    // By default this signal ends a process that writes past the limit. Ignored, it lets the write
    // fail with an error, which is the path to be tested.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = 64;
    limit.rlim_max = 64;
    // The limit holds for the whole process and its hard part cannot be raised again without
    // privileges, so it must be set in the child and not in the test program.
    setrlimit(RLIMIT_FSIZE, &limit);
    Config config("General", "general", false);
    // The document is far longer than 64 bytes, so the write starts and then breaks off instead of
    // failing at the open.
    config.add_string_option("s", "S", "", std::string(100000, 'x'));
    const bool written = config.apply_and_save();
    // Checked here because the parent learns nothing but the exit code. The limit concerns
    // writing, so the files can still be read.
    const bool kept = read_text(page_path) == "previous" && read_text(with_suffix(page_path, ".bak")) == "older" &&
                      !fs::exists(with_suffix(page_path, ".temp"));
    std::exit(!written && kept ? 0 : 1);
}

// A write cut short fails, leaves the previous file and backup alone and removes the
// half-written ".temp".
TEST_F(OptionStoreFiles, AWriteCutShortLeavesThePreviousFiles) {
    // Both files are written by the parent before the child sets its limit.
    write_text(page_path_, "previous");
    write_text(with_suffix(page_path_, ".bak"), "older");
    // Exit code 0 means that the save reported its failure and all three file checks held.
    EXPECT_EXIT(save_under_a_file_size_limit(page_path_), ::testing::ExitedWithCode(0), "");
}

TEST(OptionStoreVersion, ToStringAndBack) {
    struct Case {
        trelic::Version version;
        const char* text;
        // False where the text is refused by from_string. Negative parts are printed with their
        // minus sign, but a minus in front of a number is not read back, as in "-1.0.5" and
        // "0.-20.0-rc".
        bool parses_back;
    };
    const Case cases[] = {
        {{1, 2, 3, ""}, "1.2.3", true},
        {{0, 4, 2, "-alpha"}, "0.4.2-alpha", true},
        {{10, 0, 65535, "+build.7"}, "10.0.65535+build.7", true},
        {{-1, 0, 5, ""}, "-1.0.5", false},
        {{0, -20, 0, "-rc"}, "0.-20.0-rc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.version.to_string(), c.text);
        trelic::Version back;
        ASSERT_EQ(trelic::Version::from_string(c.version.to_string(), back), c.parses_back);
        // After a refusal the contents of back are not looked at. The suffix is compared with its
        // leading sign, which belongs to it, as in "+build.7".
        if (c.parses_back) {
            EXPECT_EQ(back.major, c.version.major);
            EXPECT_EQ(back.minor, c.version.minor);
            EXPECT_EQ(back.patch, c.version.patch);
            EXPECT_EQ(back.suffix, c.version.suffix);
        }
    }
}

} // namespace
} // namespace option_store_files_test
