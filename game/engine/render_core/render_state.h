#pragma once
// STAT, the render state module: keeps the microcode's rendering state for the
// engine's drawing modules. A 32-bit state word describes what a draw needs; the
// module remembers the word in force and appends only the commands that differ
// (pipe sync, texture, blender mode, geometry mode, lights), then the draw's list
// call. Around it: flag setters, a state-word stack, z-buffer, culling and fog,
// per-frame statistics, reflection and highlight set-up, two-pass depth volumes
// and clipped screen rectangles.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
// The game names them by the module's own word, func_qzgfxstate_rom_<linked address>.
#define RENDER_STATE_ROUTINES(routine)                                          \
    routine(qzStateInit, 0x0000u) /* chosen */                                  \
    routine(qzStateShutdown, 0x0180u) /* chosen */                              \
    routine(qzStateSetColorDither, 0x0220u) /* chosen */                        \
    routine(qzStateSetReflection, 0x0260u) /* chosen */                         \
    routine(qzStateLookAtReflect, 0x0480u) /* chosen */                         \
    routine(qzStateLookAtHilite, 0x0740u) /* chosen */                          \
    routine(qzStateSetFlags, 0x1314u) /* func_qzgfxstate_rom_00401314 */        \
    routine(qzStateClearFlags, 0x1354u) /* func_qzgfxstate_rom_00401354 */      \
    routine(qzStateSetTextureIndex, 0x1398u) /* func_qzgfxstate_rom_00401398 */ \
    routine(qzStateRecClearFlags, 0x1404u) /* chosen */                         \
    routine(qzStateRecSetFlags, 0x1428u) /* chosen */                           \
    routine(qzStateRecSetTextureIndex, 0x144Cu) /* chosen */                    \
    routine(qzStateRecReplaceTextureIndex, 0x1480u) /* chosen */                \
    routine(qzStateRecHasTextureIndex, 0x14C8u) /* chosen */                    \
    routine(qzStateSetUserWordB, 0x1500u) /* chosen */                          \
    routine(qzStateSetUserWordA, 0x1510u) /* chosen */                          \
    routine(qzStateDrawVolume, 0x1548u) /* chosen */                            \
    routine(qzStateApply, 0x1818u) /* chosen */                                 \
    routine(qzStateBeginFrame, 0x1CE8u) /* func_qzgfxstate_rom_00401CE8 */      \
    routine(qzStateSetZBuffer, 0x1DE0u) /* chosen */                            \
    routine(qzStateSetFog, 0x1ED8u) /* chosen */                                \
    routine(qzStateGetFog, 0x20CCu) /* chosen */                                \
    routine(qzStateSetCulling, 0x2108u) /* chosen */                            \
    routine(qzStatePush, 0x2218u) /* func_qzgfxstate_rom_00402218 */            \
    routine(qzStatePop, 0x2254u) /* func_qzgfxstate_rom_00402254 */             \
    routine(qzStateResetCombiner, 0x22C8u) /* chosen */                         \
    routine(qzStateDrawRect, 0x2350u) /* func_qzgfxstate_rom_00402350 */        \
    routine(func_qzgfxstate_rom_004029B8, 0x29B8u)                              \
    routine(qzStateSetUserPair, 0x2AA8u) /* chosen */                           \
    routine(qzStateSetHiliteLight, 0x2AC8u) /* chosen */                        \
    routine(qzStatePipeSync, 0x2B0Cu) /* chosen */                              \
    routine(qzStateFrameCallback, 0x2B4Cu) /* chosen */
KIT_DECLARE_ROUTINES(RENDER_STATE_ROUTINES)

namespace game::engine::render_state {

KIT_MODULE_ROUTINES(routines, RENDER_STATE_ROUTINES)
constexpr uint32_t code_bytes = 0x2C00;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as offsets in its image: initialised data from 0x2C00,
/// zero-initialised data from 0x2D00.
namespace state {
constexpr uint32_t hilite_thresholds = 0x2C00; // 2 x f64
constexpr uint32_t fog_multiplier_max = 0x2C10; // f32
constexpr uint32_t fog_multiplier_min = 0x2C14; // f32
constexpr uint32_t user_pair_a = 0x2C40;
constexpr uint32_t current_word = 0x2C48;
constexpr uint32_t user_word_a = 0x2C4C;
constexpr uint32_t user_word_b = 0x2C50;
constexpr uint32_t fog_start = 0x2C54;  // f32
constexpr uint32_t fog_amount = 0x2C58; // f32
constexpr uint32_t texture_attributes = 0x2C5C;
constexpr uint32_t hilite_lights = 0x2C60; // 2 x 3 f32
constexpr uint32_t frame_start_list = 0x2C78;
constexpr uint32_t data_end = 0x2D00;
constexpr uint32_t sync_mode = 0x2D00;
constexpr uint32_t shared_word_1 = 0x2D04;
constexpr uint32_t shared_word_2 = 0x2D08;
constexpr uint32_t modules = 0x2D0C; // 8 export tables, in the order of `acquired`
constexpr uint32_t user_pair_b = 0x2D2C;
constexpr uint32_t frame_parity = 0x2D30;
constexpr uint32_t vertices = 0x2D38;  // 2 x s32 by parity, each counter
constexpr uint32_t triangles = 0x2D40;
constexpr uint32_t records_drawn = 0x2D48;
constexpr uint32_t fourth_count = 0x2D50;
constexpr uint32_t count_arguments = 0x2D58;
constexpr uint32_t pipe_syncs = 0x2D60;
constexpr uint32_t word_stack = 0x2D68; // 31 x u32
constexpr uint32_t stack_depth = 0x2DE8; // byte
constexpr uint32_t look_at_capacity = 0x2DEC;
constexpr uint32_t look_at_used = 0x2DF0;
constexpr uint32_t look_at_buffers = 0x2DF8; // 2 x u32 by parity
constexpr uint32_t hilite_capacity = 0x2E00;
constexpr uint32_t hilite_used = 0x2E04;
constexpr uint32_t hilite_buffers = 0x2E08; // 2 x u32 by parity
constexpr uint32_t bss_end = 0x2E10;
} // namespace state

/// Export slots (31; 28 to 30 hold data addresses): each slot's name and what it holds, in slot order.
#define RENDER_STATE_EXPORTS(slot, cell)                           \
    slot(shutdown, qzStateShutdown)                                \
    slot(set_color_dither, qzStateSetColorDither)                  \
    slot(set_reflection, qzStateSetReflection)                     \
    slot(set_flags, qzStateSetFlags)                               \
    slot(clear_flags, qzStateClearFlags)                           \
    slot(set_texture_index, qzStateSetTextureIndex)                \
    slot(rec_clear_flags, qzStateRecClearFlags)                    \
    slot(rec_set_flags, qzStateRecSetFlags)                        \
    slot(rec_set_texture_index, qzStateRecSetTextureIndex)         \
    slot(rec_replace_texture_index, qzStateRecReplaceTextureIndex) \
    slot(rec_has_texture_index, qzStateRecHasTextureIndex)         \
    slot(set_user_word_b, qzStateSetUserWordB)                     \
    slot(set_user_word_a, qzStateSetUserWordA)                     \
    slot(draw_volume, qzStateDrawVolume)                           \
    slot(apply, qzStateApply)                                      \
    slot(begin_frame, qzStateBeginFrame)                           \
    slot(set_z_buffer, qzStateSetZBuffer)                          \
    slot(set_fog, qzStateSetFog)                                   \
    slot(get_fog, qzStateGetFog)                                   \
    slot(set_culling, qzStateSetCulling)                           \
    slot(push, qzStatePush)                                        \
    slot(pop, qzStatePop)                                          \
    slot(reset_combiner, qzStateResetCombiner)                     \
    slot(draw_rect, qzStateDrawRect)                               \
    slot(statistic, func_qzgfxstate_rom_004029B8)                  \
    slot(set_user_pair, qzStateSetUserPair)                        \
    slot(set_hilite_light, qzStateSetHiliteLight)                  \
    slot(pipe_sync, qzStatePipeSync)                               \
    cell(sync_mode, state::sync_mode)                              \
    cell(shared_word_1, state::shared_word_1)                      \
    cell(shared_word_2, state::shared_word_2)
KIT_MODULE_EXPORTS_WITH_CELLS(RENDER_STATE_EXPORTS)

/// The modules STAT acquires, in the order their export tables are kept.
namespace acquired {
constexpr uint32_t graphics = 0;
constexpr uint32_t geometry = 1;
constexpr uint32_t textures = 2;
constexpr uint32_t lights = 3;
constexpr uint32_t callbacks = 4;
constexpr uint32_t int_matrices = 5;
constexpr uint32_t float_matrices = 6;
constexpr uint32_t math = 7;
constexpr uint32_t count = 8;
} // namespace acquired

/// The cell that keeps the handle of acquired neighbour `which`.
constexpr uint32_t neighbour_cell(uint32_t which) {
    return state::modules + 4 * which;
}

/// QzStateRecord (24-byte stride, 22 bytes read).
namespace record {
constexpr uint32_t size = 24;
constexpr uint32_t vertices_address = 0x00;
constexpr uint32_t word = 0x04;
constexpr uint32_t list = 0x08;
constexpr uint32_t light_set = 0x0C;  // s16
constexpr uint32_t count_argument = 0x0E; // s16
constexpr uint32_t vertices = 0x10;   // s16
constexpr uint32_t triangles = 0x12;  // s16
constexpr uint32_t fourth_count = 0x14; // s16
} // namespace record

/// QzStateWord bits.
namespace word {
constexpr uint32_t texture_mask = 0xFFF;
constexpr uint32_t no_texture = 0xFFF;
constexpr uint32_t no_texture_alt = 0xFFE;
constexpr uint32_t lighting = 1u << 18;
constexpr uint32_t cull_front = 1u << 19;
constexpr uint32_t cull_back = 1u << 20;
constexpr uint32_t z_buffer = 1u << 21;
constexpr uint32_t anti_alias = 1u << 22;
constexpr uint32_t translucent = 1u << 23;
constexpr uint32_t decal = 1u << 24;
constexpr uint32_t keep_translucent = 1u << 26;
constexpr uint32_t texture_gen = 1u << 27;
constexpr uint32_t render_mode_bits = 0x1E00000u;
constexpr uint32_t geometry_bits = 0x887C0000u;
constexpr uint32_t frame_start = 0x00500FFFu;
} // namespace word

/// QzStateParams, engine parameter block 20.
namespace params {
constexpr int32_t key = 20;
constexpr int32_t default_look_at_capacity = 30;
constexpr int32_t default_hilite_capacity = 1;
} // namespace params

/// QzLookAt (32 bytes) and QzHilite (16 bytes).
constexpr uint32_t look_at_size = 32;
constexpr uint32_t hilite_size = 16;

} // namespace game::engine::render_state
