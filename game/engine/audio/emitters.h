#pragma once
// EMIT, the emitters: game-side sound sources (a point, a segment or a plain panned
// sound) that the module places relative to the nearest ear every frame and shares a
// fixed pool of the audio library's sound-player voices among, by score. Vectors go
// through FVEC, square roots through MATH, the identity through FMTX; the audio
// manager AMGR supplies the output mode, effects volume and global effect level, the
// ears AEAR the listeners. Update intervals are measured on the main segment's timer
// 106, which the ears and the music module restart too.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image.
#define EMITTER_ROUTINES(routine)                                                    \
    routine(qzEmitEntry, 0x0000u)                     /* func_EMIT_00400000 */       \
        routine(qzEmitShutdown, 0x0578u)              /* func_EMIT_00400578 */       \
        routine(qzEmitInitRecord, 0x0630u)            /* func_EMIT_00400630 */       \
        routine(qzEmitAlloc, 0x06FCu)                 /* func_EMIT_004006FC */       \
        routine(qzEmitFree, 0x075Cu)                  /* func_EMIT_0040075C */       \
        routine(qzEmitSetSound, 0x07B4u)              /* func_EMIT_004007B4 */       \
        routine(qzEmitGetSound, 0x0834u)              /* func_EMIT_00400834 */       \
        routine(qzEmitSetPosition, 0x087Cu)           /* func_EMIT_0040087C */       \
        routine(qzEmitSetPositionFromMatrix, 0x08CCu) /* func_EMIT_004008CC */       \
        routine(qzEmitGetPosition, 0x0920u)           /* func_EMIT_00400920 */       \
        routine(qzEmitGetMatrix, 0x0970u)             /* func_EMIT_00400970 */       \
        routine(qzEmitSetVelocity, 0x0A0Cu)           /* func_EMIT_00400A0C */       \
        routine(qzEmitGetVelocity, 0x0A7Cu)           /* func_EMIT_00400A7C */       \
        routine(qzEmitSetSegment, 0x0ACCu)            /* func_EMIT_00400ACC */       \
        routine(qzEmitSetVolume, 0x0BE8u)             /* func_EMIT_00400BE8 */       \
        routine(qzEmitGetVolume, 0x0C5Cu)             /* func_EMIT_00400C5C */       \
        routine(qzEmitSetPan, 0x0CA8u)                /* func_EMIT_00400CA8 */       \
        routine(qzEmitGetPan, 0x0D20u)                /* func_EMIT_00400D20 */       \
        routine(qzEmitSetPitch, 0x0D48u)              /* func_EMIT_00400D48 */       \
        routine(qzEmitGetPitch, 0x0DC4u)              /* func_EMIT_00400DC4 */       \
        routine(qzEmitSetFxMix, 0x0DECu)              /* func_EMIT_00400DEC */       \
        routine(qzEmitSetPriority, 0x0E60u)           /* func_EMIT_00400E60 */       \
        routine(qzEmitSetParams, 0x0EBCu)             /* func_EMIT_00400EBC */       \
        routine(qzEmitPlay, 0x1010u)                  /* func_EMIT_00401010 */       \
        routine(qzEmitPlayDelayed, 0x1070u)           /* func_EMIT_00401070 */       \
        routine(qzEmitStop, 0x10CCu)                  /* func_EMIT_004010CC */       \
        routine(qzEmitStopAll, 0x113Cu)               /* func_EMIT_0040113C */       \
        routine(qzEmitUpdate, 0x120Cu)                /* func_EMIT_0040120C */       \
        routine(qzEmitPlace, 0x156Cu)                 /* func_EMIT_0040156C */       \
        routine(qzEmitCheckVoiceEnd, 0x1A34u)         /* func_EMIT_00401A34 */       \
        routine(qzEmitListInsert, 0x1B0Cu)            /* func_EMIT_00401B0C */       \
        routine(qzEmitEvict, 0x1D38u)                 /* func_EMIT_00401D38 */       \
        routine(qzEmitVoicePass, 0x1DCCu)             /* func_EMIT_00401DCC */       \
        routine(qzEmitStartVoice, 0x2028u)            /* func_EMIT_00402028 */       \
        routine(qzEmitApplyVoice, 0x21D8u)            /* func_EMIT_004021D8 */       \
        routine(qzEmitStopVoice, 0x22CCu)             /* func_EMIT_004022CC */       \
        routine(qzEmitLoadBank, 0x23B0u)              /* func_EMIT_004023B0 */       \
        routine(qzEmitSegmentDistance, 0x2528u)       /* func_EMIT_00402528 */       \
        routine(qzEmitIsAllocated, 0x26ECu)           /* func_EMIT_004026EC */       \
        routine(qzEmitGetRequest, 0x272Cu)            /* func_EMIT_0040272C */       \
        routine(qzEmitGetActiveVoices, 0x2754u)       /* func_EMIT_00402754 */       \
        routine(qzEmitGetSoundCount, 0x27E4u)         /* func_EMIT_004027E4 */       \
        routine(qzEmitDoppler, 0x27F4u)               /* func_EMIT_004027F4 */       \
        routine(qzEmitSilenceAll, 0x290Cu)            /* func_EMIT_0040290C */       \
        routine(qzEmitNop, 0x2990u)                   /* func_EMIT_00402990 */       \
        routine(qzEmitSetMuteList, 0x2998u)           /* func_EMIT_00402998 */       \
        routine(qzEmitSetSoundCategory, 0x29A4u)      /* func_EMIT_004029A4 */       \
        routine(qzEmitGetSoundCategory, 0x29C0u)      /* func_EMIT_004029C0 */       \
        routine(qzEmitSetCategoryVolume, 0x29D8u)     /* func_EMIT_004029D8 */
KIT_DECLARE_ROUTINES(EMITTER_ROUTINES)

namespace game::engine::emitters {

KIT_MODULE_ROUTINES(routines, EMITTER_ROUTINES)
constexpr uint32_t code_bytes = 0x2A00;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (38): each slot's name and what it holds, in slot order.
#define EMITTER_EXPORTS(slot)                                   \
    slot(shutdown, qzEmitShutdown)                              \
    slot(alloc, qzEmitAlloc)                                    \
    slot(free, qzEmitFree)                                      \
    slot(set_sound, qzEmitSetSound)                             \
    slot(get_sound, qzEmitGetSound)                             \
    slot(set_position, qzEmitSetPosition)                       \
    slot(set_position_from_matrix, qzEmitSetPositionFromMatrix) \
    slot(get_position, qzEmitGetPosition)                       \
    slot(get_matrix, qzEmitGetMatrix)                           \
    slot(set_velocity, qzEmitSetVelocity)                       \
    slot(get_velocity, qzEmitGetVelocity)                       \
    slot(set_segment, qzEmitSetSegment)                         \
    slot(set_volume, qzEmitSetVolume)                           \
    slot(get_volume, qzEmitGetVolume)                           \
    slot(set_pan, qzEmitSetPan)                                 \
    slot(get_pan, qzEmitGetPan)                                 \
    slot(set_pitch, qzEmitSetPitch)                             \
    slot(get_pitch, qzEmitGetPitch)                             \
    slot(set_fx_mix, qzEmitSetFxMix)                            \
    slot(set_priority, qzEmitSetPriority)                       \
    slot(set_params, qzEmitSetParams)                           \
    slot(play, qzEmitPlay)                                      \
    slot(play_delayed, qzEmitPlayDelayed)                       \
    slot(stop, qzEmitStop)                                      \
    slot(stop_all, qzEmitStopAll)                               \
    slot(update, qzEmitUpdate)                                  \
    slot(voice_pass, qzEmitVoicePass)                           \
    slot(load_bank, qzEmitLoadBank)                             \
    slot(is_allocated, qzEmitIsAllocated)                       \
    slot(get_request, qzEmitGetRequest)                         \
    slot(get_active_voices, qzEmitGetActiveVoices)              \
    slot(get_sound_count, qzEmitGetSoundCount)                  \
    slot(silence_all, qzEmitSilenceAll)                         \
    slot(nop, qzEmitNop)                                        \
    slot(set_mute_list, qzEmitSetMuteList)                      \
    slot(set_sound_category, qzEmitSetSoundCategory)            \
    slot(get_sound_category, qzEmitGetSoundCategory)            \
    slot(set_category_volume, qzEmitSetCategoryVolume)
KIT_MODULE_EXPORTS(EMITTER_EXPORTS)

/// The module's initialised data from 0x2A00 and its zero-initialised state from 0x2A20
/// (image offsets).
namespace state {
constexpr uint32_t default_pitch = 0x2A00;  // f32: what a non-positive pitch becomes
constexpr uint32_t volume_scale = 0x2A04;   // f32: 0..1 volume product to the sound player's volume
constexpr uint32_t sound_player_pointer = 0x2A10; // u32: the ALSndPlayer below
constexpr uint32_t data_end = 0x2A20;

constexpr uint32_t sound_player = 0x2A20;     // ALSndPlayer, 84 bytes
constexpr uint32_t voice_list = 0x2A74;       // u32: byte[voiceCount], this frame's list
constexpr uint32_t last_voice_list = 0x2A78;  // u32: byte[voiceCount], the last pass's list
constexpr uint32_t slot_owner = 0x2A7C;       // u32: byte[voiceCount], handle per voice slot, 255 free
constexpr uint32_t list_length = 0x2A80;      // s32
constexpr uint32_t last_list_length = 0x2A84; // s32
constexpr uint32_t sound_category = 0x2A88;   // byte[256]
constexpr uint32_t category_volume = 0x2B88;  // f32[3]
constexpr uint32_t emitters = 0x2B94;         // u32: the QzEmitter array
constexpr uint32_t heap = 0x2B98;             // ALHeap, 16 bytes
constexpr uint32_t player_config = 0x2BA8;    // ALSndpConfig, 12 bytes
constexpr uint32_t bank = 0x2BB4;             // u32: ALBank
constexpr uint32_t bank_control = 0x2BB8;     // u32: heap block of the relocated ALBankFile
constexpr uint32_t instrument_0 = 0x2BBC;     // u32: ALInstrument
constexpr uint32_t sound_ids = 0x2BC0;        // u32: s16[voiceCount] sound-player ids by slot
constexpr uint32_t output_mode = 0x2BC4;      // s32, 1 mono, 2 stereo
constexpr uint32_t effects_volume = 0x2BC8;   // f32
constexpr uint32_t global_fx_level = 0x2BCC;  // f32
constexpr uint32_t emitter_count = 0x2BD0;    // u16
constexpr uint32_t voice_count = 0x2BD2;      // u16
constexpr uint32_t event_count = 0x2BD4;      // u16
constexpr uint32_t heap_size = 0x2BD8;        // s32
constexpr uint32_t heap_base = 0x2BDC;        // u32
constexpr uint32_t math_module = 0x2BE0;      // u32: MATH's export table
constexpr uint32_t vector_module = 0x2BE4;    // u32: FVEC's
constexpr uint32_t matrix_module = 0x2BE8;    // u32: FMTX's
constexpr uint32_t audio_manager = 0x2BEC;    // u32: AMGR's
constexpr uint32_t ear_module = 0x2BF0;       // u32: AEAR's
constexpr uint32_t configuration = 0x2BF4;    // u32: QzEmitConfig, 0 none
constexpr uint32_t ownership = 0x2BF8;        // u16: bit 0, the module allocated the heap
constexpr uint32_t current_time = 0x2C00;     // f64: timer 106 seconds
constexpr uint32_t track_velocity = 0x2C08;   // s32[255]: 1 velocity from movement, 0 set by a caller
constexpr uint32_t play_blocked = 0x3004;     // s32
constexpr uint32_t mute_list = 0x3008;        // u32: sound numbers ended by 255, 0 none
constexpr uint32_t bss_bytes = 0x3010 - data_end;
} // namespace state

/// Bit 0 of state::ownership.
constexpr uint16_t owns_heap = 1;

/// QzEmitter (144 bytes).
namespace emitter {
constexpr uint32_t position = 0x00;       // f32[3], end A of a segment
constexpr uint32_t end_b = 0x0C;          // f32[3]
constexpr uint32_t direction = 0x18;      // f32[3], unit A to B
constexpr uint32_t velocity = 0x24;       // f32[3], units per second
constexpr uint32_t volume = 0x30;         // f32 0..1
constexpr uint32_t priority = 0x34;       // s32 0..0x7FFF
constexpr uint32_t sound = 0x38;          // u8, 255 none
constexpr uint32_t last_update = 0x40;    // f64 seconds, -1.0 initially
constexpr uint32_t previous_position = 0x48; // f32[3]
constexpr uint32_t doppler_factor = 0x54; // f32
constexpr uint32_t play_delay = 0x58;     // s32 microseconds
constexpr uint32_t near_squared = 0x5C;   // f32
constexpr uint32_t far_squared = 0x60;    // f32
constexpr uint32_t flags = 0x64;          // u32
constexpr uint32_t pitch = 0x68;          // f32 ratio
constexpr uint32_t pan = 0x6C;            // f32 -1..1
constexpr uint32_t fx_mix = 0x70;         // f32 0..1
constexpr uint32_t final_pitch = 0x74;    // f32
constexpr uint32_t voice_state = 0x78;    // s32
constexpr uint32_t final_volume = 0x7C;   // s32
constexpr uint32_t voice_slot = 0x80;     // u8, voiceCount + 1 none
constexpr uint32_t final_pan = 0x81;      // u8 0..127
constexpr uint32_t final_fx_mix = 0x82;   // u8 0..127
constexpr uint32_t wait_counter = 0x83;   // u8
constexpr uint32_t request = 0x84;        // s32
constexpr uint32_t allocated = 0x88;      // u8
constexpr uint32_t size = 144;

constexpr float initial_far_squared = 1000.0f;
constexpr int32_t initial_final_volume = 0x7FFF;
} // namespace emitter

/// Bits of emitter::flags.
namespace flag {
constexpr uint32_t skip_distance = 0x01;
constexpr uint32_t segment = 0x02;
constexpr uint32_t global_fx = 0x04;
constexpr uint32_t positional = 0x08;
constexpr uint32_t one_shot = 0x10;
constexpr uint32_t release_when_done = 0x20;
constexpr uint32_t doppler = 0x40;
} // namespace flag

/// Values of emitter::voice_state.
namespace voice {
constexpr int32_t idle = 0;
constexpr int32_t retry = 1;
constexpr int32_t starting = 2;
constexpr int32_t playing = 8;
} // namespace voice

/// Values of emitter::request.
namespace request {
constexpr int32_t none = 0;
constexpr int32_t play = 16;
constexpr int32_t play_delayed = 32;
} // namespace request

/// Tags of qzEmitSetParams' list.
namespace param {
constexpr uint32_t end = 0;
constexpr uint32_t near_distance = 1;
constexpr uint32_t far_distance = 2;
constexpr uint32_t flags = 5;
} // namespace param

/// QzEmitConfig, the block of engine parameter 4; a zero count takes its default.
namespace config {
constexpr int32_t key = 4;
constexpr uint32_t emitter_count = 0x00; // u16
constexpr uint32_t voice_count = 0x02;   // u16
constexpr uint32_t event_count = 0x04;   // u16
constexpr uint32_t heap_size = 0x08;     // s32
constexpr uint32_t heap_base = 0x0C;     // u32
constexpr uint16_t default_emitters = 10;
constexpr uint16_t default_voices = 16;
constexpr uint16_t default_events = 256;
} // namespace config

/// The heap the module sizes itself when the configuration gives none.
namespace heap_formula {
constexpr uint32_t per_voice = 48;
constexpr uint32_t per_event = 28;
constexpr uint32_t fixed = 100;
} // namespace heap_formula

constexpr uint8_t no_handle = 255;
constexpr uint8_t no_sound = 255;
constexpr uint8_t mute_list_end = 255;
/// The velocity table's room bounds the number of emitters.
constexpr uint32_t max_emitters = 255;
constexpr uint32_t categories = 3;

constexpr uint8_t centre_pan = 64;
constexpr int32_t muted_volume = 3;
/// An emitter not confirmed playing after this many updates is stopped.
constexpr uint8_t start_timeout = 5;
constexpr float speed_of_sound = 330.0f;
constexpr float max_pitch = 2.0f;
constexpr int32_t max_priority = 0x7FFF;

/// The main segment's timer that update intervals are measured on.
constexpr int32_t update_timer = 106;

/// The sound bank: its asset type, the chunks of its file, and the room the control
/// buffer gets beyond the control chunk.
namespace bank_asset {
constexpr uint32_t control_extra_bytes = 1000;
constexpr uint32_t alignment = 16;
} // namespace bank_asset

} // namespace game::engine::emitters
