// Envelope mix: places one voice into the dry buses and, with the auxiliary flag,
// the wet buses, with left and right volumes that ramp toward their targets. The
// ramps run on across frames through an 80-byte state in RAM.
#include <algorithm>

#include "mix_arithmetic.h"
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace {

constexpr uint32_t envelope_state_bytes = 80;
constexpr uint32_t envelope_block_bytes = 16;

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

/// One side's volume: eight lanes of 16.16 fixed point.
struct Ramp {
    Vector upper{};
    std::array<uint16_t, 8> lower{};
};

struct Side {
    Ramp ramp;
    int16_t target = 0;
    uint32_t rate = 0;
};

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

    const Vector base = state.load_vector(ramp_base_weights);
    const Vector step = state.load_vector(ramp_step_weights);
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
Vector clamp_at_target(Side& side) {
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
    ramp.upper = state.load_vector(upper_address);
    const Vector lower = state.load_vector(lower_address);
    for (int i = 0; i < 8; ++i) {
        ramp.lower[i] = static_cast<uint16_t>(lower[i]);
    }
    return ramp;
}

void store_ramp(State& state, const Ramp& ramp, uint32_t upper_address, uint32_t lower_address) {
    state.store_vector(upper_address, ramp.upper);
    Vector lower;
    for (int i = 0; i < 8; ++i) {
        lower[i] = static_cast<int16_t>(ramp.lower[i]);
    }
    state.store_vector(lower_address, lower);
}

} // namespace

void command_envelope_mix(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t flags = command_flags(w0);
    const bool initialise = (flags & flag_init) != 0;
    const bool auxiliary = (flags & flag_aux) != 0;
    const uint32_t state_address = resolve_segmented_address(state, w1);

    Vector parameters;
    Side left;
    Side right;
    if (initialise) {
        parameters = state.load_vector(dmem_parameters);
        left.rate = rate_from_lanes(parameters, lane_left_rate);
        right.rate = rate_from_lanes(parameters, lane_right_rate);
        left.ramp = start_ramp(state, state.s16(dmem_left_volume), left.rate);
        right.ramp = start_ramp(state, state.s16(dmem_right_volume), right.rate);
    } else {
        transfer_to_dmem(state, rdram, dmem_state_scratch, state_address, envelope_state_bytes);
        parameters = state.load_vector(scratch_parameters);
        left.rate = rate_from_lanes(parameters, lane_left_rate);
        right.rate = rate_from_lanes(parameters, lane_right_rate);
        left.ramp = load_ramp(state, scratch_left_upper, scratch_left_lower);
        right.ramp = load_ramp(state, scratch_right_upper, scratch_right_lower);
    }
    left.target = parameters[lane_left_target];
    right.target = parameters[lane_right_target];
    const int16_t dry_gain = parameters[lane_dry_gain];
    const int16_t wet_gain = parameters[lane_wet_gain];
    const int16_t existing_weight = state.s16(existing_weight_address);

    const uint32_t count = state.u16(dmem_byte_count);
    const uint32_t blocks = std::max<uint32_t>(1, (count + envelope_block_bytes - 1) / envelope_block_bytes);
    uint32_t input = state.u16(dmem_input_buffer);
    uint32_t dry_left = state.u16(dmem_output_buffer);
    uint32_t dry_right = state.u16(dmem_dry_right_buffer);
    // Without the auxiliary buses the wet results still get computed and
    // stored, into a discard area that does not move.
    uint32_t wet_left = auxiliary ? state.u16(dmem_wet_left_buffer) : dmem_wet_discard;
    uint32_t wet_right = auxiliary ? state.u16(dmem_wet_right_buffer) : dmem_wet_discard;
    const uint32_t wet_step = auxiliary ? envelope_block_bytes : 0;

    const uint32_t span = blocks * envelope_block_bytes;
    mixing::report_if_outside_sample_area("envelope mix", "input", input, span);
    mixing::report_if_outside_sample_area("envelope mix", "dry left", dry_left, span);
    mixing::report_if_outside_sample_area("envelope mix", "dry right", dry_right, span);
    if (auxiliary) {
        mixing::report_if_outside_sample_area("envelope mix", "wet left", wet_left, span);
        mixing::report_if_outside_sample_area("envelope mix", "wet right", wet_right, span);
    }

    for (uint32_t block = 0; block < blocks; ++block) {
        if (block > 0 || !initialise) {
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
        mix_into(dry_left_bus, existing_weight, x, scaled_volume(left_volume, dry_gain));
        mix_into(dry_right_bus, existing_weight, x, scaled_volume(right_volume, dry_gain));
        mix_into(wet_left_bus, existing_weight, x, scaled_volume(left_volume, wet_gain));
        mix_into(wet_right_bus, existing_weight, x, scaled_volume(right_volume, wet_gain));
        state.store_vector(dry_left, dry_left_bus);
        state.store_vector(dry_right, dry_right_bus);
        state.store_vector(wet_left, wet_left_bus);
        state.store_vector(wet_right, wet_right_bus);

        input += envelope_block_bytes;
        dry_left += envelope_block_bytes;
        dry_right += envelope_block_bytes;
        wet_left += wet_step;
        wet_right += wet_step;
    }

    store_ramp(state, left.ramp, scratch_left_upper, scratch_left_lower);
    store_ramp(state, right.ramp, scratch_right_upper, scratch_right_lower);
    state.store_vector(scratch_parameters, parameters);
    transfer_from_dmem(state, rdram, dmem_state_scratch, state_address, envelope_state_bytes);
}

} // namespace rsp::audio
