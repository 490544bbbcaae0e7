// The directory's debug reports: ROM spans and memory per type, and which asset
// file a ROM address lies in.
#include <gtest/gtest.h>

#include "asset_directory_fixture.h"

namespace asset_usage_reports_test {
namespace {

using namespace asset_test;

// Checks the asset directory's debug reports against the standard directory that the fixture
// installs in emulated memory. The type start comes back as a return value, while the other
// reports write their results to output words that the tests read back. Those words are filled
// with a marker byte first, so a slot that still holds it shows where a report stopped writing.
// The ROM sizes follow from the type starts checked in the first test, because a type's span is
// the gap to the next type's start.
constexpr uint32_t tags_out = out_words;
// The output areas lie 0x100 bytes apart, room for 64 words each, so all three fit in the 0x300
// bytes that get filled with the marker.
constexpr uint32_t sizes_out = out_words + 0x100;
constexpr uint32_t count_out = out_words + 0x200;
constexpr uint32_t sentinel = 0xA5A5A5A5u;

class AssetReports : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        install_standard_directory();
        ram.fill(out_words, 0x300, 0xA5);
    }

    uint32_t rom_start(int32_t type_index) { return call(qzAssetTypeRomStart, {static_cast<uint32_t>(type_index)}); }
};

TEST_F(AssetReports, TypeRomStartIsTheFirstFileOfThisOrAnyLaterType) {
    // The start is that of the first id with a file, not the lowest address: qztx expects +0x1000
    // although its id 8 lies at 0x25FD0. Both the type count and -1 give 0xF16160, the end that
    // closes the last type's span.
    const struct {
        int32_t type_index;
        uint32_t expected;
    } cases[] = {
        {static_cast<int32_t>(qzmo), 0x25FD0u},
        {static_cast<int32_t>(qztx), 0x25FD0u + 0x1000u},
        {static_cast<int32_t>(qztp), 0x25FD0u + 0x2000u},
        {static_cast<int32_t>(empty_type), 0x25FD0u + 0x2800u}, // no ids: the next type's
        {static_cast<int32_t>(plain_type), 0x25FD0u + 0x2800u},
        {static_cast<int32_t>(sound_type), 0x25FD0u + 0x3000u},
        {static_cast<int32_t>(standard_type_count), 0xF16160u},
        {-1, 0xF16160u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rom_start(c.type_index), c.expected) << "type " << c.type_index;
    }
    // Ids without a file are passed over.
    entry(qzmo, 0).set_u32(ms::asset_entry::location, 0);
    EXPECT_EQ(rom_start(static_cast<int32_t>(qzmo)), 0x25FD0u + 0x100u);
}

TEST_F(AssetReports, RomUsageGivesEachTypesSpanUpToTheNextTypesStart) {
    call(qzAssetGetRomUsage, {tags_out, sizes_out, count_out, 10});
    ASSERT_EQ(word(count_out), standard_type_count);
    // Each size is the next start minus this one. The empty type shares its start with the type
    // after it, so it gets 0x2800 - 0x2800 = 0, and the last type runs from 0x28FD0 to 0xF16160,
    // which is 0xEED190 bytes.
    const uint32_t expected_sizes[] = {0x1000, 0x1000, 0x800, 0, 0x800, 0xF16160u - (0x25FD0u + 0x3000u)};
    for (uint32_t t = 0; t < standard_type_count; ++t) {
        EXPECT_EQ(word(tags_out + 4 * t), standard_values()[t].first) << "type " << t;
        EXPECT_EQ(word(sizes_out + 4 * t), expected_sizes[t]) << "type " << t;
    }
    // Ten entries were allowed but six types exist, so the slot after the last one must stay
    // unwritten.
    EXPECT_EQ(word(tags_out + 4 * standard_type_count), sentinel);

    // At most `max` types.
    ram.fill(out_words, 0x300, 0xA5);
    call(qzAssetGetRomUsage, {tags_out, sizes_out, count_out, 2});
    EXPECT_EQ(word(count_out), 2u);
    // The last reported type still ends at the start of the type after it, 0x2000 - 0x1000, even
    // though max keeps that next type out of the report.
    EXPECT_EQ(word(sizes_out + 4), 0x1000u);
    EXPECT_EQ(word(tags_out + 8), sentinel);
    EXPECT_EQ(word(sizes_out + 8), sentinel);
}

TEST_F(AssetReports, MemUsageSumsTheSizeWordsOfEachType) {
    // Two files of one type must add up, 0x100 + 0x23 = 0x123, and types given no size here must
    // report 0.
    entry(qztx, 1).set_u32(ms::asset_entry::size, 0x100);
    entry(qztx, 4).set_u32(ms::asset_entry::size, 0x23);
    entry(plain_type, 1).set_u32(ms::asset_entry::size, 7);
    call(qzAssetGetMemUsage, {tags_out, sizes_out, count_out, 100});
    ASSERT_EQ(word(count_out), standard_type_count);
    const uint32_t expected[] = {0, 0x123, 0, 0, 7, 0};
    for (uint32_t t = 0; t < standard_type_count; ++t) {
        EXPECT_EQ(word(tags_out + 4 * t), standard_values()[t].first) << "type " << t;
        EXPECT_EQ(word(sizes_out + 4 * t), expected[t]) << "type " << t;
    }

    // A max of 0 (or below) reports nothing.
    for (const uint32_t max : {0u, 0xFFFFFFFFu}) {
        ram.fill(out_words, 0x300, 0xA5);
        // 0xFFFFFFFF is -1 as a signed max. The count is still written as 0, but no tag or size
        // is.
        call(qzAssetGetMemUsage, {tags_out, sizes_out, count_out, max});
        EXPECT_EQ(word(count_out), 0u);
        EXPECT_EQ(word(tags_out), sentinel);
        EXPECT_EQ(word(sizes_out), sentinel);
    }
}

TEST_F(AssetReports, FindByRomAddressNamesTheFileStartingNearestBelow) {
    constexpr uint32_t tag_out = out_words, id_out = out_words + 4, offset_out = out_words + 8;
    // Offsets count from the start of the file found. Address +0x2000 is where the next type
    // begins, so it belongs to texture 7 at +0x11C0, giving offset 0xE40. For the code area the
    // offset is the address itself.
    const struct {
        uint32_t address;
        uint32_t tag;
        uint32_t id;
        uint32_t offset;
    } cases[] = {
        // Below every asset file: the code area in front of them.
        {0x1000, ms::code_area_tag, 0, 0x1000},
        {0x25FD0, ms::code_area_tag, 0, 0x25FD0}, // strictly below: a file's own start is not in the one before
        // 'QZMO' 0 and 'QZTX' 8 both start at 0x25FD0: the first in directory order wins.
        {0x25FD0 + 0x20, ms::module_asset_tag, 0, 0x20},
        {0x25FD0 + 0x1050, ms::texture_asset_tag, 1, 0x10},
        {0x25FD0 + 0x1140, ms::texture_asset_tag, 4, 0x40}, // id 5 has no file
        {0x25FD0 + 0x2000, ms::texture_asset_tag, 7, 0x2000 - 0x11C0},
        {0x25FD0 + 0x2850, ms::plain_value_asset_tag, 0, 0x50},
        {0xF16160, sound_tag, 0, 0xF16160 - (0x25FD0 + 0x3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        // Refilled for each case so that the previous answer cannot pass for a new one.
        ram.fill(out_words, 12, 0xA5);
        call(qzAssetFindByRomAddress, {tag_out, id_out, offset_out, c.address});
        EXPECT_EQ(word(tag_out), c.tag);
        EXPECT_EQ(word(id_out), c.id);
        EXPECT_EQ(word(offset_out), c.offset);
    }
}

} // namespace
} // namespace asset_usage_reports_test
