/*
 * Fills in operation records that the caller owns. Each make function first assigns a default
 * record, so a reused one carries nothing over, and then sets just the fields its type needs. The
 * type tells a reader which of them hold meaning.
 */
#include "renderer/workloads/framebuffer_operation.h"

namespace Vexo {

const char* framebufferOperationName(FramebufferOperationType type) {
    switch (type) {
    case FramebufferOperationType::WriteChanges:
        return "WriteChanges";
    case FramebufferOperationType::CreateTileCopy:
        return "CreateTileCopy";
    case FramebufferOperationType::ReinterpretTile:
        return "ReinterpretTile";
    // Covers Unknown as well as values outside the enumeration.
    default:
        return "Unknown";
    }
}

void makeWriteChanges(FramebufferOperation& out, uint32_t address, uint64_t changeId) {
    out = FramebufferOperation();
    out.type = FramebufferOperationType::WriteChanges;
    out.framebufferAddress = address;
    out.id = changeId;
}

void makeCreateTileCopy(FramebufferOperation& out, uint64_t id, const FramebufferTile& tile) {
    out = FramebufferOperation();
    out.type = FramebufferOperationType::CreateTileCopy;
    out.framebufferAddress = tile.address;
    out.id = id;
    out.tile = tile;
    // The rectangle is the tile's own, widened to signed 64-bit, so region and key agree.
    out.region = FramebufferTileRegion{tile.left, tile.top, tile.right, tile.bottom};
}

void makeReinterpretTile(FramebufferOperation& out, const ReinterpretParameters& parameters) {
    out = FramebufferOperation();
    out.type = FramebufferOperationType::ReinterpretTile;
    // The operation's own id is the copy being written; the one being read goes in `srcId`. The
    // address, `region`, `tile` and `reinterpret` keep their defaults.
    out.id = parameters.dstId;
    out.srcId = parameters.srcId;
    out.srcSiz = parameters.srcSiz;
    out.srcFmt = parameters.srcFmt;
    out.dstSiz = parameters.dstSiz;
    out.dstFmt = parameters.dstFmt;
    out.ulScaleS = parameters.ulScaleS;
    out.ulScaleT = parameters.ulScaleT;
    for (int axis = 0; axis < 2; ++axis) {
        out.texelShift[axis] = parameters.texelShift[axis];
        out.texelMask[axis] = parameters.texelMask[axis];
    }
    out.tlutHash = parameters.tlutHash;
    out.tlutType = parameters.tlutType;
}

} // namespace Vexo
