#pragma once
#include <cstdint>
#include <string_view>

#include "game/kit/four_cc.h"

namespace synthetic_rom {

/// A four-character code as the game stores it: the game's own encoding, written once.
using game::kit::four_cc;

/// The same code for a name known only at run time.
constexpr uint32_t four_cc_of(std::string_view name) {
    uint32_t tag = 0;
    for (const char c : name) {
        tag = (tag << 8) | static_cast<uint8_t>(c);
    }
    return tag;
}

} // namespace synthetic_rom
