#pragma once
// QZTP, the asset-type module of texture link tables: turns a table file's 'COMM' chunk
// into a QzTexLinks record (pairs of 'QZTX' ids, each id sharing its target's texture),
// which the asset directory applies while the table is in force. A table is never unloaded.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define TEXTURE_LINK_ROUTINES(routine)                    \
    routine(qzTexLinkAssetInit, 0x000u) /* chosen */      \
    routine(qzTexLinkAssetShutdown, 0x060u) /* chosen */  \
    routine(qzTexLinkAssetLoad, 0x068u) /* chosen */      \
    routine(qzTexLinkAssetParse, 0x180u) /* chosen */
KIT_DECLARE_ROUTINES(TEXTURE_LINK_ROUTINES)

namespace game::engine::texture_links {

KIT_MODULE_ROUTINES(routines, TEXTURE_LINK_ROUTINES)
constexpr uint32_t code_bytes = 0x280;

extern const kit::GuestModule module;

/// Export slots (2; there is no unload): each slot's name and what it holds, in slot order.
#define TEXTURE_LINK_EXPORTS(slot)         \
    slot(shutdown, qzTexLinkAssetShutdown) \
    slot(load, qzTexLinkAssetLoad)
KIT_MODULE_EXPORTS(TEXTURE_LINK_EXPORTS)

/// QzTexLinks (12 bytes): pair i is ids[i] -> targets[i].
namespace links {
constexpr uint32_t record_size = 12;
constexpr uint32_t count = 0;   // u16
constexpr uint32_t ids = 4;     // u32: address of count u16
constexpr uint32_t targets = 8; // u32: address of count u16
} // namespace links

/// The 'COMM' chunk: u16 count, then count pairs of u16 id and u16 target.
namespace file {
constexpr uint32_t count_bytes = 2;
constexpr uint32_t pair_bytes = 4;
} // namespace file

} // namespace game::engine::texture_links
