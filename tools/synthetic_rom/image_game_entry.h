#pragma once
// The runtime's game entry for the synthetic image: what identifies the image (its hash,
// size and header name) and its boot (the main segment's translated entry at the header's
// boot address). Its names and ids are the caller's: a test's run and a player's are
// different games.
#include <cstdint>
#include <span>

#include "trelic/game_registry.h"

namespace synthetic_rom {

trelic::GameEntry image_game_entry(std::span<const uint8_t> image);

} // namespace synthetic_rom
