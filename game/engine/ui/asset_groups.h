#pragma once
// QZDS, the asset-type module of asset groups: a group's file lists other assets by
// type tag and id, so that one acquire of the group acquires all of them (slot 1) and
// the release of its last reference releases them again (slot 2). The group keeps
// nothing: its data word is its file's ROM location, and freeing it reads the file again.
#include <cstdint>
#include <optional>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define ASSET_GROUP_ROUTINES(routine)                                \
    routine(qzAssetSetEntry, 0x000u)        /* func_QZDS_00400000 */ \
        routine(qzAssetSetShutdown, 0x048u) /* func_QZDS_00400048 */ \
        routine(qzAssetGroupWalk, 0x050u)   /* func_QZDS_00400050 */ \
        routine(qzAssetSetWalk, 0x14Cu)     /* func_QZDS_0040014C */ \
        routine(qzAssetSetLoad, 0x204u)     /* func_QZDS_00400204 */ \
        routine(qzAssetGroupFree, 0x230u)   /* func_QZDS_00400230 */
KIT_DECLARE_ROUTINES(ASSET_GROUP_ROUTINES)

namespace game::engine::asset_groups {

KIT_MODULE_ROUTINES(routines, ASSET_GROUP_ROUTINES)
constexpr uint32_t code_bytes = 0x260;

extern const kit::GuestModule module;

/// Export slots (3): each slot's name and what it holds, in slot order.
#define ASSET_GROUP_EXPORTS(slot)                                                                  \
    slot(shutdown, qzAssetSetShutdown)                                                             \
        slot(load, qzAssetSetLoad)     /* (ROM location) -> the location; every member acquired */ \
        slot(unload, qzAssetGroupFree) /* (the location) every member released */
KIT_MODULE_EXPORTS(ASSET_GROUP_EXPORTS)

constexpr uint32_t group_type = kit::four_cc("QZDS");
constexpr uint32_t comm_tag = kit::four_cc("COMM");

/// A 'COMM' chunk's list: groups of a u32 type tag, a u16 count and count u16 ids,
/// big-endian and packed (a tag may start at any even offset), until a tag of 0.
namespace list {
constexpr uint32_t tag_bytes = 4;
constexpr uint32_t count_bytes = 2;
constexpr uint32_t id_bytes = 2;
constexpr uint32_t end_tag = 0;
} // namespace list

/// The bytes of the list at guest address `data`, its closing tag of 0 included, when
/// the list ends inside the `size` bytes of its chunk; nothing for a list whose tag,
/// count or ids run past the chunk or that has no closing tag in it. Reads only
/// inside the chunk.
std::optional<uint32_t> group_list_bytes(uint8_t* rdram, uint32_t data, uint32_t size);

} // namespace game::engine::asset_groups
