#pragma once
// IMTX, where the engine's matrices meet the display list: a per-frame pool of the
// console's fixed-point matrices (Mtx, 64 bytes: sixteen s16 integer halves, then
// sixteen u16 fraction halves, row-major) in two buffers that change at every frame
// start, the gSPMatrix and gSPPopMatrix commands appended to the graphics manager's
// list, and small Mtx helpers.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "renderer/common/console_graphics.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define FIXED_MATRIX_ROUTINES(routine)                 \
    routine(qzImtxEntry, 0x000u) /* chosen */          \
    routine(qzImtxShutdown, 0x0E0u) /* chosen */       \
    routine(qzImtxSet, 0x160u) /* chosen */            \
    routine(qzImtxIdentity, 0x1A0u) /* chosen */       \
    routine(qzImtxNop, 0x1E0u) /* chosen */            \
    routine(qzImtxTranspose3, 0x1E8u) /* chosen */     \
    routine(qzImtxLoadModelView, 0x260u) /* chosen */  \
    routine(qzImtxPop, 0x2A0u) /* chosen */            \
    routine(qzImtxLoadProjection, 0x2E0u) /* chosen */ \
    routine(qzImtxEmit, 0x320u) /* chosen */           \
    routine(qzImtxEmitAddress, 0x3A0u) /* chosen */    \
    routine(qzImtxGetStats, 0x420u) /* chosen */       \
    routine(qzImtxFrameStart, 0x460u) /* chosen */
KIT_DECLARE_ROUTINES(FIXED_MATRIX_ROUTINES)

namespace game::engine::fixed_matrices {

KIT_MODULE_ROUTINES(routines, FIXED_MATRIX_ROUTINES)
constexpr uint32_t code_bytes = 0x4A0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (11): each slot's name and what it holds, in slot order.
#define FIXED_MATRIX_EXPORTS(slot)              \
    slot(shutdown, qzImtxShutdown)              \
    slot(set, qzImtxSet)                        \
    slot(identity, qzImtxIdentity)              \
    slot(nop, qzImtxNop)                        \
    slot(transpose_3, qzImtxTranspose3)         \
    slot(load_model_view, qzImtxLoadModelView)  \
    slot(pop, qzImtxPop)                        \
    slot(load_projection, qzImtxLoadProjection) \
    slot(emit, qzImtxEmit)                      \
    slot(emit_address, qzImtxEmitAddress)       \
    slot(get_stats, qzImtxGetStats)
KIT_MODULE_EXPORTS(FIXED_MATRIX_EXPORTS)

/// The module's state, in its zero-initialised data from 0x4A0 (image offsets).
namespace state {
constexpr uint32_t emitted = 0x4A0;    // s32 x 2: matrix commands appended in each buffer's frame
constexpr uint32_t multiplied = 0x4A8; // s32 x 2: of these, the ones without the load bit
constexpr uint32_t graphics_module = 0x4B0;
constexpr uint32_t callback_module = 0x4B4;
constexpr uint32_t capacity = 0x4B8; // s16: matrices per pool buffer
constexpr uint32_t current = 0x4BA;  // s16: the buffer of the current frame, 0 or 1
constexpr uint32_t used = 0x4BC;     // s16: matrices taken from it this frame
constexpr uint32_t buffers = 0x4C0;  // u32 x 2: capacity x 64 bytes each, 16-aligned
constexpr uint32_t bss_bytes = 0x28;
} // namespace state

/// Which statistic qzImtxGetStats hands back (of the previous frame).
namespace stats {
constexpr int32_t emitted = 0;
constexpr int32_t multiplied = 1;
} // namespace stats

/// The engine parameter that sizes the pool, and the size without one.
constexpr int32_t capacity_parameter = 8;
constexpr int16_t default_capacity = 100;

constexpr uint32_t mtx_bytes = 64;
constexpr uint32_t mtx_words = 16;

namespace command {
/// gSPMatrix with the parameter byte clear: a whole 64-byte matrix.
constexpr uint32_t matrix =
    rcp::commandWord0(rcp::f3dex2::G_MTX) | rcp::f3dex2::MoveMemoryLength.place((mtx_bytes - 1) / 8);
/// gSPPopMatrix of one model-view matrix: its two words.
constexpr uint32_t pop_model_view = rcp::commandWord0(rcp::f3dex2::G_POPMTX) |
                                    rcp::f3dex2::MoveMemoryLength.place((mtx_bytes - 1) / 8) |
                                    rcp::f3dex2::MoveMemoryIndex.place(rcp::f3dex2::G_MV_MMTX);
constexpr uint32_t pop_model_view_bytes = mtx_bytes;
} // namespace command

} // namespace game::engine::fixed_matrices
