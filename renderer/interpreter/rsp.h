#pragma once
// The RSP half of the renderer state: matrix, viewport, geometry-mode and
// other-mode stacks, the vertex buffer, lights, segments, the microcode's constants
// and the extended state that the renderer's own commands change. Every stack keeps
// a 1-based size: size 1 means one current entry, element size - 1.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "renderer/common/rsp_records.h"
#include "renderer/common/vector_types.h"

namespace Vexo {

struct DisplayList;
struct GBI;
struct State;
enum class ProjectionType : uint32_t;

/// The inspector's line for a group record.
std::string matrixGroupText(const MatrixGroup& group);

struct RSP {
    static constexpr int32_t ModelViewStackCapacity = 32;
    static constexpr int32_t ProjectionStackCapacity = 16;
    static constexpr int32_t ViewportStackCapacity = 16;
    static constexpr int32_t ModeStackCapacity = 16;
    static constexpr int32_t MatrixGroupStackCapacity = 256;
    static constexpr uint32_t VertexCapacity = 256;
    static constexpr uint32_t LightCapacity = 8;
    static constexpr uint32_t SegmentCount = 16;

    State* state;

    // Modelview.
    std::array<float4x4, ModelViewStackCapacity> modelViewStack{};
    std::array<uint32_t, ModelViewStackCapacity> modelViewSegmentedAddress{};
    std::array<uint32_t, ModelViewStackCapacity> modelViewPhysicalAddress{};
    int32_t modelViewStackSize{};

    // Projection.
    std::array<float4x4, ProjectionStackCapacity> viewStack{};
    std::array<float4x4, ProjectionStackCapacity> projStack{};
    std::array<float4x4, ProjectionStackCapacity> viewProjStack{};
    std::array<float4x4, ProjectionStackCapacity> invViewProjStack{};
    std::array<uint32_t, ProjectionStackCapacity> projSegmentedAddress{};
    std::array<uint32_t, ProjectionStackCapacity> projPhysicalAddress{};
    int32_t projectionStackSize{};

    // Current per-vertex indices.
    uint16_t viewProjIndex{};
    uint16_t worldIndex{};
    uint16_t fogIndex{};
    uint16_t lightIndex{};
    uint16_t lookAtIndex{};
    uint8_t lightCount{};

    // Change flags.
    uint8_t projectionChanged{};
    uint8_t invViewProjValid{};
    uint8_t viewportChanged{};

    // Combined matrix.
    float4x4 modelViewProj{};
    uint8_t modelViewProjChanged{};
    uint8_t modelViewProjInserted{};
    int32_t projectionIndex{}; // -1 = none

    // Viewport.
    std::array<RSPViewport, ViewportStackCapacity> viewportStack{};
    int32_t viewportStackSize{};
    std::array<int16_t, 4> clipRatio{};

    // Vertices.
    std::array<RSPVertex, VertexCapacity> vertices{};
    std::array<uint32_t, VertexCapacity> vertexIndices{};
    std::bitset<VertexCapacity> usedVertexMask{};

    // Lights.
    std::array<RSPLightRecord, LightCapacity> lights{};
    uint32_t numLights{};
    uint32_t fogBufferIndex{};
    uint32_t lightsBufferIndex{};
    uint32_t lightsBufferCount{};
    uint32_t lookAtBufferIndex{};
    uint32_t vertexColorBase{};
    uint8_t fogChanged{};
    uint8_t lightsChanged{};
    uint8_t lookAtChanged{};
    RSPLookAt lookAt{};

    // Modes.
    std::array<RSPOtherMode, ModeStackCapacity> otherModeStack{};
    int32_t otherModeStackSize{};
    std::array<uint32_t, ModeStackCapacity> geometryModeStack{};
    int32_t geometryModeStackSize{};

    // Texture.
    uint8_t textureTile{};
    uint8_t textureLevels{}; // levels + 1
    uint8_t textureOn{};
    uint16_t textureScaleS{};
    uint16_t textureScaleT{};

    // Object and fog.
    uint32_t objRenderMode{};
    RSPFogParams fog{};

    // Microcode constants, copied at detection.
    uint8_t noN{};
    uint32_t cullBothMask{};
    uint32_t cullFrontMask{};
    uint32_t projectionMask{};
    uint32_t loadMask{};
    uint32_t pushMask{};
    uint32_t shadingSmoothMask{};

    // Segments.
    std::array<uint32_t, SegmentCount> segments{};

    // Objects.
    std::array<uint8_t, 256> objTextureBuffer{};
    std::array<uint32_t, 4> objStatus{};
    uint8_t objLoadMarker{};

    // Viewport alignment.
    uint16_t viewportOrigin{};
    int16_t viewportOffsetX{};
    int16_t viewportOffsetY{};
    std::array<uint16_t, ViewportStackCapacity> viewportOrigins{};

    // Vertex depth test.
    uint8_t vertexTestZMode{};
    uint32_t vertexTestZIndex{};

    // Matrix groups.
    std::array<MatrixGroup, MatrixGroupStackCapacity> modelViewGroupStack{};
    int32_t modelViewGroupStackSize{};
    uint8_t modelViewGroupChanged{};
    uint32_t modelViewGroupIndex{};
    std::array<MatrixGroup, MatrixGroupStackCapacity> projectionGroupStack{};
    int32_t projectionGroupStackSize{};
    uint8_t projectionGroupChanged{};
    uint32_t projectionGroupIndex{};

    // Extended matrices.
    float4x4 worldPreMatrix{};
    float4x4 worldPostMatrix{};
    float4x4 worldExtraMatrix{};
    std::array<float4, 3> worldRotation{};
    float4x4 invWorldPreMatrix{};
    float4x4 invWorldPostMatrix{};
    float4x4 invWorldExtraMatrix{};

    // Vertex overrides.
    std::array<uint32_t, 2> overrideAddress{};
    std::array<uint32_t, 2> overrideBase{};
    std::array<uint8_t, 2> overrideEnabled{};
    uint8_t forceBranch{};

    /// Clears every member (both matrix-group stacks whole) and applies the reset values.
    explicit RSP(State* state);

    /// The start of every graphics task: one current entry per stack, cleared transforms,
    /// vertices, lights and segments, the default modes, then the extended reset.
    void reset();

    /// The renderer's own per-frame state: alignment, depth test, matrix groups, world
    /// matrices and vertex overrides.
    void resetExtended();

    /// Takes the detected microcode's constants and its near-clipping flag.
    void setGBI(const GBI* gbi);

    // Segments, modes, lights and state words.

    /// A segmented address resolved through the segment table; with extended addressing
    /// on, an address with bit 31 set is already physical and passes unchanged.
    uint32_t fromSegmented(uint32_t address) const;
    /// `fromSegmented`, then 31 bits (extended, bit 31 set) or 24 bits aligned to 8 bytes.
    uint32_t fromSegmentedMasked(uint32_t address) const;
    /// As `fromSegmentedMasked`, aligned to 4 bytes.
    uint32_t fromSegmentedMasked4(uint32_t address) const;
    void setSegment(uint32_t index, uint32_t base);

    uint32_t geometryMode() const { return geometryModeStack[geometryModeStackSize - 1]; }
    void setGeometryMode(uint32_t bits);
    void clearGeometryMode(uint32_t bits);
    void modifyGeometryMode(uint32_t andMask, uint32_t orBits);
    void pushGeometryMode();
    void popGeometryMode();

    const RSPOtherMode& otherMode() const { return otherModeStack[otherModeStackSize - 1]; }
    void setOtherMode(uint32_t high, uint32_t low);
    void setOtherModeL(uint32_t length, uint32_t shift, uint32_t data);
    void setOtherModeH(uint32_t length, uint32_t shift, uint32_t data);
    void pushOtherMode();
    void popOtherMode();

    void setTexture(uint8_t tile, uint8_t level, uint8_t on, uint16_t scaleS, uint16_t scaleT);

    /// MENDED: light indices above 7 are ignored and counts held at 7 (7 lights and the ambient fill the array).
    void setLight(uint8_t index, uint32_t address);
    void setLightColor(uint8_t index, uint32_t rgba);
    void setLightCount(uint32_t count);
    void setLookAt(uint8_t which, uint32_t address);
    void setLookAtVectors(const float3& x, const float3& y);
    void setFog(int16_t mul, int16_t offset);

    void setObjRenderMode(uint32_t mode);
    void setNoN(bool value);

    // The image commands with a segmented address, forwarded to the RDP.
    void setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);
    void setDepthImage(uint32_t address);
    void setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);

    // Matrices, viewports and projections.

    const float4x4& modelView() const { return modelViewStack[modelViewStackSize - 1]; }
    const float4x4& viewProj() const { return viewProjStack[projectionStackSize - 1]; }
    const RSPViewport& viewport() const { return viewportStack[viewportStackSize - 1]; }

    void loadMatrix(uint32_t address, uint8_t params);
    void loadMatrixFloat(uint32_t address, uint8_t params);
    void applyMatrix(const float4x4& matrix, uint32_t address, uint8_t params);
    void popMatrix(uint32_t count);
    void pushProjection();
    void popProjection();
    void insertMatrixWord(uint16_t offset, uint32_t value);
    void forceMatrix(uint32_t address);
    void computeModelViewProj();
    void setModelViewProjChanged(bool changed);
    void setViewport(uint32_t address);
    void setViewportAligned(uint32_t address, uint16_t origin, int16_t offsetX, int16_t offsetY);
    void setViewportAlign(uint16_t origin, int16_t offsetX, int16_t offsetY);
    void pushViewport();
    void popViewport();
    void setClipRatio(uint8_t index, int16_t value);
    void setAllClipRatios(int16_t value);
    /// Perspective or orthographic, from the top view-projection matrix.
    ProjectionType projectionType() const;
    /// Records the current projection (and its transforms when they changed) into the
    /// current framebuffer pair.
    void addProjection(ProjectionType type);

    // Matrix groups and extended world transforms.

    void matrixGroup(uint32_t id, bool push, bool projection, uint8_t flags, uint8_t position, uint8_t rotation,
                     uint8_t scale, uint8_t skew, uint8_t perspective, uint8_t vertices, uint8_t texcoords,
                     uint8_t tiles, uint8_t lookAt, uint8_t ordering, uint8_t aspect, uint8_t editable,
                     bool byAddress1, bool byAddress2);
    void popMatrixGroup(uint8_t count, bool projection);
    void setWorldPreMatrix(uint32_t address);
    void setWorldPostMatrix(uint32_t address);
    /// The combined extra matrix, its rotation rows and inverse, after either changed.
    void updateWorldExtraMatrix();

    // Vertex loading and per-vertex draw data. Slot ranges that leave the 256-entry
    // buffer are ignored; records are read through the checked RDRAM accessors.
    /// Standard 16-byte records.
    void setVertex(uint32_t address, uint32_t count, uint32_t destIndex);
    /// Compact 12-byte records with a colour index into the table at `vertexColorBase`.
    void setVertexPD(uint32_t address, uint32_t count, uint32_t destIndex);
    /// 24-byte records that carry the previous frame's position as well.
    void setVertexEx(uint32_t address, uint32_t count, uint32_t destIndex);
    void setVertexColorBase(uint32_t address);
    /// `which` 0 replaces the recorded positions, 1 the velocities; above 1 is ignored.
    void setVertexOverride(uint8_t which, bool enabled, uint32_t address, uint32_t baseAddress);
    void modifyVertex(uint16_t slot, uint16_t attribute, uint32_t value);
    /// Records slots [start, end) loaded from the records at the translated `address`,
    /// `stride` bytes apart (24: the extended format, which recorded its velocities).
    void processVertices(uint32_t address, uint32_t start, uint32_t end, uint32_t stride);

    // Triangles and depth branches.
    /// Slots 0 to 255 mapped through `vertexIndices`, or recorded vertex indices when raw.
    void drawIndexedTriangle(uint32_t a, uint32_t b, uint32_t c, bool rawIndices);
    void drawTriangle(uint32_t a, uint32_t b, uint32_t c);
    void setVertexTestZ(uint8_t slot);
    void endVertexTestZ();
    /// Sets `*dl` one command before the target when the branch is taken.
    void branchZ(uint32_t address, uint16_t slot, uint32_t zValue, DisplayList** dl);
    void branchW(uint32_t address, uint16_t slot, uint32_t wValue, DisplayList** dl);
    void setForceBranch(bool force);
};

} // namespace Vexo
