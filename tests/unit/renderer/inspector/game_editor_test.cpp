// The game editor's window driven through an ImGui context without a renderer: each
// drawing is followed by the application of its changes, as the editor's own drawing
// does, against an application (not set up) with the resources its threads share and,
// for the Textures tab, a texture cache on a logging device with packs in a temp folder.
#include "renderer/inspector/game_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/imgui_driver.h"
#include "../support/texture_cache_device.h"
#include "../support/zip_archive_builder.h"
#include "renderer/app/application.h"
#include "renderer/app/platform_services.h"
#include "renderer/app/present_queue.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"
#include "temp_folder.h"

namespace game_editor_test {
namespace {

using Vexo::UserConfiguration;

// With both switches off the application keeps its built-in settings, so the tests do not depend
// on a configuration stored on the machine.
Vexo::ApplicationConfiguration noFiles() {
    Vexo::ApplicationConfiguration config;
    config.detectDataPath = false;
    config.useConfigurationFile = false;
    return config;
}

// Wires an application, a state and an editor together and draws the editor once per driver frame.
// The order of the members matters: the state takes pointers to mi and rdram, and the driver's
// callback uses everything declared above it, so the driver comes last and is destroyed first.
class EditorWorld {
public:
    EditorWorld() : rdram(0x800000), application(Vexo::ApplicationCore{}, noFiles()), state(rdram.data(), &mi, [] {}) {
        application.sharedResources = std::make_unique<Vexo::SharedResources>();
        Vexo::SharedResources& shared = *application.sharedResources;
        // The two flags start as "nothing changed, everything applied". A change made through the
        // editor flips both, which is how the tests recognise that the configuration was handed
        // over.
        shared.userConfigChanged = false;
        shared.userConfigApplied = true;
        // The state reaches the configurations through pointers into the application, so a control
        // edits application.userConfig itself, while the shared copies change only when the
        // changes are applied.
        state.core.application = &application;
        state.core.userConfig = &application.userConfig;
        state.core.emulatorConfig = &application.emulatorConfig;
        state.core.enhancementConfig = &application.enhancementConfig;
        state.core.shared = &shared;
        device.capabilities.sampleLocations = true;
        // Each set bit is a supported sample count. Colour has 15 and depth has 7, so the counts
        // common to both are 1, 2 and 4, and the antialiasing list must end at 4X.
        device.colorSampleCounts = 1 | 2 | 4 | 8;
        device.depthSampleCounts = 1 | 2 | 4; // no 8 samples for depth
        // Tall enough that every control of the Configuration tab is on screen.
        ImGui::GetIO().DisplaySize = ImVec2(1400.0f, 1600.0f);
        // A new window sizes itself to its content over its first two frames.
        driver.frame();
        driver.frame();
    }

    /// The editor window's item `label` on the tab `tab`.
    ImGuiID tabItem(const char* tab, const char* label) const {
        // ImGui hashes an item's label on top of the scopes around it, here window, tab bar and
        // tab, so the tab's name and the label must match the drawn texts exactly.
        return test::ImGuiDriver::idIn(editorWindow()->ID, {"##tabs", tab}, label);
    }
    ImGuiWindow* editorWindow() const { return driver.window("Game editor"); }
    // ImGui names combo popups by their nesting depth, not by their label, so every combo opened
    // directly from a window uses this same window. It can still exist after the popup closed, so
    // its presence alone does not mean that a combo is open.
    ImGuiWindow* comboPopup() const { return driver.window("##Combo_00"); }
    /// Item `index` of an open ImGui::Combo, which scopes each item by its index.
    ImGuiID comboItem(int index, const char* label) const {
        // Repeats what pushing an integer ID does: the bytes of the index are hashed with the
        // popup's ID as seed, and the label is hashed on top. A wrong index therefore gives an ID
        // that no item has, even when the label is right.
        return ImHashStr(label, 0, ImHashData(&index, sizeof(index), comboPopup()->ID));
    }
    /// Opens the combo `label` of the tab `tab` (Configuration unless said); the popup
    /// takes its place in the frame after it opened.
    bool open(const char* label, const char* tab = "Configuration") {
        // A disabled or hidden control cannot be clicked, so a false result here also serves the
        // tests as proof that a combo is not available.
        if (!driver.click(tabItem(tab, label), editorWindow())) {
            return false;
        }
        driver.frame();
        // The Active check tells a popup drawn in this frame from one left over from an earlier
        // combo.
        return comboPopup() != nullptr && comboPopup()->Active;
    }
    /// Opens the combo `label` of the tab `tab` and chooses the item.
    bool choose(const char* label, int index, const char* item, const char* tab = "Configuration") {
        // The second click is tried only once the popup is known to be open, since comboItem reads
        // the popup's ID.
        return open(label, tab) && driver.click(comboItem(index, item), comboPopup());
    }
    /// A size for the editor window (the mouse scans the whole window to find an item:
    /// the Textures tab's rows of buttons need width, not height).
    void resize(float width, float height) {
        // The size is set from outside the drawing, so a frame has to follow before items are
        // looked for at their new places.
        ImGui::SetWindowSize("Game editor", ImVec2(width, height));
        driver.frame();
    }
    bool showTab(const char* tab) {
        // The tab button belongs to the tab bar itself, so its path stops at "##tabs", whereas the
        // items on the tab have the tab's name in their path too.
        return driver.click(test::ImGuiDriver::idIn(editorWindow()->ID, {"##tabs"}, tab), editorWindow());
    }
    bool press(const char* tab, const char* button) { return driver.click(tabItem(tab, button), editorWindow()); }

    uint32_t mi = 0;
    std::vector<uint8_t> rdram;
    Vexo::Application application;
    Vexo::State state;
    Vexo::GameEditor editor;
    Vexo::GameEditorDevice device;
    Vexo::GameEditorChanges seen; // every change of every drawing so far
    test::ImGuiDriver driver{[this] {
        // The sample count has to be read before drawWindow, because a control changes the user
        // configuration in place while it is drawn. Read afterwards, it would be the new count,
        // and applyChanges could not tell that it had changed.
        const int32_t sampleCountBefore = application.userConfig.msaaSampleCount();
        const Vexo::GameEditorChanges changes = editor.drawWindow(state, device);
        Vexo::GameEditor::applyChanges(state, changes, sampleCountBefore);
        // The flags are accumulated, so a change stays visible to a test although the frames after
        // it report nothing new.
        seen.userConfig |= changes.userConfig;
        seen.discardFramebuffers |= changes.discardFramebuffers;
        seen.enhancementConfig |= changes.enhancementConfig;
        seen.emulatorConfig |= changes.emulatorConfig;
    }};
};

TEST(GameEditorConfiguration, AChangedControlCopiesTheConfigurationAndOnlyPictureShapeOnesDiscardFramebuffers) {
    struct Case {
        const char* combo;
        int index;
        const char* item;
        bool discards;
    };
    const Case cases[] = {
        {"Resolution Mode", 2, "Manual", true},
        {"Aspect Ratio Mode", 1, "Expand", true},
        {"Filtering", 1, "Linear", false},
        {"Upscale 2D Mode", 2, "All", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        // Every case gets its own world, because the shared flags and the save request would
        // otherwise remain set from the case before.
        EditorWorld world;
        ASSERT_TRUE(world.choose(c.combo, c.index, c.item));
        const Vexo::SharedResources& shared = *world.application.sharedResources;
        EXPECT_TRUE(shared.userConfigChanged);
        EXPECT_FALSE(shared.userConfigApplied);
        // The resolution and aspect ratio modes ask for the framebuffers to be discarded;
        // filtering and 2D upscaling are handed over without that.
        EXPECT_EQ(shared.discardFramebuffersOnUserConfigChange, c.discards);
        // Besides the hand-over to the other threads, a user change also requests that the
        // configuration be saved, through a bit in the developer flags.
        EXPECT_NE(world.state.developerFlags[0] & Vexo::State::SaveUserConfigRequest, 0u);
        EXPECT_FALSE(world.seen.enhancementConfig);
        EXPECT_FALSE(world.seen.emulatorConfig);
    }
    EditorWorld world;
    ASSERT_TRUE(world.choose("Resolution Mode", 2, "Manual"));
    // The loop checked only flags; this checks that the chosen value itself arrived in the shared
    // copy.
    EXPECT_EQ(world.application.sharedResources->userConfig.resolution, UserConfiguration::Resolution::Manual);

    // Render targets made from now on follow the hardware-resolve switch at once.
    Vexo::ShaderLibrary library(false, true);
    // The switch is checked on the library itself and right after the choice, with no thread
    // running that could take over the shared configuration.
    world.state.core.shaderLibrary = &library;
    ASSERT_TRUE(world.choose("Hardware Resolve", 0, "Disabled"));
    EXPECT_FALSE(library.hardwareResolve);
    ASSERT_TRUE(world.choose("Hardware Resolve", 2, "Automatic"));
    EXPECT_TRUE(library.hardwareResolve);
}

TEST(GameEditorConfiguration, ATypedMultiplierIsClampedInTheSameDrawing) {
    EditorWorld world;
    // The multiplier control is drawn only in Manual mode, so the mode is set directly and a frame
    // is drawn before the control is clicked.
    world.application.userConfig.resolution = UserConfiguration::Resolution::Manual;
    world.driver.frame();
    ASSERT_TRUE(world.driver.click(world.tabItem("Configuration", "Resolution Multiplier"), world.editorWindow()));
    world.driver.type("50");
    EXPECT_EQ(world.application.userConfig.resolutionMultiplier, 32.0);
    // The shared copy holds 32 as well, so the typed 50 is limited before the configuration is
    // copied and not just in the application's own record.
    EXPECT_EQ(world.application.sharedResources->userConfig.resolutionMultiplier, 32.0);
    EXPECT_TRUE(world.application.sharedResources->discardFramebuffersOnUserConfigChange);

    // Hidden while the mode is not Manual.
    world.application.userConfig.resolution = UserConfiguration::Resolution::Original;
    world.driver.parkMouse();
    // Hovering fails when no item with this ID is found in the window, which is how the tests
    // establish that a control is absent or disabled.
    EXPECT_FALSE(world.driver.hover(world.tabItem("Configuration", "Resolution Multiplier"), world.editorWindow()));
}

TEST(GameEditorConfiguration, MetalIsRefusedInTheFrameItIsChosenAndStoredAsAutomatic) {
    EditorWorld world;
    world.driver.frame();
    ASSERT_TRUE(world.choose("Graphics API", 2, "Metal"));
    // The message belongs to the frame of the choice only. The stored value is already Automatic
    // when that frame ends, so the next frame has nothing to complain about and the message goes
    // away.
    EXPECT_TRUE(world.driver.shows("This API is not available on this platform!"));
    EXPECT_EQ(world.application.userConfig.graphicsAPI, UserConfiguration::GraphicsAPI::Automatic);
    world.driver.frame();
    EXPECT_FALSE(world.driver.shows("This API is not available on this platform!"));
}

TEST(GameEditorConfiguration, ColorFormatAwayFromTheFirstSeenAsksForARestartAndBackDoesNot) {
    EditorWorld world;
    // The editor compares the colour format with the first one it saw, so a frame must be drawn
    // before the format changes.
    world.driver.frame();
    // The start of the message: the window's width may cut its end.
    const std::string restart = "You must restart the application";
    // The overlay's API is the one chosen: the Graphics API line says nothing.
    world.application.userConfig.graphicsAPI = UserConfiguration::GraphicsAPI::Vulkan;
    world.driver.frame();
    EXPECT_FALSE(world.driver.shows(restart));
    ASSERT_TRUE(world.choose("Color Format", 1, "High"));
    EXPECT_TRUE(world.driver.shows(restart));
    // The format goes from Automatic to High and back. The message disappears because the
    // comparison is with the first value; a comparison with the previous one would still find a
    // difference here.
    ASSERT_TRUE(world.choose("Color Format", 2, "Automatic"));
    EXPECT_FALSE(world.driver.shows(restart));
}

TEST(GameEditorConfiguration, AntialiasingListsOnlyCountsBothFormatsHaveAndIsOffWithoutSampleLocations) {
    EditorWorld world;
    world.driver.frame();
    ASSERT_TRUE(world.open("Antialiasing"));
    ImGuiWindow* popup = world.comboPopup();
    // The items of this list are identified by their label directly under the popup, without an
    // index, so comboItem does not apply. The 8X item must be missing because depth lacks that
    // count.
    EXPECT_FALSE(world.driver.hover(ImHashStr("MSAA 8X", 0, popup->ID), popup));
    ASSERT_TRUE(world.driver.click(ImHashStr("MSAA 4X", 0, popup->ID), popup));
    EXPECT_EQ(world.application.userConfig.antialiasing, UserConfiguration::Antialiasing::MSAA4X);
    EXPECT_EQ(world.application.sharedResources->userConfig.antialiasing, UserConfiguration::Antialiasing::MSAA4X);
    // The new sample count reaches the shared configuration, but it does not raise the request to
    // discard the framebuffers.
    EXPECT_FALSE(world.application.sharedResources->discardFramebuffersOnUserConfigChange);

    EditorWorld without;
    // Without sample locations the combo is disabled whatever the sample counts say, so clicking
    // it opens nothing.
    without.device.capabilities.sampleLocations = false;
    without.driver.frame();
    EXPECT_FALSE(without.open("Antialiasing"));
}

TEST(GameEditorConfiguration, OnlyTheFourPropagatedEnhancementsCopyTheEnhancementConfiguration) {
    EditorWorld world;
    world.driver.frame();
    const bool forceBranch = world.application.enhancementConfig.f3dexForceBranch;
    ASSERT_TRUE(world.driver.click(world.tabItem("Configuration", "Force Branch"), world.editorWindow()));
    EXPECT_NE(world.application.enhancementConfig.f3dexForceBranch, forceBranch);
    // The application's own record has changed while the shared one still has the old value: this
    // switch alone does not trigger a copy. The new value travels only when a propagated control,
    // Scale LOD below, copies the whole record.
    EXPECT_EQ(world.application.sharedResources->enhancementConfig.f3dexForceBranch, forceBranch);
    EXPECT_FALSE(world.seen.enhancementConfig);
    EXPECT_FALSE(world.seen.userConfig);

    ASSERT_TRUE(world.driver.click(world.tabItem("Configuration", "Scale LOD"), world.editorWindow()));
    const Vexo::EnhancementConfiguration& shared = world.application.sharedResources->enhancementConfig;
    EXPECT_EQ(shared.scaleLOD, world.application.enhancementConfig.scaleLOD);
    EXPECT_NE(shared.f3dexForceBranch, forceBranch); // the whole record went with it
    EXPECT_FALSE(world.seen.userConfig);

    // This switch lives in the emulator configuration, which is copied right away. The check for
    // false shows that the click really turned it off, as two untouched records would be equal
    // too.
    ASSERT_TRUE(world.driver.click(world.tabItem("Configuration", "Render to RAM"), world.editorWindow()));
    EXPECT_EQ(world.application.sharedResources->emulatorConfig.renderToRAM,
              world.application.emulatorConfig.renderToRAM);
    EXPECT_FALSE(world.application.emulatorConfig.renderToRAM);
    EXPECT_FALSE(world.seen.userConfig);
}

TEST(GameEditorConfiguration, WithoutAChangeOrWithoutTheOverlayNothingIsCopiedOrSaved) {
    EditorWorld world;
    // Repeated drawing without input must not count as a change, or the configuration would be
    // copied and saved in every frame.
    for (int i = 0; i < 3; ++i) {
        world.driver.frame();
    }
    EXPECT_TRUE(world.driver.shows("User Configuration (persistent)"));
    EXPECT_TRUE(world.driver.shows("Enhancement Configuration (not persistent)"));
    EXPECT_FALSE(world.application.sharedResources->userConfigChanged);
    EXPECT_EQ(world.state.developerFlags[0], 0u);

    // Without the overlay a drawing starts no frame and applies nothing.
    Vexo::PresentQueue presentQueue;
    world.state.core.presentQueue = &presentQueue;
    // The value lies above the limit of 32, so it would be cut if the drawing went as far as
    // validating the configuration. That it is still 50 afterwards shows that draw returned before
    // that point.
    world.application.userConfig.resolutionMultiplier = 50.0;
    // The frame counter rises with every new ImGui frame, so an unchanged count proves that draw
    // started none.
    const int frames = ImGui::GetFrameCount();
    world.editor.draw(world.state);
    EXPECT_EQ(ImGui::GetFrameCount(), frames);
    EXPECT_EQ(world.application.userConfig.resolutionMultiplier, 50.0) << "not validated";
    EXPECT_FALSE(world.application.sharedResources->userConfigChanged);
}

// A dialog backend without windows: each call records the kind and the filters it was given and
// returns the next scripted path. When the script runs out it returns an empty path, which the
// callers take as a cancelled dialog, so a test that wants a cancel simply gives no answer.
class ScriptedFolders : public Vexo::FileDialogBackend {
public:
    std::deque<std::filesystem::path> answers; // empty: cancelled
    std::vector<Kind> shown;
    std::vector<std::vector<Vexo::FileFilter>> filters;
    std::filesystem::path show(Kind kind, const std::vector<Vexo::FileFilter>& given) override {
        shown.push_back(kind);
        filters.push_back(given);
        // The answer is copied out before the queue drops it; a reference to the front would
        // dangle after the pop.
        std::filesystem::path answer = answers.empty() ? std::filesystem::path() : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return answer;
    }
};

// The dialogs answer from a script for as long as it lives.
class ScriptedDialogs {
public:
    // Installing the script returns the backend that was active before, and the destructor puts
    // that one back, so later tests do not see this script.
    ScriptedDialogs() : previous(Vexo::FileDialog::setBackend(dialogs)) {}
    ~ScriptedDialogs() { Vexo::FileDialog::setBackend(previous); }
    // A copy would restore the earlier backend a second time, possibly while another script is
    // installed.
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
    ScriptedFolders* operator->() const { return dialogs.get(); }

private:
    // Has to be declared before previous: members are initialised in the order of their
    // declaration, and the initialiser of previous already passes this object on.
    std::shared_ptr<ScriptedFolders> dialogs = std::make_shared<ScriptedFolders>();
    std::shared_ptr<Vexo::FileDialogBackend> previous;
};

TEST(GameEditorTextures, DumpingStartsInTheChosenFolderWithAnEmptyDumpedSetAndStops) {
    ScriptedDialogs folders;
    // Both rounds use the same scripted dialogs, so the first round must consume its answer for
    // the second to see a cancel.
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "chosen");
        EditorWorld world;
        world.resize(1000.0f, 360.0f);
        // Hashes left from an earlier dump. They must be gone after the button is pressed,
        // otherwise those textures would count as already dumped.
        world.state.textureHashTracker.dumpedHashes = {1, 2};
        if (!cancelled) {
            folders->answers.push_back("/tmp/dumps");
        }
        ASSERT_TRUE(world.showTab("Textures"));
        ASSERT_TRUE(world.press("Textures", "Start dumping textures"));
        EXPECT_EQ(folders->shown.back(), Vexo::FileDialogBackend::Kind::Directory);
        // The set is emptied even when the dialog is cancelled; only the path tells the two
        // outcomes apart, since it stays empty after a cancel.
        EXPECT_TRUE(world.state.textureHashTracker.dumpedHashes.empty());
        EXPECT_EQ(world.state.dumpPath, cancelled ? std::wstring() : std::wstring(L"/tmp/dumps"));
        if (!cancelled) {
            // While a dump path is set the button carries another label, and with it another ID.
            // Pressing it clears the path, which ends the dumping.
            ASSERT_TRUE(world.press("Textures", "Stop dumping textures"));
            EXPECT_TRUE(world.state.dumpPath.empty());
        }
        EXPECT_FALSE(world.seen.userConfig);
    }
}

// Creates the folders on the way, so a pack's folder comes into being with its first file. Binary
// mode matters for archives, whose bytes must not be translated.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A pack database: the hash 0xaa is the file "a.png", 0xbb names no file and matches none.
std::string packDatabase() {
    // The path is given without the extension: "a" finds the file a.png. The second entry has an
    // empty path, which makes it the unused entry that pruning removes.
    const nlohmann::json textures = nlohmann::json::array(
        {{{"path", "a"}, {"hashes", {{"vexo", "00000000000000aa"}, {"rice", ""}}}},
         {{"path", ""}, {"hashes", {{"vexo", "00000000000000bb"}, {"rice", ""}}}}});
    return nlohmann::json{{"configuration", {{"configurationVersion", 3}, {"hashVersion", 5}}}, {"textures", textures}}
        .dump(4);
}

// The editor with a texture cache on a logging device and packs in a temp folder.
struct PackEditorWorld {
    // The members are declared in the order of their dependence. The cache keeps using the workers
    // and the library it was given, and the world's state points to the cache, so the world is
    // destroyed first and the folder with the packs last.
    test::TempFolder folder{"vexo-editor-packs-"};
    test::TextureCacheWorkers workers;
    Vexo::ShaderLibrary library{false, false};
    Vexo::TextureCache cache{&workers.direct, &workers.copy, 1, &library};
    EditorWorld world;

    PackEditorWorld() {
        // The world has already drawn its first frames without a texture cache; from the resize
        // on, which draws another frame, the editor sees this one.
        world.state.core.textureCache = &cache;
        world.resize(1000.0f, 360.0f);
    }

    // Writes the pack as loose files and returns its folder, which is the path a directory dialog
    // would answer.
    std::filesystem::path folderPack(const std::string& name) {
        const std::filesystem::path root = folder.path() / name;
        writeFile(root / "vexo.json", packDatabase());
        writeFile(root / "a.png", "image a");
        return root;
    }
    // Packs the same two files as folderPack into one zip archive with the extension vxz, both
    // stored at its root, so a loaded pack reports an empty archive folder.
    std::filesystem::path archivePack(const std::string& name) {
        const std::filesystem::path path = folder.path() / (name + ".vxz");
        writeFile(path, test::buildZip({test::storedEntry("vexo.json", packDatabase()),
                                        test::storedEntry("a.png", "image a")}));
        return path;
    }
    // Runs the function with the cache's texture lock held, as the cache's threads work on the
    // same map. The lock is released only on return, so the function should just look at the
    // registry and leave pressing and drawing to the test. The result is returned by value, never
    // as a reference into the registry.
    template <typename F>
    auto withRegistry(F f) {
        std::lock_guard lock(cache.textureLock());
        return f(cache.map().replacementRegistry);
    }
};

TEST(GameEditorTextures, ADirectoryLoadedAloneIsEditedSavedPrunedAndUnloaded) {
    ScriptedDialogs dialogs;
    PackEditorWorld packs;
    EditorWorld& world = packs.world;
    const std::filesystem::path pack = packs.folderPack("editablepack");
    // Kept to prove later that saving preserves the previous database unchanged in the file ending
    // in ".old".
    const std::string original = readFile(pack / "vexo.json");
    ASSERT_TRUE(world.showTab("Textures"));
    EXPECT_FALSE(world.driver.shows("Default Operation")) << "no pack loaded";
    EXPECT_FALSE(world.driver.hover(world.tabItem("Textures", "Unload textures"), world.editorWindow()));

    dialogs->answers.push_back(pack);
    ASSERT_TRUE(world.press("Textures", "Load directory"));
    EXPECT_EQ(dialogs->shown.back(), Vexo::FileDialogBackend::Kind::Directory);
    packs.withRegistry([&](Vexo::ReplacementRegistry& registry) {
        // A failing assertion inside this function leaves only the function, not the test, but it
        // still keeps the lines below from indexing a pack that is not there.
        ASSERT_EQ(registry.packCount(), 1u);
        EXPECT_TRUE(registry.editable);
        EXPECT_EQ(registry.packIndexes[0].count(0xaa), 1u);
        EXPECT_EQ(registry.packSources.at(0).location, pack);
    });
    // The press loaded the pack in the middle of a frame; another one is drawn so that the texts
    // reflect the loaded state.
    world.driver.frame();
    EXPECT_TRUE(world.driver.shows("Texture replacement path:"));
    EXPECT_TRUE(world.driver.shows("editablepack"));
    EXPECT_FALSE(world.driver.shows("Only set this if you know")) << "the default operation is Stream";

    ASSERT_TRUE(world.choose("Default Operation", 2, "Stall", "Textures"));
    packs.withRegistry([](Vexo::ReplacementRegistry& registry) {
        EXPECT_EQ(registry.database.configuration.defaultOperation, Vexo::ReplacementOperation::Stall);
        // Changing the default must reach the resolved entry in the index as well as the
        // database's configuration. The entry for 0xaa names no operation of its own and therefore
        // takes the new default.
        EXPECT_EQ(registry.packIndexes[0].at(0xaa).operation, Vexo::ReplacementOperation::Stall);
    });
    world.driver.frame();
    EXPECT_TRUE(world.driver.shows("Operation modes other than 'Stream' are not good for performance"));
    ASSERT_TRUE(world.choose("Default Shift", 1, "Half", "Textures"));
    packs.withRegistry([](Vexo::ReplacementRegistry& registry) {
        EXPECT_EQ(registry.packIndexes[0].at(0xaa).shift, Vexo::ReplacementShift::Half);
    });

    ASSERT_TRUE(world.press("Textures", "Save directory"));
    EXPECT_EQ(readFile(pack / "vexo.json.old"), original);
    const nlohmann::json saved = nlohmann::json::parse(readFile(pack / "vexo.json"));
    EXPECT_EQ(saved["configuration"]["defaultOperation"], "stall");
    EXPECT_EQ(saved["configuration"]["defaultShift"], "half");
    // Saving writes the unused entry too; entries are dropped only by the separate button below.
    EXPECT_EQ(saved["textures"].size(), 2u);

    // Of the two entries only the one with a file remains: 0xbb has an empty path and goes, 0xaa
    // stays.
    ASSERT_TRUE(world.press("Textures", "Remove unused entries"));
    packs.withRegistry([](Vexo::ReplacementRegistry& registry) {
        ASSERT_EQ(registry.database.textures.size(), 1u);
        EXPECT_EQ(registry.database.textures[0].hashes.vexo, "00000000000000aa");
    });

    // The Render tab shows the pool and the streams of a texture cache.
    ASSERT_TRUE(world.showTab("Render"));
    // The Render tab needs height to have these lines on screen, while the Textures tab needs
    // width, hence the change of size in both directions.
    world.resize(1000.0f, 1500.0f);
    EXPECT_TRUE(world.driver.shows("Texture Pool Limit: 0 MB"));
    EXPECT_TRUE(world.driver.shows("Average Texture Stream: 0"));

    ASSERT_TRUE(world.showTab("Textures"));
    world.resize(1000.0f, 360.0f);
    ASSERT_TRUE(world.press("Textures", "Unload textures"));
    packs.withRegistry([](Vexo::ReplacementRegistry& registry) { EXPECT_EQ(registry.packCount(), 0u); });
    // With the pack gone the editing buttons can no longer be reached, just as before the first
    // load.
    EXPECT_FALSE(world.driver.hover(world.tabItem("Textures", "Remove unused entries"), world.editorWindow()));
    // Nothing done with packs counts as a change of the user configuration, so none of it causes a
    // copy or a save.
    EXPECT_FALSE(world.seen.userConfig);
}

TEST(GameEditorTextures, ManyPacksLoadInOneCallInTheOrderChosenAndAreNotEditable) {
    using Kind = Vexo::FileDialogBackend::Kind;
    struct Case {
        const char* button;
        Kind kind;
        size_t packs;
        // True when the button keeps asking for another pack until a dialog is cancelled, false
        // when it asks once.
        bool multiple;
    };
    const Case cases[] = {
        {"Load packs", Kind::Open, 3, true},
        {"Load directories", Kind::Directory, 2, true},
        {"Load pack", Kind::Open, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ScriptedDialogs dialogs;
        PackEditorWorld packs;
        EditorWorld& world = packs.world;
        std::vector<std::filesystem::path> chosen;
        for (size_t i = 0; i < c.packs; ++i) {
            const std::string name = "pack" + std::to_string(i);
            // Buttons that open files get archives and buttons that open directories get folders,
            // each in the form its loader expects.
            chosen.push_back(c.kind == Kind::Open ? packs.archivePack(name) : packs.folderPack(name));
        }
        ASSERT_TRUE(world.showTab("Textures"));

        // A cancel at the first dialog loads nothing.
        ASSERT_TRUE(world.press("Textures", c.button));
        EXPECT_EQ(dialogs->shown.size(), 1u);
        packs.withRegistry([](Vexo::ReplacementRegistry& registry) { EXPECT_TRUE(registry.packSources.empty()); });

        dialogs->answers.assign(chosen.begin(), chosen.end());
        // The record of the cancelled attempt is dropped, so the count below covers the second
        // press only.
        dialogs->shown.clear();
        ASSERT_TRUE(world.press("Textures", c.button));
        // The expected list repeats one kind: three packs with repeated asking give four dialogs,
        // the last one cancelled, while "Load pack" gives just one.
        EXPECT_EQ(dialogs->shown, std::vector<Kind>(c.packs + (c.multiple ? 1 : 0), c.kind)) << "asked until cancelled";
        if (c.kind == Kind::Open) {
            ASSERT_EQ(dialogs->filters.back().size(), 1u);
            EXPECT_EQ(dialogs->filters.back()[0].description, "VXZ Files");
            EXPECT_EQ(dialogs->filters.back()[0].extensions, "vxz");
        }
        packs.withRegistry([&](Vexo::ReplacementRegistry& registry) {
            // The sources must be in the order of the dialogs. The size is asserted first because
            // the loop indexes both lists.
            ASSERT_EQ(registry.packSources.size(), c.packs);
            for (size_t i = 0; i < c.packs; ++i) {
                EXPECT_EQ(registry.packSources[i].location, chosen[i]);
                EXPECT_EQ(registry.packSources[i].archiveFolder, "");
            }
            EXPECT_EQ(registry.packCount(), c.packs);
            // Editing takes a single loose directory. Several directories are not editable, and
            // neither is one archive, as the "Load pack" case shows.
            EXPECT_EQ(registry.editable, false);
        });
        world.driver.frame();
        EXPECT_TRUE(world.driver.shows("Properties can only be edited when loading a texture pack"));
        EXPECT_FALSE(world.open("Default Shift", "Textures")) << "disabled";
        EXPECT_FALSE(world.driver.hover(world.tabItem("Textures", "Remove unused entries"), world.editorWindow()));
        // The pack cannot be edited but it can still be unloaded, so only the editing controls are
        // disabled.
        EXPECT_TRUE(world.driver.hover(world.tabItem("Textures", "Unload textures"), world.editorWindow()));
    }
}

TEST(GameEditorTextures, EveryCachedTextureOpensTheReplacementPanelOfItsHash) {
    PackEditorWorld packs;
    EditorWorld& world = packs.world;
    const std::vector<uint8_t> tmem(4096, 0x5A);
    packs.cache.queueTMEMUpload(0xcc, 0, tmem.data(), 4096, 8, 8, 0, {}, false);
    // The upload is processed by the cache's own thread; without the wait the list could be drawn
    // before the texture is in it.
    packs.cache.waitForUploads();
    ASSERT_TRUE(world.showTab("Textures"));
    world.resize(1000.0f, 600.0f);
    EXPECT_TRUE(world.driver.shows("00000000000000cc"));
    // The list is a child window with its own ID, and the IDs of its rows build on that one
    // instead of the tab's path.
    ImGuiWindow* list = world.driver.childWindow(world.tabItem("Textures", "##textureReplacements"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(world.driver.click(test::ImGuiDriver::idIn(list->ID, {}, "00000000000000cc"), list));
    EXPECT_TRUE(world.driver.shows("Hash: 0x00000000000000cc"));
    // The button sits in the scope of its texture's row, so its path includes the hash. The copied
    // text has the sixteen digits without the 0x that the panel shows.
    ASSERT_TRUE(world.driver.click(test::ImGuiDriver::idIn(list->ID, {"00000000000000cc"}, "Copy hash"), list));
    EXPECT_STREQ(ImGui::GetClipboardText(), "00000000000000cc");
}

TEST(GameEditorPresets, EachButtonOpensItsLibraryWindowAndADrawCallOpensTheDrawCallOne) {
    EditorWorld world;
    ASSERT_TRUE(world.showTab("Presets"));
    const struct {
        const char* button;
        const char* window;
        // A pointer to the member flag of this window, so one loop can check all four flags.
        bool Vexo::GameEditor::PresetWindows::*open;
        const char* list;
    } cases[] = {
        {"Draw call presets", "Draw call library", &Vexo::GameEditor::PresetWindows::drawCalls, "##drawCallPresets"},
        {"Scene presets", "Scene library", &Vexo::GameEditor::PresetWindows::scenes, "##scenePresets"},
        {"Material presets", "Material library", &Vexo::GameEditor::PresetWindows::materials, "##materialPresets"},
        {"Light presets", "Light library", &Vexo::GameEditor::PresetWindows::lights, "##lightPresets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(world.press("Presets", c.button));
        // The press only raises the flag; the library window appears with the next drawing.
        world.driver.frame();
        ImGuiWindow* window = world.driver.window(c.window);
        ASSERT_TRUE(window != nullptr && window->Active);
        EXPECT_TRUE(world.editor.presetWindows.*c.open);
        // The list is nested two levels deep: the library window has a child for its left side,
        // and the list itself is a child of that.
        ImGuiWindow* listSide = world.driver.childWindow(test::ImGuiDriver::idIn(window->ID, {}, "##list"));
        ASSERT_NE(listSide, nullptr);
        EXPECT_NE(world.driver.childWindow(test::ImGuiDriver::idIn(listSide->ID, {}, c.list)), nullptr);
        // Its close button closes it.
        ASSERT_TRUE(world.driver.click(window->GetID("#CLOSE"), window));
        world.driver.frame();
        EXPECT_FALSE(world.editor.presetWindows.*c.open);
        EXPECT_FALSE(window->Active);
    }

    Vexo::DrawCallKey key;
    key.combineL = 42;
    world.driver.frame();
    // The loop left the window closed, so the editor itself has to open it when a preset is
    // requested from a draw call. The request is picked up while drawing, so frames pass before
    // the window's flag and the name popup are checked.
    world.state.presetDrawCallEditor.createFromDrawCall(key);
    world.driver.frame();
    world.driver.frame();
    EXPECT_TRUE(world.editor.presetWindows.drawCalls);
    ImGuiWindow* popup = world.driver.window("New preset name");
    ASSERT_TRUE(popup != nullptr && popup->Active);
}

TEST(GameEditorPresets, AnEditedMaterialPresetReachesTheDrawCallsFromTheNextFrame) {
    EditorWorld world;
    world.state.presetMaterials["shiny"].description.enabledAttributes = Vexo::MaterialAttributes::RoughnessFactor;
    // A preset with an untouched mask matches every draw call, so even the default key below finds
    // it.
    world.state.presetDrawCalls.presets["all"].materialPresetName = "shiny";
    // One match is made before the edit. The end of the test reads the materials without matching
    // again, so the edit must reach them through the drawing of the editor.
    ASSERT_EQ(world.state.presetDrawCalls.match(Vexo::DrawCallKey{}, world.state.presetMaterials).size(), 1u);
    // The selection and the open window are set directly, which spares the clicks through the
    // Presets tab and the list.
    world.state.presetMaterialEditor.selectedPresetName = "shiny";
    world.editor.presetWindows.materials = true;
    world.driver.frame();
    world.driver.frame();
    ImGuiWindow* window = world.driver.window("Material library");
    ASSERT_NE(window, nullptr);
    ImGuiWindow* details = world.driver.childWindow(test::ImGuiDriver::idIn(window->ID, {}, "##details"));
    ASSERT_NE(details, nullptr);
    // The checkbox has an empty label, so only the scopes around it, the preset's name and the
    // attribute's name, tell it from the other checkboxes.
    ASSERT_TRUE(world.driver.click(test::ImGuiDriver::idIn(details->ID, {"shiny", "Reflection factor"}, ""), details));
    // The roughness bit set at the start must still be there: ticking an attribute adds its bit to
    // the mask and does not replace the others.
    EXPECT_EQ(world.state.presetDrawCalls.materials.at(0).description.enabledAttributes,
              Vexo::MaterialAttributes::RoughnessFactor | Vexo::MaterialAttributes::ReflectionFactor);
}

TEST(GameEditorRender, ShowsTheAveragesTheSwitchesAndTheDevice) {
    EditorWorld world;
    Vexo::WorkloadQueue workloads;
    world.state.core.workloadQueue = &workloads;
    world.state.displayListTimer.logValue(4.0);
    // Five hexadecimal digits, while the text checked below is padded with zeros to eight.
    world.device.vendor = 0x10005;
    world.device.capabilities.displayTiming = true;
    world.device.swapChainRefreshRate = 75;
    ASSERT_TRUE(world.driver.click(test::ImGuiDriver::idIn(world.editorWindow()->ID, {"##tabs"}, "Render"),
                                   world.editorWindow()));
    EXPECT_TRUE(world.driver.shows("Frametimes"));
    // One 4 ms sample in a ring of 120: 30000 FPS, cut by the window.
    EXPECT_TRUE(world.driver.shows("Average Display List (CPU): 0.033333ms (300"));
    EXPECT_TRUE(world.driver.shows("Average Workload: 0"));
    EXPECT_FALSE(world.driver.shows("Texture Pool")) << "no texture cache";
    EXPECT_TRUE(world.driver.shows("Graphics API: Vulkan"));
    EXPECT_TRUE(world.driver.shows("Display Refresh Rate (RHI): 75"));
    EXPECT_TRUE(world.driver.shows("Vendor ID: 0x00010005"));
    EXPECT_TRUE(world.driver.shows("Sample Locations: 1"));
    EXPECT_TRUE(world.driver.shows("Raytracing: 0"));

    // The switch writes straight to the workload queue. Only its own flag may change, and since it
    // is no user setting, nothing is copied or saved.
    ASSERT_TRUE(world.driver.click(world.tabItem("Render", "Ubershaders Only"), world.editorWindow()));
    EXPECT_TRUE(workloads.ubershadersOnly);
    EXPECT_FALSE(workloads.ubershadersVisible);
    EXPECT_FALSE(world.seen.userConfig);
}

} // namespace
} // namespace game_editor_test
