/*
 * Builds simple coloured box models for tests out of the model description types. box makes a
 * material, part puts materials on a joint, and one_box_model joins them into a complete model
 * with one level and one matrix. The counts are left unset, so the builder derives them from the
 * vectors.
 */
#include "synthetic_rom/model_shapes.h"

#include <utility>

namespace synthetic_rom::model_shapes {

namespace {

// A material's state word: no texture, depth-tested, no light.
constexpr uint32_t no_texture = 0xFFF;
constexpr uint32_t depth_tested = 1u << 21;

// Bytes 0 to 5 hold the position, high byte first, so -2 is stored as FF FE. Bytes 6 to 11 stay
// zero, and the last four are the colour with a fixed 0xFF.
std::array<uint8_t, 16> vertex(int16_t x, int16_t y, int16_t z, Colour c) {
    std::array<uint8_t, 16> v{};
    const int16_t position[3] = {x, y, z};
    for (uint32_t k = 0; k < 3; ++k) {
        v[2 * k] = static_cast<uint8_t>(static_cast<uint16_t>(position[k]) >> 8);
        v[2 * k + 1] = static_cast<uint8_t>(position[k]);
    }
    v[12] = c.r;
    v[13] = c.g;
    v[14] = c.b;
    v[15] = 0xFF;
    return v;
}

} // namespace

// The offset sits in elements 12 to 14, the last row when the sixteen floats are read as rows of
// four.
Matrix translation(const std::array<float, 3>& at) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at[0], at[1], at[2], 1};
}

// Corners are not shared between faces, because a vertex carries its face's colour: 6 faces of 4
// make 24 vertices.
ModelMaterial box(std::array<int16_t, 3> low, std::array<int16_t, 3> high, const FaceColours& colours) {
    ModelMaterial material;
    material.state = no_texture | depth_tested;
    for (uint32_t axis = 0; axis < 3; ++axis) {
        for (uint32_t side = 0; side < 2; ++side) {
            // Colours run low then high side for each axis in turn, so the high y face uses entry
            // 3.
            const Colour c = colours[2 * axis + side];
            // The face's corners: its axis fixed, the other two walked round.
            const uint32_t u = (axis + 1) % 3, w = (axis + 2) % 3;
            // The corners go round the edge of the face, which lets the triangles 0, 1, 2 and 0,
            // 2, 3 cover it without overlap.
            const std::array<std::array<int, 2>, 4> corners = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
            for (const auto& corner : corners) {
                std::array<int16_t, 3> p{};
                p[axis] = side == 0 ? low[axis] : high[axis];
                p[u] = corner[0] == 0 ? low[u] : high[u];
                p[w] = corner[1] == 0 ? low[w] : high[w];
                material.vertices.push_back(vertex(p[0], p[1], p[2], c));
            }
        }
    }
    // All 24 vertices fit in the 32 slots, so one load ahead of the triangles is enough and slot
    // numbers equal vertex numbers. With the twelve triangles paired, the material expands to
    // eight commands.
    material.words.push_back(packed_vertex_load(0, 24, 0));
    for (uint32_t face = 0; face < 6; ++face) {
        material.words.push_back(packed_triangle(4 * face, 4 * face + 1, 4 * face + 2));
        material.words.push_back(packed_triangle(4 * face, 4 * face + 2, 4 * face + 3));
    }
    return material;
}

ModelPart part(uint8_t joint, uint8_t depth, std::vector<ModelMaterial> materials) {
    ModelPart p;
    p.joint = joint;
    p.depth = depth;
    p.materials = std::move(materials);
    return p;
}

ModelAsset one_box_model(std::array<int16_t, 3> low, std::array<int16_t, 3> high, Colour colour, float radius,
                         float bounds_scale) {
    ModelAsset model;
    model.radius = radius;
    model.bounds_scale = bounds_scale;
    // The single part uses joint 0, and the model has just the one matrix.
    model.levels = {{0, level_distance, {part(0, 0, {box(low, high, all_faces(colour))})}}};
    model.matrices = {identity};
    return model;
}

} // namespace synthetic_rom::model_shapes
