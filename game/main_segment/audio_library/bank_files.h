#pragma once
// Instrument-bank files and sequence-bank files as the game loads them: file-relative
// offsets in place of pointers, turned into guest pointers in place, once. Also the
// records the players read for every note. Guest routines at fixed addresses.
//
// MENDED: the files come with no length; a table or record that would reach past the 8 MiB is not touched.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The bank-file routines at their guest addresses, for the main segment's function table.
#define BANK_FILE_ROUTINES(routine)      \
    routine(_bnkfPatchInst, 0x8000B2B0u) \
    routine(alBnkfNew, 0x8000B3A4u)      \
    routine(alSeqFileNew, 0x8000B4A8u)
KIT_DECLARE_ROUTINES(BANK_FILE_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(bank_file_functions, BANK_FILE_ROUTINES)

/// Marks a bank, instrument, sound or wave table as relocated.
constexpr uint8_t relocated_flag = 1;

/// ALBankFile.
namespace al_bank_file {
constexpr uint32_t revision = 0x00;   // s16
constexpr uint32_t bank_count = 0x02; // s16
constexpr uint32_t bank_array = 0x04; // bank_count file offsets
constexpr int16_t revision_b1 = 0x4231;
} // namespace al_bank_file

/// ALBank.
namespace al_bank {
constexpr uint32_t inst_count = 0x00; // s16
constexpr uint32_t flags = 0x02;
constexpr uint32_t percussion = 0x08;
constexpr uint32_t inst_array = 0x0C;
} // namespace al_bank

/// ALInstrument.
namespace al_instrument {
constexpr uint32_t volume = 0x00;
constexpr uint32_t pan = 0x01;
constexpr uint32_t priority = 0x02;
constexpr uint32_t flags = 0x03;
constexpr uint32_t trem_type = 0x04;
constexpr uint32_t trem_rate = 0x05;
constexpr uint32_t trem_depth = 0x06;
constexpr uint32_t trem_delay = 0x07;
constexpr uint32_t vib_type = 0x08;
constexpr uint32_t vib_rate = 0x09;
constexpr uint32_t vib_depth = 0x0A;
constexpr uint32_t vib_delay = 0x0B;
constexpr uint32_t bend_range = 0x0C;  // s16, cents
constexpr uint32_t sound_count = 0x0E; // s16
constexpr uint32_t sound_array = 0x10; // sorted by key range
} // namespace al_instrument

/// ALSound.
namespace al_sound {
constexpr uint32_t envelope = 0x00;
constexpr uint32_t key_map = 0x04;
constexpr uint32_t wavetable = 0x08;
constexpr uint32_t sample_pan = 0x0C;    // 64 = centre
constexpr uint32_t sample_volume = 0x0D;
constexpr uint32_t flags = 0x0E;
constexpr uint32_t size = 0x0F;          // bytes this code touches
} // namespace al_sound

/// ALEnvelope.
namespace al_envelope {
constexpr uint32_t attack_time = 0x00;  // s32 microseconds
constexpr uint32_t decay_time = 0x04;   // s32 microseconds; -1 holds
constexpr uint32_t release_time = 0x08; // s32 microseconds
constexpr uint32_t attack_volume = 0x0C;
constexpr uint32_t decay_volume = 0x0D;
} // namespace al_envelope

/// ALKeyMap (all bytes).
namespace al_key_map {
constexpr uint32_t velocity_min = 0x00;
constexpr uint32_t velocity_max = 0x01;
constexpr uint32_t key_min = 0x02;
constexpr uint32_t key_max = 0x03;
constexpr uint32_t key_base = 0x04;
constexpr uint32_t detune = 0x05; // signed, cents
} // namespace al_key_map

/// ALWaveTable.
namespace al_wave_table {
constexpr uint32_t base = 0x00; // offset inside the sample table
constexpr uint32_t len = 0x04;  // s32
constexpr uint32_t type = 0x08;
constexpr uint32_t flags = 0x09;
constexpr uint32_t loop = 0x0C;
constexpr uint32_t book = 0x10; // ADPCM only
constexpr uint32_t size = 0x14;
constexpr uint8_t type_adpcm = 0;
constexpr uint8_t type_raw16 = 1;
} // namespace al_wave_table

/// ALADPCMloop: the loop of an ADPCM wave with the decoder state at its start.
namespace al_adpcm_loop {
constexpr uint32_t start = 0x00; // u32 samples
constexpr uint32_t end = 0x04;   // u32 samples
constexpr uint32_t count = 0x08; // s32; -1 forever
constexpr uint32_t state = 0x0C; // 32-byte decoder state
} // namespace al_adpcm_loop

/// ALRawLoop: the loop of a raw 16-bit wave.
namespace al_raw_loop {
constexpr uint32_t start = 0x00; // u32 samples
constexpr uint32_t end = 0x04;   // u32 samples
constexpr uint32_t count = 0x08; // s32; -1 forever
} // namespace al_raw_loop

/// ALADPCMBook: the codebook of an ADPCM wave.
namespace al_adpcm_book {
constexpr uint32_t order = 0x00;        // s32
constexpr uint32_t npredictors = 0x04;  // s32
constexpr uint32_t book = 0x08;         // s16 coefficients
} // namespace al_adpcm_book

/// ALSeqFile: seq_count entries of {offset, len} from seq_array.
namespace al_seq_file {
constexpr uint32_t revision = 0x00;  // s16, not checked
constexpr uint32_t seq_count = 0x02; // s16
constexpr uint32_t seq_array = 0x04;
constexpr uint32_t entry_offset = 0x00;
constexpr uint32_t entry_len = 0x04;
constexpr uint32_t entry_size = 8;
} // namespace al_seq_file

/// Relocates one instrument with its sounds and wave tables (see _bnkfPatchInst).
void patch_instrument(uint8_t* rdram, uint32_t instrument, uint32_t file, uint32_t sample_table);

} // namespace game::audio_library
