/*
 * Builds the battle's models as pairs of an id and a model file. Each group of ids gets one box
 * size and one culling radius, and a shared helper turns the box into the file's bytes. Letters
 * and markers take their colour by position in the id array, while each of the other groups has a
 * single colour. Box sizes are in model units but radii are in world units, so a change of size
 * must keep the two scales apart.
 */
#include "synthetic_rom/battle_model_files.h"

#include "synthetic_rom/car_model_files.h"
#include "synthetic_rom/model_asset_builder.h"
#include "synthetic_rom/model_shapes.h"

namespace synthetic_rom::battle_models {

namespace {

using model_shapes::Colour;
using model_shapes::one_box_model;

constexpr float units = car_models::model_units_per_world_unit;

/// The letters' colours by kind, bright and apart so that each reads on the ground.
constexpr std::array<Colour, 6> letter_colours = {{{0xF0, 0xD0, 0x20},
                                                  {0x20, 0xD0, 0xF0},
                                                  {0xF0, 0x40, 0xC0},
                                                  {0x40, 0xF0, 0x40},
                                                  {0xF0, 0x80, 0x20},
                                                  {0xE0, 0xE0, 0xE0}}};
constexpr Colour box_brown = {0xA0, 0x60, 0x20};
constexpr Colour instant_green = {0x30, 0xC0, 0x60};
constexpr Colour shot_white = {0xF8, 0xF8, 0xF8};
/// The markers by player, in the players' colours.
constexpr std::array<Colour, 4> marker_colours = {{{0xE0, 0x20, 0x20},
                                                  {0x20, 0x40, 0xE0},
                                                  {0x20, 0xC0, 0x20},
                                                  {0xE0, 0xE0, 0x20}}};
constexpr Colour goal_orange = {0xF0, 0x70, 0x10};

/// A box `half` model units about its upright axis, from the ground to `height`.
std::vector<uint8_t> standing_box(int16_t half, int16_t height, Colour colour, float radius) {
    // Negating an int16_t gives an int, which the braces would refuse to narrow, hence the casts.
    // With `half` 10 and `height` 20 the box runs from (-10, -10, 0) to (10, 10, 20), a cube of 2
    // world units.
    return write_model_file(one_box_model({static_cast<int16_t>(-half), static_cast<int16_t>(-half), 0},
                                          {half, half, height}, colour, radius, units));
}

} // namespace

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> battle_model_files() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    // Ids and colours pair by index with no bounds check, so a new letter id needs a colour at the
    // same position.
    for (size_t k = 0; k < letter_ids.size(); ++k) {
        files.emplace_back(letter_ids[k], standing_box(10, 20, letter_colours[k], letter_radius));
    }
    for (const uint32_t id : box_ids) {
        files.emplace_back(id, standing_box(8, 16, box_brown, box_radius));
    }
    for (const uint32_t id : instant_box_ids) {
        files.emplace_back(id, standing_box(8, 16, instant_green, box_radius));
    }
    for (const uint32_t id : shot_ids) {
        files.emplace_back(id, standing_box(3, 6, shot_white, shot_radius));
    }
    for (size_t k = 0; k < marker_ids.size(); ++k) {
        files.emplace_back(marker_ids[k], standing_box(4, 8, marker_colours[k], marker_radius));
    }
    for (const uint32_t id : goal_marker_ids) {
        files.emplace_back(id, standing_box(6, 60, goal_orange, goal_marker_radius));
    }
    return files;
}

} // namespace synthetic_rom::battle_models
