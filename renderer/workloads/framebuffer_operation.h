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

struct FramebufferOperation {
    FramebufferOperationType type = FramebufferOperationType::Unknown;
    uint32_t id = 0;
    uint32_t framebufferAddress = 0;
    FramebufferTileRegion region{};
};

} // namespace Vexo
