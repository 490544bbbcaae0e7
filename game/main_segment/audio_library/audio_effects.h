#pragma once
// The synthesizer's effect: a set of delay sections over one circular delay line,
// each with an optional modulated (chorus) output tap and an optional low-pass.
// Its construction from a parameter table, its parameter handlers, its pull and the
// routines that write the delay line's commands. Guest routines of the main segment.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The effect's routines at their guest addresses, for the main segment's function table.
#define AUDIO_EFFECTS_ROUTINES(routine)     \
    routine(_init_lpfilter, 0x80010320u)    \
    routine(alFxNew, 0x800103C0u)           \
    routine(alSynAllocFX, 0x80010800u)      \
    routine(_doModFunc, 0x80017690u)        \
    routine(_filterBuffer, 0x80017738u)     \
    routine(_saveBuffer, 0x800177F0u)       \
    routine(_loadBuffer, 0x80017978u)       \
    routine(_loadOutputBuffer, 0x80017B04u) \
    routine(alFxParamHdl, 0x80017D28u)      \
    routine(alFxParam, 0x80017F84u)         \
    routine(alFxPull, 0x80017F9Cu)
KIT_DECLARE_ROUTINES(AUDIO_EFFECTS_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(audio_effects_functions, AUDIO_EFFECTS_ROUTINES)

/// `ALFx` (44 bytes), filter type 5; it lives inside the auxiliary bus record.
namespace fx_record {
constexpr uint32_t base = 0x14;          // u32: delay line, `length` s16 samples
constexpr uint32_t input = 0x18;         // u32: current write position
constexpr uint32_t length = 0x1C;        // s32: line length in samples
constexpr uint32_t delay = 0x20;         // u32: array of `section_count` ALDelay
constexpr uint32_t section_count = 0x24; // u8
constexpr uint32_t paramHdl = 0x28;      // u32: guest routine for single-section changes
constexpr uint32_t size = 44;
constexpr int32_t filter_type = 5;
} // namespace fx_record

/// `ALDelay` (40 bytes): one delay section.
namespace delay_record {
constexpr uint32_t input = 0x00;   // u32: input tap, samples behind the write position
constexpr uint32_t output = 0x04;  // u32: output tap
constexpr uint32_t ffcoef = 0x08;  // s16
constexpr uint32_t fbcoef = 0x0A;  // s16
constexpr uint32_t gain = 0x0C;    // s16
constexpr uint32_t rsinc = 0x10;   // f32: modulation rate per sample
constexpr uint32_t rsval = 0x14;   // f32: modulation phase, -2..2
constexpr uint32_t rsdelta = 0x18; // s32: samples the modulated tap has drifted
constexpr uint32_t rsgain = 0x1C;  // f32: modulation depth
constexpr uint32_t lp = 0x20;      // u32: ALLowPass or 0
constexpr uint32_t rs = 0x24;      // u32: ALResampler of the chorus read or 0
constexpr uint32_t size = 40;
} // namespace delay_record

/// `ALLowPass` (48 bytes).
namespace low_pass_record {
constexpr uint32_t fc = 0x00;     // s16: cut-off
constexpr uint32_t fgain = 0x02;  // s16
constexpr uint32_t fccoef = 0x08; // 16 x s16
constexpr uint32_t fstate = 0x28; // u32: 8-byte filter state
constexpr uint32_t first = 0x2C;  // s32
constexpr uint32_t size = 48;
constexpr uint32_t coefficient_count = 16;
constexpr uint32_t state_bytes = 8;
} // namespace low_pass_record

/// The built-in effect parameter tables by effect type, and the doubles that scale
/// chorus depth (all in the main segment's initialised data).
namespace effect_data {
constexpr uint32_t table_type_1 = 0x80020C20u;
constexpr uint32_t table_type_2 = 0x80020C88u;
constexpr uint32_t table_type_5 = 0x80020D10u;
constexpr uint32_t table_type_3 = 0x80020D38u;
constexpr uint32_t table_type_4 = 0x80020D60u;
constexpr uint32_t table_default = 0x80020D88u;
constexpr uint32_t construction_depth_scale = 0x80021418u; // double
constexpr uint32_t parameter_depth_scale = 0x80021830u;    // double
constexpr uint32_t words_per_section = 8;
} // namespace effect_data

/// Where the effect sits in the aux bus record, and what a chorus resampler takes.
constexpr uint32_t chorus_resampler_bytes = 52;
constexpr uint32_t chorus_resampler_state_bytes = 32;

/// DMEM buffers of the effect pull.
namespace effect_dmem {
constexpr uint32_t aux_left = 0x6C0;
constexpr uint32_t aux_right = 0x800;
constexpr uint32_t first_work = 0x000;
constexpr uint32_t second_work = 0x140;
constexpr uint32_t chorus_read = 0x280;
constexpr uint32_t mono_left_gain = 0xDA83;  // Q15 mixer gains folding stereo to mono
constexpr uint32_t mono_right_gain = 0x5A82;
} // namespace effect_dmem

} // namespace game::audio_library
