#pragma once
// An operation on framebuffer data that runs before or after a framebuffer pair is
// drawn: pixels the CPU wrote into RDRAM drawn onto the render target, tile copies of
// framebuffer rectangles, and their reinterpretations as another pixel format.
#include <cstdint>

namespace Vexo {

/// A region of a framebuffer in pixels, as the interpreter measures a TMEM load.
struct FramebufferTileRegion {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;

    uint32_t width() const { return static_cast<uint32_t>(right - left); }
    uint32_t height() const { return static_cast<uint32_t>(bottom - top); }
};
static_assert(sizeof(FramebufferTileRegion) == 32, "hashed as its 32-byte description");

/// The rectangle of a framebuffer that a TMEM load copied: the key of a tile copy.
/// Hashed over its bytes, so it is always built from a zero-filled value.
struct FramebufferTile {
    uint32_t address = 0; // the framebuffer's first byte
    uint8_t siz = 0;
    uint8_t fmt = 0;
    uint8_t padding[2] = {};
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t right = 0;  // one past the last column
    uint32_t bottom = 0; // one past the last row
    uint32_t lineWidth = 0;
    uint32_t ditherPattern = 0;

    bool valid() const { return left < right && top < bottom; }
    bool operator==(const FramebufferTile&) const = default;
};
static_assert(sizeof(FramebufferTile) == 32, "hashed as its 32 bytes");

enum class FramebufferOperationType : uint32_t {
    Unknown = 0,
    WriteChanges = 1,
    CreateTileCopy = 2,
    ReinterpretTile = 3,
};

/// How a reinterpret-tile operation reads its source copy: the source's pixel size and
/// format, the pixel size and format it is read as, and the texel-column fix of
/// rectangles that step several source texels per pixel.
struct ReinterpretTileParams {
    uint32_t sourceId = 0;
    uint8_t sourceSiz = 0;
    uint8_t sourceFmt = 0;
    uint8_t siz = 0;
    uint8_t fmt = 0;
    uint8_t flag = 1;  // 0: the first texel column is taken as it is
    uint8_t flag2 = 1;
    int32_t ulsOffset = 0;
    int32_t ulsScale = -1;
    uint64_t paletteHash = 0; // 0 without a palette
    uint32_t tlut = 0;
};

const char* framebufferOperationName(FramebufferOperationType type);

/// One operation; the fields after `type` that a type does not use stay zero.
struct FramebufferOperation {
    FramebufferOperationType type = FramebufferOperationType::Unknown;
    // WriteChanges: the framebuffer change's id; CreateTileCopy: the tile copy's id;
    // ReinterpretTile: the id of the tile copy it writes.
    uint64_t id = 0;
    uint32_t framebufferAddress = 0; // WriteChanges and CreateTileCopy
    FramebufferTileRegion region{};  // CreateTileCopy: the rectangle as the interpreter measured it
    FramebufferTile tile{};          // CreateTileCopy: the tile copy's key

    // ReinterpretTile
    uint64_t srcId = 0; // the tile copy it reads
    uint8_t srcSiz = 0;
    uint8_t srcFmt = 0;
    uint8_t dstSiz = 0;
    uint8_t dstFmt = 0;
    uint8_t ulScaleS = 0;
    uint8_t ulScaleT = 0;
    uint32_t texelShift[2] = {};
    uint32_t texelMask[2] = {};
    uint64_t tlutHash = 0; // 0: no palette
    uint32_t tlutType = 0;
    ReinterpretTileParams reinterpret{}; // how the interpreter chose the reinterpretation
};

/// The parameters of a reinterpretation, as `makeReinterpretTile` takes them.
struct ReinterpretParameters {
    uint64_t srcId = 0;
    uint8_t srcSiz = 0;
    uint8_t srcFmt = 0;
    uint64_t dstId = 0;
    uint8_t dstSiz = 0;
    uint8_t dstFmt = 0;
    uint8_t ulScaleS = 0;
    uint8_t ulScaleT = 0;
    uint32_t texelShift[2] = {};
    uint32_t texelMask[2] = {};
    uint64_t tlutHash = 0;
    uint32_t tlutType = 0;
};

void makeWriteChanges(FramebufferOperation& out, uint32_t address, uint64_t changeId);
void makeCreateTileCopy(FramebufferOperation& out, uint64_t id, const FramebufferTile& tile);
void makeReinterpretTile(FramebufferOperation& out, const ReinterpretParameters& parameters);

} // namespace Vexo
