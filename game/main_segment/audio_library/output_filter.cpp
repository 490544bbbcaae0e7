// The end of the chain: the main bus mixes the effect sends into the dry mix, and the
// save filter interleaves the two main buffers and writes them to the output buffer.
#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace output_filter_cpp {

using namespace game::audio_library;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

struct PullArguments {
    uint32_t filter;
    uint32_t outp;
    int32_t out_count;
    int32_t sample_offset;
    uint32_t cmd;
};

PullArguments read_pull_arguments(uint8_t* rdram, const trelic_context* ctx) {
    const Arguments args(rdram, ctx);
    return {args.word(0), args.word(1), args.signed_word(2), args.signed_word(3), args.word(4)};
}

uint32_t byte_count(int32_t samples, int32_t bytes_per_sample) {
    return static_cast<uint32_t>(samples) * static_cast<uint32_t>(bytes_per_sample);
}

} // namespace

TRELIC_FUNC void alSavePull(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const PullArguments pull = read_pull_arguments(rdram, ctx);
    const GuestRecord save(rdram, pull.filter);
    uint32_t cmd = pull_filter(rdram, ctx, save.u32(filter::source), pull.outp, pull.out_count, pull.sample_offset,
                               pull.cmd);
    cmd = write_setbuff(rdram, cmd, 0, 0, 0, byte_count(pull.out_count, 2));
    cmd = write_interleave(rdram, cmd, dmem::AL_MAIN_L_OUT, dmem::AL_MAIN_R_OUT);
    cmd = write_setbuff(rdram, cmd, 0, 0, 0, byte_count(pull.out_count, 4));
    cmd = write_savebuff(rdram, cmd, save.u32(save_filter::dramout));
    game::kit::return_unsigned(ctx, cmd);
}

TRELIC_FUNC void alMainBusPull(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const PullArguments pull = read_pull_arguments(rdram, ctx);
    const GuestRecord main_bus(rdram, pull.filter);
    const uint32_t mix_bytes = byte_count(pull.out_count, 2);
    uint32_t cmd = write_clearbuff(rdram, pull.cmd, dmem::AL_MAIN_L_OUT, mix_bytes);
    cmd = write_clearbuff(rdram, cmd, dmem::AL_MAIN_R_OUT, mix_bytes);
    // The count is re-read per source: a source's pull may add sources.
    for (int32_t i = 0; i < main_bus.s32(bus::source_count); ++i) {
        const uint32_t source = GuestRecord(rdram, main_bus.u32(bus::sources)).u32(4u * static_cast<uint32_t>(i));
        cmd = pull_filter(rdram, ctx, source, pull.outp, pull.out_count, pull.sample_offset, cmd);
        cmd = write_setbuff(rdram, cmd, 0, 0, 0, mix_bytes);
        cmd = write_mixer(rdram, cmd, 0, full_gain, dmem::AL_AUX_L_OUT, dmem::AL_MAIN_L_OUT);
        cmd = write_mixer(rdram, cmd, 0, full_gain, dmem::AL_AUX_R_OUT, dmem::AL_MAIN_R_OUT);
    }
    game::kit::return_unsigned(ctx, cmd);
}

TRELIC_FUNC void alAuxBusParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord aux_bus(rdram, args.word(0));
    const int32_t count = aux_bus.s32(bus::source_count);
    // MENDED: the array was sized at construction; a source past it would overwrite the next heap block.
    if (args.signed_word(1) == filter_param::AL_FILTER_ADD_SOURCE && count < aux_bus.s32(bus::max_sources)) {
        GuestRecord(rdram, aux_bus.u32(bus::sources)).set_u32(4u * static_cast<uint32_t>(count), args.word(2));
        aux_bus.set_s32(bus::source_count, count + 1);
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace output_filter_cpp
