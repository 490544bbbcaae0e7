// The moving platform: a model that rests until a player has stood on it with all four
// wheels for the boarding time, moves out along z for 3.5 s, waits until no car has a
// wheel on it and moves back in 3 s. Its rigid body follows the model every frame and
// is in the dynamics world while it moves; three sounds go with the moves.
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/module_directory.h"
#include "game/tracks/track_modules/track_04.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace track_04_platform_cpp {

using namespace game::tracks::track_04;
namespace kit = game::kit;
namespace globals = game::main_segment::game_globals;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace player = game::vehicle::player;
namespace vehicle = game::vehicle::car_motion::vehicle;

// A 4x4 matrix of floats takes 16 * 4 = 64 bytes. The translation is its fourth row, at 12 * 4 =
// 0x30, with x, y and z four bytes apart, which puts z at 0x38.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t translation = 0x30;
constexpr uint32_t translation_z = 0x38;
constexpr uint32_t handle_voice = 4;
constexpr uint32_t sound_priority = 7000;
constexpr uint32_t sound_flags = 0x10;
// Only the low 24 bits of a wheel's contact word are compared with the platform's object number; a
// contact of 0x05000012 counts as object 0x12.
constexpr uint32_t contact_object_mask = 0x00FFFFFF;
constexpr uint32_t no_object = game::tracks::track_module::no_display_object;

// Settings of one sound: the handle is an offset in the module's image and needs address_of before
// it goes to another module.
struct PlatformSound {
    uint32_t handle, id;
    float pitch;
    bool image_factor; // the volume's factor is the image's, else 1
};
constexpr PlatformSound platform_sounds[] = {
    {state::departure_sound, 46, 0.5f, false},
    {state::return_sound, 47, 0.5f, false},
    {state::arrival_sound, 58, 1.0f, true},
};

uint32_t sound_manager(uint8_t* rdram) {
    return kit::guest_word(rdram, module_words::sound_manager);
}

void start_sound(uint8_t* rdram, trelic_context* ctx, uint32_t handle) {
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::start_handle, {module.address_of(handle)});
}

int32_t players(uint8_t* rdram) {
    return static_cast<int32_t>(kit::guest_word(rdram, globals::record + globals::players));
}

uint32_t player_record(uint8_t* rdram, trelic_context* ctx, uint32_t player_module, int32_t p) {
    return kit::GuestCall::call_with_words(rdram, ctx, kit::export_slot(rdram, player_module, player::slot::player_of_channel),
                                           {static_cast<uint32_t>(p)})
        .v0;
}

/// A request word of the image: raised when non-zero; reading one clears it.
bool take_request(const kit::GuestRecord& cells, uint32_t request) {
    // The value is read before the word is cleared, so a request is reported once however often it
    // was raised.
    const bool raised = cells.s32(request) != 0;
    cells.set_s32(request, 0);
    return raised;
}

/// Moves the platform's root to height z.
void place_at(uint8_t* rdram, trelic_context* ctx, float z) {
    // The joint matrix is fetched, changed in its z alone and written back, so the rotation and
    // the x and y given at set-up are kept.
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t object = module.cells(rdram).u32(state::platform_object);
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix, {object, 0, m});
    kit::guest_put_f32(rdram, m + translation_z, z);
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, m});
}

void clear_board_times(const kit::GuestRecord& cells) {
    for (uint32_t p = 0; p < moving_platform::players; ++p) {
        cells.set_f32(state::board_time + 4 * p, 0.0f);
    }
}

// Every change of state goes through here so that the timer restarts with it. move() relies on
// this: a timer left over from the last move would make the next one begin part way or end at
// once.
void set_state(const kit::GuestRecord& cells, int16_t s) {
    cells.set_u16(state::platform_state, static_cast<uint16_t>(s));
    cells.set_f32(state::platform_timer, 0.0f);
}

// Prepares the sounds first, then the display object, then the rigid body, which needs the object.
// When no display object is free it stops after the sounds, and the update then does nothing for
// the platform.
TRELIC_FUNC void tk04_initPlatform(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord cells = module.cells(rdram);
    // All three handles are initialised in a pass of their own before the first one is prepared.
    for (const PlatformSound& s : platform_sounds) {
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle,
                              {module.address_of(s.handle)});
    }
    for (const PlatformSound& s : platform_sounds) {
        const uint32_t handle = module.address_of(s.handle);
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::prepare_handle,
                              {handle, s.id, sound_priority, sound_flags});
        // The voice number is read from the handle after prepare_handle has run, and the
        // parameters go to that voice.
        kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
            .word(kit::guest_u8(rdram, handle + handle_voice))
            .word(1)
            .double_precision(0.0)
            .word(2)
            .double_precision(50.0)
            .word(0)
            .call_export(kit::guest_word(rdram, module_words::emitters), emit_slot::set_params);
        kit::GuestCall(rdram, ctx).word(handle).single(s.pitch).call_export(sound_manager(rdram),
                                                                             sndm_slot::set_handle_pitch);
        const float scale =
            kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
        // Only the arrival sound is scaled by the image's value. With a volume scale of 0.8 and an
        // arrival_volume of 0.5 its handle would get 0.4, the other two 0.8.
        const float factor = s.image_factor ? cells.f32(state::arrival_volume) : 1.0f;
        kit::GuestCall(rdram, ctx).word(handle).single(scale * factor).call_export(sound_manager(rdram),
                                                                                    sndm_slot::set_handle_volume);
    }
    const uint32_t object = kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
    // Stored before the test, because tk04_updatePlatform recognises the missing platform by this
    // very value.
    cells.set_u32(state::platform_object, object);
    if (object == no_object) {
        return;
    }
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZMD"), moving_platform::model);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    // Copies the three floats as raw words over the identity matrix's translation, so no
    // conversion touches their bits.
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_word(rdram, m + translation + 4 * k) = cells.u32(state::platform_position + 4 * k);
    }
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_model, {object, moving_platform::model});
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, m});
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::set_handle_matrix,
                          {module.address_of(state::departure_sound), m});

    // Zero means that the body has not been put in the world for a move; follow_moves() does that
    // when the first move starts.
    cells.set_u16(state::body_active, 0);
    const uint32_t body = kit::call_module_slot(rdram, ctx, module_words::dynamics, udyn_slot::create_object).v0;
    cells.set_u32(state::platform_body, body);
    kit::call_module_slot(rdram, ctx, module_words::dynamics, udyn_slot::set_object_model, {body, object, 0});
    kit::GuestCall(rdram, ctx).word(body).word(9).single(1.0f).call_export(
        kit::guest_word(rdram, module_words::dynamics), udyn_slot::set_object_float);

    set_state(cells, moving_platform::resting);
    clear_board_times(cells);
    for (uint32_t p = 0; p < moving_platform::players; ++p) {
        cells.set_u8(state::wheels_on + p, 0);
    }
}

// Takes the address of a player's record and returns how many of the car's wheels count as being
// on the platform, from 0 to wheel_count. The result depends on the platform's state as well as on
// the contacts.
TRELIC_FUNC void tk04_countPlatformWheels(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord cells = module.cells(rdram);
    const uint32_t car = kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(0) + player::record::motion);
    // The boarding circle matters only at rest. In the other states each wheel touching the
    // platform counts, so a car near the edge cannot start the platform but does keep it from
    // going back.
    const bool resting = cells.s16(state::platform_state) == moving_platform::resting;
    uint32_t count = 0;
    for (uint32_t k = 0; k < vehicle::wheel_count; ++k) {
        const kit::GuestRecord wheel(rdram, car + vehicle::wheels + vehicle::wheel_bytes * k);
        if ((wheel.u32(vehicle::wheel_contact) & contact_object_mask) != cells.u32(state::platform_object)) {
            continue;
        }
        if (resting) {
            const float dx = wheel.f32(vehicle::wheel_contact_x) - cells.f32(state::boarding_centre_x);
            const float dy = wheel.f32(vehicle::wheel_contact_y) - cells.f32(state::boarding_centre_y);
            // The limit itself is outside: with a squared radius of 25, offsets of 3 and 4 give 25
            // and the wheel is not counted. Written as a negated less-than, the test also rejects
            // a NaN.
            if (!(dx * dx + dy * dy < cells.f32(state::boarding_radius_squared))) {
                continue;
            }
        }
        ++count;
    }
    kit::return_unsigned(ctx, count);
}

/// Step 2 of the update: the wheels each player has on the platform. False when a
/// player has no record, which ends the update for the frame.
bool count_wheels(uint8_t* rdram, trelic_context* ctx, uint32_t player_module) {
    const kit::GuestRecord cells = module.cells(rdram);
    for (int32_t p = 0; p < players(rdram); ++p) {
        const uint32_t record = player_record(rdram, ctx, player_module, p);
        // Players after this one keep last frame's counts. As the update ends here, the timers do
        // not advance either, so a move pauses instead of running on without the cars.
        if (record == 0) {
            return false;
        }
        const auto index = static_cast<uint32_t>(p);
        // Last frame's count has to be read before the new one overwrites it, since the lift below
        // is changed only when a car gains or loses its fourth wheel.
        const bool had_four = cells.u8(state::wheels_on + index) == 4;
        const uint32_t now = module.call(rdram, ctx, tk04_countPlatformWheels_offset, {record}).v0;
        cells.set_u8(state::wheels_on + index, static_cast<uint8_t>(now));
        const uint32_t lift = kit::guest_word(rdram, record + player::record::motion) + vehicle::platform_lift;
        if (now == 4) {
            // The state numbers are ordered for this test: 2 and 3 are the two moves, 0 and 1 the
            // standing states. The byte is written again on each frame of a move.
            if (cells.s16(state::platform_state) >= moving_platform::moving_back) {
                kit::guest_put_u8(rdram, record + player::record::hold_once, 1);
            }
            if (!had_four) {
                // Added on the step to four wheels and taken off on the step away from it, so the
                // two cancel and nothing piles up. Counts of 3, 4, 4, 2 over successive frames
                // give +4, no change, then -4. Working relative to the stored value keeps whatever
                // else the field holds.
                kit::guest_put_f32(rdram, lift, kit::guest_f32(rdram, lift) + moving_platform::lift);
            }
        } else if (had_four) {
            kit::guest_put_f32(rdram, lift, kit::guest_f32(rdram, lift) - moving_platform::lift);
        }
    }
    return true;
}

// Each player has a separate boarding clock, so two players' times are never added together. One
// frame with fewer than four wheels, or with the car barred, puts that player's clock back to
// zero.
void rest(uint8_t* rdram, trelic_context* ctx, uint32_t player_module, float dt) {
    const kit::GuestRecord cells = module.cells(rdram);
    for (int32_t p = 0; p < players(rdram); ++p) {
        const uint32_t at = state::board_time + 4 * static_cast<uint32_t>(p);
        // The record is used without a zero test because count_wheels() has already ended the
        // update for a player without one.
        const uint32_t car = kit::guest_word(rdram, player_record(rdram, ctx, player_module, p));
        if (cells.u8(state::wheels_on + static_cast<uint32_t>(p)) == 4 &&
            kit::guest_s16(rdram, car + vehicle::boarding_barred) == 0) {
            cells.set_f32(at, cells.f32(at) + dt);
            // The time must be exceeded, not just reached: with a boarding time of 2.0 and frames
            // of 0.5 s, the fourth frame gives 2.0 and the fifth starts the platform.
            if (cells.f32(at) > cells.f32(state::boarding_time)) {
                set_state(cells, moving_platform::moving_out);
                // Held through the whole outward move and consumed by arrived(), so the arrival
                // sound starts once per trip.
                cells.set_s32(state::arrival_request, 1);
                // The other players' clocks keep their values for now; move() clears all of them
                // when the platform is back at rest.
                return;
            }
        } else {
            cells.set_f32(at, 0.0f);
        }
    }
}

// Serves both directions: the timer gives a distance from that direction's base z, subtracted on
// the way out and added on the way back.
void move(uint8_t* rdram, trelic_context* ctx, float dt, bool outward) {
    const kit::GuestRecord cells = module.cells(rdram);
    const float timer = cells.f32(state::platform_timer);
    const float seconds = outward ? moving_platform::out_seconds : moving_platform::back_seconds;
    float offset;
    // The end is noticed on the frame after the timer has passed the duration. That frame uses the
    // stored final offset instead of the interpolated one, so the resting place does not depend on
    // the frame rate.
    if (timer > seconds) {
        if (outward) {
            set_state(cells, moving_platform::arrived);
        } else {
            set_state(cells, moving_platform::resting);
            // Without this, clocks left from the last boarding could send the platform off again
            // as soon as a car stood on it.
            clear_board_times(cells);
        }
        offset = cells.f32(outward ? state::out_final_offset : state::back_final_offset);
    } else {
        // Linear in time: a travel of 70 at 1.75 s of 3.5 s gives 35. The timer is advanced
        // afterwards, so the first frame of a move has offset 0.
        offset = cells.f32(outward ? state::out_travel : state::back_travel) * timer / seconds;
        cells.set_f32(state::platform_timer, timer + dt);
    }
    place_at(rdram, ctx, outward ? cells.f32(state::out_base_z) - offset : cells.f32(state::back_base_z) + offset);
    // The request raised here is for the next move, not this one. follow_moves() took this move's
    // requests when the body joined the world and ignores new ones until the platform has stopped.
    // The outward move thus prepares the return sound, and the return move prepares the following
    // departure sound.
    const uint32_t request = outward ? state::return_request : state::departure_request;
    if (cells.s32(request) == 0) {
        cells.set_s32(request, 1);
    }
}

void arrived(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord cells = module.cells(rdram);
    if (take_request(cells, state::arrival_request)) {
        start_sound(rdram, ctx, state::arrival_sound);
    }
    for (int32_t p = 0; p < players(rdram); ++p) {
        // A single wheel of any player is enough to hold the platform here, while starting it
        // takes four. With no players it leaves at once.
        if (cells.u8(state::wheels_on + static_cast<uint32_t>(p)) != 0) {
            return;
        }
    }
    set_state(cells, moving_platform::moving_back);
}

/// Step 4: the body joins the world at the start of each move, with the move's sounds.
void follow_moves(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord cells = module.cells(rdram);
    const int16_t s = cells.s16(state::platform_state);
    // Clearing the flag while the platform stands still lets the start of the next move be noticed
    // below.
    if (s == moving_platform::resting || s == moving_platform::arrived) {
        cells.set_u16(state::body_active, 0);
        return;
    }
    // Already handled for this move, so the body is added and the sounds are started on its first
    // frame only.
    if (cells.s16(state::body_active) != 0) {
        return;
    }
    const uint32_t body = cells.u32(state::platform_body);
    kit::call_module_slot(rdram, ctx, module_words::dynamics, udyn_slot::set_object_world,
                          {body, kit::guest_word(rdram, globals::record + globals::dynamics_world)});
    kit::call_module_slot(rdram, ctx, module_words::dynamics, udyn_slot::sync_object, {body});
    cells.set_u16(state::body_active, 1);
    // Both words are taken before the result is tested, and the stored one stands on the right of
    // the operator. Two calls joined by || could skip the second and leave its request raised for
    // a later move.
    const bool departure = take_request(cells, state::departure_request);
    if (take_request(cells, state::departure_request_image) || departure) {
        start_sound(rdram, ctx, state::departure_sound);
    }
    if (take_request(cells, state::return_request)) {
        start_sound(rdram, ctx, state::return_sound);
    }
}

// Runs in a fixed order each frame: count wheels, step the state, handle the start of a move, then
// copy the model's matrix to the body. The state step works with this frame's counts.
TRELIC_FUNC void tk04_updatePlatform(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord cells = module.cells(rdram);
    const uint32_t player_module =
        kit::GuestCall(rdram, ctx).word(kit::four_cc("plyr")).call(game::main_segment::qzModuleGet_address).v0;
    // Without a display object set-up never created a body, and without the player module there
    // are no records to read, so nothing below may run.
    if (cells.u32(state::platform_object) == no_object || player_module == 0) {
        return;
    }
    if (!count_wheels(rdram, ctx, player_module)) {
        return;
    }
    const float dt = kit::guest_f32(rdram, globals::record + globals::frame_time);
    // One state is stepped per frame. A change made in a step reaches this switch on the next
    // frame, but follow_moves() reads the state again and sees it at once, so the body joins the
    // world one frame before the model begins to move.
    switch (cells.s16(state::platform_state)) {
    case moving_platform::resting:
        rest(rdram, ctx, player_module, dt);
        break;
    case moving_platform::moving_out:
        move(rdram, ctx, dt, true);
        break;
    case moving_platform::arrived:
        arrived(rdram, ctx);
        break;
    case moving_platform::moving_back:
        move(rdram, ctx, dt, false);
        break;
    default:
        break;
    }
    follow_moves(rdram, ctx);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    // Read back after the step so that the body gets the position set in this same frame. This is
    // done in the standing states too, not just during a move.
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix,
                          {cells.u32(state::platform_object), 0, m});
    kit::call_module_slot(rdram, ctx, module_words::dynamics, udyn_slot::set_object_matrix,
                          {cells.u32(state::platform_body), 3, m});
}

} // namespace track_04_platform_cpp
