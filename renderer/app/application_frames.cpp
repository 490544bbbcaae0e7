// The application's work once it is set up: graphics tasks, VI ticks, configuration
// changes and multisampling changes.
#include <filesystem>
#include <fstream>

#include "renderer/app/application.h"
#include "renderer/app/present_queue.h"
#include "renderer/common/vi.h"
#include "renderer/interpreter/gbi.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/multisampling_pattern.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

// Sets the bit before calling back, so a callback that reads the register already sees it. The OR
// keeps other pending interrupt bits. Either pointer may be null, and that half is then left out.
void raiseInterrupt(const ApplicationCore& core, uint32_t bit) {
    if (core.miIntrReg != nullptr) {
        *core.miIntrReg |= bit;
    }
    if (core.checkInterrupts != nullptr) {
        core.checkInterrupts();
    }
}

} // namespace

// Both addresses are offsets into rdram. A high-level task hands over only its start, while a
// low-level one runs through processRDPLists between start and end. The SP interrupt of a
// high-level task comes after the interpreter has returned, so the game is not told of the end
// before its list has been read.
void Application::processDisplayLists(uint8_t* rdram, uint32_t dlStartAddress, uint32_t dlEndAddress, bool isHLE) {
    if (state == nullptr || interpreter == nullptr) {
        return;
    }
    if (state->renderingPaused != 0) {
        // The inspector holds the picture: the task counts as done without being drawn,
        // and a high-level task ends as it always does, so that the game keeps running.
        // MENDED: a paused high-level task raised no SP interrupt.
        raiseInterrupt(core, MiInterruptDP);
        if (isHLE) {
            raiseInterrupt(core, MiInterruptSP);
        }
        return;
    }

    if (isHLE) {
        dlApiProfiler.logInterval();
        interpreter->processDisplayLists(dlStartAddress, reinterpret_cast<DisplayList*>(rdram + dlStartAddress));
    } else {
        auto* start = reinterpret_cast<DisplayList*>(rdram + dlStartAddress);
        // An end of 0 means that no end was given and becomes a null pointer; adding it to rdram
        // would yield a valid-looking pointer to the start of memory.
        auto* end = dlEndAddress != 0 ? reinterpret_cast<DisplayList*>(rdram + dlEndAddress) : nullptr;
        interpreter->processRDPLists(dlStartAddress, start, end);
    }

    if (isHLE) {
        raiseInterrupt(core, MiInterruptSP);
    }

    // A save request can outlive several tasks: updateUserConfig clears userConfigApplied, and the
    // request bit stays set until a later call finds the flag true again.
    if ((state->developerFlags[0] & State::SaveUserConfigRequest) != 0 && sharedResources != nullptr) {
        bool applied = false;
        {
            // The lock covers only the read of the flag, so the file is written without holding up
            // other users of configurationMutex.
            std::lock_guard lock(sharedResources->configurationMutex);
            applied = sharedResources->userConfigApplied;
        }
        if (applied) {
            writeUserConfig();
            state->developerFlags[0] &= ~State::SaveUserConfigRequest;
        }
    }
}

void Application::updateScreen() {
    if (state == nullptr) {
        return;
    }
    if (appWindow != nullptr) {
        appWindow->installSdlEventFilter();
    }
    screenApiProfiler.logInterval();
    // The entries are positional and share one type: swapping two would compile and hand
    // VI::fromRegisters the wrong registers.
    const uint32_t* const registers[VI::RegisterCount] = {
        core.viStatusReg, core.viOriginReg, core.viWidthReg,  core.viIntrReg,   core.viCurrentReg,
        core.viBurstReg,  core.viVSyncReg,  core.viHSyncReg,  core.viLeapReg,   core.viHStartReg,
        core.viVStartReg, core.viVBurstReg, core.viXScaleReg, core.viYScaleReg,
    };
    for (const uint32_t* reg : registers) {
        if (reg == nullptr) {
            return; // no VI to show
        }
    }
    state->updateScreen(VI::fromRegisters(registers), false);
}

// Sets repeatOnScreenUpdate, not the renderingPaused flag that processDisplayLists tests, so tasks
// are still interpreted after this call.
void Application::setPausedFlag(bool paused) {
    if (state != nullptr) {
        state->repeatOnScreenUpdate = paused ? 1 : 0;
    }
}

// Waits first for the last workload and present that the State has numbered, then for both queues
// to run dry. It does more than wait: the raster shader cache is destroyed as well, which is why
// updateMultisampling sets that cache up again straight afterwards.
void Application::waitForIdle() {
    if (state == nullptr || workloadQueue == nullptr || presentQueue == nullptr) {
        return;
    }
    workloadQueue->waitForWorkloadId(state->workloadId);
    presentQueue->waitForPresentId(state->presentId);
    workloadQueue->waitForIdle();
    presentQueue->waitForIdle();
    if (rasterShaderCache != nullptr) {
        rasterShaderCache->waitForIdle();
        rasterShaderCache->destroyAll();
    }
}

// Rebuilds what depends on the sample count, and does nothing on a device without programmable
// sample locations. The order matters: work must be idle before shaders and targets are replaced,
// and the shader library must carry the new pattern before the raster cache is set up from it.
void Application::updateMultisampling() {
    if (device == nullptr || !device->getCapabilities().sampleLocations) {
        return;
    }
    waitForIdle();

    // The count comes from the user's setting: MSAA4X gives 4 and None gives 1, so switching
    // anti-aliasing off takes this same path.
    const pravik::RenderMultisampling multisampling =
        generateMultisamplingPattern(static_cast<uint32_t>(userConfig.msaaSampleCount()), true);
    shaderLibrary->setupMultisampling(renderInterface.get(), device.get(), multisampling);
    rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, *shaderLibrary,
                             multisampling);
    // The queue is idle: the old ubershader is gone, the new one draws from now on.
    workloadQueue->links.ubershader = rasterShaderCache->getUber();

    {
        // Frames generated for the old targets are not shown any more.
        std::lock_guard lock(sharedResources->frameRecordMutex);
        for (SharedResources::FrameRecord& record : sharedResources->frameRecords) {
            record.complete = true;
        }
    }
    // Notified once the records are marked and the lock is released, so a woken thread can take
    // frameRecordMutex at once.
    sharedResources->frameRecordChanged.notify_all();
    {
        std::lock_guard lock(sharedResources->renderTargetManagerMutex);
        // Old targets go before the new pattern is set, so the manager does not hold targets of
        // two sample counts.
        sharedResources->renderTargetManager.destroyAll();
        sharedResources->renderTargetManager.setMultisampling(multisampling);
    }

    // What the workload queue made for the old sample count.
    if (workloadQueue->framebufferMap != nullptr) {
        workloadQueue->framebufferMap->destroyAll();
    }
    workloadQueue->spareDepthTarget.reset();
    if (workloadQueue->framebufferRenderer != nullptr) {
        workloadQueue->framebufferRenderer->resetDummyTextures();
    }
    state->updateMultisampling();
    // Blocks until the new ubershader's pipelines exist, so drawing can resume as soon as this
    // returns.
    rasterShaderCache->getUber()->waitForPipelineCreation();
}

// Publishes a copy of the settings. The four fields change under one lock, so a reader holding it
// cannot pair new settings with an old discard choice.
void Application::updateUserConfig(bool discardFramebuffers) {
    if (sharedResources == nullptr) {
        return;
    }
    std::lock_guard lock(sharedResources->configurationMutex);
    sharedResources->userConfig = userConfig;
    sharedResources->userConfigChanged = true;
    sharedResources->discardFramebuffersOnUserConfigChange = discardFramebuffers;
    sharedResources->userConfigApplied = false;
}

// Unlike updateUserConfig this raises no change flag; readers find the new values the next time
// they look at the shared copy.
void Application::updateEnhancementConfig() {
    if (sharedResources == nullptr) {
        return;
    }
    std::lock_guard lock(sharedResources->configurationMutex);
    sharedResources->enhancementConfig = enhancementConfig;
}

void Application::updateEmulatorConfig() {
    if (sharedResources == nullptr) {
        return;
    }
    std::lock_guard lock(sharedResources->configurationMutex);
    sharedResources->emulatorConfig = emulatorConfig;
}

void Application::setFullScreen(bool fullScreen) {
    if (appWindow != nullptr) {
        appWindow->setFullScreen(fullScreen);
    }
}

// When files are switched off, no user path is known or the file does not open, userConfig keeps
// its present values.
bool Application::readUserConfig() {
    if (!appConfig.useConfigurationFile || userPaths.isEmpty()) {
        return false;
    }
    std::ifstream stream(userPaths.userConfigPath, std::ios::binary);
    if (!stream.is_open()) {
        return false;
    }
    const bool parsed = userConfig.read(stream);
    // Runs after a failed parse too, so values taken in before the failure are also checked.
    userConfig.validate();
    return parsed;
}

bool Application::writeUserConfig() {
    if (!appConfig.useConfigurationFile || userPaths.isEmpty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(userPaths.basePath, error);
    // create_directories sets no error for a directory that already exists, so its return value is
    // no use here; the error code and is_directory decide.
    if (error || !std::filesystem::is_directory(userPaths.basePath, error)) {
        return false;
    }
    // Truncating keeps the tail of a longer older file from surviving behind a shorter new one.
    std::ofstream stream(userPaths.userConfigPath, std::ios::binary | std::ios::trunc);
    if (!stream.is_open()) {
        return false;
    }
    return userConfig.write(stream);
}

} // namespace Vexo
