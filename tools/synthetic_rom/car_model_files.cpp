// The synthetic car models: boxes of flat-coloured faces in the parts the car module poses,
// and the glow and sparks the car and its contacts show.
#include "synthetic_rom/car_model_files.h"

namespace synthetic_rom::car_models {

namespace {

using model_shapes::all_faces;
using model_shapes::box;
using model_shapes::FaceColours;
using model_shapes::identity;
using model_shapes::level_distance;
using model_shapes::part;
using model_shapes::translation;

// The faces go in the order -x, +x, -y, +y, -z, +z, so swapping entries would colour the wrong
// side of the wheel.
constexpr FaceColours wheel_faces = {wheel_side, wheel_side, wheel_back, wheel_front, wheel_bottom, wheel_top};

/// A wheel about the part's origin, its centre moved `dx` along x.
ModelMaterial wheel(int16_t dx) {
    // With `dx` -13 the box runs from x -15 to -11. The shift moves the vertices and leaves the
    // part's origin alone, so two wheels can share one part and turn about one axle.
    return box({static_cast<int16_t>(dx - wheel_half_x), -wheel_half_yz, -wheel_half_yz},
               {static_cast<int16_t>(dx + wheel_half_x), wheel_half_yz, wheel_half_yz}, wheel_faces);
}

} // namespace

ModelAsset wheeled_body_model(Colour body) {
    ModelAsset model;
    // The shell's farthest corner, (10, 22, 12), is about 27 model units or 2.7 world units from
    // the origin, within this radius of 3.
    model.radius = car_radius;
    model.bounds_scale = model_units_per_world_unit;
    // Part 3 has no boxes but must stay in the list, because it keeps the front wheels at parts 4
    // and 5.
    model.levels = {{0,
                     level_distance,
                     {part(0, 0, {}),
                      part(1, 1, {box({-body_half_x, -body_half_y, body_floor}, {body_half_x, body_half_y, body_roof},
                                      all_faces(body))}),
                      part(2, 1, {wheel(-wheel_x), wheel(wheel_x)}), part(3, 1, {}), part(4, 1, {wheel(0)}),
                      part(5, 1, {wheel(0)})}}};
    // One matrix for each part, in part order. The wheel centres are 4 units up and the wheels'
    // half size is 4, so their lowest faces touch z = 0.
    model.matrices = {identity,        identity, translation(rear_axle_centre), identity, translation(front_left_centre),
                      translation(front_right_centre)};
    return model;
}

ModelAsset plain_body_model() {
    ModelAsset model;
    model.radius = car_radius;
    model.bounds_scale = model_units_per_world_unit;
    // The root is empty and the shell is part 1, as in the wheeled body, so both cars carry their
    // shell at the same index.
    model.levels = {{0,
                     level_distance,
                     {part(0, 0, {}), part(1, 1, {box({-plain_half_x, -plain_half_y, plain_floor},
                                                     {plain_half_x, plain_half_y, plain_roof}, all_faces(plain_blue))})}}};
    model.matrices = {identity, identity};
    return model;
}

ModelAsset lamp_billboard_model() {
    ModelAsset model;
    // 2 / 10 * 2 gives 0.4 world units, the billboard's full width; the float divisor keeps this
    // from being an integer division.
    model.radius = billboard_half / model_units_per_world_unit * 2.0f;
    model.bounds_scale = model_units_per_world_unit;
    // Both corners have y = 0, so the box collapses into a square in the x-z plane.
    model.levels = {{0,
                     level_distance,
                     {part(0, 0, {box({-billboard_half, 0, -billboard_half}, {billboard_half, 0, billboard_half},
                                     all_faces(lamp_yellow))})}}};
    model.matrices = {identity};
    return model;
}

// The pairs come in building order and not by ascending id: 108 is first, and 94 and 71 follow
// 303.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> car_model_files() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    files.emplace_back(lamp_billboard_id, write_model_file(lamp_billboard_model()));
    for (const uint32_t id : wheeled_body_ids) {
        files.emplace_back(id, write_model_file(wheeled_body_model()));
    }
    files.emplace_back(plain_body_id, write_model_file(plain_body_model()));
    files.emplace_back(glow_id, write_model_file(model_shapes::one_box_model({-billboard_half, -billboard_half, 0},
                                                                             {billboard_half, billboard_half, 1},
                                                                             glow_white, 0.4f, model_units_per_world_unit)));
    files.emplace_back(spark_id, write_model_file(model_shapes::one_box_model({-1, -1, -1}, {1, 1, 1}, spark_orange,
                                                                              0.2f, model_units_per_world_unit)));
    // The colour is found by the id's position, so both arrays must keep the same length and
    // order.
    for (size_t k = 0; k < further_body_ids.size(); ++k) {
        files.emplace_back(further_body_ids[k], write_model_file(wheeled_body_model(further_body_colours[k])));
    }
    return files;
}

} // namespace synthetic_rom::car_models
