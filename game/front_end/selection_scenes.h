#pragma once
// What the 3D scenes behind the selection pages share: the current camera, the matrix calls
// that place cameras and cars, the terrain and environment a scene loads into the camera's
// view and gives back, the preview cars' poses and visibility, and the camera turns about a
// pivot. Enter handlers acquire what they show; the matching leave handler waits for the
// graphics task before it gives the same assets back.
#include <cstdint>

#include "trelic/abi.h"

namespace game::front_end::selection::scenes {

/// The current camera: camera_slot holds the address of the module's word that holds it.
uint32_t current_camera(uint8_t* rdram);

// The float-matrix module's calls, on 4 x 4 matrices in guest memory.
void identity(uint8_t* rdram, trelic_context* ctx, uint32_t matrix);
void translate(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, float x, float y, float z);
/// `axis` is the axis letter's code ('x' 120, 'y' 121, 'z' 122).
void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, float radians, uint32_t axis);
void copy(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source);

/// Takes one reference to terrain `terrain` and environment `environment` ('QZTR', 'QZEN').
void acquire_world(uint8_t* rdram, trelic_context* ctx, int32_t terrain, int32_t environment);
void release_world(uint8_t* rdram, trelic_context* ctx, int32_t terrain, int32_t environment);
/// Shows them in the camera's view: the camera's environment word, then the terrain and the
/// environment modules' view settings.
void show_world(uint8_t* rdram, trelic_context* ctx, uint32_t camera, int32_t terrain, int32_t environment);
/// The view back to no terrain and no environment (-1 everywhere).
void clear_world(uint8_t* rdram, trelic_context* ctx, uint32_t camera);
/// Waits for the graphics task and frees the texture-animation buffer, before a leave
/// handler gives back what a task may still draw.
void wait_for_graphics(uint8_t* rdram, trelic_context* ctx);

/// Takes a car scene down: cars 0 to `cars` - 1 hidden, the graphics task waited for, the
/// terrain and environment given back, the current camera's view back to none. Most scenes'
/// leave handlers are this alone.
void take_down_car_scene(uint8_t* rdram, trelic_context* ctx, uint32_t cars, int32_t terrain, int32_t environment);

/// Places the camera: its pivot height, `matrix` handed to the camera module, and the
/// camera module's matrix copied into the working matrix the turns start from.
void place_camera(uint8_t* rdram, trelic_context* ctx, uint32_t camera, uint32_t matrix, float pivot_height);

/// Poses preview car `car` (0..7) through the car module's attribute list: keys 2, 5 and 6
/// off, speed 10.0, type `type`, placement `matrix`, colour variant `variant`.
void pose_car(uint8_t* rdram, trelic_context* ctx, uint32_t car, uint32_t matrix, int32_t type, int32_t variant);
/// slct_setCarVisible where it stands.
void set_car_visible(uint8_t* rdram, trelic_context* ctx, uint32_t car, bool shown);

/// slct_turnCamera and slct_aimCamera where they stand (pivot x and z, pitch in degrees).
void turn_camera(uint8_t* rdram, trelic_context* ctx, float x, float z, uint32_t third, float pitch, float fifth);
void aim_camera(uint8_t* rdram, trelic_context* ctx, float x, float z, float pitch);

/// slct_applySoundOptions where it stands, and the sound manager's flag of `sound` (a cue
/// flagged does not play).
void apply_sound_options(uint8_t* rdram, trelic_context* ctx);
void flag_sound(uint8_t* rdram, trelic_context* ctx, uint32_t sound);

} // namespace game::front_end::selection::scenes
