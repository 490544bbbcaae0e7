#include "pair_kerning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "dejavu_fonts.h"
#include "opentype_table_builder.h"

namespace pair_kerning_test {
using namespace uidoc;

/// A GPOS table with one 'kern' lookup for Latin of two subtables: pairs (glyph 5
/// before 7: −50, before 9: +30), then classes (first 5 → 0, 6 → 1; second 8 and 9 → 1)
/// whose (1, 1) record also moves the glyph, to find the advance behind it.
std::vector<uint8_t> gpos() {
    uidoc_test::OpenTypeTableBuilder b("kern");
    b.u16(2).u16(0).u16(2).u16(10).u16(38);                         // 48: pair lookup, subtables at 58 and 86
    b.u16(1).u16(12).u16(4).u16(0).u16(1).u16(18);                  // 58: pairs: X advance only
    b.u16(1).u16(1).u16(5);                                         // +12: coverage: glyph 5
    b.u16(2).u16(7).u16(-50).u16(9).u16(30);                        // +18: its pairs
    b.u16(2).u16(32).u16(5).u16(0).u16(42).u16(52).u16(2).u16(2);   // 86: classes: X placement, advance
    b.u16(0).u16(0).u16(0).u16(-11).u16(0).u16(0).u16(99).u16(-20); // +16: records
    b.u16(2).u16(1).u16(5).u16(6).u16(0);                           // +32: coverage: glyphs 5 and 6
    b.u16(1).u16(5).u16(2).u16(0).u16(1);                           // +42: first classes
    b.u16(2).u16(1).u16(8).u16(9).u16(1);                           // +52: second classes
    EXPECT_EQ(b.size(), 148u);
    return b.bytes();
}

struct Case {
    uint32_t left, right;
    int adjustment;
};
const Case kCases[] = {
    {5, 7, -50}, {5, 9, 30}, // listed pairs
    {5, 8, -11},             // 5 is covered by the pairs but not with 8: the classes apply
    {6, 9, -20}, {6, 4, 0},  // classes; an unlisted second glyph is class 0
    {4, 7, 0},               // covered by neither
};

TEST(PairKerning, TheFirstSubtableThatCoversThePairGivesItsAdjustment) {
    const PairKerning kerning = PairKerning::read(gpos());
    ASSERT_FALSE(kerning.empty());
    for (const Case& c : kCases) {
        EXPECT_EQ(kerning.adjustment(c.left, c.right), c.adjustment) << c.left << "," << c.right;
        EXPECT_EQ(kerning.adjustment(c.left, c.right), c.adjustment) << "remembered " << c.left << "," << c.right;
    }
}

TEST(PairKerning, ATruncatedTableNeverGivesWhatItDoesNotHold) {
    const std::vector<uint8_t> whole = gpos();
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const PairKerning kerning = PairKerning::read(cut);
        // A record cut off adjusts nothing; one still inside the cut table keeps its value.
        for (const Case& c : kCases) {
            const int got = kerning.adjustment(c.left, c.right);
            EXPECT_TRUE(got == c.adjustment || got == 0) << length << ": " << c.left << "," << c.right << " " << got;
        }
        if (length < 58) {
            EXPECT_TRUE(kerning.empty()) << length;
        }
    }
}

TEST(PairKerning, DejaVusPositioningTableAgreesWithItsKernTable) {
    UIDOC_REQUIRE_DEJAVU_FONTS();
    const std::filesystem::path& file = uidoc_test::kDejaVuSans;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
    FT_ULong length = 0;
    ASSERT_EQ(FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &length), 0);
    std::vector<uint8_t> bytes(length);
    ASSERT_EQ(FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, bytes.data(), &length), 0);
    const PairKerning kerning = PairKerning::read(bytes);
    EXPECT_FALSE(kerning.empty());
    int kerned = 0;
    for (const char* pair : {"AV", "AW", "AY", "Te", "To", "Yo", "LT", "Va", "AA", "xo"}) {
        const FT_UInt left = FT_Get_Char_Index(face, static_cast<FT_ULong>(pair[0]));
        const FT_UInt right = FT_Get_Char_Index(face, static_cast<FT_ULong>(pair[1]));
        FT_Vector old{0, 0};
        FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &old);
        EXPECT_EQ(kerning.adjustment(left, right), old.x) << pair;
        kerned += old.x != 0 ? 1 : 0;
    }
    EXPECT_GE(kerned, 6);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace pair_kerning_test
