// A player's creation at race set-up: its record, display object and camera; the start
// placement from its start slot (by the track's path when a track module is loaded, else
// the slot's own coordinates); the car's motion record, linked to the display object in
// the dynamics world; the car object, its properties and the camera's; the viewport's
// record and HUD callback; the progress tracker and the car audio.
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"

namespace player_creation_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace motion = game::vehicle::car_motion::car;
namespace cara_record = game::car::car::car_record;
namespace track_pos = game::tracks::track_data::track_pos;

constexpr float start_value_60 = 5.0f;
/// The car-object and camera keys the creation sets.
constexpr uint32_t car_key_wheels = 11, car_key_gear = 12, car_key_car = 13, car_key_matrix = 15;
constexpr uint32_t camera_key_car = 11, camera_key_player = 12, camera_key_cursor = 19;
constexpr uint32_t camera_keys_on[] = {15, 16, 17};
constexpr uint32_t body_reach_parameter = 9;
constexpr uint32_t channel_draw_callbacks = 6;
constexpr uint32_t hud_callback_order = 220;
constexpr uint32_t channels = 4;
// The matrix has rows of four floats, 16 bytes each, so the translation is row 3 at 3 * 16 = 0x30,
// and +8 from there is its third component, the height.
constexpr uint32_t matrix_translation = 0x30;
constexpr uint32_t matrix_forward_row = 0x10;

/// Where the start placement leaves the car: matrix, position, heading and path word.
struct StartPlacement {
    // Both addresses point into the stack frame of plyr_createPlayer, so a placement must not
    // outlive that frame.
    uint32_t matrix;   // guest 4x4
    uint32_t position; // guest vec3
    float heading;
    uint32_t path_word;
};

/// A slot's four floats: position and heading without a track; lateral offset, distance,
/// height and heading with one.
struct StartSlot {
    // On a track, 0 in c or d means that the slot gives no height or heading and the track's own
    // is kept; without a track 0 is an ordinary value.
    float a, b, c, d;
};

// The scene record holds the table's address. The player number is used as it is, so the caller
// must pass one that has a slot there.
StartSlot start_slot(uint8_t* rdram, int32_t player) {
    const uint32_t table = kit::guest_word(rdram, scene_record(rdram) + scene_field::start_table);
    const kit::GuestRecord slot(rdram, table + scene_field::start_slot_bytes * static_cast<uint32_t>(player));
    return {slot.f32(0x0), slot.f32(0x4), slot.f32(0x8), slot.f32(0xC)};
}

// Starts from an identity matrix and writes only the translation, so the matrix carries no
// heading; that travels in placed.heading and reaches the car through place_car.
void place_without_track(uint8_t* rdram, trelic_context* ctx, const StartSlot& s, StartPlacement& placed) {
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {placed.matrix});
    const kit::GuestRecord position(rdram, placed.position);
    position.set_f32(0x0, s.a);
    position.set_f32(0x4, s.b);
    position.set_f32(0x8, s.c);
    kit::copy_guest_bytes(rdram, placed.matrix + matrix_translation, placed.position, 12);
    placed.heading = s.d;
    placed.path_word = 0;
}

// Finds the start by moving a track cursor to the slot's distance and asking the track module for
// the frame there. The steps depend on each other: the cursor is initialised, moved, given its
// lateral offset, and only then turned into a matrix, from which the position and heading are
// read.
void place_on_track(uint8_t* rdram, trelic_context* ctx, const StartSlot& s, uint32_t cursor,
                    StartPlacement& placed) {
    // Slot distances are relative to the global start distance: with a start at 100 and a slot at
    // -12 the cursor goes to 88.
    const float distance = kit::guest_f32(rdram, globals::start_distance) + s.b;
    slot_call(rdram, ctx, module_words::track, track_slot::init_pos, {cursor});
    slot_call(rdram, ctx, module_words::track, track_slot::update_pos, {cursor, float_bits(distance), 0});
    // The offset is written straight into the cursor, and has to be there before track_frame gets
    // the cursor to make the matrix.
    kit::guest_put_f32(rdram, cursor + track_pos::lateral, s.a);
    slot_call(rdram, ctx, module_words::track, track_slot::track_frame, {cursor, placed.matrix});
    const kit::GuestRecord matrix(rdram, placed.matrix);
    if (s.c != 0.0f) {
        matrix.set_f32(matrix_translation + 8, s.c);
    }
    // Copied after the height has been settled, so that the position handed to place_car matches
    // the matrix handed to create_car.
    kit::copy_guest_bytes(rdram, placed.position, placed.matrix + matrix_translation, 12);

    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t spherical = frame.reserve(12); // length, azimuth, elevation
    kit::GuestCall split(rdram, ctx);
    split.single(matrix.f32(matrix_forward_row))
        .single(matrix.f32(matrix_forward_row + 4))
        .single(matrix.f32(matrix_forward_row + 8))
        .word(spherical)
        .word(spherical + 4)
        .word(spherical + 8);
    split.call_export(kit::guest_word(rdram, module_words::utility), misc_slot::cartesian_to_spherical);
    // The module's offset is taken off the azimuth to give the heading: 1.5 with an offset of 0.5
    // gives 1.0. A slot's own heading, below, replaces this result whole, with no offset
    // subtracted.
    placed.heading = kit::guest_f32(rdram, spherical + 4) - module.cells(rdram).f32(state::start_heading_offset);
    if (s.d != 0.0f) {
        placed.heading = s.d;
    }
    // The distance is read as a raw word, so its float bits pass unchanged to create_car.
    placed.path_word = kit::guest_word(rdram, cursor + track_pos::distance);
}

void link_body(uint8_t* rdram, trelic_context* ctx, uint32_t car, uint32_t display_object) {
    const kit::GuestRecord c(rdram, car);
    const uint32_t body = c.u32(motion::dynamics_body);
    slot_call(rdram, ctx, module_words::collision, isct_slot::collider_set_dobj,
              {c.u32(motion::collision_object), display_object});
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::set_body_display_object, {body, display_object});
    // The radius is read with u32 to keep its float bits, because slot_call passes words;
    // converting it to an integer would change the value the body gets.
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::set_body_float,
              {body, body_reach_parameter, c.u32(motion::bound_radius)});
}

void set_car_properties(uint8_t* rdram, trelic_context* ctx, uint32_t car_object, uint32_t car) {
    // The arguments after the object are key and value pairs ended by a 0 key. Keys 1 to 7 get the
    // value 1; the last four get addresses in the motion record, not values, the gear's included.
    neighbours.call(rdram, ctx, state::car_module, cara_slot::set,
                    {car_object, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1, car_key_wheels, car + motion::wheels,
                     car_key_gear, car + motion::gear, car_key_car, car, car_key_matrix, car + motion::transform, 0});
    kit::guest_word(rdram, car_object + cara_record::wanted_type) = 1;
    kit::guest_word(rdram, car_object + cara_record::wanted_colour) = 0;
    neighbours.call(rdram, ctx, state::car_module, cara_slot::update, {car_object});
}

void set_camera_properties(uint8_t* rdram, trelic_context* ctx, uint32_t camera, uint32_t car_object,
                           uint32_t car, int32_t player) {
    slot_call(rdram, ctx, module_words::camera, camm_slot::set_attributes,
              {camera, camera_key_car, car_object, camera_key_cursor, car + motion::track_progress, camera_key_player,
               static_cast<uint32_t>(player), camera_keys_on[0], 1, camera_keys_on[1], 1, camera_keys_on[2], 1, 0});
}

// Enters the record in the table that player_of in the debug panels looks up by channel, then
// hooks the overlay drawing into the same channel's callback list.
void register_for_viewport(uint8_t* rdram, trelic_context* ctx, uint32_t record, uint32_t camera) {
    const int16_t channel = kit::guest_s16(rdram, camera + camera_field::channel);
    // MENDED: the table has four entries; a channel beyond them was written over the
    // profiling slots that follow it.
    if (channel >= 0 && static_cast<uint32_t>(channel) < channels) {
        module.cells(rdram).set_u32(state::players_by_channel + 4 * static_cast<uint32_t>(channel), record);
    }
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t list = frame.reserve(4);
    kit::guest_word(rdram, list) = 0;
    slot_call(rdram, ctx, module_words::view_channels, chan_slot::get,
              {static_cast<uint32_t>(static_cast<int32_t>(channel)), channel_draw_callbacks, list, 0});
    slot_call(rdram, ctx, module_words::callback_lists, cbck_slot::add,
              {kit::guest_word(rdram, list), module.address_of(plyr_drawViewportOverlays_offset), 0,
               hud_callback_order});
}

void attach_audio(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, int32_t player) {
    r.set_u32(record::car_audio, slot_call(rdram, ctx, module_words::car_audio, caud_slot::create,
                                           {module.address_of(state::engine_sounds), static_cast<uint32_t>(player)})
                                     .v0);
    // This export is data: the slot gives the address of a byte, which is set to 1, rather than a
    // function to call.
    const uint32_t started = kit::export_slot(rdram, kit::guest_word(rdram, module_words::car_audio),
                                              caud_slot::view_changed_flag);
    kit::guest_put_u8(rdram, started, 1);
}

// Returns the record's address, or 0 when the heap has no room, in which case the player count is
// left alone. The order matters: the display object and camera must exist before the car object
// that takes both, and the motion record before the link, properties and tracker that refer to it.
TRELIC_FUNC void plyr_createPlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t player = kit::Arguments(rdram, ctx).signed_word(0);
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, record::bytes);
    // MENDED: an exhausted heap gave 0, and the game built the record at address 0.
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // Fields not set below rely on this zero fill: plyr_updateAfterMotion takes a finish position
    // of 0 to mean still racing.
    kit::engine_fill_memory(rdram, ctx, address, 0, record::bytes);
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::player_count, s.s32(state::player_count) + 1);
    const kit::GuestRecord r(rdram, address);
    r.set_s32(record::index, player);
    r.set_s32(record::shift, 1);
    r.set_f32(record::value_60, start_value_60);
    r.set_s32(record::terrain_set, kit::guest_u8(rdram, scene_record(rdram) + scene_field::terrain_set));

    const uint32_t display_object = slot_call(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
    r.set_u32(record::display_object, display_object);
    const uint32_t camera = slot_call(rdram, ctx, module_words::camera, camm_slot::create).v0;
    r.set_u32(record::camera, camera);

    // Matrix, position and cursor stay here until the function ends, because create_car and
    // place_car are given addresses in this frame.
    kit::GuestStackFrame frame(ctx, 0x80);
    StartPlacement placed{frame.reserve(64, 8), frame.reserve(12), 0.0f, 0};
    const uint32_t cursor = frame.reserve(track_pos::size);
    const StartSlot slot = start_slot(rdram, player);
    if (kit::guest_word(rdram, module_words::track) == 0) {
        place_without_track(rdram, ctx, slot, placed);
    } else {
        place_on_track(rdram, ctx, slot, cursor, placed);
    }

    const uint32_t car = neighbours
                             .call(rdram, ctx, state::motion_module, motn_slot::create_car,
                                   {address, placed.matrix, kit::guest_u16(rdram, globals::car_model), placed.path_word})
                             .v0;
    r.set_u32(record::motion, car);
    if (kit::guest_word(rdram, globals::dynamics_world) != 0) {
        link_body(rdram, ctx, car, display_object);
    }
    const uint32_t car_object =
        neighbours.call(rdram, ctx, state::car_module, cara_slot::create_car, {address, display_object, camera}).v0;
    r.set_u32(record::car, car_object);
    // Both floats go as raw bits in word arguments. Without a track this call is what brings in
    // the slot's heading, as the matrix was left unrotated.
    neighbours.call(rdram, ctx, state::motion_module, motn_slot::place_car,
                    {car, placed.position, float_bits(placed.heading), float_bits(0.0f)});
    set_car_properties(rdram, ctx, car_object, car);
    set_camera_properties(rdram, ctx, camera, car_object, car, player);
    register_for_viewport(rdram, ctx, address, camera);

    // Stays 0 when the driver module isn't loaded, and plyr_updateAfterMotion then skips the race
    // progress.
    uint32_t tracker = 0;
    if (kit::guest_word(rdram, module_words::ai_drivers) != 0) {
        kit::GuestCall create(rdram, ctx);
        create.single(kit::guest_f32(rdram, car + motion::speed)).word(car + motion::track_progress).word(car_object);
        tracker = create.call_export(kit::guest_word(rdram, module_words::ai_drivers), aimd_slot::add_racer).v0;
    }
    r.set_u32(record::tracker, tracker);
    attach_audio(rdram, ctx, r, player);
    kit::return_unsigned(ctx, address);
}

} // namespace player_creation_cpp
