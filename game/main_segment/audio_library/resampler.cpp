// The resampler: construction, parameters (pitch, unity pitch, start and reset, the
// rest forwarded to the loader) and the pull that sizes the loader's request by pitch.
#include "game/main_segment/audio_library/resampler.h"

#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/sample_loader.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace resampler_cpp {

using game::kit::guest_f64;

using namespace game::audio_library;
using game::kit::GuestCall;
using game::kit::GuestRecord;


// Turns a request for output samples into a request for input samples at the current pitch, then
// writes the command that converts or copies them into the caller's buffer. alResampleNew
// registers the other two routines with the filter, so parameters arrive through alResampleParam
// and audio is drawn through alResamplePull. The record carries the fractional position, the
// first-run flag and the ratio from one pull to the next, so pulls must be made in playing order.
// A reset clears the position and raises the flag again, then passes upstream so the source
// restarts with it.
TRELIC_FUNC void alResampleNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t heap = args.word(1);
    GuestCall(rdram, ctx)
        .word(address)
        .word(alResamplePull_address)
        .word(alResampleParam_address)
        .signed_word(filter_type::resampler)
        .call(alFilterNew);
    const GuestRecord r(rdram, address);
    r.set_u32(resampler::state, heap_alloc(rdram, ctx, heap, 1, resampler_state_bytes));
    r.set_f32(resampler::delta, 0.0f);
    r.set_s32(resampler::first, 1);
    r.set_s32(resampler::motion, 0);
    r.set_f32(resampler::ratio, 1.0f);
    r.set_s32(resampler::upitch, 0);
    r.set_u32(resampler::ctrl_list, 0);
    r.set_u32(resampler::ctrl_tail, 0);
}

// Handles the parameters that concern this filter and answers 0 for each id, known or not. RESET
// and START act here and also travel on to the source with a value of 0, while the source, pitch
// and unity settings stop here.
TRELIC_FUNC void alResampleParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const int32_t id = args.signed_word(1);
    const uint32_t value = args.word(2);
    const GuestRecord r(rdram, address);
    switch (id) {
    case filter_param::AL_FILTER_SET_SOURCE:
        r.set_u32(filter::source, value);
        break;
    // The ratio is not touched, so the last pitch survives a reset. The unity flag does not, and
    // must be set again afterwards.
    case filter_param::AL_FILTER_RESET:
        r.set_f32(resampler::delta, 0.0f);
        r.set_s32(resampler::first, 1);
        r.set_s32(resampler::motion, 0);
        r.set_s32(resampler::upitch, 0);
        set_source_param(rdram, ctx, address, filter_param::AL_FILTER_RESET, 0);
        break;
    case filter_param::AL_FILTER_SET_PITCH:
        // The word holds the bits of a float, so it is stored unconverted and read back as f32 by
        // the pull.
        r.set_u32(resampler::ratio, value);
        break;
    case filter_param::AL_FILTER_SET_UNITY_PITCH:
        // The value argument is ignored. While this flag is set the pull never looks at the ratio,
        // so a later pitch change has no effect until a reset clears it.
        r.set_s32(resampler::upitch, 1);
        break;
    case filter_param::AL_FILTER_START:
        r.set_s32(resampler::motion, 1);
        set_source_param(rdram, ctx, address, filter_param::AL_FILTER_START, 0);
        break;
    default:
        set_source_param(rdram, ctx, address, id, value);
        break;
    }
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void alResamplePull(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t outp_address = args.word(1);
    const int32_t out_count = args.signed_word(2);
    const int32_t sample_offset = args.signed_word(3);
    uint32_t cmd = args.word(4);
    if (out_count == 0) {
        game::kit::return_unsigned(ctx, cmd);
        return;
    }
    const GuestRecord r(rdram, address);
    const uint32_t source = r.u32(filter::source);
    // The loader writes its samples at the decoder's output and moves this offset
    // when it has to align its load.
    game::kit::GuestStackFrame frame(ctx, 8);
    const uint32_t inp_address = frame.reserve(2, 2);
    const GuestRecord inp(rdram, inp_address);
    inp.set_u16(0, static_cast<uint16_t>(dmem::AL_DECODER_OUT));
    auto outp = [&] { return static_cast<uint32_t>(game::kit::guest_s16(rdram, outp_address)); };

    // At unity pitch one input sample makes one output sample, so the samples are just moved. The
    // delta, ratio and first fields stay as they were.
    if (r.s32(resampler::upitch) != 0) {
        cmd = pull_filter(rdram, ctx, source, inp_address, out_count, sample_offset, cmd);
        // The input offset is read after the pull because the loader may have moved it.
        cmd = write_dmemmove(rdram, cmd, static_cast<uint32_t>(inp.s16(0)), outp(),
                             static_cast<uint32_t>(out_count * 2));
        game::kit::return_unsigned(ctx, cmd);
        return;
    }

    float ratio = r.f32(resampler::ratio);
    const double ceiling_test = guest_f64(rdram, pitch_ceiling_test);
    if (static_cast<double>(ratio) > ceiling_test) {
        ratio = GuestRecord(rdram, pitch_ceiling_value).f32(0);
    }
    // The microcode steps in 1/32768 units: keep the ratio it will actually use.
    ratio = static_cast<float>(TRUNC_W_S(ratio * unity_pitch)) / unity_pitch;
    // The limited and rounded ratio replaces the requested one, so later pulls start from the
    // value really used.
    r.set_f32(resampler::ratio, ratio);
    // The ratio counts input samples per output sample. With ratio 0.75, 10 outputs and a delta of
    // 0.75, the sum is 8.25: 8 samples are requested and 0.25 is carried over. Dropping the
    // remainder would make the pitch drift.
    const float fin_count = static_cast<float>(out_count) * ratio + r.f32(resampler::delta);
    const int32_t in_count = TRUNC_W_S(fin_count);
    r.set_f32(resampler::delta, fin_count - static_cast<float>(in_count));
    cmd = pull_filter(rdram, ctx, source, inp_address, in_count, sample_offset, cmd);
    const int32_t incr = TRUNC_W_S(ratio * unity_pitch);
    cmd = write_setbuff(rdram, cmd, 0, static_cast<uint32_t>(inp.s16(0)), outp(),
                        static_cast<uint32_t>(out_count * 2));
    // The flag is 1 for the first command after construction or reset, and 0 afterwards so that
    // the microcode continues from the saved state.
    cmd = write_resample(rdram, cmd, static_cast<uint32_t>(r.s32(resampler::first)) & 0xFFu,
                         static_cast<uint32_t>(incr), physical_address(rdram, ctx, r.u32(resampler::state)));
    r.set_s32(resampler::first, 0);
    game::kit::return_unsigned(ctx, cmd);
}

} // namespace resampler_cpp
