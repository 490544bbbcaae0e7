/*
 * Builds the list of guest addresses and byte blocks that give the main segment its starting
 * values. Small helpers turn each constant into a byte vector in big-endian order, and
 * initialised_data pairs each vector with an address and a label. The two microcode functions
 * generate filler words from fixed seeds, so repeated calls return the same words. Items from
 * audio_library_data join the same list, and a final sort by address makes the order of the
 * push_back calls irrelevant to the result.
 */
#include "synthetic_rom/initialised_data.h"

#include <algorithm>

#include "synthetic_rom/audio_library_data.h"

#include "game/engine/render_core/graphics_manager.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/engine_heap_layout.h"
#include "game/main_segment/fault_screen.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/scheduler_state.h"
#include "synthetic_rom/big_endian.h"

namespace synthetic_rom::init_data {

namespace main_segment = game::main_segment;

namespace {

// For example, word(0x2FE8) gives the four bytes 00 00 2F E8.
std::vector<uint8_t> word(uint32_t value) {
    std::vector<uint8_t> bytes;
    append_be32(bytes, value);
    return bytes;
}

std::vector<uint8_t> single(float value) {
    std::vector<uint8_t> bytes;
    append_be_f32(bytes, value);
    return bytes;
}

// The closing zero byte is added here because a string_view carries its length and no terminator.
// "A" becomes 41 00.
std::vector<uint8_t> text(std::string_view value) {
    std::vector<uint8_t> bytes(value.begin(), value.end());
    bytes.push_back(0);
    return bytes;
}

template <size_t N>
std::vector<uint8_t> words(const std::array<uint32_t, N>& values) {
    std::vector<uint8_t> bytes;
    for (const uint32_t value : values) {
        append_be32(bytes, value);
    }
    return bytes;
}

template <size_t N>
std::vector<uint8_t> halfwords(const std::array<uint16_t, N>& values) {
    std::vector<uint8_t> bytes;
    for (const uint16_t value : values) {
        append_be16(bytes, value);
    }
    return bytes;
}

// One mode entry is 80 bytes: the type word and the 19 register words. The index must fit in eight
// bits, as the shift drops anything above them; index 16 gives a first word of 0x10000000.
std::vector<uint8_t> vi_mode(uint32_t index) {
    std::vector<uint8_t> bytes;
    append_be32(bytes, index << 24);
    for (const uint32_t value : vi_mode_registers) {
        append_be32(bytes, value);
    }
    return bytes;
}

/// Words that no real microcode holds: a seeded pattern.
std::vector<uint32_t> microcode_words(uint32_t seed) {
    // 0x100 bytes make 64 words. Each word is the previous one multiplied and added to modulo
    // 2^32, and the seed itself is not emitted, since the step runs before the store.
    std::vector<uint32_t> words(graphics_microcode_bytes / 4);
    uint32_t value = seed;
    for (uint32_t& word : words) {
        value = value * 1664525u + 1013904223u;
        word = value;
    }
    return words;
}

std::vector<uint8_t> be_words(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> bytes;
    for (const uint32_t value : values) {
        append_be32(bytes, value);
    }
    return bytes;
}

} // namespace

std::vector<uint32_t> graphics_microcode_text() {
    return microcode_words(0x6F3D7E47u);
}
std::vector<uint32_t> graphics_microcode_data() {
    return microcode_words(0x6F3DDA7Au);
}

std::vector<InitialisedBytes> initialised_data() {
    std::vector<InitialisedBytes> items;
    items.push_back({main_segment::boot::main_stack_size, word(main_stack_size), "main thread stack size"});
    items.push_back({main_segment::halt_screen::text_lines, words(halt_text_addresses), "halt screen text pointers"});
    // The texts lie at the addresses that the pointer words above hold, 0x20 bytes apart. A text
    // may therefore take 31 characters and its terminator; the longest here has 23.
    for (size_t k = 0; k < halt_texts.size(); ++k) {
        items.push_back({halt_text_addresses[k], text(halt_texts[k]), "halt screen text"});
    }
    items.push_back(
        {main_segment::profiling::saved_mask, word(no_saved_interrupt_mask), "profiling saved mask (none)"});
    items.push_back({main_segment::profiling::mode, word(profiling_mode), "profiling mode"});
    items.push_back({main_segment::asset_globals::find_type_cache, word(find_type_cache), "asset type cache"});
    items.push_back(
        {main_segment::asset_globals::lookup_type_cache, word(lookup_type_cache), "asset type lookup cache"});
    items.push_back({main_segment::heap::free_block_count, words(heap_statistics), "heap statistics"});
    items.push_back({main_segment::scheduler::frameDivider, word(frame_divider), "frame divider"});
    // The inner braces make a vector of one element holding 0xA5, not a vector of 0xA5 zero bytes.
    items.push_back({main_segment::heap::fill_byte, {heap_fill_byte}, "heap fill byte"});
    items.push_back({main_segment::qzFirstInit, word(first_init), "qzFirstInit"});
    items.push_back({main_segment::fault_screen::digit_glyphs, halfwords(hex_glyphs), "fault screen hex glyphs"});
    items.push_back({main_segment::fault_screen::text_glyphs, halfwords(fault_pattern), "fault screen pattern"});
    // Only the listed entries of the table get bytes, each as an item of its own, so the entries
    // between them are not part of the list.
    for (const uint32_t index : vi_mode_indices) {
        const uint32_t mode = main_segment::scheduler::vi_mode_table + main_segment::scheduler::vi_mode_size * index;
        items.push_back({mode, vi_mode(index), "VI mode"});
    }
    items.push_back(
        {main_segment::game_state::first_float_source, single(globals_6fa0_source), "game globals float (+0x6FA0)"});
    items.push_back(
        {main_segment::game_state::second_float_source, single(globals_080_source), "game globals float (+0x080)"});
    items.push_back({main_segment::game_state::first_data_pointer, text(pak_note_name), "pak note name"});
    items.push_back({main_segment::game_state::second_data_pointer, text(pak_note_extension), "pak note extension"});
    items.push_back({main_segment::game_state::settle_margin, single(settle_margin), "state change settle margin"});
    // The two doubles form one 16-byte item, so their order matters: the period (2^32 / 50000000,
    // about 85.9 seconds) takes the first eight bytes and the rate the next eight.
    std::vector<uint8_t> clock;
    append_be_f64(clock, counter_period);
    append_be_f64(clock, counter_rate);
    items.push_back({main_segment::clock::seconds_per_period, clock, "seconds per counter period, counter rate"});
    namespace gmgr_placement = game::engine::graphics_manager::placement;
    items.push_back({gmgr_placement::gfx_ucode, be_words(graphics_microcode_text()), "graphics microcode text"});
    items.push_back({gmgr_placement::gfx_ucode_data, be_words(graphics_microcode_data()), "graphics microcode data"});
    // The loop variable is a non-const reference so that the move can take over each byte buffer
    // instead of copying it.
    for (InitialisedBytes& item : audio_library_data()) {
        items.push_back(std::move(item));
    }
    // std::sort does not keep the order of equal elements, so two items with the same address
    // would end up in an unspecified order. Give each item an address of its own.
    std::sort(items.begin(), items.end(),
              [](const InitialisedBytes& a, const InitialisedBytes& b) { return a.guest_address < b.guest_address; });
    return items;
}

} // namespace synthetic_rom::init_data
