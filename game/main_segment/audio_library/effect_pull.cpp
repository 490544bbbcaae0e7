// The effect's pull: the aux bus's wet signal folded to mono, written into the delay
// line, run through every section (feed-forward, feedback, low-pass, chorus read) and
// left in both aux buffers for the main bus.
#include <utility>

#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/audio_effects.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/resampler.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"
#include "trelic/abi.h"

namespace effect_pull_cpp {
namespace {

using game::kit::GuestCall;
using game::kit::GuestRecord;
namespace fx_record = game::audio_library::fx_record;
namespace delay_record = game::audio_library::delay_record;
namespace effect_dmem = game::audio_library::effect_dmem;

/// Runs one of the delay line's transfer builders (_loadBuffer, _saveBuffer) as a guest call.
uint32_t delay_line_transfer(uint8_t* rdram, trelic_context* ctx, trelic_func_t* builder, uint32_t fx,
                             uint32_t position, uint32_t buff, int32_t count, uint32_t cmd) {
    // The words go out in the order both builders read them: fx, position, buff, count, cmd. The
    // count is in samples while position and buff are byte addresses, and v0 is the command
    // pointer after what was written.
    return GuestCall(rdram, ctx).word(fx).word(position).word(buff).signed_word(count).word(cmd).call(builder).v0;
}

// The position may lie up to one line outside the delay line, since the builder wraps it. That
// lets callers subtract a tap from the write position without checking the base.
uint32_t load_line(uint8_t* rdram, trelic_context* ctx, uint32_t fx, uint32_t position, uint32_t buff, int32_t count,
                   uint32_t cmd) {
    return delay_line_transfer(rdram, ctx, _loadBuffer, fx, position, buff, count, cmd);
}

uint32_t save_line(uint8_t* rdram, trelic_context* ctx, uint32_t fx, uint32_t position, uint32_t buff, int32_t count,
                   uint32_t cmd) {
    return delay_line_transfer(rdram, ctx, _saveBuffer, fx, position, buff, count, cmd);
}

} // namespace

// _loadOutputBuffer(fx, delay, buff, count, cmd): a section's output tap into DMEM buff,
// read through the section's resampler with a modulated tap when it has a chorus.
TRELIC_FUNC void _loadOutputBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    using namespace game::audio_library;
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t fx = args.word(0);
    const GuestRecord effect(rdram, fx);
    const GuestRecord delay(rdram, args.word(1));
    const uint32_t buff = args.word(2);
    const int32_t count = args.signed_word(3);
    uint32_t cmd = args.word(4);
    const uint32_t input = effect.u32(fx_record::input);
    const uint32_t output_tap = delay.u32(delay_record::output);

    // Without a resampler the tap stands still, so a plain read of count samples does. Taps are in
    // samples, hence the factor of two.
    const uint32_t resampler_address = delay.u32(delay_record::rs);
    if (resampler_address == 0) {
        cmd = load_line(rdram, ctx, fx, input - output_tap * 2u, buff, count, cmd);
        game::kit::return_unsigned(ctx, cmd);
        return;
    }
    const GuestRecord resampler(rdram, resampler_address);

    // Distance between the section's two taps in samples. Dividing the modulation by it turns a
    // shift in samples into a relative change of reading speed.
    const int32_t span = static_cast<int32_t>(output_tap - delay.u32(delay_record::input));
    const float modulation = GuestCall(rdram, ctx).word(delay.address()).signed_word(count).call(_doModFunc).f0;
    // The change is cut to whole steps of 1/32768, so the ratio converts back to a pitch word
    // without loss. With a modulation of 20 over a span of 400, 0.05 becomes 1638 steps and the
    // pitch word is 32768 - 1638 = 31130.
    const int32_t steps = trelic::truncate_to_word(modulation / static_cast<float>(span) * 32768.0f);
    const float ratio = static_cast<float>(1.0 - static_cast<double>(static_cast<float>(steps) / 32768.0f));

    // Input samples needed for count outputs, plus the fraction left from the last pull. With
    // count 160, ratio 255/256 and 0.5 left over, exact is 159.875: 159 are taken and 0.875 is
    // kept. The next pull reaches 160.25 and takes 160, so rounding never adds up.
    const float exact = resampler.f32(resampler::delta) + static_cast<float>(count) * ratio;
    const int32_t taken = trelic::truncate_to_word(exact);
    resampler.set_f32(resampler::delta, exact - static_cast<float>(taken));

    // The drift can be negative; as an unsigned word it still gives the right tap, because the
    // address arithmetic wraps modulo 2^32.
    const uint32_t drift = static_cast<uint32_t>(delay.s32(delay_record::rsdelta));
    const uint32_t tap = input - (output_tap - drift) * 2u;
    // The load starts at the 8-byte boundary at or below the tap, and the extra samples are
    // skipped in DMEM. A tap ending in 0x14 gives align 4: the load starts at 0x10, fetches two
    // samples more, and the resampler reads from chorus_read + 4.
    const uint32_t align = tap & 6u;
    cmd = load_line(rdram, ctx, fx, tap & ~6u, effect_dmem::chorus_read, taken + static_cast<int32_t>(align / 2), cmd);
    // Has to follow the load, which leaves its own sample count set. The resampler needs the
    // number of output samples here, and this is also the count the caller's mixer commands go on
    // to use.
    cmd = write_setbuff(rdram, cmd, 0, effect_dmem::chorus_read + align, buff, 2u * static_cast<uint32_t>(count));
    const auto pitch = static_cast<uint32_t>(trelic::truncate_to_word(ratio * 32768.0f));
    cmd = write_resample(rdram, cmd, static_cast<uint32_t>(resampler.s32(resampler::first)), pitch,
                         physical_address(rdram, ctx, resampler.u32(resampler::state)));
    // The flag has gone into the command above, so later pulls continue from the saved resampler
    // state.
    resampler.set_s32(resampler::first, 0);
    // The write position moves on by count each pull, so adding taken - count makes the tap
    // advance by exactly the samples consumed. With 159 taken for 160 the drift falls by one, and
    // the next read starts right where this one stopped.
    delay.set_s32(delay_record::rsdelta, static_cast<int32_t>(drift) + (taken - count));
    game::kit::return_unsigned(ctx, cmd);
}

// alFxPull(fx, outp, count, offset, cmd): the effect's pull handler.
TRELIC_FUNC void alFxPull(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    using namespace game::audio_library;
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t fx = args.word(0);
    const GuestRecord effect(rdram, fx);
    const int32_t count = args.signed_word(2);
    const uint32_t count_bytes = 2u * static_cast<uint32_t>(count);
    // The source's commands come first in the list because they fill the aux buffers that
    // everything below works on.
    uint32_t cmd = pull_filter(rdram, ctx, effect.u32(filter::source), args.word(1), count, args.signed_word(3),
                               args.word(4));

    // Sets just the count for the two mixes; the mixer commands carry their own buffer addresses.
    cmd = write_setbuff(rdram, cmd, 0, 0, 0, count_bytes);
    // A mix adds the scaled input to its output, so the first one rescales the left buffer in
    // place and the second adds the right one to it.
    cmd = write_mixer(rdram, cmd, 0, effect_dmem::mono_left_gain, effect_dmem::aux_left, effect_dmem::aux_left);
    cmd = write_mixer(rdram, cmd, 0, effect_dmem::mono_right_gain, effect_dmem::aux_right, effect_dmem::aux_left);

    const uint32_t input = effect.u32(fx_record::input);
    // The mono signal enters the line at the write position before a section runs, so taps shorter
    // than count already find this pull's samples.
    cmd = save_line(rdram, ctx, fx, input, effect_dmem::aux_left, count, cmd);
    // From here on the right buffer collects the sections' outputs. It can be cleared now because
    // its old contents are already folded into the left one.
    cmd = write_clearbuff(rdram, cmd, effect_dmem::aux_right, count_bytes);

    uint32_t first_buffer = effect_dmem::first_work;
    uint32_t second_buffer = effect_dmem::second_work;
    uint32_t previous = 0;
    const int16_t section_count = effect.u8(fx_record::section_count);
    for (int16_t i = 0; i < section_count; ++i) {
        // Sections run in array order, and the order matters: a later one reads the line as the
        // earlier ones left it.
        const GuestRecord delay(rdram, effect.u32(fx_record::delay) + delay_record::size * static_cast<uint32_t>(i));
        const uint32_t in_tap = input - delay.u32(delay_record::input) * 2u;
        const uint32_t out_tap = input - delay.u32(delay_record::output) * 2u;
        const uint32_t low_pass = delay.u32(delay_record::lp);
        const uint32_t resampler = delay.u32(delay_record::rs);

        // A section reading where the last one wrote already has its input in DMEM.
        if (in_tap == previous) {
            std::swap(first_buffer, second_buffer);
        } else {
            cmd = load_line(rdram, ctx, fx, in_tap, first_buffer, count, cmd);
        }
        // Brings the section's output tap into second_buffer. Both paths of _loadOutputBuffer
        // leave the count at the whole span, which the mixes below rely on.
        cmd = GuestCall(rdram, ctx)
                  .word(fx)
                  .word(delay.address())
                  .word(second_buffer)
                  .signed_word(count)
                  .word(cmd)
                  .call(_loadOutputBuffer)
                  .v0;

        // Feed-forward adds the scaled input to the output. It has to precede the feedback mix,
        // which reads the output buffer with this already in it.
        const uint16_t feed_forward = delay.u16(delay_record::ffcoef);
        if (feed_forward != 0) {
            cmd = write_mixer(rdram, cmd, 0, feed_forward, first_buffer, second_buffer);
            if (low_pass == 0 && resampler == 0) {
                cmd = save_line(rdram, ctx, fx, out_tap, second_buffer, count, cmd);
            }
        }
        const uint16_t feedback = delay.u16(delay_record::fbcoef);
        // Feedback adds the scaled output to the input and stores the sum back at the input tap.
        // It takes the output before the low-pass, so the filter does not colour what is fed back
        // here.
        if (feedback != 0) {
            cmd = write_mixer(rdram, cmd, 0, feedback, second_buffer, first_buffer);
            cmd = save_line(rdram, ctx, fx, in_tap, first_buffer, count, cmd);
        }
        if (low_pass != 0) {
            cmd = GuestCall(rdram, ctx)
                      .word(low_pass)
                      .word(second_buffer)
                      .signed_word(count)
                      .word(cmd)
                      .call(_filterBuffer)
                      .v0;
        }
        // A chorus section is not written back: its buffer holds samples read at a drifting tap
        // and another speed, which do not belong at out_tap.
        if (resampler == 0) {
            cmd = save_line(rdram, ctx, fx, out_tap, second_buffer, count, cmd);
        }
        // A gain of zero keeps the section out of the effect's output, yet its writes to the line
        // above still feed later sections.
        const uint16_t gain = delay.u16(delay_record::gain);
        if (gain != 0) {
            cmd = write_mixer(rdram, cmd, 0, gain, second_buffer, effect_dmem::aux_right);
        }
        previous = input + delay.u32(delay_record::output) * 2u;
    }

    const uint32_t line_bytes = 2u * static_cast<uint32_t>(effect.s32(fx_record::length));
    // The write position may rest exactly on the end of the line, since place_span takes that
    // address as the base. With base 0x1000 and 0x1000 line bytes, 0x1F00 plus 0x140 gives 0x2040,
    // which wraps to 0x1040, while a sum of 0x2000 stays.
    uint32_t next_input = input + count_bytes;
    if (next_input > effect.u32(fx_record::base) + line_bytes) {
        next_input -= line_bytes;
    }
    effect.set_u32(fx_record::input, next_input);

    // Copies the collected output over the mono input, so both aux buffers end up with the same
    // signal and the unprocessed one is gone from DMEM.
    cmd = write_dmemmove(rdram, cmd, effect_dmem::aux_right, effect_dmem::aux_left, count_bytes);
    game::kit::return_unsigned(ctx, cmd);
}

} // namespace effect_pull_cpp
