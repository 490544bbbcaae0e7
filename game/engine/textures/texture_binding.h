#pragma once
// TEXT, where texture ids become display-list commands: the call of a texture's own load
// list with its scroll tile sizes, the alpha-compare, texture-enable and palette commands
// of a material, skipped where the same texture is still bound; small queries about
// loaded textures, binds counted per frame, and the one texel buffer that textures past
// the loader's limit share.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define TEXTURE_BINDING_ROUTINES(routine)                    \
    routine(qzTexInit, 0x000u) /* chosen */                  \
    routine(qzTexShutdown, 0x0F0u) /* chosen */              \
    routine(qzTexGetKind, 0x164u) /* func_TEXT_00400164 */   \
    routine(qzTexGetScroll, 0x1C0u) /* chosen */             \
    routine(qzTexBind, 0x260u) /* chosen */                  \
    routine(qzTexSetMaterial, 0x4A0u) /* chosen */           \
    routine(qzTexEmitTextureCmd, 0x900u) /* chosen */        \
    routine(qzTexInvalidate, 0xA00u) /* chosen */            \
    routine(qzTexGetBindCount, 0xA20u) /* chosen */          \
    routine(qzTexFrameStart, 0xA80u) /* chosen */            \
    routine(qzTexGetInfo, 0xBBCu) /* func_TEXT_00400BBC */   \
    routine(qzTexGetSharedBuffer, 0xC40u) /* chosen */       \
    routine(qzTexPeekSharedBuffer, 0xCB0u) /* func_TEXT_00400CB0 */
KIT_DECLARE_ROUTINES(TEXTURE_BINDING_ROUTINES)

namespace game::engine::texture_binding {

KIT_MODULE_ROUTINES(routines, TEXTURE_BINDING_ROUTINES)
constexpr uint32_t code_bytes = 0xCC0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells (image offsets): initialised data from 0xCC0, then zero-initialised from 0xCF0.
namespace state {
constexpr uint32_t static_list = 0xCC0;      // a display list of four commands, called when no texture applies
constexpr uint32_t static_list_bytes = 0x20;
constexpr uint32_t last_level = 0xCE0;       // u32: the texture-enable level byte last in force; nothing writes it
constexpr uint32_t cached_state = 0xCE4;     // u32: the last material's state word (or 0xFFD, 0xFFE)
constexpr uint32_t cached_alpha = 0xCE8;     // byte: the alpha threshold last emitted
constexpr uint32_t data_end = 0xCF0;
constexpr uint32_t mode = 0xCF0;             // s32 qzTexMode: the binding mode, written by other modules
constexpr uint32_t bound = 0xCF4;            // s32: 1 once a texture was bound this frame
constexpr uint32_t bind_counts = 0xCF8;      // u32 x 2: binds of each parity's frame
constexpr uint32_t parity = 0xD00;           // u32: 0 or 1
constexpr uint32_t graphics_module = 0xD04;
constexpr uint32_t callback_module = 0xD08;
constexpr uint32_t sequence_module = 0xD0C;
constexpr uint32_t texture_type = 0xD10;     // s32: the 'QZTX' index in the asset directory's types
constexpr uint32_t shared_buffer = 0xD28;    // u32: 0 until first asked for
constexpr uint32_t bss_bytes = 0x40;
} // namespace state

/// Export slots (11; the last holds the address of the binding mode): each slot's name and what it holds, in slot order.
#define TEXTURE_BINDING_EXPORTS(slot, cell)         \
    slot(shutdown, qzTexShutdown)                   \
    slot(get_kind, qzTexGetKind)                    \
    slot(get_scroll, qzTexGetScroll)                \
    slot(bind, qzTexBind)                           \
    slot(set_material, qzTexSetMaterial)            \
    slot(invalidate, qzTexInvalidate)               \
    slot(get_bind_count, qzTexGetBindCount)         \
    slot(get_info, qzTexGetInfo)                    \
    slot(get_shared_buffer, qzTexGetSharedBuffer)   \
    slot(peek_shared_buffer, qzTexPeekSharedBuffer) \
    cell(mode, state::mode)
KIT_MODULE_EXPORTS_WITH_CELLS(TEXTURE_BINDING_EXPORTS)

/// Values of the cached state word that no material gives.
constexpr uint32_t state_after_frame_start = 0xFFD;
constexpr uint32_t state_invalidated = 0xFFE;

/// Material word bits read by qzTexSetMaterial (bits 0-11: the texture id).
namespace material {
constexpr uint32_t also_none = 0xFFEu;       // an id that also means no texture
constexpr uint32_t level_flag = 0x01000000u; // texture-enable with level byte 0x10
} // namespace material

/// Bits TEXT adds to the state word it returns.
namespace state_bits {
constexpr uint32_t level = 0x2000u;
constexpr uint32_t intensity = 0x4000u; // paletteMode 1
constexpr uint32_t alpha_compare = 0x10000u;
constexpr uint32_t palettes = 0x20000u;
} // namespace state_bits

/// qzTexMode's values that the load decision tells apart.
namespace mode {
constexpr int32_t always = 0;
constexpr int32_t reload_same = 1;
constexpr int32_t static_until_bound = 3;
} // namespace mode

/// qzTexGetInfo's key for width and height; any other key ends the list.
constexpr int32_t info_size_key = 1;

/// The texture-enable level byte with the material's level flag.
constexpr uint32_t flagged_level = 0x10;

} // namespace game::engine::texture_binding
