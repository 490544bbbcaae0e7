#pragma once
// The envelope mixer, last filter of every physical voice and the place its updates
// are queued: its pull applies them at their sample times and mixes the voice into
// the main and aux buffers with volumes that ramp exponentially towards their targets.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The envelope mixer's routines at their guest addresses.
#define ENVELOPE_MIXER_ROUTINES(routine)  \
    routine(alEnvmixerNew, 0x8001027Cu)   \
    routine(_ldexpf, 0x80011840u)         \
    routine(_frexpf, 0x80011868u)         \
    routine(alEnvmixerParam, 0x80011954u) \
    routine(_getRate, 0x80011A34u)        \
    routine(_pullSubFrame, 0x80011C04u)   \
    routine(_getVol, 0x80011E9Cu)         \
    routine(alEnvmixerPull, 0x80011F4Cu)
KIT_DECLARE_ROUTINES(ENVELOPE_MIXER_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(envelope_mixer_functions, ENVELOPE_MIXER_ROUTINES)

/// ALEnvMixer (76 bytes).
namespace env_mixer {
constexpr uint32_t state = 0x14;      // u32 80-byte microcode state
constexpr uint32_t pan = 0x18;        // s16 0 left .. 127 right
constexpr uint32_t volume = 0x1A;     // s16
constexpr uint32_t cvol_l = 0x1C;     // s16 current left volume
constexpr uint32_t cvol_r = 0x1E;     // s16 current right volume
constexpr uint32_t dryamt = 0x20;     // s16 gain into the main buffers
constexpr uint32_t wetamt = 0x22;     // s16 gain into the aux buffers
constexpr uint32_t lratl = 0x24;      // u16 left ramp rate, fraction
constexpr uint32_t lratm = 0x26;      // s16 left ramp rate, integer part
constexpr uint32_t ltgt = 0x28;       // s16 left target
constexpr uint32_t rratl = 0x2A;      // u16
constexpr uint32_t rratm = 0x2C;      // s16
constexpr uint32_t rtgt = 0x2E;       // s16
constexpr uint32_t delta = 0x30;      // s32 samples into the current ramp
constexpr uint32_t seg_end = 0x34;    // s32 length of the current ramp
constexpr uint32_t first = 0x38;      // s32 1: ramps are calculated again, state initialised
constexpr uint32_t ctrl_list = 0x3C;  // u32 queued updates
constexpr uint32_t ctrl_tail = 0x40;  // u32
constexpr uint32_t sources = 0x44;    // u32
constexpr uint32_t motion = 0x48;     // s32 0 stopped, 1 playing
constexpr uint32_t bytes = 76;
} // namespace env_mixer

constexpr uint32_t env_mixer_state_bytes = 80;

/// Game data the mixer reads: 128 equal-power gains (s16), the 8 doubles of the
/// ramp-rate logarithm table and the two scale doubles of the rate calculation.
constexpr uint32_t equal_power_table = 0x80020DB0u;
constexpr int32_t pan_max = 127;
constexpr uint32_t ramp_log_table = 0x80020EB0u;
constexpr uint32_t ramp_log_scale = 0x80021460u;
constexpr uint32_t ramp_fraction_scale = 0x80021468u;

/// The equal-power gain of position `index`, read from the game's data.
int16_t equal_power_gain(uint8_t* rdram, int32_t index);

/// _pullSubFrame with its private registers (s3 mixer, s6 &inp, s0 &outp, s5 count,
/// a3 sample offset, t0 command pointer); the caller's s registers are put back.
uint32_t pull_sub_frame(uint8_t* rdram, trelic_context* ctx, uint32_t mixer, uint32_t inp_address,
                        uint32_t outp_address, int32_t out_count, int32_t sample_offset, uint32_t cmd);

/// _getVol: the volume `ivol` reaches after `samples` at the ramp rate ratm + ratl / 65536.
float ramp_volume(uint8_t* rdram, trelic_context* ctx, float ivol, int32_t samples, int16_t ratm, uint16_t ratl);

/// _getRate with its private registers; stores the fraction at `fraction_address`
/// and returns the integer part.
int16_t ramp_rate(uint8_t* rdram, trelic_context* ctx, double vol, double tgt, int32_t count,
                  uint32_t fraction_address);

} // namespace game::audio_library
