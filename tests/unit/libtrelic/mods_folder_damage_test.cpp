// The mods folder as a user may leave it: packages cut short or of other bytes, folders
// and links where a package should be, links that loop or lead to a pipe, manifests
// that are not files, the folder itself not a folder, and "mods.json" damaged. Each bad
// entry is reported as a mod that failed to open, or, when it is no file nor folder at
// all, skipped as no mod; the good mods beside it open, nothing blocks on a pipe and
// nothing the user left is changed. As root no permission denies a read, so unreadable
// entries are made with links that dangle or loop instead.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "file_stand_ins.h"
#include "missing_tool.h"
#include "temp_folder.h"
#include "trelic/game_registry.h"
#include "trelic/mods/mod_context.h"
#include "trelic/mods/mod_file_handle.h"

namespace mods_folder_damage_test {
namespace {

namespace fs = std::filesystem;
using trelic::mods::ModContext;
using trelic::mods::ModOpenError;

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_whole(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::string manifest(const std::string& id) {
    return R"({"game_id": "qev", "id": ")" + id + R"(", "display_name": "Mod )" + id +
           R"(", "version": "1.0.0", "authors": [], "minimum_trelic_version": "0.1.0"})";
}

// Runs `work` on its own thread and fails the test, instead of hanging it, when a
// pipe blocks it; the pipes under `folder` are then given a writer so it can end.
template <typename Work>
auto without_hanging(const fs::path& folder, Work work) {
    auto result = std::async(std::launch::async, work);
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked on a pipe";
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_fifo()) {
                ::close(::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK));
            }
        }
    }
    return result.get();
}

struct DamageCase {
    const char* name; // the entry in the mods folder
    const char* damage;
    void (*make)(const fs::path& entry, const fs::path& elsewhere, const std::string& good_package);
    std::optional<ModOpenError> expected; // none: skipped as no mod
};

const DamageCase damage_cases[] = {
    {"cut.tlm", "a package cut in half",
     [](const fs::path& entry, const fs::path&, const std::string& good) {
         write_file(entry, good.substr(0, good.size() / 2));
     },
     ModOpenError::InvalidZip},
    {"cut_end.tlm", "a package without its last byte",
     [](const fs::path& entry, const fs::path&, const std::string& good) {
         write_file(entry, good.substr(0, good.size() - 1));
     },
     ModOpenError::InvalidZip},
    {"text.tlm", "a package of other bytes",
     [](const fs::path& entry, const fs::path&, const std::string&) { write_file(entry, std::string(200, 'x')); },
     ModOpenError::InvalidZip},
    {"empty.tlm", "an empty package",
     [](const fs::path& entry, const fs::path&, const std::string&) { write_file(entry, ""); },
     ModOpenError::InvalidZip},
    {"folder.tlm", "a folder with no manifest where a package should be",
     [](const fs::path& entry, const fs::path&, const std::string&) { test::make_folder_stand_in(entry); },
     ModOpenError::NoManifest},
    {"dangling.tlm", "a link to nothing",
     [](const fs::path& entry, const fs::path& elsewhere, const std::string&) {
         fs::create_symlink(elsewhere / "gone.tlm", entry);
     },
     std::nullopt},
    {"loop.tlm", "a link to itself (unreadable)",
     [](const fs::path& entry, const fs::path&, const std::string&) { fs::create_symlink(entry, entry); },
     ModOpenError::FileError},
    {"pipe.tlm", "a FIFO with no writer",
     [](const fs::path& entry, const fs::path&, const std::string&) { test::make_fifo_stand_in(entry); }, std::nullopt},
    {"pipe_link.tlm", "a link to a FIFO with no writer",
     [](const fs::path& entry, const fs::path& elsewhere, const std::string&) {
         test::make_fifo_stand_in(elsewhere / "pipe");
         fs::create_symlink(elsewhere / "pipe", entry);
     },
     std::nullopt},
    {"zero.tlm", "a link to /dev/zero",
     [](const fs::path& entry, const fs::path&, const std::string&) { test::make_endless_device_stand_in(entry); },
     std::nullopt},
    {"folder_loop", "a link to itself where a loose mod's folder should be",
     [](const fs::path& entry, const fs::path&, const std::string&) { fs::create_symlink(entry.filename(), entry); },
     ModOpenError::FileError},
    {"manifest_cut", "a loose mod whose manifest is cut short",
     [](const fs::path& entry, const fs::path&, const std::string&) {
         const std::string text = manifest("manifest_cut");
         write_file(entry / "mod.json", text.substr(0, text.size() / 2));
     },
     ModOpenError::FailedToParseManifest},
    {"manifest_folder", "a loose mod whose manifest is a folder",
     [](const fs::path& entry, const fs::path&, const std::string&) { test::make_folder_stand_in(entry / "mod.json"); },
     ModOpenError::NoManifest},
    {"manifest_pipe", "a loose mod whose manifest is a FIFO with no writer",
     [](const fs::path& entry, const fs::path&, const std::string&) {
         fs::create_directories(entry);
         test::make_fifo_stand_in(entry / "mod.json");
     },
     ModOpenError::NoManifest},
    {"manifest_dangling", "a loose mod whose manifest is a link to nothing",
     [](const fs::path& entry, const fs::path& elsewhere, const std::string&) {
         fs::create_directories(entry);
         fs::create_symlink(elsewhere / "gone.json", entry / "mod.json");
     },
     ModOpenError::NoManifest},
    {"manifest_loop", "a loose mod whose manifest is a link to itself",
     [](const fs::path& entry, const fs::path&, const std::string&) {
         fs::create_directories(entry);
         fs::create_symlink("mod.json", entry / "mod.json");
     },
     ModOpenError::NoManifest},
};

class ModsFolderDamage : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("zip -v > /dev/null 2>&1") != 0) {
            SKIP_OR_FAIL_WITHOUT("the zip tool (apt-get install zip)");
        }
        write_file(source / "mod.json", manifest("zipped"));
        const std::string command = "cd '" + source.string() + "' && zip -q ../zipped.tlm mod.json";
        ASSERT_EQ(std::system(command.c_str()), 0);
        good_package = read_whole(folder.path() / "zipped.tlm");
        fs::create_directories(elsewhere);
    }

    test::TempFolder folder{"mods-damage-"};
    const fs::path source = folder.path() / "source";
    const fs::path mods = folder.path() / "mods";
    const fs::path elsewhere = folder.path() / "elsewhere";
    std::string good_package;
};

TEST_F(ModsFolderDamage, EachDamagedEntryFailsWithItsReasonAndTheGoodModsOpen) {
    write_file(mods / "zipped.tlm", good_package);
    write_file(mods / "loose" / "mod.json", manifest("loose"));
    write_file(elsewhere / "linked" / "mod.json", manifest("linked"));
    fs::create_directory_symlink(elsewhere / "linked", mods / "linked");
    for (const DamageCase& c : damage_cases) {
        c.make(mods / c.name, elsewhere, good_package);
    }
    std::map<std::string, std::string> before;
    for (const DamageCase& c : damage_cases) {
        before[c.name] = test::fingerprint(mods / c.name);
    }

    ModContext context;
    context.register_mod_game_id("qev");
    testing::internal::CaptureStdout();
    const std::vector<trelic::mods::ModOpenErrorDetails> failures =
        without_hanging(folder.path(), [&] { return context.scan_mod_folder(mods); });
    const std::string printed = testing::internal::GetCapturedStdout();

    std::map<std::string, ModOpenError> failed;
    for (const auto& failure : failures) {
        failed[failure.mod_path.filename().string()] = failure.error;
    }
    size_t failing = 0;
    for (const DamageCase& c : damage_cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.damage);
        if (c.expected) {
            failing++;
            ASSERT_TRUE(failed.contains(c.name)) << printed;
            EXPECT_EQ(static_cast<int>(failed[c.name]), static_cast<int>(*c.expected))
                << trelic::mods::error_to_string(failed[c.name]);
        } else {
            EXPECT_FALSE(failed.contains(c.name));
            EXPECT_NE(printed.find("Skipping non-mod " + std::string(c.name) + "\n"), std::string::npos) << printed;
            EXPECT_EQ(printed.find("Opening mod " + fs::path(c.name).stem().string() + "\n"), std::string::npos);
        }
        EXPECT_EQ(test::fingerprint(mods / c.name), before[c.name]);
    }
    EXPECT_EQ(failures.size(), failing);
    EXPECT_EQ(context.get_num_opened_mods(), 3u);
    for (const char* id : {"zipped", "loose", "linked"}) {
        EXPECT_TRUE(context.get_mod_details(id).has_value()) << id;
    }
    EXPECT_EQ(read_whole(mods / "zipped.tlm"), good_package);
}

// The folder itself: missing, or anything else that cannot be listed, is no mods at all
// and nothing said (start-up says when it cannot make the folder); no scan throws.
TEST_F(ModsFolderDamage, AModsFolderThatIsNoFolderOpensNothingQuietly) {
    const struct {
        const char* damage;
        void (*make)(const fs::path& mods);
        bool said;
    } cases[] = {
        {"missing", [](const fs::path&) {}, false},
        {"a file", [](const fs::path& mods) { write_file(mods, "not a folder"); }, false},
        {"a link to nothing", [](const fs::path& mods) { fs::create_symlink(mods.parent_path() / "gone", mods); },
         false},
        {"a link to itself (unreadable)", [](const fs::path& mods) { fs::create_symlink(mods, mods); }, false},
        {"a FIFO with no writer", [](const fs::path& mods) { test::make_fifo_stand_in(mods); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        fs::remove_all(mods);
        c.make(mods);
        const std::string before = test::fingerprint(mods);
        ModContext context;
        context.register_mod_game_id("qev");
        testing::internal::CaptureStdout();
        const auto failures = without_hanging(folder.path(), [&] { return context.scan_mod_folder(mods); });
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(context.get_num_opened_mods(), 0u);
        EXPECT_EQ(printed.find("Cannot read the mods folder " + mods.string() + ": ") != std::string::npos, c.said)
            << printed;
        EXPECT_EQ(test::fingerprint(mods), before);
    }
}

// A mods folder the program may not read is said, as nothing else would tell that its
// mods are there. Root reads any folder: the scan runs in a child that is "nobody".
TEST_F(ModsFolderDamage, AModsFolderThatMayNotBeReadIsSaid) {
    write_file(mods / "loose" / "mod.json", manifest("loose"));
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(mods, fs::perms::none);
    const fs::path mods_folder = mods;
    const test::ChildResult child = test::run_in_child([&] {
        if (::geteuid() == 0 && ::setuid(65534) != 0) {
            std::_Exit(77);
        }
        ModContext context;
        context.register_mod_game_id("qev");
        const auto failures = context.scan_mod_folder(mods_folder);
        std::fflush(stdout);
        std::_Exit(failures.empty() && context.get_num_opened_mods() == 0 ? 0 : 1);
    });
    fs::permissions(mods, fs::perms::owner_all);
    ASSERT_FALSE(child.exited_with(77)) << "no user to drop to";
    EXPECT_TRUE(test::exited_with(child, 0));
    EXPECT_EQ(child.out, "Cannot read the mods folder " + mods.string() + ": Permission denied\n");
}

// "mods.json" that cannot be read is as if it were not there: every mod keeps its
// default state; what stands at its name is left as it was.
TEST_F(ModsFolderDamage, ADamagedModsListLeavesEveryModInItsDefaultState) {
    write_file(mods / "loose" / "mod.json", manifest("loose"));
    const fs::path list = folder.path() / "mods.json";
    const struct {
        const char* damage;
        void (*make)(const fs::path& list);
    } cases[] = {
        {"cut short", [](const fs::path& list) { write_file(list, R"({"enabled_mods": [], "mod_ord)"); }},
        {"of other bytes", [](const fs::path& list) { write_file(list, std::string(64, '\xff')); }},
        {"a folder", test::make_folder_stand_in},
        {"a FIFO with no writer", test::make_fifo_stand_in},
        {"a link to /dev/zero", test::make_endless_device_stand_in},
        {"a link to itself (unreadable)", [](const fs::path& list) { fs::create_symlink(list, list); }},
        {"a 64 GiB sparse file", test::make_huge_sparse_stand_in},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        fs::remove_all(list);
        c.make(list);
        const std::string before = test::fingerprint(list);
        ModContext context;
        context.register_mod_game_id("qev");
        context.set_mods_json_path(list);
        testing::internal::CaptureStdout();
        context.scan_mod_folder(mods);
        testing::internal::GetCapturedStdout();
        without_hanging(folder.path(), [&] { context.apply_mods_json(); });
        EXPECT_TRUE(context.is_mod_enabled("loose")) << "enabled by default";
        EXPECT_EQ(test::fingerprint(list), before);
    }
}

// A mod's option file ("mod_config/<id>.json") that cannot be read leaves its options at
// their defaults; the mod opens, and what stands at the file's name is left as it was.
TEST_F(ModsFolderDamage, ADamagedOptionFileLeavesTheModsOptionsAtTheirDefaults) {
    const std::string with_option =
        manifest("opt").substr(0, manifest("opt").size() - 1) +
        R"(, "config_schema": {"options": [{"id": "b", "name": "B", "type": "Bool", "default": true}]}})";
    write_file(mods / "opt" / "mod.json", with_option);
    trelic::register_config_path(folder.path());
    const fs::path options = folder.path() / "mod_config" / "opt.json";
    const struct {
        const char* damage;
        void (*make)(const fs::path& path);
    } cases[] = {
        {"cut short", [](const fs::path& path) { write_file(path, R"({"mod_id": "opt", "storage": {"b": fa)"); }},
        {"a folder", test::make_folder_stand_in},
        {"a FIFO with no writer", test::make_fifo_stand_in},
        {"a link to /dev/zero", test::make_endless_device_stand_in},
        {"a link to itself (unreadable)", [](const fs::path& path) { fs::create_symlink(path, path); }},
        {"a 64 GiB sparse file", test::make_huge_sparse_stand_in},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        fs::remove_all(options.parent_path());
        fs::create_directories(options.parent_path());
        c.make(options);
        const std::string before = test::fingerprint(options);
        ModContext context;
        context.register_mod_game_id("qev");
        testing::internal::CaptureStdout();
        const auto failures = without_hanging(folder.path(), [&] { return context.scan_mod_folder(mods); });
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(context.get_mod_config_value("opt", "b"), trelic::config::OptionValue(true));
        EXPECT_EQ(test::fingerprint(options), before);
    }
    trelic::register_config_path({});
}

// A package cut while the program holds it open, as copying another version over it
// does: its files past the cut are not there, where reading them from the mapping
// raised SIGBUS. In a child, which the signal would end.
TEST_F(ModsFolderDamage, APackageCutWhileOpenFailsItsReadsAndTheProgramGoesOn) {
    std::string data(512 * 1024, '\0');
    for (size_t i = 0; i < data.size(); i++) {
        data[i] = static_cast<char>((i * 2654435761u) >> 13); // little for deflate to find
    }
    write_file(source / "data.bin", data);
    const fs::path package = folder.path() / "big.tlm";
    const std::string command = "cd '" + source.string() + "' && zip -q -0 ../big.tlm mod.json data.bin";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const test::ChildResult result = test::run_in_child([&] {
        ModOpenError error = ModOpenError::Good;
        trelic::mods::ZipModFileHandle handle(package, error);
        if (error != ModOpenError::Good) {
            std::exit(2);
        }
        fs::resize_file(package, 4096);
        bool exists = true;
        const std::vector<char> read = handle.read_file("data.bin", exists);
        bool manifest_exists = false;
        const std::vector<char> manifest_bytes = handle.read_file("mod.json", manifest_exists);
        std::exit(!exists && read.empty() && manifest_exists && !manifest_bytes.empty() ? 0 : 3);
    });
    EXPECT_TRUE(test::exited_with(result, 0,
                                  "^Mod package big.tlm: zip entry data.bin cannot be read: the file was cut short "
                                  "since it was opened; it is skipped.\n$"));
}

} // namespace
} // namespace mods_folder_damage_test
