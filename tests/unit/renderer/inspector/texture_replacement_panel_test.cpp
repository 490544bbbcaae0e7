// The texture replacement panel driven through an ImGui context without a renderer,
// over a texture cache on a logging device whose packs are folders and archives in a
// temp folder; the file dialog answers from a script. The driver reads a '.' as the start
// of a new text row (its glyph sits lower), so shown paths are compared without extension.
#include "renderer/inspector/texture_replacement_panel.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/imgui_driver.h"
#include "../support/png_file_builder.h"
#include "../support/texture_cache_device.h"
#include "../support/zip_archive_builder.h"
#include "renderer/app/platform_services.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "temp_folder.h"

namespace texture_replacement_panel_test {
namespace {

namespace fs = std::filesystem;
using Vexo::ReplacementOperation;
using Vexo::ReplacementShift;

// Creates the missing folders, so a pack's root and its subfolders need no setup of their own.
// Binary mode keeps PNG and zip bytes from being changed by newline translation.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Two by two pixels at four bytes each make the 16 bytes passed in.
std::string png() {
    const std::vector<uint8_t> file = test::pngFile(2, 2, std::vector<uint8_t>(16, 0x80));
    return std::string(file.begin(), file.end());
}

// A database whose hash 0xaa is the file "a" (a.png beside it).
std::string database(uint32_t hashVersion, const std::string& path = "a") {
    // json::array is spelled out to keep the single texture inside a list. nlohmann::json turns a
    // braced list of pairs that start with a string into an object, which is how the inner braces
    // become the entry and its hashes.
    const nlohmann::json textures =
        nlohmann::json::array({{{"path", path}, {"hashes", {{"vexo", "00000000000000aa"}, {"rice", ""}}}}});
    return nlohmann::json{{"configuration", {{"configurationVersion", 3}, {"hashVersion", hashVersion}}},
                          {"textures", textures}}
        .dump(4);
}

// Each call records the filters it was given, so the length of that list is also the number of
// dialogs opened. Tests use an empty list to show that the panel refused before asking for a file.
class ScriptedImages : public Vexo::FileDialogBackend {
public:
    std::deque<fs::path> answers; // none left: cancelled
    std::vector<std::vector<Vexo::FileFilter>> filters;
    fs::path show(Kind, const std::vector<Vexo::FileFilter>& given) override {
        filters.push_back(given);
        fs::path answer = answers.empty() ? fs::path() : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return answer;
    }
};

// The order of the members matters. The cache is built from the workers and the library, the panel
// points at the cache, and the driver's callback uses the panel and the hash. Destruction runs the
// other way, so the driver goes first and the temp folder with the pack files goes last.
struct PanelWorld {
    test::TempFolder folder{"vexo-replacement-panel-"};
    test::TextureCacheWorkers workers;
    Vexo::ShaderLibrary library{false, false};
    Vexo::TextureCache cache{&workers.direct, &workers.copy, 1, &library};
    std::shared_ptr<ScriptedImages> dialogs = std::make_shared<ScriptedImages>();
    std::shared_ptr<Vexo::FileDialogBackend> previousDialogs = Vexo::FileDialog::setBackend(dialogs);
    // Read again on each frame and by entry() and entries(), so a test picks another texture just
    // by assigning it. The default is the hash that database() lists.
    uint64_t hash = 0xaa;
    // The three strings are the titles of the panel's popups, and the tests pass the same ones to
    // shown() and close().
    Vexo::TextureReplacementPanel panel{&cache, "Replace directory only", "Replace outdated", "Replace error"};
    test::ImGuiDriver driver{[this] { Vexo::drawTextureReplacementPanel(panel, hash, ReplacementShift::Half); }};

    ~PanelWorld() { Vexo::FileDialog::setBackend(previousDialogs); }

    // The path names both the database entry and the PNG beside it, so packs with different paths
    // can replace the same hash and still be told apart on screen. Version 5 is the one the panel
    // accepts; the outdated case passes 4.
    fs::path folderPack(const std::string& name, uint32_t hashVersion = 5, const std::string& path = "a") {
        const fs::path root = folder.path() / name;
        writeFile(root / "vexo.json", database(hashVersion, path));
        writeFile(root / (path + ".png"), png());
        return root;
    }
    // The same database and image as a default folder pack, in a single file. Any difference in
    // the panel's behaviour then comes from the kind of pack.
    fs::path archivePack(const std::string& name) {
        const fs::path path = folder.path() / (name + ".vxz");
        writeFile(path,
                  test::buildZip({test::storedEntry("vexo.json", database(5)), test::storedEntry("a.png", png())}));
        return path;
    }
    // Packs are handed over in the order given, which the test with two packs relies on to know
    // which was loaded last.
    bool load(std::vector<fs::path> packs) {
        std::vector<Vexo::PackSource> sources;
        for (const fs::path& pack : packs) {
            sources.push_back({pack, ""});
        }
        return cache.loadReplacementDirectories(sources);
    }
    ImGuiID item(const char* label) const { return test::ImGuiDriver::idIn(driver.testWindow()->ID, {}, label); }
    // True means the click was delivered, not that the widget reacted: pressing a disabled combo
    // also returns true, so tests check the effect separately.
    bool press(const char* label) { return driver.click(item(label), driver.testWindow()); }
    bool shown(const char* popup) const {
        ImGuiWindow* window = driver.window(popup);
        return window != nullptr && window->Active;
    }
    /// Presses the Close button of the open popup.
    bool close(const char* popup, const char* button) {
        // The popup needs a frame to be laid out before its button has a place to click.
        driver.frame();
        ImGuiWindow* window = driver.window(popup);
        return window != nullptr && driver.click(test::ImGuiDriver::idIn(window->ID, {}, button), window);
    }
    // Returns a copy, so the lock is needed only while the registry is read. at() throws if the
    // pack or the hash is absent; use entries() where the hash may be missing.
    Vexo::PackIndexEntry entry(size_t pack = 0) {
        std::lock_guard lock(cache.textureLock());
        return cache.map().replacementRegistry.packIndexes.at(pack).at(hash);
    }
    size_t entries(size_t pack = 0) {
        std::lock_guard lock(cache.textureLock());
        return cache.map().replacementRegistry.packIndexes.at(pack).count(hash);
    }
};

TEST(TextureReplacementPanel, ShowsTheHashInSixteenDigitsAndCopiesIt) {
    PanelWorld world;
    // A short value shows the padding: 1f is filled up with fourteen zeros. The copied text has
    // the same digits without the 0x prefix.
    world.hash = 0x1f;
    world.driver.frame();
    EXPECT_TRUE(world.driver.shows("Hash: 0x000000000000001f")) << world.driver.text();
    EXPECT_FALSE(world.driver.shows("Replacement:")) << "no pack replaces the hash";
    ASSERT_TRUE(world.press("Copy hash"));
    EXPECT_STREQ(ImGui::GetClipboardText(), "000000000000001f");
}

TEST(TextureReplacementPanel, WithoutAFolderPackReplaceExplainsAndTheEntryIsShownDisabled) {
    PanelWorld world;
    world.driver.frame();
    ASSERT_TRUE(world.press("Replace")); // nothing loaded
    world.driver.frame();
    EXPECT_TRUE(world.shown("Replace directory only"));
    ASSERT_TRUE(world.close("Replace directory only", "Close##replaceDirectoryOnly"));
    world.driver.frame();
    EXPECT_FALSE(world.shown("Replace directory only"));

    // A pack is now loaded and does replace the hash, but it is an archive, so the entry is
    // displayed while editing and replacing stay refused.
    ASSERT_TRUE(world.load({world.archivePack("archive")}));
    world.driver.frame();
    EXPECT_TRUE(world.driver.shows("Replacement: a"));
    EXPECT_TRUE(world.driver.shows("Properties can only be edited when loading a texture pack as a single directory"));
    // ImGui names the popup of a combo opened at the top level "##Combo_00", so that window
    // staying inactive after a press shows that the combo did not open.
    for (const char* combo : {"Shift", "Operation"}) {
        SCOPED_TRACE(combo);
        ASSERT_TRUE(world.press(combo));
        world.driver.frame();
        EXPECT_FALSE(world.shown("##Combo_00")) << "disabled";
    }
    ASSERT_TRUE(world.press("Replace"));
    world.driver.frame();
    EXPECT_TRUE(world.shown("Replace directory only"));
    EXPECT_TRUE(world.dialogs->filters.empty()) << "no file is asked for";
}

TEST(TextureReplacementPanel, AnOutdatedDatabaseIsRefusedEvenInAFolder) {
    PanelWorld world;
    // The pack is a folder, so the version alone must cause the refusal, and the popup has to be
    // the one for outdated databases.
    ASSERT_TRUE(world.load({world.folderPack("old", 4)}));
    world.driver.frame();
    ASSERT_TRUE(world.press("Replace"));
    world.driver.frame();
    EXPECT_TRUE(world.shown("Replace outdated"));
    EXPECT_FALSE(world.shown("Replace directory only"));
    EXPECT_TRUE(world.dialogs->filters.empty());
    ASSERT_TRUE(world.close("Replace outdated", "Close##replaceOutdated"));
    world.driver.frame();
    EXPECT_FALSE(world.shown("Replace outdated"));
}

TEST(TextureReplacementPanel, AnImageOfTheFolderReplacesTheHashAtOnceAndItsPropertiesAreEdited) {
    PanelWorld world;
    const fs::path pack = world.folderPack("pack");
    writeFile(pack / "textures" / "b.png", png());
    ASSERT_TRUE(world.load({pack}));
    // The database lists only 0xaa, so this hash starts without a replacement although the pack is
    // loaded. The image b.png is in the folder but no entry refers to it yet.
    world.hash = 0xbb;
    world.driver.frame();
    EXPECT_FALSE(world.driver.shows("Replacement:"));

    ASSERT_TRUE(world.press("Replace")); // cancelled: nothing happens
    ASSERT_EQ(world.dialogs->filters.size(), 1u);
    ASSERT_EQ(world.dialogs->filters[0].size(), 1u);
    EXPECT_EQ(world.dialogs->filters[0][0].description, "Image Files");
    EXPECT_EQ(world.dialogs->filters[0][0].extensions, "dds,png");
    EXPECT_EQ(world.entries(), 0u);

    // Through a path that is not canonical, as a dialog may return one.
    world.dialogs->answers.push_back(pack / "textures" / ".." / "textures" / "b.png");
    // The detour through ".." has to disappear: the entry is shown as "textures/b", relative to
    // the root of the pack.
    ASSERT_TRUE(world.press("Replace"));
    EXPECT_TRUE(world.driver.shows("Replacement: textures/b")) << "shown in the frame that replaced it";
    // Half is the shift the driver's callback passes to the panel, so a new entry starts from the
    // caller's value, while its operation starts as Auto.
    EXPECT_EQ(world.entry().declaredShift, ReplacementShift::Half);
    EXPECT_EQ(world.entry().declaredOperation, ReplacementOperation::Auto);
    EXPECT_FALSE(world.shown("Replace error"));

    // Opens a combo, waits a frame for its list, then clicks an item. The items' IDs are seeded
    // with their index, so the ID is rebuilt in the same two steps: the index hashed with the
    // popup's ID, then the label hashed with that result. A wrong index finds nothing even if the
    // label is right.
    const auto choose = [&](const char* combo, int index, const char* item) {
        if (!world.press(combo)) {
            return false;
        }
        world.driver.frame();
        ImGuiWindow* popup = world.driver.window("##Combo_00");
        return popup != nullptr &&
               world.driver.click(ImHashStr(item, 0, ImHashData(&index, sizeof(index), popup->ID)), popup);
    };
    ASSERT_TRUE(choose("Shift", 0, "None"));
    EXPECT_EQ(world.entry().declaredShift, ReplacementShift::None);
    ASSERT_TRUE(choose("Operation", 2, "Stall"));
    EXPECT_EQ(world.entry().declaredOperation, ReplacementOperation::Stall);
    // An explicit choice has to reach the operation in effect as well as the declared one.
    EXPECT_EQ(world.entry().operation, ReplacementOperation::Stall);
}

TEST(TextureReplacementPanel, AnImageBesideThePackIsPassedOnAsAParentPathThatTheCacheRefuses) {
    PanelWorld world;
    const fs::path pack = world.folderPack("pack");
    // Outside the pack's root, so seen from there the image is "../sibling/c.png".
    writeFile(world.folder.path() / "sibling" / "c.png", png());
    ASSERT_TRUE(world.load({pack}));
    world.hash = 0xcc;
    world.driver.frame();
    world.dialogs->answers.push_back(world.folder.path() / "sibling" / "c.png");
    ASSERT_TRUE(world.press("Replace"));
    world.driver.frame();
    EXPECT_FALSE(world.shown("Replace error")) << "a parent-directory path is a relative path";
    EXPECT_EQ(world.entries(), 0u) << "the pack's file system reads nothing outside it";
    EXPECT_FALSE(world.driver.shows("Replacement:"));
}

TEST(TextureReplacementPanel, OfTwoPacksThatReplaceTheHashTheLastLoadedIsShown) {
    PanelWorld world;
    // Both databases list 0xaa, each with its own path, so the path on screen tells which pack
    // won.
    ASSERT_TRUE(world.load({world.folderPack("first", 5, "first"), world.folderPack("second", 5, "second")}));
    world.driver.frame();
    EXPECT_TRUE(world.driver.shows("Replacement: second")) << world.driver.text();
    EXPECT_FALSE(world.driver.shows("Replacement: first"));
}

} // namespace
} // namespace texture_replacement_panel_test
