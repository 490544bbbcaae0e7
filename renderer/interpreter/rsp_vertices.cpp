// Vertex commands: records are copied from RDRAM into the RSP's vertex buffer and
// recorded into the workload's per-vertex lists with the indices of the transform,
// fog, lights and texture generation that apply to them. Lighting, fog and texture
// generation run on the GPU; only clip-space and screen positions are computed here,
// for culling, drawn rectangles and depth branches.
#include <algorithm>
#include <array>
#include <cstring>

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/gbi.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

constexpr uint32_t FogBit = rcp::G_FOG;
constexpr uint32_t LightingBit = rcp::G_LIGHTING;
constexpr uint32_t TextureGenBit = rcp::G_TEXTURE_GEN;
constexpr uint32_t TextureGenLinearBit = rcp::G_TEXTURE_GEN_LINEAR;
constexpr uint32_t PositionalLightsBit = rcp::f3dex2::G_LIGHTING_POSITIONAL;

// All three record lengths are multiples of four, which ConsoleRecord relies on. The stride also
// tells processVertices which format a batch came from.
constexpr uint32_t StandardStride = 16;
constexpr uint32_t CompactStride = 12;
constexpr uint32_t ExtendedStride = 24;
constexpr uint32_t MaxRecordSize = ExtendedStride;

// The vertex-buffer copy keeps 8-byte alignment; the compact format is 4-byte aligned.
constexpr uint32_t VertexColorBaseMask = 0xFFFFF8;

// The attribute codes modifyVertex acts on; with any other code it leaves the vertex's values as
// they are.
constexpr uint16_t ModifyColor = 0x10;
constexpr uint16_t ModifyTextureCoordinates = 0x14;
constexpr uint16_t ModifyScreenXY = 0x18;
constexpr uint16_t ModifyScreenZ = 0x1C;

// s and t are 10.5 fixed point, the scales 0.16.
constexpr float TextureScaleDivisor = 2097152.0f; // 2^21

/// A record in the console's byte order, read at once; bytes outside RDRAM read as 0.
struct ConsoleRecord {
    // Kept as host-order words: console byte n sits at host[n ^ 3], so byte 0 is host[3] and byte
    // 6 is host[5]. Bytes past the length given to the constructor are left unset.
    uint8_t host[MaxRecordSize];

    // The length must be a multiple of four and at most MaxRecordSize, because bytes are placed
    // within whole words of four.
    ConsoleRecord(const uint8_t* rdram, uint32_t address, uint32_t length) {
        if ((address & 3u) == 0) {
            // On a word boundary the host-order words copy whole; a record wholly inside
            // RDRAM copies at its fixed length, with no clamping to work out.
            if (rdramContains(address, length)) {
                std::memcpy(host, rdram + address, length);
            } else {
                rdramCopy(rdram, address, host, length);
            }
            return;
        }
        // Only a 31-bit extended address can be unaligned.
        for (uint32_t i = 0; i < length; ++i) {
            // Puts each console byte where byte() will look for it, so this path leaves the same
            // layout as the word copy.
            host[i ^ 3u] = rdramReadByte(rdram, address + i);
        }
    }
    uint8_t byte(uint32_t offset) const { return host[offset ^ 3u]; }
    // Joins two bytes high byte first and then takes the sign: FF FE gives 0xFFFE, which is -2.
    int16_t half(uint32_t offset) const {
        return static_cast<int16_t>(static_cast<uint16_t>(byte(offset) << 8 | byte(offset + 1)));
    }
};

// Multiplies a row vector by the three rows and ignores their w, so no translation enters; that
// suits directions such as light and look-at vectors.
float3 rowTimesRotation(float x, float y, float z, const std::array<float4, 3>& rows) {
    return float3{x * rows[0].x + y * rows[1].x + z * rows[2].x, x * rows[0].y + y * rows[1].y + z * rows[2].y,
                  x * rows[0].z + y * rows[1].z + z * rows[2].z};
}

// Three host-order float words from a guest address; what lies outside RDRAM reads as 0.
float3 readFloat3(const uint8_t* rdram, int64_t address) {
    // The upper limit leaves room for twelve bytes, so base + offset cannot wrap around 32 bits.
    // An address can be negative when a batch lies before the base of its override.
    if (address < 0 || address > static_cast<int64_t>(UINT32_MAX) - 12) {
        return float3{};
    }
    const auto base = static_cast<uint32_t>(address);
    const auto component = [&](uint32_t offset) {
        const uint32_t word = rdramReadWord(rdram, base + offset);
        float value;
        // Takes the word's bits as a float, with no numeric conversion.
        std::memcpy(&value, &word, sizeof(value));
        return value;
    };
    return float3{component(0), component(4), component(8)};
}

// A destination range that lies wholly inside the vertex buffer.
bool slotRangeFits(uint32_t destIndex, uint32_t count) {
    // The sum is made in 64 bits so that a huge count cannot wrap: from slot 1, a count of
    // 0xFFFFFFFF would add up to 0 in 32 bits and pass.
    return destIndex < RSP::VertexCapacity && uint64_t{destIndex} + count <= RSP::VertexCapacity;
}

// Appends a copy of the entry at `index`, which need not be the last one. The index must be in
// range, and the copy is taken before the list can reallocate.
template <typename T>
void duplicateLast(std::vector<T>& list, uint32_t index) {
    const T copy = list[index];
    list.push_back(copy);
}

} // namespace

// Decodes 16-byte records into the vertex buffer, then has processVertices record that slot range.
// A batch that does not fit is dropped whole, so no slot changes and nothing is recorded.
void RSP::setVertex(uint32_t address, uint32_t count, uint32_t destIndex) {
    if (!slotRangeFits(destIndex, count)) {
        return;
    }
    const uint32_t translated = fromSegmentedMasked(address);
    for (uint32_t i = 0; i < count; ++i) {
        const ConsoleRecord record(state->rdram, translated + i * StandardStride, StandardStride);
        RSPVertex& vertex = vertices[destIndex + i];
        vertex.x = record.half(0);
        vertex.y = record.half(2);
        vertex.z = record.half(4);
        vertex.flag = static_cast<uint16_t>(record.half(6));
        vertex.s = record.half(8);
        vertex.t = record.half(10);
        for (uint32_t c = 0; c < 4; ++c) {
            vertex.color[c] = record.byte(12 + c);
        }
    }
    processVertices(translated, destIndex, destIndex + count, StandardStride);
}

// Like setVertex, for 12-byte records: these carry no flag and no colour, only a byte at offset 7
// that selects four colour bytes relative to vertexColorBase. The base must therefore be set
// before the vertices are loaded.
void RSP::setVertexPD(uint32_t address, uint32_t count, uint32_t destIndex) {
    if (!slotRangeFits(destIndex, count)) {
        return;
    }
    const uint32_t translated = fromSegmentedMasked4(address);
    for (uint32_t i = 0; i < count; ++i) {
        const ConsoleRecord record(state->rdram, translated + i * CompactStride, CompactStride);
        RSPVertex& vertex = vertices[destIndex + i];
        vertex.x = record.half(0);
        vertex.y = record.half(2);
        vertex.z = record.half(4);
        vertex.flag = 0;
        vertex.s = record.half(8);
        vertex.t = record.half(10);
        // The colour index is a byte offset into the colour table.
        const uint32_t colorAddress = vertexColorBase + record.byte(7);
        for (uint32_t c = 0; c < 4; ++c) {
            vertex.color[c] = rdramReadByte(state->rdram, colorAddress + c);
        }
    }
    processVertices(translated, destIndex, destIndex + count, CompactStride);
}

// Like setVertex, for 24-byte records that end in a second position, from which the velocity is
// taken. The velocities are appended here, ahead of processVertices, which recognises the stride
// and does not grow those two lists again.
void RSP::setVertexEx(uint32_t address, uint32_t count, uint32_t destIndex) {
    if (!slotRangeFits(destIndex, count)) {
        return;
    }
    const uint32_t translated = fromSegmentedMasked(address);
    Workload* workload = state->currentWorkload();
    for (uint32_t i = 0; i < count; ++i) {
        const ConsoleRecord record(state->rdram, translated + i * ExtendedStride, ExtendedStride);
        RSPVertex& vertex = vertices[destIndex + i];
        vertex.x = record.half(0);
        vertex.y = record.half(2);
        vertex.z = record.half(4);
        vertex.flag = static_cast<uint16_t>(record.half(6));
        vertex.s = record.half(8);
        vertex.t = record.half(10);
        for (uint32_t c = 0; c < 4; ++c) {
            vertex.color[c] = record.byte(12 + c);
        }
        // Without a workload nothing is appended, and processVertices returns early on the same
        // condition, so the lists stay equally long.
        if (workload != nullptr) {
            // The change since the previous frame; the rest of the vertex follows below.
            const float3 velocity{static_cast<float>(vertex.x - record.half(16)),
                                  static_cast<float>(vertex.y - record.half(18)),
                                  static_cast<float>(vertex.z - record.half(20))};
            // One entry goes into each velocity list per vertex, in slot order, so they line up
            // with the entries processVertices adds next. An x of 100 with 90 at offset 16 gives a
            // velocity of 10.
            workload->vertexLists.velocities.push_back(velocity);
            workload->vertexLists.textureCoordinateVelocities.push_back(float2{});
        }
    }
    processVertices(translated, destIndex, destIndex + count, ExtendedStride);
}

void RSP::setVertexColorBase(uint32_t address) {
    // Keeps 24 address bits and clears the low three: a translated 0x123456 becomes 0x123450.
    vertexColorBase = fromSegmentedMasked(address) & VertexColorBaseMask;
}

// Index 0 replaces positions and index 1 velocities, as processVertices reads them. An index out
// of range is ignored.
void RSP::setVertexOverride(uint8_t which, bool enabled, uint32_t address, uint32_t baseAddress) {
    if (which >= overrideEnabled.size()) {
        return;
    }
    // Both addresses are stored as given and translated anew for every batch in processVertices.
    overrideAddress[which] = address;
    overrideBase[which] = baseAddress;
    overrideEnabled[which] = enabled ? 1 : 0;
}

// Records slots [start, end), which must already be decoded. It first brings the shared state up
// to date (matrix group, world transform, projection, lights, fog, look-at), appending only what
// changed, then writes one entry per vertex with the resulting indices. State must come first
// because the vertices store those indices.
void RSP::processVertices(uint32_t address, uint32_t start, uint32_t end, uint32_t stride) {
    Workload* workload = state->currentWorkload();
    // Rejecting start > end keeps the later end - start from wrapping. An empty batch passes and
    // still records any pending state.
    if (workload == nullptr || start > end || end > VertexCapacity) {
        return;
    }
    VertexLists& lists = workload->vertexLists;

    // Model-view group.
    if (modelViewGroupChanged != 0) {
        // The size before the push is the index of the new entry; the same pattern is used for
        // each list below.
        modelViewGroupIndex = static_cast<uint32_t>(workload->matrixGroups.size());
        workload->matrixGroups.push_back(modelViewGroupStack[modelViewGroupStackSize - 1]);
        modelViewGroupChanged = 0;
    }

    // World transform, recorded once per modelview change.
    bool worldRecorded = false;
    float4x4 world;
    if (modelViewProjChanged != 0) {
        // Vectors are rows here, so the modelview stands on the left and applies first.
        modelViewProj = modelView() * viewProj();
        modelViewProjChanged = 0;
        // A recomputed product replaces a directly written matrix, so the pending insertion is
        // dropped as well.
        modelViewProjInserted = 0;
        world = modelView() * worldExtraMatrix;
        worldRecorded = true;
    } else if (modelViewProjInserted != 0) {
        // The combined matrix was written directly: derive the modelview from it.
        modelViewProjInserted = 0;
        const int32_t top = projectionStackSize - 1;
        if (invViewProjValid == 0) {
            // The inverse is kept with its stack entry, so further insertions reuse it while
            // invViewProjValid stays set.
            invViewProjStack[top] = matrixInverse(viewProjStack[top]);
            invViewProjValid = 1;
        }
        // As the combined matrix is modelview times view-projection, multiplying by the inverse of
        // the latter on the right leaves the modelview.
        world = modelViewProj * invViewProjStack[top] * worldExtraMatrix;
        worldRecorded = true;
    }
    if (worldRecorded) {
        worldIndex = static_cast<uint16_t>(lists.worldTransforms.size());
        lists.worldTransforms.push_back(world);
        const int32_t top = modelViewStackSize - 1;
        // The mapped value is the index that the next push gives in modelViewGroupIndices, so the
        // emplace has to come before that push.
        workload->transformAddressMap.emplace(modelViewPhysicalAddress[top],
                                              static_cast<uint32_t>(workload->modelViewGroupIndices.size()));
        workload->modelViewGroupIndices.push_back(modelViewGroupIndex);
        lists.modelViewSegmentedAddresses.push_back(modelViewSegmentedAddress[top]);
        lists.modelViewPhysicalAddresses.push_back(modelViewPhysicalAddress[top]);
        // The number of vertices recorded so far is the first vertex to use this transform; it
        // must be read before the lists grow for this batch.
        lists.vertexStarts.push_back(static_cast<uint32_t>(lists.worldIndices.size()));
    }

    // Projection.
    if (projectionIndex < 0 || projectionChanged != 0 || viewportChanged != 0) {
        // The flush comes before addProjection, which replaces viewProjIndex and projectionIndex.
        // If there is no framebuffer pair yet, projectionIndex stays negative and the next batch
        // comes through here again.
        state->flush();
        addProjection(projectionType());
    }

    const uint32_t mode = geometryMode();

    // Lights: records are written only when a light changed, so batches share them.
    if ((mode & LightingBit) != 0) {
        if (lightsChanged != 0) {
            const Interpreter* interpreter = state->core.interpreter;
            const bool pointLighting = (mode & PositionalLightsBit) != 0 && interpreter != nullptr &&
                                       interpreter->hleGBI != nullptr && interpreter->hleGBI->flags.pointLighting;
            // The array holds 7 lights and the ambient one.
            const uint32_t count = std::min<uint32_t>(numLights, LightCapacity - 1);
            lightsBufferIndex = static_cast<uint32_t>(lists.lights.size());
            // The ambient light follows the others, so there is one record more than numLights:
            // two lights give three records, at indices 0 to 2.
            lightsBufferCount = count + 1;
            for (uint32_t i = 0; i <= count; ++i) {
                const auto& bytes = lights[i].bytes;
                RSPLight light;
                light.col = float3{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f};
                light.colc = float3{bytes[4] / 255.0f, bytes[5] / 255.0f, bytes[6] / 255.0f};
                // A nonzero byte 3 marks a point light and doubles as its constant term kc. Its
                // position is stored as read, without the rotation that directions get.
                if (pointLighting && bytes[3] != 0) {
                    const auto position = [&](uint32_t offset) {
                        return static_cast<float>(
                            static_cast<int16_t>(static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1])));
                    };
                    light.posDir = float3{position(8), position(10), position(12)};
                    light.kc = static_cast<float>(bytes[3]);
                    light.kl = static_cast<float>(bytes[7]);
                    light.kq = static_cast<float>(bytes[14]);
                } else {
                    // Directions are signed bytes, so 0x80 is -128; they are rotated as the record
                    // is written, using worldRotation at that moment.
                    light.posDir = rowTimesRotation(static_cast<float>(static_cast<int8_t>(bytes[8])),
                                                    static_cast<float>(static_cast<int8_t>(bytes[9])),
                                                    static_cast<float>(static_cast<int8_t>(bytes[10])), worldRotation);
                }
                lists.lights.push_back(light);
            }
            state->setAttribute(DrawAttribute::Lights);
            lightsChanged = 0;
        }
        // Set for every lit batch, even when no record was written, because an unlit batch in
        // between resets both fields to 0.
        lightIndex = static_cast<uint16_t>(lightsBufferIndex);
        lightCount = static_cast<uint8_t>(lightsBufferCount);
    } else {
        lightIndex = 0;
        lightCount = 0;
    }

    // Fog.
    if ((mode & FogBit) != 0) {
        if (fogChanged != 0) {
            fogBufferIndex = static_cast<uint32_t>(lists.fogs.size());
            lists.fogs.push_back(RSPFog{fog.mul, fog.offset});
            fogChanged = 0;
        }
        // Stored one higher so that 0 can mean no fog: the first fog record gets index 1.
        fogIndex = static_cast<uint16_t>(fogBufferIndex + 1);
    } else {
        fogIndex = 0;
    }

    // Texture generation needs lighting: the normals are where the colours would be.
    const bool textureGeneration = (mode & LightingBit) != 0 && (mode & TextureGenBit) != 0;
    if (textureGeneration) {
        if (lookAtChanged != 0) {
            lookAtBufferIndex = static_cast<uint32_t>(lists.lookAts.size());
            lists.lookAts.push_back(RSPLookAt{rowTimesRotation(lookAt.x.x, lookAt.x.y, lookAt.x.z, worldRotation),
                                              rowTimesRotation(lookAt.y.x, lookAt.y.y, lookAt.y.z, worldRotation)});
            lookAtChanged = 0;
        }
        // The low two bits are flags, 1 for generation and 2 for the linear kind, with the record
        // index above them. Record 5 with linear generation gives 5 * 4 + 3 = 23, and 0 means no
        // generation.
        lookAtIndex = static_cast<uint16_t>(lookAtBufferIndex << 2 | ((mode & TextureGenLinearBit) != 0 ? 3u : 1u));
    } else {
        lookAtIndex = 0;
    }

    // Overrides replace the recorded positions and velocities from float3 arrays,
    // indexed by each record's place in the array the batch was loaded from.
    int64_t overrideRecord[2] = {};
    // These two arrays are indexed by the loop below, so overrideEnabled may have at most two
    // entries.
    int64_t overrideArray[2] = {};
    for (uint32_t which = 0; which < overrideEnabled.size(); ++which) {
        if (overrideEnabled[which] != 0) {
            // Signed 64-bit arithmetic lets a batch lie before the base. With the base at 0x1000,
            // a batch at 0x1040 and stride 16, the first vertex is record 4 and reads its float3
            // at byte 48 of the array.
            overrideRecord[which] =
                (static_cast<int64_t>(address) - static_cast<int64_t>(fromSegmentedMasked(overrideBase[which]))) /
                static_cast<int64_t>(stride);
            overrideArray[which] = fromSegmentedMasked(overrideAddress[which]);
        }
    }
    const auto overridden = [&](uint32_t which, uint32_t i) {
        return readFloat3(state->rdram, overrideArray[which] + (overrideRecord[which] + i) * 12);
    };

    // Every per-vertex list grows once for the whole batch, then its entries are written
    // in place: a batch of 32 vertices would otherwise check thirteen capacities 32 times.
    const bool extendedFormat = stride == ExtendedStride;
    // Taken before any list grows, this is the index of the batch's first vertex in all per-vertex
    // lists.
    const uint32_t first = lists.vertexCount();
    const uint32_t count = end - start;
    const size_t grown = size_t{first} + count;
    lists.positions.resize(grown);
    lists.colors.resize(grown);
    lists.viewProjIndices.resize(grown);
    lists.worldIndices.resize(grown);
    lists.fogIndices.resize(grown);
    lists.lightIndices.resize(grown);
    lists.lightCounts.resize(grown);
    lists.lookAtIndices.resize(grown);
    lists.transformedPositions.resize(grown);
    lists.screenPositions.resize(grown);
    lists.textureCoordinates.resize(grown);
    // The extended format appended its own velocities before.
    if (!extendedFormat) {
        // The other formats have no velocity of their own, so these entries keep the default value
        // unless the velocity override fills them below.
        lists.velocities.resize(lists.velocities.size() + count);
        lists.textureCoordinateVelocities.resize(lists.textureCoordinateVelocities.size() + count);
    }

    // The entries are written through pointers taken once, and the transform, the
    // viewport and the scales are read once: the byte-sized stores could alias any of
    // them and would otherwise reload them all at every vertex.
    float3* positions = lists.positions.data() + first;
    std::array<uint8_t, 4>* colors = lists.colors.data() + first;
    uint16_t* viewProjIndices = lists.viewProjIndices.data() + first;
    uint16_t* worldIndices = lists.worldIndices.data() + first;
    uint16_t* fogIndices = lists.fogIndices.data() + first;
    uint16_t* lightIndices = lists.lightIndices.data() + first;
    uint8_t* lightCounts = lists.lightCounts.data() + first;
    uint16_t* lookAtIndices = lists.lookAtIndices.data() + first;
    float4* transformedPositions = lists.transformedPositions.data() + first;
    float4* screenPositions = lists.screenPositions.data() + first;
    float2* textureCoordinates = lists.textureCoordinates.data() + first;
    const float4x4 transform = modelViewProj;
    const RSPViewport port = viewport();
    const uint16_t batchViewProjIndex = viewProjIndex;
    const uint16_t batchWorldIndex = worldIndex;
    const uint16_t batchFogIndex = fogIndex;
    const uint16_t batchLightIndex = lightIndex;
    const uint8_t batchLightCount = lightCount;
    const uint16_t batchLookAtIndex = lookAtIndex;
    const auto scaleS = static_cast<float>(textureScaleS);
    const auto scaleT = static_cast<float>(textureScaleT);
    const bool overridePositions = overrideEnabled[0] != 0;
    const bool overrideVelocities = overrideEnabled[1] != 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = start + i;
        const RSPVertex& vertex = vertices[slot];
        const float3 position = overridePositions ? overridden(0, i)
                                                  : float3{static_cast<float>(vertex.x), static_cast<float>(vertex.y),
                                                           static_cast<float>(vertex.z)};
        positions[i] = position;
        colors[i] = {vertex.color[0], vertex.color[1], vertex.color[2], vertex.color[3]};
        viewProjIndices[i] = batchViewProjIndex;
        worldIndices[i] = batchWorldIndex;
        fogIndices[i] = batchFogIndex;
        lightIndices[i] = batchLightIndex;
        lightCounts[i] = batchLightCount;
        lookAtIndices[i] = batchLookAtIndex;
        // The slot now names the new entry. Triangles already recorded with the old index are
        // unaffected, since earlier entries stay where they are.
        vertexIndices[slot] = first + i;
        // No triangle uses the new entry yet, so modifyVertex may change it in place.
        usedVertexMask.reset(slot);
        if (overrideVelocities) {
            // Indexes the list by vertex number, which works only while the velocity lists are as
            // long as the positions.
            lists.velocities[first + i] = overridden(1, i);
        }

        const float4 transformed = float4{position.x, position.y, position.z, 1.0f} * transform;
        const float w = transformed.w;
        transformedPositions[i] = transformed;
        // Divides by w, then applies the viewport; y is negated because screen y grows downwards.
        // With scale and translate of 160 in x and 120 in y, x/w = y/w = 0.5 lands at (240, 60).
        screenPositions[i] = float4{transformed.x / w * port.scale.x + port.translate.x,
                                    -transformed.y / w * port.scale.y + port.translate.y,
                                    transformed.z / w * port.scale.z + port.translate.z, 0.0f};

        // Generated coordinates take the scales as they are; the GPU applies them.
        if (textureGeneration) {
            textureCoordinates[i] = float2{scaleS, scaleT};
        } else {
            // An s of 1024 (32 texels) with a scale of 0x8000 (one half) gives 1024 * 32768 / 2^21
            // = 16 texels.
            textureCoordinates[i] = float2{static_cast<float>(vertex.s) * scaleS / TextureScaleDivisor,
                                           static_cast<float>(vertex.t) * scaleT / TextureScaleDivisor};
        }
    }
}

// Changes one attribute of a vertex that is already recorded, by editing its list entries. The
// decoded record in the vertex buffer is not touched, and neither is the clip-space position.
void RSP::modifyVertex(uint16_t slot, uint16_t attribute, uint32_t value) {
    Workload* workload = state->currentWorkload();
    if (slot >= VertexCapacity || workload == nullptr) {
        return;
    }
    VertexLists& lists = workload->vertexLists;
    uint32_t v = vertexIndices[slot];
    // A slot whose recorded vertex belongs to an earlier frame has nothing to change.
    if (v >= lists.vertexCount()) {
        return;
    }
    // The bit is cleared whenever a slot gets a fresh entry; while it is clear, the entry can be
    // edited in place.
    if (usedVertexMask.test(slot)) {
        // Triangles recorded before keep the old values: the change goes to a copy.
        duplicateLast(lists.positions, v);
        duplicateLast(lists.velocities, v);
        duplicateLast(lists.textureCoordinates, v);
        duplicateLast(lists.textureCoordinateVelocities, v);
        duplicateLast(lists.colors, v);
        duplicateLast(lists.viewProjIndices, v);
        duplicateLast(lists.worldIndices, v);
        duplicateLast(lists.fogIndices, v);
        duplicateLast(lists.lightIndices, v);
        duplicateLast(lists.lightCounts, v);
        duplicateLast(lists.lookAtIndices, v);
        duplicateLast(lists.transformedPositions, v);
        duplicateLast(lists.screenPositions, v);
        // Every per-vertex list gained one entry, so the copy is the last vertex. Leaving one list
        // out would shift it against the others for all later vertices.
        v = lists.vertexCount() - 1;
        vertexIndices[slot] = v;
        usedVertexMask.reset(slot);
    }
    switch (attribute) {
    case ModifyColor:
        // Red is in the top byte: 0x11223344 gives 0x11, 0x22, 0x33 and alpha 0x44.
        lists.colors[v] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        // The zeros switch fog and lighting off for this vertex, so that they do not alter the
        // colour just written.
        lists.fogIndices[v] = 0;
        lists.lightIndices[v] = 0;
        lists.lightCounts[v] = 0;
        break;
    case ModifyTextureCoordinates:
        // Both halves are signed with five fraction bits, and the texture scale is not applied:
        // 0x04000200 gives s = 32 and t = 16. The look-at index is zeroed below so that generation
        // does not replace them.
        lists.textureCoordinates[v] = float2{static_cast<float>(static_cast<int16_t>(value >> 16)) / 32.0f,
                                             static_cast<float>(static_cast<int16_t>(value & 0xFFFF)) / 32.0f};
        lists.lookAtIndices[v] = 0;
        break;
    case ModifyScreenXY:
        // The raw value goes under an even index for x and y and an odd one for z: vertex 7 uses
        // 14 and 15. The position kept for the CPU is updated beside it.
        lists.screenOverrides.push_back(ScreenOverride{2 * v, value});
        // Quarter pixels, x in the high half: 0x028001E0 is (160, 120).
        lists.screenPositions[v].x = static_cast<float>(static_cast<int16_t>(value >> 16)) / 4.0f;
        lists.screenPositions[v].y = static_cast<float>(static_cast<int16_t>(value & 0xFFFF)) / 4.0f;
        break;
    case ModifyScreenZ:
        lists.screenOverrides.push_back(ScreenOverride{2 * v + 1, value});
        // 16.16 fixed point, taken as unsigned: 0x02000000 is 512.
        lists.screenPositions[v].z = static_cast<float>(value) / 65536.0f;
        break;
    default:
        break;
    }
}

} // namespace Vexo
