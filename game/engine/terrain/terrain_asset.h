#pragma once
// QZTR, the terrain asset type: loads a track's terrain file into a `QzTerrain` with its
// grid of cells, acquires each present cell's chunk asset and, when the main data's
// switch allows it, hands the cells' pieces and placements their companion slices
// out of the raw data asset the file names.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

#define TERRAIN_ASSET_ROUTINES(routine)                       \
    routine(qzTerrAssetModuleInit, 0x000u)       /* chosen */ \
        routine(qzTerrAssetShutdown, 0x080u)     /* chosen */ \
        routine(qzTerrAssetLoad, 0x0C0u)         /* chosen */ \
        routine(qzTerrAssetUnload, 0x1C0u)       /* chosen */ \
        routine(qzTerrAssetParse, 0x2C0u)        /* chosen */ \
        routine(qzTerrAssetAttachRawData, 0x7C0u) /* chosen */
KIT_DECLARE_ROUTINES(TERRAIN_ASSET_ROUTINES)

namespace game::engine::terrain_asset {

KIT_MODULE_ROUTINES(routines, TERRAIN_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0xA70;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define TERRAIN_ASSET_EXPORTS(slot)     \
    slot(shutdown, qzTerrAssetShutdown) \
    slot(load, qzTerrAssetLoad)         \
    slot(unload, qzTerrAssetUnload)
KIT_MODULE_EXPORTS(TERRAIN_ASSET_EXPORTS)

/// The module's cells: initialised data from 0xA70, zero-initialised data from 0xA90.
namespace state {
constexpr uint32_t placed_cell_top_z = 0xA70;  // f32: top_z of a cell whose chunk has placements
constexpr uint32_t missing_cell_top_z = 0xA74; // f32: top_z of a cell whose chunk asset is missing
constexpr uint32_t data_end = 0xA90;
constexpr uint32_t fmtx_module = 0xA90;
constexpr uint32_t terr_module = 0xA94;
constexpr uint32_t bss_end = 0xAA0;
} // namespace state

/// Where the file's header ends and its cell records begin.
constexpr uint32_t header_bytes = 0x26;
constexpr uint32_t cell_matrix_bytes = 64;
/// A present cell's record after its presence byte: the matrix, an ignored byte, the chunk id.
constexpr uint32_t present_cell_bytes = cell_matrix_bytes + 1 + 2;
/// The companion data's header: a word, then the cell count, first and end cells (s16).
constexpr uint32_t companion_header_bytes = 10;

} // namespace game::engine::terrain_asset
