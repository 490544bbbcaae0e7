#pragma once
// The shapes the synthetic image's models are made of: boxes of flat-coloured faces, no
// light, no texture, in parts of a model's first level.
#include <array>
#include <cstdint>
#include <vector>

#include "synthetic_rom/model_asset_builder.h"

namespace synthetic_rom::model_shapes {

struct Colour {
    uint8_t r, g, b;
};

/// The faces' colours in the order -x, +x, -y, +y, -z, +z.
using FaceColours = std::array<Colour, 6>;

inline FaceColours all_faces(Colour c) {
    return {c, c, c, c, c, c};
}

using Matrix = std::array<float, 16>;
inline constexpr Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
Matrix translation(const std::array<float, 3>& at);

/// The level distance of every model's one level: far enough to be always drawn.
inline constexpr float level_distance = 1000.0f;

/// A box from `low` to `high` as one material: four vertices and two triangles a face.
ModelMaterial box(std::array<int16_t, 3> low, std::array<int16_t, 3> high, const FaceColours& colours);

ModelPart part(uint8_t joint, uint8_t depth, std::vector<ModelMaterial> materials);

/// A model of one part, one box from `low` to `high` of one colour, with the given culling
/// radius and bounds scale.
ModelAsset one_box_model(std::array<int16_t, 3> low, std::array<int16_t, 3> high, Colour colour, float radius,
                         float bounds_scale);

} // namespace synthetic_rom::model_shapes
