#pragma once
// The asset directory: every piece of game data named by a type 4CC and an id,
// located in ROM through the directory file, loaded on first acquire (by the
// module whose name tag is the type) and unloaded on last release. Guest
// routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "game/main_segment/chunk_file.h"
#include "trelic/abi.h"

// The asset directory routines at their guest addresses, for the main segment's function table.
#define ASSET_DIRECTORY_ROUTINES(routine)         \
    routine(qzAssetDirInit, 0x80001360u)          \
    routine(qzAssetGetRefCount, 0x800015D4u)      \
    routine(qzAssetCount, 0x80001654u)            \
    routine(qzAssetGetLocation, 0x800016A4u)      \
    routine(qzAssetGet, 0x80001724u)              \
    routine(qzAssetGetSize, 0x800017A4u)          \
    routine(qzAssetLoad, 0x80001824u)             \
    routine(qzModuleRegister, 0x800019A8u)        \
    routine(qzAssetAcquire, 0x800019B8u)          \
    routine(qzAssetRelease, 0x80001A68u)          \
    routine(qzAssetUnload, 0x80001BC0u)           \
    routine(qzAssetClearRefCounts, 0x80001C6Cu)   \
    routine(qzAssetFindType, 0x80001EACu)         \
    routine(qzAssetLookupType, 0x80001F38u)       \
    routine(qzAssetCheckId, 0x80001FC4u)          \
    routine(qzAssetTypeRomStart, 0x80002004u)     \
    routine(qzAssetGetRomUsage, 0x80002088u)      \
    routine(qzAssetGetMemUsage, 0x8000218Cu)      \
    routine(qzAssetFindByRomAddress, 0x8000226Cu) \
    routine(qzAssetSetTextureLinks, 0x80002390u)
KIT_DECLARE_ROUTINES(ASSET_DIRECTORY_ROUTINES)

namespace game::main_segment {

KIT_FIXED_ROUTINES(asset_directory_functions, ASSET_DIRECTORY_ROUTINES)

// Where the directory lies in ROM. The offsets are immediates in the game's code.
constexpr uint32_t asset_directory_rom = 0x237D0u;   // the directory chunk file
constexpr uint32_t asset_directory_bytes = 0x2800u;
constexpr uint32_t asset_files_rom = 0x25FD0u;       // directory values count from here
constexpr uint32_t asset_area_bytes = 0xEF0190u;
constexpr uint32_t asset_area_end_rom = 0xF16160u;   // closes the last type's ROM span

/// Directory value of an id that has no asset file.
constexpr uint32_t no_asset_value = 0xFFFFFFFFu;

// Type tags the directory itself treats specially.
constexpr uint32_t module_asset_tag = four_cc("QZMO");
constexpr uint32_t texture_asset_tag = four_cc("QZTX");
constexpr uint32_t texture_links_asset_tag = four_cc("QZTP");
constexpr uint32_t plain_value_asset_tag = 0x0000FFFFu; // entries hold their location as data
/// What a ROM address below every asset file belongs to.
constexpr uint32_t code_area_tag = four_cc("CODE");

/// qzAssetSetTextureLinks's id that removes the link table.
constexpr uint32_t no_texture_links_id = 0xFFFFu;

// Export slots the directory calls in a module's table.
constexpr uint32_t module_shutdown_slot = 0;
constexpr uint32_t asset_load_slot = 1;    // load(location) -> data
constexpr uint32_t asset_unload_slot = 2;  // unload(data)

namespace asset_globals {
constexpr uint32_t type_count = 0x8002D9A0u;        // s16
constexpr uint32_t loading_entry = 0x8002D9A4u;     // entry of the module file being loaded, else 0
constexpr uint32_t asset_area_size = 0x8002D9A8u;
constexpr uint32_t directory_size = 0x8002D9ACu;
constexpr uint32_t asset_area_end = 0x8002D9B0u;
constexpr uint32_t types = 0x8002D9B4u;             // address of the QzAssetType array
constexpr uint32_t texture_links = 0x8002D9BCu;     // qzTextureLinks, 0 = none
constexpr uint32_t find_type_cache = 0x8001F790u;   // last index qzAssetFindType found
constexpr uint32_t lookup_type_cache = 0x8001F794u; // last index qzAssetLookupType found
} // namespace asset_globals

/// QzAssetType: one per directory chunk, in file order.
namespace asset_type {
constexpr uint32_t record_size = 12;
constexpr uint32_t tag = 0;
constexpr uint32_t count = 4;   // u16: ids 0..count - 1
constexpr uint32_t entries = 8; // address of count QzAssetEntry records
} // namespace asset_type

/// QzAssetEntry.
namespace asset_entry {
constexpr uint32_t record_size = 16;
constexpr uint32_t location = 0;      // ROM offset of the asset file, 0 = none
constexpr uint32_t data = 4;          // the loaded object; for 'QZMO' the module handle
constexpr uint32_t ref_count = 8;     // s32
constexpr uint32_t ref_count_low = 10; // u16: the half qzAssetGetRefCount reports
constexpr uint32_t size = 12;         // memory the loaded object takes
} // namespace asset_entry

/// The data of a 'QZTP' asset: texture id from[k] is an alias of texture to[k].
namespace texture_link_table {
constexpr uint32_t count = 0;     // u16
constexpr uint32_t from_ids = 4;  // address of count u16
constexpr uint32_t to_ids = 8;    // address of count u16
} // namespace texture_link_table

} // namespace game::main_segment
