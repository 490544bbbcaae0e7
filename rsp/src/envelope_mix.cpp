// Envelope mix: places one voice into the dry buses and, with the auxiliary flag,
// the wet buses, with left and right volumes that ramp toward their targets. The
// ramps run on across frames through an 80-byte state in RAM.
#include <algorithm>

#include "lane_arithmetic_sse2.h"
#include "mix_arithmetic.h"
#include "mixing_blocks.h"
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace {

using mixing::EnvelopeSide;
using mixing::Ramp;

constexpr uint32_t envelope_state_bytes = 80;

// Where each part of the state lies while the command runs (and, relative to
// the scratch, in RAM).
constexpr uint32_t scratch_left_upper = dmem_state_scratch;
constexpr uint32_t scratch_left_lower = dmem_state_scratch + 0x10;
constexpr uint32_t scratch_right_upper = dmem_state_scratch + 0x20;
constexpr uint32_t scratch_right_lower = dmem_state_scratch + 0x30;
constexpr uint32_t scratch_parameters = dmem_state_scratch + 0x40;

// The parameter vector's lanes, as Set volume leaves them at 0x370..0x37F.
constexpr uint32_t dmem_parameters = dmem_left_target;
constexpr int lane_left_target = 0;
constexpr int lane_left_rate = 1; // high half; low half in the next lane
constexpr int lane_right_target = 3;
constexpr int lane_right_rate = 4;
constexpr int lane_dry_gain = 6;
constexpr int lane_wet_gain = 7;

// Microcode constants: lane 6 of the first vector weighs the existing bus; the
// vectors at 0x050 and 0x0B0 spread the first block's ramp across its lanes.
constexpr uint32_t existing_weight_address = dmem_constants + 2 * 6;
constexpr uint32_t ramp_base_weights = 0x050;
constexpr uint32_t ramp_step_weights = 0x0B0;

// The command's own vectors (registers, constants, scratch) lie word-aligned
// well inside DMEM, so they move whole rather than lane by lane.
static_assert((dmem_parameters | ramp_base_weights | ramp_step_weights | dmem_state_scratch) % 4 == 0 &&
              scratch_parameters + 16 <= trelic::dmem_size);

Vector load_fixed_vector(const State& state, uint32_t address) {
#if defined(__x86_64__)
    Vector lanes;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.data()),
                     mixing::sse2::swap_lane_pairs(mixing::sse2::load_lanes(state.dmem, address)));
    return lanes;
#else
    return state.load_vector(address);
#endif
}

void store_fixed_vector(State& state, uint32_t address, const Vector& lanes) {
#if defined(__x86_64__)
    mixing::sse2::store_lanes(
        state.dmem, address,
        mixing::sse2::swap_lane_pairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes.data()))));
#else
    state.store_vector(address, lanes);
#endif
}

uint32_t rate_from_lanes(const Vector& parameters, int high_lane) {
    return static_cast<uint32_t>(static_cast<uint16_t>(parameters[high_lane])) << 16 |
           static_cast<uint16_t>(parameters[high_lane + 1]);
}

/// The first block's ramp: the volume now in lane 0's place, moving by one
/// block's worth of the rate across the lanes as the constants weigh it.
Ramp start_ramp(const State& state, int16_t volume, uint32_t rate) {
    const int16_t rate_high = static_cast<int16_t>(rate >> 16);
    const uint16_t rate_low = static_cast<uint16_t>(rate);
    const int64_t scaled = static_cast<int64_t>(volume) * rate_low + static_cast<int64_t>(volume) * rate_high * 65536;
    const int16_t scaled_upper = mixing::accumulator_high(scaled);
    const uint16_t scaled_lower = static_cast<uint16_t>(scaled);
    const int16_t delta = mixing::saturate16(static_cast<int32_t>(scaled_upper) - volume);

    const Vector base = load_fixed_vector(state, ramp_base_weights);
    const Vector step = load_fixed_vector(state, ramp_step_weights);
    Ramp ramp;
    for (int i = 0; i < 8; ++i) {
        const uint16_t step_weight = static_cast<uint16_t>(step[i]);
        const int64_t accumulator = static_cast<int64_t>(base[i]) * volume * 65536 +
                                    static_cast<int64_t>(step_weight) * delta +
                                    ((static_cast<int64_t>(scaled_lower) * step_weight) >> 16);
        ramp.upper[i] = mixing::accumulator_high(accumulator);
        ramp.lower[i] = mixing::accumulator_low_clamped(accumulator);
    }
    return ramp;
}

/// Multiplies every lane by the rate once: one block further along the ramp.
void advance_ramp(Ramp& ramp, uint32_t rate) {
    const int64_t rate_high = static_cast<int16_t>(rate >> 16);
    const int64_t rate_low = static_cast<uint16_t>(rate);
    for (int i = 0; i < 8; ++i) {
        const int64_t upper = ramp.upper[i];
        const int64_t lower = ramp.lower[i];
        const int64_t accumulator =
            ((lower * rate_low) >> 16) + lower * rate_high + upper * rate_low + upper * rate_high * 65536;
        ramp.upper[i] = mixing::accumulator_high(accumulator);
        ramp.lower[i] = static_cast<uint16_t>(accumulator);
    }
}

/// The block's volume: the ramp held at its target, which it then keeps.
Vector clamp_at_target(EnvelopeSide& side) {
    const bool falling = static_cast<int16_t>(side.rate >> 16) < 1;
    for (int16_t& lane : side.ramp.upper) {
        lane = falling ? std::max(lane, side.target) : std::min(lane, side.target);
    }
    return side.ramp.upper;
}

Vector scaled_volume(const Vector& volume, int16_t gain) {
    Vector scaled;
    for (int i = 0; i < 8; ++i) {
        scaled[i] = mixing::fractional_multiply(volume[i], gain);
    }
    return scaled;
}

void mix_into(Vector& bus, int16_t existing_weight, const Vector& input, const Vector& volume) {
    for (int i = 0; i < 8; ++i) {
        bus[i] = mixing::mix_sample(bus[i], existing_weight, input[i], volume[i]);
    }
}

Ramp load_ramp(const State& state, uint32_t upper_address, uint32_t lower_address) {
    Ramp ramp;
    ramp.upper = load_fixed_vector(state, upper_address);
    const Vector lower = load_fixed_vector(state, lower_address);
    for (int i = 0; i < 8; ++i) {
        ramp.lower[i] = static_cast<uint16_t>(lower[i]);
    }
    return ramp;
}

void store_ramp(State& state, const Ramp& ramp, uint32_t upper_address, uint32_t lower_address) {
    store_fixed_vector(state, upper_address, ramp.upper);
    Vector lower;
    for (int i = 0; i < 8; ++i) {
        lower[i] = static_cast<int16_t>(ramp.lower[i]);
    }
    store_fixed_vector(state, lower_address, lower);
}

} // namespace

namespace mixing {

void envelope_mix_blocks_scalar(State& state, EnvelopeSide& left, EnvelopeSide& right,
                                const EnvelopeBuffers& buffers, const EnvelopeGains& gains, uint32_t blocks,
                                bool ramps_started) {
    uint32_t input = buffers.input;
    uint32_t dry_left = buffers.dry_left;
    uint32_t dry_right = buffers.dry_right;
    uint32_t wet_left = buffers.wet_left;
    uint32_t wet_right = buffers.wet_right;
    for (uint32_t block = 0; block < blocks; ++block) {
        if (block > 0 || !ramps_started) {
            advance_ramp(left.ramp, left.rate);
            advance_ramp(right.ramp, right.rate);
        }
        const Vector left_volume = clamp_at_target(left);
        const Vector right_volume = clamp_at_target(right);

        const Vector x = state.load_vector(input);
        Vector dry_left_bus = state.load_vector(dry_left);
        Vector dry_right_bus = state.load_vector(dry_right);
        Vector wet_left_bus = state.load_vector(wet_left);
        Vector wet_right_bus = state.load_vector(wet_right);
        mix_into(dry_left_bus, gains.existing_weight, x, scaled_volume(left_volume, gains.dry));
        mix_into(dry_right_bus, gains.existing_weight, x, scaled_volume(right_volume, gains.dry));
        mix_into(wet_left_bus, gains.existing_weight, x, scaled_volume(left_volume, gains.wet));
        mix_into(wet_right_bus, gains.existing_weight, x, scaled_volume(right_volume, gains.wet));
        state.store_vector(dry_left, dry_left_bus);
        state.store_vector(dry_right, dry_right_bus);
        state.store_vector(wet_left, wet_left_bus);
        state.store_vector(wet_right, wet_right_bus);

        input += envelope_block_bytes;
        dry_left += envelope_block_bytes;
        dry_right += envelope_block_bytes;
        wet_left += buffers.wet_step;
        wet_right += buffers.wet_step;
    }
}

#if defined(__x86_64__)

namespace {

/// A ramp's eight lanes in the image's lane order (see lane_arithmetic_sse2.h).
struct RampLanes {
    __m128i upper;
    __m128i lower;
};

RampLanes ramp_lanes(const Ramp& ramp) {
    return {sse2::swap_lane_pairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ramp.upper.data()))),
            sse2::swap_lane_pairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ramp.lower.data())))};
}

void store_ramp_lanes(Ramp& ramp, const RampLanes& lanes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ramp.upper.data()), sse2::swap_lane_pairs(lanes.upper));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ramp.lower.data()), sse2::swap_lane_pairs(lanes.lower));
}

/// Four 16.16 lanes times the rate, as 64-bit products: their upper 32 bits
/// (`high`) and bits 16..31 (`middle`, sign-extended from 16 bits). SSE2 only
/// multiplies unsigned 32-bit values; the signed product's upper half is the
/// unsigned one less the other factor for each negative factor.
void multiply_by_rate(__m128i lanes, __m128i rate, __m128i rate_negative, __m128i& high, __m128i& middle) {
    const __m128i low_words = _mm_set_epi32(0, -1, 0, -1);
    const __m128i even = _mm_mul_epu32(lanes, rate);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(lanes, 32), rate);
    const __m128i unsigned_high = _mm_or_si128(_mm_srli_epi64(even, 32), _mm_andnot_si128(low_words, odd));
    const __m128i low = _mm_or_si128(_mm_and_si128(even, low_words), _mm_slli_epi64(odd, 32));
    const __m128i corrections =
        _mm_add_epi32(_mm_and_si128(_mm_srai_epi32(lanes, 31), rate), _mm_and_si128(rate_negative, lanes));
    high = _mm_sub_epi32(unsigned_high, corrections);
    middle = _mm_srai_epi32(low, 16);
}

/// advance_ramp on all lanes: the 16.16 lane times the 16.16 rate, the upper
/// half saturated to a lane, the lower half kept as it falls.
inline __attribute__((always_inline)) void advance_ramp_lanes(RampLanes& ramp, __m128i rate, __m128i rate_negative) {
    __m128i high_first, middle_first, high_second, middle_second;
    multiply_by_rate(_mm_unpacklo_epi16(ramp.lower, ramp.upper), rate, rate_negative, high_first, middle_first);
    multiply_by_rate(_mm_unpackhi_epi16(ramp.lower, ramp.upper), rate, rate_negative, high_second, middle_second);
    ramp.upper = _mm_packs_epi32(high_first, high_second);
    ramp.lower = _mm_packs_epi32(middle_first, middle_second);
}

/// Whether a ramp held at `target` comes back to it after every step whatever
/// its lower half: the step's upper half lands on the far side of the target, so
/// the clamp puts it back. The upper half grows or shrinks with the lower one,
/// so the two ends of the lower half's range settle it.
bool stays_at_target(int16_t target, uint32_t rate, bool falling) {
    const int64_t signed_rate = static_cast<int32_t>(rate);
    for (const int64_t lower : {int64_t{0}, int64_t{0xFFFF}}) {
        const int64_t lane = static_cast<int64_t>(target) * 65536 + lower;
        const int16_t upper = accumulator_high((lane * signed_rate) >> 16);
        if (falling ? upper > target : upper < target) {
            return false;
        }
    }
    return true;
}

/// One side's ramp with what its block loop needs at hand.
struct SideLanes {
    SideLanes(const EnvelopeSide& side, const EnvelopeGains& gains)
        : ramp(ramp_lanes(side.ramp)),
          rate(_mm_set1_epi32(static_cast<int32_t>(side.rate))),
          rate_negative(_mm_set1_epi32(static_cast<int32_t>(side.rate) < 0 ? -1 : 0)),
          target(_mm_set1_epi16(side.target)),
          falling(static_cast<int16_t>(side.rate >> 16) < 1),
          can_settle(stays_at_target(side.target, side.rate, falling)),
          rate_high(_mm_set1_epi16(static_cast<int16_t>(side.rate >> 16))),
          rate_low(_mm_set1_epi16(static_cast<int16_t>(side.rate))),
          settled_carry(_mm_set1_epi16(static_cast<int16_t>(static_cast<uint32_t>(side.target) * side.rate))),
          dry_gain(gains.dry),
          wet_gain(gains.wet),
          weight(_mm_set1_epi16(gains.existing_weight)) {
        rescale(ramp.upper);
    }

    /// advance_ramp. Once every lane sits at a target it cannot leave, the upper
    /// half stays the target and only the lower half moves: bits 16..31 of
    /// (target·65536 + lower) × rate are target × rate + lower × rate high +
    /// the upper half of lower × rate low, modulo 65536.
    void advance() {
        if (settled) {
            ramp.lower = _mm_add_epi16(settled_carry, _mm_add_epi16(_mm_mullo_epi16(ramp.lower, rate_high),
                                                                    _mm_mulhi_epu16(ramp.lower, rate_low)));
            return;
        }
        advance_ramp_lanes(ramp, rate, rate_negative);
    }

    /// clamp_at_target, and the block's volume scaled by the bus gains. Ramps
    /// mostly sit at their targets, so the scaled volumes (as mix_samples takes
    /// them) are kept until the volume changes.
    void clamp_at_target() {
        if (settled) {
            return; // the upper half is the target already
        }
        ramp.upper = falling ? _mm_max_epi16(ramp.upper, target) : _mm_min_epi16(ramp.upper, target);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(ramp.upper, volume)) != 0xFFFF) {
            rescale(ramp.upper);
        }
        settled = can_settle && _mm_movemask_epi8(_mm_cmpeq_epi16(ramp.upper, target)) == 0xFFFF;
    }

    void rescale(__m128i new_volume) {
        volume = new_volume;
        dry = sse2::mix_pairs(weight, sse2::fractional_multiply(volume, dry_gain));
        wet = sse2::mix_pairs(weight, sse2::fractional_multiply(volume, wet_gain));
    }

    RampLanes ramp;
    __m128i rate;
    __m128i rate_negative;
    __m128i target;
    bool falling;
    bool can_settle;
    bool settled = false;
    __m128i rate_high;
    __m128i rate_low;
    __m128i settled_carry;
    int16_t dry_gain;
    int16_t wet_gain;
    __m128i weight;
    __m128i volume;
    sse2::MixPairs dry;
    sse2::MixPairs wet;
};

bool fits_without_wrapping(uint32_t address, uint32_t bytes) {
    return (address & 3) == 0 && address + bytes <= trelic::dmem_size;
}

// A rounded fractional product is never -32768, so the volumes are not, and the
// mix's pair sums stay inside 32 bits whatever the weight.
constexpr bool volume_may_wrap = false;

/// One block into the four buses, read whole before any is written. The wet
/// right store covers the wet left one whole when both name the same place
/// (always so without the auxiliary buses), so that one is not computed.
inline __attribute__((always_inline)) void mix_block(uint8_t* dmem, const EnvelopeBuffers& at,
                                                     bool wet_left_overwritten, const SideLanes& left,
                                                     const SideLanes& right) {
    const __m128i x = sse2::load_lanes(dmem, at.input);
    const __m128i dry_left_bus = sse2::load_lanes(dmem, at.dry_left);
    const __m128i dry_right_bus = sse2::load_lanes(dmem, at.dry_right);
    const __m128i wet_left_bus = sse2::load_lanes(dmem, at.wet_left);
    const __m128i wet_right_bus = sse2::load_lanes(dmem, at.wet_right);
    sse2::store_lanes(dmem, at.dry_left, sse2::mix_samples<volume_may_wrap>(dry_left_bus, x, left.dry));
    sse2::store_lanes(dmem, at.dry_right, sse2::mix_samples<volume_may_wrap>(dry_right_bus, x, right.dry));
    if (!wet_left_overwritten) {
        sse2::store_lanes(dmem, at.wet_left, sse2::mix_samples<volume_may_wrap>(wet_left_bus, x, left.wet));
    }
    sse2::store_lanes(dmem, at.wet_right, sse2::mix_samples<volume_may_wrap>(wet_right_bus, x, right.wet));
}

void next_block(EnvelopeBuffers& at) {
    at.input += envelope_block_bytes;
    at.dry_left += envelope_block_bytes;
    at.dry_right += envelope_block_bytes;
    at.wet_left += at.wet_step;
    at.wet_right += at.wet_step;
}

/// The block loop on word-aligned buffers that do not wrap (masked addresses).
void envelope_mix_lanes(uint8_t* dmem, EnvelopeSide& left, EnvelopeSide& right, EnvelopeBuffers at,
                        const EnvelopeGains& gains, uint32_t blocks, bool ramps_started) {
    SideLanes left_lanes(left, gains);
    SideLanes right_lanes(right, gains);
    const bool wet_left_overwritten = at.wet_left == at.wet_right;
    uint32_t block = 0;
    for (; block < blocks && !(left_lanes.settled && right_lanes.settled); ++block) {
        if (block > 0 || !ramps_started) {
            left_lanes.advance();
            right_lanes.advance();
        }
        left_lanes.clamp_at_target();
        right_lanes.clamp_at_target();
        mix_block(dmem, at, wet_left_overwritten, left_lanes, right_lanes);
        next_block(at);
    }
    // Once both ramps have settled the volumes hold, and the lower halves move
    // on by themselves: the remaining blocks only mix.
    for (uint32_t step = block; step < blocks; ++step) {
        left_lanes.advance();
        right_lanes.advance();
    }
    for (; block < blocks; ++block) {
        mix_block(dmem, at, wet_left_overwritten, left_lanes, right_lanes);
        next_block(at);
    }
    store_ramp_lanes(left.ramp, left_lanes.ramp);
    store_ramp_lanes(right.ramp, right_lanes.ramp);
}

} // namespace

#endif

void envelope_mix_blocks(State& state, EnvelopeSide& left, EnvelopeSide& right, const EnvelopeBuffers& buffers,
                         const EnvelopeGains& gains, uint32_t blocks, bool ramps_started) {
#if defined(__x86_64__)
    // Whole image vectors need word-aligned buffers that do not wrap; the game's are.
    EnvelopeBuffers at = buffers;
    for (uint32_t* address : {&at.input, &at.dry_left, &at.dry_right, &at.wet_left, &at.wet_right}) {
        *address &= dmem_address_mask;
    }
    const uint32_t span = blocks * envelope_block_bytes;
    const uint32_t wet_span = (blocks - 1) * at.wet_step + envelope_block_bytes;
    if (fits_without_wrapping(at.input, span) && fits_without_wrapping(at.dry_left, span) &&
        fits_without_wrapping(at.dry_right, span) && fits_without_wrapping(at.wet_left, wet_span) &&
        fits_without_wrapping(at.wet_right, wet_span)) {
        envelope_mix_lanes(state.dmem, left, right, at, gains, blocks, ramps_started);
        return;
    }
#endif
    envelope_mix_blocks_scalar(state, left, right, buffers, gains, blocks, ramps_started);
}

} // namespace mixing

void command_envelope_mix(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t flags = command_flags(w0);
    const bool initialise = (flags & flag_init) != 0;
    const bool auxiliary = (flags & flag_aux) != 0;
    const uint32_t state_address = resolve_segmented_address(state, w1);

    Vector parameters;
    EnvelopeSide left;
    EnvelopeSide right;
    if (initialise) {
        parameters = load_fixed_vector(state, dmem_parameters);
        left.rate = rate_from_lanes(parameters, lane_left_rate);
        right.rate = rate_from_lanes(parameters, lane_right_rate);
        left.ramp = start_ramp(state, state.s16(dmem_left_volume), left.rate);
        right.ramp = start_ramp(state, state.s16(dmem_right_volume), right.rate);
    } else {
        transfer_to_dmem(state, rdram, dmem_state_scratch, state_address, envelope_state_bytes);
        parameters = load_fixed_vector(state, scratch_parameters);
        left.rate = rate_from_lanes(parameters, lane_left_rate);
        right.rate = rate_from_lanes(parameters, lane_right_rate);
        left.ramp = load_ramp(state, scratch_left_upper, scratch_left_lower);
        right.ramp = load_ramp(state, scratch_right_upper, scratch_right_lower);
    }
    left.target = parameters[lane_left_target];
    right.target = parameters[lane_right_target];
    const mixing::EnvelopeGains gains{parameters[lane_dry_gain], parameters[lane_wet_gain],
                                      state.s16(existing_weight_address)};

    const uint32_t count = state.u16(dmem_byte_count);
    const uint32_t blocks =
        std::max<uint32_t>(1, (count + mixing::envelope_block_bytes - 1) / mixing::envelope_block_bytes);
    mixing::EnvelopeBuffers buffers;
    buffers.input = state.u16(dmem_input_buffer);
    buffers.dry_left = state.u16(dmem_output_buffer);
    buffers.dry_right = state.u16(dmem_dry_right_buffer);
    // Without the auxiliary buses the wet results still get computed and
    // stored, into a discard area that does not move.
    buffers.wet_left = auxiliary ? state.u16(dmem_wet_left_buffer) : dmem_wet_discard;
    buffers.wet_right = auxiliary ? state.u16(dmem_wet_right_buffer) : dmem_wet_discard;
    buffers.wet_step = auxiliary ? mixing::envelope_block_bytes : 0;

    const uint32_t span = blocks * mixing::envelope_block_bytes;
    mixing::report_if_outside_sample_area("envelope mix", "input", buffers.input, span);
    mixing::report_if_outside_sample_area("envelope mix", "dry left", buffers.dry_left, span);
    mixing::report_if_outside_sample_area("envelope mix", "dry right", buffers.dry_right, span);
    if (auxiliary) {
        mixing::report_if_outside_sample_area("envelope mix", "wet left", buffers.wet_left, span);
        mixing::report_if_outside_sample_area("envelope mix", "wet right", buffers.wet_right, span);
    }

    mixing::envelope_mix_blocks(state, left, right, buffers, gains, blocks, initialise);

    store_ramp(state, left.ramp, scratch_left_upper, scratch_left_lower);
    store_ramp(state, right.ramp, scratch_right_upper, scratch_right_lower);
    store_fixed_vector(state, scratch_parameters, parameters);
    transfer_from_dmem(state, rdram, dmem_state_scratch, state_address, envelope_state_bytes);
}

} // namespace rsp::audio
