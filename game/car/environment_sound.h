#pragma once
// esnd, the environment sound: the fixed-position sounds of a track. Each track module hands
// over its table of sources when it loads; every frame the player module runs the update for
// each human player's car, in slot order, and a source's sound plays while at least one of
// those cars is within its radius. It reaches the sound manager and the vectors through their
// words of the main data's module slot table.
#include <cstdint>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/module_directory.h"

#define ENVIRONMENT_SOUND_ROUTINES(routine)            \
    routine(esnd_entry, 0x000u)          /* chosen */  \
        routine(esnd_unload, 0x040u)     /* chosen */  \
        routine(esnd_init, 0x048u)       /* chosen */  \
        routine(esnd_isInside, 0x100u)   /* chosen */  \
        routine(esnd_update, 0x220u)     /* chosen */  \
        routine(esnd_idle, 0x440u)       /* chosen */
KIT_DECLARE_ROUTINES(ENVIRONMENT_SOUND_ROUTINES)

namespace game::car::environment_sound {

KIT_MODULE_ROUTINES(routines, ENVIRONMENT_SOUND_ROUTINES)
constexpr uint32_t code_bytes = 0x450;

extern const kit::GuestModule module;

#define ENVIRONMENT_SOUND_EXPORTS(slot)                                \
    slot(shutdown, esnd_unload)                                        \
    slot(set_table, esnd_init)     /* (count, EnvSoundSource table) */ \
    slot(update, esnd_update)      /* (CarAudioContext): per frame */  \
    slot(attach, esnd_idle)        /* (context, player): nothing */
KIT_MODULE_EXPORTS(ENVIRONMENT_SOUND_EXPORTS)

/// The module's cells, as image offsets: one constant of the initialised data, the rest
/// zero-initialised from 0x470.
namespace state {
constexpr uint32_t height_bound = 0x450; // f32: the top of the track-10 rule's band
constexpr uint32_t data_end = 0x470;
constexpr uint32_t table = 0x474;        // u32: the EnvSoundSource table
constexpr uint32_t count = 0x478;        // s32
constexpr uint32_t handles = 0x480;      // SoundHandle[94], by source
constexpr uint32_t inside = 0x770;       // u8[94], by source: some car inside this frame
constexpr uint32_t end = 0x7D0;
constexpr uint32_t source_room = 94;
} // namespace state

/// EnvSoundSource (40 bytes), in the track module's table.
namespace source {
constexpr uint32_t sound_id = 0x00;       // u8: also picks the height rules
constexpr uint32_t volume = 0x04;         // f32
constexpr uint32_t position = 0x0C;       // f32[3]
constexpr uint32_t near_distance = 0x18;  // f32
constexpr uint32_t radius = 0x1C;         // f32: the far distance and the inside test's radius
constexpr uint32_t radius_squared = 0x20; // s32: written by the set-up
constexpr uint32_t playing = 0x24;        // u8
constexpr uint32_t voice = 0x25;          // u8
constexpr uint32_t size = 40;
} // namespace source

/// What the module reads of the caller's context (the player record) and its records.
namespace foreign {
constexpr uint32_t context_motion = 0x00;  // u32: the motion record
constexpr uint32_t context_car = 0x04;     // u32: the CarVisual
constexpr uint32_t motion_position = 0x618; // f32[3]
constexpr uint32_t car_slot = 0x00C;       // s32
} // namespace foreign

namespace neighbour_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t vectors = slot_word(11);       // FVEC
constexpr uint32_t sound_manager = slot_word(40); // sndm
} // namespace neighbour_words

namespace main_data {
namespace globals = main_segment::game_globals;
constexpr uint32_t players = globals::record + globals::players;             // s32
constexpr uint32_t current_track = globals::record + globals::current_track; // s32
constexpr uint32_t paused = globals::record + globals::paused;               // s16
constexpr uint32_t sound_option = engine::sound_manager::settings::category0_level; // s32: handed to the sound manager
} // namespace main_data

} // namespace game::car::environment_sound
