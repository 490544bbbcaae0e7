// The built-in microcode database: its counts, names, references and sizes, and the
// variants its entries resolve to when they meet.
#include "renderer/interpreter/ucode_database.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace ucode_database_test {
namespace {

using Vexo::GBIInstance;
using Vexo::GBISegment;
using Vexo::GBIUCode;

// Finds a segment by size and hash together. A miss records a non-fatal failure and returns a
// static entry with an empty variant list, so the reference stays valid and the calling test runs
// on to its remaining cases.
const GBISegment& entry(const std::vector<GBISegment>& segments, uint32_t size, uint64_t hash) {
    for (const GBISegment& segment : segments) {
        if (segment.size == size && segment.hash == hash) {
            return segment;
        }
    }
    ADD_FAILURE() << "no entry of size 0x" << std::hex << size << " with hash 0x" << hash;
    static const GBISegment none{0, 0, {}};
    return none;
}

TEST(UCodeDatabase, HoldsEveryVariantOnceAndEveryEntryWithinTheLargestSegment) {
    const auto variants = Vexo::builtInUCodeVariants();
    const Vexo::UCodeDatabase& database = Vexo::builtInUCodeDatabase();
    // Fatal, unlike the two counts after it: with another number of variants, the tallies below
    // would only repeat the same failure.
    ASSERT_EQ(variants.size(), 110u);
    EXPECT_EQ(database.text.size(), 94u);
    EXPECT_EQ(database.data.size(), 105u);

    std::set<std::string> names;
    std::map<GBIUCode, int> perFamily;
    int lx = 0, noN = 0, rej = 0, h = 0, pointLighting = 0;
    for (const GBIInstance& variant : variants) {
        // The set's insert reports false for a name it already holds, so a duplicate fails here
        // and is printed by name.
        EXPECT_TRUE(names.insert(variant.name).second) << "twice: " << variant.name;
        ++perFamily[variant.ucode];
        lx += variant.flags.lxVariant;
        noN += variant.flags.noN;
        rej += variant.flags.rejVariant;
        h += variant.flags.hVariant;
        pointLighting += variant.flags.pointLighting;
    }
    // The eleven counts add up to the 110 variants. A family without variants never gets a key in
    // perFamily, so comparing whole maps also catches a family that vanished or one that is not
    // listed here.
    const std::map<GBIUCode, int> expectedPerFamily = {
        {GBIUCode::F3D, 14},     {GBIUCode::F3DGE007, 1}, {GBIUCode::F3DPD, 1},   {GBIUCode::F3DWAVE, 1},
        {GBIUCode::F3DEX, 30},   {GBIUCode::F3DEX2, 29},  {GBIUCode::F3DZEX2, 3}, {GBIUCode::S2DEX, 4},
        {GBIUCode::S2DEX2, 8},   {GBIUCode::L3DEX2, 2},   {GBIUCode::Unknown, 17},
    };
    EXPECT_EQ(perFamily, expectedPerFamily);
    // Comparing the five tallies as one vector prints them all when any differs. The outer
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((std::vector<int>{lx, noN, rej, h, pointLighting}), (std::vector<int>{22, 29, 16, 2, 3}));

    // Every list names variants of this database, none of them twice, and every
    // variant is named somewhere.
    std::set<const GBIInstance*> referenced;
    // Checks one segment list and adds the variants it names to the shared set, so the set covers
    // both lists once the text and data calls are done.
    const auto checkEntries = [&](const std::vector<GBISegment>& segments, uint32_t largestSize, const char* which) {
        for (const GBISegment& segment : segments) {
            SCOPED_TRACE(std::string(which) + " entry of hash " + std::to_string(segment.hash));
            EXPECT_FALSE(segment.gbis.empty());
            EXPECT_GT(segment.size, 0u);
            EXPECT_LE(segment.size, largestSize);
            EXPECT_NE(segment.hash, Vexo::placeholderSegmentHash);
            // A set drops repeated pointers, so equal sizes mean that the entry names no variant
            // twice.
            EXPECT_EQ(std::set<const GBIInstance*>(segment.gbis.begin(), segment.gbis.end()).size(),
                      segment.gbis.size());
            for (const GBIInstance* variant : segment.gbis) {
                // Entries must point into the variant array itself, not at copies. Being fatal, a
                // failure leaves the lambda before the stray pointer is inserted.
                ASSERT_TRUE(variant >= variants.data() && variant < variants.data() + variants.size());
                referenced.insert(variant);
            }
        }
    };
    checkEntries(database.text, 0x18D0, "text");
    checkEntries(database.data, 0xFC0, "data");
    // Each inserted pointer passed the range check, so 110 distinct ones mean that no variant is
    // left unnamed.
    EXPECT_EQ(referenced.size(), variants.size());
}

TEST(UCodeDatabase, TheSharedVariantOfTwoEntriesIsTheLastOfTheTextEntrysList) {
    const Vexo::UCodeDatabase& database = Vexo::builtInUCodeDatabase();
    struct Case {
        uint32_t textSize;
        uint64_t textHash;
        uint32_t dataSize;
        uint64_t dataHash;
        const char* expected; // null: the entries share no variant
        GBIUCode family;
    };
    // Each row pairs a text entry with a data entry, both found by size and hash. The first two
    // rows share a text entry and differ only in the data hash, yet expect different variants.
    const Case cases[] = {
        // One text entry, three variants: the data entry decides.
        {0x1400, 0x34EAA6E921BCF1B2ull, 0x800, 0x6D784F182608475Dull, "2.0H, 02-12-97 (F3D SDK Unknown)", GBIUCode::F3D},
        {0x1400, 0x34EAA6E921BCF1B2ull, 0x800, 0x49651E384B48F694ull, "2.0D, 04-01-96 (F3D SDK 2.0F)", GBIUCode::F3D},
        // The data entry names two variants; the text entry shares one of them.
        {0x13F8, 0x7D8EB8BDCAE7DF81ull, 0x800, 0x276AC049785A7E70ull, "2.0D, 04-01-96 (F3D.fifo SM64)", GBIUCode::F3D},
        {0x1390, 0x35D374BE816BC7DAull, 0x420, 0xE762274AB4B747CDull, "F3DEX2.NoN.fifo 2.08H", GBIUCode::F3DEX2},
        {0x1390, 0x1A24186AD41D2568ull, 0x420, 0xE3E5C20BC750105Eull, "F3DZEX2.NoN.fifo 2.06H", GBIUCode::F3DZEX2},
        // Recognised, but without a table of its own.
        {0x10B0, 0xE8028E4BC6529E6Eull, 0x400, 0x8F5D64011662220Cull, "ZSortp 0.33", GBIUCode::Unknown},
        {0xFF0, 0xCFAEE316F8AF900Cull, 0x800, 0x5C189B2C6243EB6Dull, "L3DEX 1.21", GBIUCode::Unknown},
        {0x13A0, 0x2DAE911B08F94FCFull, 0x800, 0x4B5FDED20C137EC1ull, nullptr, GBIUCode::Unknown},
    };
    for (const Case& c : cases) {
        // The trace needs a real string, so the row that expects null gets a label of its own.
        SCOPED_TRACE(c.expected ? c.expected : "no shared variant");
        const GBIInstance* shared = Vexo::sharedVariant(entry(database.text, c.textSize, c.textHash),
                                                        entry(database.data, c.dataSize, c.dataHash));
        // The row without a shared variant ends here, because the checks below would dereference
        // the null result. Should one of its lookups miss, entry has already failed the test, even
        // if the result is null.
        if (c.expected == nullptr) {
            EXPECT_EQ(shared, nullptr);
            continue;
        }
        ASSERT_NE(shared, nullptr);
        EXPECT_STREQ(shared->name, c.expected);
        EXPECT_EQ(shared->ucode, c.family);
    }
}

} // namespace
} // namespace ucode_database_test
