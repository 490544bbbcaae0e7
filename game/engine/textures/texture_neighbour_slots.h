#pragma once
// The export slots of the texture-sequence modules that the texture binding and the
// texture loader call: playback (TSEQ) and the sequence asset type (QZTS).
#include <cstdint>

#include "game/engine/textures/texture_sequence_assets.h"
#include "game/engine/textures/texture_sequences.h"

namespace game::engine::textures {

namespace sequence_slot = game::engine::texture_sequences::slot;

/// A playback slot index that names none.
constexpr uint32_t no_playback_slot = 0xFF;

namespace sequence_asset_slot = game::engine::texture_sequence_assets::slot;

} // namespace game::engine::textures
