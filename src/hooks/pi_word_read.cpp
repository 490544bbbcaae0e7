#include "qev/hooks/pi_word_read.h"

#include <span>

#include "qev/translated_function.h"
#include "trelic/game_registry.h"

namespace qev {

namespace {

constexpr uint32_t cartridge_window = 0x20000000u;     // device addresses below are physical
constexpr uint32_t cartridge_segment_mask = 0xD0000000u; // KSEG0 and KSEG1 views of the cartridge
constexpr uint32_t cartridge_segment = 0x90000000u;
constexpr uint32_t rom_offset_mask = 0x0FFFFFFFu;
constexpr uint32_t ram_first = 0x80000000u;
constexpr uint32_t ram_last = 0xBFFFFFFFu;
constexpr uint32_t physical_mask = 0x1FFFFFFFu;
constexpr uint32_t physical_limit = 0x7FFFFDu; // the last word of the 8 MiB ends below it

bool device_address_valid(uint32_t device) {
    if (device >= cartridge_window && (device & cartridge_segment_mask) != cartridge_segment) {
        return false;
    }
    return device % 4 == 0;
}

bool destination_valid(uint32_t destination) {
    if (destination < ram_first || destination > ram_last || destination % 4 != 0) {
        return false;
    }
    return (destination & physical_mask) < physical_limit;
}

/// v0 = 0 and the word stored, or false when a check failed.
bool read_rom_word(uint8_t* rdram, uint32_t device, uint32_t destination) {
    if (!device_address_valid(device) || !destination_valid(destination)) {
        return false;
    }
    const uint32_t offset = device & rom_offset_mask;
    const std::span<const uint8_t> rom = trelic::get_rom();
    if (rom.size() < 4 || offset > rom.size() - 4) {
        return false;
    }
    const uint32_t word = (static_cast<uint32_t>(rom[offset]) << 24) | (static_cast<uint32_t>(rom[offset + 1]) << 16) |
                          (static_cast<uint32_t>(rom[offset + 2]) << 8) | static_cast<uint32_t>(rom[offset + 3]);
    trelic::mem_wu(rdram, ram_first + (destination & physical_mask)) = word;
    return true;
}

void set_result(trelic_context* ctx, bool stored) {
    ctx->r2 = trelic::sign_extend_word(stored ? 0u : 0xFFFFFFFFu);
}

} // namespace

// Without emulated RAM there is nothing to read into, nor a guest thread that
// could yield: such a call reports failure before the pre-emption point.
TRELIC_FUNC void pi_read_io(uint8_t* rdram, trelic_context* ctx) {
    if (rdram == nullptr) {
        set_result(ctx, false);
        return;
    }
    TRANSLATED_FUNCTION_PROLOGUE
    set_result(ctx, read_rom_word(rdram, U32(ctx->r4), U32(ctx->r5)));
}

TRELIC_FUNC void pi_read_io_boot(uint8_t* rdram, trelic_context* ctx) {
    if (rdram == nullptr) {
        set_result(ctx, false);
        return;
    }
    TRANSLATED_FUNCTION_PROLOGUE
    set_result(ctx, read_rom_word(rdram, U32(ctx->r4), U32(ctx->r5)));
}

} // namespace qev

