#pragma once
// Engine parameters: 22 words that the game module fills once at start-up, each the
// guest address of a configuration block that one engine module reads when it loads
// (key 1 GMGR, 2 AMGR, 3 MIDI, ... 20 STAT); 0 while unset.
// Their guest addresses are not known; the game reaches them as host functions.
#include <cstdint>

#include "trelic/abi.h"

/// (key, value, key, value, ..., 0) as consecutive argument words.
TRELIC_FUNC void qzParamsSet(uint8_t* rdram, trelic_context* ctx);
/// a0 = key; v0 = the key's word.
TRELIC_FUNC void qzParamGet(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

namespace engine_parameters {
constexpr uint32_t table = 0x8002DA80u; // key k at table + 4 (k - 1)
constexpr int32_t first_key = 1;
constexpr int32_t last_key = 22;
} // namespace engine_parameters

/// Guest address of a key's word; 0 for a key outside 1..22.
uint32_t engine_parameter_word(int32_t key);

} // namespace game::main_segment
