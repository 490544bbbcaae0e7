#pragma once
// An operation on framebuffer data that runs before or after a framebuffer pair is
// drawn (tile copies and their reinterpretations of framebuffer contents).
#include <cstdint>

namespace Vexo {

/// A region of a framebuffer in pixels, as a TMEM load covers it.
struct FramebufferTileRegion {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;

    uint32_t width() const { return static_cast<uint32_t>(right - left); }
    uint32_t height() const { return static_cast<uint32_t>(bottom - top); }
};
static_assert(sizeof(FramebufferTileRegion) == 32, "hashed as its 32-byte description");

enum class FramebufferOperationType : uint32_t {
    Unknown = 0,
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

struct FramebufferOperation {
    FramebufferOperationType type = FramebufferOperationType::Unknown;
    uint32_t id = 0;
    uint32_t framebufferAddress = 0;
    FramebufferTileRegion region{};
    ReinterpretTileParams reinterpret{}; // of a reinterpret-tile operation
};

} // namespace Vexo
