#pragma once
// Four characters as one word, the first in the most significant byte: how the game
// writes its module name tags ("GMGR" -> 0x474D4752), chunk tags and asset types.
// The port builds its table of module tags with the same encoding, so the kit takes
// it from there rather than writing it a second time.
#include <cstdint>

#include "qev/module_tags.h"

namespace game::kit {

constexpr uint32_t four_cc(const char (&text)[5]) {
    return qev::make_module_tag(text);
}

} // namespace game::kit
