#pragma once
// The JSON form of the vectors that presets store: an array of three or four numbers,
// each float written widened to double. Found by the JSON library through ADL, so the
// vectors assign to JSON values, read with get<>() and serve as value() defaults.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "renderer/common/vector_types.h"

namespace Vexo {

void to_json(nlohmann::json& target, const float3& v);
void to_json(nlohmann::json& target, const float4& v);
/// Element access by at(): a short array or a non-array raises the library's errors.
void from_json(const nlohmann::json& source, float3& v);
void from_json(const nlohmann::json& source, float4& v);

/// A JSON number as a float, a magnitude beyond the float range taken as the largest
/// float (the narrowing would be undefined); other types raise the library's error.
float presetFloat(const nlohmann::json& value);
/// A JSON number as a 32-bit word: integers keep their low 32 bits, other numbers are
/// clamped to 0..0xFFFFFFFF.
uint32_t presetWord(const nlohmann::json& value);
/// A JSON number as a 64-bit word: integers keep their two's-complement bits, other
/// numbers are clamped to 0..2^64-1 (the narrowing would be undefined).
uint64_t presetWide(const nlohmann::json& value);
/// The member `key` of `object` through the two above, or `fallback` when it is missing;
/// a non-object raises the library's value() error.
float memberFloat(const nlohmann::json& object, const char* key, float fallback);
uint32_t memberWord(const nlohmann::json& object, const char* key, uint32_t fallback);

} // namespace Vexo
