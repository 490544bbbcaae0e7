#pragma once
// The audio microcode's machine state and its view of DMEM. Everything the
// commands keep between each other (segments, buffer set-up, volumes, the loop
// address, codebook, scratch) lives in the DMEM image itself at fixed addresses,
// because DMEM carries over from task to task and the commands read each other's
// registers there. The host-side record holds only what the RSP keeps in its
// registers during one task; it starts at zero on every task.
//
// DMEM is stored like emulated RAM: 32-bit words in host order, so the byte at
// DMEM address a lies at (a ^ 3) and every address wraps modulo 4096. Values in
// DMEM and in the command list are big-endian in the guest's view.
#include <array>
#include <cstdint>

#include "trelic/rsp.h"

namespace rsp::audio {

// ---- DMEM layout (guest addresses; 16-bit registers unless said) ----

constexpr uint32_t dmem_address_mask = 0xFFF;

constexpr uint32_t dmem_constants = 0x000;        // constant vector (microcode data)
constexpr uint32_t dmem_jump_table = 0x010;       // 16-bit handler address per command code
constexpr uint32_t dmem_nibble_masks = 0x030;     // ADPCM code masks (microcode data)
constexpr uint32_t dmem_nibble_shifts = 0x038;    // ADPCM code multipliers (microcode data)
constexpr uint32_t dmem_vector_constants = 0x040; // eight vectors: 0x040 .. 0x0BF
constexpr uint32_t dmem_resample_table = 0x0C0;   // resampler coefficient rows
constexpr uint32_t dmem_segment_table = 0x320;    // sixteen 32-bit segment bases

constexpr uint32_t dmem_input_buffer = 0x360;     // buffer address (offset + 0x5C0)
constexpr uint32_t dmem_output_buffer = 0x362;
constexpr uint32_t dmem_byte_count = 0x364;
constexpr uint32_t dmem_left_volume = 0x366;      // signed
constexpr uint32_t dmem_right_volume = 0x368;     // signed
constexpr uint32_t dmem_dry_right_buffer = 0x36A;
constexpr uint32_t dmem_wet_left_buffer = 0x36C;
constexpr uint32_t dmem_wet_right_buffer = 0x36E;
constexpr uint32_t dmem_left_target = 0x370;      // signed; the 32-bit word here is also the loop address
constexpr uint32_t dmem_loop_address = 0x370;     // 32-bit
constexpr uint32_t dmem_left_rate = 0x372;        // 32-bit
constexpr uint32_t dmem_right_target = 0x376;     // signed
constexpr uint32_t dmem_right_rate = 0x378;       // 32-bit
constexpr uint32_t dmem_dry_gain = 0x37C;         // signed
constexpr uint32_t dmem_wet_gain = 0x37E;         // signed

constexpr uint32_t dmem_command_chunk = 0x380;    // up to 40 commands copied from RAM
constexpr uint32_t command_chunk_bytes = 320;
constexpr uint32_t dmem_codebook = 0x4C0;         // ADPCM codebook or pole-filter coefficients
constexpr uint32_t dmem_buffer_base = 0x5C0;      // every buffer offset in a command is relative to this
constexpr uint32_t dmem_state_scratch = 0xF90;    // a signal command's saved state while it runs
constexpr uint32_t dmem_resample_state_address = 0xFD0; // 32-bit: the resampler's state address
constexpr uint32_t dmem_wet_discard = 0xFE0;      // envelope mixer's wet output without the aux flag
constexpr uint32_t dmem_task_data_ptr = 0xFF0;    // 32-bit: the task record's data_ptr
constexpr uint32_t dmem_task_data_size = 0xFF4;   // 32-bit: the task record's data_size

// ---- command word fields ----

constexpr uint32_t command_code(uint32_t w0) { return w0 >> 24; }
constexpr uint32_t command_flags(uint32_t w0) { return (w0 >> 16) & 0xFF; }
constexpr uint32_t command_param(uint32_t w0) { return w0 & 0xFFFF; }
constexpr uint32_t word_hi(uint32_t w1) { return w1 >> 16; }
constexpr uint32_t word_lo(uint32_t w1) { return w1 & 0xFFFF; }

constexpr uint32_t flag_init = 0x01;
constexpr uint32_t flag_loop = 0x02;    // ADPCM decode
constexpr uint32_t flag_realign = 0x02; // resample
constexpr uint32_t flag_left = 0x02;    // set volume
constexpr uint32_t flag_volume = 0x04;  // set volume
constexpr uint32_t flag_aux = 0x08;     // set buffers, set volume, envelope mix

/// A buffer offset of a command as the DMEM address it names, kept to 16 bits
/// as the registers hold it (it wraps modulo 4096 when used).
constexpr uint32_t buffer_address(uint32_t offset) { return (offset + dmem_buffer_base) & 0xFFFF; }

// ---- scalar registers that hold the frame's working values (for the register dump) ----

constexpr int reg_dma_length = 18;   // bytes of the last transfer minus one
constexpr int reg_w0 = 24;           // the current command's two words
constexpr int reg_w1 = 25;
constexpr int reg_list_pointer = 26; // command list position in RAM
constexpr int reg_remaining = 27;    // bytes of the list still to run (signed)
constexpr int reg_chunk_left = 28;   // bytes left in the current chunk (signed)
constexpr int reg_read_pointer = 29; // DMEM read pointer in the chunk
constexpr int reg_return_target = 31;

using Vector = std::array<int16_t, 8>;

/// What the RSP holds in its registers while one task runs.
struct State {
    uint8_t* dmem = nullptr; // the process-wide image, word-swapped
    std::array<uint32_t, 32> r{}; // scalar registers; r[0] stays 0
    std::array<Vector, 32> v{};   // vector registers (eight signed 16-bit lanes)
    std::array<int64_t, 8> accumulator{}; // 48-bit lanes, sign-extended

    explicit State(uint8_t* dmem_image) : dmem(dmem_image) {}

    // DMEM access at any guest address, big-endian values, wrapping modulo 4096.
    uint8_t u8(uint32_t address) const { return dmem[(address & dmem_address_mask) ^ 3]; }
    void write_u8(uint32_t address, uint8_t value) { dmem[(address & dmem_address_mask) ^ 3] = value; }

    uint16_t u16(uint32_t address) const {
        address &= dmem_address_mask;
        if ((address & 1) == 0) {
            uint16_t value;
            __builtin_memcpy(&value, dmem + (address ^ 2), 2);
            return value;
        }
        return static_cast<uint16_t>(u8(address) << 8 | u8(address + 1));
    }
    int16_t s16(uint32_t address) const { return static_cast<int16_t>(u16(address)); }
    void write_u16(uint32_t address, uint16_t value) {
        address &= dmem_address_mask;
        if ((address & 1) == 0) {
            __builtin_memcpy(dmem + (address ^ 2), &value, 2);
            return;
        }
        write_u8(address, static_cast<uint8_t>(value >> 8));
        write_u8(address + 1, static_cast<uint8_t>(value));
    }

    uint32_t u32(uint32_t address) const {
        return static_cast<uint32_t>(u16(address)) << 16 | u16(address + 2);
    }
    void write_u32(uint32_t address, uint32_t value) {
        write_u16(address, static_cast<uint16_t>(value >> 16));
        write_u16(address + 2, static_cast<uint16_t>(value));
    }

    /// Sixteen bytes at any address as eight big-endian lanes (all 16 bytes move).
    Vector load_vector(uint32_t address) const {
        Vector lanes;
        for (int i = 0; i < 8; ++i) {
            lanes[i] = s16(address + 2 * i);
        }
        return lanes;
    }
    void store_vector(uint32_t address, const Vector& lanes) {
        for (int i = 0; i < 8; ++i) {
            write_u16(address + 2 * i, static_cast<uint16_t>(lanes[i]));
        }
    }
};

// ---- RAM addresses and transfers ----

/// (w1 & 0xFFFFFF) + the base of segment (w1 >> 24).
inline uint32_t resolve_segmented_address(const State& state, uint32_t w1) {
    return (w1 & 0xFFFFFF) + state.u32(dmem_segment_table + 4 * (w1 >> 24));
}

/// Copies exactly `length` bytes from RAM (address & 0xFFFFF8) into DMEM at
/// `dmem_address`, byte by byte in ascending order, DMEM wrapping modulo 4096.
/// Bytes beyond the console's memory read as zero (logged).
void transfer_to_dmem(State& state, const uint8_t* rdram, uint32_t dmem_address, uint32_t ram_address,
                      uint32_t length);

/// Copies exactly `length` bytes from DMEM into RAM (address & 0xFFFFF8). Bytes
/// that would land beyond the console's memory are dropped (logged).
void transfer_from_dmem(State& state, uint8_t* rdram, uint32_t dmem_address, uint32_t ram_address,
                        uint32_t length);

/// Reports (limited, see below) a DMEM range of a command that runs past the end
/// of DMEM; the access itself still wraps modulo 4096 as the hardware's does.
void check_dmem_range(const char* command, uint32_t dmem_address, uint32_t length);

/// Reports a malformed command list on standard error, a limited number of times
/// per process (printf-style).
void report_bad_command_list(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Starts the count of reported faults over, for a test that looks for a report.
void reset_bad_command_reports();

// ---- commands ----

using CommandHandler = void(State&, uint8_t* rdram, uint32_t w0, uint32_t w1);

void command_adpcm(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);       // 1
void command_clear_buffer(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1); // 2
void command_envelope_mix(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1); // 3
void command_load_buffer(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);  // 4
void command_resample(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);     // 5
void command_save_buffer(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);  // 6
void command_set_segment(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);  // 7
void command_set_buffers(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);  // 8
void command_set_volume(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);   // 9
void command_move(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);         // 10
void command_load_codebook(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1); // 11
void command_mix(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);          // 12
void command_interleave(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);   // 13
void command_pole_filter(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);  // 14
void command_set_loop(State& state, uint8_t* rdram, uint32_t w0, uint32_t w1);     // 15

/// Runs the command list of the task record in DMEM on `state`; the exit reason
/// of aspMain.
int run_command_list(State& state, uint8_t* rdram);

} // namespace rsp::audio

/// The audio microcode: runs the command list of the task record in DMEM; 1 when
/// the whole list ran, 3 after an unhandled jump target.
int aspMain(uint8_t* rdram, uint32_t ucode_address);
