#pragma once
// What the interpreter derives from a draw call for the raster shader: its description
// and the flags word that folds in its tiles, its projection and the settings.
#include <cstdint>
#include <span>

#include "renderer/common/shader_description.h"
#include "renderer/interpreter/blender_analysis.h"

namespace Vexo {

struct DrawCall;
struct DrawTile;
struct RDPTile;
enum class ProjectionType : uint32_t;

/// The flags word of `call`, drawn under a projection of `projectionType`. `drawTiles`
/// and `rdpTiles` are the call's own tile records (its `tileCount` of each).
uint32_t shaderFlags(const DrawCall& call, ProjectionType projectionType, std::span<const DrawTile> drawTiles,
                     std::span<const RDPTile> rdpTiles, const BlenderAnalysis& blender,
                     const ShaderFlagOptions& options);

/// The description of `call` with its flags cleared.
ShaderDescription describeDrawCall(const DrawCall& call);

} // namespace Vexo
