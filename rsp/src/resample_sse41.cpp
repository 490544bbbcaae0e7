// The resample steps in SSE4.1 registers, eight lanes at once. The arithmetic is
// the scalar form's: every 48-bit accumulator value is held as a 32-bit top (bits
// 16 up) and a 16-bit bottom, which is exact because no position, address or
// output sum of a step reaches 2^47, so the accumulator never wraps.
#include "resample_lanes.h"

#if defined(__x86_64__)
#include "dmem_lanes.h"

namespace rsp::audio::resample_lanes {

namespace {

using dmem_lanes::clamp_low;

/// A product or sum of the lane arithmetic split at bit 16: floor(value / 65536) and value mod 65536.
struct Split {
    int32_t high;
    int32_t low;
};

Split split(int64_t value) { return {static_cast<int32_t>(value >> 16), static_cast<int32_t>(value & 0xFFFF)}; }

/// The per-lane terms of one command, as the steps use them. Four-lane vectors
/// come in pairs: lanes 0..3, then 4..7.
struct LaneTerms {
    __m128i unit[2];                      // C50, signed
    __m128i first_high[2], first_low[2];  // E x step: the first step's advance
    __m128i later_high[2], later_low[2];  // D x step: every later step's advance
    __m128i offset_high[2], offset_low[2]; // unsigned C50 x C60[0]: the fraction's offset
    __m128i history_high, history_low;    // unsigned C50 x history start, eight lanes
    __m128i table_low;                    // unsigned C50 x 0x0C0, bottom 16 bits (its top stays in 0..191)
    __m128i sample_stride, row_stride;    // C60[2], C60[4] in every lane
    __m128i selectors[4][2];              // unsigned
    bool plain_selectors = true;          // each result goes back to its own lane
};

RSP_LANES_SSE41_INLINE __m128i four_lanes(const int32_t* values) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
}

RSP_LANES_SSE41_INLINE void put_lanes(__m128i (&target)[2], const int32_t (&values)[8]) {
    target[0] = four_lanes(values);
    target[1] = four_lanes(values + 4);
}

RSP_LANES_SSE41 LaneTerms lane_terms(const StepConstants& constants, const StepRun& run) {
    int32_t unit[8], first_high[8], first_low[8], later_high[8], later_low[8], offset_high[8], offset_low[8];
    alignas(16) int16_t history_high[8], history_low[8], table_low[8];
    LaneTerms terms;
    for (int i = 0; i < 8; ++i) {
        unit[i] = constants.unit[i];
        const int64_t unsigned_unit = static_cast<uint16_t>(constants.unit[i]);
        const Split first = split(constants.first[i] * run.step);
        const Split later = split(constants.step[i] * run.step);
        const Split offset = split(unsigned_unit * constants.address[fraction_offset_lane]);
        const Split history = split(unsigned_unit * run.history_start);
        first_high[i] = first.high;
        first_low[i] = first.low;
        later_high[i] = later.high;
        later_low[i] = later.low;
        offset_high[i] = offset.high;
        offset_low[i] = offset.low;
        history_high[i] = static_cast<int16_t>(history.high);
        history_low[i] = static_cast<int16_t>(history.low);
        table_low[i] = static_cast<int16_t>(unsigned_unit * dmem_resample_table);
    }
    put_lanes(terms.unit, unit);
    put_lanes(terms.first_high, first_high);
    put_lanes(terms.first_low, first_low);
    put_lanes(terms.later_high, later_high);
    put_lanes(terms.later_low, later_low);
    put_lanes(terms.offset_high, offset_high);
    put_lanes(terms.offset_low, offset_low);
    terms.history_high = _mm_load_si128(reinterpret_cast<const __m128i*>(history_high));
    terms.history_low = _mm_load_si128(reinterpret_cast<const __m128i*>(history_low));
    terms.table_low = _mm_load_si128(reinterpret_cast<const __m128i*>(table_low));
    terms.sample_stride = _mm_set1_epi16(constants.address[sample_stride_lane]);
    terms.row_stride = _mm_set1_epi16(constants.address[row_stride_lane]);
    __m128i differs = _mm_setzero_si128();
    for (int j = 0; j < 4; ++j) {
        const auto selector = _mm_loadu_si128(reinterpret_cast<const __m128i*>(constants.selectors[j].data()));
        terms.selectors[j][0] = _mm_cvtepu16_epi32(selector);
        terms.selectors[j][1] = _mm_cvtepu16_epi32(_mm_srli_si128(selector, 8));
        // Plain: 1 in lanes j and j + 4, 0 elsewhere.
        const __m128i plain = _mm_set1_epi64x(1ll << (16 * j));
        differs = _mm_or_si128(differs, _mm_xor_si128(selector, plain));
    }
    terms.plain_selectors = _mm_testz_si128(differs, differs);
    return terms;
}

/// Steps whose positions are placed ahead of their reads.
constexpr uint32_t block_steps = 32;

/// Eight lane positions, 16-bit lanes.
struct PlacedLanes {
    __m128i integer;
    __m128i fraction;
    __m128i input;
    __m128i row;
};

/// The sum of two split values pinned as a lane reads its low slice, 16-bit lanes:
/// both tops lie in -32768..32766, so adding the carry cannot wrap, and the top
/// sum left the 16-bit range exactly where the saturating and the wrapping add differ.
RSP_LANES_SSE41_INLINE __m128i clamp_low_of_sum(__m128i a_high, __m128i a_low, __m128i b_high, __m128i b_low) {
    const __m128i low = _mm_add_epi16(a_low, b_low);
    const __m128i no_carry = _mm_cmpeq_epi16(_mm_max_epu16(low, a_low), low); // all ones: 0, none: -1
    const __m128i b_with_carry = _mm_add_epi16(b_high, _mm_add_epi16(no_carry, _mm_set1_epi16(1)));
    const __m128i saturated = _mm_adds_epi16(a_high, b_with_carry);
    const __m128i in_range = _mm_cmpeq_epi16(saturated, _mm_add_epi16(a_high, b_with_carry));
    const __m128i pinned = _mm_cmpgt_epi16(saturated, _mm_setzero_si128());
    return _mm_blendv_epi8(pinned, low, in_range);
}

/// The eight lanes of a step at C50 x (integer, fraction) + advance, as `place_lane` puts each.
RSP_LANES_SSE41_INLINE PlacedLanes place_lanes(const LaneTerms& terms, int16_t integer, uint16_t fraction,
                                               const __m128i (&advance_high)[2], const __m128i (&advance_low)[2]) {
    const __m128i whole = _mm_set1_epi32(integer);
    const __m128i part = _mm_set1_epi32(fraction);
    const __m128i bottom = _mm_set1_epi32(0xFFFF);
    __m128i top[2], fractions[2];
#pragma GCC unroll 8
    for (int h = 0; h < 2; ++h) {
        // Position = (C50 x integer) << 16 + C50 x fraction + advance; both products fit 32 bits.
        const __m128i whole_product = _mm_mullo_epi32(terms.unit[h], whole);
        const __m128i part_product = _mm_mullo_epi32(terms.unit[h], part);
        __m128i low = _mm_add_epi32(_mm_and_si128(part_product, bottom), advance_low[h]);
        __m128i high = _mm_add_epi32(_mm_add_epi32(whole_product, _mm_srai_epi32(part_product, 16)), advance_high[h]);
        high = _mm_add_epi32(high, _mm_srli_epi32(low, 16));
        low = _mm_and_si128(low, bottom);
        top[h] = high;
        const __m128i offset_low = _mm_add_epi32(low, terms.offset_low[h]);
        const __m128i offset_high =
            _mm_add_epi32(_mm_add_epi32(high, terms.offset_high[h]), _mm_srli_epi32(offset_low, 16));
        fractions[h] = clamp_low(offset_high, offset_low);
    }
    PlacedLanes lanes;
    lanes.integer = _mm_packs_epi32(top[0], top[1]);
    lanes.fraction = _mm_packus_epi32(fractions[0], fractions[1]);
    // Unsigned integer x sample stride, split at bit 16: the signed high product,
    // plus the stride where the integer's sign bit was set.
    const __m128i stride_low = _mm_mullo_epi16(lanes.integer, terms.sample_stride);
    const __m128i stride_high = _mm_add_epi16(_mm_mulhi_epi16(lanes.integer, terms.sample_stride),
                                              _mm_and_si128(_mm_srai_epi16(lanes.integer, 15), terms.sample_stride));
    lanes.input = clamp_low_of_sum(terms.history_high, terms.history_low, stride_high, stride_low);
    const __m128i row = _mm_srli_epi16(lanes.fraction, row_shift);
    lanes.row = _mm_add_epi16(_mm_mullo_epi16(row, terms.row_stride), terms.table_low);
    return lanes;
}

/// Four samples times four coefficients per lane, products rounded and summed
/// in pairs with saturation, as `interpolate` does.
RSP_LANES_SSE41_INLINE __m128i combine_products(const __m128i (&samples)[8], const __m128i (&coefficients)[8]) {
    __m128i products[4];
#pragma GCC unroll 8
    for (int pair = 0; pair < 4; ++pair) {
        products[pair] = dmem_lanes::fractional_multiply(_mm_unpacklo_epi64(samples[2 * pair], samples[2 * pair + 1]),
                                                         _mm_unpacklo_epi64(coefficients[2 * pair],
                                                                            coefficients[2 * pair + 1]));
    }
    const __m128i lanes_0_to_3 = _mm_hadds_epi16(products[0], products[1]);
    const __m128i lanes_4_to_7 = _mm_hadds_epi16(products[2], products[3]);
    return _mm_hadds_epi16(lanes_0_to_3, lanes_4_to_7);
}

/// Where one step reads: the windows of its samples and of its coefficient rows.
struct StepWindows {
    dmem_lanes::Windows samples;
    dmem_lanes::Windows coefficients;
};

/// Where a lane's reads run past the end of DMEM: every window read on its own.
[[gnu::noinline]] RSP_LANES_SSE41 __m128i interpolate_wrapping(const State& state, const StepWindows& step) {
    __m128i samples[8], coefficients[8];
    for (int i = 0; i < 8; ++i) {
        samples[i] = dmem_lanes::load_four(state, dmem_lanes::window_address(step.samples, i));
        coefficients[i] = dmem_lanes::load_four(state, dmem_lanes::window_address(step.coefficients, i));
    }
    return combine_products(samples, coefficients);
}

RSP_LANES_SSE41_INLINE __m128i interpolate_lanes(const State& state, const StepWindows& step) {
    __m128i samples[8], coefficients[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        samples[i] = dmem_lanes::window_at(state, step.samples, i);
        coefficients[i] = dmem_lanes::window_at(state, step.coefficients, i);
    }
    return combine_products(samples, coefficients);
}

/// The selector sums of `assemble_output`: lane m adds unsigned selector j x the result
/// of lane j (m < 4) or j + 4, four products of up to 32 bits, summed split at bit 16.
RSP_LANES_SSE41_INLINE __m128i assemble_lanes(const LaneTerms& terms, __m128i results) {
    const __m128i halves[2] = {_mm_cvtepi16_epi32(results), _mm_cvtepi16_epi32(_mm_srli_si128(results, 8))};
    const __m128i bottom = _mm_set1_epi32(0xFFFF);
    __m128i sums[2];
#pragma GCC unroll 8
    for (int h = 0; h < 2; ++h) {
        const __m128i spread[4] = {_mm_shuffle_epi32(halves[h], 0x00), _mm_shuffle_epi32(halves[h], 0x55),
                                   _mm_shuffle_epi32(halves[h], 0xAA), _mm_shuffle_epi32(halves[h], 0xFF)};
        __m128i high = _mm_setzero_si128();
        __m128i low = _mm_setzero_si128();
#pragma GCC unroll 8
        for (int j = 0; j < 4; ++j) {
            const __m128i product = _mm_mullo_epi32(terms.selectors[j][h], spread[j]);
            high = _mm_add_epi32(high, _mm_srai_epi32(product, 16));
            low = _mm_add_epi32(low, _mm_and_si128(product, bottom));
        }
        sums[h] = clamp_low(_mm_add_epi32(high, _mm_srli_epi32(low, 16)), low);
    }
    return _mm_packus_epi32(sums[0], sums[1]);
}

RSP_LANES_SSE41_INLINE uint16_t lane7(__m128i lanes) { return static_cast<uint16_t>(_mm_extract_epi16(lanes, 7)); }

} // namespace

RSP_LANES_SSE41 LanePosition run_steps_sse41(State& state, const StepConstants& constants, const StepRun& run) {
    const LaneTerms terms = lane_terms(constants, run);
    int16_t integer = 0;
    uint16_t fraction = run.fraction;
    uint32_t output = run.output;
    PlacedLanes lanes{};
    for (uint32_t done = 0; done < run.steps; done += block_steps) {
        const uint32_t count = run.steps - done < block_steps ? run.steps - done : block_steps;
        // Positions never depend on DMEM: a block's positions first, each step
        // from lane 7 of the one before, so that this chain runs on its own.
        StepWindows windows[block_steps];
        bool inside[block_steps];
        for (uint32_t n = 0; n < count; ++n) {
            lanes = done + n == 0 ? place_lanes(terms, integer, fraction, terms.first_high, terms.first_low)
                                  : place_lanes(terms, integer, fraction, terms.later_high, terms.later_low);
            const bool samples_inside = dmem_lanes::locate_windows(lanes.input, windows[n].samples);
            inside[n] = dmem_lanes::locate_windows(lanes.row, windows[n].coefficients) && samples_inside;
            integer = static_cast<int16_t>(lane7(lanes.integer));
            fraction = lane7(lanes.fraction);
        }
        // Then the reads and writes in step order: a step reads what an earlier one wrote.
        for (uint32_t n = 0; n < count; ++n) {
            const __m128i results =
                inside[n] ? interpolate_lanes(state, windows[n]) : interpolate_wrapping(state, windows[n]);
            dmem_lanes::store_eight(state, output, terms.plain_selectors ? results : assemble_lanes(terms, results));
            output += step_bytes;
        }
    }
    LanePosition last;
    last.integer = integer;
    last.fraction = fraction;
    last.input = lane7(lanes.input);
    last.row = lane7(lanes.row);
    return last;
}

} // namespace rsp::audio::resample_lanes

#endif
