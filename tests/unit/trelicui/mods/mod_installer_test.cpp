// The installer on real files in a temporary application folder: what each kind of
// dropped file stages, the messages of refused files, and finishing and cancelling.
#include "trelicui/mod_installer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
// once cancelled.
TEST_F(ModInstallerTest, RefusedBatchesReportEveryProblem) {
    test::write_text(dropped() / "good.tlm", test::mod_package_bytes("good", "Good", "1.0.0"));
    test::write_text(dropped() / other_library_file, "library");
    test::write_text(dropped() / "q.tlm", test::stored_zip_bytes({{"mod.json", "{not json"}}));
    test::write_text(dropped() / "noid.tlm",
                     test::stored_zip_bytes({{"mod.json", R"({"game_id": "vantor", "display_name": "N"})"}}));
    test::write_text(dropped() / "climb.tlm", test::mod_package_bytes("../outside", "Climb", "1.0.0"));
    test::write_text(dropped() / "slash.tlm", test::mod_package_bytes("a/b", "Slash", "1.0.0"));
    test::write_text(dropped() / "a.TLM", test::mod_package_bytes("upper", "Upper", "1.0.0"));
    test::write_text(dropped() / "text.tlm", "not a zip at all");
    test::write_text(dropped() / "only_lib.zip", test::stored_zip_bytes({{library_file, "library"}}));
    test::write_text(dropped() / "bad_inner.zip", test::stored_zip_bytes({{"inner.tlm", "not a zip"}}));
    test::write_text(dropped() / "deep.zip", test::stored_zip_bytes({{"nowhere/d.tlm", test::mod_package_bytes(
                                                                                          "d", "D", "1.0.0")}}));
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trelicui::start_mod_installation(c.paths, result);
        EXPECT_EQ(result.error_messages, c.messages);
        trelicui::cancel_mod_installation(result, errors);
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(fs::is_empty(mods()));
    }
}

TEST_F(ModInstallerTest, ContainerEntriesLeavingTheModsFolderRefuseItWithNothingWritten) {
    const std::string package = test::mod_package_bytes("fine", "Fine", "1.0.0");
    for (const char* hostile : {"../escape.tlm", "/tmp/absolute.tlm", "sub/../../escape.tlm", "..\\escape.tlm"}) {
        SCOPED_TRACE(hostile);
        const fs::path container = dropped() / "hostile.zip";
        test::write_stored_zip(container, {{"fine.tlm", package}, {hostile, package}, {library_file, "library"}});
        const std::vector<std::string> before = all_files();
        trelicui::start_mod_installation({container}, result);
        EXPECT_EQ(result.error_messages, (std::vector<std::string>{"hostile.zip holds files outside the mod directory."}));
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
