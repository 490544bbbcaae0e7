#pragma once
// The car audio module ('caud'): each player car's engine and surface sounds. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::car_audio {

#define CAR_AUDIO_SLOTS(slot)                                                                      \
    slot(create, 1)                  /* (engine-sound record, player index) -> car-audio object */ \
        slot(apply_engine_sound, 2)  /* (PlayerRecord): its car audio takes the changed record */  \
        slot(update, 3)              /* (PlayerRecord): per frame */                               \
        slot(play_spark, 4)          /* (spark slot number 0..3) */                                \
        slot(stop_player_loop, 5)    /* (slot number) */                                           \
        slot(play_impact, 6)         /* (model id, f32 speed in a1, vec3* position) */             \
        slot(collision_sound, 7)     /* (kind, f32 strength) -> non-zero when a sound started */   \
        slot(start_engine, 8)        /* (handle, engine-sound kind, AiDriver, f32 gain) */         \
        slot(update_engine, 9)       /* (handle, AiDriver, f32 gain) */                            \
        slot(stop_engine, 10)        /* (handle) */                                                \
        slot(heard_gain, 11)         /* (listener, AiDriver, vec3* velocity, f32 range) -> f0 */   \
        slot(start_water_sounds, 13) /* (car-audio object, port) */                                \
        slot(clear_port_byte, 14)    /* (port): clears its byte of the module data */              \
        slot(add_volume_setting, 17) /* (volume tracker*, word, word, byte, f32 on the stack) */   \
        slot(view_changed_flag, 20)  /* data: the byte that asks the car sounds for the new view volume */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_AUDIO_SLOTS)

/// A car-audio object's fields its callers use.
namespace object {
constexpr uint32_t engine_sound = 0x0C; // u32: the engine-sound record it plays
} // namespace object

} // namespace game::car::car_audio
