/*
 * Turns the offsets stored in bank and sequence files into guest addresses, in place. For a bank
 * file the work runs downwards from banks to instruments, sounds and wave tables, adding the
 * file's address to the offsets on the way, while sample data is placed relative to a separate
 * sample table. A flags byte in the records below the file header marks those already done, so a
 * record reached by two paths is relocated once. A sequence file is one flat table and needs a
 * single pass.
 */
#include "game/main_segment/audio_library/bank_files.h"

#include "game/main_segment/audio_library/guest_ram_bounds.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::audio_library {

namespace {

/// Offset 0 is the file's own header: relocated like any offset, but never a record
/// to patch (patching the header would rewrite the bank table and what follows it).
bool names_a_record(uint32_t offset) {
    return offset != 0;
}

/// Bytes of a table of `count` 32-bit words; a negative count is an empty table.
uint64_t word_table_bytes(int16_t count) {
    // Three entries take 12 bytes. Without the sign test a negative count would widen to an
    // enormous unsigned size.
    return count > 0 ? static_cast<uint64_t>(count) * 4 : 0;
}

void patch_wave_table(uint8_t* rdram, uint32_t address, uint32_t file, uint32_t sample_table) {
    if (!in_console_ram(address, al_wave_table::size)) {
        return;
    }
    const kit::GuestRecord wave(rdram, address);
    // A wave table shared by several sounds arrives here more than once; adding the bases a second
    // time would spoil its pointers.
    if (wave.u8(al_wave_table::flags) != 0) {
        return;
    }
    wave.set_u8(al_wave_table::flags, relocated_flag);
    // The sample data lies in the sample table, not in the bank file. With the file at 0x80100000
    // and the sample table at 0x00200000, a base of 0x40 becomes 0x00200040, while a book offset
    // of 0x300 becomes 0x80100300.
    wave.set_u32(al_wave_table::base, wave.u32(al_wave_table::base) + sample_table);
    const uint8_t type = wave.u8(al_wave_table::type);
    // For other types only the base is relocated; their book and loop words stay as stored.
    if (type != al_wave_table::type_adpcm && type != al_wave_table::type_raw16) {
        return;
    }
    if (type == al_wave_table::type_adpcm) {
        wave.set_u32(al_wave_table::book, wave.u32(al_wave_table::book) + file);
    }
    // A zero loop offset means there is no loop and must stay 0, or it would turn into a pointer
    // to the file header.
    if (wave.u32(al_wave_table::loop) != 0) {
        wave.set_u32(al_wave_table::loop, wave.u32(al_wave_table::loop) + file);
    }
}

void patch_sound(uint8_t* rdram, uint32_t address, uint32_t file, uint32_t sample_table) {
    if (!in_console_ram(address, al_sound::size)) {
        return;
    }
    const kit::GuestRecord sound(rdram, address);
    if (sound.u8(al_sound::flags) != 0) {
        return;
    }
    sound.set_u8(al_sound::flags, relocated_flag);
    // Envelopes and key maps have no flag: each sound relocates only its own pointers.
    sound.set_u32(al_sound::envelope, sound.u32(al_sound::envelope) + file);
    sound.set_u32(al_sound::key_map, sound.u32(al_sound::key_map) + file);
    // The original offset is kept because, once the file address is added, a zero offset can no
    // longer be told from a real one.
    const uint32_t wave_offset = sound.u32(al_sound::wavetable);
    sound.set_u32(al_sound::wavetable, wave_offset + file);
    if (names_a_record(wave_offset)) {
        patch_wave_table(rdram, wave_offset + file, file, sample_table);
    }
}

void patch_bank(uint8_t* rdram, uint32_t address, uint32_t file, uint32_t sample_table) {
    // Only the fixed part ahead of the instrument array is checked here, since the count that
    // gives the array's length has to be read from it first.
    if (!in_console_ram(address, al_bank::inst_array)) {
        return;
    }
    const kit::GuestRecord bank(rdram, address);
    if (bank.u8(al_bank::flags) != 0) {
        return;
    }
    const int16_t instruments = bank.s16(al_bank::inst_count);
    // The whole array is checked before the flag is set or a word is changed, so a bank refused
    // here is left exactly as it was.
    if (!in_console_ram(bank.field_address(al_bank::inst_array), word_table_bytes(instruments))) {
        return;
    }
    bank.set_u8(al_bank::flags, relocated_flag);
    // A bank without percussion keeps its 0. Otherwise the percussion instrument is patched like
    // the others, and its flag stops a second pass if the array names it too.
    if (bank.u32(al_bank::percussion) != 0) {
        const uint32_t percussion = bank.u32(al_bank::percussion) + file;
        bank.set_u32(al_bank::percussion, percussion);
        patch_instrument(rdram, percussion, file, sample_table);
    }
    for (int32_t j = 0; j < instruments; ++j) {
        const uint32_t slot = al_bank::inst_array + 4 * static_cast<uint32_t>(j);
        const uint32_t offset = bank.u32(slot);
        const uint32_t instrument = offset + file;
        bank.set_u32(slot, instrument);
        // The sum can wrap to 0 in 32 bits: a file at 0x80000400 with offset 0x7FFFFC00 does. The
        // slot is still written, but neither that case nor a zero offset is followed.
        if (instrument != 0 && names_a_record(offset)) {
            patch_instrument(rdram, instrument, file, sample_table);
        }
    }
}

} // namespace

// Relocates the instrument's sound pointers and then the sounds they name. It is reached from
// patch_bank and from the guest entry _bnkfPatchInst, so it makes its own range and flag checks
// instead of relying on the caller. A refusal happens before the first write.
void patch_instrument(uint8_t* rdram, uint32_t address, uint32_t file, uint32_t sample_table) {
    if (!in_console_ram(address, al_instrument::sound_array)) {
        return;
    }
    const kit::GuestRecord instrument(rdram, address);
    // Shared instruments (several banks, or percussion and program) are relocated once.
    if (instrument.u8(al_instrument::flags) != 0) {
        return;
    }
    const int16_t sounds = instrument.s16(al_instrument::sound_count);
    if (!in_console_ram(instrument.field_address(al_instrument::sound_array), word_table_bytes(sounds))) {
        return;
    }
    instrument.set_u8(al_instrument::flags, relocated_flag);
    for (int32_t k = 0; k < sounds; ++k) {
        const uint32_t slot = al_instrument::sound_array + 4 * static_cast<uint32_t>(k);
        const uint32_t offset = instrument.u32(slot);
        // The slot is rewritten even for offset 0, which then holds the file's address; only the
        // descent into a sound is skipped.
        instrument.set_u32(slot, offset + file);
        if (names_a_record(offset)) {
            patch_sound(rdram, offset + file, file, sample_table);
        }
    }
}

} // namespace game::audio_library

namespace bank_files_cpp {

using namespace game::audio_library;

TRELIC_FUNC void _bnkfPatchInst(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // a2 is not used by the routine.
    const game::kit::Arguments args(rdram, ctx);
    // The sample table comes from the fourth argument, a3.
    patch_instrument(rdram, args.word(0), args.word(1), args.word(3));
}

TRELIC_FUNC void alBnkfNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t file_address = args.word(0);
    const uint32_t sample_table = args.word(1);
    // The revision and the bank count are read from this fixed part, so it has to lie in memory
    // before either is looked at.
    if (!in_console_ram(file_address, al_bank_file::bank_array)) {
        return;
    }
    const game::kit::GuestRecord file(rdram, file_address);
    // A file of another revision is left untouched, and the caller gets no sign of it.
    if (file.s16(al_bank_file::revision) != al_bank_file::revision_b1) {
        return;
    }
    const int16_t banks = file.s16(al_bank_file::bank_count);
    // A bank table that runs past memory is not a file that can be relocated: leave it.
    if (!in_console_ram(file.field_address(al_bank_file::bank_array), word_table_bytes(banks))) {
        return;
    }
    for (int32_t i = 0; i < banks; ++i) {
        const uint32_t slot = al_bank_file::bank_array + 4 * static_cast<uint32_t>(i);
        const uint32_t offset = file.u32(slot);
        const uint32_t bank = offset + file_address;
        // QUIRK: no "already relocated" test: a second call on one file adds its address again (never followed).
        file.set_u32(slot, bank);
        if (bank != 0 && names_a_record(offset)) {
            patch_bank(rdram, bank, file_address, sample_table);
        }
    }
}

// Adds the second argument to the offset of each sequence entry. That base is separate from the
// file's own address, so the table and the sequence data need not lie together. No flag records
// that this was done, so it must run once per loaded file.
TRELIC_FUNC void alSeqFileNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t file_address = args.word(0);
    const uint32_t base = args.word(1);
    if (!in_console_ram(file_address, al_seq_file::seq_array)) {
        return;
    }
    const game::kit::GuestRecord file(rdram, file_address);
    const int16_t sequences = file.s16(al_seq_file::seq_count);
    if (sequences <= 0) {
        return;
    }
    // The full table is checked up front, so either all entries are relocated or none.
    if (!in_console_ram(file.field_address(al_seq_file::seq_array),
                        static_cast<uint64_t>(sequences) * al_seq_file::entry_size)) {
        return;
    }
    for (int32_t i = 0; i < sequences; ++i) {
        const uint32_t entry = al_seq_file::seq_array + al_seq_file::entry_size * static_cast<uint32_t>(i);
        file.set_u32(entry + al_seq_file::entry_offset, file.u32(entry + al_seq_file::entry_offset) + base);
    }
}

} // namespace bank_files_cpp
