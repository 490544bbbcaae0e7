#pragma once
// QZRW, the raw data asset type: a block of bytes its users interpret themselves, the
// contents of a file's 'COMM' chunk (or the whole file when it is of another form
// type), copied into the heap or, in keep-in-ROM mode, left where it is.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

#define RAW_DATA_ASSET_ROUTINES(routine)                   \
    routine(qzRawAssetModuleInit, 0x000u)     /* chosen */ \
        routine(qzRawAssetShutdown, 0x040u)   /* chosen */ \
        routine(qzRawAssetLoad, 0x048u)       /* chosen */ \
        routine(qzRawAssetUnload, 0x120u)     /* chosen */ \
        routine(qzRawAssetSetKeepInRom, 0x140u) /* chosen */
KIT_DECLARE_ROUTINES(RAW_DATA_ASSET_ROUTINES)

namespace game::engine::raw_data_asset {

KIT_MODULE_ROUTINES(routines, RAW_DATA_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0x150;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define RAW_DATA_ASSET_EXPORTS(slot)              \
    slot(shutdown, qzRawAssetShutdown)            \
    slot(load, qzRawAssetLoad)                    \
    slot(unload, qzRawAssetUnload)                \
    slot(set_keep_in_rom, qzRawAssetSetKeepInRom)
KIT_MODULE_EXPORTS(RAW_DATA_ASSET_EXPORTS)

/// The module's cells: zero-initialised data from 0x150.
namespace state {
constexpr uint32_t keep_in_rom = 0x150; // nonzero: loads return ROM addresses
constexpr uint32_t bss_end = 0x160;
} // namespace state

} // namespace game::engine::raw_data_asset
