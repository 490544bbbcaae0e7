/*
 * Builds and maintains the state shared by the display-list commands. Construction makes the RSP
 * and RDP halves, which receive a pointer back to this object; the GPU-side objects come later, in
 * setup, once the core with its device is known. Methods that depend on the core therefore test
 * its pointers for null before using them. The rest restores settings, numbers workloads and
 * presents, raises interrupts and keeps the bounded stack of display-list return addresses.
 */
#include "renderer/interpreter/state.h"

#include <cstdio>

#include "platform/log.h"
#include "renderer/common/configuration.h"
#include "renderer/interpreter/game_editor_view.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/workloads/multisampling_pattern.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

constexpr uint32_t MiInterruptSP = 0x01;
constexpr uint32_t MiInterruptDP = 0x20;
// One byte less than the 8 MiB image.
constexpr size_t RDRAMDumpSize = 0x7FFFFF;

// log2 of the sample count; any other count keeps the previous shift.
void setShiftFromSampleCount(uint32_t& msaaShift, uint32_t sampleCount) {
    switch (sampleCount) {
    case 1:
        msaaShift = 0;
        break;
    case 2:
        msaaShift = 1;
        break;
    case 4:
        msaaShift = 2;
        break;
    case 8:
        msaaShift = 3;
        break;
    default:
        break;
    }
}

} // namespace

State::State(uint8_t* rdram, uint32_t* miInterruptReg, InterruptCallback checkInterrupts)
    : rdram(rdram), miInterruptReg(miInterruptReg), checkInterrupts(checkInterrupts) {
    rsp = std::make_unique<RSP>(this);
    rdp = std::make_unique<RDP>(this);
    // Reserves the full capacity at once. Since pushReturnAddress refuses anything beyond it, the
    // stack never reallocates during a walk.
    displayListStack.reserve(DisplayListStackCapacity);
    rsp->reset();
    rdp->reset();
    resetDrawCall();
    displayListAddress = 0;
    displayListCounter = 0;
    hasLights = false;
    lastWorkloadIndex = 0;
    frameCounter = 0;
    workloadCounter = 0;
    checkFramebuffersPending = true;
}

// Members go in reverse order of declaration, so the RDP and the RSP, declared
// first, are freed last.
State::~State() = default;

void State::setup(const Core& newCore) {
    // Must come first, because every step below reads the stored core. A missing user
    // configuration means one sample, and a missing device means no sample locations.
    core = newCore;
    auxiliaryDescriptorSets = std::make_unique<DescriptorSetHolder>(core.device);
    const bool usesHDR = core.shared != nullptr && core.shared->usesHDR;
    const ShaderLibrary* library = core.workloadQueue != nullptr ? core.workloadQueue->links.shaderLibrary : nullptr;
    framebufferRenderer = std::make_unique<FramebufferRenderer>(core.device, library);
    framebufferObjectCache = std::make_unique<FramebufferObjectCache>(core.device);

    const uint32_t sampleCount = core.userConfig != nullptr ? core.userConfig->msaaSampleCount() : 1;
    const bool sampleLocationsSupported = core.device != nullptr && core.device->getCapabilities().sampleLocations;
    renderTargetManager.setMultisampling(generateMultisamplingPattern(sampleCount, sampleLocationsSupported));
    renderTargetManager.setUsesHDR(usesHDR);
    setShiftFromSampleCount(msaaShift, renderTargetManager.sampleCount());
}

// Puts back the same values the member initialisers give. The draw call, the return stack and the
// counters are left as they are.
void State::reset() {
    extendedOffset = float4{8092.0f, 8092.0f, 0.0f, 0.0f};
    refreshRate = 0xFFFF;
    renderToRAM = 0xFF;
    vertexTestActive = 0;
    ditherNoiseStrength = 1.0f;
    extendRDRAM = false;
    rsp->resetExtended();
    rdp->resetExtended();
}

void State::resetAll() {
    rsp->reset();
    rdp->reset();
    resetDrawCall();
}

void State::resetDrawCall() {
    drawCall.reset();
    // The cleared draw call no longer holds the current attributes, so all of them are flagged as
    // changed, where setAttribute flags a single one.
    dirtyAttributes = AllDrawAttributes;
}

void State::updateMultisampling() {
    const bool sampleLocationsSupported = core.device != nullptr && core.device->getCapabilities().sampleLocations;
    const uint32_t sampleCount = core.userConfig != nullptr ? core.userConfig->msaaSampleCount() : 1;
    const pravik::RenderMultisampling multisampling =
        generateMultisamplingPattern(sampleCount, sampleLocationsSupported);
    // Tile copies are sized and made from targets of the old count.
    framebufferManager.clearTileCopies();
    // Targets made for the old count go; the next frame creates them with the new one.
    // MENDED: the framebuffer objects built on them go first; the cache kept them over destroyed targets.
    if (framebufferObjectCache != nullptr) {
        framebufferObjectCache->destroyAll();
    }
    renderTargetManager.destroyAll();
    renderTargetManager.setMultisampling(multisampling);
    // The next frame that needs a fallback depth target creates it with the new count.
    dummyTarget.reset();
    // Its dummy textures are made with the pairs' sample count; the next workload makes
    // them again.
    if (framebufferRenderer != nullptr) {
        framebufferRenderer->resetDummyTextures();
    }
    // Has to follow setMultisampling, because the count is read back from the manager rather than
    // taken from the configuration. Four samples give a shift of 2.
    setShiftFromSampleCount(msaaShift, renderTargetManager.sampleCount());
}

// Identifiers are incremented before use, so the first is 1 and 0 means none was handed out yet.
// Each workload also records the latest present, and each present the latest workload: after
// workload 5 and present 3, workload 6 carries present 3.
void State::stampWorkload(Workload& workload, bool repeat) {
    workload.workloadId = ++workloadId;
    workload.presentId = presentId;
    workload.inspectorSelectionBlock = inspectorSelectionBlock;
    workload.cameraBlock = freeCameraBlock;
    workload.debugLimits = debugLimits;
    workload.screenUpdateReplay = repeat;
}

void State::stampPresent(PresentStamp& present, bool repeat) {
    present.presentId = ++presentId;
    present.workloadId = workloadId;
    present.repeat = repeat;
    present.selectedFramebufferAddress = selectedFramebufferAddress;
    // The address is copied even when nothing is selected, so this flag, not the address, tells
    // whether it counts. Index 0 is a valid selection.
    present.hasSelectedFramebuffer = selectedFramebufferIndex >= 0;
}

Interpreter* State::disableExtendedOpcode() {
    if (core.interpreter != nullptr) {
        // Opcode 0 stands for the extended set being off. The returned pointer is null when the
        // core has no interpreter.
        core.interpreter->extendedOpcode = 0;
    }
    return core.interpreter;
}

void State::drawGameEditor() {
    if (core.gameEditor != nullptr) {
        core.gameEditor->draw(*this);
    }
}

// The bit is set before the callback runs, so the callback already finds the interrupt pending.
// ORing it in keeps other pending interrupts. Neither the register pointer nor the callback is
// tested for null.
void State::signalDPInterrupt() {
    *miInterruptReg |= MiInterruptDP;
    checkInterrupts();
}

void State::signalSPInterrupt() {
    *miInterruptReg |= MiInterruptSP;
    checkInterrupts();
}

bool State::pushReturnAddress(DisplayList* dl) {
    // With 64 addresses stored, the 65th nested call is refused and the stack stays unchanged. The
    // flag is never cleared here, so a list that keeps nesting too deeply does not flood the log.
    if (displayListStack.size() >= DisplayListStackCapacity) {
        if (!displayListDepthReported) {
            displayListDepthReported = true;
            platform::log_line(platform::LogChannel::runtime,
                               "[Vexo][QEV] display list calls nested deeper than %zu (dl=0x%06llX) - stopping to "
                               "avoid a crash",
                               DisplayListStackCapacity, static_cast<unsigned long long>(displayListAddress));
        }
        return false;
    }
    displayListStack.push_back(dl);
    return true;
}

DisplayList* State::popReturnAddress() {
    if (displayListStack.empty()) {
        return nullptr;
    }
    DisplayList* dl = displayListStack.back();
    displayListStack.pop_back();
    return dl;
}

// The arguments are in quarter units: x = 6 becomes 1.5 and y = -4 becomes -1.0. The 8092 that
// reset stores is already in whole units and does not pass through this division.
void State::setExtendedOffset(int16_t x, int16_t y) {
    extendedOffset = float4{static_cast<float>(x) / 4.0f, static_cast<float>(y) / 4.0f, 0.0f, 0.0f};
}

void State::setExtendedOpcode(uint8_t opcode) {
    if (core.interpreter != nullptr) {
        core.interpreter->extendedOpcode = opcode;
    }
}

void State::beginDisplayListProfiling() {
    displayListTimer.start();
}

int64_t State::endDisplayListProfiling() {
    return displayListTimer.end();
}

void State::dumpRDRAM(const std::filesystem::path& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    // The length is fixed, so rdram must point to at least that many readable bytes. Opening with
    // "wb" has already emptied any earlier file at this path.
    std::fwrite(rdram, 1, RDRAMDumpSize, file);
    std::fclose(file);
}

} // namespace Vexo
