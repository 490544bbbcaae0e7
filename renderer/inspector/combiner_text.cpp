/*
 * Turns the two combine words of a draw call into a readable equation. A text call first cuts the
 * four raw fields of the wanted cycle out of the words. Colour fields are then mapped to one
 * common input numbering, which indexes a single name table, while alpha fields index their name
 * tables directly. The last step joins names and raw values into the formula. No state is kept
 * between calls.
 */
#include "renderer/inspector/combiner_text.h"

#include <array>

namespace Vexo {

namespace {

// The mask is made by shifting 1 by the width, so the width must stay below 32. bits(0x00300000,
// 20, 4) gives 3.
uint32_t bits(uint32_t word, uint32_t low, uint32_t width) {
    return (word >> low) & ((1u << width) - 1u);
}

// The four fields of one cycle, raw.
struct Fields {
    uint32_t a, b, c, d;
};

// Each cycle has its own bit positions, spread over both words. Any cycle other than 0 is read as
// the second.
Fields colorFields(uint32_t L, uint32_t H, uint32_t cycle) {
    if (cycle == 0) {
        return {bits(L, 20, 4), bits(H, 28, 4), bits(L, 15, 5), bits(H, 15, 3)};
    }
    return {bits(L, 5, 4), bits(H, 24, 4), bits(L, 0, 5), bits(H, 6, 3)};
}

Fields alphaFields(uint32_t L, uint32_t H, uint32_t cycle) {
    if (cycle == 0) {
        return {bits(L, 12, 3), bits(H, 12, 3), bits(L, 9, 3), bits(H, 9, 3)};
    }
    // In the second cycle all four alpha fields come from H.
    return {bits(H, 21, 3), bits(H, 3, 3), bits(H, 18, 3), bits(H, 0, 3)};
}

// These are the positions of C_ONE and C_ZERO in the table of colorCombinerInputName and must
// change with it.
constexpr uint32_t One = 19;
constexpr uint32_t Zero = 20;

// The fields share inputs 0 to 5; above that each field's codes mean different inputs.
uint32_t colorA(uint32_t raw) {
    return raw <= 5 ? raw : raw == 6 ? One : raw == 7 ? 16 : Zero;
}
uint32_t colorB(uint32_t raw) {
    return raw <= 6 ? raw : raw == 7 ? 17 : Zero;
}
// Codes 6 to 14 lie one below their input number, because input 6 cannot be chosen here: 7 becomes
// 8, C_COMBINED_ALPHA. Code 15 becomes C_K5, and 16 to 31 all become zero.
uint32_t colorC(uint32_t raw) {
    if (raw <= 5) {
        return raw;
    }
    if (raw <= 14) {
        return raw + 1;
    }
    return raw == 15 ? 18 : Zero;
}
uint32_t colorD(uint32_t raw) {
    return raw <= 5 ? raw : raw == 6 ? One : Zero;
}

const std::array<const char*, 8> AlphaNames = {"A_COMBINED", "A_TEXEL0",      "A_TEXEL1", "A_PRIMITIVE",
                                               "A_SHADE",    "A_ENVIRONMENT", "A_ONE",    "A_ZERO"};
// C differs from the other alpha fields at codes 0 and 6 only. A three-bit field cannot exceed the
// eight entries, so the lookups need no range check.
const std::array<const char*, 8> AlphaCNames = {"A_LOD_FRACTION", "A_TEXEL0",      "A_TEXEL1",        "A_PRIMITIVE",
                                                "A_SHADE",        "A_ENVIRONMENT", "A_PRIM_LOD_FRAC", "A_ZERO"};

// Several raw codes can share a name, as with C_ZERO, and the raw value tells them apart.
std::string term(const std::string& name, uint32_t raw) {
    return name + "(" + std::to_string(raw) + ")";
}

std::string formula(const std::string& a, uint32_t ra, const std::string& b, uint32_t rb, const std::string& c,
                    uint32_t rc, const std::string& d, uint32_t rd) {
    return "(" + term(a, ra) + " - " + term(b, rb) + ") * " + term(c, rc) + " + " + term(d, rd);
}

} // namespace

std::string colorCombinerInputName(uint32_t input) {
    static const std::array<const char*, 21> Names = {"C_COMBINED",
                                                      "C_TEXEL0",
                                                      "C_TEXEL1",
                                                      "C_PRIMITIVE",
                                                      "C_SHADE",
                                                      "C_ENVIRONMENT",
                                                      "C_KEY_CENTER",
                                                      "C_KEY_SCALE",
                                                      "C_COMBINED_ALPHA",
                                                      "C_TEXEL0_ALPHA",
                                                      "C_TEXEL1_ALPHA",
                                                      "C_PRIMITIVE_ALPHA",
                                                      "C_SHADE_ALPHA",
                                                      "C_ENV_ALPHA",
                                                      "C_LOD_FRACTION",
                                                      "C_PRIM_LOD_FRAC",
                                                      "C_NOISE",
                                                      "C_K4",
                                                      "C_K5",
                                                      "C_ONE",
                                                      "C_ZERO"};
    return input < Names.size() ? Names[input] : "C_UNKNOWN";
}

std::string colorCombinerText(uint32_t combineL, uint32_t combineH, uint32_t cycle) {
    const Fields f = colorFields(combineL, combineH, cycle);
    return formula(colorCombinerInputName(colorA(f.a)), f.a, colorCombinerInputName(colorB(f.b)), f.b,
                   colorCombinerInputName(colorC(f.c)), f.c, colorCombinerInputName(colorD(f.d)), f.d);
}

std::string alphaCombinerText(uint32_t combineL, uint32_t combineH, uint32_t cycle) {
    const Fields f = alphaFields(combineL, combineH, cycle);
    return formula(AlphaNames[f.a], f.a, AlphaNames[f.b], f.b, AlphaCNames[f.c], f.c, AlphaNames[f.d], f.d);
}

} // namespace Vexo
