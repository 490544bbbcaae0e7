// Lights, look-at vectors and fog. Each setter raises the changed flag that makes the
// next vertex batch record a new GPU record.
#include <algorithm>
#include <cmath>

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace {

constexpr uint32_t LightRecordSize = 16;
// Lights 0 to 6 and the ambient light after them.
constexpr uint32_t MaxLightCount = RSP::LightCapacity - 1;
constexpr uint32_t LookAtDirectionOffset = 8;

} // namespace

void RSP::setLight(uint8_t index, uint32_t address) {
    if (index >= LightCapacity) {
        return;
    }
    const uint32_t physical = fromSegmentedMasked(address);
    std::array<uint8_t, 16>& bytes = lights[index].bytes;
    for (uint32_t i = 0; i < LightRecordSize; ++i) {
        bytes[i] = rdramReadByte(state->rdram, physical + i);
    }
    lightsChanged = 1;
}

void RSP::setLightColor(uint8_t index, uint32_t rgba) {
    if (index >= LightCapacity) {
        return;
    }
    std::array<uint8_t, 16>& bytes = lights[index].bytes;
    for (uint32_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<uint8_t>(rgba >> (24 - 8 * i));
        bytes[i] = byte;
        bytes[4 + i] = byte;
    }
    lightsChanged = 1;
}

void RSP::setLightCount(uint32_t count) {
    // The vertex code reads numLights + 1 records; F3D's count of 0 arrives as 255.
    numLights = std::min(count & 0xFFu, MaxLightCount);
    lightsChanged = 1;
}

void RSP::setLookAt(uint8_t which, uint32_t address) {
    const uint32_t physical = fromSegmentedMasked(address) + LookAtDirectionOffset;
    const float x = static_cast<int8_t>(rdramReadByte(state->rdram, physical));
    const float y = static_cast<int8_t>(rdramReadByte(state->rdram, physical + 1));
    const float z = static_cast<int8_t>(rdramReadByte(state->rdram, physical + 2));
    float3 direction;
    if (x != 0.0f || y != 0.0f || z != 0.0f) {
        const float length = std::sqrt(x * x + y * y + z * z);
        direction = float3{x / length, y / length, z / length};
    }
    if (which == 1) {
        lookAt.y = direction;
    } else {
        lookAt.x = direction;
    }
    lookAtChanged = 1;
}

void RSP::setLookAtVectors(const float3& x, const float3& y) {
    lookAt.x = x;
    lookAt.y = y;
    lookAtChanged = 1;
}

void RSP::setFog(int16_t mul, int16_t offset) {
    fog = RSPFogParams{static_cast<float>(mul), static_cast<float>(offset)};
    fogChanged = 1;
}

} // namespace Vexo
