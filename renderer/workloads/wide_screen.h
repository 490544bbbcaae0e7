#pragma once
// Where each instruction of a framebuffer pair lands on a target wider than the
// game's 4:3 screen: screen scale and offset for the raster shaders, pixel scissors
// and clear rectangles. 3D geometry keeps its shape, HUD elements anchored to a side
// move out into the extra width, full-width backgrounds stretch across the target,
// and the scissors follow all of that. The framebuffer renderer fills the inputs from
// its scene parameters and keeps the instruction records; everything here is
// arithmetic over those inputs (plus the HUD layer's classification and the traces).
#include <array>
#include <cstdint>
#include <vector>

#include "renderer/common/fixed_rect.h"
#include "renderer/common/vector_types.h"
#include "renderer/common/rsp_records.h"

namespace Vexo {

struct DrawCall;
struct Projection;
struct VertexLists;
struct Workload;
enum class ProjectionType : uint32_t;

/// Horizontal anchors in 1024ths of the native width; 2048 and above: none.
constexpr uint16_t NoAlignment = 2048;
constexpr uint16_t LeftAlignment = 0;
constexpr uint16_t RightAlignment = 1024;

/// A rectangle in target pixels.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// What one recorded scene gives the wide-screen rules.
struct WideScreenInputs {
    uint32_t framebufferWidth = 0; // native width W (the game's 320)
    uint32_t targetHeight = 0;     // H, pixels
    float resolutionScaleX = 1.0f; // sx, above sy on a target wider than the game's aspect
    float resolutionScaleY = 1.0f; // sy
    float aspectRatioSource = 4.0f / 3.0f;
    float aspectRatioTarget = 4.0f / 3.0f;
    float extAspectPercentage = 0.0f; // E: how far anchored elements move into the extra width
    float misalignment = 0.0f;        // m: horizontal misalignment of the colour target, pixels
    FixedRect pairScissor;
};

/// The values every instruction of one scene shares, derived once per scene.
struct WideScreenScene {
    WideScreenInputs inputs;
    float ratio = 0.0f;        // pair scissor width / height
    bool adjust = false;       // the scissor has the source's aspect (within 10 %)
    float scale = 1.0f;        // target / source when adjusting, else 1
    float viewportWidth = 0.0f;  // vw = sx x W
    float viewportHeight = 0.0f; // vh = H
    float2 pixelOffset;          // P = (1 / vw, -1 / vh)
    float margin = 0.0f;         // M: extra width on each side, pixels
    float keptMargin = 0.0f;     // M1 = M x (1 - E)
    float2 baseScale;            // B = (sy / sx, 1 / scale)
    float defaultK = 1.0f;       // horizontal compression of unstretched elements, 1 / scale
};

/// Derives the scene values; with QEV_DBG_ASPECT set, prints "[aspect]" when they change.
WideScreenScene wideScreenScene(const WideScreenInputs& inputs);

/// A transform's entries of the workload's per-transform tables.
struct TransformPlacementValues {
    RSPViewport viewport;
    std::array<int16_t, 4> clip{};
    uint16_t hudAlignment = NoAlignment;
};

/// The entries of `transformsIndex`; a table too short for it gives the default entry
/// (unit viewport, clip 1, 1, -1, -1, no alignment).
TransformPlacementValues transformPlacementValues(const Workload& workload, uint32_t transformsIndex);

/// The anchor of a side in native pixels (the inline rules' float form).
float anchorOf(uint32_t framebufferWidth, float extAspectPercentage, uint32_t alignment);
/// offX(a): the screen offset of an element anchored at `alignment`, in device units.
float anchoredOffsetX(const WideScreenScene& scene, uint32_t alignment);
/// The viewport's clip rectangle in 10.2 fixed point.
FixedRect viewportClipRect(const TransformPlacementValues& values);

/// A 10.2 rectangle in target pixels, compressed by k about its anchors and snapped to
/// whole native pixels on anchored sides; an invalid rect gives {0, 0, 0, 0}.
PixelRect convertFixedRectToPixels(const FixedRect& rect, float2 resolutionScale, uint32_t framebufferWidth,
                                   float k, float extAspectPercentage, int32_t misalignment, uint16_t alignLeft,
                                   uint16_t alignRight);

/// The HUD layer's class of a projection (kind min(type - 1, 3)), keyed by its first
/// draw call and that call's tiles in the workload.
int32_t classifyProjection(const Projection& projection, const Workload& workload, bool trace);

/// A projection's HUD alignment and what it means for its draw calls.
struct ProjectionAlignment {
    int32_t hudClass = 0;
    uint32_t alignment = NoAlignment;
    bool useDrawCallScissorAlignment = true;
    bool classSideDraws = false; // "sides" projection: each draw goes to its own side
};

/// From the transform table's alignment; `hudClass` is only used when the table has none.
ProjectionAlignment projectionAlignment(ProjectionType type, uint16_t tableAlignment, int32_t hudClass);
/// The same, classifying the projection through the HUD layer when the table has none.
ProjectionAlignment projectionAlignment(const Projection& projection, const Workload& workload,
                                        uint16_t tableAlignment);

/// What the draws of one projection share.
struct ProjectionPlacement {
    ProjectionAlignment alignment;
    float2 screenScale{1.0f, 1.0f};
    float2 screenOffset;
    float k = 1.0f;
    bool fullWidth = false; // a 3D scene across the pair: drawn stretched
    PixelRect scissor;      // Perspective and Orthographic only
};

ProjectionPlacement placeProjection(const WideScreenScene& scene, const Projection& projection,
                                    const TransformPlacementValues& values, const ProjectionAlignment& alignment);

/// The scissor alignment (left, right) of a draw call of the projection.
std::array<uint16_t, 2> scissorAlignment(const ProjectionPlacement& placement, const DrawCall& drawCall);

/// The placement of one draw instruction.
struct DrawPlacement {
    float2 screenScale{1.0f, 1.0f};
    float2 screenOffset;
    PixelRect scissor;
};

/// The pixel rectangle of a fill draw call's clear.
PixelRect clearRectangle(const WideScreenScene& scene, const DrawCall& drawCall);

/// Screen-space box over the CPU-side screen positions of a draw's faces.
struct ScreenBox {
    float minX = 1e9f;
    float minY = 1e9f;
    float maxX = -1e9f;
    float maxY = -1e9f;
};

/// The box of 3 x `triangleCount` face indices from `faceIndicesStart`, stopping at the
/// first index outside the face list or vertex outside the position list.
ScreenBox drawScreenBox(const VertexLists& vertexLists, uint32_t faceIndicesStart, uint32_t triangleCount);

/// A draw of a Perspective or Orthographic projection; `vertexLists` and
/// `faceIndicesStart` are read only in a "sides" projection.
DrawPlacement placeProjectionDraw(const WideScreenScene& scene, const ProjectionPlacement& placement,
                                  const DrawCall& drawCall, const VertexLists& vertexLists,
                                  uint32_t faceIndicesStart);
/// A draw of a Triangle projection.
DrawPlacement placeTriangleDraw(const WideScreenScene& scene, const ProjectionPlacement& placement,
                                const DrawCall& drawCall);
/// A draw of a Rectangle projection; `fromCopy`: one of its tiles samples a tile copy.
DrawPlacement placeRectangleDraw(const WideScreenScene& scene, const ProjectionPlacement& placement,
                                 const DrawCall& drawCall, bool fromCopy);

/// Whether one of the draw call's tiles (in the workload's tile list) samples a tile copy.
bool drawSamplesTileCopy(const Workload& workload, const DrawCall& drawCall);

} // namespace Vexo
