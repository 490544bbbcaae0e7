#include "synthetic_rom/initialised_data.h"

#include "synthetic_rom/big_endian.h"

namespace synthetic_rom::init_data {

namespace {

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

std::vector<uint8_t> vi_mode(uint32_t index) {
    std::vector<uint8_t> bytes;
    append_be32(bytes, index << 24);
    for (const uint32_t value : vi_mode_registers) {
        append_be32(bytes, value);
    }
    return bytes;
}

} // namespace

std::vector<InitialisedBytes> initialised_data() {
    std::vector<InitialisedBytes> items;
    items.push_back({main_stack_size_address, word(main_stack_size), "main thread stack size"});
    items.push_back({halt_text_pointers_address, words(halt_text_addresses), "halt screen text pointers"});
    for (size_t k = 0; k < halt_texts.size(); ++k) {
        items.push_back({halt_text_addresses[k], text(halt_texts[k]), "halt screen text"});
    }
    items.push_back({saved_interrupt_mask_address, word(no_saved_interrupt_mask), "profiling saved mask (none)"});
    items.push_back({profiling_mode_address, word(profiling_mode), "profiling mode"});
    items.push_back({find_type_cache_address, word(find_type_cache), "asset type cache"});
    items.push_back({lookup_type_cache_address, word(lookup_type_cache), "asset type lookup cache"});
    items.push_back({heap_statistics_address, words(heap_statistics), "heap statistics"});
    items.push_back({frame_divider_address, word(frame_divider), "frame divider"});
    items.push_back({heap_fill_byte_address, {heap_fill_byte}, "heap fill byte"});
    items.push_back({first_init_address, word(first_init), "qzFirstInit"});
    items.push_back({hex_glyphs_address, halfwords(hex_glyphs), "fault screen hex glyphs"});
    items.push_back({fault_pattern_address, halfwords(fault_pattern), "fault screen pattern"});
    for (const uint32_t index : vi_mode_indices) {
        items.push_back({vi_mode_table_address + vi_mode_size * index, vi_mode(index), "VI mode"});
    }
    items.push_back({globals_6fa0_source_address, single(globals_6fa0_source), "game globals float (+0x6FA0)"});
    items.push_back({globals_080_source_address, single(globals_080_source), "game globals float (+0x080)"});
    items.push_back({settle_margin_address, single(settle_margin), "state change settle margin"});
    std::vector<uint8_t> clock;
    append_be_f64(clock, counter_period);
    append_be_f64(clock, counter_rate);
    items.push_back({counter_period_address, clock, "seconds per counter period, counter rate"});
    return items;
}

} // namespace synthetic_rom::init_data
