#pragma once
// What QZTX's routines share: its cells and the neighbours' tables it keeps.
#include <cstdint>

#include "game/engine/textures/texture_asset.h"
#include "game/kit/guest_record.h"

namespace game::engine::texture_asset {

} // namespace game::engine::texture_asset
