/*
 * Converts vectors and numbers between JSON and the types that presets store, keeping out-of-range
 * numbers from reaching an undefined narrowing. The vector readers use the scalar float conversion
 * for every component, and the two member readers add a fallback for a missing key on top of the
 * scalar conversions.
 */
#include "renderer/common/preset_json.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

namespace Vexo {

void to_json(nlohmann::json& target, const float3& v) {
    target = nlohmann::json::array({double(v.x), double(v.y), double(v.z)});
}

void to_json(nlohmann::json& target, const float4& v) {
    target = nlohmann::json::array({double(v.x), double(v.y), double(v.z), double(v.w)});
}

void from_json(const nlohmann::json& source, float3& v) {
    v.x = presetFloat(source.at(0));
    v.y = presetFloat(source.at(1));
    v.z = presetFloat(source.at(2));
}

void from_json(const nlohmann::json& source, float4& v) {
    v.x = presetFloat(source.at(0));
    v.y = presetFloat(source.at(1));
    v.z = presetFloat(source.at(2));
    v.w = presetFloat(source.at(3));
}

float presetFloat(const nlohmann::json& value) {
    return float(std::clamp(value.get<double>(), -double(FLT_MAX), double(FLT_MAX)));
}

uint32_t presetWord(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return uint32_t(value.get<uint64_t>());
    }
    // A negative integer wraps through 64 bits, so -1 becomes 0xFFFFFFFF; the unsigned test comes
    // first because is_number_integer() is also true for unsigned values.
    if (value.is_number_integer()) {
        return uint32_t(uint64_t(value.get<int64_t>()));
    }
    return uint32_t(std::clamp(value.get<double>(), 0.0, 4294967295.0));
}

uint64_t presetWide(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>();
    }
    if (value.is_number_integer()) {
        return uint64_t(value.get<int64_t>());
    }
    const double number = value.get<double>();
    // 2^64 itself is not a u64: everything from it up is the largest one.
    if (!(number > 0.0)) {
        // Zero, negative numbers and NaN all end here, because the comparison is negated.
        return 0;
    }
    return number >= 18446744073709551616.0 ? UINT64_MAX : uint64_t(number);
}

float memberFloat(const nlohmann::json& object, const char* key, float fallback) {
    // find() on a non-object just returns end(), which would pass for a missing key; value()
    // raises the error instead.
    if (!object.is_object()) {
        return object.value(key, fallback);
    }
    auto found = object.find(key);
    return found == object.end() ? fallback : presetFloat(*found);
}

uint32_t memberWord(const nlohmann::json& object, const char* key, uint32_t fallback) {
    if (!object.is_object()) {
        return object.value(key, fallback);
    }
    auto found = object.find(key);
    return found == object.end() ? fallback : presetWord(*found);
}

} // namespace Vexo
