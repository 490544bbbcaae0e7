#pragma once
// The resample command's stepping loop in its two forms: the scalar reference,
// lane by lane with the vector unit's 48-bit accumulator, and the SSE4.1 form the
// command runs where the processor has it. Both leave DMEM identical bit for bit.
#include <cstdint>

#include "rsp/audio_microcode_state.h"

namespace rsp::audio::resample_lanes {

/// The constant vectors, read once per command.
struct StepConstants {
    Vector unit{};    // C50
    Vector address{}; // C60
    Vector step{};    // D = C40 - C50: later steps, from lane 7 of the previous one
    Vector first{};   // E = D - C50: the first step, from the stored fraction
    Vector selectors[4]{};
};

constexpr int fraction_offset_lane = 0;
constexpr int sample_stride_lane = 2;
constexpr int row_stride_lane = 4;

/// Top six bits of the fraction pick one of 64 coefficient rows.
constexpr uint32_t row_shift = 10;
constexpr uint32_t step_bytes = 16;

/// Where one lane reads: its input samples and its coefficient row.
struct LanePosition {
    int16_t integer = 0;
    uint16_t fraction = 0;
    uint16_t input = 0; // DMEM address of the four input samples
    uint16_t row = 0;   // DMEM address of the four coefficients
};

/// One command's run of steps.
struct StepRun {
    uint32_t output = 0;       // DMEM address of the first step's eight samples
    uint32_t steps = 0;        // at least one
    uint16_t fraction = 0;     // where the first step starts
    int16_t history_start = 0; // DMEM address of the four history samples
    int64_t step = 0;          // advance per output sample in 1/65536 of an input sample: 0 .. 2 x 0xFFFF
};

/// Runs the steps lane by lane; lane 7 of the last step, where the next call continues.
LanePosition run_steps_scalar(State& state, const StepConstants& constants, const StepRun& run);

#if defined(__x86_64__)
/// The same steps in SSE4.1 registers (callers check `simd_available` first).
LanePosition run_steps_sse41(State& state, const StepConstants& constants, const StepRun& run);
#endif

/// Whether this processor runs the SIMD form (decided once at start-up).
bool simd_available();

enum class Form { scalar, simd };

/// The whole resample command with its steps in the given form; the command
/// itself takes the SIMD form where it is available.
void run_command(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1, Form form);

} // namespace rsp::audio::resample_lanes
