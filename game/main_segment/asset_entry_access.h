#pragma once
// Steps the asset routines share: the type array in guest RAM, and finding the
// entry of a (type, id) pair the way every routine does, through qzAssetFindType
// and then qzAssetCheckId.
#include <cstdint>
#include <optional>

#include "game/kit/guest_record.h"
#include "trelic/abi.h"

namespace game::main_segment {

/// Number of asset types (the s16 global; 0 before the directory is built).
int32_t asset_type_count(uint8_t* rdram);

/// The QzAssetType record of a type index.
kit::GuestRecord asset_type_record(uint8_t* rdram, uint32_t type_index);

/// The QzAssetEntry record of an id of a type index.
kit::GuestRecord asset_entry_record(uint8_t* rdram, uint32_t type_index, uint32_t id);

/// The type index of `tag` through qzAssetFindType; -1 when the directory has no such type.
int32_t find_asset_type(uint8_t* rdram, trelic_context* ctx, uint32_t tag);

/// The entry of (tag, id); none when the type is absent or the id outside 0..count - 1.
std::optional<kit::GuestRecord> find_asset_entry(uint8_t* rdram, trelic_context* ctx, uint32_t tag, uint32_t id);

/// The (a0 = tag, a1 = id) pair of a routine's arguments and its entry, if any.
struct AssetEntryArguments {
    uint32_t tag;
    uint32_t id;
    std::optional<kit::GuestRecord> entry;
};
AssetEntryArguments asset_entry_arguments(uint8_t* rdram, trelic_context* ctx);

/// The linked texture id of a 'QZTX' id when a texture link table is installed and
/// lists the id among its "from" ids (the first match counts); none otherwise.
std::optional<uint32_t> linked_texture_id(uint8_t* rdram, uint32_t tag, uint32_t id);

} // namespace game::main_segment
