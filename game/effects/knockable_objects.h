#pragma once
// smak, the knockable trackside objects: a pool of records, one per object taking part
// in an impact. A car's hit below the model's least speed does nothing, up to its
// shatter speed knocks the object into a tumbling flight until it settles, and above it
// shatters it into debris with an optional particle effect and explosion; every hit
// that counts plays the model's sound and rumbles the hitting player's pad.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines in its image: the exports at the game's offsets, the entry and
// the internal routines chosen.
#define KNOCKABLE_OBJECT_ROUTINES(routine)                                  \
    routine(smak_init, 0x000u) /* chosen */                                 \
        routine(smak_shutdown, 0x0E0u) /* func_smak_004000E0 */             \
        routine(smak_createObject, 0x0E8u) /* func_smak_004000E8 */         \
        routine(smak_update, 0x290u) /* func_smak_00400290 */               \
        routine(smak_hit, 0x38Cu) /* func_smak_0040038C */                  \
        routine(smak_registerDisplayObject, 0x780u) /* func_smak_00400780 */ \
        routine(smak_registerTerrainObject, 0x824u) /* func_smak_00400824 */ \
        routine(smak_acquireObject, 0x9C0u) /* chosen */                    \
        routine(smak_releaseObject, 0xAE0u) /* chosen */                    \
        routine(smak_knockObject, 0xB20u) /* chosen */                      \
        routine(smak_shatterObject, 0xD00u) /* chosen */                    \
        routine(smak_moveObject, 0x1000u) /* chosen */                      \
        routine(smak_collideObject, 0x1200u) /* chosen */                   \
        routine(smak_getModelId, 0x1540u) /* func_smak_00401540 */
KIT_DECLARE_ROUTINES(KNOCKABLE_OBJECT_ROUTINES)

namespace game::effects::knockable_objects {

KIT_MODULE_ROUTINES(routines, KNOCKABLE_OBJECT_ROUTINES)
constexpr uint32_t code_bytes = 0x1610;

extern const kit::GuestModule module;

/// Export slots (7): each slot's name and what it holds, in slot order.
#define KNOCKABLE_OBJECT_EXPORTS(slot)                                                                  \
    slot(shutdown, smak_shutdown) slot(place, smak_createObject) /* (type, f32[16]*) -> object, 0 */    \
        slot(update, smak_update)                                /* () once a frame */                  \
        slot(hit, smak_hit)                      /* (record, vec3* velocity, owner) -> 0, 1, 2 or 3 */   \
        slot(register_display_object, smak_registerDisplayObject) /* (object) -> record, 0 */          \
        slot(register_terrain_object, smak_registerTerrainObject) /* (terrain object) -> record, 0 */  \
        slot(get_model_id, smak_getModelId)                        /* (type) -> model id, 0 */
KIT_MODULE_EXPORTS(KNOCKABLE_OBJECT_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's constants, model ids and
/// repeat-guard timers from 0x1610, the zero-initialised data from 0x1640.
namespace state {
constexpr uint32_t least_speed_128 = 0x1610; // f32: least speed that may hit model 128
constexpr uint32_t least_speed_246 = 0x1614; // f32: the same for model 246
constexpr uint32_t contact_spin = 0x1618;    // f32: x and y spins' factor at each contact
constexpr uint32_t fall = 0x161C;            // f32: vertical acceleration
constexpr uint32_t knock_lift = 0x1620;      // f32: lift per unit of speed
constexpr uint32_t model_ids = 0x1630;       // s16[4] by object type
constexpr uint32_t guard_128 = 0x1638;       // f32 timer
constexpr uint32_t guard_246 = 0x163C;       // f32 timer
constexpr uint32_t data_end = 0x1640;
constexpr uint32_t pool = 0x1658;            // SmakObject[8]
constexpr uint32_t pool_room = 8;
constexpr uint32_t record_count = 0x1838;    // s32
constexpr uint32_t bss_end = 0x183C;
} // namespace state

constexpr uint32_t tag = kit::four_cc("smak");
constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr uint32_t type_count = 4;
constexpr uint32_t no_object = 0xFFFF;
constexpr int32_t guarded_model_a = 128;
constexpr int32_t guarded_model_b = 246;

/// SmakObject (60 bytes).
namespace object {
constexpr uint32_t velocity = 0x00; // f32 x3
constexpr uint32_t spin = 0x0C;     // f32 x3 about the object's x, y, z
constexpr uint32_t position = 0x18; // f32 x3
constexpr uint32_t key = 0x28;      // s32: the handle it was registered by
constexpr uint32_t display = 0x2C;  // s32: the object it moves, -1 after release
constexpr uint32_t stamp = 0x30;    // f32 frameTime when taken
constexpr uint32_t model_id = 0x34; // s32
constexpr uint32_t is_display = 0x38;      // byte: 1 a display object (only those fly)
constexpr uint32_t active = 0x39;          // byte
constexpr uint32_t hit = 0x3A;             // byte: responded already
constexpr uint32_t release_pending = 0x3B; // byte
constexpr uint32_t bytes = 60;
} // namespace object

/// A model asset's fields read here.
namespace model {
constexpr uint32_t flags = 0x05;  // byte: 0x80 knockable
constexpr uint8_t knockable = 0x80;
constexpr uint32_t params = 0x20; // u32: its SmakParams, 0 none
} // namespace model

/// SmakParams, the impact parameters of a model.
namespace params {
constexpr uint32_t min_speed = 0x00;
constexpr uint32_t shatter_speed = 0x04;
constexpr uint32_t debris_speed_scale = 0x08;
constexpr uint32_t debris_lift = 0x0C;
constexpr uint32_t debris_a = 0x10;
constexpr uint32_t debris_a_per_speed = 0x14;
constexpr uint32_t debris_b = 0x18;
constexpr uint32_t debris_b_per_speed = 0x1C;
constexpr uint32_t cooldown = 0x20;
constexpr uint32_t effect_scale = 0x24;
constexpr uint32_t explode = 0x28;     // byte
constexpr uint32_t debris_kind = 0x2C; // s32
constexpr uint32_t solid = 0x30;       // s32
constexpr uint32_t effect_id = 0x34;   // s32, -1 none
constexpr uint32_t on_hit = 0x38;      // u32 guest code, 0 none
constexpr uint32_t bytes = 0x3C;
} // namespace params

/// A terrain object's entry, the fields written when it is knocked loose.
namespace terrain_object {
constexpr uint32_t scale = 0x14;  // f32
constexpr uint32_t drawn = 0x1C;  // s32: -1 once a display object has taken its place
constexpr uint32_t collider = 0x40;
} // namespace terrain_object

/// The hit record of the segment query, the fields read.
namespace hit_record {
constexpr uint32_t point = 0x14;  // f32 x3
constexpr uint32_t normal = 0x34; // f32 x3
constexpr uint32_t bytes = 0x60;
} // namespace hit_record

/// The owner (a player record): its player number.
constexpr uint32_t owner_player = 0x14;

constexpr uint32_t players = main_segment::game_globals::record + main_segment::game_globals::players;
constexpr uint32_t frame_time = main_segment::game_globals::record + main_segment::game_globals::frame_time;

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5);   // DOBJ
constexpr uint32_t float_matrices = slot_word(9);    // FMTX
constexpr uint32_t vectors = slot_word(11);          // FVEC
constexpr uint32_t terrain = slot_word(17);          // TERR
constexpr uint32_t scalar_math = slot_word(21);      // MATH
constexpr uint32_t collision = slot_word(37);        // isct
constexpr uint32_t particle_effects = slot_word(38); // UPFX
constexpr uint32_t utility = slot_word(42);          // misc
constexpr uint32_t scene = slot_word(43);            // scen
constexpr uint32_t debris = slot_word(52);           // piec
constexpr uint32_t car_audio = slot_word(59);        // caud
constexpr uint32_t explosions = slot_word(62);       // expl
constexpr uint32_t rumble = slot_word(68);           // rumb
} // namespace module_words

} // namespace game::effects::knockable_objects
