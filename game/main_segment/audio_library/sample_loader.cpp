// The sample loader's construction, its parameter handler (wave selection and reset)
// and the DMA fetch that every pull goes through.
#include "game/main_segment/audio_library/audio_copy.h"
#include "game/main_segment/audio_library/sample_loader.h"

#include <algorithm>

#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace sample_loader_cpp {

using namespace game::audio_library;

} // namespace sample_loader_cpp
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace sample_loader_cpp {
namespace {

// Keeps the loader record that the pull routines play from. alLoadNew allocates the decoder
// buffers and obtains the DMA routine, after which alLoadParam either selects a wave or rewinds
// the current one. Selecting a wave also installs the pull that matches its format, so a wave has
// to be set before the first pull. The pulls then advance the byte and sample positions in the
// same record, fetch through loader_dma and count loops down with next_loop_pass.
void copy_loop(const GuestRecord& loader, const GuestRecord& loop) {
    loader.set_u32(load_filter::loop_start, loop.u32(al_adpcm_loop::start));
    loader.set_u32(load_filter::loop_end, loop.u32(al_adpcm_loop::end));
    loader.set_s32(load_filter::loop_count, loop.s32(al_adpcm_loop::count));
}

// The zero count is what turns looping off: with a loop end of 0 the pulls' position test succeeds
// for any request, and the count alone keeps them on the plain path.
void clear_loop(const GuestRecord& loader) {
    loader.set_u32(load_filter::loop_start, 0);
    loader.set_u32(load_filter::loop_end, 0);
    loader.set_s32(load_filter::loop_count, 0);
}

// Rewinds the position to the wave's start and sets up the handler and loop for its format. The
// lastsam and first fields are left alone, since returning the decoder to its starting state is
// the job of a reset.
void select_wave(uint8_t* rdram, trelic_context* ctx, const GuestRecord& loader, uint32_t table_address) {
    const GuestRecord table(rdram, table_address);
    loader.set_u32(load_filter::table, table_address);
    loader.set_u32(load_filter::memin, table.u32(al_wave_table::base));
    loader.set_s32(load_filter::sample, 0);
    const uint8_t type = table.u8(al_wave_table::type);
    const uint32_t loop_address = table.u32(al_wave_table::loop);
    if (type == al_wave_table::type_adpcm) {
        loader.set_u32(filter::handler, alAdpcmPull_address);
        // Only whole frames can be decoded: a partial frame at the end is dropped.
        const int32_t len = table.s32(al_wave_table::len);
        // The shortened length is written into the wave table itself, so 100 bytes become 99 and
        // selecting the wave again changes nothing. The ADPCM pull relies on this to measure any
        // overrun in whole frames.
        table.set_s32(al_wave_table::len, (len / adpcm_frame_bytes) * adpcm_frame_bytes);
        const GuestRecord book(rdram, table.u32(al_wave_table::book));
        // The 16 serves here as bytes: eight 16-bit coefficients for each order of each predictor.
        // Order 2 with 4 predictors gives 128 bytes.
        loader.set_s32(load_filter::book_size,
                       book.s32(al_adpcm_book::order) * adpcm_frame_samples * book.s32(al_adpcm_book::npredictors));
        if (loop_address != 0) {
            const GuestRecord loop(rdram, loop_address);
            copy_loop(loader, loop);
            // Resuming at the loop start needs the decoder's history at that point, so it is
            // copied to the buffer _decodeChunk names in its loop command. Raw waves have no such
            // history.
            GuestCall(rdram, ctx)
                .word(loop.field_address(al_adpcm_loop::state))
                .word(loader.u32(load_filter::lstate))
                .signed_word(decoder_state_bytes)
                .call(alCopy_address);
        } else {
            clear_loop(loader);
        }
    } else if (type == al_wave_table::type_raw16) {
        loader.set_u32(filter::handler, alRaw16Pull_address);
        if (loop_address != 0) {
            copy_loop(loader, GuestRecord(rdram, loop_address));
        } else {
            clear_loop(loader);
        }
    }
}

// Rewinds the selected wave without choosing it again: the decoder fields are reset even when no
// wave is set, the position only when there is one.
void reset_loader(uint8_t* rdram, const GuestRecord& loader) {
    loader.set_s32(load_filter::lastsam, 0);
    loader.set_s32(load_filter::first, 1);
    loader.set_s32(load_filter::sample, 0);
    const uint32_t table_address = loader.u32(load_filter::table);
    if (table_address == 0) {
        return;
    }
    const GuestRecord table(rdram, table_address);
    loader.set_u32(load_filter::memin, table.u32(al_wave_table::base));
    const uint8_t type = table.u8(al_wave_table::type);
    const uint32_t loop_address = table.u32(al_wave_table::loop);
    if ((type == al_wave_table::type_adpcm || type == al_wave_table::type_raw16) && loop_address != 0) {
        // The pulls count this field down, so it has to be refilled from the wave. They never
        // change the loop's start and end, which therefore need no refresh.
        loader.set_s32(load_filter::loop_count, GuestRecord(rdram, loop_address).s32(al_adpcm_loop::count));
    }
}

} // namespace
} // namespace sample_loader_cpp

namespace game::audio_library {

// The routine's address and its state word both come from the record, where alLoadNew put them.
// The returned address need not be 8-byte aligned, so callers split off its low three bits.
uint32_t loader_dma(uint8_t* rdram, trelic_context* ctx, uint32_t loader_address, uint32_t memin, int32_t count) {
    const GuestRecord loader(rdram, loader_address);
    return GuestCall(rdram, ctx)
        .word(memin)
        .signed_word(count)
        .word(loader.u32(load_filter::dma_state))
        .call(loader.u32(load_filter::dma))
        .v0;
}

// With 100 samples due and a loop of 40, successive calls return 40, 40 and 20, and a count of 3
// falls to 0. An empty loop returns 0, which callers must treat as a stop.
int32_t next_loop_pass(uint8_t* rdram, uint32_t loader_address, int32_t out_count, uint32_t loop_length) {
    const GuestRecord loader(rdram, loader_address);
    const int32_t count = loader.s32(load_filter::loop_count);
    if (count != -1 && count != 0) {
        loader.set_s32(load_filter::loop_count, count - 1);
    }
    return static_cast<int32_t>(std::min(static_cast<uint32_t>(out_count), loop_length));
}

} // namespace game::audio_library

namespace sample_loader_cpp {

TRELIC_FUNC void alLoadNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t loader_address = args.word(0);
    const uint32_t dma_new = args.word(1);
    const uint32_t heap = args.word(2);
    const GuestRecord loader(rdram, loader_address);
    GuestCall(rdram, ctx)
        .word(loader_address)
        .word(alAdpcmPull_address)
        .word(alLoadParam_address)
        .signed_word(filter_type::sample_loader)
        .call(alFilterNew);
    loader.set_u32(load_filter::state, heap_alloc(rdram, ctx, heap, 1, decoder_state_bytes));
    loader.set_u32(load_filter::lstate, heap_alloc(rdram, ctx, heap, 1, decoder_state_bytes));
    // The routine gets the address of the state field so that it can fill it in, and returns the
    // fetch routine that loader_dma later calls with that state.
    const uint32_t dma = GuestCall(rdram, ctx).word(loader.field_address(load_filter::dma_state)).call(dma_new).v0;
    loader.set_u32(load_filter::dma, dma);
    loader.set_s32(load_filter::lastsam, 0);
    loader.set_s32(load_filter::first, 1);
    loader.set_s32(load_filter::memin, 0);
}

TRELIC_FUNC void alLoadParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord loader(rdram, args.word(0));
    switch (args.signed_word(1)) {
    case filter_param::AL_FILTER_RESET:
        reset_loader(rdram, loader);
        break;
    case filter_param::AL_FILTER_SET_WAVETABLE:
        select_wave(rdram, ctx, loader, args.word(2));
        break;
    // Other ids, such as the START that the resampler passes on, are accepted without effect; the
    // loader has no source to forward them to.
    default:
        break;
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace sample_loader_cpp
