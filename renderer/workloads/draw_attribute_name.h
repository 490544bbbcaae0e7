#pragma once
// The inspector's names of the draw-attribute bits that tell what changed between two
// consecutive draw calls.
#include <cstdint>
#include <string>

namespace Vexo {

/// The name of one draw-attribute bit; "Unknown" for bits that carry no attribute.
std::string drawAttributeName(uint32_t bit);

} // namespace Vexo
