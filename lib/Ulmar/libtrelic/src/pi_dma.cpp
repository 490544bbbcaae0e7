// PI transfers: ROM and save-memory bytes copied into emulated RAM in the console's
// byte order, synchronously on the calling game thread.
#include "trelic/pi.h"

#include <algorithm>
#include <span>

#include "pallix/errors.h"
#include "pallix/external_messages.h"
#include "platform/log.h"
#include "trelic/game_registry.h"
#include "trelic/save_memory.h"
#include "word_swap.h"

namespace trelic {

namespace {

// Stores bytes given in the console's order at consecutive guest addresses: single
// bytes up to the first aligned word, then whole words, then the last 0-3 bytes.
void store_guest_bytes(uint8_t* rdram, uint32_t destination, const uint8_t* bytes, size_t count) {
    size_t i = 0;
    for (; i < count && ((destination + i) & 3) != 0; ++i) {
        mem_bu(rdram, destination + static_cast<uint32_t>(i)) = bytes[i];
    }
    const size_t words = (count - i) / 4;
    word_swap::swap_words(guest_ptr32(rdram, destination + static_cast<uint32_t>(i)), bytes + i, words);
    i += words * 4;
    for (; i < count; ++i) {
        mem_bu(rdram, destination + static_cast<uint32_t>(i)) = bytes[i];
    }
}

void zero_guest_bytes(uint8_t* rdram, uint32_t destination, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        mem_bu(rdram, destination + static_cast<uint32_t>(i)) = 0;
    }
}

// ROM bytes from `rom_offset`.
// MENDED: a range past the image's end is cut there and the rest zeroed, never read beyond the image.
void copy_rom_range(uint8_t* rdram, uint32_t destination, uint32_t rom_offset, uint32_t length) {
    const std::span<const uint8_t> rom = get_rom();
    const size_t available = rom_offset < rom.size() ? std::min<size_t>(length, rom.size() - rom_offset) : 0;
    if (available > 0) {
        store_guest_bytes(rdram, destination, rom.data() + rom_offset, available);
    }
    zero_guest_bytes(rdram, destination + static_cast<uint32_t>(available), length - available);
}

void post_completion(uint32_t queue) {
    pallix::send_external_message(queue, 0, false, pallix::ExternalMessageKind::PI);
}

} // namespace

void do_dma(uint8_t* rdram, uint32_t queue, uint32_t ram_address, uint32_t physical_address, uint32_t length,
            uint32_t direction) {
    const bool is_write = direction != 0;
    if (is_write && physical_address >= pi_rom_base) {
        platform::fatal(1, platform::LogChannel::runtime, "ROM DMA write unimplemented");
    }
    if (physical_address < pi_save_memory_base) {
        platform::log_line(platform::LogChannel::warning,
                           is_write ? "PI DMA write to unknown region, phys address 0x%08X"
                                    : "PI DMA read from unknown region, phys address 0x%08X",
                           physical_address);
        return;
    }
    if (physical_address < pi_rom_base) {
        if (!sram_allowed()) {
            pallix::show_error("Attempted to use SRAM saving with other save type");
            pallix::fatal_exit(__FILE__, __LINE__, "do_dma", 1);
        }
        const uint32_t offset = physical_address - pi_save_memory_base;
        if (is_write) {
            save_write_from_rdram(rdram, ram_address, offset, length);
        } else {
            save_read_to_rdram(rdram, ram_address, offset, length);
        }
    } else {
        copy_rom_range(rdram, ram_address, physical_address - pi_rom_base, length);
    }
    post_completion(queue);
}

void copy_rom_to_rdram(uint8_t* rdram, uint32_t destination, uint32_t physical_address, uint32_t length) {
    copy_rom_range(rdram, destination, physical_address - pi_rom_base, length);
}

} // namespace trelic
