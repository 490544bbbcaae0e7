// The installer on real files in a temporary application folder: what each kind of
// dropped file stages, the messages of refused files, and finishing and cancelling.
#include "trelicui/mod_installer.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "missing_tool.h"
#include "mod_package_files.h"
#include "temp_folder.h"
#include "trelic/game_registry.h"
#include "trelic/mods/mod_context.h"

namespace mod_installer_test {

namespace fs = std::filesystem;

namespace {

// Native mod libraries carry the platform's suffix.
const std::string library_file = std::string("lib") + trelic::mods::native_library_suffix;
const std::string other_library_file = std::string("x") + trelic::mods::native_library_suffix;

class ModInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_config_path = trelic::get_config_path();
        trelic::register_config_path(folder.path() / "app");
        fs::create_directories(mods());
        fs::create_directories(dropped());
    }
    void TearDown() override {
        trelic::register_config_path(previous_config_path);
        // Incompatibilities registered by a test are lifted again.
        for (const std::string& id : registered_incompatible) {
            trelic::mods::register_mod_incompatibility(id, 0, {-1, -1, -1, {}});
        }
    }

    fs::path mods() const { return folder.path() / "app" / "mods"; }

    /// An archive the zip tool makes (deflating what it can) from the entries, written
    /// first into a scratch folder of their own; false when the tool fails.
    bool zip_tool_archive(const fs::path& archive, const test::ZipEntries& entries) {
        const fs::path work = folder.path() / "zip-work" / std::to_string(zips_made++);
        std::string names;
        for (const auto& [name, contents] : entries) {
            fs::create_directories((work / name).parent_path());
            test::write_text(work / name, contents);
            names += " '" + name + "'";
        }
        const std::string command = "cd '" + work.string() + "' && zip -q -X '" + archive.string() + "'" + names;
        const bool made = std::system(command.c_str()) == 0;
        fs::remove_all(work);
        return made;
    }
    /// A mod package made by the zip tool: its manifest and one file of code.
    bool zip_tool_package(const fs::path& archive, const std::string& id, const std::string& name,
                          const std::string& version) {
        return zip_tool_archive(archive, {{"mod.json", test::manifest_json(id, name, version)},
                                          {"mod_binary.bin", std::string(2000, 'c') + id}});
    }
    /// The package's bytes, made by the zip tool.
    std::string zip_tool_package_bytes(const std::string& id, const std::string& name, const std::string& version) {
        const fs::path scratch = folder.path() / ("package-" + std::to_string(zips_made) + ".zip");
        EXPECT_TRUE(zip_tool_package(scratch, id, name, version));
        std::string bytes = test::read_text(scratch);
        fs::remove(scratch);
        return bytes;
    }
    fs::path dropped() const { return folder.path() / "dropped"; }

    /// Every file under the temporary folder, relative to it, sorted.
    std::vector<std::string> all_files() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            if (entry.is_regular_file()) {
                files.push_back(fs::relative(entry.path(), folder.path()).string());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    void register_incompatible(const std::string& id, int32_t reason, trelic::Version version) {
        registered_incompatible.push_back(id);
        trelic::mods::register_mod_incompatibility(id, reason, version);
    }

    int zips_made = 0;
    test::TempFolder folder{"mod-installer-"};
    fs::path previous_config_path;
    std::vector<std::string> registered_incompatible;
    trelicui::ModInstaller::Result result;
    std::vector<std::string> errors;
};

TEST_F(ModInstallerTest, NewPackageIsStagedThenFinishedIntoPlace) {
    const fs::path source = dropped() / "m.tlm";
    test::write_text(source, test::mod_package_bytes("m_mod", "M Mod", "1.2.3-beta"));
    trelicui::start_mod_installation({source}, result);

    ASSERT_TRUE(result.error_messages.empty()) << result.error_messages.front();
    ASSERT_EQ(result.pending_installations.size(), 1u);
    const trelicui::ModInstaller::Installation& staged = result.pending_installations[0];
    EXPECT_EQ(staged.mod_id, "m_mod");
    EXPECT_EQ(staged.display_name, "M Mod");
    EXPECT_EQ(staged.version.to_string(), "1.2.3-beta");
    EXPECT_EQ(staged.mod_path, mods() / "m.tlm");
    EXPECT_FALSE(staged.needs_overwrite_confirmation);
    EXPECT_TRUE(fs::exists(mods() / "m.tlm.new"));
    EXPECT_FALSE(fs::exists(mods() / "m.tlm"));

    trelicui::finish_mod_installation(result, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(test::read_text(mods() / "m.tlm"), test::read_text(source));
    EXPECT_EQ(all_files(), (std::vector<std::string>{"app/mods/m.tlm", "dropped/m.tlm"}));
}

TEST_F(ModInstallerTest, ReplacingAnInstalledPackageAsksAndKeepsNoBackup) {
    test::write_text(mods() / "m.tlm", "old package");
    const fs::path source = dropped() / "m.tlm";
    test::write_text(source, test::mod_package_bytes("m_mod", "M Mod", "1.1.0"));
    trelicui::start_mod_installation({source}, result);
    ASSERT_EQ(result.pending_installations.size(), 1u);
    EXPECT_TRUE(result.pending_installations[0].needs_overwrite_confirmation);
    EXPECT_EQ(test::read_text(mods() / "m.tlm"), "old package"); // untouched until finished

    trelicui::finish_mod_installation(result, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(test::read_text(mods() / "m.tlm"), test::read_text(source));
    EXPECT_FALSE(fs::exists(mods() / "m.tlm.old"));
    EXPECT_FALSE(fs::exists(mods() / "m.tlm.new"));
}

TEST_F(ModInstallerTest, FailedRenameRestoresTheReplacedFile) {
    test::write_text(mods() / "m.tlm", "old package");
    const fs::path source = dropped() / "m.tlm";
    test::write_text(source, test::mod_package_bytes("m_mod", "M Mod", "1.1.0"));
    trelicui::start_mod_installation({source}, result);
    ASSERT_EQ(result.pending_installations.size(), 1u);
    fs::remove(mods() / "m.tlm.new"); // the staged file is gone when its rename comes

    trelicui::finish_mod_installation(result, errors);
    EXPECT_EQ(errors, (std::vector<std::string>{"Unable to rename m.tlm."}));
    EXPECT_EQ(test::read_text(mods() / "m.tlm"), "old package");
    EXPECT_FALSE(fs::exists(mods() / "m.tlm.old"));
}

// Each batch is refused with exactly these messages and leaves the mods folder empty
// once cancelled. The packages and containers are the zip tool's.
TEST_F(ModInstallerTest, RefusedBatchesReportEveryProblem) {
    if (std::system("command -v zip >/dev/null 2>&1") != 0) {
        SKIP_OR_FAIL_WITHOUT("the zip tool is missing (tools/install-deps.sh installs it)");
    }
    ASSERT_TRUE(zip_tool_package(dropped() / "good.tlm", "good", "Good", "1.0.0"));
    test::write_text(dropped() / other_library_file, "library");
    ASSERT_TRUE(zip_tool_archive(dropped() / "q.tlm", {{"mod.json", "{not json"}}));
    ASSERT_TRUE(
        zip_tool_archive(dropped() / "noid.tlm", {{"mod.json", R"({"game_id": "vantor", "display_name": "N"})"}}));
    ASSERT_TRUE(zip_tool_package(dropped() / "climb.tlm", "../outside", "Climb", "1.0.0"));
    ASSERT_TRUE(zip_tool_package(dropped() / "slash.tlm", "a/b", "Slash", "1.0.0"));
    ASSERT_TRUE(zip_tool_package(dropped() / "a.TLM", "upper", "Upper", "1.0.0"));
    test::write_text(dropped() / "text.tlm", "not a zip at all");
    ASSERT_TRUE(zip_tool_archive(dropped() / "only_lib.zip", {{library_file, "library"}}));
    ASSERT_TRUE(zip_tool_archive(dropped() / "bad_inner.zip", {{"inner.tlm", "not a zip"}}));
    ASSERT_TRUE(
        zip_tool_archive(dropped() / "deep.zip", {{"nowhere/d.tlm", zip_tool_package_bytes("d", "D", "1.0.0")}}));
    ASSERT_TRUE(zip_tool_archive(dropped() / "no_manifest.zip", {{"inner.tlm", test::stored_zip_bytes({{"x", "y"}})}}));
    ASSERT_TRUE(zip_tool_archive(dropped() / "windows_lib.zip",
                                 {{"w.tlm", zip_tool_package_bytes("w", "W", "1.0.0")}, {"w.dll", "other platform"}}));
    register_incompatible("old", 2, {-1, -1, -1, {}});
    ASSERT_TRUE(
        zip_tool_archive(dropped() / "old_inside.zip", {{"old.tlm", zip_tool_package_bytes("old", "Old", "1.0.0")}}));
    fs::create_directories(dropped() / "folder.tlm");
    const auto path = [this](const char* name) { return dropped() / name; };

    struct Case {
        const char* what;
        std::vector<fs::path> paths;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"a library beside a package refuses all",
         {path("good.tlm"), path(other_library_file.c_str())},
         {"The provided mod(s) must be installed without extracting the ZIP file(s). Please install the mod ZIP "
          "file(s) directly."}},
        {"a folder", {path("folder.tlm")}, {"folder.tlm is not a valid zip or mod."}},
        {"not a zip", {path("text.tlm")}, {"text.tlm is not a valid zip or mod."}},
        {"invalid manifest, and a valid package beside it",
         {path("good.tlm"), path("q.tlm")},
         {path("q.tlm").string() + " is not a mod."}},
        {"manifest without an id", {path("noid.tlm")}, {path("noid.tlm").string() + " is not a mod."}},
        {"ids that would name other folders",
         {path("climb.tlm"), path("slash.tlm")},
         {path("climb.tlm").string() + " is not a mod.", path("slash.tlm").string() + " is not a mod."}},
        {"the extension's case matters", {path("a.TLM")}, {"No mods found in a.TLM."}},
        {"the same package twice",
         {path("good.tlm"), path("good.tlm")},
         {"Unable to install good.tlm to mod directory."}},
        {"a container of a library alone", {path("only_lib.zip")}, {"No mods found in only_lib.zip."}},
        {"a container's package that is no zip",
         {path("bad_inner.zip")},
         {"Invalid mod (inner.tlm) in bad_inner.zip."}},
        {"a container's package in a folder the mods folder lacks",
         {path("deep.zip")},
         {"Unable to write to mod directory."}},
        {"a container's package without a manifest",
         {path("no_manifest.zip")},
         {"Invalid mod (inner.tlm) in no_manifest.zip."}},
        {"a container's incompatible package",
         {path("old_inside.zip")},
         {"Ignoring old.tlm for installation. This version of the mod is known to cause issues. Please update it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trelicui::start_mod_installation(c.paths, result);
        EXPECT_EQ(result.error_messages, c.messages);
        trelicui::cancel_mod_installation(result, errors);
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(fs::is_empty(mods()));
    }

    // Another platform's library is no native library here: it is ignored, not staged.
    trelicui::start_mod_installation({path("windows_lib.zip")}, result);
    EXPECT_TRUE(result.error_messages.empty());
    ASSERT_EQ(result.pending_installations.size(), 1u);
    EXPECT_TRUE(result.pending_installations[0].additional_files.empty());
    trelicui::cancel_mod_installation(result, errors);
    EXPECT_TRUE(fs::is_empty(mods()));
}

TEST_F(ModInstallerTest, ContainerEntriesLeavingTheModsFolderRefuseItWithNothingWritten) {
    const std::string package = test::mod_package_bytes("fine", "Fine", "1.0.0");
    for (const char* hostile : {"../escape.tlm", "/tmp/absolute.tlm", "sub/../../escape.tlm", "..\\escape.tlm"}) {
        SCOPED_TRACE(hostile);
        const fs::path container = dropped() / "hostile.zip";
        test::write_stored_zip(container, {{"fine.tlm", package}, {hostile, package}, {library_file, "library"}});
        const std::vector<std::string> before = all_files();
        trelicui::start_mod_installation({container}, result);
        EXPECT_EQ(result.error_messages,
                  (std::vector<std::string>{"hostile.zip holds files outside the mod directory."}));
        EXPECT_TRUE(result.pending_installations.empty());
        EXPECT_EQ(all_files(), before);
        EXPECT_FALSE(fs::exists("/tmp/absolute.tlm.new"));
    }
}

TEST_F(ModInstallerTest, TexturePackWithoutManifestIsNamedAfterItsFile) {
    test::write_stored_zip(dropped() / "p.vxz", {{"VEXO.JSON", "{}"}, {"tex/a.dds", "texels"}});
    test::write_stored_zip(dropped() / "nopack.vxz", {{"tex/a.dds", "texels"}});
    trelicui::start_mod_installation({dropped() / "p.vxz"}, result);
    ASSERT_EQ(result.pending_installations.size(), 1u);
    EXPECT_EQ(result.pending_installations[0].mod_id, "p");
    EXPECT_EQ(result.pending_installations[0].display_name, "p");
    EXPECT_EQ(result.pending_installations[0].version.to_string(), "0.0.0");
    EXPECT_TRUE(fs::exists(mods() / "p.vxz.new"));
    trelicui::cancel_mod_installation(result, errors);
    EXPECT_TRUE(fs::is_empty(mods()));

    trelicui::start_mod_installation({dropped() / "nopack.vxz"}, result);
    EXPECT_EQ(result.error_messages,
              (std::vector<std::string>{(dropped() / "nopack.vxz").string() + " is not a mod."}));
}

TEST_F(ModInstallerTest, IncompatibleVersionsAreIgnored) {
    register_incompatible("known", 1, {1, 2, 0, {}});
    struct Case {
        const char* version;
        bool refused;
    };
    for (const Case& c : {Case{"1.2.0", true}, Case{"1.1.9", true}, Case{"1.2.0-rc", true}, Case{"1.2.1", false}}) {
        SCOPED_TRACE(c.version);
        test::write_text(dropped() / "k.tlm", test::mod_package_bytes("known", "Known", c.version));
        trelicui::start_mod_installation({dropped() / "k.tlm"}, result);
        if (c.refused) {
            EXPECT_EQ(result.error_messages,
                      (std::vector<std::string>{
                          "Ignoring k.tlm for installation. This mod has already been integrated into the game"}));
        } else {
            EXPECT_TRUE(result.error_messages.empty());
        }
        trelicui::cancel_mod_installation(result, errors);
        EXPECT_TRUE(fs::is_empty(mods()));
    }
    register_incompatible("any", 3, {-1, -1, -1, {}});
    EXPECT_TRUE(trelic::mods::is_mod_incompatible("any", {9, 9, 9, {}}));
    register_incompatible("none", 0, {-1, -1, -1, {}});
    EXPECT_FALSE(trelic::mods::is_mod_incompatible("none", {0, 0, 0, {}}));
    EXPECT_EQ(trelic::mods::get_incompatibility_reason_text(0), "Reason is unknown");
}

// The zip tool makes the container, with deflated entries and a folder record.
TEST_F(ModInstallerTest, ContainerStagesItsPackagesWithTheFirstPackagesLibraries) {
    if (std::system("command -v zip >/dev/null 2>&1") != 0) {
        SKIP_OR_FAIL_WITHOUT("the zip tool is missing (tools/install-deps.sh installs it)");
    }
    const fs::path work = folder.path() / "work";
    fs::create_directories(work / "docs");
    test::write_text(work / "b.tlm", test::mod_package_bytes("b_mod", "B", "1.0.0"));
    test::write_text(work / "c.tlm", test::mod_package_bytes("c_mod", "C", "2.0.0"));
    test::write_text(work / library_file, std::string(4096, 'L'));
    test::write_text(work / "docs" / "readme.txt", "read me");
    test::write_text(mods() / library_file, "old library");
    const fs::path container = dropped() / "bundle.zip";
    const std::string command =
        "cd '" + work.string() + "' && zip -q -r '" + container.string() + "' b.tlm docs c.tlm " + library_file;
    ASSERT_EQ(std::system(command.c_str()), 0);

    trelicui::start_mod_installation({container}, result);
    ASSERT_TRUE(result.error_messages.empty()) << result.error_messages.front();
    ASSERT_EQ(result.pending_installations.size(), 2u);
    EXPECT_EQ(result.pending_installations[0].mod_id, "b_mod");
    EXPECT_EQ(result.pending_installations[0].additional_files, (std::vector<fs::path>{mods() / library_file}));
    EXPECT_TRUE(result.pending_installations[0].needs_overwrite_confirmation); // the library exists
    EXPECT_EQ(result.pending_installations[1].mod_id, "c_mod");
    EXPECT_TRUE(result.pending_installations[1].additional_files.empty());
    EXPECT_FALSE(result.pending_installations[1].needs_overwrite_confirmation);

    trelicui::finish_mod_installation(result, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(test::read_text(mods() / "b.tlm"), test::read_text(work / "b.tlm"));
    EXPECT_EQ(test::read_text(mods() / "c.tlm"), test::read_text(work / "c.tlm"));
    EXPECT_EQ(test::read_text(mods() / library_file), std::string(4096, 'L'));
    EXPECT_FALSE(fs::exists(mods() / "docs"));
}

// A name given twice, in one container or by two dropped files, is installed once from
// its first entry and said once; finishing then renames each file once.
TEST_F(ModInstallerTest, ANameGivenTwiceIsInstalledOnceAndSaidOnce) {
    const std::string first = test::mod_package_bytes("first", "First", "1.0.0");
    const std::string second = test::mod_package_bytes("second", "Second", "1.0.0");
    test::write_stored_zip(dropped() / "twice.zip", {{"dup.tlm", first},
                                                     {library_file, "library one"},
                                                     {"dup.tlm", second},
                                                     {library_file, "library two"},
                                                     {"dup.tlm", second}});
    test::write_stored_zip(dropped() / "again.zip", {{"dup.tlm", second}, {"other.tlm", second}});
    trelicui::start_mod_installation({dropped() / "twice.zip", dropped() / "again.zip"}, result);
    EXPECT_EQ(
        result.error_messages,
        (std::vector<std::string>{"twice.zip holds dup.tlm more than once; only the first is installed.",
                                  "twice.zip holds " + library_file + " more than once; only the first is installed.",
                                  "dup.tlm in again.zip is already installed from another file; it is skipped."}));
    ASSERT_EQ(result.pending_installations.size(), 2u);
    EXPECT_EQ(result.pending_installations[0].mod_id, "first");
    EXPECT_EQ(result.pending_installations[0].additional_files, (std::vector<fs::path>{mods() / library_file}));
    EXPECT_EQ(result.pending_installations[1].mod_path, mods() / "other.tlm");

    trelicui::finish_mod_installation(result, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(test::read_text(mods() / "dup.tlm"), first);
    EXPECT_EQ(test::read_text(mods() / library_file), "library one");
    EXPECT_EQ(test::read_text(mods() / "other.tlm"), second);
}

// A container of 2 MiB whose package inflates to 512 MiB (zeros, deflated by the zip
// tool) is refused from its directory: nothing of it is written.
TEST_F(ModInstallerTest, AContainerThatUnpacksFarBeyondItsSizeIsRefusedBeforeAnythingIsWritten) {
    if (std::system("command -v zip >/dev/null 2>&1") != 0) {
        SKIP_OR_FAIL_WITHOUT("the zip tool is missing (tools/install-deps.sh installs it)");
    }
    const fs::path work = folder.path() / "work";
    fs::create_directories(work);
    fs::resize_file((test::write_text(work / "big.tlm", ""), work / "big.tlm"), std::uintmax_t{512} << 20);
    const fs::path container = dropped() / "bomb.zip";
    const std::string command = "cd '" + work.string() + "' && zip -q -1 '" + container.string() + "' big.tlm";
    ASSERT_EQ(std::system(command.c_str()), 0);
    fs::remove_all(work);
    ASSERT_LT(fs::file_size(container), std::uintmax_t{4} << 20);

    trelicui::start_mod_installation({container}, result);
    EXPECT_EQ(result.error_messages,
              (std::vector<std::string>{
                  "bomb.zip would unpack to 512 MiB, more than a mod container may; nothing of it is installed."}));
    EXPECT_TRUE(result.pending_installations.empty());
    EXPECT_TRUE(fs::is_empty(mods()));
}

// On a mods folder with 1 MiB free, a package of 2 MiB, dropped or in a container, is
// refused for the space before anything is written. The folder is a file system of its
// own in a mount namespace of a child process.
TEST_F(ModInstallerTest, APackageTheDiskCannotHoldIsRefusedForTheSpace) {
    const fs::path mods_folder = mods();
    const test::ChildResult can_mount = test::run_in_child([&] {
        std::_Exit(::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           ::mount("tmpfs", mods_folder.c_str(), "tmpfs", 0, "size=1m") == 0
                       ? 0
                       : 77);
    });
    if (!can_mount.exited_with(0)) {
        GTEST_SKIP() << "no mount namespace for a small file system here";
    }
    std::mt19937 random(2);
    std::string padding(2 << 20, '\0');
    for (char& c : padding)
        c = static_cast<char>(random()); // stored, so that it is no smaller in the container
    test::write_stored_zip(dropped() / "big.tlm",
                           {{"mod.json", test::manifest_json("big", "Big", "1.0.0")}, {"pad.bin", padding}});
    test::write_stored_zip(dropped() / "holder.zip", {{"big.tlm", test::read_text(dropped() / "big.tlm")}});

    const test::ChildResult child = test::run_in_child([&] {
        ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
        ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
        ASSERT_EQ(::mount("tmpfs", mods_folder.c_str(), "tmpfs", 0, "size=1m"), 0);
        for (const char* dropped_name : {"big.tlm", "holder.zip"}) {
            SCOPED_TRACE(dropped_name);
            trelicui::ModInstaller::Result staged;
            trelicui::start_mod_installation({dropped() / dropped_name}, staged);
            EXPECT_EQ(staged.error_messages,
                      (std::vector<std::string>{std::string("Not enough free space in the mod directory to install ") +
                                                dropped_name + " (3 MiB needed)."}));
            EXPECT_TRUE(staged.pending_installations.empty());
            EXPECT_TRUE(fs::is_empty(mods_folder));
        }
    });
    EXPECT_TRUE(test::exited_with(child, 0));
}

TEST_F(ModInstallerTest, CancelRemovesOnlyTheStagedFiles) {
    test::write_text(mods() / "b.tlm", "installed");
    test::write_stored_zip(dropped() / "bundle.zip",
                           {{"b.tlm", test::mod_package_bytes("b_mod", "B", "1.0.0")}, {library_file, "library"}});
    trelicui::start_mod_installation({dropped() / "bundle.zip"}, result);
    ASSERT_EQ(result.pending_installations.size(), 1u);
    EXPECT_TRUE(fs::exists(mods() / (library_file + ".new")));
    trelicui::cancel_mod_installation(result, errors);
    EXPECT_EQ(all_files(), (std::vector<std::string>{"app/mods/b.tlm", "dropped/bundle.zip"}));
}

} // namespace

} // namespace mod_installer_test
