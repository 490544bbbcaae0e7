#pragma once
// FXFX, the camera-facing sprite effects: a pool of ten sprites, each a textured coloured
// quad placed by a world matrix, turned towards the viewer when drawn and freed when its
// age reaches its lifetime. Every channel it is attached to ages its sprites once a frame,
// culls them against its view and files the visible ones, by distance, in the terrain's
// draw lists, which call back to draw them.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines in its image, marked chosen: no address of them is known.
#define SPRITE_EFFECT_ROUTINES(routine)                 \
    routine(qzFxfxEntry, 0x000u)           /* chosen */ \
        routine(qzFxfxShutdown, 0x0C0u)    /* chosen */ \
        routine(qzFxfxAttach, 0x100u)      /* chosen */ \
        routine(qzFxfxGetType, 0x160u)     /* chosen */ \
        routine(qzFxfxSetMatrix, 0x1A0u)   /* chosen */ \
        routine(qzFxfxSetParams, 0x1E0u)   /* chosen */ \
        routine(qzFxfxInitSlot, 0x4A0u)    /* chosen */ \
        routine(qzFxfxFindFree, 0x5A0u)    /* chosen */ \
        routine(qzFxfxFrameReset, 0x600u)  /* chosen */ \
        routine(qzFxfxChannelDraw, 0x680u) /* chosen */ \
        routine(qzFxfxDrawQueued, 0x880u)  /* chosen */ \
        routine(qzFxfxDrawSprite, 0xA40u)  /* chosen */
KIT_DECLARE_ROUTINES(SPRITE_EFFECT_ROUTINES)

namespace game::effects::sprite_effects {

KIT_MODULE_ROUTINES(routines, SPRITE_EFFECT_ROUTINES)
constexpr uint32_t code_bytes = 0x10A0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (7): each slot's name and what it holds, in slot order.
#define SPRITE_EFFECT_EXPORTS(slot)                                                                           \
    slot(shutdown, qzFxfxShutdown) slot(attach, qzFxfxAttach) /* (channel) */                                 \
        slot(get_type, qzFxfxGetType)                         /* (slot) -> type, 0xFF when free */            \
        slot(set_matrix, qzFxfxSetMatrix)                     /* (slot, f32[16]*) */                          \
        slot(set_params, qzFxfxSetParams)                     /* (slot, key, values, ..., 0) */               \
        slot(init_slot, qzFxfxInitSlot)                       /* (slot, type) -> 1 for types 6, 7 and 0xFF */ \
        slot(find_free, qzFxfxFindFree)                       /* () -> slot, 0xFF when all ten are in use */
KIT_MODULE_EXPORTS(SPRITE_EFFECT_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's constants from 0x10A0, the
/// zero-initialised data from 0x1110.
namespace state {
constexpr uint32_t size_scale = 0x10A0;          // f32: key 3's factor
constexpr uint32_t textured_size_scale = 0x10FC; // f32: key 3's factor after a texture key
constexpr uint32_t initial_scale = 0x1100;       // f32
constexpr uint32_t type_6_lifetime = 0x1104;     // f32
constexpr uint32_t type_7_lifetime = 0x1108;     // f32
constexpr uint32_t data_end = 0x1110;
constexpr uint32_t sprites = 0x1110; // QzFxfxSprite[10]
constexpr uint32_t sprite_count = 10;
constexpr uint32_t frozen = 0x16D8; // byte: no sprite ages while non-zero
// Export tables, in the order the entry acquires them.
constexpr uint32_t graphics = 0x16DC;
constexpr uint32_t render_state = 0x16E0;
constexpr uint32_t callbacks = 0x16E4;
constexpr uint32_t channels = 0x16E8;
constexpr uint32_t float_matrices = 0x16EC;
constexpr uint32_t fixed_matrices = 0x16F0;
constexpr uint32_t scalar_math = 0x16F4;
constexpr uint32_t frame_vertices = 0x16F8;
constexpr uint32_t intersection = 0x16FC;
constexpr uint32_t sequences = 0x1700;
constexpr uint32_t terrain = 0x1704;
constexpr uint32_t bss_end = 0x1708;
} // namespace state

constexpr uint32_t tag = kit::four_cc("FXFX");
constexpr uint32_t no_slot = 0xFF;
constexpr uint32_t draw_order = 0x41;

/// QzFxfxSprite (148 bytes).
namespace sprite {
constexpr uint32_t draw_mode = 0x00;    // byte: 2 turn about z to the camera, 3 the camera's rotation
constexpr uint32_t type = 0x01;         // byte: 0xFF none
constexpr uint32_t lifetime = 0x04;     // f32
constexpr uint32_t radius = 0x08;       // f32
constexpr uint32_t age = 0x10;          // f32
constexpr uint32_t scale = 0x14;        // f32 x3
constexpr uint32_t size = 0x24;         // f32 x3
constexpr uint32_t alpha_factor = 0x3C; // f32
constexpr uint32_t texture = 0x40;      // u16: 0xFFF none
constexpr uint32_t colour = 0x42;       // byte x4
constexpr uint32_t matrix = 0x48;       // f32[16]
constexpr uint32_t vertex_base = 0x8C;  // s16: 1 + this frame's first vertex, 0 not built
constexpr uint32_t active = 0x8E;       // byte
constexpr uint32_t aged = 0x8F;         // byte: aged in the current frame
constexpr uint32_t bytes = 148;
constexpr uint8_t turn_about_z = 2;
constexpr uint8_t camera_rotation = 3;
constexpr uint8_t upright_type = 6;
constexpr uint8_t facing_type = 7;
constexpr uint8_t no_type = 0xFF;
} // namespace sprite

/// The keys of qzFxfxSetParams; any other ends the list.
namespace key {
constexpr int32_t end = 0;
constexpr int32_t lifetime = 1;     // double
constexpr int32_t size = 3;         // 3 doubles
constexpr int32_t alpha_factor = 7; // double
constexpr int32_t texture = 8;      // int texture id
constexpr int32_t active = 11;      // int
constexpr int32_t frozen = 21;      // int, module-wide
} // namespace key

/// The render-state bits of a sprite's draw.
constexpr uint32_t draw_set_bits = 0x04E20FFFu;
constexpr uint32_t draw_clear_bits = 0x9B1C0000u;

} // namespace game::effects::sprite_effects
