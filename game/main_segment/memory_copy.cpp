// Byte fill and byte copy. A copy from ROM is also the engine's ROM reader: DMA only
// reaches 8-aligned RAM, so the 2 to 6 bytes up to the next multiple of 8 of the
// destination come from single ROM words instead.
#include "game/main_segment/memory_copy.h"

#include <cinttypes>
#include <cstdio>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/file_slots.h"
#include "pallix/errors.h"
#include "qev/translated_function.h"

using game::kit::copy_guest_bytes;
using game::kit::fill_guest_bytes;

namespace game::main_segment {

namespace {

constexpr uint32_t head_buffer_bytes = 12;

// The DMA and the ROM word read are reached through their guest addresses, as the
// game's calls are: the port replaces the word read at its address.

/// The head bytes of a ROM piece whose destination is not 8-aligned: two or three
/// ROM words land in a stack buffer, and the wanted bytes are taken from it. A word
/// the reader cannot serve leaves its part of the buffer as it was.
void copy_rom_head(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t count) {
    kit::GuestStackFrame frame(ctx, head_buffer_bytes);
    const uint32_t buffer = frame.reserve(head_buffer_bytes, 4);
    const uint32_t first_word = source & ~2u;
    const uint32_t words = (source & 2u) != 0 ? 3 : 2;
    for (uint32_t i = 0; i < words; ++i) {
        kit::GuestCall(rdram, ctx).word(first_word + 4 * i).word(buffer + 4 * i).call(rom_word_read_address);
    }
    copy_guest_bytes(rdram, destination, buffer + (source & 2u), count);
}

/// One piece of at most 4096 bytes from ROM; source, destination and count are even.
void copy_rom_piece(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t count) {
    const uint32_t misalignment = destination % rom_dma::destination_alignment;
    if (misalignment == 0) {
        kit::GuestCall(rdram, ctx).word(destination).word(source).word(count).call(qzRomDma_address);
        return;
    }
    const uint32_t head = rom_dma::destination_alignment - misalignment;
    if (count > head) {
        kit::GuestCall(rdram, ctx).word(destination + head).word(source + head).word(count - head).call(qzRomDma_address);
    }
    copy_rom_head(rdram, ctx, destination, source, count < head ? count : head);
}

void copy_from_rom(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t count) {
    if (count == 0) {
        return;
    }
    // Checked before the first piece so that a bad request copies nothing at all.
    if (((destination | source | count) & 1u) != 0) {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "qzMemCopy: ROM copy with an odd address or count (destination 0x%08" PRIX32
                      ", source 0x%08" PRIX32 ", count %" PRIu32 ")",
                      destination, source, count);
        PALLIX_FATAL(message);
    }
    while (count > rom_copy_piece_bytes) {
        copy_rom_piece(rdram, ctx, destination, source, rom_copy_piece_bytes);
        destination += rom_copy_piece_bytes;
        source += rom_copy_piece_bytes;
        count -= rom_copy_piece_bytes;
    }
    copy_rom_piece(rdram, ctx, destination, source, count);
}

} // namespace

} // namespace game::main_segment

namespace memory_copy_cpp {

using namespace game::main_segment;

TRELIC_FUNC void qzMemSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const auto value = static_cast<uint8_t>(args.word(1));
    const uint32_t count = args.word(2);
    fill_guest_bytes(rdram, destination, count, value);
}

TRELIC_FUNC void qzMemCopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const uint32_t source = args.word(1);
    const uint32_t count = args.word(2);
    if (is_ram_address(source)) {
        copy_guest_bytes(rdram, destination, source, count);
        return;
    }
    copy_from_rom(rdram, ctx, destination, source, count);
}

} // namespace memory_copy_cpp
