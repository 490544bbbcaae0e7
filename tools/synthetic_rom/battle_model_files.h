#pragma once
// The battle's models in the synthetic image, at the ids the battle module's tables name:
// the letters, the weapon boxes, the instant boxes, the shots, the players' markers and the
// goal marker. Each is one flat-coloured box standing on its origin, in the car models'
// units (ten to the world's unit), so that the pickups' reach has each object's radius.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace synthetic_rom::battle_models {

/// The ids by the battle module's tables: letters by kind, weapon boxes by kind, shots by
/// kind, instant boxes by variant, markers by player, the goal marker by language.
constexpr std::array<uint32_t, 6> letter_ids = {262, 264, 266, 268, 270, 272};
constexpr std::array<uint32_t, 7> box_ids = {211, 223, 227, 229, 233, 239, 241};
constexpr std::array<uint32_t, 3> shot_ids = {191, 193, 197};
constexpr std::array<uint32_t, 3> instant_box_ids = {251, 253, 257};
constexpr std::array<uint32_t, 4> marker_ids = {283, 285, 284, 282};
constexpr std::array<uint32_t, 3> goal_marker_ids = {291, 292, 293};

/// Culling radii in world units: a letter reaches a car 3 units across within
/// (letter_radius + 3) / 2 of its spawn point.
constexpr float letter_radius = 2.0f;
constexpr float box_radius = 1.6f;
constexpr float shot_radius = 0.6f;
constexpr float marker_radius = 1.0f;
constexpr float goal_marker_radius = 4.0f;

/// Every battle model file by its id.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> battle_model_files();

} // namespace synthetic_rom::battle_models
