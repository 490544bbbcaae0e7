// The colour and alpha combiner formulas of each cycle, from the two combine words.
#include "renderer/inspector/combiner_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace combiner_text_test {
namespace {

// One cycle's four fields as raw numbers, placed in the formula (a - b) * c + d. Nothing is masked
// later, so each value must fit its field.
struct Cycle {
    uint32_t a, b, c, d;
};

// The words of a combine mode whose two cycles have these fields.
struct Words {
    uint32_t L = 0, H = 0;
};

Words colorWords(Cycle c0, Cycle c1) {
    Words w;
    // Colour a takes 4 bits, b 4, c 5 and d 3. With {1, 15, 4, 7} as cycle 0 and {5, 4, 3, 2} as
    // cycle 1, L is 0x1200A3 and H is 0xF4038080. A larger value would spill into its neighbour.
    w.L = (c0.a << 20) | (c0.c << 15) | (c1.a << 5) | c1.c;
    w.H = (c0.b << 28) | (c1.b << 24) | (c0.d << 15) | (c1.d << 6);
    return w;
}

Words alphaWords(Cycle c0, Cycle c1) {
    Words w;
    w.L = (c0.a << 12) | (c0.c << 9);
    // Alpha fields are 3 bits wide. Cycle 1 lies wholly in H, while cycle 0 is split: a and c in
    // L, b and d in H.
    w.H = (c1.a << 21) | (c1.c << 18) | (c0.b << 12) | (c0.d << 9) | (c1.b << 3) | c1.d;
    return w;
}

// The same number names a different input in each position: 6 is C_ONE in a and d, C_KEY_CENTER in
// b and C_KEY_SCALE in c. Unassigned numbers read as C_ZERO but keep their raw value, as c does at
// 16, 23 and 31.
TEST(CombinerText, ColorFieldsNameTheirInputsByFieldAndKeepTheRawValues) {
    const struct {
        Cycle fields;
        const char* text;
    } cases[] = {
        {{1, 15, 4, 7}, "(C_TEXEL0(1) - C_ZERO(15)) * C_SHADE(4) + C_ZERO(7)"},
        {{6, 6, 6, 6}, "(C_ONE(6) - C_KEY_CENTER(6)) * C_KEY_SCALE(6) + C_ONE(6)"},
        {{7, 7, 7, 5}, "(C_NOISE(7) - C_K4(7)) * C_COMBINED_ALPHA(7) + C_ENVIRONMENT(5)"},
        {{8, 8, 8, 3}, "(C_ZERO(8) - C_ZERO(8)) * C_TEXEL0_ALPHA(8) + C_PRIMITIVE(3)"},
        {{15, 14, 14, 0}, "(C_ZERO(15) - C_ZERO(14)) * C_PRIM_LOD_FRAC(14) + C_COMBINED(0)"},
        {{2, 3, 13, 4}, "(C_TEXEL1(2) - C_PRIMITIVE(3)) * C_LOD_FRACTION(13) + C_SHADE(4)"},
        {{0, 0, 15, 0}, "(C_COMBINED(0) - C_COMBINED(0)) * C_K5(15) + C_COMBINED(0)"},
        {{0, 0, 16, 0}, "(C_COMBINED(0) - C_COMBINED(0)) * C_ZERO(16) + C_COMBINED(0)"},
        {{0, 0, 23, 0}, "(C_COMBINED(0) - C_COMBINED(0)) * C_ZERO(23) + C_COMBINED(0)"},
        {{0, 0, 31, 0}, "(C_COMBINED(0) - C_COMBINED(0)) * C_ZERO(31) + C_COMBINED(0)"},
    };
    // Four different fields, so a swapped position or cycle changes the text.
    const Cycle other{5, 4, 3, 2};
    const std::string otherText = "(C_ENVIRONMENT(5) - C_SHADE(4)) * C_PRIMITIVE(3) + C_TEXEL1(2)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each cycle reads its own fields only.
        const Words first = colorWords(c.fields, other);
        EXPECT_EQ(Vexo::colorCombinerText(first.L, first.H, 0), c.text);
        EXPECT_EQ(Vexo::colorCombinerText(first.L, first.H, 1), otherText);
        const Words second = colorWords(other, c.fields);
        EXPECT_EQ(Vexo::colorCombinerText(second.L, second.H, 1), c.text);
        EXPECT_EQ(Vexo::colorCombinerText(second.L, second.H, 0), otherText);
    }
}

// In alpha, c differs from the other positions at 0 and 6: A_LOD_FRACTION and A_PRIM_LOD_FRAC,
// where a and d give A_COMBINED and A_ONE.
TEST(CombinerText, AlphaFieldsNameCByItsOwnTable) {
    const struct {
        Cycle fields;
        const char* text;
    } cases[] = {
        {{1, 7, 4, 7}, "(A_TEXEL0(1) - A_ZERO(7)) * A_SHADE(4) + A_ZERO(7)"},
        {{0, 0, 0, 0}, "(A_COMBINED(0) - A_COMBINED(0)) * A_LOD_FRACTION(0) + A_COMBINED(0)"},
        {{6, 5, 6, 6}, "(A_ONE(6) - A_ENVIRONMENT(5)) * A_PRIM_LOD_FRAC(6) + A_ONE(6)"},
        {{2, 3, 2, 1}, "(A_TEXEL1(2) - A_PRIMITIVE(3)) * A_TEXEL1(2) + A_TEXEL0(1)"},
    };
    const Cycle other{3, 4, 5, 2};
    const std::string otherText = "(A_PRIMITIVE(3) - A_SHADE(4)) * A_ENVIRONMENT(5) + A_TEXEL1(2)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Words first = alphaWords(c.fields, other);
        EXPECT_EQ(Vexo::alphaCombinerText(first.L, first.H, 0), c.text);
        EXPECT_EQ(Vexo::alphaCombinerText(first.L, first.H, 1), otherText);
        const Words second = alphaWords(other, c.fields);
        EXPECT_EQ(Vexo::alphaCombinerText(second.L, second.H, 1), c.text);
    }
}

TEST(CombinerText, AllZeroWordsAndTheInputNames) {
    for (uint32_t cycle : {0u, 1u}) {
        EXPECT_EQ(Vexo::colorCombinerText(0, 0, cycle),
                  "(C_COMBINED(0) - C_COMBINED(0)) * C_COMBINED(0) + C_COMBINED(0)");
        EXPECT_EQ(Vexo::alphaCombinerText(0, 0, cycle),
                  "(A_COMBINED(0) - A_COMBINED(0)) * A_LOD_FRACTION(0) + A_COMBINED(0)");
    }
    EXPECT_EQ(Vexo::colorCombinerInputName(0), "C_COMBINED");
    EXPECT_EQ(Vexo::colorCombinerInputName(12), "C_SHADE_ALPHA");
    // The argument is an input number, not a raw field: here 21 is already C_UNKNOWN, whereas a
    // raw c of 23 prints as C_ZERO in the formula.
    EXPECT_EQ(Vexo::colorCombinerInputName(20), "C_ZERO");
    EXPECT_EQ(Vexo::colorCombinerInputName(21), "C_UNKNOWN");
}

} // namespace
} // namespace combiner_text_test
