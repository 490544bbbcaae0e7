// The ADPCM frames in SSE4.1 registers, eight samples at once. The arithmetic is
// the scalar form's: every prediction sum is taken modulo 2^32 (multiply-add
// pairs wrap exactly there, and only in the one case where the sum does), and
// the output scale is applied to the sum's two 16-bit halves so that each
// product fits 32 bits.
//
// A half frame's samples depend on the two newest samples before it, so the
// halves form one chain through the whole command. Only the predictor terms and
// the scaling lie on it; the residual sums are pair products of their own.
#include "adpcm_lanes.h"

#if defined(__x86_64__)
#include "dmem_lanes.h"

namespace rsp::audio::adpcm_lanes {

namespace {

/// How `sum x output scale >> 16` is taken for the command's output scale.
enum class Scaling {
    shift,        // a power of two, 2^k: an arithmetic shift by 16 - k is exact
    non_negative, // 0 ..< 2^15
    negative,
};

/// The command's tables in the registers the frames use.
struct LaneTables {
    __m128i nibble_masks; // masks 0..3 twice: four codes per word, two words per half
    __m128i nibble_multipliers;
    __m128i scale_low;      // the scale's 16 bits in the low half of every 32-bit lane
    __m128i one_and_scale;  // (1, scale) pairs
    __m128i scale_shift;    // 16 - k for a scale of 2^k
    __m128i residual_weight; // in every lane
};

RSP_LANES_SSE41_INLINE __m128i four_twice(const uint16_t* values) {
    return _mm_setr_epi16(static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]),
                          static_cast<int16_t>(values[2]), static_cast<int16_t>(values[3]),
                          static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]),
                          static_cast<int16_t>(values[2]), static_cast<int16_t>(values[3]));
}

RSP_LANES_SSE41_INLINE LaneTables lane_tables(const DecoderTables& tables) {
    const auto scale_bits = static_cast<uint16_t>(tables.output_scale);
    LaneTables lanes;
    lanes.nibble_masks = four_twice(tables.nibble_masks);
    lanes.nibble_multipliers = four_twice(tables.nibble_multipliers);
    lanes.scale_low = _mm_set1_epi32(scale_bits);
    lanes.one_and_scale = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(scale_bits) << 16 | 1u));
    const int power = tables.output_scale > 0 ? __builtin_ctz(static_cast<uint32_t>(tables.output_scale)) : 0;
    lanes.scale_shift = _mm_cvtsi32_si128(16 - power);
    lanes.residual_weight = _mm_set1_epi16(static_cast<int16_t>(tables.residual_weight));
    return lanes;
}

Scaling scaling_of(int32_t output_scale) {
    if (output_scale < 0) {
        return Scaling::negative;
    }
    if (output_scale != 0 && (output_scale & (output_scale - 1)) == 0) {
        return Scaling::shift;
    }
    return Scaling::non_negative;
}

/// sum x output scale >> 16 in each 32-bit lane. With the sum as high x 65536 +
/// low (low unsigned): high x scale + floor(low x scale / 65536), the second term
/// taken by an unsigned high multiply (which for a negative scale, read as
/// scale + 65536, gives low too much).
template <Scaling scaling>
RSP_LANES_SSE41_INLINE __m128i scale_sums(__m128i sums, const LaneTables& lanes) {
    if constexpr (scaling == Scaling::shift) {
        return _mm_sra_epi32(sums, lanes.scale_shift);
    } else {
        __m128i low_part = _mm_mulhi_epu16(sums, lanes.scale_low);
        if constexpr (scaling == Scaling::negative) {
            low_part = _mm_sub_epi16(low_part, sums);
        }
        // (low part, high) pairs times (1, scale); the low part fits 16 signed bits.
        return _mm_madd_epi16(_mm_blend_epi16(low_part, sums, 0xAA), lanes.one_and_scale);
    }
}

/// The weights of one frame's residuals. Sample i of a half adds row1[i - 1 - k] x
/// residual k for k < i and the residual weight x residual i. As pair products of
/// residual pairs (2j, 2j + 1) broadcast to every 32-bit lane, samples 0..3 take
/// `near` for pair 0 and `far` for pair 1; samples 4..7 take `back_far`,
/// `back_near`, `near` and `far` for pairs 0..3.
struct ResidualWeights {
    __m128i near;
    __m128i far;
    __m128i back_near;
    __m128i back_far;
};

RSP_LANES_SSE41_INLINE ResidualWeights residual_weights(__m128i row1, __m128i residual_weight) {
    // row1[0..6] and the residual weight in lane 7; -1 picks a zero.
    const __m128i lanes = _mm_blend_epi16(row1, residual_weight, 0x80);
    ResidualWeights weights;
    weights.near = _mm_shuffle_epi8(lanes, _mm_setr_epi8(14, 15, -1, -1, 0, 1, 14, 15, 2, 3, 0, 1, 4, 5, 2, 3));
    weights.far = _mm_shuffle_epi8(lanes, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 14, 15, -1, -1, 0, 1, 14, 15));
    weights.back_far = _mm_shuffle_epi8(lanes, _mm_setr_epi8(6, 7, 4, 5, 8, 9, 6, 7, 10, 11, 8, 9, 12, 13, 10, 11));
    weights.back_near = _mm_shuffle_epi8(lanes, _mm_setr_epi8(2, 3, 0, 1, 4, 5, 2, 3, 6, 7, 4, 5, 8, 9, 6, 7));
    return weights;
}

/// Eight samples from the two newest before them (`previous`: the pair in every 32-bit lane).
template <Scaling scaling>
RSP_LANES_SSE41_INLINE __m128i predict_half(__m128i predictor_low, __m128i predictor_high,
                                            const ResidualWeights& weights, __m128i residuals, __m128i previous,
                                            const LaneTables& lanes) {
    const __m128i pair0 = _mm_shuffle_epi32(residuals, 0x00);
    const __m128i pair1 = _mm_shuffle_epi32(residuals, 0x55);
    const __m128i pair2 = _mm_shuffle_epi32(residuals, 0xAA);
    const __m128i pair3 = _mm_shuffle_epi32(residuals, 0xFF);
    const __m128i residual_low = _mm_add_epi32(_mm_madd_epi16(weights.near, pair0), _mm_madd_epi16(weights.far, pair1));
    const __m128i residual_high =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(weights.back_far, pair0), _mm_madd_epi16(weights.back_near, pair1)),
                      _mm_add_epi32(_mm_madd_epi16(weights.near, pair2), _mm_madd_epi16(weights.far, pair3)));
    // The chain to the next half runs through these two terms only.
    const __m128i low = _mm_add_epi32(_mm_madd_epi16(predictor_low, previous), residual_low);
    const __m128i high = _mm_add_epi32(_mm_madd_epi16(predictor_high, previous), residual_high);
    return _mm_packs_epi32(scale_sums<scaling>(low, lanes), scale_sums<scaling>(high, lanes));
}

/// DMEM accesses of any run: each one checks for a place that is not whole words or
/// wraps at the end of DMEM.
struct CheckedAccess {
    State& state;

    uint8_t header(uint32_t address) const { return state.u8(address); }
    RSP_LANES_SSE41_INLINE __m128i eight(uint32_t address) const { return dmem_lanes::load_eight(state, address); }
    RSP_LANES_SSE41_INLINE __m128i four(uint32_t address) const { return dmem_lanes::load_four(state, address); }
    RSP_LANES_SSE41_INLINE void store(uint32_t address, __m128i lanes) const {
        dmem_lanes::store_eight(state, address, lanes);
    }
};

/// DMEM accesses of a run whose frames and output lie inside the image without
/// wrapping, the output in whole words (addresses already within 0..4095): plain
/// loads and stores. Without the checks' calls on rare paths, nothing forces the
/// loop to keep its chain value on the stack.
struct DirectAccess {
    uint8_t* dmem;

    uint8_t header(uint32_t address) const { return dmem[address ^ 3]; }
    RSP_LANES_SSE41_INLINE __m128i eight(uint32_t address) const {
        return dmem_lanes::swap_lane_pairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + address)));
    }
    RSP_LANES_SSE41_INLINE __m128i four(uint32_t address) const {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + (address & ~3u)));
        const auto* shuffle = reinterpret_cast<const __m128i*>(dmem_lanes::window_shuffles[address & 3].data());
        return _mm_shuffle_epi8(bytes, _mm_load_si128(shuffle));
    }
    RSP_LANES_SSE41_INLINE void store(uint32_t address, __m128i lanes) const {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dmem + address), dmem_lanes::swap_lane_pairs(lanes));
    }
};

/// Whether the run's frames and output lie where DirectAccess may reach them.
bool direct_access_fits(const FrameRun& run) {
    const uint32_t input = run.input & dmem_address_mask;
    const uint32_t destination = run.destination & dmem_address_mask;
    // The last frame's codes are read as a 16-byte window from the word that holds them.
    const uint32_t input_end = input + frame_bytes * run.frames + dmem_lanes::line_bytes;
    const uint32_t output_end = destination + frame_output_bytes * run.frames;
    return (destination & 3) == 0 && input_end <= trelic::dmem_size && output_end <= trelic::dmem_size;
}

template <Scaling scaling, typename Access>
RSP_LANES_SSE41_INLINE void decode_frames(Access dmem, uint32_t frame, uint32_t destination, uint32_t frames,
                                          const LaneTables& lanes, __m128i previous) {
    for (uint32_t n = 0; n < frames; ++n) {
        // Read after the frame before was stored: an output may overlap the frames.
        const uint8_t header = dmem.header(frame);
        const uint32_t scale = header >> 4;
        const uint32_t entry = dmem_codebook + codebook_entry_bytes * (header & 0x0F);
        const __m128i row0 = dmem.eight(entry);
        const __m128i row1 = dmem.eight(entry + codebook_row_bytes);

        // Each code word spread over four lanes, then masked and moved to bits 15..12.
        const __m128i codes = dmem.four(frame + 1);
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

        const ResidualWeights weights = residual_weights(row1, lanes.residual_weight);
        const __m128i predictor_low = _mm_unpacklo_epi16(row0, row1);
        const __m128i predictor_high = _mm_unpackhi_epi16(row0, row1);
        const __m128i first =
            predict_half<scaling>(predictor_low, predictor_high, weights, residuals[0], previous, lanes);
        const __m128i second = predict_half<scaling>(predictor_low, predictor_high, weights, residuals[1],
                                                     _mm_shuffle_epi32(first, 0xFF), lanes);
        dmem.store(destination, first);
        dmem.store(destination + 16, second);
        previous = _mm_shuffle_epi32(second, 0xFF);
        frame += frame_bytes;
        destination += frame_output_bytes;
    }
}

template <Scaling scaling>
RSP_LANES_SSE41 void decode_frames(State& state, const LaneTables& lanes, const FrameRun& run) {
    // (prev2, prev1) in every 32-bit lane, the way the predictor pairs take them.
    const uint32_t prev1 = static_cast<uint16_t>(run.prev1);
    const uint32_t newest_pair = static_cast<uint16_t>(run.prev2) | prev1 << 16;
    const __m128i previous = _mm_set1_epi32(static_cast<int32_t>(newest_pair));
    if (direct_access_fits(run)) {
        decode_frames<scaling>(DirectAccess{state.dmem}, run.input & dmem_address_mask,
                               run.destination & dmem_address_mask, run.frames, lanes, previous);
    } else {
        decode_frames<scaling>(CheckedAccess{state}, run.input, run.destination, run.frames, lanes, previous);
    }
}

} // namespace

RSP_LANES_SSE41 void decode_frames_sse41(State& state, const DecoderTables& tables, const FrameRun& run) {
    const LaneTables lanes = lane_tables(tables);
    switch (scaling_of(tables.output_scale)) {
    case Scaling::shift:
        decode_frames<Scaling::shift>(state, lanes, run);
        break;
    case Scaling::non_negative:
        decode_frames<Scaling::non_negative>(state, lanes, run);
        break;
    case Scaling::negative:
        decode_frames<Scaling::negative>(state, lanes, run);
        break;
    }
}

} // namespace rsp::audio::adpcm_lanes

#endif
