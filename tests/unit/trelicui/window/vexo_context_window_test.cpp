// The renderer context on lavapipe in a window of the private X server, with the
// validation layer on: it sets the application up from the runtime's settings, runs a
// graphics task's display list (taking the queued texture-pack actions first), applies
// settings changes only when they differ, keeps the present path going with the dummy
// workload, reports the display rate to the graphics page and joins every renderer
// thread at shut-down.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "first_picture_ucode.h"
#include "pallix/graphics_config.h"
#include "pallix/os_task.h"
#include "pallix/vi.h"
#include "renderer/app/application.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/shared_resources.h"
#include "sdl_window_system.h"
#include "trelicui/graphics_config.h"
#include "trelicui/primary_font.h"
#include "trelicui/program_config.h"
#include "trelicui/renderer_context.h"
#include "trelicui/texture_pack_actions.h"

namespace vexo_context_window_test {
namespace {

namespace rt = pallix::renderer;

constexpr int WindowWidth = 640;
constexpr int WindowHeight = 480;
constexpr uint32_t Framebuffer = 0x100000;
constexpr uint32_t Scene = 0x200000;
constexpr uint32_t SceneFramebuffer = 0x300000;
constexpr uint32_t Kseg0 = 0x80000000;

std::filesystem::path validationLog() {
    return std::filesystem::temp_directory_path() / ("vexo_context_validation_" + std::to_string(getpid()) + ".txt");
}
std::filesystem::path layerSettings() {
    return std::filesystem::temp_directory_path() / ("vexo_context_layer_settings_" + std::to_string(getpid()) + ".txt");
}

// Lavapipe alone and the validation layer on, its messages in a file of this process.
void useLavapipeWithValidation() {
    for (const char* folder : {"/usr/share/vulkan/icd.d", "/etc/vulkan/icd.d"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().filename().string().rfind("lvp_icd", 0) == 0 && entry.path().extension() == ".json") {
                setenv("VK_ICD_FILENAMES", entry.path().c_str(), 1);
                setenv("VK_DRIVER_FILES", entry.path().c_str(), 1);
            }
        }
    }
    setenv("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation", 1);
    setenv("VK_LOADER_LAYERS_ENABLE", "VK_LAYER_KHRONOS_validation", 1);
    const std::filesystem::path settings = layerSettings();
    std::ofstream(settings) << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
                            << "khronos_validation.report_flags = error,warn\n"
                            << "khronos_validation.log_filename = " << validationLog().string() << "\n";
    setenv("VK_LAYER_SETTINGS_PATH", settings.c_str(), 1);
    std::filesystem::remove(validationLog());
}

std::string validationMessages() {
    std::ifstream log(validationLog());
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

// The process's threads whose names begin with "Vexo".
int rendererThreadCount() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name.rfind("Vexo", 0) == 0 ? 1 : 0;
    }
    return count;
}

rt::GraphicsConfig startSettings() {
    rt::GraphicsConfig config;
    config.res_option = rt::Resolution::Auto;
    config.wm_option = rt::WindowMode::Windowed;
    config.api_option = rt::GraphicsApi::Vulkan;
    config.msaa_option = rt::Antialiasing::None;
    config.ds_option = 0;
    return config;
}

TEST(VexoContextWindow, DrivesTheRendererFromSetUpToShutDown) {
    useLavapipeWithValidation();
    ASSERT_TRUE(test::start_sdl_window_system());
    SDL_Window* window =
        SDL_CreateWindow("Vexo", 0, 0, WindowWidth, WindowHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);
    static uint8_t rdram[8 << 20];
    const rt::GraphicsConfig settings = startSettings();
    rt::set_graphics_config(settings);
    const trelic::config::Config& tab = trelicui::config::create_graphics_tab("Graphics");
    // The UI the renderer starts needs its text face and, for its launcher, the program's
    // name, as the program's start-up gives them.
    trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
    trelicui::programconfig::set_program_name("Vexo Context Window Test");
    // A graphics task's scene with its made-up F3DEX2 microcode.
    test::first_picture::register_ucode();
    test::first_picture::write_scene(Scene, SceneFramebuffer,
                                     [](uint32_t address, uint32_t word) { Vexo::rdramWriteWord(rdram, address, word); });

    {
        trelicui::renderer::VexoContext context(rdram, {window, static_cast<uint32_t>(SDL_ThreadID())},
                                                Vexo::PresentationMode::Console, true);
        ASSERT_TRUE(context.valid());
        EXPECT_EQ(context.get_setup_result(), rt::SetupResult::Ok);
        EXPECT_EQ(context.get_chosen_api(), rt::GraphicsApi::Vulkan);
        Vexo::Application& app = *context.application();
        EXPECT_TRUE(app.userConfig.developerMode);
        EXPECT_EQ(app.userConfig.resolution, Vexo::UserConfiguration::Resolution::WindowIntegerScale);
        EXPECT_TRUE(app.enhancementConfig.f3dexForceBranch);
        EXPECT_TRUE(app.enhancementConfig.scaleLOD);
        EXPECT_EQ(app.enhancementConfig.presentationMode, Vexo::PresentationMode::Console);
        // The page's anti-aliasing row follows what the device reported.
        constexpr size_t msaaRow = 7; // msaa_option
        ASSERT_EQ(tab.get_option(msaaRow).id, "msaa_option");
        EXPECT_EQ(tab.is_option_disabled(msaaRow), !trelicui::renderer::get_sample_positions_supported());

        // The dummy workload is one full frame handed over; screen updates present it,
        // and the present thread learns the swap chain's size.
        // The VI shows a 320 x 240 RGBA16 picture at the dummy workload's framebuffer.
        pallix::ViRegs* vi = pallix::get_vi_regs();
        vi->status = 0x3202;
        vi->origin = Framebuffer + 640;
        vi->width = 320;
        vi->h_start = (108u << 16) | 748u;
        vi->v_start = (37u << 16) | 511u;
        vi->x_scale = 0x200;
        vi->y_scale = 0x400;
        const uint64_t workloads = app.state->workloadId;
        context.send_dummy_workload(Framebuffer);
        EXPECT_EQ(app.state->workloadId, workloads + 1);
        uint32_t height = 0;
        for (int tick = 0; tick < 500 && height == 0; ++tick) {
            context.update_screen();
            SDL_Delay(10);
            std::lock_guard lock(app.sharedResources->configurationMutex);
            height = app.sharedResources->swapChainHeight;
        }
        EXPECT_EQ(height, static_cast<uint32_t>(WindowHeight));
        EXPECT_EQ(context.get_resolution_scale(), 2.0f); // 480 rows at the window-integer scale
        const uint32_t rate = context.get_display_framerate();
        if (rate != 0) {
            EXPECT_NE(tab.get_option_by_id("rr_option").description.find("rate: " + std::to_string(rate) + "hz"), std::string::npos);
        }

        // A graphics task names its microcode and list by KSEG0 address; its list ends in
        // a full sync that hands one workload over.
        OSTask task{};
        task.type = 1;
        task.ucode = Kseg0 | (Scene + test::first_picture::layout::ucode_text);
        task.ucode_data = Kseg0 | (Scene + test::first_picture::layout::ucode_data);
        task.data_ptr = Kseg0 | (Scene + test::first_picture::layout::display_list);
        const uint64_t beforeTask = app.state->workloadId;
        // A texture-pack action posted before the task is taken at its start: the mod is
        // not opened, so its pack is left out and the packs are cleared.
        trelicui::renderer::enable_texture_pack(trelic::mods::ModContext{},
                                                {.mod_id = "absent.mod", .display_name = "Absent"});
        testing::internal::CaptureStderr();
        context.send_dl(&task);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("Texture pack of mod absent.mod is skipped: no opened mod has this id.\n"),
                  std::string::npos)
            << messages;
        std::unordered_set<std::string> enabled, secondaryDisabled;
        EXPECT_EQ(trelicui::renderer::drain_texture_pack_actions(enabled, secondaryDisabled), std::nullopt);
        EXPECT_NE(app.interpreter->hleGBI, nullptr);
        EXPECT_EQ(app.state->workloadId, beforeTask + 1);

        // Identical settings change nothing.
        const Vexo::UserConfiguration before = app.userConfig;
        {
            std::lock_guard lock(app.sharedResources->configurationMutex);
            app.sharedResources->userConfigChanged = false;
        }
        EXPECT_FALSE(context.update_config(settings, settings));
        EXPECT_EQ(app.userConfig, before);
        {
            std::lock_guard lock(app.sharedResources->configurationMutex);
            EXPECT_FALSE(app.sharedResources->userConfigChanged);
        }

        // The divot filter alone re-applies the settings without discarding framebuffers.
        rt::GraphicsConfig divot = settings;
        divot.divot_option = rt::DivotFilter::Off;
        EXPECT_TRUE(context.update_config(settings, divot));
        {
            std::lock_guard lock(app.sharedResources->configurationMutex);
            EXPECT_TRUE(app.sharedResources->userConfigChanged);
            EXPECT_FALSE(app.sharedResources->discardFramebuffersOnUserConfigChange);
        }

        // Original resolution with 4x downsampling discards them and scales by 4.
        rt::GraphicsConfig original = divot;
        original.res_option = rt::Resolution::Original;
        original.ds_option = 4;
        EXPECT_TRUE(context.update_config(divot, original));
        {
            std::lock_guard lock(app.sharedResources->configurationMutex);
            EXPECT_TRUE(app.sharedResources->discardFramebuffersOnUserConfigChange);
            EXPECT_EQ(app.sharedResources->userConfig.downsampleMultiplier, 4);
        }
        EXPECT_EQ(context.get_resolution_scale(), 4.0f);

        EXPECT_GT(rendererThreadCount(), 0);
        context.shutdown();
        EXPECT_EQ(rendererThreadCount(), 0);
    }
    SDL_DestroyWindow(window);
    EXPECT_EQ(validationMessages(), "");
    std::error_code ignored;
    std::filesystem::remove(validationLog(), ignored);
    std::filesystem::remove(layerSettings(), ignored);
}

} // namespace
} // namespace vexo_context_window_test
