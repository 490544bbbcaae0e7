#pragma once
// QZTX, the asset-type module of 'QZTX' textures: turns a texture file's 'COMM' chunk
// into a QzTexture with its load list (image addresses patched in), scroll records,
// texel block and palettes, hooks the first frame of a texture sequence up to its
// playback slot, and gives every byte back at unload.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define TEXTURE_ASSET_ROUTINES(routine)                \
    routine(qzTexAssetInit, 0x000u) /* chosen */       \
    routine(qzTexAssetShutdown, 0x100u) /* chosen */   \
    routine(qzTexAssetLoad, 0x180u) /* chosen */       \
    routine(qzTexAssetUnload, 0x2C0u) /* chosen */     \
    routine(qzTexAssetParse, 0x400u) /* chosen */      \
    routine(qzTexAssetLoadTexels, 0x980u) /* chosen */
KIT_DECLARE_ROUTINES(TEXTURE_ASSET_ROUTINES)

namespace game::engine::texture_asset {

KIT_MODULE_ROUTINES(routines, TEXTURE_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0xA40;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (3): the asset directory's shutdown, load and unload: each slot's name and what it holds, in slot order.
#define TEXTURE_ASSET_EXPORTS(slot)    \
    slot(shutdown, qzTexAssetShutdown) \
    slot(load, qzTexAssetLoad)         \
    slot(unload, qzTexAssetUnload)
KIT_MODULE_EXPORTS(TEXTURE_ASSET_EXPORTS)

/// The module's cells, in its zero-initialised data from 0xA40 (image offsets).
namespace state {
constexpr uint32_t graphics_module = 0xA40;
constexpr uint32_t binding_module = 0xA44;
constexpr uint32_t sequence_module = 0xA48;
constexpr uint32_t sequence_asset_module = 0xA4C;
constexpr uint32_t texel_blocks = 0xA50; // u16: texel blocks the module holds
constexpr uint32_t texel_limit = 0xA52;  // u16: past it, textures share TEXT's buffer
constexpr uint32_t bss_bytes = 0x18;
} // namespace state

/// The engine parameter that sets the texel-block limit, and the limit without one.
constexpr int32_t texel_limit_parameter = 18;
constexpr uint16_t default_texel_limit = 10000;

/// The 'COMM' chunk of a texture file: a 28-byte head, the texel block, the load list,
/// a 26-byte tail, then the palettes.
namespace file {
constexpr uint32_t texel_size = 0;    // u16, above 4096 taken as 4096
constexpr uint32_t command_count = 2; // u16
constexpr uint32_t primary_speed_s = 4;
constexpr uint32_t primary_speed_t = 8;
constexpr uint32_t secondary_speed_s = 12;
constexpr uint32_t secondary_speed_t = 16;
constexpr uint32_t secondary_offset_s = 20;
constexpr uint32_t secondary_offset_t = 24;
constexpr uint32_t head_bytes = 28;
constexpr uint32_t max_texel_size = 4096;
constexpr uint32_t command_bytes = 8;
constexpr uint32_t tail_bytes = 26;
/// Within the tail.
constexpr uint32_t tail_palette_mode = 15;
constexpr uint32_t tail_level_count = 25;
} // namespace file

/// First byte of gDPSetTextureImage, whose second word the loader patches.
constexpr uint8_t set_texture_image = 0xFD;

} // namespace game::engine::texture_asset
