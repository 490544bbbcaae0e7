// One audio frame: run every player whose next event falls inside the frame, then pull
// the output filter in slices of at most maxOutSamples into the frame's command list.
#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/physical_voices.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace audio_frame_cpp {

using game::kit::guest_f64;

using namespace game::audio_library;
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

constexpr int32_t sixteen_sample_mask = ~0xF;

// The player due soonest; among equal due times the one nearer the head. 0 when no
// player is due within 0x7FFFFFFF samples.
uint32_t next_due_player(uint8_t* rdram, const GuestRecord& synthesizer) {
    const int32_t now = synthesizer.s32(synth::cur_samples);
    int32_t smallest = 0x7FFFFFFF;
    uint32_t chosen = 0;
    for (uint32_t client = synthesizer.u32(synth::head); client != 0;
         client = GuestRecord(rdram, client).u32(al_player::next)) {
        const auto ahead = static_cast<int32_t>(
            static_cast<uint32_t>(GuestRecord(rdram, client).s32(al_player::samples_left)) - static_cast<uint32_t>(now));
        if (ahead < smallest) {
            smallest = ahead;
            chosen = client;
        }
    }
    return chosen;
}

int32_t difference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

void run_due_players(uint8_t* rdram, trelic_context* ctx, const GuestRecord& synthesizer, int32_t out_len) {
    // QUIRK: a handler that keeps returning 0 microseconds keeps its player due, and the frame loops for ever.
    const double divisor = guest_f64(rdram, player_time_divisor);
    for (;;) {
        const uint32_t client = next_due_player(rdram, synthesizer);
        // No player is due within the representable range: nothing of it falls inside this frame.
        if (client == 0) {
            return;
        }
        const GuestRecord due(rdram, client);
        synthesizer.set_s32(synth::param_samples, due.s32(al_player::samples_left));
        if (difference(synthesizer.s32(synth::param_samples), synthesizer.s32(synth::cur_samples)) >= out_len) {
            return;
        }
        synthesizer.set_s32(synth::param_samples, synthesizer.s32(synth::param_samples) & sixteen_sample_mask);
        const auto micros = static_cast<int32_t>(GuestCall(rdram, ctx).word(client).call(due.u32(al_player::handler)).v0);
        const int32_t ahead = rate_time_to_samples(synthesizer.s32(synth::output_rate), micros, divisor);
        due.set_s32(al_player::samples_left,
                    static_cast<int32_t>(static_cast<uint32_t>(due.s32(al_player::samples_left)) +
                                         static_cast<uint32_t>(ahead)));
    }
}

} // namespace

TRELIC_FUNC void alAudioFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t cmd_list = args.word(0);
    const GuestRecord cmd_len(rdram, args.word(1));
    uint32_t out_buf = args.word(2);
    int32_t out_len = args.signed_word(3);
    const GuestRecord synthesizer(rdram, current_synth(rdram));

    if (synthesizer.u32(synth::head) == 0) {
        cmd_len.set_s32(0, 0);
        game::kit::return_unsigned(ctx, cmd_list);
        return;
    }

    run_due_players(rdram, ctx, synthesizer, out_len);
    synthesizer.set_s32(synth::param_samples, synthesizer.s32(synth::param_samples) & sixteen_sample_mask);

    // The DMEM offset the chain hands along lives in the guest frame: the filters write it.
    game::kit::GuestStackFrame frame(ctx, 8);
    const uint32_t outp = frame.reserve(2, 2);
    GuestRecord(rdram, outp).set_u16(0, 0);

    uint32_t cmd = cmd_list;
    while (out_len > 0) {
        const int32_t max_slice = synthesizer.s32(synth::max_out_samples);
        const int32_t slice = max_slice < out_len ? max_slice : out_len;
        cmd = write_segment(rdram, cmd, 0, 0);
        const uint32_t output = synthesizer.u32(synth::output_filter);
        set_filter_param(rdram, ctx, output, filter_param::AL_FILTER_SET_DRAM, out_buf);
        cmd = pull_filter(rdram, ctx, output, outp, slice, synthesizer.s32(synth::cur_samples), cmd);
        out_len -= slice;
        out_buf += static_cast<uint32_t>(slice) * 4u;
        synthesizer.set_s32(synth::cur_samples, synthesizer.s32(synth::cur_samples) + slice);
    }

    cmd_len.set_s32(0, static_cast<int32_t>((cmd - cmd_list) >> 3));
    GuestCall(rdram, ctx).word(synthesizer.address()).call(_collectPVoices);
    game::kit::return_unsigned(ctx, cmd);
}

} // namespace audio_frame_cpp
