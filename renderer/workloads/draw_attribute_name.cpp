/*
 * Maps a draw-attribute bit to its label; the argument is the bit's number, not a mask, so 2 gives
 * "Tris", and a number without a case, such as 3, gives "Unknown".
 */
#include "renderer/workloads/draw_attribute_name.h"

namespace Vexo {

std::string drawAttributeName(uint32_t bit) {
    switch (bit) {
    case 0: return "Zero";
    case 1: return "UID";
    case 2: return "Tris";
    case 5: return "Scissor";
    case 7: return "Combine";
    case 8: return "Texture";
    case 9: return "OtherMode";
    case 11: return "GeometryMode";
    case 12: return "PrimColor";
    case 13: return "EnvColor";
    case 14: return "FogColor";
    case 15: return "FillColor";
    case 16: return "BlendColor";
    case 18: return "Lights";
    case 26: return "Extended";
    default: return "Unknown";
    }
}

} // namespace Vexo
