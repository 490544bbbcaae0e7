#pragma once
// QZPX, the asset-type module of particle effects: a file's chunks become one effect
// definition with an emitter per declared emitter, its trail or path parameters, and as
// many consecutive entries of UPFX's effect table (slot 1); unloading takes the entries
// out of the table, closing the gap, and frees what the load allocated (slot 2).
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines in its image, marked chosen: no address of them is known.
#define PARTICLE_EFFECT_ASSET_ROUTINES(routine)    \
    routine(qzPxEntry, 0x000u)        /* chosen */ \
        routine(qzPxShutdown, 0x080u) /* chosen */ \
        routine(qzPxLoad, 0x0C0u)     /* chosen */ \
        routine(qzPxUnload, 0x300u)   /* chosen */ \
        routine(qzPxReadComm, 0x480u) /* chosen */ \
        routine(qzPxReadPhdr, 0xB00u) /* chosen */ \
        routine(qzPxReadPdat, 0xC80u) /* chosen */ \
        routine(qzPxReadPiid, 0xD00u) /* chosen */ \
        routine(qzPxReadText, 0xD40u) /* chosen */ \
        routine(qzPxDiscard, 0xDC0u)  /* chosen */
KIT_DECLARE_ROUTINES(PARTICLE_EFFECT_ASSET_ROUTINES)

namespace game::effects::particle_effect_asset {

KIT_MODULE_ROUTINES(routines, PARTICLE_EFFECT_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0xE90;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (3): each slot's name and what it holds, in slot order.
#define PARTICLE_EFFECT_ASSET_EXPORTS(slot)                                                         \
    slot(shutdown, qzPxShutdown) slot(load, qzPxLoad) /* (ROM location) -> QzPxEffect, 0 refused */ \
        slot(unload, qzPxUnload)                      /* (QzPxEffect) */
KIT_MODULE_EXPORTS(PARTICLE_EFFECT_ASSET_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's constants from 0xE90, the
/// zero-initialised data from 0xEB8.
namespace state {
constexpr uint32_t fixed_duration = 0xE90; // f32: the duration of durationMode 1
constexpr uint32_t start_time = 0xE94;     // f32: every emitter's start time at load
constexpr uint32_t default_widths = 0xEA8; // 4 x 32 bits: a trail's first four widths
constexpr uint32_t data_end = 0xEB8;
// Export tables, in the order the entry acquires them.
constexpr uint32_t sequences = 0xEB8;
constexpr uint32_t float_matrices = 0xEBC;
constexpr uint32_t vectors = 0xEC0;
constexpr uint32_t particle_effects = 0xEC4;
// Copies of UPFX's table variables, taken at the start of a load or unload.
constexpr uint32_t in_use = 0xEC8;
constexpr uint32_t capacity = 0xECC;
constexpr uint32_t table = 0xED0;
constexpr uint32_t current_effect = 0xED4; // u32: the effect being loaded
constexpr uint32_t key_count = 0xED8;      // s32: PHDR's N
constexpr uint32_t path_type = 0xEDC;      // s32: PHDR's type
constexpr uint32_t texture_mode = 0xEE0;   // s32: COMM's textureMode
constexpr uint32_t first = 0xEE4;          // s32: the effect's first table entry
constexpr uint32_t chunks_seen = 0xEE8;    // u32: bits of chunk_seen, for the checks of the order
constexpr uint32_t text_id = 0xEEC;        // s32: the last TEXT chunk's id, applied once the file stood
constexpr uint32_t emitters = 0xEF0;       // u32[256]: the current effect's emitters
constexpr uint32_t max_emitters = 256;
constexpr uint32_t bss_end = emitters + 4 * max_emitters;
} // namespace state

namespace chunk_seen {
constexpr uint32_t comm = 1;
constexpr uint32_t phdr = 2;
constexpr uint32_t pdat = 4;
constexpr uint32_t text = 8;
constexpr uint32_t refused = 0x80000000u;
} // namespace chunk_seen

constexpr uint32_t asset_type = kit::four_cc("QZPX");
constexpr uint32_t comm_tag = kit::four_cc("COMM");
constexpr uint32_t phdr_tag = kit::four_cc("PHDR");
constexpr uint32_t pdat_tag = kit::four_cc("PDAT");
constexpr uint32_t piid_tag = kit::four_cc("PIID");
constexpr uint32_t text_tag = kit::four_cc("TEXT");

/// The 'COMM' chunk (32-bit words).
namespace comm {
constexpr uint32_t mode = 0x00; // 0 path, 1 trail
constexpr uint32_t presentation = 0x04;
constexpr uint32_t emitter_count = 0x08; // 1..256
constexpr uint32_t duration_mode = 0x0C; // 1: the module's fixed duration
constexpr uint32_t duration = 0x10;      // f32
constexpr uint32_t texture_mode = 0x14;  // 0 texture, else sequence; 2 also sets options 2
constexpr uint32_t orientation = 0x18;
constexpr uint32_t scale = 0x1C; // f32 x3
constexpr uint32_t fade_out = 0x28;
constexpr uint32_t width_factor = 0x2C;  // f32
constexpr uint32_t length_factor = 0x30; // f32
constexpr uint32_t spread = 0x34;        // f32
constexpr uint32_t particle_count = 0x38;
constexpr uint32_t trail_points = 0x3C; // at least 4
constexpr uint32_t colour = 0x40;       // f32 x4
constexpr uint32_t trail_colour = 0x50; // f32 x4
constexpr uint32_t drift = 0x60;        // f32 x3
constexpr uint32_t size = 0x6C;
constexpr int32_t min_trail_points = 4;
} // namespace comm

/// The 'PHDR' chunk.
namespace phdr {
constexpr uint32_t particle_count = 0x00;
constexpr uint32_t period = 0x04; // f32
constexpr uint32_t mode = 0x08;
constexpr uint32_t key_frame_time = 0x0C; // f32
constexpr uint32_t type = 0x10;           // 8 or 9
constexpr uint32_t key_count = 0x14;      // s16 values of 'PDAT'
constexpr uint32_t size = 0x18;
} // namespace phdr

} // namespace game::effects::particle_effect_asset
