// The work recorded on the bound state: dispatches, draws with the state they set first, and
// the framebuffer's clears.
#include "gfxapi/d3d12/d3d12_command_list.h"

#include <vector>

#include "gfxapi/d3d12/d3d12_command_list_recording.h"
#include "gfxapi/d3d12/d3d12_framebuffer.h"
#include "gfxapi/d3d12/d3d12_pipeline.h"

namespace pravik {

namespace {

// The rectangles are converted into the calling thread's scratch array, so the returned pointer
// holds only until the next copyRects on that thread. Null means no rectangles, which the clear
// calls take as the whole view.
const D3D12_RECT* copyRects(const RenderRect* rects, uint32_t count) {
    if (count == 0 || rects == nullptr) {
        return nullptr;
    }
    std::vector<D3D12_RECT>& array = recordingScratch().clearRects;
    array.clear();
    for (uint32_t i = 0; i < count; ++i) {
        array.push_back({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    }
    return array.data();
}

} // namespace

void D3D12CommandList::dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) {
    if (d3d == nullptr) {
        return;
    }
    // No drawPreamble here: topology, stencil reference and sample positions belong to graphics
    // work only.
    d3d->Dispatch(threadGroupCountX, threadGroupCountY, threadGroupCountZ);
}

void D3D12CommandList::drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount,
                                     uint32_t startVertexLocation, uint32_t startInstanceLocation) {
    if (d3d == nullptr) {
        return;
    }
    // Must follow the null test above, since drawPreamble uses d3d without testing it.
    drawPreamble();
    d3d->DrawInstanced(vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
}

void D3D12CommandList::drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                            uint32_t startIndexLocation, int32_t baseVertexLocation,
                                            uint32_t startInstanceLocation) {
    if (d3d == nullptr) {
        return;
    }
    drawPreamble();
    d3d->DrawIndexedInstanced(indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                              startInstanceLocation);
}

void D3D12CommandList::clearColor(uint32_t attachmentIndex, const RenderColor& colorValue,
                                  const RenderRect* clearRects, uint32_t clearRectsCount) {
    if (d3d == nullptr) {
        return;
    }
    if (targetFramebuffer == nullptr || attachmentIndex >= targetFramebuffer->colorHandles.size()) {
        return;
    }
    // Clears skip drawPreamble because topology and stencil reference do not affect them, but they
    // still need the target's sample positions, as a draw does.
    applyTargetSamplePositions();
    const FLOAT color[4] = {colorValue.r, colorValue.g, colorValue.b, colorValue.a};
    const D3D12_RECT* rects = copyRects(clearRects, clearRectsCount);
    // The count drops to 0 together with a null pointer: a caller passing null with a count of 3
    // clears the whole view instead of having three rectangles read from null.
    d3d->ClearRenderTargetView(targetFramebuffer->colorHandles[attachmentIndex], color,
                               rects != nullptr ? clearRectsCount : 0, rects);
}

void D3D12CommandList::clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                                  const RenderRect* clearRects, uint32_t clearRectsCount) {
    if (d3d == nullptr) {
        return;
    }
    if (targetFramebuffer == nullptr || targetFramebuffer->depthTarget == nullptr) {
        return;
    }
    applyTargetSamplePositions();
    uint32_t flags = 0;
    if (clearDepth) {
        flags |= D3D12_CLEAR_FLAG_DEPTH;
    }
    if (clearStencil) {
        flags |= D3D12_CLEAR_FLAG_STENCIL;
    }
    const D3D12_RECT* rects = copyRects(clearRects, clearRectsCount);
    // The stencil clear value is eight bits wide, so only the low byte is kept: 0x1FF clears to
    // 0xFF.
    d3d->ClearDepthStencilView(targetFramebuffer->depthHandle, static_cast<D3D12_CLEAR_FLAGS>(flags), depthValue,
                               static_cast<UINT8>(stencilValue), rects != nullptr ? clearRectsCount : 0, rects);
}

// Brings the list up to the active pipeline just before a draw, setting only what differs from the
// last values recorded. Two draws with one pipeline set its topology once. Code that sets either
// value directly on the list must update activeTopology or activeStencilReference too, or a needed
// call is skipped.
void D3D12CommandList::drawPreamble() {
    if (activeGraphicsPipeline != nullptr) {
        const auto topology = static_cast<uint32_t>(activeGraphicsPipeline->topology);
        if (topology != activeTopology) {
            d3d->IASetPrimitiveTopology(activeGraphicsPipeline->topology);
            activeTopology = topology;
        }
        if (activeGraphicsPipeline->stencilReference != activeStencilReference) {
            d3d->OMSetStencilRef(activeGraphicsPipeline->stencilReference);
            activeStencilReference = activeGraphicsPipeline->stencilReference;
        }
    }
    // Outside the pipeline test, so it runs even when no graphics pipeline is active.
    applyTargetSamplePositions();
}

} // namespace pravik
