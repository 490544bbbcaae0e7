#pragma once
// Emulated RAM with the main segment's formatted-output and C-library routines
// registered at their guest addresses (the engine calls its output routine through
// the function lookup), the game's printf tables written at theirs, and a helper
// that lays out sprintf's variable arguments as the o32 convention does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "print_tables.h"
#include "game/main_segment/c_library.h"
#include "game/main_segment/formatted_output.h"
#include "game/main_segment/library_remnants.h"
#include "game/sections/main_segment_functions.h"
#include "trelic/overlays.h"

namespace printf_test {

namespace ms = game::main_segment;

constexpr uint32_t main_segment_link = game::sections::main_segment_address;
constexpr uint32_t main_segment_size = 0x237D0u - 0x1050u;
constexpr uint32_t strings = 0x80200000u; // %s arguments
constexpr uint32_t format_at = 0x80210000u;
constexpr uint32_t output = 0x80220000u;

/// A guest function that a test places in the main segment (e.g. an output routine that fails).
constexpr uint32_t test_routine_address = 0x80000500u;

/// Variable arguments as words from argument word 2 on (after buffer and format).
class VarArgs {
public:
    VarArgs& word(uint32_t value) {
        words_.push_back(value);
        return *this;
    }
    VarArgs& doubleword(uint64_t value) {
        if (words_.size() % 2 != 0) {
            words_.push_back(0xDEADBEEFu); // the gap before an 8-aligned slot
        }
        words_.push_back(static_cast<uint32_t>(value >> 32));
        words_.push_back(static_cast<uint32_t>(value));
        return *this;
    }
    VarArgs& real(double value) { return doubleword(std::bit_cast<uint64_t>(value)); }
    const std::vector<uint32_t>& words() const { return words_; }

private:
    std::vector<uint32_t> words_{0, 0}; // buffer and format
};

class PrintfWorld : public ::testing::Test {
protected:
    void SetUp() override {
        functions_.clear();
        for (const game::kit::RoutineTable list :
             {ms::formatted_output_functions(), ms::c_library::output_functions(), ms::c_library_functions(),
              ms::c_library::arithmetic_functions(), ms::library_remnants_functions(),
              ms::c_library::remnant_functions()}) {
            for (const game::kit::Routine& f : list) {
                functions_.push_back({f.function, f.position - main_segment_link, 4});
            }
        }
        if (test_routine_ != nullptr) {
            functions_.push_back({test_routine_, test_routine_address - main_segment_link, 4});
        }
        std::sort(functions_.begin(), functions_.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
        section_[0] = {0x1050, main_segment_link, main_segment_size, functions_.data(), functions_.size(), nullptr, 0, 1};
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
        trelic::overlays::register_overlays({section_.data(), section_.size(), 2}, {nullptr, 0});
        trelic::overlays::init_overlays();
        trelic::overlays::load_overlays(0x1050, main_segment_link, main_segment_size);
        write_standard_tables();
    }

    /// The tables as the C library has them.
    void write_standard_tables() { module_test::write_print_tables(ram); }

    static std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

    /// sprintf into the output buffer; the text written and v0.
    std::pair<std::string, int32_t> sprintf(const std::string& format, const VarArgs& args) {
        ram.write_string(format_at, format);
        ram.fill(output, 256, 0xEE);
        std::vector<uint32_t> words = args.words();
        words[0] = output;
        words[1] = format_at;
        trelic_context ctx = test::make_context();
        ctx.r29 = trelic::sign_extend_word(test::default_stack_top - 0x100);
        gpr* registers[4] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
        for (size_t i = 0; i < words.size(); ++i) {
            if (i < 4) {
                *registers[i] = trelic::sign_extend_word(words[i]);
            } else {
                ram.write_u32(test::default_stack_top - 0x100 + 4 * static_cast<uint32_t>(i), words[i]);
            }
        }
        ms::c_library::sprintf(ram.rdram(), &ctx);
        return {ram.read_string(output), static_cast<int32_t>(ctx.r2)};
    }

    std::string print(const std::string& format, const VarArgs& args) { return sprintf(format, args).first; }

    uint32_t guest_string(uint32_t slot, const std::string& text) {
        const uint32_t at = strings + 0x100 * slot;
        ram.write_string(at, text);
        return at;
    }

    trelic_func_t* test_routine_ = nullptr; // set before SetUp to place one
    test::EmulatedRam ram;

private:
    std::vector<trelic::overlays::SectionFunction> functions_;
    std::array<trelic::overlays::CodeSection, 1> section_{};
};

} // namespace printf_test
