// The inspector's draw-attribute names: every bit it visits, 0 to 27.
#include <gtest/gtest.h>

#include "renderer/workloads/draw_attribute_name.h"

namespace draw_attribute_name_test {
namespace {

// The array index is the bit number, so a name that slips by one place fails with its bit in the
// message. Bits without a name, such as 3, 4 and 6, must give the fallback.
TEST(DrawAttributeName, NamesEveryVisitedBit) {
    const char* const expected[28] = {
        "Zero",      "UID",      "Tris",      "Unknown",  "Unknown",      "Scissor",   "Unknown",
        "Combine",   "Texture",  "OtherMode", "Unknown",  "GeometryMode", "PrimColor", "EnvColor",
        "FogColor",  "FillColor", "BlendColor", "Unknown", "Lights",       "Unknown",   "Unknown",
        "Unknown",   "Unknown",  "Unknown",   "Unknown",  "Unknown",      "Extended",  "Unknown",
    };
    for (uint32_t bit = 0; bit < 28; ++bit) {
        EXPECT_EQ(Vexo::drawAttributeName(bit), expected[bit]) << "bit " << bit;
    }
    // Neither value has an entry in the table above; both must reach the fallback.
    EXPECT_EQ(Vexo::drawAttributeName(31), "Unknown");
    EXPECT_EQ(Vexo::drawAttributeName(0xFFFFFFFFu), "Unknown");
}

} // namespace
} // namespace draw_attribute_name_test
