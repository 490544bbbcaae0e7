// The ADPCM frames in SSE4.1 registers, eight samples at once. The arithmetic is
// the scalar form's: every prediction sum is taken modulo 2^32 (multiply-add
// pairs wrap exactly there, and only in the one case where the sum does), and
// the output scale splits the sum at bit 16 so that each product fits 32 bits.
#include "adpcm_lanes.h"

#if defined(__x86_64__)
#include "dmem_lanes.h"

namespace rsp::audio::adpcm_lanes {

namespace {

/// The command's tables in the registers the frames use.
struct LaneTables {
    __m128i nibble_masks;       // masks 0..3 twice: four codes per word, two words per half
    __m128i nibble_multipliers;
    __m128i output_scale;       // 32-bit lanes
    int16_t residual_weight;
};

RSP_LANES_SSE41_INLINE LaneTables lane_tables(const DecoderTables& tables) {
    const uint16_t* masks = tables.nibble_masks;
    const uint16_t* multipliers = tables.nibble_multipliers;
    LaneTables lanes;
    lanes.nibble_masks = _mm_setr_epi16(static_cast<int16_t>(masks[0]), static_cast<int16_t>(masks[1]),
                                        static_cast<int16_t>(masks[2]), static_cast<int16_t>(masks[3]),
                                        static_cast<int16_t>(masks[0]), static_cast<int16_t>(masks[1]),
                                        static_cast<int16_t>(masks[2]), static_cast<int16_t>(masks[3]));
    lanes.nibble_multipliers =
        _mm_setr_epi16(static_cast<int16_t>(multipliers[0]), static_cast<int16_t>(multipliers[1]),
                       static_cast<int16_t>(multipliers[2]), static_cast<int16_t>(multipliers[3]),
                       static_cast<int16_t>(multipliers[0]), static_cast<int16_t>(multipliers[1]),
                       static_cast<int16_t>(multipliers[2]), static_cast<int16_t>(multipliers[3]));
    lanes.output_scale = _mm_set1_epi32(tables.output_scale);
    lanes.residual_weight = static_cast<int16_t>(tables.residual_weight);
    return lanes;
}

/// The residual weights of a half frame as eight rows: sample i adds row1[i - 1 - k] x
/// residual k for k < i and the residual weight x residual i. Row i is the vector
/// {row1[6], ..., row1[0], weight} moved down by 7 - i lanes.
struct ResidualRows {
    __m128i rows[8];
};

RSP_LANES_SSE41_INLINE ResidualRows residual_rows(__m128i row1, int16_t residual_weight) {
    const __m128i reverse_from_six = _mm_setr_epi8(12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, -1, -1);
    const __m128i last = _mm_insert_epi16(_mm_shuffle_epi8(row1, reverse_from_six), residual_weight, 7);
    ResidualRows weights;
    weights.rows[0] = _mm_srli_si128(last, 14);
    weights.rows[1] = _mm_srli_si128(last, 12);
    weights.rows[2] = _mm_srli_si128(last, 10);
    weights.rows[3] = _mm_srli_si128(last, 8);
    weights.rows[4] = _mm_srli_si128(last, 6);
    weights.rows[5] = _mm_srli_si128(last, 4);
    weights.rows[6] = _mm_srli_si128(last, 2);
    weights.rows[7] = last;
    return weights;
}

/// Four of the eight residual sums, rows `first` .. `first` + 3, modulo 2^32.
RSP_LANES_SSE41_INLINE __m128i residual_sums(const ResidualRows& weights, int first, __m128i residuals) {
    const __m128i s0 = _mm_madd_epi16(weights.rows[first], residuals);
    const __m128i s1 = _mm_madd_epi16(weights.rows[first + 1], residuals);
    const __m128i s2 = _mm_madd_epi16(weights.rows[first + 2], residuals);
    const __m128i s3 = _mm_madd_epi16(weights.rows[first + 3], residuals);
    return _mm_hadd_epi32(_mm_hadd_epi32(s0, s1), _mm_hadd_epi32(s2, s3));
}

/// sum x output scale >> 16, for a 32-bit sum: its top half times the scale plus
/// the floor of its bottom half times the scale over 65536.
RSP_LANES_SSE41_INLINE __m128i scale_sums(__m128i sums, __m128i output_scale) {
    const __m128i top = _mm_mullo_epi32(_mm_srai_epi32(sums, 16), output_scale);
    const __m128i bottom = _mm_mullo_epi32(_mm_and_si128(sums, _mm_set1_epi32(0xFFFF)), output_scale);
    return _mm_add_epi32(top, _mm_srai_epi32(bottom, 16));
}

/// Eight samples from the two newest before them (`previous`: the pair in every 32-bit lane).
RSP_LANES_SSE41_INLINE __m128i predict_half(__m128i predictor_low, __m128i predictor_high,
                                            const ResidualRows& weights, __m128i residuals, __m128i previous,
                                            __m128i output_scale) {
    const __m128i low = _mm_add_epi32(_mm_madd_epi16(predictor_low, previous), residual_sums(weights, 0, residuals));
    const __m128i high = _mm_add_epi32(_mm_madd_epi16(predictor_high, previous), residual_sums(weights, 4, residuals));
    return _mm_packs_epi32(scale_sums(low, output_scale), scale_sums(high, output_scale));
}

} // namespace

RSP_LANES_SSE41 void decode_frames_sse41(State& state, const DecoderTables& tables, const FrameRun& run) {
    const LaneTables lanes = lane_tables(tables);
    // (prev2, prev1) in every 32-bit lane, the way the predictor pairs take them.
    const uint32_t prev1 = static_cast<uint16_t>(run.prev1);
    const uint32_t newest_pair = static_cast<uint16_t>(run.prev2) | prev1 << 16;
    __m128i previous = _mm_set1_epi32(static_cast<int32_t>(newest_pair));
    uint32_t frame = run.input;
    uint32_t destination = run.destination;
    for (uint32_t n = 0; n < run.frames; ++n) {
        const uint8_t header = state.u8(frame);
        const uint32_t scale = header >> 4;
        const uint32_t entry = dmem_codebook + codebook_entry_bytes * (header & 0x0F);
        const __m128i row0 = dmem_lanes::load_eight(state, entry);
        const __m128i row1 = dmem_lanes::load_eight(state, entry + codebook_row_bytes);

        // Each code word spread over four lanes, then masked and moved to bits 15..12.
        const __m128i codes = dmem_lanes::load_four(state, frame + 1);
        const __m128i doubled = _mm_unpacklo_epi16(codes, codes);
        const __m128i shift = _mm_cvtsi32_si128(scale < unscaled_from ? static_cast<int>(unscaled_from - scale) : 0);
        __m128i residuals[2];
        residuals[0] = _mm_unpacklo_epi32(doubled, doubled);
        residuals[1] = _mm_unpackhi_epi32(doubled, doubled);
        for (__m128i& residual : residuals) {
            residual = _mm_mullo_epi16(_mm_and_si128(residual, lanes.nibble_masks), lanes.nibble_multipliers);
            // x 2^(4 + scale) >> 16 is an arithmetic shift by 12 - scale.
            residual = _mm_sra_epi16(residual, shift);
        }

        const ResidualRows weights = residual_rows(row1, lanes.residual_weight);
        const __m128i predictor_low = _mm_unpacklo_epi16(row0, row1);
        const __m128i predictor_high = _mm_unpackhi_epi16(row0, row1);
        const __m128i first =
            predict_half(predictor_low, predictor_high, weights, residuals[0], previous, lanes.output_scale);
        const __m128i second = predict_half(predictor_low, predictor_high, weights, residuals[1],
                                            _mm_shuffle_epi32(first, 0xFF), lanes.output_scale);
        dmem_lanes::store_eight(state, destination, first);
        dmem_lanes::store_eight(state, destination + 16, second);
        previous = _mm_shuffle_epi32(second, 0xFF);
        frame += frame_bytes;
        destination += frame_output_bytes;
    }
}

} // namespace rsp::audio::adpcm_lanes

#endif
