#pragma once
// The steps of tk04's set-up, in the files of their concerns; the entry runs them in
// the game's order.
#include <array>
#include <cstdint>

#include "game/tracks/track_modules/track_04.h"
#include "trelic/abi.h"

namespace game::tracks::track_04::setup {

/// The volume trackers of the ten 'QZVL' ids of the image, volume 0 to volume 9.
using Volumes = std::array<uint32_t, volume_count>;

Volumes add_volumes(uint8_t* rdram, trelic_context* ctx);
/// The lap copies of the square zones, the environment mode, the zones and the path.
void add_square_zones(uint8_t* rdram, trelic_context* ctx, const Volumes& volumes);
void set_scene_values(uint8_t* rdram, trelic_context* ctx);
/// The lap copies of the box zones, the boxes and the range zone.
void add_box_and_range_zones(uint8_t* rdram, trelic_context* ctx);
void add_distances_and_lights(uint8_t* rdram, trelic_context* ctx, const Volumes& volumes);
void add_timed_objects(uint8_t* rdram, trelic_context* ctx);
void add_audio(uint8_t* rdram, trelic_context* ctx, const Volumes& volumes);
/// The animated trigger object with its sound.
void add_trigger(uint8_t* rdram, trelic_context* ctx);
void place_static_emitters(uint8_t* rdram, trelic_context* ctx);
/// The first target set, when the race module is there.
void make_first_targets(uint8_t* rdram, trelic_context* ctx);
void add_replay_cameras(uint8_t* rdram, trelic_context* ctx);

} // namespace game::tracks::track_04::setup
