/*
 * Sets up the main and aux bus filters, collects their sources and runs the aux bus's share of the
 * command list. Both constructors go through one helper, which registers the pull and parameter
 * handlers with alFilterNew and then starts an empty source list over an array the caller
 * supplies. Construction has to come first, because adding a source relies on the count and
 * capacity stored there. Pulling the aux bus then walks that list in order and passes the command
 * pointer from one source to the next.
 */
#include "game/main_segment/audio_library/audio_buses.h"

#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/library_remnants.h"
#include "qev/translated_function.h"

namespace audio_buses_cpp {
namespace {

using game::kit::GuestRecord;
using namespace game::audio_library;

// `pull` and `set_param` are guest addresses, not host pointers. The source array is not copied,
// so it must stay in place as long as the bus is used; `capacity` counts its 4-byte slots.
void construct_bus(uint8_t* rdram, trelic_context* ctx, uint32_t pull, uint32_t set_param, int32_t type) {
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord bus_record(rdram, args.word(0));
    const uint32_t sources = args.word(1);
    const int32_t capacity = args.signed_word(2);
    game::kit::GuestCall(rdram, ctx)
        .word(bus_record.address())
        .word(pull)
        .word(set_param)
        .signed_word(type)
        .call(alFilterNew);
    bus_record.set_s32(bus::source_count, 0);
    bus_record.set_s32(bus::max_sources, capacity);
    bus_record.set_u32(bus::sources, sources);
}

} // namespace

// alMainBusNew(bus, source array, capacity)
TRELIC_FUNC void alMainBusNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    construct_bus(rdram, ctx, alMainBusPull_address, alMainBusParam_address, filter_type::main_bus);
}

// alAuxBusNew(bus, source array, capacity)
TRELIC_FUNC void alAuxBusNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    construct_bus(rdram, ctx, alAuxBusPull_address, alAuxBusParam_address, filter_type::aux_bus);
}

// alMainBusParam(bus, id, value): only AL_FILTER_ADD_SOURCE does anything.
TRELIC_FUNC void alMainBusParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord bus_record(rdram, args.word(0));
    if (args.signed_word(1) == filter_param::AL_FILTER_ADD_SOURCE) {
        // With a capacity of 4, a count of 3 stores the source at byte 12 and becomes 4; the next
        // source is not added. The routine returns 0 in both cases.
        const int32_t count = bus_record.s32(bus::source_count);
        // MENDED: a full array keeps its sources rather than writing past its end.
        if (count >= 0 && count < bus_record.s32(bus::max_sources)) {
            GuestRecord(rdram, bus_record.u32(bus::sources)).set_u32(4u * static_cast<uint32_t>(count), args.word(2));
            bus_record.set_s32(bus::source_count, count + 1);
        }
    }
    game::kit::return_signed(ctx, 0);
}

// alAuxBusPull(bus, outp, count, offset, cmd): clears the aux buffers, then every
// envelope mixer mixes its voice into them and into the main buffers.
TRELIC_FUNC void alAuxBusPull(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord bus_record(rdram, args.word(0));
    const uint32_t outp = args.word(1);
    const int32_t count = args.signed_word(2);
    const int32_t sample_offset = args.signed_word(3);
    uint32_t cmd = args.word(4);

    // Samples are 16 bits wide, so a count of 160 clears 320 bytes per buffer.
    const uint32_t count_bytes = 2u * static_cast<uint32_t>(count);
    cmd = write_clearbuff(rdram, cmd, dmem::AL_AUX_L_OUT, count_bytes);
    cmd = write_clearbuff(rdram, cmd, dmem::AL_AUX_R_OUT, count_bytes);
    const GuestRecord sources(rdram, bus_record.u32(bus::sources));
    for (int32_t i = 0; i < bus_record.s32(bus::source_count); ++i) {
        // Each source appends its commands and returns the new end of the list; dropping that
        // result would make the next source overwrite them.
        cmd = pull_filter(rdram, ctx, sources.u32(4u * static_cast<uint32_t>(i)), outp, count, sample_offset, cmd);
    }
    game::kit::return_unsigned(ctx, cmd);
}

} // namespace audio_buses_cpp

