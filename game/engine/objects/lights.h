#pragma once
// LGHT, the lighting the microcode applies to lit geometry: light groups (an ambient
// colour and up to a configured number of directional slots each), reference-counted
// light responses made from a material's colours, and a fallback light. Every colour
// word to load is computed when colours or responses change; applying a response
// patches the microcode's light colours with gSPLightColor. The light structures the
// microcode reads from RAM are double-buffered and swap at the end of every frame.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "renderer/common/console_graphics.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define LIGHT_ROUTINES(routine)                                  \
    routine(qzLightInit, 0x000u)                    /* chosen */ \
        routine(qzLightShutdown, 0x2A0u)            /* chosen */ \
        routine(qzLightFrameStart, 0x320u)          /* chosen */ \
        routine(qzLightFrameEnd, 0x380u)            /* chosen */ \
        routine(qzLightPackColour, 0x3C0u)          /* chosen */ \
        routine(qzLightEmitColour, 0x440u)          /* chosen */ \
        routine(qzLightEmitGroup, 0x4C0u)           /* chosen */ \
        routine(qzLightEmitFallback, 0x5A0u)        /* chosen */ \
        routine(qzLightApply, 0x640u)               /* chosen */ \
        routine(qzLightAddSlot, 0x860u)             /* chosen */ \
        routine(qzLightSetGroupAmbient, 0x920u)     /* chosen */ \
        routine(qzLightSetSlotColour, 0xA40u)       /* chosen */ \
        routine(qzLightSetSlotDirection, 0xB80u)    /* chosen */ \
        routine(qzLightSetFallback, 0xC80u)         /* chosen */ \
        routine(qzLightAllocGroup, 0xE40u)          /* chosen */ \
        routine(qzLightSelectGroup, 0xE80u)         /* chosen */ \
        routine(qzLightGetResponse, 0xEE0u)         /* chosen */ \
        routine(qzLightAcquireResponse, 0xF00u)     /* chosen */ \
        routine(qzLightReleaseResponse, 0x1180u)    /* chosen */ \
        routine(qzLightSetDefaultResponse, 0x11E0u) /* chosen */
KIT_DECLARE_ROUTINES(LIGHT_ROUTINES)

namespace game::engine::lights {

KIT_MODULE_ROUTINES(routines, LIGHT_ROUTINES)
constexpr uint32_t code_bytes = 0x16D0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (13): each slot's name and what it holds, in slot order.
#define LIGHT_EXPORTS(slot)                                                                 \
    slot(shutdown, qzLightShutdown)                                                         \
    slot(apply, qzLightApply)                                                               \
    slot(add_slot, qzLightAddSlot)                                                          \
    slot(set_group_ambient, qzLightSetGroupAmbient)                                         \
    slot(set_slot_colour, qzLightSetSlotColour)                                             \
    slot(set_slot_direction, qzLightSetSlotDirection)                                       \
    slot(set_fallback, qzLightSetFallback)                                                  \
    slot(alloc_group, qzLightAllocGroup)                                                    \
    slot(select_group, qzLightSelectGroup)                                                  \
    slot(get_response, qzLightGetResponse)                                                  \
    slot(acquire_response, qzLightAcquireResponse) /* (description) -> index or negative */ \
    slot(release_response, qzLightReleaseResponse) /* (index); negative ones are ignored */ \
    slot(set_default_response, qzLightSetDefaultResponse)
KIT_MODULE_EXPORTS(LIGHT_EXPORTS)

/// The module's initialised data from 0x16D0 and its zero-initialised state from
/// 0x1710 (image offsets).
namespace state {
constexpr uint32_t colour_scale = 0x16D0;         // f32 k: a colour byte times k is its float
constexpr uint32_t default_response = 0x16E0;     // s32: the response that index -2 applies
constexpr uint32_t start_direction = 0x16E4;      // 3 f32
constexpr uint32_t start_colour = 0x16F0;         // 3 f32
constexpr uint32_t added_slot_direction = 0x16FC; // 3 f32
constexpr uint32_t data_end = 0x1710;

constexpr uint32_t bss = data_end;
constexpr uint32_t fallback_ambient = bss + 0;          // Ambient
constexpr uint32_t fallback_light = bss + 8;            // Light
constexpr uint32_t current_ambients = bss + 24;         // u32
constexpr uint32_t other_ambients = bss + 28;           // u32
constexpr uint32_t current_lights = bss + 32;           // u32
constexpr uint32_t other_lights = bss + 36;             // u32
constexpr uint32_t group_count = bss + 40;              // byte
constexpr uint32_t current_group = bss + 44;            // s32, -1 when none
constexpr uint32_t groups_handed_out = bss + 48;        // byte
constexpr uint32_t lights_per_group = bss + 49;         // byte
constexpr uint32_t slots_in_use = bss + 50;             // byte, the same for every group
constexpr uint32_t dirty = bss + 51;                    // byte: the next application re-emits every colour
constexpr uint32_t fallback_loaded = bss + 52;          // byte: in the current frame
constexpr uint32_t responses = bss + 56;                // u32: the QzLightResponse array
constexpr uint32_t colour_cache = bss + 64;             // a QzLightResponse; only its three words are used
constexpr uint32_t response_count = bss + 116;          // byte
constexpr uint32_t last_applied = bss + 120;            // s32, -1 when none
constexpr uint32_t group_ambient_words = bss + 124;     // u32
constexpr uint32_t group_light_words = bss + 128;       // u32
constexpr uint32_t fallback_ambient_colour = bss + 136; // 3 f32
constexpr uint32_t fallback_light_colour = bss + 152;   // 3 f32
constexpr uint32_t fallback_ambient_words = bss + 164;  // u32
constexpr uint32_t fallback_light_words = bss + 168;    // u32
constexpr uint32_t vector_module = bss + 172;
constexpr uint32_t graphics_module = bss + 176;
constexpr uint32_t callback_module = bss + 180;
constexpr uint32_t bss_bytes = 0xC0;
} // namespace state

/// QzLightResponse (52 bytes).
namespace response {
constexpr uint32_t ambient_base = 0;       // 3 f32
constexpr uint32_t light_response = 12;    // 3 f32
constexpr uint32_t ambient_response = 24;  // 3 f32
constexpr uint32_t ambient_base_word = 36; // RGBA
constexpr uint32_t light_word = 40;        // RGBA
constexpr uint32_t ambient_word = 44;      // RGBA
constexpr uint32_t references = 48;        // s32, 0 = free record
constexpr uint32_t size = 52;
} // namespace response

/// The console's Light (16 bytes) and Ambient (8 bytes); the module writes only a
/// light's direction bytes.
namespace light {
constexpr uint32_t direction = 8; // signed x, y, z
constexpr uint32_t size = 16;
constexpr uint32_t ambient_size = 8;
} // namespace light

/// The engine parameter of the configuration block: u32 response count, u32 group
/// count, byte lights per group, each with its value when 0 or unset.
constexpr int32_t configuration_parameter = 15;
namespace configuration {
constexpr uint32_t response_count = 0;
constexpr uint32_t group_count = 4;
constexpr uint32_t lights_per_group = 8;
} // namespace configuration
constexpr uint32_t default_response_count = 10;
constexpr uint32_t default_group_count = 40;
constexpr uint32_t default_lights_per_group = 7;

/// An ambient base word that asks for the default response, and the index that stands for it.
constexpr uint32_t default_response_word = 0x01010100u;
constexpr int32_t default_response_index = -2;

constexpr uint32_t buffer_alignment = 16;

namespace command {
constexpr uint32_t pipe_sync = rcp::commandWord0(rcp::G_RDPPIPESYNC);
constexpr uint32_t num_lights = rcp::f3dex2::moveWordWord0(rcp::G_MW_NUMLIGHT, 0);
constexpr uint32_t light_bytes = 24; // a light's place in the microcode's light table
/// gSPLight of light k (from 1).
constexpr uint32_t load_light(uint32_t k) {
    return rcp::f3dex2::moveMemoryWord0(rcp::f3dex2::G_MV_LIGHT, k * light_bytes + light_bytes, light::size);
}
/// The first (half 0) or second (half 1) gSPLightColor word of light k (from 1).
constexpr uint32_t light_colour(uint32_t k, uint32_t half) {
    return rcp::f3dex2::moveWordWord0(rcp::G_MW_LIGHTCOL, static_cast<uint16_t>((k - 1) * light_bytes + 4 * half));
}
} // namespace command

} // namespace game::engine::lights
