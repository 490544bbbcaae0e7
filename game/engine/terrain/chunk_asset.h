#pragma once
// QZCT, the terrain chunk asset type: one cell's contents, its vertices, collision
// triangles, drawable pieces (each with an F3DEX2 display list generated at load from
// a compact triangle code stream) and model placements. While a chunk lives it holds
// its pieces' textures, its placements' models and a light per lit piece.
#include <cstdint>

#include "game/engine/objects/lights.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

#define CHUNK_ASSET_ROUTINES(routine)                            \
    routine(qzChunkAssetModuleInit, 0x000u)          /* chosen */ \
        routine(qzChunkAssetShutdown, 0x060u)        /* chosen */ \
        routine(qzChunkAssetLoad, 0x080u)            /* chosen */ \
        routine(qzChunkAssetUnload, 0x1A0u)          /* chosen */ \
        routine(qzChunkAssetParse, 0x300u)           /* chosen */ \
        routine(qzChunkAssetEmitTriangles, 0xB80u)   /* chosen */
KIT_DECLARE_ROUTINES(CHUNK_ASSET_ROUTINES)

namespace game::engine::chunk_asset {

KIT_MODULE_ROUTINES(routines, CHUNK_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0xC20;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define CHUNK_ASSET_EXPORTS(slot)        \
    slot(shutdown, qzChunkAssetShutdown) \
    slot(load, qzChunkAssetLoad)         \
    slot(unload, qzChunkAssetUnload)
KIT_MODULE_EXPORTS(CHUNK_ASSET_EXPORTS)

/// The module's cells: initialised data from 0xC20, zero-initialised data from 0xC40.
namespace state {
constexpr uint32_t placement_top_z = 0xC20; // f32
constexpr uint32_t piece_top_z = 0xC24;     // f32
constexpr uint32_t data_end = 0xC40;
constexpr uint32_t lght_module = 0xC40;
constexpr uint32_t bss_end = 0xC50;
} // namespace state

/// LGHT's slots a chunk calls.
namespace light_slot = game::engine::lights::slot;

/// The words of a light description that LGHT reads.
namespace light_description {
constexpr uint32_t word_24 = 0x24;
constexpr uint32_t word_28 = 0x28;
constexpr uint32_t word_2c = 0x2C;
constexpr uint32_t bytes = 0x30;
} // namespace light_description

constexpr uint32_t header_bytes = 20;
constexpr uint32_t no_texture = 0xFFF;
constexpr uint32_t lit_surface_bit = 1u << 18;
/// The flag bits of a model (its record's byte +5) that make a placement of it collidable.
constexpr uint32_t model_flags = 0x05;
constexpr uint8_t collidable_model_flags = 0x76;
constexpr uint32_t no_model = 0xFFFF;
/// The RSP's vertex buffer: a load may fill slots up to this.
constexpr uint32_t vertex_buffer_slots = 32;

// The F3DEX2 commands a piece's display list is made of.
constexpr uint32_t g_vtx = 0x01000000u;
constexpr uint32_t g_tri1 = 0x05000000u;
constexpr uint32_t g_tri2 = 0x06000000u;
constexpr uint32_t g_enddl = 0xDF000000u;
constexpr uint32_t command_bytes = 8;

} // namespace game::engine::chunk_asset
