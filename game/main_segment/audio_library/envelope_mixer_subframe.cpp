// One sub-frame of a voice: pull the resampler, point the mixer at the main and aux
// buffers, and (after an update) set the start volumes, targets, ramp rates and gains.
#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/kit/register_convention.h"
#include "qev/translated_function.h"

namespace envelope_mixer_subframe_cpp {

using namespace game::audio_library;

} // namespace envelope_mixer_subframe_cpp
using game::kit::Gpr;
using game::kit::GuestRecord;
using game::kit::register_signed;
using game::kit::register_word;

namespace game::audio_library {

// The register list here has to match what _pullSubFrame reads at its start, since that routine
// takes its arguments in s and t registers as well as a3. A register changed on one side only
// would hand it a wrong address or count. The result in v0 is the command pointer after the
// appended commands.
uint32_t pull_sub_frame(uint8_t* rdram, trelic_context* ctx, uint32_t mixer, uint32_t inp_address,
                        uint32_t outp_address, int32_t out_count, int32_t sample_offset, uint32_t cmd) {
    return kit::RegisterCall(rdram, ctx)
        .word(Gpr::s3, mixer)
        .word(Gpr::s6, inp_address)
        .word(Gpr::s0, outp_address)
        .signed_word(Gpr::s5, out_count)
        .signed_word(Gpr::a3, sample_offset)
        .word(Gpr::t0, cmd)
        .call(_pullSubFrame)
        .v0;
}

} // namespace game::audio_library

namespace envelope_mixer_subframe_cpp {

TRELIC_FUNC void _pullSubFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t mixer = register_word(ctx, Gpr::s3);
    // Both offsets arrive as guest addresses of 16-bit values, so the source can move the input
    // offset and this routine can store it back.
    const uint32_t inp_address = register_word(ctx, Gpr::s6);
    const uint32_t outp_address = register_word(ctx, Gpr::s0);
    const int32_t out_count = register_signed(ctx, Gpr::s5);
    const int32_t sample_offset = register_signed(ctx, Gpr::a3);
    uint32_t cmd = register_word(ctx, Gpr::t0);
    const GuestRecord e(rdram, mixer);
    const GuestRecord inp(rdram, inp_address);
    const GuestRecord outp(rdram, outp_address);
    // This early return leaves cmd, the input offset, delta and the first flag untouched, so a
    // pending volume set-up waits for the next sub-frame that has samples.
    if (e.s32(env_mixer::motion) != 1 || out_count == 0) {
        game::kit::return_signed(ctx, static_cast<int32_t>(cmd));
        return;
    }
    // The source's commands have to precede the mixer's in the list, because they produce the
    // samples it mixes. The input offset is read only after this call, as the source receives its
    // address.
    cmd = pull_filter(rdram, ctx, e.u32(filter::source), inp_address, out_count, sample_offset, cmd);
    // The offset is in bytes and applies to all four outputs: 64 puts main left at 1088 + 64 =
    // 1152. The buffers start 320 bytes apart, room for 160 samples, so offset plus length must
    // stay within that.
    const uint32_t out = static_cast<uint32_t>(outp.s16(0));
    cmd = write_setbuff(rdram, cmd, 0, static_cast<uint32_t>(inp.s16(0)), dmem::AL_MAIN_L_OUT + out,
                       static_cast<uint32_t>(out_count * 2));
    // The aux form carries the three other outputs: main right, aux left, aux right.
    cmd = write_setbuff(rdram, cmd, command_flag::A_AUX, dmem::AL_MAIN_R_OUT + out, dmem::AL_AUX_L_OUT + out,
                        dmem::AL_AUX_R_OUT + out);
    uint32_t mix_flags = command_flag::A_AUX;
    // The flag works once per update: clearing it lets later sub-frames skip the set-up and,
    // without A_INIT, carry on from the saved mixer state.
    if (e.s32(env_mixer::first) != 0) {
        e.set_s32(env_mixer::first, 0);
        const int32_t volume = e.s16(env_mixer::volume);
        const int32_t pan = e.s16(env_mixer::pan);
        const int32_t seg_end = e.s32(env_mixer::seg_end);
        // The product drops 15 bits to return to volume scale: a volume and a gain of 32767 give
        // 32766. The target is stored first because the rate call below reads it back from the
        // record.
        e.set_u16(env_mixer::ltgt, static_cast<uint16_t>((volume * equal_power_gain(rdram, pan)) >> 15));
        e.set_u16(env_mixer::lratm,
                  static_cast<uint16_t>(ramp_rate(rdram, ctx, e.s16(env_mixer::cvol_l), e.s16(env_mixer::ltgt),
                                                  seg_end, e.field_address(env_mixer::lratl))));
        // The right side uses the mirrored pan, so one gain lookup serves both channels.
        e.set_u16(env_mixer::rtgt, static_cast<uint16_t>((volume * equal_power_gain(rdram, pan_max - pan)) >> 15));
        e.set_u16(env_mixer::rratm,
                  static_cast<uint16_t>(ramp_rate(rdram, ctx, e.s16(env_mixer::cvol_r), e.s16(env_mixer::rtgt),
                                                  seg_end, e.field_address(env_mixer::rratl))));
        cmd = write_setvol(rdram, cmd, command_flag::A_LEFT_START, e.u16(env_mixer::cvol_l), 0, 0);
        cmd = write_setvol(rdram, cmd, command_flag::A_RIGHT_START, e.u16(env_mixer::cvol_r), 0, 0);
        // A target command carries the rate in two halves. The fraction was written to the record
        // by ramp_rate, so these commands have to come after both rate calls.
        cmd = write_setvol(rdram, cmd, command_flag::A_LEFT_TARGET, e.u16(env_mixer::ltgt), e.u16(env_mixer::lratm),
                           e.u16(env_mixer::lratl));
        cmd = write_setvol(rdram, cmd, command_flag::A_RIGHT_TARGET, e.u16(env_mixer::rtgt), e.u16(env_mixer::rratm),
                           e.u16(env_mixer::rratl));
        cmd = write_setvol(rdram, cmd, command_flag::A_DRY_WET, e.u16(env_mixer::dryamt), 0, e.u16(env_mixer::wetamt));
        mix_flags = command_flag::A_INIT | command_flag::A_AUX;
    }
    // The state address is converted because the signal processor does not use the CPU's virtual
    // addresses.
    cmd = write_envmixer(rdram, cmd, mix_flags, physical_address(rdram, ctx, e.u32(env_mixer::state)));
    // The input offset advances in bytes, two per sample, while delta below counts samples. The
    // output offset is left as it was.
    inp.set_u16(0, static_cast<uint16_t>(inp.s16(0) + out_count * 2));
    e.set_s32(env_mixer::delta, e.s32(env_mixer::delta) + out_count);
    game::kit::return_signed(ctx, static_cast<int32_t>(cmd));
}

} // namespace envelope_mixer_subframe_cpp
