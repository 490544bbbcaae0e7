// The game editor's window driven through an ImGui context without a renderer: each
// drawing is followed by the application of its changes, as the editor's own drawing
// does, against an application (not set up) with the resources its threads share.
#include "renderer/inspector/game_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "../support/imgui_driver.h"
#include "renderer/app/application.h"
#include "renderer/app/platform_services.h"
#include "renderer/app/present_queue.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace game_editor_test {
namespace {

using Vexo::UserConfiguration;

Vexo::ApplicationConfiguration noFiles() {
    Vexo::ApplicationConfiguration config;
    config.detectDataPath = false;
    config.useConfigurationFile = false;
    return config;
}

class EditorWorld {
public:
    EditorWorld() : rdram(0x800000), application(Vexo::ApplicationCore{}, noFiles()), state(rdram.data(), &mi, [] {}) {
        application.sharedResources = std::make_unique<Vexo::SharedResources>();
        Vexo::SharedResources& shared = *application.sharedResources;
        shared.userConfigChanged = false;
        shared.userConfigApplied = true;
        state.core.application = &application;
        state.core.userConfig = &application.userConfig;
        state.core.emulatorConfig = &application.emulatorConfig;
        state.core.enhancementConfig = &application.enhancementConfig;
        state.core.shared = &shared;
        device.capabilities.sampleLocations = true;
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
        return test::ImGuiDriver::idIn(editorWindow()->ID, {"##tabs", tab}, label);
    }
    ImGuiWindow* editorWindow() const { return driver.window("Game editor"); }
    ImGuiWindow* comboPopup() const { return driver.window("##Combo_00"); }
    /// Item `index` of an open ImGui::Combo, which scopes each item by its index.
    ImGuiID comboItem(int index, const char* label) const {
        return ImHashStr(label, 0, ImHashData(&index, sizeof(index), comboPopup()->ID));
    }
    /// Opens the combo `label` of the Configuration tab; the popup takes its place in
    /// the frame after it opened.
    bool open(const char* label) {
        if (!driver.click(tabItem("Configuration", label), editorWindow())) {
            return false;
        }
        driver.frame();
        return comboPopup() != nullptr && comboPopup()->Active;
    }
    /// Opens the combo `label` of the Configuration tab and chooses the item.
    bool choose(const char* label, int index, const char* item) {
        return open(label) && driver.click(comboItem(index, item), comboPopup());
    }

    uint32_t mi = 0;
    std::vector<uint8_t> rdram;
    Vexo::Application application;
    Vexo::State state;
    Vexo::GameEditor editor;
    Vexo::GameEditorDevice device;
    Vexo::GameEditorChanges seen; // every change of every drawing so far
    test::ImGuiDriver driver{[this] {
        const int32_t sampleCountBefore = application.userConfig.msaaSampleCount();
        const Vexo::GameEditorChanges changes = editor.drawWindow(state, device);
        Vexo::GameEditor::applyChanges(state, changes, sampleCountBefore);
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
        EditorWorld world;
        ASSERT_TRUE(world.choose(c.combo, c.index, c.item));
        const Vexo::SharedResources& shared = *world.application.sharedResources;
        EXPECT_TRUE(shared.userConfigChanged);
        EXPECT_FALSE(shared.userConfigApplied);
        EXPECT_EQ(shared.discardFramebuffersOnUserConfigChange, c.discards);
        EXPECT_NE(world.state.developerFlags[0] & Vexo::State::SaveUserConfigRequest, 0u);
        EXPECT_FALSE(world.seen.enhancementConfig);
        EXPECT_FALSE(world.seen.emulatorConfig);
    }
    EditorWorld world;
    ASSERT_TRUE(world.choose("Resolution Mode", 2, "Manual"));
    EXPECT_EQ(world.application.sharedResources->userConfig.resolution, UserConfiguration::Resolution::Manual);

    // Render targets made from now on follow the hardware-resolve switch at once.
    Vexo::ShaderLibrary library(false, true);
    world.state.core.shaderLibrary = &library;
    ASSERT_TRUE(world.choose("Hardware Resolve", 0, "Disabled"));
    EXPECT_FALSE(library.hardwareResolve);
    ASSERT_TRUE(world.choose("Hardware Resolve", 2, "Automatic"));
    EXPECT_TRUE(library.hardwareResolve);
}

TEST(GameEditorConfiguration, ATypedMultiplierIsClampedInTheSameDrawing) {
    EditorWorld world;
    world.application.userConfig.resolution = UserConfiguration::Resolution::Manual;
    world.driver.frame();
    ASSERT_TRUE(world.driver.click(world.tabItem("Configuration", "Resolution Multiplier"), world.editorWindow()));
    world.driver.type("50");
    EXPECT_EQ(world.application.userConfig.resolutionMultiplier, 32.0);
    EXPECT_EQ(world.application.sharedResources->userConfig.resolutionMultiplier, 32.0);
    EXPECT_TRUE(world.application.sharedResources->discardFramebuffersOnUserConfigChange);

    // Hidden while the mode is not Manual.
    world.application.userConfig.resolution = UserConfiguration::Resolution::Original;
    world.driver.parkMouse();
    EXPECT_FALSE(world.driver.hover(world.tabItem("Configuration", "Resolution Multiplier"), world.editorWindow()));
}

TEST(GameEditorConfiguration, MetalIsRefusedInTheFrameItIsChosenAndStoredAsAutomatic) {
    EditorWorld world;
    world.driver.frame();
    ASSERT_TRUE(world.choose("Graphics API", 2, "Metal"));
    EXPECT_TRUE(world.driver.shows("This API is not available on this platform!"));
    EXPECT_EQ(world.application.userConfig.graphicsAPI, UserConfiguration::GraphicsAPI::Automatic);
    world.driver.frame();
    EXPECT_FALSE(world.driver.shows("This API is not available on this platform!"));
}

TEST(GameEditorConfiguration, ColorFormatAwayFromTheFirstSeenAsksForARestartAndBackDoesNot) {
    EditorWorld world;
    world.driver.frame();
    // The start of the message: the window's width may cut its end.
    const std::string restart = "You must restart the application";
    // The overlay's API is the one chosen: the Graphics API line says nothing.
    world.application.userConfig.graphicsAPI = UserConfiguration::GraphicsAPI::Vulkan;
    world.driver.frame();
    EXPECT_FALSE(world.driver.shows(restart));
    ASSERT_TRUE(world.choose("Color Format", 1, "High"));
    EXPECT_TRUE(world.driver.shows(restart));
    ASSERT_TRUE(world.choose("Color Format", 2, "Automatic"));
    EXPECT_FALSE(world.driver.shows(restart));
}

TEST(GameEditorConfiguration, AntialiasingListsOnlyCountsBothFormatsHaveAndIsOffWithoutSampleLocations) {
    EditorWorld world;
    world.driver.frame();
    ASSERT_TRUE(world.open("Antialiasing"));
    ImGuiWindow* popup = world.comboPopup();
    EXPECT_FALSE(world.driver.hover(ImHashStr("MSAA 8X", 0, popup->ID), popup));
    ASSERT_TRUE(world.driver.click(ImHashStr("MSAA 4X", 0, popup->ID), popup));
    EXPECT_EQ(world.application.userConfig.antialiasing, UserConfiguration::Antialiasing::MSAA4X);
    EXPECT_EQ(world.application.sharedResources->userConfig.antialiasing, UserConfiguration::Antialiasing::MSAA4X);
    EXPECT_FALSE(world.application.sharedResources->discardFramebuffersOnUserConfigChange);

    EditorWorld without;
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
    EXPECT_EQ(world.application.sharedResources->enhancementConfig.f3dexForceBranch, forceBranch);
    EXPECT_FALSE(world.seen.enhancementConfig);
    EXPECT_FALSE(world.seen.userConfig);

    ASSERT_TRUE(world.driver.click(world.tabItem("Configuration", "Scale LOD"), world.editorWindow()));
    const Vexo::EnhancementConfiguration& shared = world.application.sharedResources->enhancementConfig;
    EXPECT_EQ(shared.scaleLOD, world.application.enhancementConfig.scaleLOD);
    EXPECT_NE(shared.f3dexForceBranch, forceBranch); // the whole record went with it
    EXPECT_FALSE(world.seen.userConfig);

    ASSERT_TRUE(world.driver.click(world.tabItem("Configuration", "Render to RAM"), world.editorWindow()));
    EXPECT_EQ(world.application.sharedResources->emulatorConfig.renderToRAM,
              world.application.emulatorConfig.renderToRAM);
    EXPECT_FALSE(world.application.emulatorConfig.renderToRAM);
    EXPECT_FALSE(world.seen.userConfig);
}

TEST(GameEditorConfiguration, WithoutAChangeOrWithoutTheOverlayNothingIsCopiedOrSaved) {
    EditorWorld world;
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
    world.application.userConfig.resolutionMultiplier = 50.0;
    const int frames = ImGui::GetFrameCount();
    world.editor.draw(world.state);
    EXPECT_EQ(ImGui::GetFrameCount(), frames);
    EXPECT_EQ(world.application.userConfig.resolutionMultiplier, 50.0) << "not validated";
    EXPECT_FALSE(world.application.sharedResources->userConfigChanged);
}

class ScriptedFolders : public Vexo::FileDialogBackend {
public:
    std::deque<std::filesystem::path> answers; // empty: cancelled
    std::vector<Kind> shown;
    std::filesystem::path show(Kind kind, const std::vector<Vexo::FileFilter>&) override {
        shown.push_back(kind);
        std::filesystem::path answer = answers.empty() ? std::filesystem::path() : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return answer;
    }
};

TEST(GameEditorTextures, DumpingStartsInTheChosenFolderWithAnEmptyDumpedSetAndStops) {
    auto folders = std::make_shared<ScriptedFolders>();
    const std::shared_ptr<Vexo::FileDialogBackend> previous = Vexo::FileDialog::setBackend(folders);
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "chosen");
        EditorWorld world;
        world.state.textureHashTracker.dumpedHashes = {1, 2};
        if (!cancelled) {
            folders->answers.push_back("/tmp/dumps");
        }
        ASSERT_TRUE(world.driver.click(test::ImGuiDriver::idIn(world.editorWindow()->ID, {"##tabs"}, "Textures"),
                                       world.editorWindow()));
        ASSERT_TRUE(world.driver.click(world.tabItem("Textures", "Start dumping textures"), world.editorWindow()));
        EXPECT_EQ(folders->shown.back(), Vexo::FileDialogBackend::Kind::Directory);
        EXPECT_TRUE(world.state.textureHashTracker.dumpedHashes.empty());
        EXPECT_EQ(world.state.dumpPath, cancelled ? std::wstring() : std::wstring(L"/tmp/dumps"));
        if (!cancelled) {
            ASSERT_TRUE(world.driver.click(world.tabItem("Textures", "Stop dumping textures"), world.editorWindow()));
            EXPECT_TRUE(world.state.dumpPath.empty());
        }
        EXPECT_FALSE(world.seen.userConfig);
    }
    Vexo::FileDialog::setBackend(previous);
}

TEST(GameEditorRender, ShowsTheAveragesTheSwitchesAndTheDevice) {
    EditorWorld world;
    Vexo::WorkloadQueue workloads;
    world.state.core.workloadQueue = &workloads;
    world.state.displayListTimer.logValue(4.0);
    world.device.vendor = 0x10005;
    world.device.capabilities.displayTiming = true;
    world.device.swapChainRefreshRate = 75;
    ASSERT_TRUE(world.driver.click(test::ImGuiDriver::idIn(world.editorWindow()->ID, {"##tabs"}, "Render"),
                                   world.editorWindow()));
    EXPECT_TRUE(world.driver.shows("Frametimes"));
    // One 4 ms sample in a ring of 120 (the text read back splits rows at each '.').
    EXPECT_TRUE(world.driver.shows("Average Display List (CPU): 0\n"));
    EXPECT_TRUE(world.driver.shows("033333ms (300")); // 30000 FPS, cut by the window
    EXPECT_TRUE(world.driver.shows("Average Workload: 0"));
    EXPECT_FALSE(world.driver.shows("Texture Pool")) << "no texture cache";
    EXPECT_TRUE(world.driver.shows("Graphics API: Vulkan"));
    EXPECT_TRUE(world.driver.shows("Display Refresh Rate (RHI): 75"));
    EXPECT_TRUE(world.driver.shows("Vendor ID: 0x00010005"));
    EXPECT_TRUE(world.driver.shows("Sample Locations: 1"));
    EXPECT_TRUE(world.driver.shows("Raytracing: 0"));

    ASSERT_TRUE(world.driver.click(world.tabItem("Render", "Ubershaders Only"), world.editorWindow()));
    EXPECT_TRUE(workloads.ubershadersOnly);
    EXPECT_FALSE(workloads.ubershadersVisible);
    EXPECT_FALSE(world.seen.userConfig);
}

} // namespace
} // namespace game_editor_test
