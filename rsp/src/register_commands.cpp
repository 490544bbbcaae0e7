// Commands that only set the DMEM registers the signal commands read: segment
// bases, buffer addresses, volumes, gains and the ADPCM loop address.
#include "rsp/audio_microcode_state.h"

namespace rsp::audio {

void command_set_segment(State& state, uint8_t*, uint32_t, uint32_t w1) {
    // Numbers above 15 land past the table, in the registers that follow it.
    state.write_u32(dmem_segment_table + 4 * (w1 >> 24), w1 & 0xFFFFFF);
}

void command_set_buffers(State& state, uint8_t*, uint32_t w0, uint32_t w1) {
    if (command_flags(w0) & flag_aux) {
        state.write_u16(dmem_dry_right_buffer, static_cast<uint16_t>(buffer_address(command_param(w0))));
        state.write_u16(dmem_wet_left_buffer, static_cast<uint16_t>(buffer_address(word_hi(w1))));
        state.write_u16(dmem_wet_right_buffer, static_cast<uint16_t>(buffer_address(word_lo(w1))));
        return;
    }
    state.write_u16(dmem_input_buffer, static_cast<uint16_t>(buffer_address(command_param(w0))));
    state.write_u16(dmem_output_buffer, static_cast<uint16_t>(buffer_address(word_hi(w1))));
    state.write_u16(dmem_byte_count, static_cast<uint16_t>(word_lo(w1)));
}

void command_set_volume(State& state, uint8_t*, uint32_t w0, uint32_t w1) {
    const uint32_t flags = command_flags(w0);
    const auto value = static_cast<uint16_t>(command_param(w0));
    const bool left = (flags & flag_left) != 0;
    if (flags & flag_aux) {
        state.write_u16(dmem_dry_gain, value);
        state.write_u16(dmem_wet_gain, static_cast<uint16_t>(word_lo(w1)));
    } else if (flags & flag_volume) {
        state.write_u16(left ? dmem_left_volume : dmem_right_volume, value);
    } else {
        state.write_u16(left ? dmem_left_target : dmem_right_target, value);
        state.write_u32(left ? dmem_left_rate : dmem_right_rate, w1);
    }
}

void command_set_loop(State& state, uint8_t*, uint32_t, uint32_t w1) {
    // Shares its word with the left target and rate: a list sets the loop right
    // before the decode that reads it.
    state.write_u32(dmem_loop_address, resolve_segmented_address(state, w1));
}

} // namespace rsp::audio
