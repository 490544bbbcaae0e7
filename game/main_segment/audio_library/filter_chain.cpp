// The filter protocol's calls through guest handler addresses, and the save filter's
// constructor and parameter handler.
#include "game/main_segment/audio_library/filter_chain.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace filter_chain_cpp {

using namespace game::audio_library;

} // namespace filter_chain_cpp
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace game::audio_library {

uint32_t pull_filter(uint8_t* rdram, trelic_context* ctx, uint32_t filter_address, uint32_t outp, int32_t out_count,
                     int32_t sample_offset, uint32_t cmd) {
    // The handler is looked up in the record at each call, so the caller need not know the
    // filter's kind. Pull handlers all receive the same five arguments in this order.
    const uint32_t handler = GuestRecord(rdram, filter_address).u32(filter::handler);
    return GuestCall(rdram, ctx)
        .word(filter_address)
        .word(outp)
        .signed_word(out_count)
        .signed_word(sample_offset)
        .word(cmd)
        .call(handler)
        .v0;
}

// The value travels as a raw 32-bit word whose meaning depends on the id, and the handler's own
// result is passed back.
uint32_t set_filter_param(uint8_t* rdram, trelic_context* ctx, uint32_t filter_address, int32_t id, uint32_t value) {
    const uint32_t handler = GuestRecord(rdram, filter_address).u32(filter::set_param);
    return GuestCall(rdram, ctx).word(filter_address).signed_word(id).word(value).call(handler).v0;
}

void set_source_param(uint8_t* rdram, trelic_context* ctx, uint32_t filter_address, int32_t id, uint32_t value) {
    const uint32_t source = GuestRecord(rdram, filter_address).u32(filter::source);
    // A source of 0 ends the chain, and the parameter is then dropped without a call.
    if (source != 0) {
        set_filter_param(rdram, ctx, source, id, value);
    }
}

} // namespace game::audio_library

namespace filter_chain_cpp {

TRELIC_FUNC void alSaveNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t save = Arguments(rdram, ctx).word(0);
    // The common filter record is set up first, with the pull and parameter handlers that later
    // calls go through; the save filter's own fields follow.
    GuestCall(rdram, ctx)
        .word(save)
        .word(alSavePull_address)
        .word(alSaveParam_address)
        .signed_word(filter_type::save)
        .call(alFilterNew);
    const GuestRecord record(rdram, save);
    // The output address stays 0 until AL_FILTER_SET_DRAM supplies one.
    record.set_u32(save_filter::dramout, 0);
    record.set_s32(save_filter::first, 1);
}

// Handles two ids, storing the value as given. Other ids change nothing and are not passed on to
// the source, and the result is 0 in every case.
TRELIC_FUNC void alSaveParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord save(rdram, args.word(0));
    switch (args.signed_word(1)) {
    case filter_param::AL_FILTER_SET_SOURCE:
        save.set_u32(filter::source, args.word(2));
        break;
    case filter_param::AL_FILTER_SET_DRAM:
        save.set_u32(save_filter::dramout, args.word(2));
        break;
    default:
        break;
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace filter_chain_cpp
