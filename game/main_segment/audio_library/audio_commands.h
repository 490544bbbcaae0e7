#pragma once
// Encoders for the audio microcode's command list: each command is two big-endian
// words (w0, w1) with the command number in bits 24-31 of w0. Every encoder appends
// one 8-byte command at a guest command pointer and returns the pointer after it.
// DMEM addresses are 16-bit byte offsets; RAM addresses must already be physical
// (see physical_address).
#include <cstdint>

#include "trelic/abi.h"

namespace game::audio_library {

/// Command numbers of the audio microcode.
namespace command {
constexpr uint32_t A_SPNOOP = 0;
constexpr uint32_t A_ADPCM = 1;
constexpr uint32_t A_CLEARBUFF = 2;
constexpr uint32_t A_ENVMIXER = 3;
constexpr uint32_t A_LOADBUFF = 4;
constexpr uint32_t A_RESAMPLE = 5;
constexpr uint32_t A_SAVEBUFF = 6;
constexpr uint32_t A_SEGMENT = 7;
constexpr uint32_t A_SETBUFF = 8;
constexpr uint32_t A_SETVOL = 9;
constexpr uint32_t A_DMEMMOVE = 10;
constexpr uint32_t A_LOADADPCM = 11;
constexpr uint32_t A_MIXER = 12;
constexpr uint32_t A_INTERLEAVE = 13;
constexpr uint32_t A_POLEF = 14;
constexpr uint32_t A_SETLOOP = 15;
} // namespace command

/// Flags carried in bits 16-23 of w0.
namespace command_flag {
constexpr uint32_t A_INIT = 0x01;   // ADPCM, ENVMIXER: start from the given values, not the saved state
constexpr uint32_t A_LOOP = 0x02;   // ADPCM: continue from the loop state
constexpr uint32_t A_AUX = 0x08;    // SETBUFF: set the aux outputs; ENVMIXER: mix into them
// SETVOL selectors
constexpr uint32_t A_RIGHT_TARGET = 0x00;
constexpr uint32_t A_LEFT_TARGET = 0x02;
constexpr uint32_t A_RIGHT_START = 0x04;
constexpr uint32_t A_LEFT_START = 0x06;
constexpr uint32_t A_DRY_WET = 0x08;
} // namespace command_flag

constexpr uint32_t command_bytes = 8;

/// Appends one command given as its two words.
uint32_t write_command(uint8_t* rdram, uint32_t cmd, uint32_t w0, uint32_t w1);

/// The physical address the microcode needs for a guest address (osVirtualToPhysical).
uint32_t physical_address(uint8_t* rdram, trelic_context* ctx, uint32_t guest_address);

uint32_t write_spnoop(uint8_t* rdram, uint32_t cmd);
/// w0: flags; w1: physical address of the 32-byte decoder state.
uint32_t write_adpcm(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t state_physical);
/// w0: DMEM offset (bits 0-23); w1: byte count.
uint32_t write_clearbuff(uint8_t* rdram, uint32_t cmd, uint32_t dmem, uint32_t byte_count);
/// w0: flags; w1: physical address of the 80-byte mixer state.
uint32_t write_envmixer(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t state_physical);
uint32_t write_loadbuff(uint8_t* rdram, uint32_t cmd, uint32_t ram_physical);
/// w0: flags (bits 16-23), pitch increment (bits 0-15, 0x8000 = 1.0); w1: state.
uint32_t write_resample(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t pitch, uint32_t state_physical);
uint32_t write_savebuff(uint8_t* rdram, uint32_t cmd, uint32_t ram_physical);
/// w1: segment number (bits 24-31), base address (bits 0-23); the library uses 0, 0.
uint32_t write_segment(uint8_t* rdram, uint32_t cmd, uint32_t segment, uint32_t base);
/// w0: flags, DMEM input (bits 0-15); w1: DMEM output (bits 16-31), byte count (bits 0-15).
/// The count is taken as given, low 16 bits: callers apply any further rounding mask.
uint32_t write_setbuff(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t dmem_in, uint32_t dmem_out,
                       uint32_t byte_count);
/// w0: flags (selector), value (bits 0-15); w1: high (bits 16-31), low (bits 0-15).
uint32_t write_setvol(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t value, uint32_t high, uint32_t low);
/// w0: DMEM source (bits 0-23); w1: DMEM destination (bits 16-31), byte count (bits 0-15).
uint32_t write_dmemmove(uint8_t* rdram, uint32_t cmd, uint32_t dmem_in, uint32_t dmem_out, uint32_t byte_count);
/// w0: byte count (bits 0-23); w1: physical address of the table.
uint32_t write_loadadpcm(uint8_t* rdram, uint32_t cmd, uint32_t byte_count, uint32_t table_physical);
/// w0: flags, Q15 gain (bits 0-15); w1: DMEM input (bits 16-31), DMEM output (bits 0-15).
uint32_t write_mixer(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t gain, uint32_t dmem_in,
                     uint32_t dmem_out);
/// w1: left DMEM (bits 16-31), right DMEM (bits 0-15).
uint32_t write_interleave(uint8_t* rdram, uint32_t cmd, uint32_t dmem_left, uint32_t dmem_right);
/// w0: flags (first use), gain (bits 0-15); w1: physical address of the filter state.
uint32_t write_polef(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t gain, uint32_t state_physical);
/// w1: physical address of the loop-start decoder state.
uint32_t write_setloop(uint8_t* rdram, uint32_t cmd, uint32_t state_physical);

} // namespace game::audio_library
