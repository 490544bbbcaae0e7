#pragma once
// spar, the car sparks: four spark records shared by every car, each with a display
// object carrying model 71 made at load; a spark lives six updates, placed each time by
// its owner's matrix, and one start in ten also plays a sound through the car audio.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image.
#define SPARK_ROUTINES(routine)                                     \
    routine(spar_init, 0x000u) /* func_spar_00400000 */             \
        routine(spar_shutdown, 0x160u) /* func_spar_00400160 */     \
        routine(spar_attachView, 0x194u) /* func_spar_00400194 */   \
        routine(spar_stopAll, 0x1ECu) /* func_spar_004001EC */      \
        routine(spar_spawn, 0x27Cu) /* func_spar_0040027C */        \
        routine(spar_update, 0x360u) /* func_spar_00400360 */       \
        routine(spar_kill, 0x400u) /* func_spar_00400400 */
KIT_DECLARE_ROUTINES(SPARK_ROUTINES)

namespace game::effects::sparks {

KIT_MODULE_ROUTINES(routines, SPARK_ROUTINES)
constexpr uint32_t code_bytes = 0x440;

extern const kit::GuestModule module;

/// Export slots (5): each slot's name and what it holds, in slot order.
#define SPARK_EXPORTS(slot)                                                                   \
    slot(shutdown, spar_shutdown) slot(attach_view, spar_attachView) /* (channel) */         \
        slot(stop_all, spar_stopAll)  /* () */                                                \
        slot(start, spar_spawn)       /* (vec3* position) -> spark, 0 when all four live */   \
        slot(update, spar_update)     /* (spark, f32[16]*) -> 0 once the spark has ended */
KIT_MODULE_EXPORTS(SPARK_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's sound countdown at 0x440, the
/// zero-initialised data from 0x450.
namespace state {
constexpr uint32_t sound_countdown = 0x440; // s32: starts left before the next sound
constexpr uint32_t data_end = 0x450;
constexpr uint32_t records = 0x450;         // u32: the block of four sparks
constexpr uint32_t bss_end = 0x458;
} // namespace state

constexpr uint32_t tag = kit::four_cc("spar");
constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr uint32_t model_id = 71;
constexpr uint32_t spark_count = 4;
constexpr int32_t spark_life = 5;
constexpr int32_t starts_per_sound = 10;
constexpr uint32_t no_object = 0xFFFF;
/// The display-object flags: 2 shown, 1 cleared at load.
constexpr uint32_t shown_flag = 2;
constexpr uint32_t load_cleared_flag = 1;

/// SparSpark (20 bytes).
namespace spark {
constexpr uint32_t object = 0x00;   // s32 display object
constexpr uint32_t life = 0x04;     // s32 updates left; below 0 free
constexpr uint32_t position = 0x08; // vec3, read by the owner
constexpr uint32_t bytes = 20;
} // namespace spark

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5); // DOBJ
constexpr uint32_t car_audio = slot_word(59);      // caud
} // namespace module_words

} // namespace game::effects::sparks
