#pragma once
// QZVL, the asset-type module of volume lists: it reads a file's 'VOBJ' chunk (the
// convex volumes of a track, each a bounding sphere and its planes) into a volume list
// (slot 1) and frees it (slot 2). A chunk whose counts pass its end is refused.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image.
#define VOLUME_LIST_ASSET_ROUTINES(routine)                     \
    routine(qzvl_entry, 0x000u)        /* func_QZVL_00400000 */ \
        routine(qzvl_shutdown, 0x048u) /* func_QZVL_00400048 */ \
        routine(qzvl_load, 0x050u)     /* func_QZVL_00400050 */ \
        routine(qzvl_unload, 0x1F8u)   /* func_QZVL_004001F8 */
KIT_DECLARE_ROUTINES(VOLUME_LIST_ASSET_ROUTINES)

namespace game::tracks::volume_list_asset {

KIT_MODULE_ROUTINES(routines, VOLUME_LIST_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0x260;

extern const kit::GuestModule module;

/// Export slots (3), in slot order.
#define VOLUME_LIST_ASSET_EXPORTS(slot)                            \
    slot(shutdown, qzvl_shutdown)                                  \
    slot(load, qzvl_load)     /* (ROM location) -> volume list* */ \
    slot(unload, qzvl_unload) /* (volume list*) */
KIT_MODULE_EXPORTS(VOLUME_LIST_ASSET_EXPORTS)

constexpr uint32_t asset_type = kit::four_cc("QZVL");
constexpr uint32_t volumes_tag = kit::four_cc("VOBJ");

/// The volume list (8 bytes).
namespace volume_list {
constexpr uint32_t volume_count = 0x0; // s32
constexpr uint32_t volumes = 0x4;      // u32: volume_count volumes
constexpr uint32_t size = 8;
} // namespace volume_list

/// A volume (24 bytes): its planes and its bounding sphere.
namespace volume {
constexpr uint32_t plane_count = 0x00; // s32
constexpr uint32_t planes = 0x04;      // u32: plane_count planes
constexpr uint32_t centre = 0x08;      // 3 f32
constexpr uint32_t radius = 0x14;      // f32
constexpr uint32_t size = 24;
} // namespace volume

/// A plane (28 bytes): inside where nx x + ny y + nz z + d <= 0.
namespace plane {
constexpr uint32_t normal = 0x00; // 3 f32
constexpr uint32_t extra = 0x0C;  // 3 f32 the volume tests never read, kept as the file has them
constexpr uint32_t d = 0x18;      // f32
constexpr uint32_t size = 28;
} // namespace plane

/// The 'VOBJ' chunk: u32 volume count, then per volume a u32 plane count, its planes
/// (28 bytes each), the sphere's centre (12 bytes) and radius (4 bytes).
namespace chunk {
constexpr uint32_t count_bytes = 4;
constexpr uint32_t sphere_bytes = 16;
} // namespace chunk

} // namespace game::tracks::volume_list_asset
