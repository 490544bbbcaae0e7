#pragma once
// A workload queue that draws frames without its threads or a GPU: a recording
// device, stand-in pipelines for every built-in record, the ubershader made on that
// device, and the arguments of one display frame of workload slot 0.
#include <cstdint>
#include <memory>
#include <string>

#include "recording_target_device.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace test {

/// Two timestamps 3 ms apart.
struct FixedTimestamps : pravik::RenderQueryPool {
    uint64_t values[2] = {1000000, 4000000};
    void queryResults() override {}
    const uint64_t* getResults() const override { return values; }
    uint32_t getCount() const override { return 2; }
};

struct FrameDrawingDevice : RecordingTargetDevice {
    // The requested count is ignored: every pool reports the same two values.
    std::unique_ptr<pravik::RenderQueryPool> createQueryPool(uint32_t) override {
        return std::make_unique<FixedTimestamps>();
    }
};

/// A library whose records hold stand-in pipelines, so passes can tell them apart.
struct StandInLibrary : Vexo::ShaderLibrary {
    struct Pipeline : pravik::RenderPipeline {
        void setName(const std::string&) override {}
        pravik::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
    };

    StandInLibrary() : ShaderLibrary(false, false) {
        // Each record gets its own pipeline and layout objects, so their addresses differ and a
        // recorded pointer identifies the record it came from.
        for (Vexo::ShaderRecord* record :
             {&boxFilter, &fbChangesResetCount, &fbChangesDecodeCompare, &fbChangesDecodeAll, &fbReinterpret,
              &fbEncodeColor, &fbEncodeDepth, &fbEncodeDepthMS, &rspModify, &rspProcess, &rspWorld, &rspVertexTestZ,
              &rspVertexTestZMS, &textureCopy, &textureCopyMS, &fbChangesDrawColor, &fbChangesDrawDepth,
              &rtCopyDepthToColor, &rtCopyDepthToColorMS, &rtCopyColorToDepth, &rtCopyColorToDepthMS}) {
            record->pipeline = std::make_unique<Pipeline>();
            record->pipelineLayout = std::make_unique<pravik::RenderPipelineLayout>();
        }
    }
};

struct HeadlessFrameDrawing {
    // Declared first because the worker, uploaders and ubershader are built from it; members are
    // destroyed in reverse order, so it also outlives them. The links and arguments keep addresses
    // of members, so the whole object must stay where it was constructed.
    FrameDrawingDevice device;
    std::unique_ptr<Vexo::RenderWorker> worker = device.makeWorker();
    StandInLibrary library;
    Vexo::SharedResources shared;
    Vexo::BufferUploader tileUploader{&device};
    Vexo::BufferUploader matchingUploader{&device};
    std::unique_ptr<Vexo::RasterShaderUber> ubershader;
    Vexo::WorkloadQueue queue;
    Vexo::WorkloadParameters parameters;
    Vexo::DrawFrameArguments arguments;

    HeadlessFrameDrawing() {
        ubershader = std::make_unique<Vexo::RasterShaderUber>(&device, pravik::RenderShaderFormat::SPIRV,
                                                              pravik::RenderMultisampling{}, library, 1);
        // Waiting here keeps a later draw from starting while pipelines are still being created.
        ubershader->waitForPipelineCreation();
        Vexo::WorkloadQueue::Links& links = queue.links;
        links.device = &device;
        links.worker = worker.get();
        links.tileUploader = &tileUploader;
        links.matchingUploader = &matchingUploader;
        links.sharedResources = &shared;
        links.shaderLibrary = &library;
        links.ubershader = ubershader.get();
        // The current matching names slot 0; the previous one, entry 1, stays as the queue
        // constructed it.
        queue.frameMatchings[0].workloadIndices = {0};
        arguments.currentMatching = &queue.frameMatchings[0];
        arguments.previousMatching = &queue.frameMatchings[1];
        arguments.parameters = &parameters;
    }

    // Stays on slot 0 even when a caller points the current matching at another slot before
    // drawing.
    Vexo::Workload& workload() { return queue.workloads[0]; }
    void draw() { queue.drawFrame(arguments); }
};

} // namespace test
