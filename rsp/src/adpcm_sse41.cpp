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

/// Whether the run's frames and output lie inside the image without wrapping, the
/// output in whole words: then plain loads and stores reach them. Without the
/// checks' calls on rare paths, nothing forces the loop to keep its chain value
/// on the stack.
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

// Direct runs in the image's order. The image holds each 32-bit word's two
// samples swapped, so a codebook row read as it lies there has its lanes in the
// order 1, 0, 3, 2, 5, 4, 7, 6. Summing the samples in that same order takes the
// rows as they lie and stores the packed half as it is: no lane swaps on the way
// in or out. The half's last 32-bit lane is then the pair (sample 7, sample 6),
// which the next half's predictor pairs (row1[i], row0[i]) take as (prev1, prev2).

/// The byte shuffle of a codebook row1 as it lies in the image, with the residual
/// weight in the lane of row1[7], that gives the weights of residual pair `pair`
/// (residuals 2 pair and 2 pair + 1) for the four samples `samples`: sample i
/// takes row1[i - 1 - k] for residual k < i, the residual weight for k = i and
/// nothing for k > i.
constexpr std::array<int8_t, 16> adpcm_pair_weight_shuffle(const std::array<int, 4>& samples, int pair) {
    std::array<int8_t, 16> shuffle{};
    for (int lane = 0; lane < 4; ++lane) {
        const int sample = samples[lane];
        for (int half = 0; half < 2; ++half) {
            const int residual = 2 * pair + half;
            const int row_lane = residual < sample ? sample - 1 - residual : residual == sample ? 7 : -1;
            const int image_lane = row_lane ^ 1; // where the image keeps it
            const int byte = 4 * lane + 2 * half;
            shuffle[byte] = static_cast<int8_t>(row_lane < 0 ? -1 : 2 * image_lane);
            shuffle[byte + 1] = static_cast<int8_t>(row_lane < 0 ? -1 : 2 * image_lane + 1);
        }
    }
    return shuffle;
}

constexpr std::array<int, 4> adpcm_low_samples = {1, 0, 3, 2};
constexpr std::array<int, 4> adpcm_high_samples = {5, 4, 7, 6};

/// Residual pair weights as in `ResidualWeights`, for sums in the image's order:
/// samples 1, 0, 3, 2 take `near` for pair 0 and `far` for pair 1; samples 5, 4,
/// 7, 6 take `back_far`, `back_near`, `near` and `far` for pairs 0..3.
struct AdpcmWeightShuffles {
    alignas(16) std::array<int8_t, 16> near = adpcm_pair_weight_shuffle(adpcm_low_samples, 0);
    alignas(16) std::array<int8_t, 16> far = adpcm_pair_weight_shuffle(adpcm_low_samples, 1);
    alignas(16) std::array<int8_t, 16> back_near = adpcm_pair_weight_shuffle(adpcm_high_samples, 1);
    alignas(16) std::array<int8_t, 16> back_far = adpcm_pair_weight_shuffle(adpcm_high_samples, 0);
};

constexpr AdpcmWeightShuffles adpcm_weight_shuffles{};

// The sums are Toeplitz: pairs 2 and 3 weigh samples 5, 4, 7, 6 as pairs 0 and 1
// weigh samples 1, 0, 3, 2.
static_assert(adpcm_pair_weight_shuffle(adpcm_high_samples, 2) == adpcm_weight_shuffles.near);
static_assert(adpcm_pair_weight_shuffle(adpcm_high_samples, 3) == adpcm_weight_shuffles.far);

RSP_LANES_SSE41_INLINE __m128i adpcm_shuffle(__m128i lanes, const std::array<int8_t, 16>& shuffle) {
    return _mm_shuffle_epi8(lanes, _mm_load_si128(reinterpret_cast<const __m128i*>(shuffle.data())));
}

/// Byte shuffles from the 16 image bytes at the word holding a frame's first code
/// byte (0..3 bytes into it) to that frame's code words, each in four lanes: words
/// 0 and 1 for the first half, 2 and 3 for the second (the general code tables).
/// The game's tables take each code byte into the upper byte of two lanes instead.
struct AdpcmCodeShuffles {
    alignas(16) std::array<int8_t, 16> words[4][2];
    alignas(16) std::array<int8_t, 16> bytes[4][2];
};

constexpr AdpcmCodeShuffles make_adpcm_code_shuffles() {
    AdpcmCodeShuffles shuffles{};
    for (int offset = 0; offset < 4; ++offset) {
        for (int half = 0; half < 2; ++half) {
            for (int lane = 0; lane < 8; ++lane) {
                // Guest byte b of the window lies at image byte b ^ 3.
                const int word_byte = offset + 2 * (2 * half + lane / 4);
                shuffles.words[offset][half][2 * lane] = static_cast<int8_t>((word_byte + 1) ^ 3);
                shuffles.words[offset][half][2 * lane + 1] = static_cast<int8_t>(word_byte ^ 3);
                const int code_byte = offset + 4 * half + lane / 2;
                shuffles.bytes[offset][half][2 * lane] = -1;
                shuffles.bytes[offset][half][2 * lane + 1] = static_cast<int8_t>(code_byte ^ 3);
            }
        }
    }
    return shuffles;
}

alignas(16) constexpr AdpcmCodeShuffles adpcm_code_shuffles = make_adpcm_code_shuffles();

/// The arithmetic shift that takes a scale's codes from bits 15..12 to their
/// residuals, as a shift-count operand: 12 - scale, none from 12 up.
struct AdpcmScaleShifts {
    alignas(16) std::array<uint64_t, 2> counts[16];
};

constexpr AdpcmScaleShifts make_adpcm_scale_shifts() {
    AdpcmScaleShifts shifts{};
    for (uint32_t scale = 0; scale < 16; ++scale) {
        shifts.counts[scale] = {scale < unscaled_from ? unscaled_from - scale : 0, 0};
    }
    return shifts;
}

alignas(16) constexpr AdpcmScaleShifts adpcm_scale_shifts = make_adpcm_scale_shifts();

/// Whether the command's code tables are the game's (masks F000, 0F00, 00F0, 000F
/// and multipliers 1, 16, 256, 4096): then each code lane is a byte's upper or
/// lower nibble moved to bits 15..12, with no multiply.
bool adpcm_game_code_tables(const DecoderTables& tables) {
    constexpr uint16_t masks[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};
    constexpr uint16_t multipliers[4] = {1, 16, 256, 4096};
    for (int i = 0; i < 4; ++i) {
        if (tables.nibble_masks[i] != masks[i] || tables.nibble_multipliers[i] != multipliers[i]) {
            return false;
        }
    }
    return true;
}

/// A frame's sixteen residuals, natural order, eight per half.
template <bool game_code_tables>
RSP_LANES_SSE41_INLINE void adpcm_frame_residuals(const uint8_t* dmem, uint32_t frame, uint32_t scale,
                                                  const LaneTables& lanes, __m128i* residuals) {
    const uint32_t codes = frame + 1;
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + (codes & ~3u)));
    const __m128i shift = _mm_load_si128(reinterpret_cast<const __m128i*>(adpcm_scale_shifts.counts[scale].data()));
    for (int half = 0; half < 2; ++half) {
        __m128i moved;
        if constexpr (game_code_tables) {
            // Each code byte in the upper byte of two lanes: the first keeps the upper
            // nibble, the second takes the lower one up by four.
            const __m128i code_bytes = adpcm_shuffle(window, adpcm_code_shuffles.bytes[codes & 3][half]);
            moved = _mm_blend_epi16(_mm_and_si128(code_bytes, _mm_set1_epi16(static_cast<int16_t>(0xF000))),
                                    _mm_slli_epi16(code_bytes, 4), 0xAA);
        } else {
            const __m128i words = adpcm_shuffle(window, adpcm_code_shuffles.words[codes & 3][half]);
            moved = _mm_mullo_epi16(_mm_and_si128(words, lanes.nibble_masks), lanes.nibble_multipliers);
        }
        residuals[half] = _mm_sra_epi16(moved, shift);
    }
}

/// A half's residual sums in the image's order (samples 1, 0, 3, 2 into `low`,
/// 5, 4, 7, 6 into `high`), the residuals in natural order.
RSP_LANES_SSE41_INLINE void adpcm_image_order_sums(const ResidualWeights& weights, __m128i residuals, __m128i& low,
                                                   __m128i& high) {
    const __m128i pair0 = _mm_shuffle_epi32(residuals, 0x00);
    const __m128i pair1 = _mm_shuffle_epi32(residuals, 0x55);
    const __m128i pair2 = _mm_shuffle_epi32(residuals, 0xAA);
    const __m128i pair3 = _mm_shuffle_epi32(residuals, 0xFF);
    low = _mm_add_epi32(_mm_madd_epi16(weights.near, pair0), _mm_madd_epi16(weights.far, pair1));
    high = _mm_add_epi32(
        _mm_add_epi32(_mm_madd_epi16(weights.back_far, pair0), _mm_madd_epi16(weights.back_near, pair1)),
        _mm_add_epi32(_mm_madd_epi16(weights.near, pair2), _mm_madd_epi16(weights.far, pair3)));
}

/// Eight samples in the image's order from the two newest before them
/// (`previous`: (prev1, prev2) in every 32-bit lane).
template <Scaling scaling>
RSP_LANES_SSE41_INLINE __m128i adpcm_image_order_half(__m128i predictor_low, __m128i predictor_high,
                                                      const ResidualWeights& weights, __m128i residuals,
                                                      __m128i previous, const LaneTables& lanes) {
    __m128i low;
    __m128i high;
    adpcm_image_order_sums(weights, residuals, low, high);
    // The chain to the next half runs through these terms only.
    low = _mm_add_epi32(_mm_madd_epi16(predictor_low, previous), low);
    high = _mm_add_epi32(_mm_madd_epi16(predictor_high, previous), high);
    return _mm_packs_epi32(scale_sums<scaling>(low, lanes), scale_sums<scaling>(high, lanes));
}

template <Scaling scaling, bool game_code_tables>
RSP_LANES_SSE41_INLINE void decode_frames_in_image_order(uint8_t* dmem, const FrameRun& run,
                                                         const LaneTables& lanes) {
    const uint32_t input = run.input & dmem_address_mask;
    const uint32_t input_end = input + frame_bytes * run.frames;
    uint32_t destination = run.destination & dmem_address_mask;
    // (prev1, prev2) in every 32-bit lane, the order of the image's pairs.
    const uint32_t prev2 = static_cast<uint16_t>(run.prev2);
    __m128i previous = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(run.prev1) | prev2 << 16));
    for (uint32_t frame = input; frame < input_end; frame += frame_bytes) {
        // Read after the frame before was stored: an output may overlap the frames
        // or the codebook.
        const uint8_t header = dmem[frame ^ 3];
        const uint8_t* rows = dmem + dmem_codebook + codebook_entry_bytes * (header & 0x0F);
        const __m128i row0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows));
        const __m128i row1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + codebook_row_bytes));
        const __m128i predictor_low = _mm_unpacklo_epi16(row1, row0); // samples 1, 0, 3, 2
        const __m128i predictor_high = _mm_unpackhi_epi16(row1, row0); // samples 5, 4, 7, 6
        // row1[7] lies in lane 6 of the image's row.
        const __m128i weight_lanes = _mm_blend_epi16(row1, lanes.residual_weight, 0x40);
        ResidualWeights weights;
        weights.near = adpcm_shuffle(weight_lanes, adpcm_weight_shuffles.near);
        weights.far = adpcm_shuffle(weight_lanes, adpcm_weight_shuffles.far);
        weights.back_near = adpcm_shuffle(weight_lanes, adpcm_weight_shuffles.back_near);
        weights.back_far = adpcm_shuffle(weight_lanes, adpcm_weight_shuffles.back_far);

        __m128i residuals[2];
        adpcm_frame_residuals<game_code_tables>(dmem, frame, header >> 4, lanes, residuals);
        const __m128i first =
            adpcm_image_order_half<scaling>(predictor_low, predictor_high, weights, residuals[0], previous, lanes);
        const __m128i second = adpcm_image_order_half<scaling>(predictor_low, predictor_high, weights, residuals[1],
                                                               _mm_shuffle_epi32(first, 0xFF), lanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dmem + destination), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dmem + destination + 16), second);
        previous = _mm_shuffle_epi32(second, 0xFF);
        destination += frame_output_bytes;
    }
}

template <Scaling scaling>
RSP_LANES_SSE41_INLINE void decode_frames_in_image_order(uint8_t* dmem, const FrameRun& run,
                                                         const DecoderTables& tables, const LaneTables& lanes) {
    if (adpcm_game_code_tables(tables)) {
        decode_frames_in_image_order<scaling, true>(dmem, run, lanes);
    } else {
        decode_frames_in_image_order<scaling, false>(dmem, run, lanes);
    }
}

template <Scaling scaling>
RSP_LANES_SSE41 void decode_frames(State& state, const DecoderTables& tables, const LaneTables& lanes,
                                   const FrameRun& run) {
    if (direct_access_fits(run)) {
        decode_frames_in_image_order<scaling>(state.dmem, run, tables, lanes);
    } else {
        // (prev2, prev1) in every 32-bit lane, the way the predictor pairs take them.
        const uint32_t prev1 = static_cast<uint16_t>(run.prev1);
        const uint32_t newest_pair = static_cast<uint16_t>(run.prev2) | prev1 << 16;
        const __m128i previous = _mm_set1_epi32(static_cast<int32_t>(newest_pair));
        decode_frames<scaling>(CheckedAccess{state}, run.input, run.destination, run.frames, lanes, previous);
    }
}

} // namespace

RSP_LANES_SSE41 void decode_frames_sse41(State& state, const DecoderTables& tables, const FrameRun& run) {
    const LaneTables lanes = lane_tables(tables);
    switch (scaling_of(tables.output_scale)) {
    case Scaling::shift:
        decode_frames<Scaling::shift>(state, tables, lanes, run);
        break;
    case Scaling::non_negative:
        decode_frames<Scaling::non_negative>(state, tables, lanes, run);
        break;
    case Scaling::negative:
        decode_frames<Scaling::negative>(state, tables, lanes, run);
        break;
    }
}

} // namespace rsp::audio::adpcm_lanes

#endif
