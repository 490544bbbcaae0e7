// The launcher's frames while no game runs, through the renderer context on lavapipe in a
// window of the private X server with the validation layer on, driven as the runtime's
// Gfx thread drives it: each VI tick a dummy workload, then a screen update. Once the
// launcher's UI has settled, a run of ticks presents no more than the heartbeat asks for
// (not two frames a tick), and hands over no more dummy workloads than it presents; a
// queued input event and a requested screenshot each make the next tick present; the
// renderer's idle GPU work is off until a game starts and back on after.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "pallix/graphics_config.h"
#include "pallix/vi.h"
#include "platform/clock.h"
#include "renderer/app/application.h"
#include "renderer/app/screenshots.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"
#include "sdl_window_system.h"
#include "trelic/game_status.h"
#include "trelicui/graphics_config.h"
#include "trelicui/idle_frames.h"
#include "trelicui/input_routing.h"
#include "trelicui/primary_font.h"
#include "trelicui/program_config.h"
#include "trelicui/renderer_context.h"

namespace idle_launcher_frames_window_test {
namespace {

namespace rt = pallix::renderer;

constexpr uint32_t Framebuffer = 0x100000;
// Enough ticks for a run of them to span several refreshes.
constexpr int RunTicks = 30;
// A tick never follows the last present by less than a refresh of a 60 Hz display.
constexpr uint32_t TickSpacingMs = 20;

std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
}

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
    std::ofstream(scratch("idle_frames_layer_settings")) << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
                                                        << "khronos_validation.report_flags = error,warn\n"
                                                        << "khronos_validation.log_filename = "
                                                        << scratch("idle_frames_validation").string() << "\n";
    setenv("VK_LAYER_SETTINGS_PATH", scratch("idle_frames_layer_settings").c_str(), 1);
    std::filesystem::remove(scratch("idle_frames_validation"));
}

std::string validationMessages() {
    std::ifstream log(scratch("idle_frames_validation"));
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

bool idleWorkActive(Vexo::Application& app) {
    std::lock_guard lock(app.workloadQueue->idleMutex);
    return app.workloadQueue->idleActive;
}

struct Counts {
    uint64_t presents = 0;
    uint64_t workloads = 0;
};

class IdleLauncher {
public:
    IdleLauncher(trelicui::renderer::VexoContext& context) : context_(context), app_(*context.application()) {}

    /// One VI tick as the Gfx thread runs it before a game starts.
    void tick() {
        SDL_Delay(TickSpacingMs);
        context_.send_dummy_workload(Framebuffer);
        context_.update_screen();
    }
    Counts counts() const { return {app_.state->presentId, app_.state->workloadId}; }
    /// Ticks until every present handed over has been shown and the UI drew its last frame
    /// again; false when it never settles.
    bool settle() {
        for (int tick = 0; tick < 2000; ++tick) {
            this->tick();
            app_.presentQueue->waitForPresentId(app_.state->presentId);
            app_.presentQueue->waitForIdle();
            if (!trelicui::ui_wants_frame() && tick > 10) return true;
        }
        return false;
    }

private:
    trelicui::renderer::VexoContext& context_;
    Vexo::Application& app_;
};

TEST(IdleLauncherFrames, PresentOnlyWhatChangedAndHoldTheIdleWorkUntilAGameStarts) {
    useLavapipeWithValidation();
    ASSERT_TRUE(test::start_sdl_window_system());
    SDL_Window* window = SDL_CreateWindow("Vexo", 0, 0, 640, 480, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);
    static uint8_t rdram[8 << 20];
    rt::GraphicsConfig settings;
    settings.res_option = rt::Resolution::Auto;
    settings.api_option = rt::GraphicsApi::Vulkan;
    rt::set_graphics_config(settings);
    // The context reports the device's abilities to the graphics page, as the program's UI has it.
    trelicui::config::create_graphics_tab("Graphics");
    trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
    trelicui::programconfig::set_program_name("Idle Launcher Frames Test");
    ASSERT_FALSE(trelic::is_game_started());
    // The idle display's VI: a 320 x 240 RGBA16 picture at the dummy workload's framebuffer.
    pallix::ViRegs* vi = pallix::get_vi_regs();
    vi->status = 0x3202;
    vi->origin = Framebuffer + 640;
    vi->width = 320;
    vi->h_start = (108u << 16) | 748u;
    vi->v_start = (37u << 16) | 511u;
    vi->x_scale = 0x200;
    vi->y_scale = 0x400;

    {
        trelicui::renderer::VexoContext context(rdram, {window, static_cast<uint32_t>(SDL_ThreadID())},
                                                Vexo::PresentationMode::Console, true);
        ASSERT_TRUE(context.valid());
        Vexo::Application& app = *context.application();
        IdleLauncher launcher(context);
        ASSERT_TRUE(launcher.settle()) << "the launcher's UI never drew the same frame twice";
        EXPECT_FALSE(idleWorkActive(app));

        // Settled: a run of ticks presents only as often as the heartbeat asks, and every
        // dummy workload it hands over is one it presents.
        const Counts before = launcher.counts();
        const int64_t start = platform::monotonic_ns();
        for (int tick = 0; tick < RunTicks; ++tick) launcher.tick();
        const int64_t elapsed = platform::monotonic_ns() - start;
        const Counts after = launcher.counts();
        const uint64_t heartbeats = 1 + static_cast<uint64_t>(elapsed / trelicui::renderer::IdleFramePacer::heartbeat_ns);
        EXPECT_LE(after.presents - before.presents, heartbeats) << RunTicks << " ticks in " << elapsed << " ns";
        EXPECT_LE(after.workloads - before.workloads, after.presents - before.presents);

        // Input for the UI: the next tick presents for it.
        ASSERT_TRUE(launcher.settle());
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = 10;
        motion.motion.y = 10;
        trelicui::queue_event(motion);
        const Counts beforeInput = launcher.counts();
        launcher.tick();
        EXPECT_GT(launcher.counts().presents, beforeInput.presents);

        // A screenshot asked for: the next tick presents the frame it is taken from.
        ASSERT_TRUE(launcher.settle());
        const std::filesystem::path shot = scratch("idle_frames_shot") += ".png";
        std::filesystem::remove(shot);
        Vexo::requestScreenshot(shot.string());
        const Counts beforeShot = launcher.counts();
        launcher.tick();
        EXPECT_GT(launcher.counts().presents, beforeShot.presents);
        app.presentQueue->waitForPresentId(app.state->presentId);
        app.presentQueue->waitForIdle();
        EXPECT_TRUE(std::filesystem::exists(shot));
        std::filesystem::remove(shot);

        // A game starts: its frames get the idle work back, as the settings ask, on a device
        // with clocks to keep up; lavapipe, which draws on the processor, goes without it.
        trelic::set_game_status(trelic::GameStatus::Started);
        context.send_dummy_workload(Framebuffer);
        app.workloadQueue->waitForWorkloadId(app.state->workloadId);
        const bool onProcessor = app.workloadQueue->links.worker->device->getDescription().type ==
                                 pravik::RenderDeviceType::CPU;
        EXPECT_EQ(idleWorkActive(app), !onProcessor);
        trelic::set_game_status(trelic::GameStatus::None);

        context.shutdown();
    }
    SDL_DestroyWindow(window);
    EXPECT_EQ(validationMessages(), "");
    std::error_code ignored;
    std::filesystem::remove(scratch("idle_frames_validation"), ignored);
    std::filesystem::remove(scratch("idle_frames_layer_settings"), ignored);
}

} // namespace
} // namespace idle_launcher_frames_window_test
