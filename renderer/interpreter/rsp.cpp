/*
 * Puts the RSP state into the condition a graphics task starts from and takes over the constants
 * of the detected microcode. The constructor runs `reset`, which finishes with `resetExtended`, so
 * the renderer's own state restarts along with the emulated one. `setGBI` is separate: neither
 * reset touches the values it copies, so they carry over from task to task until it is called
 * again.
 */
#include "renderer/interpreter/rsp.h"

#include "renderer/interpreter/gbi.h"

namespace Vexo {

namespace {

// The RDP's other modes and the geometry mode as a task finds them.
constexpr uint32_t ResetOtherModeLow = 0;
constexpr uint32_t ResetOtherModeHigh = rcp::G_TP_PERSP | rcp::G_TC_FILT | rcp::G_CD_DISABLE | rcp::G_AD_DISABLE |
                                        rcp::OtherModeH::BlendMask.mask();
constexpr uint32_t ResetGeometryMode = rcp::G_CLIPPING;
// The viewport origin that places nothing (2048 and above).
constexpr uint16_t NoOrigin = 0x0800;

} // namespace

RSP::RSP(State* state) : state(state) {
    // Every member starts cleared by its initializer; the stacks' deeper entries and
    // both matrix-group stacks stay cleared, reset sets the rest.
    reset();
}

void RSP::reset() {
    // The accessors read element size - 1, so `geometryMode()` now reads `geometryModeStack[1 -
    // 1]`. A size of 0 would index before the array.
    modelViewStackSize = 1;
    projectionStackSize = 1;
    viewportStackSize = 1;
    geometryModeStackSize = 1;
    otherModeStackSize = 1;

    usedVertexMask.reset();
    modelViewStack.fill(float4x4{});
    modelViewSegmentedAddress.fill(0);
    modelViewPhysicalAddress.fill(0);
    // Only the bottom entry is cleared here and in the next three stacks; deeper ones keep old
    // values, out of the accessors' reach while the size is 1.
    viewStack[0] = float4x4{};
    projStack[0] = float4x4{};
    viewProjStack[0] = float4x4{};
    invViewProjStack[0] = float4x4{};
    viewportStack[0] = RSPViewport{};
    vertices.fill(RSPVertex{});
    vertexIndices.fill(0);
    lights.fill(RSPLightRecord{});
    segments.fill(0);
    modelViewProj = float4x4{};
    numLights = 0;
    fogBufferIndex = 0;
    lightsBufferIndex = 0;
    lightsBufferCount = 0;
    lookAtBufferIndex = 0;
    vertexColorBase = 0;
    lookAt = RSPLookAt{};
    fog = RSPFogParams{};

    clipRatio = {1, 1, -1, -1};

    textureTile = 0;
    textureLevels = 0;
    textureOn = 0;
    textureScaleS = 0;
    textureScaleT = 0;

    viewProjIndex = 0;
    worldIndex = 0;
    fogIndex = 0;
    lightIndex = 0;
    lookAtIndex = 0;
    lightCount = 0;
    projectionChanged = 0;
    invViewProjValid = 0;
    viewportChanged = 0;
    modelViewProjChanged = 0;
    modelViewProjInserted = 0;
    lightsChanged = 0;
    projectionIndex = -1;

    // The record takes the low word first, whereas `setOtherMode` takes the high word first.
    otherModeStack[0] = RSPOtherMode{ResetOtherModeLow, ResetOtherModeHigh};
    geometryModeStack[0] = ResetGeometryMode;

    // Fog and look-at are recorded again by the first vertices of the task.
    fogChanged = 1;
    lookAtChanged = 1;

    resetExtended();
}

void RSP::resetExtended() {
    vertexTestZMode = 0;
    vertexTestZIndex = 0;

    viewportOrigin = NoOrigin;
    viewportOffsetX = 0;
    viewportOffsetY = 0;
    // Pairs with the one viewport entry that `reset` leaves; this method does not change
    // `viewportStackSize` itself.
    viewportOrigins[0] = NoOrigin;

    modelViewGroupStackSize = 1;
    modelViewGroupChanged = 0;
    modelViewGroupIndex = 0;
    modelViewGroupStack[0] = MatrixGroup::defaults();
    projectionGroupStackSize = 1;
    projectionGroupChanged = 0;
    projectionGroupIndex = 0;
    projectionGroupStack[0] = MatrixGroup::defaults();

    // Identity rather than cleared matrices, so the world transform is unchanged until a command
    // sets one. Each inverse below must match its matrix, and the rotation rows must match
    // `worldExtraMatrix`.
    worldPreMatrix = float4x4::identity();
    worldPostMatrix = float4x4::identity();
    worldExtraMatrix = float4x4::identity();
    invWorldPreMatrix = float4x4::identity();
    invWorldPostMatrix = float4x4::identity();
    invWorldExtraMatrix = float4x4::identity();
    worldRotation = {float4{1.0f, 0.0f, 0.0f, 0.0f}, float4{0.0f, 1.0f, 0.0f, 0.0f}, float4{0.0f, 0.0f, 1.0f, 0.0f}};

    overrideAddress = {0, 0};
    overrideBase = {0, 0};
    overrideEnabled = {0, 0};
    forceBranch = 0;
}

void RSP::setGBI(const GBI* gbi) {
    noN = gbi->flags.noN ? 1 : 0;
    // Microcodes place the same flag at different bits, so the masks are looked up per microcode.
    // `gbi` must not be null; its values are copied and the pointer is not kept.
    cullBothMask = gbi->constant(GBIConstant::G_CULL_BOTH);
    cullFrontMask = gbi->constant(GBIConstant::G_CULL_FRONT);
    projectionMask = gbi->constant(GBIConstant::G_MTX_PROJECTION);
    loadMask = gbi->constant(GBIConstant::G_MTX_LOAD);
    pushMask = gbi->constant(GBIConstant::G_MTX_PUSH);
    shadingSmoothMask = gbi->constant(GBIConstant::G_SHADING_SMOOTH);
}

} // namespace Vexo
