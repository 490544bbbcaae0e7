/*
 * Exercises the renderer's platform helpers: loading shared libraries, deriving user paths, file
 * dialogs and render hooks. The library tests check both the returned result and the exact text on
 * stderr, which linesOf splits where the number of messages matters. The dialog tests put a
 * scripted back end in place of the real one and then read back what it was asked. Dialog back
 * end, open flag and hooks are state shared by the whole process, so a test that changes the back
 * end or the hooks puts them back before it ends.
 */
#include "renderer/app/platform_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoped_env.h"
#include "temp_folder.h"

namespace platform_services_test {
namespace {

using Vexo::DynamicLibrary;
using Vexo::FileDialogBackend;
using Vexo::FileFilter;
using GraphicsAPI = Vexo::UserConfiguration::GraphicsAPI;

// Splits at newlines without adding an empty entry for a final one: "a\nb\n" gives "a" and "b",
// while an empty line in the middle is kept. For a last line with no newline, find returns npos,
// and substr cuts the oversized length off at the end of the text.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST(DynamicLibraries, AMissingRequiredLibraryStopsTheLoadingAtOnce) {
    test::TempFolder folder("vexo-libraries-");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Vexo::loadDynamicLibrariesFrom(folder.path(), Vexo::dynamicLibraryTable()));
    const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u); // the second library is not tried
    // The expected path comes from the table's first entry, so reordering or renaming the
    // libraries does not break the test.
    const std::string first = (folder.path() / Vexo::dynamicLibraryTable().front().fileName).string();
    EXPECT_EQ(lines[0], "LoadLibraryW with path " + first + " failed with error code 0x2");
}

TEST(DynamicLibraries, PresentLibrariesLoadAndOptionalOnesMayBeMissing) {
    // The first entry has to exist on the machine running the test, in the folder passed below.
    // The second is absent on purpose: being optional, it must neither fail the load nor print
    // anything.
    const std::vector<DynamicLibrary> table = {{"libm.so.6", true}, {"libvexo-absent.so", false}};
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Vexo::loadDynamicLibrariesFrom("/lib/x86_64-linux-gnu", table));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DynamicLibraries, OnlyDirect3D12NeedsTheShaderCompilers) {
    // The test program's folder holds no shader compilers.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Vexo::loadDynamicLibraries(GraphicsAPI::Vulkan));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // GoogleTest allows one stderr capture at a time, so the Vulkan capture is read, and thereby
    // ended, before this one begins.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Vexo::loadDynamicLibraries(GraphicsAPI::D3D12));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("LoadLibraryW with path "), std::string::npos) << errors;
    EXPECT_NE(errors.find("libdxil.so failed"), std::string::npos) << errors;
}

TEST(UserPaths, FilesAreDerivedFromTheBaseAndAnEmptyBaseKeepsThem) {
    Vexo::UserPaths paths;
    EXPECT_TRUE(paths.isEmpty());
    paths.set("/data/vexo");
    EXPECT_EQ(paths.gamesPath, "/data/vexo/games");
    EXPECT_EQ(paths.userConfigPath, "/data/vexo/vexo.json");
    EXPECT_EQ(paths.imguiPath, "/data/vexo/vexo-imgui.ini");
    EXPECT_EQ(paths.logPath, "/data/vexo/vexo.log");
    // Only the base becomes empty here. The derived paths keep their last values, so isEmpty
    // cannot be judged from them.
    paths.set("");
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_EQ(paths.userConfigPath, "/data/vexo/vexo.json");
    EXPECT_EQ(paths.imguiPath, "/data/vexo/vexo-imgui.ini");
}

TEST(UserPaths, TheDataFolderIsTheApplicationsFolderInTheUsersDataFolder) {
    {
        // The inner block ends this override before the next one on the same variable begins.
        test::ScopedEnv local("LOCALAPPDATA", "/users/ana/AppData/Local");
        EXPECT_EQ(Vexo::UserPaths::detectDataPath("vexo"), "/users/ana/AppData/Local/vexo");
    }
    test::ScopedEnv local("LOCALAPPDATA", nullptr);
    test::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    test::ScopedEnv home("HOME", nullptr);
    // With none of the three variables set, the result is empty and not a relative "vexo".
    EXPECT_EQ(Vexo::UserPaths::detectDataPath("vexo"), "");
}

// Plays back prepared answers in order and records each request. Every dialog shown needs its own
// entry in answers, because show reads the front without checking for an empty list.
class ScriptedDialogs : public FileDialogBackend {
public:
    struct Shown {
        Kind kind;
        std::vector<FileFilter> filters;
        bool openFlag;
    };
    std::vector<std::filesystem::path> answers;
    std::vector<Shown> shown;

    std::filesystem::path show(Kind kind, const std::vector<FileFilter>& filters) override {
        // The flag is sampled during the call, the only moment at which the test can see it
        // raised; it is down again by the time the test checks it at the end.
        shown.push_back({kind, filters, Vexo::FileDialog::dialogOpen.load()});
        std::filesystem::path answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

TEST(FileDialog, DialogsGoThroughTheBackEndWithTheOpenFlagRaised) {
    auto scripted = std::make_shared<ScriptedDialogs>();
    scripted->answers = {"/packs", "/a/presets.json", ""};
    const auto previous = Vexo::FileDialog::setBackend(scripted);
    Vexo::FileDialog::initialize();
    const std::vector<FileFilter> json = {{"JSON", "json"}};
    EXPECT_EQ(Vexo::FileDialog::getDirectoryPath(), "/packs");
    EXPECT_EQ(Vexo::FileDialog::getOpenFilename(json), "/a/presets.json");
    EXPECT_EQ(Vexo::FileDialog::getSaveFilename(json), ""); // cancelled
    Vexo::FileDialog::finish();
    // The earlier back end returns before the assertions, since a failing ASSERT leaves the test
    // at once and would otherwise leave the scripted one installed for later tests.
    Vexo::FileDialog::setBackend(previous);

    // Must be fatal: the lines below index three records.
    ASSERT_EQ(scripted->shown.size(), 3u);
    EXPECT_EQ(scripted->shown[0].kind, FileDialogBackend::Kind::Directory);
    EXPECT_EQ(scripted->shown[1].kind, FileDialogBackend::Kind::Open);
    EXPECT_EQ(scripted->shown[2].kind, FileDialogBackend::Kind::Save);
    EXPECT_EQ(scripted->shown[2].filters.at(0).extensions, "json");
    for (const auto& shown : scripted->shown) {
        EXPECT_TRUE(shown.openFlag);
    }
    EXPECT_FALSE(Vexo::FileDialog::dialogOpen.load());
}

TEST(FileDialog, TheDesktopDialogIsAskedForWithAnArgumentList) {
    using Args = std::vector<std::string>;
    // A folder choice drops the filters it is given.
    EXPECT_EQ(Vexo::zenityArguments(FileDialogBackend::Kind::Directory, {{"JSON", "json"}}),
              (Args{"zenity", "--file-selection", "--directory"}));
    EXPECT_EQ(Vexo::zenityArguments(FileDialogBackend::Kind::Open, {}), (Args{"zenity", "--file-selection"}));
    // The extension list ".png; jpg,," is split at semicolons and commas, loses its spaces and
    // leading dot, and its empty pieces vanish, leaving *.png and *.jpg. A lone "*" becomes *.*.
    // The filter name keeps its "; $(x)" unchanged inside a single argument.
    EXPECT_EQ(Vexo::zenityArguments(FileDialogBackend::Kind::Save, {{"Images", ".png; jpg,,"}, {"All; $(x)", "*"}}),
              (Args{"zenity", "--file-selection", "--save", "--file-filter=Images | *.png *.jpg",
                    "--file-filter=All; $(x) | *.*"}));
}

TEST(RenderHooks, TheRegisteredHooksAreHandedOut) {
    // Static, so that the lambdas can change it without capturing anything.
    static int calls = 0;
    const Vexo::RenderInitHook init = [](pravik::RenderInterface*, pravik::RenderDevice*) { ++calls; };
    const Vexo::RenderDeinitHook deinit = [] { calls += 10; };
    EXPECT_EQ(Vexo::getRenderInitHook(), nullptr);
    Vexo::setRenderHooks(init, nullptr, deinit);
    Vexo::getRenderInitHook()(nullptr, nullptr);
    Vexo::getRenderDeinitHook()();
    // One init call adds 1 and one deinit call adds 10, so 11 shows that each getter returned its
    // own hook.
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(Vexo::getRenderDrawHook(), nullptr);
    // Clearing the hooks restores the state that the first expectation of this test relies on.
    Vexo::setRenderHooks(nullptr, nullptr, nullptr);
    EXPECT_EQ(Vexo::getRenderInitHook(), nullptr);
}

} // namespace
} // namespace platform_services_test
