// Closing draw calls into the current framebuffer pair, refreshing the draw call from
// the marked attributes (with the texture tiles it samples), ending framebuffer pairs,
// the per-frame check of framebuffers changed in RDRAM, and object groups.
#include <algorithm>
#include <array>
#include <cmath>

#include "renderer/common/configuration.h"
#include "renderer/common/console_graphics.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/combiner_inputs.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

constexpr uint32_t TextureLODBit = rcp::G_TL_LOD;
constexpr uint32_t TextureDetailMode = rcp::G_TD_DETAIL;
constexpr uint32_t TLUTMask = rcp::OtherModeH::TextureLUT.mask();
constexpr uint32_t TLUTEnableBit = 0x8000; // the field's top bit; the lower one only names the palette's type
constexpr uint32_t PointLightingGeometryBit = rcp::f3dex2::G_LIGHTING_POSITIONAL;
constexpr uint8_t ClampBit = rcp::G_TX_CLAMP;
// The largest uint16_t, so sampleSize can return it through its cast unchanged.
constexpr uint16_t Unbounded = 0xFFFF;
constexpr uint8_t Depth16Siz = rcp::G_IM_SIZ_16b;
constexpr uint8_t DepthFormat = 5; // the format of a framebuffer drawn as depth

// The enum's value is a bit number: the attribute with value 3 is marked by bit 0x8.
constexpr bool marked(uint32_t attributes, DrawAttribute attribute) {
    return (attributes & (1u << static_cast<uint32_t>(attribute))) != 0;
}

bool markedAny(uint32_t attributes, std::initializer_list<DrawAttribute> list) {
    return std::any_of(list.begin(), list.end(), [attributes](DrawAttribute a) { return marked(attributes, a); });
}

// Shifts 0 to 10 divide the coordinate, 11 to 15 multiply it by 32 down to 2.
float shiftScale(uint8_t shift) {
    if (shift <= 10) {
        return 1.0f / static_cast<float>(1u << shift);
    }
    // The exponent is 16 less the shift, so 11 gives 32 and 15 gives 2. The cap keeps a shift
    // above 16 from wrapping the unsigned exponent to a huge, undefined shift.
    return static_cast<float>(1u << (16 - std::min<uint32_t>(shift, 15)));
}

// Texels the tile samples along one axis: its size where it clamps (or has no mask),
// limited by its mask.
uint16_t sampleSize(uint16_t ul, uint16_t lr, uint8_t mask, uint8_t mode) {
    int32_t size = Unbounded;
    if (mask == 0 || (mode & ClampBit) != 0) {
        // Coordinates are in quarter texels and the lower right one is inclusive, hence the 4
        // added: 0 to 124 gives 128 / 4 = 32 texels. Reversed corners still give 1, which the
        // footprint sum in rebuildDrawTiles relies on when it subtracts one from the height.
        size = std::max((static_cast<int32_t>(lr) - static_cast<int32_t>(ul) + 4) / 4, 1);
    }
    const int32_t masked = mask == 0 ? Unbounded : (1 << std::min<uint32_t>(mask, 15));
    return static_cast<uint16_t>(std::min(size, masked));
}

// A clamped masked axis samples natively only when the tile spans exactly its mask.
bool axisSamplesNatively(uint16_t ul, uint16_t lr, uint8_t mask, uint8_t mode) {
    if (mask == 0 || (mode & ClampBit) == 0) {
        return true;
    }
    // Each corner is cut to whole texels before subtracting, unlike in sampleSize. From 2 to 124
    // this spans 31 + 1 - 0 = 32 and matches a mask of 5, while sampleSize gives 31.
    const auto span = static_cast<uint16_t>((lr >> 2) + 1 - (ul >> 2));
    return span == static_cast<uint16_t>(1u << std::min<uint32_t>(mask, 15));
}

// 0 wrap, 1 mirror, 2 clamp.
uint32_t addressMode(uint8_t mode) {
    // Clamp wins when the mirror bit is set as well.
    return (mode & ClampBit) != 0 ? 2 : (mode & 1);
}

} // namespace

// Closes the gathered triangles under the attributes they were drawn with. The marks stay set
// until updateDrawStatus copies the new values, and true is returned even when there was no
// triangle to close.
bool State::checkAttributes() {
    if (dirtyAttributes == 0) {
        return false;
    }
    flush();
    return true;
}

void State::flush() {
    // Leaving here keeps the load operation range as it is, so loads made between two state
    // changes without triangles add up for the next draw call that has some.
    if (drawCall.triangleCount == 0) {
        return;
    }
    Workload* workload = currentWorkload();
    if (workload != nullptr && workload->fbPairCount > 0) {
        const uint32_t pairIndex = workload->currentFramebufferPairIndex();
        FramebufferPair& pair = workload->fbPairs[pairIndex];
        drawCall.cullBothMask = rsp->cullBothMask;
        drawCall.shadingSmoothMask = rsp->shadingSmoothMask;
        drawCall.noN = rsp->noN;
        // These are the marks pending as the call closes, that is, the attributes changed since
        // its last refresh, not the ones it was refreshed from.
        drawCall.attributesChanged = dirtyAttributes;
        drawCall.callIndex = workload->drawCallCount++;
        pair.addDrawCall(drawCall);
        // Taken after addDrawCall, because the object group and the lights below refer to the
        // projection that holds the new call.
        Projection& projection = pair.projections.back();

        if (objectGroup.key != nullptr) {
            // Only the group's first call stores a position; later ones just raise the count. A
            // group of three calls starting at index 4 ends with index 4 and count 3.
            if (objectGroup.count == 0) {
                objectGroup.firstFramebufferPair = workload->fbPairCount - 1;
                objectGroup.projectionIndex = static_cast<uint32_t>(pair.projections.size() - 1);
                objectGroup.firstDrawCallIndex = static_cast<uint32_t>(projection.drawCalls.size() - 1);
            }
            ++objectGroup.count;
        }

        // Set by updateDrawStatus. The lights go into the summary once for each recorded call, not
        // once for each projection.
        if (hasLights) {
            recordProjectionLights(projection);
        }
    }

    // A depth test opens with mode 1 and closes with mode 2; the triangles between
    // are counted for it.
    if (drawCall.vertexTestZMode == 2) {
        vertexTestActive = 0;
    } else if (drawCall.vertexTestZMode == 1) {
        vertexTestActive = 1;
    } else if (vertexTestActive == 1 && workload != nullptr) {
        // Three indices for each triangle, so a call of 10 triangles adds 30. The calls that carry
        // mode 1 or 2 themselves are not counted.
        workload->vertexTestZIndexCount += 3 * drawCall.triangleCount;
    }

    // Only the per-call counters start over, and they do so even if no pair took the call. The
    // other attributes stay, since updateDrawStatus rewrites just the marked ones. A minimum of
    // 0xFFFF above a maximum of 0 stands for an empty range of world indices.
    drawCall.loadOperationStart = 0;
    drawCall.loadOperationCount = 0;
    drawCall.minWorldIndex = 0xFFFF;
    drawCall.maxWorldIndex = 0;
    drawCall.triangleCount = 0;
}

void State::recordProjectionLights(Projection& projection) {
    const Interpreter* interpreter = core.interpreter;
    // Positional lighting needs both a microcode that supports it and the geometry mode bit;
    // without an interpreter or a detected microcode the lights count as directional.
    const bool pointLighting = interpreter != nullptr && interpreter->hleGBI != nullptr &&
                               interpreter->hleGBI->flags.pointLighting &&
                               (drawCall.geometryMode & PointLightingGeometryBit) != 0;
    // The RSP keeps the ambient light after the directional ones.
    const uint32_t lightCount = std::min<uint32_t>(rsp->numLights, RSP::LightCapacity - 1);
    for (uint32_t i = 0; i < lightCount; ++i) {
        projection.lightSummary.addLight(rsp->lights[i], pointLighting);
    }
    // With two lights, slots 0 and 1 are directional and slot 2 is this one. The cap on lightCount
    // keeps the index at LightCapacity - 1 or below.
    projection.lightSummary.addAmbient(rsp->lights[lightCount]);
}

// Copies the marked attributes from the RDP and RSP into the open draw call, then clears the
// marks. Triangles gathered earlier must be flushed first, as checkAttributes does, or they would
// be recorded with the new values.
void State::updateDrawStatus() {
    const uint32_t attributes = dirtyAttributes;
    const RDP& rdpState = *rdp;
    if (marked(attributes, DrawAttribute::Combine)) {
        const uint64_t combine = rdpState.currentCombine();
        // The low half of the 64-bit combine value becomes L and the high half H, the order in
        // which CombineWords is built from them later.
        drawCall.combine = {static_cast<uint32_t>(combine), static_cast<uint32_t>(combine >> 32)};
    }
    if (marked(attributes, DrawAttribute::OtherMode)) {
        drawCall.otherMode = {rdpState.otherModeLow(), rdpState.otherModeHigh()};
    }
    if (marked(attributes, DrawAttribute::GeometryMode)) {
        // The top of the stack is the current mode, so the stack must hold at least one entry
        // here.
        drawCall.geometryMode = rsp->geometryModeStack[rsp->geometryModeStackSize - 1];
    }
    RDPParams& params = drawCall.rdpParams;
    if (marked(attributes, DrawAttribute::PrimColor)) {
        params.primColor = rdpState.currentPrimColor();
        params.primLOD = float2{rdpState.currentPrimLod().x, rdpState.currentPrimLod().y};
    }
    if (marked(attributes, DrawAttribute::PrimDepth)) {
        params.primDepth = float2{rdpState.currentPrimDepth().x, rdpState.currentPrimDepth().y};
    }
    if (marked(attributes, DrawAttribute::EnvColor)) {
        params.envColor = rdpState.currentEnvColor();
    }
    if (marked(attributes, DrawAttribute::FogColor)) {
        params.fogColor = rdpState.currentFogColor();
    }
    if (marked(attributes, DrawAttribute::BlendColor)) {
        params.blendColor = rdpState.currentBlendColor();
    }
    if (marked(attributes, DrawAttribute::FillColor)) {
        drawCall.fillColor = rdpState.currentFillColor();
    }
    if (marked(attributes, DrawAttribute::Convert)) {
        std::copy(rdpState.convert.begin(), rdpState.convert.end(), params.convertK);
    }
    if (marked(attributes, DrawAttribute::Key)) {
        params.keyCenter = float3{rdpState.keyCenter.x, rdpState.keyCenter.y, rdpState.keyCenter.z};
        params.keyScale = float3{rdpState.keyScale.x, rdpState.keyScale.y, rdpState.keyScale.z};
        std::copy(rdpState.keyWidth.begin(), rdpState.keyWidth.end(), params.keyWidth);
    }
    if (marked(attributes, DrawAttribute::Scissor)) {
        drawCall.scissorRect = rdpState.currentScissor();
        drawCall.scissorMode = rdpState.currentScissorMode();
        params.scissorField = rdpState.currentScissorMode() & 3u;
        drawCall.scissorLeftOrigin = rdpState.currentScissorOriginLeft();
        drawCall.scissorRightOrigin = rdpState.currentScissorOriginRight();
    }
    // Has to follow the combine and other mode copies above, because the tiles are chosen from the
    // draw call's own fields rather than from the RDP.
    if (markedAny(attributes, {DrawAttribute::Combine, DrawAttribute::Texture, DrawAttribute::OtherMode})) {
        rebuildDrawTiles();
    }
    if (marked(attributes, DrawAttribute::Lights)) {
        hasLights = rsp->numLights > 0;
    }
    if (marked(attributes, DrawAttribute::ObjRenderMode)) {
        drawCall.objRenderMode = rsp->objRenderMode;
    }
    if (marked(attributes, DrawAttribute::VertexTestZ)) {
        drawCall.vertexTestZMode = rsp->vertexTestZMode;
        drawCall.vertexTestZIndex = rsp->vertexTestZIndex;
    }
    if (marked(attributes, DrawAttribute::ExtendedFlags)) {
        drawCall.extendedFlags = rdpState.extendedFlags;
    }
    // Cleared only after the tiles are rebuilt; a mark left set would make the next
    // checkAttributes flush again.
    dirtyAttributes = 0;
}

// Works out how many tiles the draw call samples, appends that many entries to the workload's two
// tile arrays and fills them from the RDP's descriptors. Entries are appended on each rebuild
// instead of overwritten, so draw calls already recorded keep the tiles they point at.
void State::rebuildDrawTiles() {
    const CombineWords combine{drawCall.combine.L, drawCall.combine.H};
    const uint32_t otherModeHigh = drawCall.otherMode.high;
    if ((otherModeHigh & TextureLODBit) != 0) {
        // A detail texture sits in the first tile, before the levels.
        const bool detail = (otherModeHigh & rcp::OtherModeH::TextureDetail.mask()) == TextureDetailMode;
        const uint32_t levels = drawCall.textureLevels;
        // Three levels with a detail texture take 4 tiles; no levels take none, detail or not. The
        // cap stops the walk over the tiles from visiting a descriptor twice.
        drawCall.tileCount = levels == 0 ? 0 : std::min<uint32_t>(levels + (detail ? 1u : 0u), RDP::TileCount);
    } else if (usesTexel(combine, otherModeHigh, 1, false)) {
        // Texel 1 comes from the second tile, so both are listed even if texel 0 is not read.
        drawCall.tileCount = 2;
    } else {
        drawCall.tileCount = usesTexel(combine, otherModeHigh, 0, false) ? 1 : 0;
    }

    Workload* workload = currentWorkload();
    if (workload == nullptr) {
        return;
    }
    // One index serves both arrays, so they must stay equally long and grow together.
    drawCall.tileIndex = static_cast<uint32_t>(workload->rdpTiles.size());
    workload->rdpTiles.resize(workload->rdpTiles.size() + drawCall.tileCount);
    workload->drawTiles.resize(workload->drawTiles.size() + drawCall.tileCount);
    const bool copyWithGPU = core.emulatorConfig != nullptr && core.emulatorConfig->copyWithGPU;
    for (uint32_t i = 0; i < drawCall.tileCount; ++i) {
        // Wraps past the last descriptor, which works because TileCount is a power of two: with
        // eight tiles, starting at 7, the second one is tile 0.
        const uint32_t n = (drawCall.textureTile + i) & (RDP::TileCount - 1);
        const TileDescriptor& tile = rdp->tiles[n];
        DrawTile& cpu = workload->drawTiles[drawCall.tileIndex + i];
        RDPTile& gpu = workload->rdpTiles[drawCall.tileIndex + i];
        cpu = DrawTile();
        gpu = RDPTile();
        // A tile without a line length keeps its default, invalid entry. The slot stays in use so
        // that the tiles after it keep their positions.
        if (tile.line == 0) {
            continue;
        }

        cpu.valid = 1;
        cpu.tile = tile;
        cpu.textureHash = rdp->tileReplacementHash[n];
        cpu.tlut = (otherModeHigh & TLUTEnableBit) != 0 ? otherModeHigh & TLUTMask : 0;
        // The line counts 64-bit words and becomes texels: 16 a word at 4 bits, 4 a word at 16
        // bits, so a line of 8 is 32 texels at 16 bits. Split RGBA32 also holds 4 a word, as each
        // half of TMEM stores 16 bits of the texel.
        cpu.lineWidth = tile.splitsRGBA32() ? uint32_t{tile.line} << 2 : uint32_t{tile.line} << (4 - (tile.siz & 3));
        cpu.sampleWidth = sampleSize(tile.uls, tile.lrs, tile.masks, tile.cms);
        cpu.sampleHeight = sampleSize(tile.ult, tile.lrt, tile.maskt, tile.cmt);
        const uint32_t limit = tile.splitsRGBA32() ? 2048 : 4096;
        // Bytes of the last row plus the full lines before it. A 32 x 32 tile at 16 bits with a
        // line of 8 takes 64 + 31 x 64 = 2048. The size is capped at 2 because split RGBA32 is
        // measured in one half of TMEM, whose 2048 bytes the same tile would just fill.
        const uint64_t footprint = (uint64_t{cpu.sampleWidth} << std::min<uint32_t>(tile.siz, 2)) / 2 +
                                   uint64_t{cpu.sampleHeight - 1u} * 8 * tile.line;
        cpu.exceedsTMEM = limit < footprint ? 1 : 0;

        const bool textureOn = drawCall.textureOn != 0;
        gpu.fmt = tile.fmt;
        gpu.siz = tile.siz;
        gpu.stride = uint32_t{tile.line} * 8;
        gpu.address = uint32_t{tile.tmem} * 8;
        gpu.palette = tile.palette;
        // Turns the mask's bit count into texels, 5 into 32, and leaves 0 to mean no mask.
        gpu.masks = tile.masks == 0 ? 0 : (1u << std::min<uint32_t>(tile.masks, 15));
        gpu.maskt = tile.maskt == 0 ? 0 : (1u << std::min<uint32_t>(tile.maskt, 15));
        gpu.shifts = shiftScale(tile.shifts);
        gpu.shiftt = shiftScale(tile.shiftt);
        gpu.uls = static_cast<float>(tile.uls) / 4.0f;
        gpu.ult = static_cast<float>(tile.ult) / 4.0f;
        // With texturing off the tile shrinks to its upper left corner, and the clamp forced below
        // then holds each coordinate to that one texel.
        gpu.lrs = textureOn ? static_cast<float>(tile.lrs) / 4.0f : gpu.uls;
        gpu.lrt = textureOn ? static_cast<float>(tile.lrt) / 4.0f : gpu.ult;
        uint8_t cms = tile.cms;
        uint8_t cmt = tile.cmt;
        // An axis without a mask cannot wrap or mirror, so it is passed on as clamped.
        if (tile.masks == 0 || !textureOn) {
            cms |= ClampBit;
        }
        if (tile.maskt == 0 || !textureOn) {
            cmt |= ClampBit;
        }
        gpu.cms = cms;
        gpu.cmt = cmt;

        // Tests the tile's own corners, not the shrunken ones, but with the clamp added above.
        const bool native = axisSamplesNatively(tile.uls, tile.lrs, tile.masks, cms) &&
                            axisSamplesNatively(tile.ult, tile.lrt, tile.maskt, cmt);
        bool fromFramebuffer = false;
        const TileCopyLookup copy =
            framebufferManager.findTileCopy(tile.tmem, cpu.lineWidth, tile.siz, tile.fmt, cpu.tlut, fromFramebuffer);
        // Recorded whatever path is taken below, so a tile whose data came from a framebuffer is
        // known as such even when no GPU copy is used.
        cpu.fromFramebuffer = fromFramebuffer;
        // A copy is used only if the configuration allows it and the lookup found one. Otherwise
        // the tile is sampled from TMEM and keeps its descriptor number.
        if (copyWithGPU && copy.found) {
            cpu.tileCopy = copy;
            gpu.nativeSampler = 0;
        } else {
            cpu.rdpTileIndex = static_cast<uint8_t>(n);
            // Numbers the nine pairs of address modes from 1 to 9 and leaves 0 for tiles without a
            // native sampler. Clamp across and mirror down give 2 x 3 + 1 + 1 = 8.
            gpu.nativeSampler = native ? addressMode(cms) * 3 + addressMode(cmt) + 1 : 0;
        }
    }

    const auto operations = static_cast<uint32_t>(workload->loadOperations.size());
    // Adds the loads since the last rebuild and counts back from the end of the list. With 12
    // operations now, 9 at the last rebuild and 2 already counted, the call gets 5 starting at 7.
    drawCall.loadOperationCount += operations - workload->loadOperationCountAtUpdate;
    drawCall.loadOperationStart = operations - drawCall.loadOperationCount;
    workload->loadOperationCountAtUpdate = operations;
}

// Completes the current pair: hands it the pending operations, looks up the framebuffers it drew
// and records what the GPU now owns. Does nothing if each pair has already ended. It does not
// flush, so triangles still gathered in the draw call are not part of the pair.
void State::endFramebufferPair(FlushReason reason) {
    Workload* workload = currentWorkload();
    if (workload == nullptr || workload->allFramebufferPairsEnded()) {
        return;
    }
    const uint32_t pairIndex = workload->currentFramebufferPairIndex();
    FramebufferPair& pair = workload->fbPairs[pairIndex];
    pair.flushReason = reason;
    // Done before the test for drawing, so a pair that drew nothing still carries the operations
    // queued for it.
    takePendingOperations(pair);

    if (!pair.drawColorRect.isEmpty()) {
        const uint32_t rows = static_cast<uint32_t>(std::max(pair.drawColorRect.bottom(true), 0));
        const uint32_t width = pair.colorImage.width;
        const auto usedWidth = [&](const FixedRect& area) {
            // A single row covers only the texels up to the drawn right edge; from two rows on,
            // the range in memory runs across full image rows. For a 320 wide image drawn up to
            // 64, that is 64 for one row and 320 for two.
            return rows < 2 ? std::min<uint32_t>(width, static_cast<uint32_t>(std::max(area.right(true), 0))) : width;
        };
        // Colour and depth of one pair share the time of their drawing.
        const uint64_t timestamp = framebufferManager.nextTimestamp();
        bool colorChanged = false;
        Framebuffer& color = framebufferManager.get(pair.colorImage.address, pair.colorImage.siz, width, rows,
                                                    colorChanged);
        pair.colorChanged = colorChanged;
        color.resetChangeFlags();
        const uint32_t colorUsedWidth = usedWidth(pair.drawColorRect);
        framebufferManager.recordPairDrawing(color, colorUsedWidth, pair.colorImage.fmt, timestamp);
        color.addDitherModeCounts(std::to_array(pair.ditherModeCounts));
        // Shifting by siz and halving turns texels into bytes: 320 at 16 bits is 640 a row, and
        // 240 rows make 153600. The height is the framebuffer's own, which need not equal the rows
        // of this pair.
        framebufferManager.markGpuOwnedRange(
            color, color.addressStart, color.addressStart + ((colorUsedWidth << color.siz) >> 1) * color.height);

        if (pair.depthRead || pair.depthWrite) {
            bool depthChanged = false;
            // The depth image has no width of its own here, so it takes the colour image's width
            // and rows.
            Framebuffer& depth = framebufferManager.get(pair.depthImageAddress, Depth16Siz, width, rows, depthChanged);
            pair.depthChanged = depthChanged;
            depth.resetChangeFlags();
            // Games often clear depth by drawing it as a 16-bit colour image. Earlier pairs of
            // this workload that did so at this address are marked, so that their result reaches
            // the depth buffer used here.
            for (uint32_t earlier = 0; earlier < pairIndex; ++earlier) {
                FramebufferPair& other = workload->fbPairs[earlier];
                if (other.colorImage.address == pair.depthImageAddress && other.colorImage.siz == Depth16Siz) {
                    other.depthMustBeResolved = true;
                }
            }
            const uint32_t depthUsedWidth = usedWidth(pair.drawDepthRect);
            framebufferManager.recordPairDrawing(depth, depthUsedWidth, DepthFormat, timestamp);
            framebufferManager.markGpuOwnedRange(depth, depth.addressStart,
                                                 depth.addressStart + ((depthUsedWidth << Depth16Siz) >> 1) * depth.height);
        }
        if (pair.colorChanged || pair.depthChanged) {
            pair.needsEarlierPairs = true;
        }
    }

    pair.displayListAddress = displayListAddress;
    pair.displayListCounter = displayListCounter;
    // The next primitive opens a new pair.
    rdp->colorImageChanged = true;
    rdp->depthImageChanged = true;
    ++workload->fbPairEndedCount;
}

// Appends to what the pair already has and empties the pending lists, so each operation is handed
// to one pair only.
void State::takePendingOperations(FramebufferPair& pair) {
    pair.startFbOperations.insert(pair.startFbOperations.end(), pendingLoadOperations.begin(),
                                  pendingLoadOperations.end());
    pair.startFbUploads.insert(pair.startFbUploads.end(), pendingUploadIndices.begin(), pendingUploadIndices.end());
    pair.discardAddresses.insert(pair.discardAddresses.end(), pendingDiscardAddresses.begin(),
                                 pendingDiscardAddresses.end());
    pendingLoadOperations.clear();
    pendingUploadIndices.clear();
    pendingDiscardAddresses.clear();
}

void State::checkFramebuffers() {
    if (!checkFramebuffersPending) {
        return;
    }
    // Cleared before the workload is looked up, so a call without a workload uses up the request
    // too.
    checkFramebuffersPending = false;
    Workload* workload = currentWorkload();
    if (workload == nullptr) {
        return;
    }
    // What the game had in memory as the frame starts, for the pairs that upload it.
    framebufferManager.snapshotRAM(workload->ramSnapshots, rdram, workload->currentFramebufferPairIndex());
    // MENDED: every known framebuffer is checked; a frame starts with no pair, so the current pair's found nothing.
    framebufferManager.findChangedFramebuffers(rdram, framebufferChanges, true);
    const ShaderLibrary* library = core.workloadQueue != nullptr ? core.workloadQueue->links.shaderLibrary : nullptr;
    // Without a worker or shader library the changes found are dropped below and nothing is
    // uploaded.
    if (!framebufferChanges.empty() && core.worker != nullptr && library != nullptr) {
        RenderWorkerScope scope(core.worker);
        framebufferManager.uploadRAMChanges(core.worker, framebufferChanges, workload->changesPool, rdram, true,
                                            framebufferUploads, pendingDiscardAddresses, library);
        // Queued rather than run here; takePendingOperations gives them to the next pair that
        // ends.
        pendingLoadOperations.insert(pendingLoadOperations.end(), framebufferUploads.begin(),
                                     framebufferUploads.end());
    }
    // The records go with their discards: nothing may keep pointing at them.
    framebufferChanges.clear();
    framebufferManager.discardFramebuffers(pendingDiscardAddresses);
}

void State::beginObjectGroup(const void* key) {
    if (key == objectGroup.key) {
        return;
    }
    // Triangles gathered so far belong to the previous key, so they are closed before the key
    // changes. Repeating the current key returns earlier and simply continues the group.
    flush();
    objectGroup.count = 0;
    objectGroup.key = key;
}

void State::endObjectGroup() {
    if (objectGroup.key == nullptr) {
        return;
    }
    // Runs while the key is still set, so the last triangles count towards the group. A group that
    // recorded no call leaves no record.
    flush();
    if (objectGroup.count != 0) {
        if (Workload* workload = currentWorkload()) {
            workload->objectGroups.push_back(ObjectGroupRecord{objectGroup.firstFramebufferPair,
                                                               objectGroup.projectionIndex,
                                                               objectGroup.firstDrawCallIndex, objectGroup.count});
        }
    }
    objectGroup.key = nullptr;
}

// Finds the framebuffers and drawn rows of one pair. It returns false and leaves out untouched if
// the index is past the recorded pairs or the pair drew no colour.
bool State::RenderToRamPass::pairFramebuffers(uint32_t index, PairFramebuffers& out) const {
    Workload* workload = state.currentWorkload();
    if (workload == nullptr || index >= workload->fbPairCount) {
        return false;
    }
    const FramebufferPair& pair = workload->fbPairs[index];
    if (pair.drawColorRect.isEmpty()) {
        return false;
    }
    // Rows and widths follow the same rules as in endFramebufferPair, so the lookup asks for the
    // same framebuffers.
    const uint32_t rows = static_cast<uint32_t>(std::max(pair.drawColorRect.bottom(true), 0));
    const uint32_t width = pair.colorImage.width;
    const auto usedWidth = [&](const FixedRect& area) {
        return rows < 2 ? std::min<uint32_t>(width, static_cast<uint32_t>(std::max(area.right(true), 0))) : width;
    };
    out = PairFramebuffers();
    out.rows = rows;
    out.colorWidth = usedWidth(pair.drawColorRect);
    // Depth that was enabled but never drawn gets width 0 and no row range, though the depth
    // framebuffer itself is still set below.
    const bool usesDepth = (pair.depthRead || pair.depthWrite) && !pair.drawDepthRect.isEmpty();
    out.depthWidth = usesDepth ? usedWidth(pair.drawDepthRect) : 0;
    bool changed = false;
    out.color = &state.framebufferManager.get(pair.colorImage.address, pair.colorImage.siz, width, rows, changed);
    if (pair.depthRead || pair.depthWrite) {
        // The colour pointer is held across this second lookup, so framebuffers must keep their
        // place when another one is added.
        out.depth = &state.framebufferManager.get(pair.depthImageAddress, Depth16Siz, width, rows, changed);
        out.depthIsTarget = true;
    }
    out.colorRowStart = static_cast<uint32_t>(std::max(pair.drawColorRect.top(false), 0));
    out.colorRowEnd = rows;
    if (out.depthWidth != 0) {
        out.depthRowStart = static_cast<uint32_t>(std::max(pair.drawDepthRect.top(false), 0));
        out.depthRowEnd = static_cast<uint32_t>(std::max(pair.drawDepthRect.bottom(true), 0));
    }
    return true;
}

} // namespace Vexo
