// Resample: steps through a voice's input by a fractional pitch and interpolates
// each output sample from four neighbouring input samples with a coefficient row
// chosen by the fraction. Eight output samples (lanes) per step. The position
// between frames is kept in a 32-byte state in RAM so that frames join without
// a seam.
#include <cstdint>
#include <cstring>

#include "mix_arithmetic.h"
#include "resample_lanes.h"
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

namespace resample_lanes {

namespace {

constexpr uint32_t state_bytes = 32;
constexpr uint32_t scratch_history = dmem_state_scratch;          // four input samples
constexpr uint32_t scratch_fraction = dmem_state_scratch + 0x08;  // unsigned
constexpr uint32_t scratch_realign_distance = dmem_state_scratch + 0x0A;
constexpr uint32_t scratch_realign_bytes = dmem_state_scratch + 0x10;
constexpr uint32_t history_bytes = 8;
constexpr uint32_t realign_bytes = 16;

// Constant vectors of the microcode data.
constexpr uint32_t lane_base_vector = dmem_vector_constants;         // 0x040
constexpr uint32_t unit_vector = dmem_vector_constants + 0x10;       // 0x050
constexpr uint32_t address_vector = dmem_vector_constants + 0x20;    // 0x060
constexpr uint32_t selector_vectors = dmem_vector_constants + 0x30;  // 0x070 .. 0x0AF

using mixing::fractional_multiply;
using mixing::saturate16;

/// The accumulator holds 48 bits; anything above wraps.
int64_t wrap48(int64_t value) {
    return static_cast<int64_t>(static_cast<uint64_t>(value) << 16) >> 16;
}

/// The accumulator's low slice of a 48-bit sum, pinned as a lane reads it.
uint16_t clamp_accumulator_low(int64_t accumulator) { return mixing::accumulator_low_clamped(wrap48(accumulator)); }

int64_t as_unsigned(int16_t lane) { return static_cast<uint16_t>(lane); }

/// Copies `length` bytes within DMEM in ascending order, as the microcode's byte
/// loop does. Apart from each other and inside the image, the same bytes move
/// word by word (or lane by lane), which leaves the same DMEM.
void copy_bytes(State& state, uint32_t destination, uint32_t source, uint32_t length) {
    const uint32_t to = destination & dmem_address_mask;
    const uint32_t from = source & dmem_address_mask;
    const bool apart = to + length <= from || from + length <= to;
    if (apart && to + length <= trelic::dmem_size && from + length <= trelic::dmem_size) {
        if (((to | from | length) & 3) == 0) {
            std::memcpy(state.dmem + to, state.dmem + from, length);
            return;
        }
        if (((to | from | length) & 1) == 0) {
            for (uint32_t i = 0; i < length; i += 2) {
                state.write_u16(to + i, state.u16(from + i));
            }
            return;
        }
    }
    for (uint32_t i = 0; i < length; ++i) {
        state.write_u8(destination + i, state.u8(source + i));
    }
}

/// A constant vector: word-aligned inside DMEM, so each lane comes straight from
/// the image (where a word's two lanes lie swapped), as `load_vector` reads it.
Vector load_constant_vector(const State& state, uint32_t address) {
    uint16_t swapped[8];
    std::memcpy(swapped, state.dmem + address, sizeof swapped);
    Vector lanes;
#pragma GCC unroll 8
    for (uint32_t i = 0; i < 8; ++i) {
        lanes[i] = static_cast<int16_t>(swapped[i ^ 1]);
    }
    return lanes;
}

StepConstants read_constants(const State& state) {
    StepConstants constants;
    const Vector lane_base = load_constant_vector(state, lane_base_vector);
    constants.unit = load_constant_vector(state, unit_vector);
    constants.address = load_constant_vector(state, address_vector);
    for (int i = 0; i < 8; ++i) {
        constants.step[i] = saturate16(lane_base[i] - constants.unit[i]);
        constants.first[i] = saturate16(constants.step[i] - constants.unit[i]);
    }
    for (uint32_t j = 0; j < 4; ++j) {
        constants.selectors[j] = load_constant_vector(state, selector_vectors + step_bytes * j);
    }
    return constants;
}

/// Position of lane `i` from its accumulated sample position (integer part in the top slice).
LanePosition place_lane(const StepConstants& constants, int i, int64_t position, int16_t history_start) {
    const int64_t unit = as_unsigned(constants.unit[i]);
    LanePosition lane;
    position = wrap48(position);
    lane.integer = saturate16(position >> 16);
    lane.fraction = clamp_accumulator_low(position + unit * constants.address[fraction_offset_lane]);
    lane.input =
        clamp_accumulator_low(unit * history_start + as_unsigned(lane.integer) * constants.address[sample_stride_lane]);
    const int64_t row = lane.fraction >> row_shift;
    lane.row =
        clamp_accumulator_low(row * constants.address[row_stride_lane] + unit * static_cast<int64_t>(dmem_resample_table));
    return lane;
}

/// Position of a lane in a step after the first: continues from lane 7 of the one before.
int64_t continued_position(const StepConstants& constants, int i, const LanePosition& last, int64_t step) {
    const int64_t unit = constants.unit[i];
    return unit * last.fraction + ((unit * last.integer) << 16) + constants.step[i] * step;
}

int16_t interpolate(const State& state, const LanePosition& lane) {
    int16_t products[4];
    for (uint32_t k = 0; k < 4; ++k) {
        products[k] = fractional_multiply(state.s16(lane.input + 2 * k), state.s16(lane.row + 2 * k));
    }
    return saturate16(saturate16(products[0] + products[1]) + saturate16(products[2] + products[3]));
}

/// One step: eight interpolated lanes put in place by the selector vectors. Lanes
/// j and j + 4 share product vector j, whose result pair is broadcast over the
/// halves (lanes 0..3 see lane j's result, lanes 4..7 lane j + 4's).
Vector assemble_output(const StepConstants& constants, const int16_t* results) {
    Vector output;
    for (int m = 0; m < 8; ++m) {
        int64_t sum = 0;
        for (int j = 0; j < 4; ++j) {
            const int16_t result = results[m < 4 ? j : j + 4];
            sum += as_unsigned(constants.selectors[j][m]) * result;
        }
        output[m] = static_cast<int16_t>(clamp_accumulator_low(wrap48(sum)));
    }
    return output;
}

bool detect_simd() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1");
#else
    return false;
#endif
}

const bool simd_form_available = detect_simd();

} // namespace

LanePosition run_steps_scalar(State& state, const StepConstants& constants, const StepRun& run) {
    uint32_t output = run.output;
    LanePosition last;
    for (uint32_t n = 0; n < run.steps; ++n) {
        LanePosition lanes[8];
        int16_t results[8];
        for (int i = 0; i < 8; ++i) {
            const int64_t position =
                n == 0 ? static_cast<int64_t>(constants.unit[i]) * run.fraction + constants.first[i] * run.step
                       : continued_position(constants, i, last, run.step);
            lanes[i] = place_lane(constants, i, position, run.history_start);
            results[i] = interpolate(state, lanes[i]);
        }
        state.store_vector(output, assemble_output(constants, results));
        output += step_bytes;
        last = lanes[7];
    }
    return last;
}

bool simd_available() { return simd_form_available; }

void run_command(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1, Form form) {
    const uint32_t flags = command_flags(w0);
    // MENDED: stepping by pitch / 65536 played every voice an octave low; the word counts 1/32768.
    // The pitch word counts 1/32768 of an input sample (0x8000 = 1.0, as the audio
    // library writes it) while positions count 1/65536: one output sample moves 2 x pitch.
    const int64_t step = 2 * static_cast<int64_t>(command_param(w0));
    const auto input = static_cast<int16_t>(state.u16(dmem_input_buffer));
    uint32_t output = state.u16(dmem_output_buffer);
    const uint32_t count = state.u16(dmem_byte_count);

    const uint32_t voice_state = resolve_segmented_address(state, w1);
    state.write_u32(dmem_resample_state_address, voice_state);
    if (flags & flag_init) {
        state.write_u16(scratch_fraction, 0);
        for (uint32_t i = 0; i < history_bytes; ++i) {
            state.write_u8(scratch_history + i, 0);
        }
    } else {
        transfer_to_dmem(state, rdram, scratch_history, voice_state, state_bytes);
    }

    // With realign, the input the previous call had not consumed reappears in
    // front of the new input and the start moves back onto it.
    int32_t start = input;
    if (flags & flag_realign) {
        copy_bytes(state, static_cast<uint32_t>(input) - realign_bytes, scratch_realign_bytes, realign_bytes);
        start = input - state.u16(scratch_realign_distance);
    }
    const auto history_start = static_cast<int16_t>(start - static_cast<int32_t>(history_bytes));
    copy_bytes(state, static_cast<uint32_t>(history_start), scratch_history, history_bytes);

    const StepConstants constants = read_constants(state);
    const uint32_t steps = count == 0 ? 1 : (count + step_bytes - 1) / step_bytes;
    check_dmem_range("resample output", output, steps * step_bytes);

    StepRun run;
    run.output = output;
    run.steps = steps;
    run.fraction = state.u16(scratch_fraction);
    run.history_start = history_start;
    run.step = step;
#if defined(__x86_64__)
    const LanePosition last = form == Form::simd && simd_form_available ? run_steps_sse41(state, constants, run)
                                                                        : run_steps_scalar(state, constants, run);
#else
    const LanePosition last = run_steps_scalar(state, constants, run);
#endif

    // Lane 0 of the step that would follow is where the next call starts.
    const LanePosition next = place_lane(constants, 0, continued_position(constants, 0, last, step), history_start);
    const auto first_input = static_cast<uint16_t>(history_start);
    if (next.input >= first_input) {
        // Everything the step reads, up to the realignment bytes it keeps.
        check_dmem_range("resample input", first_input, next.input - first_input + history_bytes + realign_bytes);
    }
    state.write_u16(scratch_fraction, next.fraction);
    copy_bytes(state, scratch_history, next.input, history_bytes);
    const uint32_t misalignment = (next.input - (static_cast<uint32_t>(input) - history_bytes)) & (realign_bytes - 1);
    state.write_u16(scratch_realign_distance, static_cast<uint16_t>(misalignment ? realign_bytes - misalignment : 0));
    const uint32_t unconsumed = next.input - misalignment + history_bytes;
    copy_bytes(state, scratch_realign_bytes, unconsumed, realign_bytes);

    transfer_from_dmem(state, rdram, scratch_history, voice_state, state_bytes);
}

} // namespace resample_lanes

void command_resample(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1) {
    resample_lanes::run_command(state, rdram, w0, w1, resample_lanes::Form::simd);
}

} // namespace rsp::audio
