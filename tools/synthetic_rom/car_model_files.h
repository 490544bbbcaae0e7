#pragma once
// The synthetic image's car models ('QZMD'), in the shape the car module poses: a root
// part, the body shell (part 1), the rear axle with its two wheels (part 2), an empty
// lamp part (part 3) and the two front wheels (parts 4 and 5), each wheel a box whose
// faces have colours of their own so that its turn shows; a plainer second body of one
// shell for the other car type; and the lamp billboard, a square facing along its y.
// Flat colours, no light, no texture. Vertices and part matrices are in model units, ten
// to the world's unit: every model's bounds scale is `model_units_per_world_unit`, which the
// display objects take off the root so that a car is about 4 long and a lamp 0.4 across.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "synthetic_rom/four_cc.h"
#include "synthetic_rom/model_asset_builder.h"
#include "synthetic_rom/model_shapes.h"

namespace synthetic_rom::car_models {

constexpr uint32_t model_asset_type = four_cc("QZMD");
/// The ids the car types of the car module's image name: type 0 shows 300 (and its
/// variants 301 and 302, the same model), type 1 shows 303, type 2 300 and 306, types 3 to
/// 13 show 310 to 320, wheeled bodies in colours of their own; 108 is the lamp billboard.
constexpr uint32_t lamp_billboard_id = 108;
constexpr std::array<uint32_t, 3> wheeled_body_ids = {300, 301, 302};
constexpr uint32_t plain_body_id = 303;
constexpr std::array<uint32_t, 12> further_body_ids = {306, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320};
/// The car's glow and the sparks of its contacts: small flat boxes.
constexpr uint32_t glow_id = 94;
constexpr uint32_t spark_id = 71;
/// One past the largest id.
constexpr uint32_t id_count = 321;

using Colour = model_shapes::Colour;
constexpr Colour body_red = {0xC0, 0x20, 0x20};
/// The further bodies' colours, in the order of their ids.
constexpr std::array<Colour, 12> further_body_colours = {{{0xE0, 0x80, 0x20},
                                                         {0x20, 0xA0, 0x40},
                                                         {0xD0, 0xC0, 0x20},
                                                         {0x80, 0x30, 0xC0},
                                                         {0x20, 0xB0, 0xC0},
                                                         {0xE0, 0xE0, 0xE0},
                                                         {0x50, 0x50, 0x50},
                                                         {0xF0, 0x60, 0xA0},
                                                         {0x90, 0x60, 0x30},
                                                         {0x60, 0xE0, 0x60},
                                                         {0x30, 0x30, 0xA0},
                                                         {0xC0, 0x40, 0x60}}};
constexpr Colour plain_blue = {0x20, 0x40, 0xE0};
constexpr Colour lamp_yellow = {0xF0, 0xE0, 0x20};
constexpr Colour glow_white = {0xF0, 0xF0, 0xD0};
constexpr Colour spark_orange = {0xFF, 0xA0, 0x20};
/// A wheel's faces, by the direction they face in the wheel's own space.
constexpr Colour wheel_back = {0x20, 0xC0, 0x20};   // -y
constexpr Colour wheel_front = {0xC0, 0x20, 0xC0};  // +y
constexpr Colour wheel_top = {0x20, 0x20, 0xC0};    // +z
constexpr Colour wheel_bottom = {0x20, 0xC0, 0xC0}; // -z
constexpr Colour wheel_side = {0x80, 0x80, 0x80};   // +x and -x

/// Model units in one world unit (the models' bounds scale); the cars' culling radius is
/// in world units.
constexpr float model_units_per_world_unit = 10.0f;
constexpr float car_radius = 3.0f;

/// The wheeled body's shell: a box from -half to +half in x and y, from `floor` to `roof` in z.
constexpr int16_t body_half_x = 10, body_half_y = 22, body_floor = 2, body_roof = 12;
/// The wheels: boxes of these half sizes about their centres; the rear axle's centre
/// carries both rear wheels at +-wheel_x.
constexpr int16_t wheel_half_x = 2, wheel_half_yz = 4, wheel_x = 13;
constexpr std::array<float, 3> rear_axle_centre = {0.0f, -15.0f, 4.0f};
constexpr std::array<float, 3> front_left_centre = {-13.0f, 15.0f, 4.0f};
constexpr std::array<float, 3> front_right_centre = {13.0f, 15.0f, 4.0f};
/// The plain body: one box.
constexpr int16_t plain_half_x = 12, plain_half_y = 20, plain_floor = 2, plain_roof = 16;
/// The billboard's half size in its x and z.
constexpr int16_t billboard_half = 2;

/// The car with wheels, its body shell in `body`.
ModelAsset wheeled_body_model(Colour body = body_red);
ModelAsset plain_body_model();
ModelAsset lamp_billboard_model();

/// Every car model file by its id.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> car_model_files();

} // namespace synthetic_rom::car_models
