#pragma once
// The C library's tables in the main segment's initialised data that its sprintf reads,
// as the game's image holds them: a world whose main data starts empty writes them
// before any routine formats text through the game's own printf.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "game/main_segment/c_library.h"
#include "game/main_segment/formatted_output.h"

namespace module_test {

inline void write_print_tables(test::EmulatedRam& ram) {
    namespace ms = game::main_segment;
    const auto text = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
    ram.write_bytes(ms::print_tables::qualifier_letters, {'h', 'l', 'L', 0});
    ram.write_bytes(ms::print_tables::flag_characters, {' ', '+', '-', '#', '0', 0});
    const uint32_t flag_bits[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0};
    for (uint32_t i = 0; i < std::size(flag_bits); ++i) {
        ram.write_u32(ms::print_tables::flag_bits + 4 * i, flag_bits[i]);
    }
    ram.fill(ms::print_tables::spaces, ms::print_tables::fill_run, ' ');
    ram.fill(ms::print_tables::zeros, ms::print_tables::fill_run, '0');
    ram.write_bytes(ms::digit_tables::lower_hex_digits, text("0123456789abcdef"));
    ram.write_bytes(ms::digit_tables::upper_hex_digits, text("0123456789ABCDEF"));
    double power = 10.0;
    for (uint32_t i = 0; i < ms::digit_tables::power_count; ++i, power *= power) {
        ram.write_f64(ms::digit_tables::powers_of_ten + 8 * i, power);
    }
    ram.write_f64(ms::digit_tables::hundred_million, 1e8);
    ram.write_bytes(ms::digit_tables::not_a_number_text, text("nan"));
    ram.write_bytes(ms::digit_tables::infinity_text, text("inf"));
    ram.write_bytes(ms::digit_tables::zero_text, {'0', 0});
}

} // namespace module_test
