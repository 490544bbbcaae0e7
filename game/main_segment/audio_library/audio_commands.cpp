/*
 * Packs audio commands into pairs of words and appends them to a list in guest memory. The small
 * helpers shift and mask single fields, each encoder combines them, and write_command stores the
 * pair and moves the pointer on. Callers must pass the returned pointer to the next encoder and
 * must leave room in the list, since its end is not checked here. Addresses are converted with
 * physical_address beforehand, as the encoders store them unchanged.
 */
#include "game/main_segment/audio_library/audio_commands.h"

#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "pallix/libultra_entry_points.h"

namespace game::audio_library {

namespace {

// Not masked, which works because the command numbers run from 0 to 15: A_SETBUFF (8) becomes
// 0x08000000.
constexpr uint32_t opcode_word(uint32_t opcode) { return opcode << 24; }
// The mask keeps stray high bits out of the command number; flag 0x08 becomes 0x00080000.
constexpr uint32_t flags_field(uint32_t flags) { return (flags & 0xFFu) << 16; }
constexpr uint32_t low16(uint32_t value) { return value & 0xFFFFu; }
constexpr uint32_t low24(uint32_t value) { return value & 0xFFFFFFu; }
// Only `low` needs a mask, because the shift pushes the upper bits of `high` out of the word:
// halves(0x0800, 0x10170) gives 0x08000170.
constexpr uint32_t halves(uint32_t high, uint32_t low) { return (high << 16) | low16(low); }

} // namespace

uint32_t write_command(uint8_t* rdram, uint32_t cmd, uint32_t w0, uint32_t w1) {
    const kit::GuestRecord record(rdram, cmd);
    record.set_u32(0, w0);
    record.set_u32(4, w1);
    return cmd + command_bytes;
}

// Needs the context because it calls a guest routine, unlike the encoders, which only write
// memory.
uint32_t physical_address(uint8_t* rdram, trelic_context* ctx, uint32_t guest_address) {
    return kit::GuestCall(rdram, ctx).word(guest_address).call(osVirtualToPhysical_trelic).v0;
}

uint32_t write_spnoop(uint8_t* rdram, uint32_t cmd) {
    return write_command(rdram, cmd, opcode_word(command::A_SPNOOP), 0);
}

uint32_t write_adpcm(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t state_physical) {
    return write_command(rdram, cmd, opcode_word(command::A_ADPCM) | flags_field(flags), state_physical);
}

// The byte count fills the whole second word and is not masked.
uint32_t write_clearbuff(uint8_t* rdram, uint32_t cmd, uint32_t dmem, uint32_t byte_count) {
    return write_command(rdram, cmd, opcode_word(command::A_CLEARBUFF) | low24(dmem), byte_count);
}

uint32_t write_envmixer(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t state_physical) {
    return write_command(rdram, cmd, opcode_word(command::A_ENVMIXER) | flags_field(flags), state_physical);
}

// Carries just the RAM address; the DMEM target and length come from the A_SETBUFF before it, so
// that command must be written first. write_savebuff depends on it in the same way.
uint32_t write_loadbuff(uint8_t* rdram, uint32_t cmd, uint32_t ram_physical) {
    return write_command(rdram, cmd, opcode_word(command::A_LOADBUFF), ram_physical);
}

// The pitch keeps 16 bits, so 0x10000 would turn into 0; callers have to limit it to 0xFFFF.
uint32_t write_resample(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t pitch, uint32_t state_physical) {
    return write_command(rdram, cmd, opcode_word(command::A_RESAMPLE) | flags_field(flags) | low16(pitch),
                         state_physical);
}

uint32_t write_savebuff(uint8_t* rdram, uint32_t cmd, uint32_t ram_physical) {
    return write_command(rdram, cmd, opcode_word(command::A_SAVEBUFF), ram_physical);
}

// Segment 1 with base 0x2000 gives a second word of 0x01002000.
uint32_t write_segment(uint8_t* rdram, uint32_t cmd, uint32_t segment, uint32_t base) {
    return write_command(rdram, cmd, opcode_word(command::A_SEGMENT), ((segment & 0xFFu) << 24) | low24(base));
}

uint32_t write_setbuff(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t dmem_in, uint32_t dmem_out,
                       uint32_t byte_count) {
    return write_command(rdram, cmd, opcode_word(command::A_SETBUFF) | flags_field(flags) | low16(dmem_in),
                         halves(dmem_out, byte_count));
}

// Negative values may be passed sign-extended: 0xFFFFFF00 is cut to 0xFF00, which keeps its 16-bit
// meaning and leaves the flags untouched.
uint32_t write_setvol(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t value, uint32_t high, uint32_t low) {
    return write_command(rdram, cmd, opcode_word(command::A_SETVOL) | flags_field(flags) | low16(value),
                         halves(low16(high), low));
}

uint32_t write_dmemmove(uint8_t* rdram, uint32_t cmd, uint32_t dmem_in, uint32_t dmem_out, uint32_t byte_count) {
    return write_command(rdram, cmd, opcode_word(command::A_DMEMMOVE) | low24(dmem_in), halves(dmem_out, byte_count));
}

uint32_t write_loadadpcm(uint8_t* rdram, uint32_t cmd, uint32_t byte_count, uint32_t table_physical) {
    return write_command(rdram, cmd, opcode_word(command::A_LOADADPCM) | low24(byte_count), table_physical);
}

// The input offset goes in the high half here, whereas write_setbuff and write_dmemmove put the
// output there.
uint32_t write_mixer(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t gain, uint32_t dmem_in,
                     uint32_t dmem_out) {
    return write_command(rdram, cmd, opcode_word(command::A_MIXER) | flags_field(flags) | low16(gain),
                         halves(dmem_in, dmem_out));
}

uint32_t write_interleave(uint8_t* rdram, uint32_t cmd, uint32_t dmem_left, uint32_t dmem_right) {
    return write_command(rdram, cmd, opcode_word(command::A_INTERLEAVE), halves(dmem_left, dmem_right));
}

uint32_t write_polef(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t gain, uint32_t state_physical) {
    return write_command(rdram, cmd, opcode_word(command::A_POLEF) | flags_field(flags) | low16(gain),
                         state_physical);
}

uint32_t write_setloop(uint8_t* rdram, uint32_t cmd, uint32_t state_physical) {
    return write_command(rdram, cmd, opcode_word(command::A_SETLOOP), state_physical);
}

} // namespace game::audio_library
