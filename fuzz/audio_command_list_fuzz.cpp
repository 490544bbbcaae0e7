// Audio command lists through the audio microcode: a task record in RAM names the
// list and the microcode data (the game's jump table), and the task runner loads
// DMEM and runs aspMain as the SP Task thread does. Then the same list runs once
// more, one command at a time on a DMEM of its own, and after each command the
// regions the microcode keeps for itself (its data, the segment table, the buffer
// registers, the command chunk, the codebook, the task record's list fields) must be
// unchanged except where that command is meant to write: its own registers or the
// buffers its arguments name, which wrap at 4 KiB and so may lie anywhere.
// Input: the command list and the RAM its commands read (sample data, saved filter
// and envelope states), cut apart by fuzz::split_input; RAM is zeroed before every
// run, so no run sees another's output.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "rsp/audio_microcode_state.h"
#include "trelic/abi.h"
#include "trelic/rdram.h"
#include "trelic/rsp.h"

namespace {

// Physical addresses in the console's memory.
constexpr uint32_t task_record = 0x000400;
constexpr uint32_t microcode_data = 0x001000;
constexpr uint32_t command_list = 0x010000;
constexpr uint32_t referenced_data = 0x100000; // where the seeds' segment 1 points
constexpr uint32_t max_list_bytes = referenced_data - command_list;
constexpr uint32_t max_data_bytes = 0x100000;

// Handler addresses of commands 0 to 15 as the game's microcode data holds them.
constexpr uint16_t game_jump_table[16] = {0x1118, 0x1470, 0x11DC, 0x1B38, 0x1214, 0x187C, 0x1254, 0x12D0,
                                          0x12EC, 0x1328, 0x140C, 0x1294, 0x1E24, 0x138C, 0x170C, 0x144C};

trelic::rsp_microcode_t* audio_microcode(const OSTask*) {
    return aspMain;
}

void put_bytes(uint8_t* rdram, uint32_t physical, std::span<const uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        trelic::mem_bu(rdram, trelic::kseg0_base + physical + static_cast<uint32_t>(i)) = bytes[i];
    }
}

uint32_t ram_u32(uint8_t* rdram, uint32_t physical) {
    return physical + 4 <= trelic::console_memory_size ? trelic::mem_wu(rdram, trelic::kseg0_base + physical) : 0;
}

// Zeroed RAM holding the list, the data it reads, the microcode data and the task
// record; returns the record.
OSTask* prepare_ram(uint8_t* rdram, std::span<const uint8_t> list, std::span<const uint8_t> ram) {
    // Gives the console's memory back as zero pages: only the pages the last run
    // touched cost anything.
    madvise(rdram, trelic::console_memory_size, MADV_DONTNEED);
    put_bytes(rdram, command_list, list);
    put_bytes(rdram, referenced_data, ram);
    for (uint32_t code = 0; code < 16; ++code) {
        const auto address =
            static_cast<uint32_t>(trelic::kseg0_base + microcode_data + rsp::audio::dmem_jump_table + 2 * code);
        trelic::mem_hu(rdram, address) = game_jump_table[code];
    }
    auto* task = reinterpret_cast<OSTask*>(trelic::guest_ptr32(rdram, trelic::kseg0_base + task_record));
    *task = OSTask{};
    task->type = 2;
    task->ucode_data = trelic::kseg0_base + microcode_data;
    task->ucode_data_size = trelic::dmem_ucode_data_size;
    task->data_ptr = command_list;
    task->data_size = static_cast<uint32_t>(list.size());
    return task;
}

namespace audio = rsp::audio;

// DMEM ranges the microcode keeps for itself; the sample buffers and the signal
// commands' scratch (0xF90 to 0xFEF) lie between them.
bool is_kept_region(uint32_t address) {
    return address < audio::dmem_buffer_base || address >= audio::dmem_task_data_ptr;
}

// The DMEM bytes one command may write, as ranges that wrap at 4 KiB.
class WriteWindows {
public:
    void add(uint32_t address, uint32_t length) { ranges_.push_back({address & audio::dmem_address_mask, length}); }
    bool covers(uint32_t address) const {
        return std::any_of(ranges_.begin(), ranges_.end(), [address](const Range& range) {
            return range.length >= trelic::dmem_size || ((address - range.start) & audio::dmem_address_mask) < range.length;
        });
    }

private:
    struct Range {
        uint32_t start;
        uint32_t length;
    };
    std::vector<Range> ranges_;
};

constexpr uint32_t blocks_of(uint32_t count, uint32_t block) { return (count + block - 1) / block; }

// Where a command is meant to write, from its words and the registers before it runs.
WriteWindows meant_writes(const audio::State& before, uint8_t* rdram, uint32_t target, uint32_t w0, uint32_t w1) {
    WriteWindows windows;
    const uint32_t param = audio::command_param(w0);
    const uint32_t flags = audio::command_flags(w0);
    const uint32_t input = before.u16(audio::dmem_input_buffer);
    const uint32_t output = before.u16(audio::dmem_output_buffer);
    const uint32_t count = before.u16(audio::dmem_byte_count);
    switch (target) {
    case 0x1470: // ADPCM decode: its history, then 32 bytes a frame
        windows.add(output, 32 + 32 * blocks_of(count, 32));
        break;
    case 0x11DC: // clear buffer
        windows.add(audio::buffer_address(param), 16 * blocks_of(audio::word_lo(w1), 16));
        break;
    case 0x1B38: { // envelope mix: dry buses, wet buses or the discard area
        const uint32_t bytes = 16 * std::max<uint32_t>(1, blocks_of(count, 16));
        windows.add(output, bytes);
        windows.add(before.u16(audio::dmem_dry_right_buffer), bytes);
        if (flags & audio::flag_aux) {
            windows.add(before.u16(audio::dmem_wet_left_buffer), bytes);
            windows.add(before.u16(audio::dmem_wet_right_buffer), bytes);
        }
        break;
    }
    case 0x1214: // load buffer
        windows.add(input, count);
        break;
    case 0x187C: { // resample: its output, and the history (and realigned bytes) before the input
        windows.add(output, 16 * std::max<uint32_t>(1, blocks_of(count, 16)));
        uint32_t start = input;
        if (flags & audio::flag_realign) {
            windows.add(input - 16, 16);
            // The distance comes with the saved state, or is what the scratch holds.
            const uint32_t state_address = audio::resolve_segmented_address(before, w1) & 0xFFFFF8;
            const uint32_t distance = (flags & audio::flag_init) != 0
                                          ? before.u16(audio::dmem_state_scratch + 0x0A)
                                          : ram_u32(rdram, state_address + 8) & 0xFFFF;
            start = input - distance;
        }
        windows.add(start - 8, 8);
        break;
    }
    case 0x12D0: // set segment: one entry, or past the table for numbers above 15
        windows.add(audio::dmem_segment_table + 4 * (w1 >> 24), 4);
        break;
    case 0x12EC: // set buffers
        windows.add((flags & audio::flag_aux) ? audio::dmem_dry_right_buffer : audio::dmem_input_buffer, 6);
        break;
    case 0x1328: // set volume
        if (flags & audio::flag_aux) {
            windows.add(audio::dmem_dry_gain, 4);
        } else if (flags & audio::flag_volume) {
            windows.add((flags & audio::flag_left) ? audio::dmem_left_volume : audio::dmem_right_volume, 2);
        } else {
            windows.add((flags & audio::flag_left) ? audio::dmem_left_target : audio::dmem_right_target, 6);
        }
        break;
    case 0x140C: { // move: a "negative" count moves one block
        const auto moved = static_cast<int16_t>(audio::word_lo(w1));
        if (moved != 0) {
            const uint32_t blocks = moved > 0 ? blocks_of(static_cast<uint32_t>(moved), 16) : 1;
            windows.add(audio::buffer_address(audio::word_hi(w1)), 16 * blocks);
        }
        break;
    }
    case 0x1294: // load codebook
        windows.add(audio::dmem_codebook, param);
        break;
    case 0x1E24: // mix, in place in its output
        windows.add(audio::buffer_address(audio::word_lo(w1)), 32 * blocks_of(count, 32));
        break;
    case 0x138C: // interleave: two channels into one
        windows.add(output, 32 * blocks_of(count, 16));
        break;
    case 0x170C: // pole filter: its output, and the scaled coefficient row it builds
        if (count != 0) {
            windows.add(output, 16 * blocks_of(count, 16));
            windows.add(audio::dmem_codebook + 16, 16);
        }
        break;
    case 0x144C: // set loop
        windows.add(audio::dmem_loop_address, 4);
        break;
    default: // save buffer and the commands that do nothing write no DMEM
        break;
    }
    return windows;
}

uint32_t big_endian_word(std::span<const uint8_t> bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

audio::CommandHandler* handler_at(uint32_t target) {
    switch (target) {
    case 0x1470: return audio::command_adpcm;
    case 0x11DC: return audio::command_clear_buffer;
    case 0x1B38: return audio::command_envelope_mix;
    case 0x1214: return audio::command_load_buffer;
    case 0x187C: return audio::command_resample;
    case 0x1254: return audio::command_save_buffer;
    case 0x12D0: return audio::command_set_segment;
    case 0x12EC: return audio::command_set_buffers;
    case 0x1328: return audio::command_set_volume;
    case 0x140C: return audio::command_move;
    case 0x1294: return audio::command_load_codebook;
    case 0x1E24: return audio::command_mix;
    case 0x138C: return audio::command_interleave;
    case 0x170C: return audio::command_pole_filter;
    case 0x144C: return audio::command_set_loop;
    default: return nullptr;
    }
}

// The list once more, one command at a time on a DMEM loaded as the task runner
// loads it (a host array of exactly DMEM's size, so a write past it is found), each
// command checked against the kept regions.
void run_commands_one_by_one(uint8_t* rdram, const OSTask* task, std::span<const uint8_t> list) {
    std::vector<uint8_t> dmem(trelic::dmem_size);
    std::memcpy(dmem.data(), rdram + microcode_data, trelic::dmem_ucode_data_size);
    std::memcpy(dmem.data() + trelic::dmem_task_offset, task, sizeof(OSTask));
    audio::State state(dmem.data());
    state.write_u32(audio::dmem_segment_table, 0); // as the start of a task does
    std::vector<uint8_t> before(trelic::dmem_size);
    for (size_t at = 0; at + 8 <= list.size(); at += 8) {
        const uint32_t w0 = big_endian_word(list.subspan(at));
        const uint32_t w1 = big_endian_word(list.subspan(at + 4));
        const uint32_t index = (2 * audio::command_code(w0)) & 0xFF;
        const uint32_t target = (state.u16(audio::dmem_jump_table + index) & 0xFFF) | 0x1000;
        audio::CommandHandler* handler = handler_at(target);
        if (handler == nullptr) {
            continue; // the frame's own labels: nothing of DMEM changes
        }
        const audio::State snapshot(before.data());
        std::memcpy(before.data(), dmem.data(), dmem.size());
        const WriteWindows windows = meant_writes(snapshot, rdram, target, w0, w1);
        handler(state, rdram, w0, w1);
        for (uint32_t address = 0; address < trelic::dmem_size; ++address) {
            if (is_kept_region(address) && state.u8(address) != snapshot.u8(address)) {
                FUZZ_CHECK(windows.covers(address));
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    trelic::init_rsp_tables();
    trelic::set_rsp_microcode_callback(audio_microcode);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* rdram = fuzz::guest_ram();
    const fuzz::SplitInput parts = fuzz::split_input({data, size});
    const std::span<const uint8_t> list = parts.first.first(std::min<size_t>(parts.first.size(), max_list_bytes));
    const std::span<const uint8_t> ram = parts.second.first(std::min<size_t>(parts.second.size(), max_data_bytes));

    trelic::run_rsp_microcode(rdram, prepare_ram(rdram, list, ram));
    // The first run may have saved over the list or the microcode data: afresh.
    const OSTask* task = prepare_ram(rdram, list, ram);
    run_commands_one_by_one(rdram, task, list);
    return 0;
}
