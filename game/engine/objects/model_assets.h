#pragma once
// QZMD, the asset-type module of models: reads a model file's 'COMM' chunk and builds
// the one block that a model is at draw and query time (model_records.h), its packed
// vertex loads and triangles expanded into finished F3DEX2 lists; holds the model's
// textures, light responses and extra assets until the model is unloaded.
#include <cstdint>

#include "game/engine/objects/lights.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at their offsets in its image; no address of any is known.
#define MODEL_ASSET_ROUTINES(routine)                      \
    routine(qzModelAssetEntry, 0x000u)        /* chosen */ \
        routine(qzModelAssetShutdown, 0x0A0u) /* chosen */ \
        routine(qzModelAssetLoad, 0x0E0u)     /* chosen */ \
        routine(qzModelAssetUnload, 0x1F0u)   /* chosen */ \
        routine(qzModelParse, 0x3A0u)         /* chosen */ \
        routine(qzModelEmitTris, 0x9C0u)      /* chosen */
KIT_DECLARE_ROUTINES(MODEL_ASSET_ROUTINES)

namespace game::engine::model_assets {

KIT_MODULE_ROUTINES(routines, MODEL_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0xA40;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots : the asset-type contract: each slot's name and what it holds, in slot order.
#define MODEL_ASSET_EXPORTS(slot)        \
    slot(shutdown, qzModelAssetShutdown) \
    slot(load, qzModelAssetLoad)         \
    slot(unload, qzModelAssetUnload)
KIT_MODULE_EXPORTS(MODEL_ASSET_EXPORTS)

/// The module's cells, as offsets in its image: initialised data from 0xA40,
/// zero-initialised data from 0xA50.
namespace state {
constexpr uint32_t extra_scale = 0xA40;    // f32 K0: the extra record's distances
constexpr uint32_t extra_k1_scale = 0xA44; // f32 K1
constexpr uint32_t extra_k2_scale = 0xA48; // f32 K2
constexpr uint32_t data_end = 0xA50;
constexpr uint32_t light_module = 0xA50;  // LGHT's export table
constexpr uint32_t matrix_module = 0xA54; // FMTX's export table
constexpr uint32_t bss_end = 0xA60;
} // namespace state

/// What an extra record's second word becomes when it names no asset at all (before K0).
constexpr float unnamed_extra_range = 1000.0f;

/// LGHT's slots that the loader calls.
namespace light_slot = game::engine::lights::slot;

/// The colour description handed to LGHT: only these words of it are read.
namespace colour_description {
constexpr uint32_t bytes = 48;
constexpr uint32_t ambient_base = 36;
constexpr uint32_t directional = 40;
constexpr uint32_t ambient = 44;
} // namespace colour_description

} // namespace game::engine::model_assets
