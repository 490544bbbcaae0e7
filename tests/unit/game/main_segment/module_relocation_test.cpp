// The game's relocator on hand-made records: address pairs (also one high half
// for two low halves, and low halves with the sign bit set), jumps and words,
// the swapped site numbering of the second and third sections, the record kinds
// that do nothing, and records that point outside the module.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "emulated_ram.h"
#include "game/main_segment/module_directory.h"

namespace module_relocation_test {
namespace {

namespace ms = game::main_segment;

constexpr uint32_t header_address = 0x80100000u;
constexpr uint32_t records_address = 0x80100100u;
// Sections of 0x10, 0x20 and 0x30 bytes, then 0x40 of zero-initialised data.
constexpr uint32_t section_sizes[3] = {0x10, 0x20, 0x30};
constexpr uint32_t bss_size = 0x40;
constexpr uint32_t section1 = 0x10, section2 = 0x30, bss = 0x60, image_bytes = 0xA0;
constexpr uint32_t guard_bytes = 0x20;

constexpr uint32_t hi16 = 0, lo16 = 1, jump = 2, word32 = 5;
// Site field values.
constexpr uint32_t site_code = 0, site_third = 1, site_second = 2;

uint32_t record(uint32_t target, uint32_t site_field, uint32_t kind, uint32_t site_offset) {
    return target << 28 | site_field << 26 | kind << 22 | site_offset / 2;
}

class ModuleRelocator : public ::testing::Test {
protected:
    /// Puts an image at `image` (every word its own recognisable value, then the
    /// words given), applies the records and returns the image and its guard bytes.
    std::vector<uint8_t> relocate(uint32_t image, const std::map<uint32_t, uint32_t>& words,
                                  const std::vector<uint32_t>& records, int32_t count) {
        image_ = image;
        for (uint32_t offset = 0; offset < image_bytes + 2 * guard_bytes; offset += 4) {
            ram.write_u32(image - guard_bytes + offset, 0xA5000000u | offset);
        }
        for (const auto& [offset, value] : words) {
            ram.write_u32(image + offset, value);
        }
        before_ = snapshot();
        const std::vector<uint32_t> header = {0x40, 0, section_sizes[0], section_sizes[1], section_sizes[2],
                                              bss_size, static_cast<uint32_t>(count), 0x63616D6D, records_address};
        for (size_t i = 0; i < header.size(); ++i) {
            ram.write_u32(header_address + 4 * static_cast<uint32_t>(i), header[i]);
        }
        for (size_t i = 0; i < records.size(); ++i) {
            ram.write_u32(records_address + 4 * static_cast<uint32_t>(i), records[i]);
        }
        test::call(ram.rdram(), qzDoModuleRelocs, {image, header_address});
        return snapshot();
    }

    std::vector<uint8_t> relocate(uint32_t image, const std::map<uint32_t, uint32_t>& words,
                                  const std::vector<uint32_t>& records) {
        return relocate(image, words, records, static_cast<int32_t>(records.size()));
    }

    std::vector<uint8_t> snapshot() const {
        return ram.read_bytes(image_ - guard_bytes, image_bytes + 2 * guard_bytes);
    }

    /// The image before relocation with the given words changed.
    std::vector<uint8_t> expected(const std::map<uint32_t, uint32_t>& changes) const {
        std::vector<uint8_t> bytes = before_;
        for (const auto& [offset, value] : changes) {
            for (uint32_t i = 0; i < 4; ++i) {
                bytes[guard_bytes + offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
            }
        }
        return bytes;
    }

    uint32_t word(uint32_t offset) const { return ram.read_u32(image_ + offset); }

    test::EmulatedRam ram;
    uint32_t image_ = 0;
    std::vector<uint8_t> before_;
};

TEST_F(ModuleRelocator, AddressPairsGiveTheConsolesHighAndLowHalvesForEitherSignOfTheLowHalf) {
    struct Case {
        uint32_t image;
        uint32_t target;
        uint16_t high, low; // the pair's immediates as the file holds them
    };
    const Case cases[] = {
        {0x80200000u, 3, 0x0001, 0x8010},  // low half negative as an operand
        {0x80200000u, 3, 0x0000, 0x7FFC},
        {0x80207FA0u, 0, 0x0000, 0x0070},  // the target pushes the low half over 0x8000
        {0x80200000u, 2, 0x0000, 0xFFF0},  // a negative offset from the target
        {0x8020FFE0u, 1, 0x1234, 0x5678},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.image << " target " << c.target << " " << c.high << "/"
                                        << c.low);
        const uint32_t target_start = c.image + std::vector<uint32_t>{0, section1, section2, bss}[c.target];
        const uint32_t address = target_start + (uint32_t{c.high} << 16) + static_cast<uint32_t>(int16_t(c.low));
        const uint32_t lui = 0x3C080000u | c.high, addiu = 0x25080000u | c.low;
        const auto after = relocate(c.image, {{0x0, lui}, {0x4, addiu}},
                                    {record(c.target, site_code, hi16, 0x0), record(c.target, site_code, lo16, 0x4)});
        const uint32_t new_high = (address + 0x8000u) >> 16;
        EXPECT_EQ(after, expected({{0x0, 0x3C080000u | new_high}, {0x4, 0x25080000u | (address & 0xFFFF)}}));
        // What the two instructions compute is the address.
        EXPECT_EQ((word(0x0) << 16) + static_cast<uint32_t>(int16_t(word(0x4) & 0xFFFF)), address);
    }
}

TEST_F(ModuleRelocator, OneHighHalfForTwoLowHalvesIsRewrittenOnceAndEachLowHalfOnItsOwn) {
    const uint32_t image = 0x80207FF0u;
    const uint32_t target = image + section1;
    const auto after = relocate(image, {{0x0, 0x3C090000u}, {0x4, 0x8D2A0010u}, {0xC, 0xAD2A0014u}},
                                {record(1, site_code, hi16, 0x0), record(1, site_code, lo16, 0x4),
                                 record(1, site_code, lo16, 0xC)});
    const uint32_t address = target + 0x10;
    EXPECT_EQ(after, expected({{0x0, 0x3C090000u | ((address + 0x8000u) >> 16)},
                               {0x4, 0x8D2A0000u | (address & 0xFFFF)},
                               {0xC, 0xAD2A0000u | ((target + 0x14) & 0xFFFF)}}));
}

TEST_F(ModuleRelocator, SiteFieldOneIsTheThirdSectionAndTwoTheSecond) {
    const uint32_t image = 0x80200000u;
    // Each record points at its own site's section, so a swap shows in both words.
    const auto after = relocate(image, {{section1 + 0x4, 0x100}, {section2 + 0x4, 0x200}},
                                {record(1, site_second, word32, 0x4), record(2, site_third, word32, 0x4)});
    EXPECT_EQ(after, expected({{section1 + 0x4, 0x100 + image + section1}, {section2 + 0x4, 0x200 + image + section2}}));
}

TEST_F(ModuleRelocator, WordsAndJumpsAddTheirTargetSectionsStart) {
    const uint32_t image = 0x80200000u;
    const auto after = relocate(image,
                                {{0x0, 0x0C000004u}, {section1 + 0x0, 0x10}, {section1 + 0x4, 0x20}, {section1 + 0x8, 0x30},
                                 {section1 + 0xC, 0x40}, {section2 + 0x0, 0x50}},
                                {record(2, site_code, jump, 0x0), record(0, site_second, word32, 0x0),
                                 record(1, site_second, word32, 0x4), record(2, site_second, word32, 0x8),
                                 record(3, site_second, word32, 0xC), record(3, site_third, 6, 0x0)});
    EXPECT_EQ(after, expected({{0x0, 0x0C000004u + (((image + section2) & 0x0FFFFFFFu) >> 2)},
                               {section1 + 0x0, 0x10 + image},
                               {section1 + 0x4, 0x20 + image + section1},
                               {section1 + 0x8, 0x30 + image + section2},
                               {section1 + 0xC, 0x40 + image + bss},
                               {section2 + 0x0, 0x50 + image + bss}}));
}

TEST_F(ModuleRelocator, KindsThreeAndFourTheOtherKindsAndACountOfZeroLeaveTheImageAlone) {
    const std::vector<uint32_t> idle = {record(0, site_code, 3, 0x0), record(1, site_code, 4, 0x4),
                                        record(2, site_second, 7, 0x0), record(3, site_third, 15, 0x0)};
    EXPECT_EQ(relocate(0x80200000u, {}, idle), before_);

    const std::vector<uint32_t> active = {record(0, site_code, word32, 0x0), record(0, site_code, jump, 0x4)};
    EXPECT_EQ(relocate(0x80200000u, {}, active, 0), before_);
    EXPECT_EQ(relocate(0x80200000u, {}, active, -1), before_);
}

TEST_F(ModuleRelocator, RecordsReachingOutsideTheModuleAreSkipped) {
    const uint32_t image = 0x80200000u;
    const auto after = relocate(image, {{0x4, 0x25080010u}},
                                {
                                    record(0, site_code, word32, section_sizes[0]),    // past section 0
                                    record(0, site_code, word32, section_sizes[0] - 2), // word straddles its end
                                    record(0, site_third, word32, section_sizes[2]),   // past the third section
                                    record(0, 3, word32, 0x0),                         // site field 3 names nothing
                                    record(4, site_code, word32, 0x0),                 // no target section 4
                                    record(15, site_code, jump, 0x0),
                                    // A low half with no high half before it: the upper immediate counts as 0.
                                    record(0, site_code, lo16, 0x4),
                                });
    EXPECT_EQ(after, expected({{0x4, 0x25080000u | ((image + 0x10) & 0xFFFF)}}));
}

} // namespace
} // namespace module_relocation_test
