#pragma once
// Which inputs the RDP's colour combiner reads: the fields of the two combine words
// decoded into input codes, and whether a combine mode samples texel 0 or texel 1.
#include <cstdint>

namespace Vexo {

/// The four inputs of one combiner equation (A - B) x C + D.
enum class CombinerInputKind : uint32_t {
    A = 0,
    B = 1,
    C = 2,
    D = 3,
};

/// The combine mode as the set-combine command holds it: first word (with its
/// command byte) and second word.
struct CombineWords {
    uint32_t L = 0;
    uint32_t H = 0;
};

/// Colour input codes 0 to 20 (`C_COMBINED` ... `C_ZERO`).
uint32_t colorInput(CombineWords combine, CombinerInputKind kind, bool secondCycle);
/// Alpha input codes 0 to 9 (`A_COMBINED` ... `A_ZERO`).
uint32_t alphaInput(CombineWords combine, CombinerInputKind kind, bool secondCycle);

/// Whether the combiner samples `texel` (0 or 1) under these other modes. `exact`
/// checks a one-cycle mode's own cycle instead of the loose rule that any texel read
/// in it means texel 0.
bool usesTexel(CombineWords combine, uint32_t otherModeHigh, uint32_t texel, bool exact);

/// The inspector's names of the codes; "" past the last.
const char* colorInputName(uint32_t code);
const char* alphaInputName(uint32_t code);

} // namespace Vexo
