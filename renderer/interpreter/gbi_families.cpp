#include "interpreter/gbi_families.h"

namespace Vexo {
namespace {

// By family id. Unknown stands for every variant without a table of its own and RDP
// is the raw command table: both hold the RDP commands only.
constexpr std::array<GBIFamilySetup, GBIUCodeCount> familySetups = {
    nullptr, // Unknown
    nullptr, // RDP
    nullptr, // F3D
    nullptr, // F3DGE007
    nullptr, // F3DPD
    nullptr, // F3DWAVE
    nullptr, // F3DEX
    nullptr, // F3DEX2
    nullptr, // F3DZEX2
    nullptr, // S2DEX
    nullptr, // S2DEX2
    nullptr, // L3DEX2
};

} // namespace

GBIFamilySetup familySetup(GBIUCode ucode) {
    const auto index = static_cast<size_t>(ucode);
    return index < familySetups.size() ? familySetups[index] : nullptr;
}

} // namespace Vexo
