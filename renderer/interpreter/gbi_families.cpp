#include "renderer/interpreter/gbi_families.h"

#include "renderer/interpreter/gbi_f3d.h"
#include "renderer/interpreter/gbi_f3dex2.h"
#include "renderer/interpreter/gbi_s2dex.h"

namespace Vexo {
namespace {

// By family id. Unknown stands for every variant without a table of its own and RDP
// is the raw command table: both hold the RDP commands only.
constexpr std::array<GBIFamilySetup, GBIUCodeCount> familySetups = {
    nullptr, // Unknown
    nullptr, // RDP
    setupF3D,
    setupF3DGE007,
    setupF3DPD,
    setupF3DWAVE,
    setupF3DEX,
    setupF3DEX2,
    setupF3DZEX2,
    setupS2DEX,
    setupS2DEX2,
    setupL3DEX2,
};

} // namespace

GBIFamilySetup familySetup(GBIUCode ucode) {
    const auto index = static_cast<size_t>(ucode);
    return index < familySetups.size() ? familySetups[index] : nullptr;
}

} // namespace Vexo
