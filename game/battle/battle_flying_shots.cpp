// The battle's flying shots: both fly along their forward axis at the battle's shot speed
// and test each frame's move as a segment against the world with their owner's car left
// out; the homing shot keeps or picks the nearest opponent ahead of it and turns toward it,
// and damages the car it hits, the straight shot flies on unturned and takes a letter.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/car/rumble.h"
#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_exports.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/explosions.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace battle_flying_shots_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dobj_flag = game::engine::display_objects::flag;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace isct_hit = game::engine::collision_queries::hit;
namespace isct_hit_kind = game::engine::collision_queries::hit_kind;
namespace scen_slot = game::world::scene::slot;
namespace scene_record = game::world::scene::scene_record;
namespace camm_slot = game::car::camera::slot;
namespace camm_attribute = game::car::camera::attribute;
namespace rumb_slot = game::car::rumble::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace expl_slot = game::world::explosions::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// Other modules are called by slot number, so these asserts pin the numbers, offsets and enum
// values used below. A renumbered export then stops the build instead of leaving a call that
// reaches a different function.
static_assert(dobj_slot::get_joint_matrix == 10 && dobj_slot::set_joint_matrix == 9 && dobj_slot::add_flags == 12 &&
              dobj_slot::clear_flags == 14);
static_assert(fmtx_slot::translate == 11 && math_slot::sqrt == 1 && misc_slot::acos == 13);
static_assert(fvec_slot::normalize == 2 && fvec_slot::copy == 7 && fvec_slot::cos_angle == 8 && fvec_slot::cross == 9 &&
              fvec_slot::add == 10 && fvec_slot::scale == 14);
static_assert(isct_slot::sweep_nearest == 21 && scen_slot::scene_record == 11 && scene_record::terrain_id == 0x08);
static_assert(isct_hit::kind == 0x08 && isct_hit::id == 0x0C && isct_hit_kind::object == 2);
static_assert(camm_slot::set_attributes == 8 && camm_attribute::shake == 18 && rumb_slot::request == 1);
static_assert(upfx_slot::set_matrix == 4 && expl_slot::spawn == 1);
static_assert(sndm_slot::play_at_matrix == 1 && sndm_slot::play_handle == 2 && sndm_slot::stop_handle == 28 &&
              sndm_slot::init_handle == 51 && sndm_slot::get_volume_scale_a == 18 &&
              sndm_slot::get_volume_scale_b == 19);

constexpr uint32_t matrix_bytes = 64;
// A row is four floats, 16 bytes, so row 2 starts at 2 * 16 = 32, as batl_alignMatrixToForward
// computes it.
constexpr uint32_t forward_row = 16;     // row 1 of a matrix, in bytes
constexpr uint32_t translation_row = 48; // row 3
constexpr float turn_rate = 7.5f;
constexpr float cone = 1.0f;       // radians about the forward axis in which a new target is looked for
constexpr float aim_height = 1.0f; // the shot steers at this height above the car's node 0
constexpr float homing_damage = -0.35f;
constexpr uint32_t shot_hit_flag = 1; // the energy change of a shot's hit
constexpr uint32_t shake_kind = 3;
constexpr double shake_amount = 1.0;
constexpr float rumble_strength = 0.5f;
constexpr float rumble_seconds = 0.3f;
constexpr uint32_t explosion_sound = 131;
constexpr uint32_t explosion_parameter = 0x7FF5;
constexpr uint32_t letter_taken_cue = 170;
constexpr uint32_t cue_parameter = 0x7FEB;
constexpr float cue_pitch = 0.5f;
constexpr float explosion_size = 75.0f;
constexpr uint32_t sweep_test_mask = 0xFF;
// Keeps the low 24 bits of a hit's id: 0x02123456 becomes 0x00123456. The result is compared with
// whole display-object words, so a match needs a word whose top byte is zero.
constexpr uint32_t hit_id_bits = 0x00FFFFFFu;
// What batl_sweepShot answers besides a player's number plus one.
constexpr int32_t no_hit = 0;
constexpr int32_t world_hit = -1;

// Floats that travel in integer argument words must keep their bit pattern: 75.0f goes out as
// 0x42960000, where a plain conversion would send 75.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Passes integer words only. Callees that take floats in float registers, such as acos and sqrt,
// go through kit::GuestCall and its single() instead.
kit::CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                     std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

float frame_time(uint8_t* rdram) {
    return kit::guest_f32(rdram, globals::frame_time);
}
kit::GuestRecord battle_record(uint8_t* rdram) {
    return module.record(rdram, state::battle);
}
// The index is not checked: callers pass a loop index below the player count, or the player number
// from batl_sweepShot minus one.
uint32_t player_record(uint32_t index) {
    return module.address_of(state::battle + battle_state::players + index * player::bytes);
}
uint32_t player_object_of(uint8_t* rdram, uint32_t player_address) {
    return kit::guest_word(rdram, player_address + player::object);
}
// Follows two pointers, player record to player object to display object, and checks neither, so
// the record must belong to a player whose car exists.
uint32_t car_object_of(uint8_t* rdram, uint32_t player_address) {
    return kit::guest_word(rdram, player_object_of(rdram, player_address) + player_object::display_object);
}

// Reads the matrix of joint 0 into the 64 bytes at guest address `m`. Changing that copy moves
// nothing until set_matrix writes it back.
void get_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t m) {
    call(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix, {object, 0, m});
}
void set_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t m) {
    call(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, m});
}
void normalize(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source) {
    call(rdram, ctx, slot_words::vectors, fvec_slot::normalize, {destination, source});
}
/// destination = a - b, three floats.
void subtract(uint8_t* rdram, uint32_t destination, uint32_t a, uint32_t b) {
    // Each component is read before the same one is written, so the destination may be the same
    // vector as `a` or `b`.
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_put_f32(rdram, destination + 4 * k,
                           kit::guest_f32(rdram, a + 4 * k) - kit::guest_f32(rdram, b + 4 * k));
    }
}

/// The angle between `forward` and the direction from `from` to `to`, in radians.
float angle_to(uint8_t* rdram, trelic_context* ctx, uint32_t forward, uint32_t from, uint32_t to, uint32_t scratch) {
    // `scratch` needs 12 bytes and is overwritten with the difference vector, so it must not
    // overlap the inputs.
    subtract(rdram, scratch, to, from);
    // The angle has no sign: straight ahead gives cosine 1 and angle 0, a right angle to any side
    // gives 0 and about 1.57.
    const float cosine = call(rdram, ctx, slot_words::vectors, fvec_slot::cos_angle, {forward, scratch}).f0;
    return kit::GuestCall(rdram, ctx)
        .single(cosine)
        .call_export(kit::guest_word(rdram, slot_words::utility), misc_slot::acos)
        .f0;
}

void rumble(uint8_t* rdram, trelic_context* ctx, uint32_t victim) {
    // The pad is chosen by the number stored in the player object, not by the player's index in
    // the battle's list.
    kit::GuestCall(rdram, ctx)
        .signed_word(kit::guest_s32(rdram, player_object_of(rdram, victim) + player_object::number))
        .single(rumble_strength)
        .single(rumble_seconds)
        .single(0.0f)
        .call_export(kit::guest_word(rdram, slot_words::rumble), rumb_slot::request);
}

void play_explosion_sound(uint8_t* rdram, trelic_context* ctx, uint32_t sound, uint32_t volume_scale, uint32_t m) {
    // `volume_scale` is the offset of a module cell, not a volume. The cell's value times the
    // sound manager's own scale gives the loudness, which lets the two kinds of shot differ.
    const float volume = module.cells(rdram).f32(volume_scale) *
                         call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_at_matrix,
         {sound, explosion_sound, explosion_parameter, bits(volume), bits(1.0f), bits(0.0f), m});
}

/// The frame's move shared by both kinds: the life runs down (false once it ran out and
/// the shot is gone), the shot moves along its forward axis, and the move is tested.
/// `m` receives the new placement; answers batl_sweepShot's result in `hit`.
bool fly(uint8_t* rdram, trelic_context* ctx, uint32_t shot_address, uint32_t m, int32_t& hit, bool homing) {
    const kit::GuestRecord s(rdram, shot_address);
    // The life is charged before anything moves. With 0.02 s left and a frame of 0.033 s the shot
    // goes at once, with no move and no hit test in that frame.
    s.set_f32(shot::life, s.f32(shot::life) - frame_time(rdram));
    if (s.f32(shot::life) <= 0.0f) {
        // It vanishes without exploding.
        module.call(rdram, ctx, batl_deactivateShot_offset, {shot_address});
        return false;
    }
    // Both calls come before the matrix is read because steering rewrites the object's matrix, so
    // this frame's step already follows the new heading. Selection goes first, since steering does
    // nothing without a target.
    if (homing) {
        module.call(rdram, ctx, batl_selectShotTarget_offset, {shot_address});
        module.call(rdram, ctx, batl_steerShot_offset, {shot_address, bits(turn_rate)});
    }
    const uint32_t object = s.u32(shot::object);
    get_matrix(rdram, ctx, object, m);
    // The position before the move is saved here, ahead of the translate. It serves as the start
    // of the swept segment and later as the place of the explosion.
    for (uint32_t k = 0; k < 3; ++k) {
        s.set_u32(shot::position + 4 * k, kit::guest_word(rdram, m + translation_row + 4 * k));
    }
    // Distance for this frame: at a shot speed of 60 and a frame of 1/30 s the step is 2 units. It
    // goes into the second component because the forward axis is row 1.
    const float step = frame_time(rdram) * battle_record(rdram).f32(battle_state::shot_speed);
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::translate, {m, bits(0.0f), bits(step), bits(0.0f)});
    // The object is moved before the test, so after a hit its matrix stands at the end of the move
    // while shot::position still holds the start.
    set_matrix(rdram, ctx, object, m);
    const uint32_t owner_car = car_object_of(rdram, s.u32(shot::owner));
    // With this flag cleared the sweep passes over the owner's car, which could otherwise be the
    // nearest hit and hide what lies behind it.
    call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {owner_car, dobj_flag::queried});
    hit = static_cast<int32_t>(module
                                   .call(rdram, ctx, batl_sweepShot_offset,
                                         {shot_address, m + translation_row, s.field_address(shot::position)})
                                   .v0);
    // Must run whatever the sweep answered, or the owner's car would stay out of later queries.
    // The flag ends up set even if it was clear before.
    call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags, {owner_car, dobj_flag::queried});
    // The particle effect follows only a shot that flies on; after a hit the callers deactivate
    // the shot. A negative effect number means there is none to move.
    if (hit == no_hit) {
        const int32_t effect = s.s32(shot::effect);
        if (effect >= 0) {
            call(rdram, ctx, slot_words::particle_effects, upfx_slot::set_matrix, {static_cast<uint32_t>(effect), m});
        }
    }
    // True means only that the shot had life left; a hit is reported through `hit`, so callers
    // must check both.
    return true;
}

/// The explosion at the shot's position at the start of the frame, and the shot is gone.
void explode(uint8_t* rdram, trelic_context* ctx, uint32_t shot_address) {
    // The explosion is given the address of the position inside the shot record, so it is spawned
    // before the shot is deactivated.
    call(rdram, ctx, slot_words::explosions, expl_slot::spawn, {shot_address + shot::position, bits(explosion_size)});
    module.call(rdram, ctx, batl_deactivateShot_offset, {shot_address});
}

TRELIC_FUNC void batl_updateHomingShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t shot_address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s(rdram, shot_address);
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t m2 = frame.reserve(matrix_bytes);
    int32_t hit = no_hit;
    // The shot is left alone after this if it expired or flew on. A world hit of -1 passes, skips
    // the damage block and still explodes.
    if (!fly(rdram, ctx, shot_address, m, hit, true) || hit == no_hit) {
        return;
    }
    int32_t energy_result = 0;
    // Answers from 1 up are player numbers plus one, so a hit of 3 means the record at index 2.
    if (hit >= 1) {
        const uint32_t victim = player_record(static_cast<uint32_t>(hit - 1));
        const uint32_t camera = kit::guest_word(rdram, player_object_of(rdram, victim) + player_object::camera);
        // The attribute list has variable length: the end marker tells the callee where to stop,
        // and the shake amount goes as a double because C promotes floats in variadic calls.
        kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
            .word(camera)
            .word(camm_attribute::shake)
            .word(shake_kind)
            .double_precision(shake_amount)
            .word(camm_attribute::end)
            .call_export(kit::guest_word(rdram, slot_words::camera), camm_slot::set_attributes);
        // The signed answer decides the knock-out cue below. It starts at 0, so hitting the world
        // never plays that cue.
        energy_result = static_cast<int32_t>(module
                                                 .call(rdram, ctx, batl_changeEnergy_offset,
                                                       {victim, s.u32(shot::owner), bits(homing_damage), shot_hit_flag})
                                                 .v0);
        rumble(rdram, ctx, victim);
        // QUIRK: the hit leaves its victim unprotected, whatever protection the energy change gave.
        kit::guest_put_f32(rdram, victim + player::protection, 0.0f);
    }
    // Read again from the object into a second buffer, which places the sound at the end of the
    // move rather than at the saved start.
    get_matrix(rdram, ctx, s.u32(shot::object), m2);
    play_explosion_sound(rdram, ctx, shot_address + shot::sound, flying_data::homing_explosion_volume, m2);
    // The cue takes the shot's address, so it is played before explode() deactivates the shot.
    if (energy_result < 0) {
        module.call(rdram, ctx, batl_playKnockOutCue_offset, {shot_address});
    }
    explode(rdram, ctx, shot_address);
}

// Shares fly() and explode() with the homing shot, but a car hit here costs a letter instead of
// energy and does not shake the camera. Hitting the world only brings the explosion and its sound.
TRELIC_FUNC void batl_updateStraightShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t shot_address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s(rdram, shot_address);
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t m2 = frame.reserve(matrix_bytes);
    int32_t hit = no_hit;
    if (!fly(rdram, ctx, shot_address, m, hit, false) || hit == no_hit) {
        return;
    }
    int32_t stolen = 0;
    if (hit >= 1) {
        const uint32_t victim = player_record(static_cast<uint32_t>(hit - 1));
        // Argument order matters: the shot's owner comes first as the one who gains, the car's
        // player second.
        stolen =
            static_cast<int32_t>(module.call(rdram, ctx, batl_stealLetter_offset, {s.u32(shot::owner), victim}).v0);
        rumble(rdram, ctx, victim);
    }
    get_matrix(rdram, ctx, s.u32(shot::object), m2);
    const uint32_t sound = shot_address + shot::sound;
    // The shot's own sound handle is reused for the hit sound, so it is stopped and initialised
    // again first.
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle, {sound});
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle, {sound});
    // Only an answer of exactly 1 plays the letter cue. Any other answer, and a world hit with its
    // initial 0, gets the explosion sound; the visible explosion follows in both cases.
    if (stolen == 1) {
        const float volume = call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
        call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_handle,
             {sound, letter_taken_cue, cue_parameter, bits(volume), bits(cue_pitch)});
    } else {
        play_explosion_sound(rdram, ctx, sound, flying_data::straight_explosion_volume, m2);
    }
    explode(rdram, ctx, shot_address);
}

/// (shot, end point, start point) -> 0 no hit (or a hit on a car of nobody's or the
/// owner's), -1 the world, else the number of the player hit plus one.
TRELIC_FUNC void batl_sweepShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord s(rdram, args.word(0));
    const uint32_t end = args.word(1);
    const uint32_t start = args.word(2);
    kit::GuestStackFrame frame(ctx, isct_hit::size);
    const uint32_t hit = frame.reserve(isct_hit::size);
    const uint32_t scene = kit::export_slot(rdram, kit::guest_word(rdram, slot_words::scene), scen_slot::scene_record);
    // The id is a signed byte and is sign-extended before it becomes an argument word: 0xFF is
    // passed as 0xFFFFFFFF, not as 255.
    const auto scene_byte = static_cast<int32_t>(kit::guest_s8(rdram, scene + scene_record::terrain_id));
    const uint32_t found =
        call(rdram, ctx, slot_words::collision, isct_slot::sweep_nearest,
             {start, end, 0, sweep_test_mask, s.u32(shot::object), static_cast<uint32_t>(scene_byte), hit})
            .v0;
    // The hit record is read only after a nonzero answer; until then its stack memory holds
    // nothing meaningful.
    if (found == 0) {
        kit::return_signed(ctx, no_hit);
        return;
    }
    if (kit::guest_s32(rdram, hit + isct_hit::kind) != isct_hit_kind::object) {
        kit::return_signed(ctx, world_hit);
        return;
    }
    // Only the nearest hit is looked at, so when it is an object that belongs to no player, a car
    // behind it is not reported in this frame.
    const uint32_t id = kit::guest_word(rdram, hit + isct_hit::id) & hit_id_bits;
    // A second guard besides the flag fly() clears: the owner's car counts as no hit even if the
    // sweep does return it.
    if (id == car_object_of(rdram, s.u32(shot::owner))) {
        kit::return_signed(ctx, no_hit);
        return;
    }
    const int32_t players = battle_record(rdram).s32(battle_state::player_count);
    // The id is matched against each player's current car. The index is returned plus one because
    // 0 already means no hit: the first player is 1.
    for (int32_t k = 0; k < players; ++k) {
        if (car_object_of(rdram, player_record(static_cast<uint32_t>(k))) == id) {
            kit::return_signed(ctx, k + 1);
            return;
        }
    }
    // Another display object: the shot flies on.
    kit::return_signed(ctx, no_hit);
}

TRELIC_FUNC void batl_selectShotTarget(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s(rdram, kit::Arguments(rdram, ctx).word(0));
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes + 12);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t car = frame.reserve(matrix_bytes);
    const uint32_t scratch = frame.reserve(12);
    get_matrix(rdram, ctx, s.u32(shot::object), m);
    const uint32_t forward = m + forward_row;
    const uint32_t position = m + translation_row;
    // An existing target is tested only by angle, against a module cell and not against `cone`;
    // distance plays no part, so a nearer car does not take over while the old one is kept.
    if (s.u32(shot::target) != 0) {
        get_matrix(rdram, ctx, car_object_of(rdram, s.u32(shot::target)), car);
        // Equal angles keep the target.
        if (angle_to(rdram, ctx, forward, position, car + translation_row, scratch) >
            module.cells(rdram).f32(flying_data::keep_angle)) {
            // Clearing the target lets the search below run in the same frame, and it may pick the
            // same car again if that lies within the cone.
            s.set_u32(shot::target, 0);
        }
    }
    if (s.u32(shot::target) != 0) {
        return;
    }
    float best = 0.0f;
    const uint32_t owner = s.u32(shot::owner);
    for (int32_t k = 0; k < battle_record(rdram).s32(battle_state::player_count); ++k) {
        const uint32_t candidate = player_record(static_cast<uint32_t>(k));
        if (candidate == owner) {
            continue;
        }
        get_matrix(rdram, ctx, car_object_of(rdram, candidate), car);
        // Written as a negated less-than so that an angle of exactly 1 radian, about 57 degrees,
        // and a NaN are both rejected.
        if (!(angle_to(rdram, ctx, forward, position, car + translation_row, scratch) < cone)) {
            continue;
        }
        // Computes the vector to the candidate afresh for its length, so the result does not
        // depend on what the angle call left in `scratch`.
        subtract(rdram, scratch, car + translation_row, position);
        const float x = kit::guest_f32(rdram, scratch), y = kit::guest_f32(rdram, scratch + 4);
        const float z = kit::guest_f32(rdram, scratch + 8);
        const float d = kit::GuestCall(rdram, ctx)
                            .single(x * x + y * y + z * z)
                            .call_export(kit::guest_word(rdram, slot_words::scalar_math), math_slot::sqrt)
                            .f0;
        // The nearest wins; on equal distances the lower index.
        if (s.u32(shot::target) == 0 || best > d) {
            // A zero target marks that nothing has been found yet, so the initial `best` of 0 is
            // never compared. Distances of 40, 25 and 25 pick the second car. If no car qualifies
            // the target stays 0 and the shot flies straight.
            s.set_u32(shot::target, candidate);
            best = d;
        }
    }
}

/// (shot, f32 turn rate in a1's bits)
TRELIC_FUNC void batl_steerShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord s(rdram, args.word(0));
    const float rate = std::bit_cast<float>(args.word(1));
    // Without a target the matrix is left as it is, so the shot keeps its heading.
    if (s.u32(shot::target) == 0) {
        return;
    }
    // Two matrices and four vectors, 128 + 48 = 176 bytes; the size must cover all the reserves
    // below.
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes + 4 * 12);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t car = frame.reserve(matrix_bytes);
    const uint32_t forward = frame.reserve(12);
    const uint32_t pull = frame.reserve(12);
    const uint32_t heading = frame.reserve(12);
    const uint32_t aim = frame.reserve(12);
    const uint32_t object = s.u32(shot::object);
    get_matrix(rdram, ctx, object, m);
    get_matrix(rdram, ctx, car_object_of(rdram, s.u32(shot::target)), car);
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_word(rdram, aim + 4 * k) = kit::guest_word(rdram, car + translation_row + 4 * k);
    }
    // Height is the third component, at byte 8. Only the local copy in `aim` is raised, not the
    // car's matrix.
    kit::guest_put_f32(rdram, aim + 8, kit::guest_f32(rdram, aim + 8) + aim_height);
    // Both directions are brought to unit length before they are added, so the turn depends on
    // rate and frame time and not on the matrix's scale.
    normalize(rdram, ctx, forward, m + forward_row);
    subtract(rdram, pull, aim, m + translation_row);
    normalize(rdram, ctx, pull, pull);
    // The pull's length is the same at any distance to the target.
    call(rdram, ctx, slot_words::vectors, fvec_slot::scale, {pull, pull, bits(frame_time(rdram) * rate)});
    // The heading bends by the pull added to a unit vector. At 1/30 s and a rate of 7.5 the pull
    // is 0.25 long, so a target at a right angle turns the shot by atan(0.25), about 14 degrees.
    call(rdram, ctx, slot_words::vectors, fvec_slot::add, {heading, forward, pull});
    normalize(rdram, ctx, heading, heading);
    // Works on the local copy `m`; the turn takes effect only when set_matrix writes that copy to
    // the object.
    module.call(rdram, ctx, batl_alignMatrixToForward_offset, {m, heading});
    set_matrix(rdram, ctx, object, m);
}

/// (matrix, new forward axis): rows 0 to 2 rebuilt around it, the translation kept.
TRELIC_FUNC void batl_alignMatrixToForward(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t m = args.word(0);
    const uint32_t forward = args.word(1);
    const uint32_t row0 = m, row1 = m + forward_row, row2 = m + 2 * forward_row;
    call(rdram, ctx, slot_words::vectors, fvec_slot::copy, {row1, forward});
    // Uses the old row 2 as the reference for roll, so it must run before row 2 is replaced. The
    // new forward axis must not be parallel to that row, or the product is zero and row 0 has no
    // direction.
    call(rdram, ctx, slot_words::vectors, fvec_slot::cross, {row0, forward, row2});
    // Built from the new row 0, which makes row 2 perpendicular to both other rows; the order of
    // the operands keeps the axes' handedness.
    call(rdram, ctx, slot_words::vectors, fvec_slot::cross, {row2, row0, forward});
    // The cross products come out shorter than 1 when the forward axis has tilted toward the old
    // row 2: a tilt of 14 degrees gives about 0.97. Without this step the object would shrink as
    // it steers.
    for (const uint32_t row : {row0, row1, row2}) {
        normalize(rdram, ctx, row, row);
    }
}

} // namespace battle_flying_shots_cpp
