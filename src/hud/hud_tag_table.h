#pragma once
// The HUD tags built into the renderer: rows of element identity, class and the
// game state they apply in.
#include <cstddef>
#include <cstdint>

#include "qev/hud/hud_classifier.h"

namespace qev {

struct HudTagRow {
    const char* key;      // "tex:0x%08X", "fill:0x%08X" or "<type>#%08X"
    int32_t hudClass;
    uint32_t stateFilter; // 0: any game state; else only while the HUD game state equals it
};

extern const HudTagRow hud_builtin_tags[];
extern const size_t hud_builtin_tag_count;

} // namespace qev
