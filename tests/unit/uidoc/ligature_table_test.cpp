#include "ligature_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "opentype_table_builder.h"

namespace ligature_table_test {
using namespace uidoc;

/// A GSUB table with one 'liga' feature for Latin: glyph 10 starts "ffi" (10 10 11 →
/// 101) and "fi" (10 11 → 100), in that order, through an extension lookup when asked.
std::vector<uint8_t> gsub(bool through_extension) {
    uidoc_test::OpenTypeTableBuilder b("liga");
    if (through_extension) {
        b.u16(7).u16(0).u16(1).u16(8); // 48: lookup: one extension subtable at 56
        b.u16(1).u16(4).u16(0).u16(8); // 56: extension: ligatures 8 bytes on
    } else {
        b.u16(4).u16(0).u16(1).u16(8); // 48: lookup: one ligature subtable at 56
    }
    const size_t sub = b.size();
    b.u16(1).u16(8).u16(1).u16(14);    // ligature substitution, coverage, one set
    b.u16(1).u16(1).u16(10);           // +8: coverage: glyph 10
    b.u16(2).u16(6).u16(14);           // +14: set: two ligatures
    b.u16(101).u16(3).u16(10).u16(11); // +20: ffi
    b.u16(100).u16(2).u16(11);         // +28: fi
    EXPECT_EQ(b.size() - sub, 34u);
    return b.bytes();
}

TEST(LigatureTable, FindsTheFontsLigaturesInItsOrderOfPreference) {
    for (bool extension : {false, true}) {
        const LigatureTable table = LigatureTable::read(gsub(extension));
        ASSERT_FALSE(table.empty()) << extension;
        struct Case {
            std::vector<uint32_t> glyphs;
            uint32_t glyph;
            size_t length;
        };
        const Case cases[] = {
            {{10, 10, 11, 12}, 101, 3}, {{10, 11}, 100, 2},   {{10, 10, 12}, 0, 0}, {{10}, 0, 0},
            {{11, 10}, 0, 0},           {{10, 12, 11}, 0, 0},
        };
        for (const Case& c : cases) {
            const LigatureTable::Match m = table.match(c.glyphs);
            EXPECT_EQ(m.glyph, c.glyph) << extension << " " << c.glyphs.size();
            EXPECT_EQ(m.length, c.length) << extension << " " << c.glyphs.size();
        }
    }
}

TEST(LigatureTable, ATruncatedOrForeignTableGivesNoLigatures) {
    const std::vector<uint8_t> whole = gsub(true);
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_TRUE(LigatureTable::read(cut).empty()) << length;
    }
    std::vector<uint8_t> other_feature = gsub(false);
    other_feature[32] = 'k'; // "liga" becomes "kiga"
    EXPECT_TRUE(LigatureTable::read(other_feature).empty());
}

} // namespace ligature_table_test
