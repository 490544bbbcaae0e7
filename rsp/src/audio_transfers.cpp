// DMA between DMEM and emulated RAM as the RSP's DMA engine does it.
// MENDED: kept inside the console's 8 MiB, so a malformed command list cannot reach host memory beyond it.
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>

#include "platform/log.h"
#include "rsp/audio_microcode_state.h"
#include "trelic/rdram.h"

namespace rsp::audio {

namespace {

// The DMA engine ignores the low three bits and everything above 16 MiB.
constexpr uint32_t ram_address_mask = 0xFFFFF8;

// A broken list can repeat the same fault every frame; a few lines are enough.
constexpr int bad_command_report_limit = 16;
std::atomic<int> bad_command_reports{0};

/// How many of `length` bytes from `ram_address` lie inside the console's memory.
uint32_t bytes_inside_ram(uint32_t ram_address, uint32_t length) {
    if (ram_address >= trelic::console_memory_size) {
        return 0;
    }
    const uint32_t room = trelic::console_memory_size - ram_address;
    return length < room ? length : room;
}

/// Calls `copy(start, offset, run)` for each run of `length` bytes of DMEM from
/// `dmem_address` that ends where DMEM wraps: `offset` bytes into the transfer,
/// `run` bytes from DMEM address `start`.
template <typename Copy>
void for_each_dmem_run(uint32_t dmem_address, uint32_t length, Copy copy) {
    uint32_t offset = 0;
    while (offset < length) {
        const uint32_t start = (dmem_address + offset) & dmem_address_mask;
        const uint32_t run = std::min<uint32_t>(length - offset, trelic::dmem_size - start);
        copy(start, offset, run);
        offset += run;
    }
}

} // namespace

void report_bad_command_list(const char* format, ...) {
    const int previous = bad_command_reports.fetch_add(1, std::memory_order_relaxed);
    if (previous >= bad_command_report_limit) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    platform::log_line_v(platform::LogChannel::microcode, format, arguments);
    va_end(arguments);
    if (previous + 1 == bad_command_report_limit) {
        platform::log_line(platform::LogChannel::microcode, "further command list faults are not reported");
    }
}

void reset_bad_command_reports() {
    bad_command_reports.store(0, std::memory_order_relaxed);
}

void check_dmem_range(const char* command, uint32_t dmem_address, uint32_t length) {
    const uint32_t start = dmem_address & dmem_address_mask;
    if (start + static_cast<uint64_t>(length) > trelic::dmem_size) {
        report_bad_command_list("%s: %u bytes at DMEM 0x%03X run past the end of DMEM and wrap", command, length,
                                start);
    }
}

void transfer_to_dmem(State& state, const uint8_t* rdram, uint32_t dmem_address, uint32_t ram_address,
                      uint32_t length) {
    state.r[reg_dma_length] = length - 1;
    check_dmem_range("transfer", dmem_address, length);
    const uint32_t source = ram_address & ram_address_mask;
    const uint32_t inside = bytes_inside_ram(source, length);
    if (inside < length) {
        report_bad_command_list("transfer of %u bytes from RAM 0x%06X runs past the console's memory",
                                length, source);
    }
    if ((dmem_address & 3) == 0) {
        // Both images keep 32-bit words in host order, so between word-aligned
        // addresses whole words move as they are.
        for_each_dmem_run(dmem_address, inside, [&](uint32_t start, uint32_t offset, uint32_t run) {
            const uint32_t words = run & ~3u;
            std::memcpy(state.dmem + start, rdram + source + offset, words);
            for (uint32_t i = words; i < run; ++i) {
                state.dmem[(start + i) ^ 3] = rdram[(source + offset + i) ^ 3];
            }
        });
    } else {
        for (uint32_t i = 0; i < inside; ++i) {
            state.write_u8(dmem_address + i, rdram[(source + i) ^ 3]);
        }
    }
    for (uint32_t i = inside; i < length; ++i) {
        state.write_u8(dmem_address + i, 0);
    }
}

void transfer_from_dmem(State& state, uint8_t* rdram, uint32_t dmem_address, uint32_t ram_address,
                        uint32_t length) {
    state.r[reg_dma_length] = length - 1;
    check_dmem_range("transfer", dmem_address, length);
    const uint32_t destination = ram_address & ram_address_mask;
    const uint32_t inside = bytes_inside_ram(destination, length);
    if (inside < length) {
        report_bad_command_list("transfer of %u bytes to RAM 0x%06X runs past the console's memory",
                                length, destination);
    }
    if ((dmem_address & 3) == 0) {
        for_each_dmem_run(dmem_address, inside, [&](uint32_t start, uint32_t offset, uint32_t run) {
            const uint32_t words = run & ~3u;
            std::memcpy(rdram + destination + offset, state.dmem + start, words);
            for (uint32_t i = words; i < run; ++i) {
                rdram[(destination + offset + i) ^ 3] = state.dmem[(start + i) ^ 3];
            }
        });
    } else {
        for (uint32_t i = 0; i < inside; ++i) {
            rdram[(destination + i) ^ 3] = state.u8(dmem_address + i);
        }
    }
}

} // namespace rsp::audio
