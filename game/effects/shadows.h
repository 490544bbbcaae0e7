#pragma once
// shad, the ground shadows: a pool of eight shadows, each following an object's display
// object, laid on the ground below it and given one projection per scene light that
// shines on it (offset by the light's slant, stretched, darkened and tinted); drawn as a
// textured quad per projection that fades with the object's height and is pulled a
// little towards the view's camera. A main-data word switches the whole module.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines in its image: the entry at the game's offset, the others chosen.
#define SHADOW_ROUTINES(routine)                              \
    routine(shad_init, 0x000u) /* func_shad_00400000 */       \
        routine(shad_shutdown, 0x0F0u) /* chosen */           \
        routine(shad_create, 0x120u) /* chosen */             \
        routine(shad_destroy, 0x1A0u) /* chosen */            \
        routine(shad_addLight, 0x1D0u) /* chosen */           \
        routine(shad_update, 0x220u) /* chosen */             \
        routine(shad_addProjection, 0x4A0u) /* chosen */      \
        routine(shad_draw, 0x760u) /* chosen */
KIT_DECLARE_ROUTINES(SHADOW_ROUTINES)

namespace game::effects::shadows {

KIT_MODULE_ROUTINES(routines, SHADOW_ROUTINES)
constexpr uint32_t code_bytes = 0xB00;

extern const kit::GuestModule module;

/// Export slots (6): each slot's name and what it holds, in slot order.
#define SHADOW_EXPORTS(slot)                                                                 \
    slot(shutdown, shad_shutdown) slot(create, shad_create) /* (owner record) -> shadow, 0 */ \
        slot(destroy, shad_destroy)     /* (shadow) */                                        \
        slot(add_light, shad_addLight)  /* (shadow, ScenLight*) */                            \
        slot(setup, shad_update)        /* (shadow, ScenLight*, ground key or -1) */          \
        slot(draw, shad_draw)           /* (shadow, channel) */
KIT_MODULE_EXPORTS(SHADOW_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's constants and tables from
/// 0xB00, the zero-initialised data from 0xB80.
namespace state {
constexpr uint32_t least_slant = 0xB00;    // f32: least up component of a casting light's direction
constexpr uint32_t tint_weight = 0xB04;    // f32
constexpr uint32_t probe_lift = 0xB08;     // f32: added to the owner's z before the probe
constexpr uint32_t least_scale = 0xB0C;    // f32: floor of the two axis scales
constexpr uint32_t camera_pull = 0xB10;    // f32: fraction of the way to the camera
constexpr uint32_t quad_size = 0xB14;      // f32: the frame's uniform size factor
constexpr uint32_t least_alpha = 0xB18;    // f32: a fainter projection is not drawn
constexpr uint32_t corners = 0xB20;        // f32[4][3]
constexpr uint32_t tex_coords = 0xB50;     // f32[4][2]
constexpr uint32_t data_end = 0xB80;
constexpr uint32_t pool = 0xB84;           // u32: the block of eight shadows
constexpr uint32_t bss_end = 0xB88;
} // namespace state

constexpr uint32_t tag = kit::four_cc("shad");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t texture_id = 437;
constexpr uint32_t shadow_count = 8;
constexpr int32_t no_ground = -1;

/// The main-data switch of the whole module (s32, 0 off).
constexpr uint32_t shadows_enabled = main_segment::game_globals::record + 0x0CC;

/// ShadProjection (32 bytes).
namespace projection {
constexpr uint32_t opacity = 0x00; // f32
constexpr uint32_t offset = 0x04;  // f32 x2: -1000..1000, -2000..2000
constexpr uint32_t tint = 0x0C;    // f32 x3
constexpr uint32_t stretch = 0x18; // f32 x2: at least 1.0
constexpr uint32_t bytes = 32;
constexpr uint32_t most = 4;
} // namespace projection

/// ShadShadow (216 bytes).
namespace shadow {
constexpr uint32_t projections = 0x00; // ShadProjection[4]
constexpr uint32_t count = 0x80;       // s32
constexpr uint32_t owner = 0x84;       // s32 display object, -1 free
constexpr uint32_t scale = 0x88;       // f32 x2: the quad's scale along the frame's first two axes
constexpr uint32_t frame = 0x90;       // f32[16]: rows first axis, second axis, up, position
constexpr uint32_t height = 0xD0;      // f32 above the ground
constexpr uint32_t in_use = 0xD4;      // byte
constexpr uint32_t bytes = 216;
} // namespace shadow

/// ScenLight, the fields read.
namespace light {
constexpr uint32_t kind = 0x02;      // s16: 0 no direction
constexpr uint32_t direction = 0x04; // f32 x3
constexpr uint32_t colour = 0x1C;    // f32 x3
constexpr uint32_t intensity = 0x28; // f32
} // namespace light

/// The owner record's display-object handle.
constexpr uint32_t owner_display_object = 8;

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);          // CHAN
constexpr uint32_t display_objects = slot_word(5);   // DOBJ
constexpr uint32_t float_matrices = slot_word(9);    // FMTX
constexpr uint32_t vectors = slot_word(11);          // FVEC
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t frame_vertices = slot_word(24);   // DGEO
constexpr uint32_t render_state = slot_word(27);     // STAT
constexpr uint32_t collision = slot_word(37);        // isct
constexpr uint32_t utility = slot_word(42);          // misc
} // namespace module_words

} // namespace game::effects::shadows
