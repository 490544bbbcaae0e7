/*
 * Decodes the colour combiner's packed words into one numbering of inputs and answers whether a
 * draw call samples a given texel. `cycleFields` cuts out the raw fields, and a converter per
 * input slot maps them to codes, since the same raw value means different things in different
 * slots. Those codes index the name tables. `usesTexel` works on codes for its loose answer and
 * mostly on raw fields for the exact one.
 */
#include "renderer/interpreter/combiner_inputs.h"

#include <array>

#include "renderer/common/console_graphics.h"

namespace Vexo {

namespace {

// The zero codes are also the last positions of the name tables below.
constexpr uint32_t ColorZero = 20;
constexpr uint32_t AlphaZero = 9;
constexpr uint32_t CycleCopy = rcp::G_CYC_COPY;
constexpr uint32_t CycleOne = rcp::G_CYC_1CYCLE;
constexpr uint32_t FillCycleBit = rcp::CycleTypeCopyOrFillBit;

// The position is the code, so the order is tied to the numbers in the converters and in
// `isTexelColor`.
constexpr std::array<const char*, 21> colorNames = {
    "C_COMBINED",         "C_TEXEL0",        "C_TEXEL1",       "C_PRIMITIVE",        "C_SHADE",
    "C_ENVIRONMENT",      "C_KEY_CENTER",    "C_KEY_SCALE",    "C_COMBINED_ALPHA",   "C_TEXEL0_ALPHA",
    "C_TEXEL1_ALPHA",     "C_PRIMITIVE_ALPHA", "C_SHADE_ALPHA", "C_ENV_ALPHA",       "C_LOD_FRACTION",
    "C_PRIM_LOD_FRAC",    "C_NOISE",         "C_K4",           "C_K5",               "C_ONE",
    "C_ZERO",
};
constexpr std::array<const char*, 10> alphaNames = {
    "A_COMBINED",    "A_TEXEL0",       "A_TEXEL1",        "A_PRIMITIVE", "A_SHADE",
    "A_ENVIRONMENT", "A_LOD_FRACTION", "A_PRIM_LOD_FRAC", "A_ONE",       "A_ZERO",
};

// `count` must stay below 32, or the shift is undefined. For example, bits(0xABCD, 4, 8) is 0xBC.
constexpr uint32_t bits(uint32_t value, uint32_t low, uint32_t count) {
    return (value >> low) & ((1u << count) - 1u);
}

// The raw fields of one cycle.
struct CycleFields {
    uint32_t colorA, colorB, colorC, colorD;
    uint32_t alphaA, alphaB, alphaC, alphaD;
};

// The two cycles are not packed alike: the first takes alpha A and C from `L`, the second takes
// all four alpha fields from `H`. Colour A and C come from `L` and colour B and D from `H` in
// both.
CycleFields cycleFields(CombineWords combine, bool secondCycle) {
    const uint32_t w0 = combine.L;
    const uint32_t w1 = combine.H;
    if (!secondCycle) {
        return {bits(w0, 20, 4), bits(w1, 28, 4), bits(w0, 15, 5), bits(w1, 15, 3),
                bits(w0, 12, 3), bits(w1, 12, 3), bits(w0, 9, 3),  bits(w1, 9, 3)};
    }
    return {bits(w0, 5, 4),  bits(w1, 24, 4), bits(w0, 0, 5),  bits(w1, 6, 3),
            bits(w1, 21, 3), bits(w1, 3, 3),  bits(w1, 18, 3), bits(w1, 0, 3)};
}

uint32_t colorAInput(uint32_t field) {
    if (field <= 5) {
        return field;
    }
    // 6 becomes C_ONE and 7 C_NOISE; the remaining values of the 4-bit field, 8 to 15, all read as
    // zero.
    return field == 6 ? 19 : field == 7 ? 16 : ColorZero;
}

uint32_t colorBInput(uint32_t field) {
    if (field <= 6) {
        return field;
    }
    // Unlike in slot A, 6 is C_KEY_CENTER here and 7 is C_K4.
    return field == 7 ? 17 : ColorZero;
}

uint32_t colorCInput(uint32_t field) {
    // Indexed by the field minus 6: field 8 gives code 9, C_TEXEL0_ALPHA, and field 15 gives 18,
    // C_K5. Fields 16 to 31 are zero.
    static constexpr std::array<uint32_t, 10> fromSix = {7, 8, 9, 10, 11, 12, 13, 14, 15, 18};
    if (field <= 5) {
        return field;
    }
    return field <= 15 ? fromSix[field - 6] : ColorZero;
}

uint32_t colorDInput(uint32_t field) {
    if (field <= 5) {
        return field;
    }
    return field == 6 ? 19 : ColorZero;
}

uint32_t alphaABDInput(uint32_t field) {
    if (field <= 5) {
        return field;
    }
    return field == 6 ? 8 : AlphaZero;
}

// Slot C differs from the other alpha slots at both ends: 0 is the LOD fraction instead of the
// combined alpha, and 6 is the primitive LOD fraction instead of one.
uint32_t alphaCInput(uint32_t field) {
    if (field == 0) {
        return 6;
    }
    if (field <= 5) {
        return field;
    }
    return field == 6 ? 7 : AlphaZero;
}

bool isTexelColor(uint32_t code) {
    // Codes 9 and 10 are the texels' alpha values used as a colour.
    return code == 1 || code == 2 || code == 9 || code == 10;
}

bool isTexelAlpha(uint32_t code) {
    return code == 1 || code == 2;
}

// One pass of the exact check: any input reading `wanted` (1 or 2) as its raw field,
// or colour C reading its alpha variant.
bool cycleReads(const CycleFields& fields, uint32_t wanted) {
    // Also catches texel numbers above 1, for which the caller's `texel + 1` and the wrapping `2 -
    // texel` both miss 1 and 2.
    if (wanted != 1 && wanted != 2) {
        return false;
    }
    const uint32_t alphaVariant = wanted == 1 ? 9 : 10;
    // Comparing raw fields is enough, because each converter leaves 1 and 2 unchanged. Only colour
    // C can reach a texel by another value: its fields 8 and 9.
    return fields.colorA == wanted || fields.colorB == wanted || fields.colorD == wanted ||
           fields.alphaA == wanted || fields.alphaB == wanted || fields.alphaC == wanted ||
           fields.alphaD == wanted || fields.colorC == wanted || colorCInput(fields.colorC) == alphaVariant;
}

} // namespace

uint32_t colorInput(CombineWords combine, CombinerInputKind kind, bool secondCycle) {
    const CycleFields fields = cycleFields(combine, secondCycle);
    switch (kind) {
    case CombinerInputKind::A:
        return colorAInput(fields.colorA);
    case CombinerInputKind::B:
        return colorBInput(fields.colorB);
    case CombinerInputKind::C:
        return colorCInput(fields.colorC);
    case CombinerInputKind::D:
        return colorDInput(fields.colorD);
    }
    // Reached only for a kind outside the four, which then reads as zero.
    return ColorZero;
}

uint32_t alphaInput(CombineWords combine, CombinerInputKind kind, bool secondCycle) {
    const CycleFields fields = cycleFields(combine, secondCycle);
    switch (kind) {
    case CombinerInputKind::A:
        return alphaABDInput(fields.alphaA);
    case CombinerInputKind::B:
        return alphaABDInput(fields.alphaB);
    case CombinerInputKind::C:
        return alphaCInput(fields.alphaC);
    case CombinerInputKind::D:
        return alphaABDInput(fields.alphaD);
    }
    return AlphaZero;
}

// `exact` matters only in one-cycle mode; copy, fill and two-cycle modes give the same answer
// either way. In two-cycle mode, texel 0 is sought as field 1 in the first cycle and as field 2 in
// the second.
bool usesTexel(CombineWords combine, uint32_t otherModeHigh, uint32_t texel, bool exact) {
    const uint32_t cycle = otherModeHigh & rcp::OtherModeH::CycleType.mask();
    if (cycle == CycleCopy) {
        // Copy mode bypasses the combiner, so its fields are not consulted and texel 0 is the one
        // in use.
        return texel == 0;
    }
    if (cycle == CycleOne && !exact) {
        // The loose answer credits every texel read to texel 0: a combine that reads only C_TEXEL1
        // reports texel 0 as used and texel 1 as unused.
        if (texel == 1) {
            return false;
        }
        // Relies on the four kinds being numbered 0 to 3.
        for (uint32_t kind = 0; kind < 4; ++kind) {
            const auto inputKind = static_cast<CombinerInputKind>(kind);
            if (isTexelColor(colorInput(combine, inputKind, true)) ||
                isTexelAlpha(alphaInput(combine, inputKind, true))) {
                return true;
            }
        }
        return false;
    }
    // Copy mode has already returned, so this bit now means fill, which samples nothing.
    if ((otherModeHigh & FillCycleBit) != 0) {
        return false;
    }
    if (cycle == CycleOne) {
        // A one-cycle mode runs its second cycle's fields.
        return cycleReads(cycleFields(combine, true), texel + 1);
    }
    // Two cycles: in the second, the first cycle's output has taken texel 0's place,
    // so the texels swap.
    return cycleReads(cycleFields(combine, false), texel + 1) || cycleReads(cycleFields(combine, true), 2 - texel);
}

// An unknown code gives an empty string rather than null, so the result can be printed directly.
// Code 20 is the last valid one here, 9 in `alphaInputName`.
const char* colorInputName(uint32_t code) {
    return code < colorNames.size() ? colorNames[code] : "";
}

const char* alphaInputName(uint32_t code) {
    return code < alphaNames.size() ? alphaNames[code] : "";
}

} // namespace Vexo
