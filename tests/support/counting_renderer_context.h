#pragma once
// A fake renderer context for tests of the Gfx thread and everything that feeds
// it: it records every call in order with its arguments (thread-safe) and answers
// with configurable results. Installed as the create_render_context callback; each
// context it creates writes into a shared log that outlives the context.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "pallix/renderer_context.h"
#include "pallix/vi.h"
#include "trelic/rsp.h"

namespace test {

enum class RendererCall {
    Created, // the create_render_context callback ran
    Valid,
    GetSetupResult,
    GetChosenApi,
    UpdateConfig,
    EnableInstantPresent,
    SendDl,
    SendDummyWorkload,
    UpdateScreen,
    Shutdown,
    GetDisplayFramerate,
    GetResolutionScale,
    Destroyed,
};

struct RecordedRendererCall {
    RendererCall kind;
    // Arguments, where the call has them:
    OSTask task{};                                   // SendDl
    uint32_t framebuffer = 0;                        // SendDummyWorkload
    pallix::renderer::GraphicsConfig old_config;     // UpdateConfig
    pallix::renderer::GraphicsConfig new_config;     // UpdateConfig
    pallix::ViRegs vi_regs{};                        // UpdateScreen: the block of get_vi_regs at the call
    uint8_t* rdram = nullptr;                        // Created
    pallix::WindowHandle window{nullptr, 0};         // Created
    bool developer_mode = false;                     // Created
};

// Results the fake gives and hooks it runs.
struct CountingRendererSettings {
    bool valid = true;
    pallix::renderer::SetupResult setup_result = pallix::renderer::SetupResult::Ok;
    pallix::renderer::GraphicsApi chosen_api = pallix::renderer::GraphicsApi::Vulkan;
    bool accept_config = true;
    uint32_t display_framerate = 60;
    float resolution_scale = 1.0f;
    // Runs inside send_dl, before the call returns.
    std::function<void(const OSTask&)> on_send_dl;
    // Runs inside update_screen, before the call is recorded.
    std::function<void()> on_update_screen;
};

class RendererCallLog {
public:
    void record(RecordedRendererCall call);
    std::vector<RecordedRendererCall> calls() const;
    size_t count(RendererCall kind) const;
    /// Waits until `count` calls of `kind` were recorded; false on timeout.
    bool wait_for(RendererCall kind, size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<RecordedRendererCall> calls_;
};

class CountingRendererContext final : public pallix::renderer::RendererContext {
public:
    CountingRendererContext(std::shared_ptr<RendererCallLog> log, CountingRendererSettings settings);
    ~CountingRendererContext() override;

    bool valid() override;
    pallix::renderer::SetupResult get_setup_result() override;
    pallix::renderer::GraphicsApi get_chosen_api() override;
    bool update_config(const pallix::renderer::GraphicsConfig& old_config,
                       const pallix::renderer::GraphicsConfig& new_config) override;
    void enable_instant_present() override;
    void send_dl(const OSTask* task) override;
    void send_dummy_workload(uint32_t framebuffer) override;
    void update_screen() override;
    void shutdown() override;
    uint32_t get_display_framerate() override;
    float get_resolution_scale() override;

private:
    void record(RendererCall kind);

    std::shared_ptr<RendererCallLog> log_;
    CountingRendererSettings settings_;
};

/// Registers the fake as the renderer callback group (no API-name callback): every
/// context created from now on answers with `settings` and records into the returned log.
std::shared_ptr<RendererCallLog> install_counting_renderer(CountingRendererSettings settings = {});

} // namespace test
