#pragma once
// An operation on framebuffer data that runs before or after a framebuffer pair is
// drawn (tile copies and their reinterpretations of framebuffer contents).
#include <cstdint>

namespace Vexo {

enum class FramebufferOperationType : uint32_t {
    Unknown = 0,
    CreateTileCopy = 2,
    ReinterpretTile = 3,
};

struct FramebufferOperation {
    FramebufferOperationType type = FramebufferOperationType::Unknown;
    uint32_t id = 0;
};

} // namespace Vexo
