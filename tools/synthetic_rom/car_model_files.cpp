// The synthetic car models: boxes of flat-coloured faces in the parts the car module poses.
#include "synthetic_rom/car_model_files.h"

namespace synthetic_rom::car_models {

namespace {

// A material's state word: no texture, depth-tested, no light.
constexpr uint32_t no_texture = 0xFFF;
constexpr uint32_t depth_tested = 1u << 21;
constexpr float level_distance = 1000.0f;

using Matrix = std::array<float, 16>;

Matrix translation(const std::array<float, 3>& at) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at[0], at[1], at[2], 1};
}
constexpr Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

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

/// The faces' colours in the order -x, +x, -y, +y, -z, +z.
using FaceColours = std::array<Colour, 6>;

/// A box from `low` to `high` as one material: four vertices and two triangles a face.
ModelMaterial box(std::array<int16_t, 3> low, std::array<int16_t, 3> high, const FaceColours& colours) {
    ModelMaterial material;
    material.state = no_texture | depth_tested;
    for (uint32_t axis = 0; axis < 3; ++axis) {
        for (uint32_t side = 0; side < 2; ++side) {
            const Colour c = colours[2 * axis + side];
            // The face's corners: its axis fixed, the other two walked round.
            const uint32_t u = (axis + 1) % 3, w = (axis + 2) % 3;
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
    material.words.push_back(packed_vertex_load(0, 24, 0));
    for (uint32_t face = 0; face < 6; ++face) {
        material.words.push_back(packed_triangle(4 * face, 4 * face + 1, 4 * face + 2));
        material.words.push_back(packed_triangle(4 * face, 4 * face + 2, 4 * face + 3));
    }
    return material;
}

FaceColours all(Colour c) {
    return {c, c, c, c, c, c};
}

constexpr FaceColours wheel_faces = {wheel_side, wheel_side, wheel_back, wheel_front, wheel_bottom, wheel_top};

/// A wheel about the part's origin, its centre moved `dx` along x.
ModelMaterial wheel(int16_t dx) {
    return box({static_cast<int16_t>(dx - wheel_half_x), -wheel_half_yz, -wheel_half_yz},
               {static_cast<int16_t>(dx + wheel_half_x), wheel_half_yz, wheel_half_yz}, wheel_faces);
}

ModelPart part(uint8_t joint, uint8_t depth, std::vector<ModelMaterial> materials) {
    ModelPart p;
    p.joint = joint;
    p.depth = depth;
    p.materials = std::move(materials);
    return p;
}

} // namespace

ModelAsset wheeled_body_model() {
    ModelAsset model;
    model.radius = car_radius;
    model.bounds_scale = model_units_per_world_unit;
    model.levels = {{0,
                     level_distance,
                     {part(0, 0, {}),
                      part(1, 1, {box({-body_half_x, -body_half_y, body_floor}, {body_half_x, body_half_y, body_roof},
                                      all(body_red))}),
                      part(2, 1, {wheel(-wheel_x), wheel(wheel_x)}), part(3, 1, {}), part(4, 1, {wheel(0)}),
                      part(5, 1, {wheel(0)})}}};
    model.matrices = {identity,        identity, translation(rear_axle_centre), identity, translation(front_left_centre),
                      translation(front_right_centre)};
    return model;
}

ModelAsset plain_body_model() {
    ModelAsset model;
    model.radius = car_radius;
    model.bounds_scale = model_units_per_world_unit;
    model.levels = {{0,
                     level_distance,
                     {part(0, 0, {}), part(1, 1, {box({-plain_half_x, -plain_half_y, plain_floor},
                                                     {plain_half_x, plain_half_y, plain_roof}, all(plain_blue))})}}};
    model.matrices = {identity, identity};
    return model;
}

ModelAsset lamp_billboard_model() {
    ModelAsset model;
    model.radius = billboard_half / model_units_per_world_unit * 2.0f;
    model.bounds_scale = model_units_per_world_unit;
    model.levels = {{0,
                     level_distance,
                     {part(0, 0, {box({-billboard_half, 0, -billboard_half}, {billboard_half, 0, billboard_half},
                                     all(lamp_yellow))})}}};
    model.matrices = {identity};
    return model;
}

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> car_model_files() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    files.emplace_back(lamp_billboard_id, write_model_file(lamp_billboard_model()));
    for (const uint32_t id : wheeled_body_ids) {
        files.emplace_back(id, write_model_file(wheeled_body_model()));
    }
    files.emplace_back(plain_body_id, write_model_file(plain_body_model()));
    return files;
}

} // namespace synthetic_rom::car_models
