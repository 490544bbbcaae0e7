#pragma once
// AMGR, the audio manager: it sizes and creates the audio heap, sets the main
// segment's synthesizer up with a custom reverb, runs guest thread 3 that answers
// every display retrace with one audio frame sent to the scheduler as an RSP audio
// task, serves the synthesizer's sample reads from the cartridge through a cache of
// DMA buffers, and keeps the audio settings the other audio modules share (effects
// and music volume, output mode, global effect level).
#include <cstdint>

#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image; the entry is at +0xC.
#define AUDIO_MANAGER_ROUTINES(routine)                                       \
    routine(qzAudioMgrGetHeapSize, 0x000u)        /* func_AMGR_00400000 */    \
        routine(qzAudioMgrEntry, 0x00Cu)          /* func_AMGR_0040000C */    \
        routine(qzAudioMgrInit, 0x5A8u)           /* func_AMGR_004005A8 */    \
        routine(qzAudioMgrShutdown, 0x8C0u)       /* func_AMGR_004008C0 */    \
        routine(qzAudioMgrSetRate, 0x980u)        /* func_AMGR_00400980 */    \
        routine(qzAudioMgrThread, 0xA7Cu)         /* func_AMGR_00400A7C */    \
        routine(qzAudioMgrFrame, 0xC50u)          /* func_AMGR_00400C50 */    \
        routine(qzAudioMgrFrameDone, 0xE7Cu)      /* func_AMGR_00400E7C */    \
        routine(qzAudioMgrDma, 0xE84u)            /* func_AMGR_00400E84 */    \
        routine(qzAudioMgrDmaNew, 0x100Cu)        /* func_AMGR_0040100C */    \
        routine(qzAudioMgrClearDma, 0x1044u)      /* func_AMGR_00401044 */    \
        routine(qzAudioMgrNoop2, 0x1160u)         /* func_AMGR_00401160 */    \
        routine(qzAudioMgrNoop3, 0x1168u)         /* func_AMGR_00401168 */    \
        routine(qzAudioMgrGetCallbackList, 0x1170u) /* func_AMGR_00401170 */  \
        routine(qzAudioMgrSetSfxVolume, 0x11A8u)  /* func_AMGR_004011A8 */    \
        routine(qzAudioMgrGetSfxVolume, 0x11B4u)  /* func_AMGR_004011B4 */    \
        routine(qzAudioMgrSetMusicVolume, 0x11C4u) /* func_AMGR_004011C4 */   \
        routine(qzAudioMgrGetMusicVolume, 0x11D0u) /* func_AMGR_004011D0 */   \
        routine(qzAudioMgrSetOutputMode, 0x11E0u) /* func_AMGR_004011E0 */    \
        routine(qzAudioMgrGetOutputMode, 0x11ECu) /* func_AMGR_004011EC */    \
        routine(qzAudioMgrSetFxLevel, 0x11FCu)    /* func_AMGR_004011FC */    \
        routine(qzAudioMgrGetFxLevel, 0x1208u)    /* func_AMGR_00401208 */    \
        routine(qzAudioMgrGetFxWord, 0x1218u)     /* func_AMGR_00401218 */    \
        routine(qzAudioMgrSetFxParam, 0x1228u)    /* func_AMGR_00401228 */    \
        routine(qzAudioMgrGetFxParamWord, 0x129Cu) /* func_AMGR_0040129C */   \
        routine(qzAudioMgrHalt, 0x12E4u)          /* func_AMGR_004012E4 */
KIT_DECLARE_ROUTINES(AUDIO_MANAGER_ROUTINES)

namespace game::engine::audio_manager {

KIT_MODULE_ROUTINES(routines, AUDIO_MANAGER_ROUTINES)
constexpr uint32_t code_bytes = 0x1300;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (17): each slot's name and what it holds, in slot order.
#define AUDIO_MANAGER_EXPORTS(slot)                    \
    slot(shutdown, qzAudioMgrShutdown)                 \
    slot(get_heap_size, qzAudioMgrGetHeapSize)         \
    slot(noop_2, qzAudioMgrNoop2)                      \
    slot(noop_3, qzAudioMgrNoop3)                      \
    slot(get_callback_list, qzAudioMgrGetCallbackList) \
    slot(set_sfx_volume, qzAudioMgrSetSfxVolume)       \
    slot(get_sfx_volume, qzAudioMgrGetSfxVolume)       \
    slot(set_music_volume, qzAudioMgrSetMusicVolume)   \
    slot(get_music_volume, qzAudioMgrGetMusicVolume)   \
    slot(set_output_mode, qzAudioMgrSetOutputMode)     \
    slot(get_output_mode, qzAudioMgrGetOutputMode)     \
    slot(set_fx_level, qzAudioMgrSetFxLevel)           \
    slot(get_fx_level, qzAudioMgrGetFxLevel)           \
    slot(get_fx_word, qzAudioMgrGetFxWord)             \
    slot(set_fx_param, qzAudioMgrSetFxParam)           \
    slot(get_fx_param_word, qzAudioMgrGetFxParamWord)  \
    slot(halt, qzAudioMgrHalt)
KIT_MODULE_EXPORTS(AUDIO_MANAGER_EXPORTS)

/// The module's initialised data from 0x1300 and its zero-initialised state from
/// 0x1420 (image offsets).
namespace state {
constexpr uint32_t dma_requests = 0x1300;      // u32: cartridge reads issued in this frame
constexpr uint32_t command_list_index = 0x1304; // u32: 0 or 1, the list the next frame fills
constexpr uint32_t effect = 0x130C;            // u32: the synthesizer's effect of bus 0
constexpr uint32_t effect_parameters = 0x1310; // words: the custom reverb, from the image
constexpr uint32_t unused_address = 0x141C;    // u32: read by no code
constexpr uint32_t data_end = 0x1420;

constexpr uint32_t scheduler_client = 0x1420;  // 8 bytes: next, message queue
constexpr uint32_t thread_stack = 0x1428;      // to 0x5417
constexpr uint32_t thread_stack_top = 0x5418;  // the thread's initial stack pointer
constexpr uint32_t command_lists = 0x5428;     // u32[2]
constexpr uint32_t output_records = 0x5430;    // u32[3]: QzAudioInfo
constexpr uint32_t thread = 0x5440;            // OSThread, 0x1B0 bytes
constexpr uint32_t frame_queue = 0x55F0;       // OSMesgQueue
constexpr uint32_t frame_messages = 0x5608;    // 8 words
constexpr uint32_t reply_queue = 0x5628;       // OSMesgQueue
constexpr uint32_t reply_messages = 0x5640;    // 8 words
constexpr uint32_t driver = 0x5660;            // the audio library's synthesizer driver record
constexpr uint32_t dma_state = 0x56B0;         // QzAudioDmaState, 12 bytes
constexpr uint32_t dma_buffers = 0x56BC;       // u32: QzAudioDmaBuffer array
constexpr uint32_t frame_counter = 0x56C0;     // u32
constexpr uint32_t min_samples = 0x56C4;       // s32
constexpr uint32_t nominal_samples = 0x56C8;   // s32
constexpr uint32_t max_samples = 0x56CC;       // s32
constexpr uint32_t dma_io_messages = 0x56D0;   // u32: 24-byte I/O message records
constexpr uint32_t dma_queue = 0x56D8;         // OSMesgQueue
constexpr uint32_t dma_queue_messages = 0x56F0; // u32: its message array
constexpr uint32_t start_queue = 0x56F8;       // OSMesgQueue
constexpr uint32_t start_message = 0x5710;     // 1 word
constexpr uint32_t dma_buffer_count = 0x5714;  // u16
constexpr uint32_t dma_message_count = 0x5716; // u16
constexpr uint32_t dma_buffer_bytes = 0x5718;  // u16
constexpr uint32_t list_capacity = 0x571A;     // u16, commands
constexpr uint32_t heap_size = 0x571C;         // u32
constexpr uint32_t heap_address = 0x5720;      // u32
constexpr uint32_t voices = 0x5724;            // u16
constexpr uint32_t updates = 0x5726;           // u16
constexpr uint32_t unused_parameter = 0x5728;  // u16
constexpr uint32_t requested_rate = 0x572C;    // u32 Hz
constexpr uint32_t built_capacity = 0x5730;    // u16
constexpr uint32_t done_capacity = 0x5732;     // u16
constexpr uint32_t sfx_volume = 0x5734;        // f32 0..1
constexpr uint32_t music_volume = 0x5738;      // f32 0..1
constexpr uint32_t output_mode = 0x573C;       // s32: 2 stereo, 1 mono
constexpr uint32_t fx_level = 0x5740;          // f32 0..1
constexpr uint32_t heap = 0x5748;              // ALHeap, 16 bytes
constexpr uint32_t synth_config = 0x5758;      // ALSynConfig, 0x24 bytes
constexpr uint32_t flags = 0x577C;             // u16
constexpr uint32_t halted = 0x5780;            // u32
constexpr uint32_t built_callbacks = 0x5784;   // u32: frame-built callback list
constexpr uint32_t done_callbacks = 0x5788;    // u32: frame-done callback list
constexpr uint32_t callback_module = 0x578C;   // u32: CBCK's export table
constexpr uint32_t bss_bytes = 0x5790 - data_end;
} // namespace state

/// Bit 0 of state::flags: the module allocated the audio heap and frees it.
constexpr uint16_t owns_heap = 1;

/// QzAudioParams, the block of engine parameter 2; a zero field takes its default.
namespace params {
constexpr int32_t key = 2;
constexpr uint32_t dma_buffer_count = 0x00;  // u16
constexpr uint32_t dma_buffer_bytes = 0x02;  // u16
constexpr uint32_t list_capacity = 0x04;     // u16
constexpr uint32_t heap_size = 0x08;         // u32
constexpr uint32_t heap_address = 0x0C;      // u32
constexpr uint32_t voices = 0x10;            // u16
constexpr uint32_t updates = 0x12;           // u16
constexpr uint32_t unused = 0x14;            // u16
constexpr uint32_t output_rate = 0x18;       // u32
constexpr uint32_t built_capacity = 0x1C;    // u16
constexpr uint32_t done_capacity = 0x1E;     // u16

constexpr uint16_t default_dma_buffer_count = 16;
constexpr uint16_t default_dma_buffer_bytes = 2048;
constexpr uint16_t default_list_capacity = 1000;
constexpr uint16_t default_voices = 16;
constexpr uint16_t default_updates = 256;
constexpr uint16_t default_unused = 256;
constexpr uint32_t default_output_rate = 22050;
constexpr uint16_t default_callback_capacity = 10;
} // namespace params

/// The synthesizer configuration's fixed fields.
namespace synthesizer {
constexpr uint32_t virtual_voices = 0x00;
constexpr uint32_t physical_voices = 0x04;
constexpr uint32_t parameter_updates = 0x08;
constexpr uint32_t effect_buses = 0x0C;
constexpr uint32_t dma_new = 0x10;
constexpr uint32_t heap = 0x14;
constexpr uint32_t output_rate = 0x18;
constexpr uint32_t effect_type = 0x1C; // byte
constexpr uint32_t effect_parameters = 0x20;
constexpr int32_t bus_count = 8;
constexpr uint8_t custom_effect = 6;
/// Sections of a reverb preset, and parameters of a section.
constexpr int32_t effect_sections = 8;
constexpr int32_t section_parameters = 8;
/// The synthesizer numbers a section's parameters from this id.
constexpr int32_t first_parameter_id = 2;
/// Where the effect record's section parameters start, and a section's stride.
constexpr uint32_t effect_section_words = 8;
constexpr uint32_t effect_section_stride = 32;
} // namespace synthesizer

/// QzAudioInfo, one per output buffer, from the audio heap.
namespace info {
constexpr uint32_t samples = 0x00;      // u32: the sample buffer, max samples x 4 bytes
constexpr uint32_t sample_count = 0x04; // u16
constexpr uint32_t task = 0x08;         // the scheduler's task record
constexpr uint32_t reply = 0x60;        // u16 type 2, then the payload at +0x64
constexpr uint32_t reply_payload = 0x64; // u32: the record itself
constexpr uint32_t size = 128;
constexpr uint16_t reply_type = 2;
} // namespace info

/// The fields of the scheduler's task record the frame writes (offsets within QzAudioInfo).
namespace task {
constexpr uint32_t next = 0x08;
constexpr uint32_t scheduler_flags = 0x10;
constexpr uint32_t type = 0x18;
constexpr uint32_t flags = 0x1C;
constexpr uint32_t boot_code = 0x20;
constexpr uint32_t boot_code_size = 0x24;
constexpr uint32_t microcode = 0x28;
constexpr uint32_t microcode_data = 0x30;
constexpr uint32_t microcode_data_size = 0x34;
constexpr uint32_t rsp_stack = 0x38;
constexpr uint32_t rsp_stack_size = 0x3C;
constexpr uint32_t data = 0x48;
constexpr uint32_t data_size = 0x4C;
constexpr uint32_t yield_data = 0x50;
constexpr uint32_t yield_data_size = 0x54;
constexpr uint32_t reply_queue = 0x58;
constexpr uint32_t reply_message = 0x5C;

constexpr uint32_t rsp_only = 1;
constexpr uint32_t audio_type = 2;
/// The boot microcode is the one the graphics tasks start from too.
constexpr uint32_t boot_code_address = engine::graphics_manager::placement::boot_ucode;
constexpr uint32_t boot_code_bytes = 0xD0;
constexpr uint32_t microcode_address = 0x8001E810u;
constexpr uint32_t microcode_data_address = 0x80022910u;
constexpr uint32_t microcode_data_bytes = 0x800;
} // namespace task

/// QzAudioDmaState (at state::dma_state) and QzAudioDmaBuffer (20 bytes each).
namespace dma {
constexpr uint32_t initialised = 0x00; // byte
constexpr uint32_t used = 0x04;        // u32: first buffer of the used list
constexpr uint32_t free = 0x08;        // u32: first buffer of the free list

constexpr uint32_t next = 0x00;
constexpr uint32_t previous = 0x04;
constexpr uint32_t start = 0x08;    // u32: cartridge address of the first byte held
constexpr uint32_t last_use = 0x0C; // u32: frame counter at the last use
constexpr uint32_t buffer = 0x10;   // u32
constexpr uint32_t record_bytes = 20;
constexpr uint32_t io_message_bytes = 24;
/// Frames a buffer may go unused before it returns to the free list.
constexpr uint32_t idle_frames = 2;
constexpr uint32_t pi_priority = 1;
constexpr uint32_t pi_read = 0;
} // namespace dma

/// Frame sizes follow the rate: nominal rounded up to 16, then these margins.
namespace frame {
constexpr int32_t sample_step = 16;
constexpr int32_t below_nominal = 16;
constexpr int32_t above_nominal = 272;
constexpr float pal_rate = 50.0f;
constexpr float ntsc_rate = 60.0f;
} // namespace frame

/// Scheduler and manager message types.
namespace message {
constexpr int16_t retrace = 1;
constexpr int16_t pre_nmi = 4;
constexpr int16_t quit = 10;
constexpr uint32_t queue_depth = 8;
} // namespace message

/// The audio manager thread.
constexpr int32_t thread_id = 3;
constexpr int32_t thread_priority = 110;
/// Performance-log events of a handled retrace and of a sent task.
constexpr uint32_t retrace_event = 41;
constexpr uint32_t task_event = 44;

/// The heap formula's fixed part and the per-item sizes.
namespace heap_formula {
constexpr uint32_t per_command = 16;
constexpr uint32_t per_max_sample = 12;
constexpr uint32_t per_update = 28;
constexpr uint32_t per_voice = 532;
constexpr uint32_t fixed = 12844;
} // namespace heap_formula

} // namespace game::engine::audio_manager
