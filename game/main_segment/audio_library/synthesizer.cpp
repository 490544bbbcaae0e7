// The synthesizer's construction and its small driver routines: time conversion, the
// update-record pool, shutdown and the effect entry points.
#include "game/main_segment/audio_library/audio_buses.h"
#include "game/main_segment/audio_library/audio_effects.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/audio_lists.h"
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "game/main_segment/audio_library/resampler.h"
#include "game/main_segment/audio_library/sample_loader.h"
#include "game/main_segment/audio_library/synthesizer.h"

#include <cmath>

#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/physical_voices.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace synthesizer_cpp {

using namespace game::audio_library;

} // namespace synthesizer_cpp
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::kit::guest_f64;

namespace game::audio_library {

// alGlobals is the address of a pointer, not of the record, so one load is needed. The result is 0
// after alClose.
uint32_t current_synth(uint8_t* rdram) {
    return GuestRecord(rdram, alGlobals).u32(0);
}

int32_t rate_time_to_samples(int32_t rate, int32_t micros, double divisor) {
    // Both factors and their product are rounded to single precision before the division is done
    // in double. Keep these steps: computing it all in double could change the last sample.
    const float product = static_cast<float>(rate) * static_cast<float>(micros);
    // The added 0.5 turns the later truncation into rounding to nearest for results from zero up:
    // with a divisor of 1000000, 32000 x 16000 gives 512.5 and then 512. Negative results lean
    // toward zero: -512.7 becomes -512.2 and then -512.
    const float rounded = static_cast<float>(static_cast<double>(product) / divisor + 0.5);
    // trunc.w.s with the invalid-operation trap off yields 2^31 - 1 for NaN and overflow.
    return trelic::truncate_to_word(rounded);
}

} // namespace game::audio_library

namespace synthesizer_cpp {
namespace {

// Calls a filter's parameter routine by guest address with the arguments filter, id, value. The
// value is a raw word, here the address of another filter or 0.
void call_param(uint8_t* rdram, trelic_context* ctx, uint32_t handler, uint32_t filter_address, int32_t id,
                uint32_t value) {
    GuestCall(rdram, ctx).word(filter_address).signed_word(id).word(value).call(handler);
}

// The same call for a routine given as a host function pointer, as with alAuxBusParam and
// alSaveParam.
void call_param(uint8_t* rdram, trelic_context* ctx, trelic_func_t* handler, uint32_t filter_address, int32_t id,
                uint32_t value) {
    GuestCall(rdram, ctx).word(filter_address).signed_word(id).word(value).call(handler);
}

// Here list is the byte offset of a list head within the synthesizer record, not a guest address.
// Two zero links make the list empty.
void clear_link(const GuestRecord& synthesizer, uint32_t list) {
    synthesizer.set_u32(list + al_link::next, 0);
    synthesizer.set_u32(list + al_link::prev, 0);
}

// One physical voice: loader -> resampler -> envelope mixer, the mixer a source of the aux bus.
void build_physical_voice(uint8_t* rdram, trelic_context* ctx, const GuestRecord& synthesizer, uint32_t voice,
                          uint32_t heap, uint32_t aux_bus) {
    // The voice's own address serves as its list link. The free list's head must have been cleared
    // before this, or the voice would be linked to stale addresses.
    GuestCall(rdram, ctx).word(voice).word(synthesizer.field_address(synth::p_free_list)).call(alLink_address);
    const GuestRecord record(rdram, voice);
    // No client owns the voice yet; alSynAllocVoice fills this in when it hands the voice out.
    record.set_u32(pvoice::vvoice, 0);
    // The three filters lie inside the voice record, so their addresses are plain offsets from it.
    // The links set below keep these addresses, which means a built voice must not be moved.
    const uint32_t decoder = voice + pvoice::decoder;
    const uint32_t resampler = voice + pvoice::resampler;
    const uint32_t envmixer = voice + pvoice::envmixer;
    GuestCall(rdram, ctx).word(decoder).word(synthesizer.u32(synth::dma)).word(heap).call(alLoadNew_address);
    // Source links run against the flow of sound: the mixer names the resampler, the resampler
    // names the loader, and the loader has 0 because nothing in the chain comes before it.
    call_param(rdram, ctx, alLoadParam_address, decoder, filter_param::AL_FILTER_SET_SOURCE, 0);
    GuestCall(rdram, ctx).word(resampler).word(heap).call(alResampleNew_address);
    call_param(rdram, ctx, alResampleParam_address, resampler, filter_param::AL_FILTER_SET_SOURCE, decoder);
    GuestCall(rdram, ctx).word(envmixer).word(heap).call(alEnvmixerNew_address);
    call_param(rdram, ctx, alEnvmixerParam_address, envmixer, filter_param::AL_FILTER_SET_SOURCE,
               resampler);
    // Each voice takes one slot of the aux bus's source array, which alSynNew sizes with one word
    // per voice.
    call_param(rdram, ctx, alAuxBusParam, aux_bus, filter_param::AL_FILTER_ADD_SOURCE, envmixer);
    record.set_u32(pvoice::channel_knob, envmixer);
}

} // namespace

// Builds the output chain from its end backwards: save filter, aux bus, main bus, then the voices
// that feed the aux bus. The pool of update records comes last. All the memory comes from the heap
// named in the configuration, in a fixed order of requests.
TRELIC_FUNC void alSynNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord synthesizer(rdram, args.word(0));
    const uint32_t config_address = args.word(1);
    const GuestRecord config(rdram, config_address);
    const uint32_t heap = config.u32(synth_config::heap);
    const int32_t voice_count = config.s32(synth_config::max_pvoices);

    // The player list starts empty and both sample counters start at zero. Update records carry
    // times on this sample clock.
    synthesizer.set_u32(synth::head, 0);
    synthesizer.set_s32(synth::cur_samples, 0);
    synthesizer.set_s32(synth::param_samples, 0);
    synthesizer.set_s32(synth::num_pvoices, voice_count);
    synthesizer.set_s32(synth::output_rate, config.s32(synth_config::output_rate));
    synthesizer.set_s32(synth::max_out_samples, max_out_samples);
    // This must be stored before the voices are built, because build_physical_voice reads it back
    // from the record for each loader.
    synthesizer.set_u32(synth::dma, config.u32(synth_config::dma_new));

    // The save filter is made first but gets its source only near the end, once the main bus and
    // everything behind it are in place.
    const uint32_t save = heap_alloc(rdram, ctx, heap, 1, save_filter::bytes);
    GuestCall(rdram, ctx).word(save).call(alSaveNew);
    synthesizer.set_u32(synth::output_filter, save);

    const uint32_t aux_bus = heap_alloc(rdram, ctx, heap, 1, bus::aux_bytes);
    synthesizer.set_u32(synth::aux_bus, aux_bus);
    synthesizer.set_s32(synth::max_aux_busses, max_aux_busses);
    const uint32_t aux_sources = heap_alloc(rdram, ctx, heap, voice_count, 4);
    GuestCall(rdram, ctx).word(aux_bus).word(aux_sources).signed_word(voice_count).call(alAuxBusNew_address);

    const uint32_t main_bus = heap_alloc(rdram, ctx, heap, 1, bus::main_bytes);
    synthesizer.set_u32(synth::main_bus, main_bus);
    const uint32_t main_sources = heap_alloc(rdram, ctx, heap, voice_count, 4);
    GuestCall(rdram, ctx)
        .word(main_bus)
        .word(main_sources)
        .signed_word(voice_count)
        .call(alMainBusNew_address);

    // With an effect type configured, alSynAllocFX sets up the effect for bus 0. Otherwise the aux
    // bus feeds the main bus directly. alSynGetFXRef later tells the two cases apart by the type
    // of the main bus's first source.
    if (config.u8(synth_config::fx_type) != 0) {
        GuestCall(rdram, ctx)
            .word(synthesizer.address())
            .word(0)
            .word(config_address)
            .word(heap)
            .call(alSynAllocFX_address);
    } else {
        call_param(rdram, ctx, alMainBusParam_address, main_bus, filter_param::AL_FILTER_ADD_SOURCE,
                   aux_bus);
    }

    // All three voice lists must be empty before the loop below links voices into the free list.
    clear_link(synthesizer, synth::p_free_list);
    clear_link(synthesizer, synth::p_alloc_list);
    clear_link(synthesizer, synth::p_lame_list);
    // The voices form one contiguous block, voice i starting at voices + i x pvoice::bytes.
    const uint32_t voices = heap_alloc(rdram, ctx, heap, voice_count, pvoice::bytes);
    for (int32_t i = 0; i < voice_count; ++i) {
        build_physical_voice(rdram, ctx, synthesizer, voices + static_cast<uint32_t>(i) * pvoice::bytes, heap,
                             aux_bus);
    }

    call_param(rdram, ctx, alSaveParam, save, filter_param::AL_FILTER_SET_SOURCE, main_bus);

    const int32_t update_count = config.s32(synth_config::max_updates);
    const uint32_t updates = heap_alloc(rdram, ctx, heap, update_count, al_param::size);
    synthesizer.set_u32(synth::param_list, 0);
    // Each record is pushed on the front, so the pool hands them out from the highest address
    // down. With three 28-byte records at A, the list becomes A+56, A+28, A, 0. A count of 0
    // leaves the pool empty.
    for (int32_t i = 0; i < update_count; ++i) {
        const uint32_t update = updates + static_cast<uint32_t>(i) * al_param::size;
        GuestRecord(rdram, update).set_u32(al_param::next, synthesizer.u32(synth::param_list));
        synthesizer.set_u32(synth::param_list, update);
    }

    synthesizer.set_u32(synth::heap, heap);
}

// Drops the whole player list by clearing its head. The player records, voices, buses and heap
// memory are left as they are.
TRELIC_FUNC void alSynDelete(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    GuestRecord(rdram, Arguments(rdram, ctx).word(0)).set_u32(synth::head, 0);
}

TRELIC_FUNC void alClose(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t globals = Arguments(rdram, ctx).word(0);
    // The test is on the current synthesizer and not on the argument, so closing a second time
    // does nothing.
    if (current_synth(rdram) == 0) {
        return;
    }
    // The address passed in is used as the synthesizer record itself: alSynDelete clears the
    // player list at its start. The pointer at alGlobals is cleared afterwards, and current_synth
    // then returns 0.
    GuestCall(rdram, ctx).word(globals).call(alSynDelete);
    GuestRecord(rdram, alGlobals).set_u32(0, 0);
}

// The output rate comes from the synthesizer passed in, not from the current one, and the divisor
// is read from the game's own data.
TRELIC_FUNC void _timeToSamples(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const int32_t rate = GuestRecord(rdram, args.word(0)).s32(synth::output_rate);
    const int32_t samples = rate_time_to_samples(rate, args.signed_word(1), guest_f64(rdram, time_to_samples_divisor));
    // Clearing the low four bits rounds down to a multiple of 16 samples: 533 becomes 528, 15
    // becomes 0, and -1 becomes -16.
    game::kit::return_signed(ctx, samples & ~0xF);
}

// Pushes the record on the front of the current synthesizer's pool, so it is the next one handed
// out. The record must be off every list, because its next link is overwritten; freeing the pool's
// first record again would make it point to itself.
TRELIC_FUNC void __freeParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t update = Arguments(rdram, ctx).word(0);
    const GuestRecord synthesizer(rdram, current_synth(rdram));
    GuestRecord(rdram, update).set_u32(al_param::next, synthesizer.u32(synth::param_list));
    synthesizer.set_u32(synth::param_list, update);
}

// Pops the first record of the pool. An empty pool gives 0, which callers have to test for before
// they write to the record.
TRELIC_FUNC void __allocParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord synthesizer(rdram, current_synth(rdram));
    const uint32_t update = synthesizer.u32(synth::param_list);
    if (update != 0) {
        const GuestRecord record(rdram, update);
        synthesizer.set_u32(synth::param_list, record.u32(al_param::next));
        // Unhooks the record from the pool; otherwise a queue that takes it in would run on into
        // the free records.
        record.set_u32(al_param::next, 0);
    }
    game::kit::return_unsigned(ctx, update);
}

TRELIC_FUNC void alSynGetFXRef(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord synthesizer(rdram, args.word(0));
    // The low 16 bits of both indexes are read as signed, so 0xFFFF counts as -1. One aux bus is
    // allocated, which makes 0 the bus index that lies within the array.
    const auto bus_index = static_cast<int16_t>(args.word(1));
    const auto fx_index = static_cast<int16_t>(args.word(2));
    const GuestRecord main_bus(rdram, synthesizer.u32(synth::main_bus));
    const uint32_t first_source = GuestRecord(rdram, main_bus.u32(bus::sources)).u32(0);
    uint32_t fx = 0;
    // Without an effect as the main bus's first source there is nothing to refer to, and the
    // result is 0. Otherwise the address is computed within the aux bus record: bus 0 with effect
    // 1 gives aux_bus + bus::fx + 44.
    if (GuestRecord(rdram, first_source).s32(filter::type) == filter_type::effect) {
        fx = synthesizer.u32(synth::aux_bus) + static_cast<uint32_t>(bus_index) * bus::aux_bytes + bus::fx +
             static_cast<uint32_t>(fx_index) * effect::bytes;
    }
    game::kit::return_unsigned(ctx, fx);
}

// Passes a parameter on to the handler stored in the effect record itself. The synthesizer
// argument is not read, and the effect must be a reference that alSynGetFXRef returned as nonzero,
// since the handler's address is loaded from it.
TRELIC_FUNC void alSynSetFXParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t fx = args.word(1);
    const uint32_t handler = GuestRecord(rdram, fx).u32(effect::param_handler);
    // v0 stays as the handler leaves it.
    GuestCall(rdram, ctx).word(fx).signed_word(static_cast<int16_t>(args.word(2))).word(args.word(3)).call(handler);
}

// Two routines of the segment that return at once; nothing calls them.
TRELIC_FUNC void alSynEmptyAD00(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void alSynEmptyB2A0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace synthesizer_cpp
