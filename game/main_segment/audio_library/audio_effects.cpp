// The effect's construction from a parameter table, its attachment to a bus, its two
// parameter handlers and the low-pass coefficient set-up.
#include "game/main_segment/audio_library/audio_effects.h"

#include <algorithm>

#include "game/main_segment/audio_library/audio_buses.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/resampler.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/library_remnants.h"
#include "qev/translated_function.h"

namespace audio_effects_cpp {
namespace {

using game::kit::GuestCall;
using game::kit::GuestRecord;
using namespace game::audio_library;
using game::kit::guest_f64;

// Picks the guest address of the table alFxNew reads. Type 6 takes the address from the
// configuration itself, so custom_fx must then point to a table of the same layout; 0 and values
// above 6 fall back to the default table.
uint32_t parameter_table(uint8_t* rdram, uint32_t config_address) {
    const GuestRecord config(rdram, config_address);
    switch (config.u8(synth_config::fx_type)) {
    case 1: return effect_data::table_type_1;
    case 2: return effect_data::table_type_2;
    case 3: return effect_data::table_type_3;
    case 4: return effect_data::table_type_4;
    case 5: return effect_data::table_type_5;
    case 6: return config.u32(synth_config::custom_fx);
    default: return effect_data::table_default;
    }
}

/// Modulation rate per output sample for a rate in thousandths of a cycle per second.
float chorus_rate(int32_t rate, int32_t output_rate) {
    const float per_second = static_cast<float>(rate) / 1000.0f;
    // A rate of 500 at 32000 samples per second gives 0.5 * 2 / 32000 = 0.00003125.
    return static_cast<float>(static_cast<double>(per_second) * 2.0 / static_cast<double>(output_rate));
}

/// Modulation depth in samples of tap movement, scaled by the game's constant.
float chorus_depth(int32_t depth, double scale, uint32_t tap_span) {
    // The depth is divided by the scale first and then multiplied by the distance between the
    // taps, so the same depth moves a wider section further.
    return static_cast<float>(static_cast<double>(static_cast<float>(depth)) / scale *
                              static_cast<double>(tap_span));
}

void set_up_low_pass(uint8_t* rdram, trelic_context* ctx, uint32_t low_pass) {
    GuestCall(rdram, ctx).word(low_pass).call(_init_lpfilter);
}

} // namespace

// _init_lpfilter(lp): gain, coefficients and first use from the cut-off.
TRELIC_FUNC void _init_lpfilter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord lp(rdram, args.word(0));
    // Halves the 15-bit cut-off into a scale where 0x4000 is 1.0: an fc of 20480 becomes 10240.
    // The product stays within 32 bits for any 16-bit fc.
    const int32_t cutoff = (static_cast<int32_t>(lp.s16(low_pass_record::fc)) * 0x4000) >> 15;
    // Gain and cut-off add up to 0x4000, so the 10240 above leaves a gain of 6144.
    lp.set_u16(low_pass_record::fgain, static_cast<uint16_t>(0x4000 - cutoff));
    // Set on each run, so changing the cut-off later also marks the filter as being at its first
    // use again.
    lp.set_s32(low_pass_record::first, 1);
    for (uint32_t i = 0; i < 8; ++i) {
        lp.set_u16(low_pass_record::fccoef + 2 * i, 0);
    }
    lp.set_u16(low_pass_record::fccoef + 2 * 8, static_cast<uint16_t>(cutoff));
    // From index 8 on, the table holds rising powers of the cut-off fraction. For 10240 the
    // fraction is 0.625, so entries 8, 9 and 10 are 10240, 6400 and 4000.
    const double fraction = static_cast<double>(cutoff) / 16384.0;
    double power = fraction;
    for (uint32_t i = 9; i < low_pass_record::coefficient_count; ++i) {
        // Multiplied before the store, so entry 9 gets the square. The running power stays a
        // double, which keeps the truncation of one entry out of the next.
        power *= fraction;
        lp.set_u16(low_pass_record::fccoef + 2 * i, static_cast<uint16_t>(trelic::truncate_to_word(power * 16384.0)));
    }
}

// alFxNew(fx, config, heap): builds the effect from the parameter table the
// configuration's effect type selects.
TRELIC_FUNC void alFxNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord fx(rdram, args.word(0));
    const uint32_t config = args.word(1);
    const uint32_t heap = args.word(2);

    // The pull handler is passed as 0 and filled in just below, after the call has set up the
    // filter.
    GuestCall(rdram, ctx)
        .word(fx.address())
        .word(0)
        .word(alFxParam_address)
        .signed_word(fx_record::filter_type)
        .call(alFilterNew);
    fx.set_u32(filter::handler, alFxPull_address);
    fx.set_u32(fx_record::paramHdl, alFxParamHdl_address);

    const GuestRecord table(rdram, parameter_table(rdram, config));
    uint32_t word = 0;
    // Each call consumes one table word, so the order of calls is the table's layout: section
    // count, length, then eight words per section (input, output, fbcoef, ffcoef, gain, rate,
    // depth, cut-off). Section 1 thus starts at word 10. Adding, dropping or reordering a read
    // shifts everything after it.
    auto next_word = [&]() { return table.s32(4 * word++); };
    // Only the low 8 bits count, so a table can describe at most 255 sections.
    const auto section_count = static_cast<uint8_t>(next_word());
    const int32_t length = next_word();
    fx.set_u8(fx_record::section_count, section_count);
    fx.set_s32(fx_record::length, length);

    const uint32_t delays = heap_alloc(rdram, ctx, heap, section_count, delay_record::size);
    fx.set_u32(fx_record::delay, delays);
    // The length counts 16-bit samples, hence two bytes each. `base` marks the start of the line
    // and `input`, set to the same address, the position where it begins.
    const uint32_t base = heap_alloc(rdram, ctx, heap, length, 2);
    fx.set_u32(fx_record::base, base);
    fx.set_u32(fx_record::input, base);
    // The whole line, whatever its length: a 16-bit counter could not reach past 65535.
    const GuestRecord line(rdram, base);
    for (int32_t i = 0; i < length; ++i) {
        line.set_u16(2u * static_cast<uint32_t>(i), 0);
    }

    const int32_t output_rate = GuestRecord(rdram, config).s32(synth_config::output_rate);
    for (uint16_t i = 0; i < section_count; ++i) {
        const GuestRecord delay(rdram, delays + delay_record::size * i);
        delay.set_u32(delay_record::input, static_cast<uint32_t>(next_word()));
        delay.set_u32(delay_record::output, static_cast<uint32_t>(next_word()));
        delay.set_u16(delay_record::fbcoef, static_cast<uint16_t>(next_word()));
        delay.set_u16(delay_record::ffcoef, static_cast<uint16_t>(next_word()));
        delay.set_u16(delay_record::gain, static_cast<uint16_t>(next_word()));

        const int32_t rate = next_word();
        // A rate of 0 means no modulation: the section gets no resampler and its rs pointer is set
        // to 0.
        if (rate != 0) {
            const int32_t depth = next_word();
            // The difference is unsigned, so a table must place the output tap at or beyond the
            // input tap.
            const uint32_t tap_span = delay.u32(delay_record::output) - delay.u32(delay_record::input);
            delay.set_f32(delay_record::rsinc, chorus_rate(rate, output_rate));
            delay.set_f32(delay_record::rsgain,
                          chorus_depth(depth, guest_f64(rdram, effect_data::construction_depth_scale), tap_span));
            delay.set_f32(delay_record::rsval, 1.0f);
            delay.set_s32(delay_record::rsdelta, 0);
            // Two blocks come from the heap, the resampler record and then the state it points to.
            // Neither is given back here, so both must last as long as the effect.
            const GuestRecord resampler(rdram, heap_alloc(rdram, ctx, heap, 1, chorus_resampler_bytes));
            delay.set_u32(delay_record::rs, resampler.address());
            resampler.set_u32(resampler::state, heap_alloc(rdram, ctx, heap, 1, chorus_resampler_state_bytes));
            resampler.set_f32(resampler::delta, 0.0f);
            resampler.set_s32(resampler::first, 1);
        } else {
            delay.set_u32(delay_record::rs, 0);
            ++word; // the depth word of a section without modulation
        }

        const int32_t cutoff = next_word();
        // A cut-off of 0 leaves lp at 0. alFxParamHdl does not create a filter later, so a section
        // that should ever have a low pass needs a nonzero cut-off in its table.
        if (cutoff != 0) {
            const GuestRecord lp(rdram, heap_alloc(rdram, ctx, heap, 1, low_pass_record::size));
            delay.set_u32(delay_record::lp, lp.address());
            lp.set_u32(low_pass_record::fstate, heap_alloc(rdram, ctx, heap, 1, low_pass_record::state_bytes));
            // Must be stored before the set-up call, which derives the gain and all coefficients
            // from it.
            lp.set_u16(low_pass_record::fc, static_cast<uint16_t>(cutoff));
            set_up_low_pass(rdram, ctx, lp.address());
        } else {
            delay.set_u32(delay_record::lp, 0);
        }
    }
}

// alSynAllocFX(synth, bus, config, heap): builds the effect of an aux bus, feeds it from
// that bus and makes it a source of the main bus. Returns the effect.
TRELIC_FUNC void alSynAllocFX(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord synthesizer(rdram, args.word(0));
    // Only the low 16 bits of the argument count, taken as signed. The index is not checked, so it
    // has to name an existing aux bus.
    const auto bus_index = static_cast<int16_t>(args.word(1));
    const uint32_t aux_bus = synthesizer.u32(synth::aux_bus) + bus::aux_bytes * static_cast<uint32_t>(bus_index);
    // The effect lives inside its aux bus record, so it is not allocated and its address follows
    // from the bus index.
    const uint32_t fx = aux_bus + bus::fx;

    // The effect is built before it is connected, because the next call writes the source into the
    // filter that alFxNew sets up. Sound then runs from the aux bus through the effect into the
    // main bus.
    GuestCall(rdram, ctx).word(fx).word(args.word(2)).word(args.word(3)).call(alFxNew);
    GuestCall(rdram, ctx).word(fx).signed_word(filter_param::AL_FILTER_SET_SOURCE).word(aux_bus).call(alFxParam);
    GuestCall(rdram, ctx)
        .word(synthesizer.u32(synth::main_bus))
        .signed_word(filter_param::AL_FILTER_ADD_SOURCE)
        .word(fx)
        .call(alMainBusParam);
    game::kit::return_unsigned(ctx, fx);
}

// alFxParamHdl(fx, id, value pointer): changes one field of one section; ids come in
// groups of eight per section from id 2.
TRELIC_FUNC void alFxParamHdl(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord fx(rdram, args.word(0));
    const int32_t id = args.signed_word(1);
    // The third argument is the address of the value, not the value, and a full 32-bit word is
    // read there.
    const int32_t value = GuestRecord(rdram, args.word(2)).s32(0);
    // Ids match the word positions in the construction table: id 14 gives (14 - 2) / 8 = section 1
    // and 12 & 7 = parameter 4, its gain.
    const int32_t section = (id - 2) / 8;
    const int32_t parameter = (id - 2) & 7;

    // MENDED: an id naming no section would write outside the section array.
    if (section < 0 || section >= fx.u8(fx_record::section_count)) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const GuestRecord delay(rdram, fx.u32(fx_record::delay) + delay_record::size * static_cast<uint32_t>(section));
    switch (parameter) {
    // Taps are rounded down to a multiple of 8, so 325 is stored as 320; alFxNew stores the
    // table's values unrounded. Moving a tap does not update rsgain, which is worked out from the
    // tap distance when parameter 6 arrives, so send the depth after the taps.
    case 0: delay.set_u32(delay_record::input, static_cast<uint32_t>(value) & ~7u); break;
    case 1: delay.set_u32(delay_record::output, static_cast<uint32_t>(value) & ~7u); break;
    case 2: delay.set_u16(delay_record::fbcoef, static_cast<uint16_t>(value)); break;
    case 3: delay.set_u16(delay_record::ffcoef, static_cast<uint16_t>(value)); break;
    case 4: delay.set_u16(delay_record::gain, static_cast<uint16_t>(value)); break;
    case 5: {
        // No configuration is at hand here, so the output rate comes from the current synthesizer,
        // which must already be set up.
        const int32_t output_rate = GuestRecord(rdram, current_synth(rdram)).s32(synth::output_rate);
        delay.set_f32(delay_record::rsinc, chorus_rate(value, output_rate));
        break;
    }
    case 6: {
        const uint32_t tap_span = delay.u32(delay_record::output) - delay.u32(delay_record::input);
        // Uses its own scale constant, separate from the one alFxNew reads, so a depth sent here
        // need not give the same rsgain as that number in a table.
        delay.set_f32(delay_record::rsgain,
                      chorus_depth(value, guest_f64(rdram, effect_data::parameter_depth_scale), tap_span));
        break;
    }
    // The mask limits the parameter to 0 to 7, so this case is parameter 7, the cut-off. It is
    // ignored for a section built without a low pass.
    default: {
        const uint32_t low_pass = delay.u32(delay_record::lp);
        if (low_pass != 0) {
            GuestRecord(rdram, low_pass).set_u16(low_pass_record::fc, static_cast<uint16_t>(value));
            set_up_low_pass(rdram, ctx, low_pass);
        }
        break;
    }
    }
    game::kit::return_signed(ctx, 0);
}

// alFxParam(filter, id, value): the effect filter's setParam; only the source is settable.
TRELIC_FUNC void alFxParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Stores the source address without pulling or checking it; other ids change nothing, and the
    // result is 0 either way.
    if (args.signed_word(1) == filter_param::AL_FILTER_SET_SOURCE) {
        GuestRecord(rdram, args.word(0)).set_u32(filter::source, args.word(2));
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace audio_effects_cpp

