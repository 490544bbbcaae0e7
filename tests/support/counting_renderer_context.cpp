#include "counting_renderer_context.h"

#include <algorithm>
#include <utility>

namespace test {

void RendererCallLog::record(RecordedRendererCall call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    changed_.notify_all();
}

std::vector<RecordedRendererCall> RendererCallLog::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

size_t RendererCallLog::count(RendererCall kind) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                             [&](const RecordedRendererCall& c) { return c.kind == kind; }));
}

bool RendererCallLog::wait_for(RendererCall kind, size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                                 [&](const RecordedRendererCall& c) { return c.kind == kind; })) >= count;
    });
}

CountingRendererContext::CountingRendererContext(std::shared_ptr<RendererCallLog> log, CountingRendererSettings settings)
    : log_(std::move(log)), settings_(std::move(settings)) {}

CountingRendererContext::~CountingRendererContext() {
    record(RendererCall::Destroyed);
}

void CountingRendererContext::record(RendererCall kind) {
    RecordedRendererCall call;
    call.kind = kind;
    log_->record(std::move(call));
}

bool CountingRendererContext::valid() {
    record(RendererCall::Valid);
    return settings_.valid;
}

pallix::renderer::SetupResult CountingRendererContext::get_setup_result() {
    record(RendererCall::GetSetupResult);
    return settings_.setup_result;
}

pallix::renderer::GraphicsApi CountingRendererContext::get_chosen_api() {
    record(RendererCall::GetChosenApi);
    return settings_.chosen_api;
}

bool CountingRendererContext::update_config(const pallix::renderer::GraphicsConfig& old_config,
                                            const pallix::renderer::GraphicsConfig& new_config) {
    RecordedRendererCall call;
    call.kind = RendererCall::UpdateConfig;
    call.old_config = old_config;
    call.new_config = new_config;
    log_->record(std::move(call));
    return settings_.accept_config;
}

void CountingRendererContext::enable_instant_present() {
    record(RendererCall::EnableInstantPresent);
}

void CountingRendererContext::send_dl(const OSTask* task) {
    if (settings_.on_send_dl) {
        settings_.on_send_dl(*task);
    }
    RecordedRendererCall call;
    call.kind = RendererCall::SendDl;
    call.task = *task;
    log_->record(std::move(call));
}

void CountingRendererContext::send_dummy_workload(uint32_t framebuffer) {
    RecordedRendererCall call;
    call.kind = RendererCall::SendDummyWorkload;
    call.framebuffer = framebuffer;
    log_->record(std::move(call));
}

void CountingRendererContext::update_screen() {
    if (settings_.on_update_screen) {
        settings_.on_update_screen();
    }
    RecordedRendererCall call;
    call.kind = RendererCall::UpdateScreen;
    call.vi_regs = *pallix::get_vi_regs();
    log_->record(std::move(call));
}

void CountingRendererContext::shutdown() {
    record(RendererCall::Shutdown);
}

uint32_t CountingRendererContext::get_display_framerate() {
    record(RendererCall::GetDisplayFramerate);
    return settings_.display_framerate;
}

float CountingRendererContext::get_resolution_scale() {
    record(RendererCall::GetResolutionScale);
    return settings_.resolution_scale;
}

namespace {

struct InstalledRenderer {
    std::mutex mutex;
    std::shared_ptr<RendererCallLog> log;
    CountingRendererSettings settings;
};

InstalledRenderer& installed_renderer() {
    static InstalledRenderer* installed = new InstalledRenderer(); // used by threads that outlive tests
    return *installed;
}

std::unique_ptr<pallix::renderer::RendererContext> create_counting_context(uint8_t* rdram,
                                                                           pallix::WindowHandle window_handle,
                                                                           bool developer_mode) {
    InstalledRenderer& installed = installed_renderer();
    std::lock_guard lock(installed.mutex);
    RecordedRendererCall call;
    call.kind = RendererCall::Created;
    call.rdram = rdram;
    call.window = window_handle;
    call.developer_mode = developer_mode;
    installed.log->record(std::move(call));
    return std::make_unique<CountingRendererContext>(installed.log, installed.settings);
}

} // namespace

std::shared_ptr<RendererCallLog> install_counting_renderer(CountingRendererSettings settings) {
    InstalledRenderer& installed = installed_renderer();
    std::lock_guard lock(installed.mutex);
    installed.log = std::make_shared<RendererCallLog>();
    installed.settings = std::move(settings);
    pallix::set_renderer_callbacks(create_counting_context, nullptr);
    return installed.log;
}

} // namespace test
