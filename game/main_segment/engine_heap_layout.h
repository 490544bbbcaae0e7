#pragma once
// Where the engine heap keeps its state in guest RAM, and the shape of its blocks.
// Free block: {u32 next, u32 size}; allocated block: [pad][header word][payload],
// header = (pad / 4) << 20 | block size / 4.
#include <cstdint>

#include "game/kit/guest_memory.h"
#include "game/main_segment/boot.h"
#include "trelic/abi.h"
#include "trelic/rdram.h"

namespace game::main_segment::heap {

// From the first byte after the main segment's zero-initialised data to the end of the 8 MiB.
constexpr uint32_t region_start = boot::zero_data_end;
constexpr uint32_t region_end = trelic::kseg0_base + trelic::console_memory_size;

constexpr uint32_t free_head = 0x8002DA60u;             // qzMemFreeHead
constexpr uint32_t free_block_count = 0x8001F7A0u;
constexpr uint32_t free_block_high_water = 0x8001F7A4u;
constexpr uint32_t allocation_count = 0x8001F7A8u;
constexpr uint32_t release_count = 0x8001F7ACu;
constexpr uint32_t allocation_fragmentation_sum = 0x8001F7B0u;
constexpr uint32_t release_fragmentation_sum = 0x8001F7B4u;
constexpr uint32_t last_search_length = 0x8001F7B8u;
constexpr uint32_t total_search_length = 0x8001F7BCu;
constexpr uint32_t clear_flag = 0x8002F7D8u;            // qzMemClearFlag
constexpr uint32_t fill_byte = 0x8001F7D0u;             // qzMemFillByte (a byte)
constexpr uint32_t allocation_failed = 0x8002F7DCu;     // qzMemAllocFailed

/// Bytes left unfilled below the caller's sp by the fill of the main thread's stack
/// (which starts at boot::main_stack_base, its lowest byte).
constexpr uint32_t stack_fill_gap = 0x34;

constexpr uint32_t node_next = 0;
constexpr uint32_t node_size = 4;
constexpr uint32_t node_bytes = 8;

constexpr uint32_t header_pad_shift = 20;
constexpr uint32_t header_pad_mask = 0xF;   // the release reads bits 23..20 only
constexpr uint32_t header_size_mask = 0xFFFFF;
constexpr uint32_t largest_block = header_size_mask * 4;
constexpr uint32_t largest_alignment = 64;

inline uint32_t make_header(uint32_t pad, uint32_t block_size) {
    return ((pad / 4) << header_pad_shift) | (block_size / 4);
}

/// Bytes in front of the header that put the payload (block + pad + 4) on the alignment.
inline uint32_t pad_for(uint32_t block, uint32_t alignment) {
    const uint32_t pad = alignment - ((block + 4) & (alignment - 1));
    return pad == alignment ? 0 : pad;
}

/// Takes `block` out of the free list; `previous` is the block before it, 0 for the head.
inline void unlink_free_block(uint8_t* rdram, uint32_t previous, uint32_t block) {
    const uint32_t link = previous == 0 ? free_head : previous + node_next;
    kit::guest_word(rdram, link) = kit::guest_word(rdram, block + node_next);
    kit::guest_word(rdram, free_block_count) -= 1;
}

} // namespace game::main_segment::heap
