#pragma once
// sndm, the sound manager: the one interface through which the game's modules play
// numbered sounds and music. It owns EMIT's emitters on behalf of callers' sound
// handles (a stamp per hand-out proves ownership), applies the volume levels of the
// settings record, starts and stops music through MIDI, sends the audio manager's
// effect presets, feeds every view's camera to AEAR and plays the menu cues from the
// recorded input, once per frame.
#include <cstdint>

#include "game/engine/audio/emitters.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/game_globals.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image.
#define SOUND_MANAGER_ROUTINES(routine)                                      \
    routine(sndm_entry, 0x0000u)                    /* func_sndm_00400000 */ \
        routine(sndm_shutdown, 0x04F8u)             /* func_sndm_004004F8 */ \
        routine(sndm_playAtMatrix, 0x05C8u)         /* func_sndm_004005C8 */ \
        routine(sndm_playHandle, 0x0750u)           /* func_sndm_00400750 */ \
        routine(sndm_playOneShot, 0x0854u)          /* func_sndm_00400854 */ \
        routine(sndm_playDirect, 0x094Cu)           /* func_sndm_0040094C */ \
        routine(sndm_startMuted, 0x0A64u)           /* func_sndm_00400A64 */ \
        routine(sndm_freeEmitter, 0x0B0Cu)          /* func_sndm_00400B0C */ \
        routine(sndm_setEmitterParams, 0x0B54u)     /* func_sndm_00400B54 */ \
        routine(sndm_stickTest, 0x0CD8u)            /* func_sndm_00400CD8 */ \
        routine(sndm_buttonTest, 0x0DDCu)           /* func_sndm_00400DDC */ \
        routine(sndm_enablePlayerCues, 0x0E90u)     /* func_sndm_00400E90 */ \
        routine(sndm_disablePlayerCues, 0x0EA0u)    /* func_sndm_00400EA0 */ \
        routine(sndm_setCuePlayerCount, 0x0EB4u)    /* func_sndm_00400EB4 */ \
        routine(sndm_updateMenuCues, 0x0EC0u)       /* func_sndm_00400EC0 */ \
        routine(sndm_update, 0x1038u)               /* func_sndm_00401038 */ \
        routine(sndm_setMusicSong, 0x12F4u)         /* func_sndm_004012F4 */ \
        routine(sndm_musicCommand, 0x1304u)         /* func_sndm_00401304 */ \
        routine(sndm_setMusicLevel, 0x13DCu)        /* func_sndm_004013DC */ \
        routine(sndm_setCategory0Level, 0x1434u)    /* func_sndm_00401434 */ \
        routine(sndm_setCategory1Level, 0x1474u)    /* func_sndm_00401474 */ \
        routine(sndm_getVolumeScaleA, 0x14B4u)      /* func_sndm_004014B4 */ \
        routine(sndm_getVolumeScaleB, 0x14C4u)      /* func_sndm_004014C4 */ \
        routine(sndm_setSpareWord, 0x14D4u)         /* func_sndm_004014D4 */ \
        routine(sndm_resetEmitterInfo, 0x14E0u)     /* func_sndm_004014E0 */ \
        routine(sndm_releaseEmitter, 0x1564u)       /* func_sndm_00401564 */ \
        routine(sndm_releaseAllEmitters, 0x1650u)   /* func_sndm_00401650 */ \
        routine(sndm_allocateEmitter, 0x1694u)      /* func_sndm_00401694 */ \
        routine(sndm_playHandlePersistent, 0x1800u) /* func_sndm_00401800 */ \
        routine(sndm_playHandle3D, 0x1914u)         /* func_sndm_00401914 */ \
        routine(sndm_isHandleValid, 0x1A28u)        /* func_sndm_00401A28 */ \
        routine(sndm_prepareHandle, 0x1AA8u)        /* func_sndm_00401AA8 */ \
        routine(sndm_stopHandle, 0x1CDCu)           /* func_sndm_00401CDC */ \
        routine(sndm_startHandle, 0x1D14u)          /* func_sndm_00401D14 */ \
        routine(sndm_setHandleRestart, 0x1D54u)     /* func_sndm_00401D54 */ \
        routine(sndm_setHandlePosition, 0x1DA0u)    /* func_sndm_00401DA0 */ \
        routine(sndm_setHandleMatrix, 0x1E08u)      /* func_sndm_00401E08 */ \
        routine(sndm_setHandleVolume, 0x1E70u)      /* func_sndm_00401E70 */ \
        routine(sndm_setHandlePitch, 0x1EB8u)       /* func_sndm_00401EB8 */ \
        routine(sndm_setHandlePan, 0x1F48u)         /* func_sndm_00401F48 */ \
        routine(sndm_setHandleSound, 0x1FD8u)       /* func_sndm_00401FD8 */ \
        routine(sndm_getHandleSoundId, 0x2020u)     /* func_sndm_00402020 */ \
        routine(sndm_getHandleVolume, 0x2084u)      /* func_sndm_00402084 */ \
        routine(sndm_getHandlePitch, 0x20D0u)       /* func_sndm_004020D0 */ \
        routine(sndm_getHandlePan, 0x211Cu)         /* func_sndm_0040211C */ \
        routine(sndm_scaleHandleVolume, 0x216Cu)    /* func_sndm_0040216C */ \
        routine(sndm_scaleHandlePitch, 0x221Cu)     /* func_sndm_0040221C */ \
        routine(sndm_setHandlePriority, 0x22D0u)    /* func_sndm_004022D0 */ \
        routine(sndm_setHandleAux, 0x231Cu)         /* func_sndm_0040231C */ \
        routine(sndm_getSoundAux, 0x2368u)          /* func_sndm_00402368 */ \
        routine(sndm_getSoundInfo, 0x2388u)         /* func_sndm_00402388 */ \
        routine(sndm_getSoundRate, 0x23A8u)         /* func_sndm_004023A8 */ \
        routine(sndm_getSoundNoRestart, 0x23D4u)    /* func_sndm_004023D4 */ \
        routine(sndm_getSoundName, 0x23F4u)         /* func_sndm_004023F4 */ \
        routine(sndm_debugWalkEmitters, 0x2424u)    /* func_sndm_00402424 */ \
        routine(sndm_initHandle, 0x2504u)           /* func_sndm_00402504 */ \
        routine(sndm_selectFxPreset, 0x252Cu)       /* func_sndm_0040252C */ \
        routine(sndm_isCueSuppressed, 0x25ECu)      /* func_sndm_004025EC */ \
        routine(sndm_allowCue, 0x25FCu)             /* func_sndm_004025FC */ \
        routine(sndm_allowAllCues, 0x260Cu)         /* func_sndm_0040260C */ \
        routine(sndm_suppressCue, 0x264Cu)          /* func_sndm_0040264C */ \
        routine(sndm_killSound, 0x2660u)            /* func_sndm_00402660 */ \
        routine(sndm_getHandleFlags, 0x27E8u)       /* func_sndm_004027E8 */ \
        routine(sndm_fadeOutSound, 0x284Cu)         /* func_sndm_0040284C */ \
        routine(sndm_fadeInSound, 0x2B40u)          /* func_sndm_00402B40 */ \
        routine(sndm_setMono, 0x2DC0u)              /* func_sndm_00402DC0 */ \
        routine(sndm_nop, 0x2E1Cu)                  /* func_sndm_00402E1C */
KIT_DECLARE_ROUTINES(SOUND_MANAGER_ROUTINES)

namespace game::engine::sound_manager {

KIT_MODULE_ROUTINES(routines, SOUND_MANAGER_ROUTINES)
/// The code section, with the sounds' name strings after the routines.
constexpr uint32_t code_bytes = 0x45C0;

extern const kit::GuestModule module;

/// Export slots (63): each slot's name and what it holds, in slot order.
#define SOUND_MANAGER_EXPORTS(slot)                         \
    slot(shutdown, sndm_shutdown)                           \
    slot(play_at_matrix, sndm_playAtMatrix)                 \
    slot(play_handle, sndm_playHandle)                      \
    slot(play_one_shot, sndm_playOneShot)                   \
    slot(play_direct, sndm_playDirect)                      \
    slot(start_muted, sndm_startMuted)                      \
    slot(free_emitter, sndm_freeEmitter)                    \
    slot(set_emitter_params, sndm_setEmitterParams)         \
    slot(enable_player_cues, sndm_enablePlayerCues)         \
    slot(disable_player_cues, sndm_disablePlayerCues)       \
    slot(set_cue_player_count, sndm_setCuePlayerCount)      \
    slot(update_menu_cues, sndm_updateMenuCues)             \
    slot(update, sndm_update)                               \
    slot(set_music_song, sndm_setMusicSong)                 \
    slot(music_command, sndm_musicCommand)                  \
    slot(set_music_level, sndm_setMusicLevel)               \
    slot(set_category0_level, sndm_setCategory0Level)       \
    slot(set_category1_level, sndm_setCategory1Level)       \
    slot(get_volume_scale_a, sndm_getVolumeScaleA)          \
    slot(get_volume_scale_b, sndm_getVolumeScaleB)          \
    slot(set_spare_word, sndm_setSpareWord)                 \
    slot(release_emitter, sndm_releaseEmitter)              \
    slot(release_all_emitters, sndm_releaseAllEmitters)     \
    slot(allocate_emitter, sndm_allocateEmitter)            \
    slot(play_handle_persistent, sndm_playHandlePersistent) \
    slot(play_handle_3d, sndm_playHandle3D)                 \
    slot(is_handle_valid, sndm_isHandleValid)               \
    slot(prepare_handle, sndm_prepareHandle)                \
    slot(stop_handle, sndm_stopHandle)                      \
    slot(start_handle, sndm_startHandle)                    \
    slot(set_handle_restart, sndm_setHandleRestart)         \
    slot(set_handle_position, sndm_setHandlePosition)       \
    slot(set_handle_matrix, sndm_setHandleMatrix)           \
    slot(set_handle_volume, sndm_setHandleVolume)           \
    slot(set_handle_pitch, sndm_setHandlePitch)             \
    slot(set_handle_pan, sndm_setHandlePan)                 \
    slot(set_handle_sound, sndm_setHandleSound)             \
    slot(get_handle_sound_id, sndm_getHandleSoundId)        \
    slot(get_handle_volume, sndm_getHandleVolume)           \
    slot(get_handle_pitch, sndm_getHandlePitch)             \
    slot(get_handle_pan, sndm_getHandlePan)                 \
    slot(scale_handle_volume, sndm_scaleHandleVolume)       \
    slot(scale_handle_pitch, sndm_scaleHandlePitch)         \
    slot(set_handle_priority, sndm_setHandlePriority)       \
    slot(set_handle_aux, sndm_setHandleAux)                 \
    slot(get_sound_aux, sndm_getSoundAux)                   \
    slot(get_sound_info, sndm_getSoundInfo)                 \
    slot(get_sound_rate, sndm_getSoundRate)                 \
    slot(get_sound_no_restart, sndm_getSoundNoRestart)      \
    slot(get_sound_name, sndm_getSoundName)                 \
    slot(debug_walk_emitters, sndm_debugWalkEmitters)       \
    slot(init_handle, sndm_initHandle)                      \
    slot(select_fx_preset, sndm_selectFxPreset)             \
    slot(is_cue_suppressed, sndm_isCueSuppressed)           \
    slot(allow_cue, sndm_allowCue)                          \
    slot(allow_all_cues, sndm_allowAllCues)                 \
    slot(suppress_cue, sndm_suppressCue)                    \
    slot(kill_sound, sndm_killSound)                        \
    slot(get_handle_flags, sndm_getHandleFlags)             \
    slot(fade_out_sound, sndm_fadeOutSound)                 \
    slot(fade_in_sound, sndm_fadeInSound)                   \
    slot(set_mono, sndm_setMono)                            \
    slot(nop, sndm_nop)
KIT_MODULE_EXPORTS(SOUND_MANAGER_EXPORTS)

/// The module's initialised data from 0x45C0 and its zero-initialised state from 0x63B0
/// (image offsets).
namespace state {
// Tuning constants (f32).
constexpr uint32_t lowest_pitch_at_matrix = 0x45C4; // slot 1
constexpr uint32_t lowest_pitch_handle = 0x45C8;    // slot 2
constexpr uint32_t rate_divisor_one_shot = 0x45CC;  // slot 3
constexpr uint32_t rate_divisor_direct = 0x45D0;    // slot 4
constexpr uint32_t volume_direct = 0x45D4;          // slot 4
constexpr uint32_t lowest_pitch_bare = 0x45D8;      // slot 7
constexpr uint32_t stick_lower = 0x45DC;            // menu cues
constexpr uint32_t stick_upper = 0x45E0;            // menu cues
constexpr uint32_t release_priority_limit = 0x45E4; // steal-candidate search on release
constexpr uint32_t rate_divisor_allocation = 0x45E8;
constexpr uint32_t lowest_pitch_persistent = 0x45EC; // slot 24
constexpr uint32_t rate_divisor_persistent = 0x45F0; // slot 24
constexpr uint32_t lowest_pitch_3d = 0x45F4;         // slot 25
constexpr uint32_t rate_divisor_3d = 0x45F8;         // slot 25
constexpr uint32_t lowest_pitch_set = 0x45FC;        // slot 34
constexpr uint32_t lowest_pitch_scaled = 0x4600;     // slot 42
constexpr uint32_t fade_out_step = 0x4604;
constexpr uint32_t fade_in_step = 0x4608;

constexpr uint32_t sound_table = 0x4610;         // SndmSoundDef[250]
constexpr uint32_t cue_player_count = 0x6168;    // u8
constexpr uint32_t volume_table = 0x616C;        // f32[9], by level
constexpr uint32_t music_song = 0x6190;          // s16
constexpr uint32_t music_playing = 0x6194;       // u8
constexpr uint32_t sound_table_pointer = 0x6198; // u32: relocated, every lookup goes through it
constexpr uint32_t preset_a = 0x619C;            // s32[8][8]
constexpr uint32_t preset_b = 0x629C;            // s32[8][8]
constexpr uint32_t data_end = 0x63B0;

constexpr uint32_t cue_suppressed = 0x63B8;   // u8[255], by sound id
constexpr uint32_t player_cues_off = 0x64B8;  // u8[4]
constexpr uint32_t spare_word = 0x64BC;       // s32: written, never read
constexpr uint32_t stamp_counter = 0x64C0;    // s32
constexpr uint32_t emitters = 0x64C8;         // SndmEmitterInfo[40]
constexpr uint32_t listener_matrix = 0x6B08;  // f32[4][4]
constexpr uint32_t steal_candidate = 0x6B48;  // u8: 255 = none
constexpr uint32_t preset_selector = 0x6B58;  // s32
constexpr uint32_t selection_module = 0x6B5C; // u32: slct's export table, or 0
constexpr uint32_t scratch_handle = 0x6B60;   // SndmSoundHandle
constexpr uint32_t cue_latches = 0x6B68;      // s32[4]: vertical, horizontal, confirm, back
constexpr uint32_t bss_bytes = 0x6B78 - data_end;
} // namespace state

/// SndmSoundDef (28 bytes).
namespace sound {
constexpr uint32_t name = 0x00;       // char*
constexpr uint32_t info = 0x04;       // s32
constexpr uint32_t rate = 0x08;       // f32
constexpr uint32_t aux = 0x0C;        // f32
constexpr uint32_t no_restart = 0x18; // u8
constexpr uint32_t size = 28;
constexpr int32_t count = 250;
} // namespace sound

/// SndmEmitterInfo (40 bytes), one per EMIT emitter handle; 1..39 are used.
namespace emitter {
constexpr uint32_t stamp = 0x00;    // f32: negative when free
constexpr uint32_t aux = 0x04;      // f32
constexpr uint32_t pitch = 0x08;    // f32
constexpr uint32_t pan = 0x0C;      // f32
constexpr uint32_t volume = 0x10;   // f32
constexpr uint32_t flags = 0x1C;    // s32: EMIT flag word
constexpr uint32_t priority = 0x20; // s32
constexpr uint32_t sound_id = 0x24; // s16; its low byte at +0x25
constexpr uint32_t follow = 0x26;   // u8: placed at the listener every frame
constexpr uint32_t restart = 0x27;  // u8: playing on a valid handle restarts
constexpr uint32_t size = 40;
constexpr uint32_t first = 1;
constexpr uint32_t last = 39;
constexpr uint8_t none = 255;
} // namespace emitter

/// SndmSoundHandle (8 bytes, in the caller's memory).
namespace handle {
constexpr uint32_t stamp = 0x00;   // f32: -1.0 when cleared
constexpr uint32_t emitter = 0x04; // u8: 255 none, 0 never initialised
constexpr uint32_t size = 8;
} // namespace handle

/// The emitter module's exports, parameter keys and flag words, as EMIT numbers them.
namespace emit_slot = emitters::slot;
namespace emit_param = emitters::param;
namespace emit_flags {
using namespace emitters::flag;
/// What a record reset leaves set, and the flags of a sound played once and let go.
constexpr uint32_t record_reset = positional | one_shot;
constexpr uint32_t fire_and_forget = one_shot | release_when_done;
} // namespace emit_flags
/// EMIT's voice count bounds the active list; the manager keeps room for this many.
constexpr uint32_t active_list_entries = 32;

/// The neighbours' words in qzModuleSlots (one export table per slot index) and the
/// main data the manager reads.
namespace neighbours {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t audio_manager = main_segment::module_slots::audio_manager;
constexpr uint32_t channels = slot_word(1); // CHAN
constexpr uint32_t music = main_segment::module_slots::music;
constexpr uint32_t ears = slot_word(6);           // AEAR
constexpr uint32_t emitters = slot_word(7);       // EMIT
constexpr uint32_t float_matrices = slot_word(9); // FMTX
constexpr uint32_t own_slot = slot_word(40);      // sndm, stored by the game module
constexpr uint32_t screen = slot_word(44);        // scrn
constexpr uint32_t replay_input = slot_word(46);  // rply
} // namespace neighbours
namespace settings {
namespace globals = main_segment::game_globals;
constexpr uint32_t music_level = 0x80025D08u;     // s32, 0..8
constexpr uint32_t category0_level = 0x80025D0Cu; // s32, 0..8
constexpr uint32_t category1_level = 0x80025D10u; // s32, 0..8
/// s16 flags at +0x86 and +0x9C of the game globals, by the names their owner gives them.
constexpr uint32_t paused = globals::record + globals::paused;
constexpr uint32_t replay = globals::record + globals::replay;
constexpr uint32_t results_sequence = 0x8002CB8Cu; // s32: positive while the results run
} // namespace settings

/// Exports of the other neighbours.
constexpr uint32_t channels_get_props = 1; // CHAN (channel, key, value, ..., 0)
constexpr uint32_t channel_matrix_key = 3;
constexpr uint32_t matrix_identity = 7;  // FMTX
constexpr uint32_t screen_get_views = 5; // scrn (pointer array) -> count
constexpr uint32_t view_camera_matrix = 0x1A8;
constexpr uint32_t view_room = 8;
constexpr uint32_t replay_any_buttons = 10;     // rply (player, mask)
constexpr uint32_t replay_get_stick = 11;       // rply (player, axis) -> f0
constexpr uint32_t selection_tag = 0x736C6374u; // 'slct'

/// The menu cues, in the order a pass plays them.
struct MenuCue {
    int16_t sound;
    int32_t stick_axis; // -1: buttons only
    uint32_t buttons;
};
constexpr MenuCue menu_cues[] = {{12, 1, 0x0C00}, {219, 0, 0x0300}, {171, -1, 0x9000}, {14, -1, 0x4000}};
constexpr uint32_t cue_players = 4;
constexpr uint32_t cue_ids = 255;

/// Sound ids whose category is fixed whatever their names say.
constexpr int32_t category0_exception = 11;
constexpr int32_t category1_exceptions[] = {134, 151, 159, 160, 170, 172, 173, 174, 175, 223};

} // namespace game::engine::sound_manager
