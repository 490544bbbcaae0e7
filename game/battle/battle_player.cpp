// A battle player's frame and what it picks up: the view effects' timers and the camera
// values they change, the player module's two steps, the protection and charge timers,
// the held weapon fired with the R button and freed when its uses are spent, the marker
// over the car; then the letters and weapon boxes the car touches and the win at the
// arena's goal. The view effects act on the player's camera record (value 9 and the tint
// the camera hands to the scene), so a whiteout, a flipped or a zoomed view stays the
// player's own.
#include <bit>
#include <cstdint>

#include "game/battle/battle.h"
#include "game/battle/battle_calls.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/ui/controller.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace battle_player_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace camm = game::car::camera;
namespace cara_tag = game::car::car::tag;
namespace cara_slot = game::car::car::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace dobj = game::engine::display_objects;
namespace dobj_slot = game::engine::display_objects::slot;
namespace cont_slot = game::engine::controller::slot;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace vehicle = game::vehicle::car_motion::car;

// The camera record's fields the view effects write: value 9 and the tint record it
// hands to the scene (colour, amount, the word after it, and the flag that makes the
// scene take it).
constexpr uint32_t camera_value_9 = camm::record::fov_y;
// The tint is stored in the camera's current fog record: three colour floats at 0x228, 0x22C and
// 0x230, then the amount at 0x234 and the word after it at 0x238. The assert below stops the build
// if the camera header moves any of them.
constexpr uint32_t tint_override = camm::record::fog_fixed;
constexpr uint32_t tint_colour = camm::record::fog_current + camm::fog::colour;
constexpr uint32_t tint_amount = camm::record::fog_current + camm::fog::range_a;
constexpr uint32_t tint_scale = camm::record::fog_current + camm::fog::range_b;
static_assert(camera_value_9 == 0x1C && tint_override == 0x21C && tint_colour == 0x228 && tint_amount == 0x234 &&
              tint_scale == 0x238);

/// Weapon kinds (a WeaponBox's kind).
namespace weapon {
// The kinds form one unbroken range from mine to view_effect, and batl_useHeldWeapon tests against
// those two ends, so a new kind outside them would be ignored there. The kind also indexes the
// table of uses read in batl_checkPickups.
constexpr int32_t mine = 0, homing_shot = 1, straight_shot = 2, instant_box = box_kind::instant, boost = 4,
                  charge = 5, view_effect = 6;
}

constexpr uint32_t fire_button = 0x0010; // R
constexpr float effect_seconds = 10.0f;  // the charge and each view effect of kind 6
// Applied by multiplication, so the ending multiplies by state::zoom_restore_factor. Value 9
// returns to where it was only if the two factors multiply to 1, that is 0.4 against this 2.5.
constexpr float zoom_factor = 2.5f;
constexpr float marker_height = 2.0f;
// Added to the car's own radius, so a larger car reaches the goal from farther away.
constexpr float goal_reach = 5.0f;
constexpr uint32_t charge_sound = 155;
constexpr uint32_t charge_sound_parameter = 20000;
constexpr uint32_t whiteout_cue = 160, zoom_cue = 223, flip_cue = 159;
constexpr uint32_t view_cue_parameter = 0x7FEB;
constexpr uint32_t full_set_sound = 151;
constexpr uint32_t full_set_parameter = 0x7FFF;
constexpr float cue_pitch = 0.5f;
// cara_set's type values of the charged and the plain car.
constexpr uint32_t charged_look = 13, plain_look = 12;

constexpr uint32_t matrix_bytes = 64;
// Byte offset of the translation within a matrix of 4-byte floats; + 8 from here is the third
// component, the one the marker's height is added to.
constexpr uint32_t translation = 12 * 4; // elements 12, 13, 14

// Floats travel to module functions as raw words in the argument list, and the receiver casts them
// back. 10.0f goes over as 0x41200000; a plain conversion to an integer would pass 10 and be read
// as a tiny float.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Guest address of a player's record in the battle state. The index is not checked, so the caller
// must keep it below the number of records. The address also serves as the player's identity when
// a view effect skips its user.
uint32_t player_record(uint32_t index) {
    return module.address_of(state::battle + battle_state::players + index * player::bytes);
}
kit::GuestRecord battle_record(uint8_t* rdram) {
    return module.record(rdram, state::battle);
}

kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                          std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}
// The argument and the result are floats, which slot_call's list of words does not carry, so the
// call is built by hand. call_export takes the module value read out of the slot word, whereas
// slot_call is given the slot word itself.
float math_sqrt(uint8_t* rdram, trelic_context* ctx, float x) {
    return kit::GuestCall(rdram, ctx).single(x).call_export(kit::guest_word(rdram, slot_words::scalar_math),
                                                             math_slot::sqrt).f0;
}

/// camm's set call with the view-channel mode word 0 and camera value 9 := `value`.
void set_camera_value_9(uint8_t* rdram, trelic_context* ctx, uint32_t camera, float value) {
    // The set call takes a list of attribute and value pairs closed by attribute::end. In a
    // variadic call a float is promoted to double, hence double_precision for the value; a single
    // would put the wrong bits, and the wrong width, in the list.
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(camera)
        .word(camm::attribute::fov_mode)
        .word(0)
        .word(camm::attribute::fov_y)
        .double_precision(value)
        .word(camm::attribute::end);
    call.call_export(kit::guest_word(rdram, slot_words::camera), camm::slot::set_attributes);
}

/// The sound on `handle` stopped and emptied, then `sound` started on it as a cue.
void play_cue(uint8_t* rdram, trelic_context* ctx, uint32_t handle, uint32_t sound, uint32_t parameter) {
    // The handle may still be playing an earlier cue, so it is stopped before it is initialised,
    // and initialised before it is played again.
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle, {handle});
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle, {handle});
    const float volume = slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_handle,
              {handle, sound, parameter, bits(volume), bits(cue_pitch)});
}

void set_car_look(uint8_t* rdram, trelic_context* ctx, uint32_t car, uint32_t look) {
    const uint32_t appearance = kit::guest_word(rdram, car + player_object::appearance);
    slot_call(rdram, ctx, module.address_of(state::car_module), cara_slot::set,
              {appearance, static_cast<uint32_t>(cara_tag::type), look, 0});
}

/// One view effect's timer and flag of a BattlePlayer: counts a running effect down and
/// ends it with camera value 9 := `restore` times its value.
void step_camera_effect(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p, uint32_t timer,
                        uint32_t active, float restore) {
    // A negative timer fails this test with its flag still set, which is what makes an effect
    // permanent: it is neither counted down nor ended here.
    if (p.s32(active) == 0 || !(p.f32(timer) > 0.0f)) {
        return;
    }
    p.set_f32(timer, p.f32(timer) - kit::guest_f32(rdram, globals::frame_time));
    if (p.f32(timer) > 0.0f) {
        return;
    }
    // The last step usually overshoots, for example 0.01 left minus a frame of 0.03 gives -0.02.
    // Left negative, the timer would look permanent to start_camera_effect and block later effects
    // of this kind.
    p.set_f32(timer, 0.0f);
    p.set_s32(active, 0);
    // The current value is scaled instead of a saved one being written back, so a flip and a zoom
    // can overlap and end in either order. With a restore factor of 0.4, 40 flipped is -40, zoomed
    // -100, flip over 100, zoom over 40.
    const uint32_t camera = kit::guest_word(rdram, p.u32(player::object) + player_object::camera);
    set_camera_value_9(rdram, ctx, camera, restore * kit::guest_f32(rdram, camera + camera_value_9));
}

/// Starts a flip or a zoom: a running one only gets the new duration; a permanent one
/// (negative timer) is left alone.
void start_camera_effect(uint8_t* rdram, trelic_context* ctx, uint32_t timer, uint32_t active, float factor) {
    // Reads the guest arguments of the function that called it: word 0 is the player record, word
    // 1 the duration as float bits.
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord p(rdram, args.word(0));
    if (p.f32(timer) < 0.0f) {
        return;
    }
    // The timer is renewed before the flag is tested, so a repeat extends the effect without
    // scaling again. Scaling twice would turn 2.5 into 6.25 while the ending undoes the factor
    // once, leaving the view changed for good.
    p.set_f32(timer, std::bit_cast<float>(args.word(1)));
    if (p.s32(active) != 0) {
        return;
    }
    p.set_s32(active, 1);
    const uint32_t camera = kit::guest_word(rdram, p.u32(player::object) + player_object::camera);
    set_camera_value_9(rdram, ctx, camera, factor * kit::guest_f32(rdram, camera + camera_value_9));
}

/// The camera's tint: `amount` of the colour, taken by the scene.
void set_tint(uint8_t* rdram, uint32_t camera, float amount, float red, float green, float blue) {
    const kit::GuestRecord c(rdram, camera);
    c.set_f32(tint_amount, amount);
    c.set_f32(tint_scale, 1.0f);
    c.set_f32(tint_colour + 0, red);
    c.set_f32(tint_colour + 4, green);
    c.set_f32(tint_colour + 8, blue);
    // Raised when a whiteout ends as well as when it starts, since the restored colour with amount
    // 0 has to reach the scene in the same way.
    c.set_s32(tint_override, 1);
}

// Runs one player's frame; argument word 0 is the player's battle record. Timers that ran out are
// settled before the weapon is used, so an effect started below keeps its full time until the next
// call.
TRELIC_FUNC void batl_updatePlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord p(rdram, kit::Arguments(rdram, ctx).word(0));
    const uint32_t car = p.u32(player::object);
    const kit::GuestRecord object(rdram, car);
    const float frame_time = kit::guest_f32(rdram, globals::frame_time);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    // Taken before the input step and kept in the stack frame to the end, where the same matrix,
    // raised by marker_height, places the marker. The frame must therefore outlive the calls in
    // between.
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix,
              {object.u32(player_object::display_object), 0, m});
    p.set_f32(player::speed, kit::guest_f32(rdram, object.u32(player_object::motion) + vehicle::speed));

    if (p.f32(player::whiteout) > 0.0f) {
        p.set_f32(player::whiteout, p.f32(player::whiteout) - frame_time);
        if (p.f32(player::whiteout) <= 0.0f) {
            // Clamped for the same reason as the flip and zoom timers: batl_startWhiteout takes a
            // negative timer as permanent and would refuse every later whiteout.
            p.set_f32(player::whiteout, 0.0f);
            const kit::GuestRecord b = battle_record(rdram);
            set_tint(rdram, object.u32(player_object::camera), 0.0f, b.f32(battle_state::saved_tint + 0),
                     b.f32(battle_state::saved_tint + 4), b.f32(battle_state::saved_tint + 8));
        }
    }
    // Multiplying by -1 undoes itself, so the flip starts and ends with the same factor.
    step_camera_effect(rdram, ctx, p, player::flip_time, player::flip_active, -1.0f);
    step_camera_effect(rdram, ctx, p, player::zoom_time, player::zoom_active,
                       module.cells(rdram).f32(state::zoom_restore_factor));

    // The player module's first step; the second, update_after_motion, is run by
    // batl_checkPickups.
    neighbours.call(rdram, ctx, state::player_module, plyr_slot::process_input, {car});

    // QUIRK: protection runs below 0 unclamped, as the game's; only whether it is above 0 is read.
    if (p.f32(player::protection) > 0.0f) {
        p.set_f32(player::protection, p.f32(player::protection) - frame_time);
    }
    // Once the timer drops to zero or below this test fails, so the look and the looped handle are
    // reset in a single call and not on each later frame.
    if (p.f32(player::charge) > 0.0f) {
        p.set_f32(player::charge, p.f32(player::charge) - frame_time);
        if (p.f32(player::charge) <= 0.0f) {
            set_car_look(rdram, ctx, car, plain_look);
            slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle,
                      {p.field_address(player::charge_sound)});
        }
    }

    // batl_useHeldWeapon reads the box's kind through held_box without testing it, so both
    // conditions must hold before the call.
    if (p.u32(player::held_box) != 0 && p.s32(player::box_uses_left) > 0) {
        module.call(rdram, ctx, batl_useHeldWeapon_offset, {p.address()});
    }
    // Tested after the weapon, so the last use frees its box in the same frame: 1 use left, fired,
    // 0 left, freed. held_box is cleared with it, or the next frame would free the same box again.
    if (p.s32(player::box_uses_left) < 1) {
        p.set_s32(player::box_uses_left, 0);
        if (p.u32(player::held_box) != 0) {
            module.call(rdram, ctx, batl_freeBox_offset, {p.u32(player::held_box)});
            p.set_u32(player::held_box, 0);
        }
    }

    // The marker floats over the car; its pre-draw callback turns, scales and hides it.
    kit::guest_put_f32(rdram, m + translation + 8, kit::guest_f32(rdram, m + translation + 8) + marker_height);
    const uint32_t marker = p.u32(player::marker);
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix, {marker, 0, m});
    // Added again on each update, so a marker that lost the flag since the last one is drawn once
    // more.
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags, {marker, dobj::flag::drawable});
}

// Fires the held box once if R is pressed. The caller guarantees a held box with uses left.
// Returning early costs nothing; every path through the switch reaches the decrement at the end,
// and the caller then frees a spent box.
TRELIC_FUNC void batl_useHeldWeapon(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord p(rdram, kit::Arguments(rdram, ctx).word(0));
    const int32_t kind = kit::guest_s32(rdram, p.u32(player::held_box) + weapon_box::kind);
    if (kind < weapon::mine || kind > weapon::view_effect) {
        return;
    }
    const uint32_t car = p.u32(player::object);
    const uint32_t controller = kit::guest_word(rdram, car + player_object::number);
    // The car's player number doubles as the controller index, and later as the index into the win
    // tables.
    if (slot_call(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {controller, fire_button}).v0 == 0) {
        return;
    }
    switch (kind) {
    case weapon::mine: module.call(rdram, ctx, batl_dropMine_offset, {p.address()}); break;
    case weapon::homing_shot: module.call(rdram, ctx, batl_fireHomingShot_offset, {p.address()}); break;
    case weapon::straight_shot: module.call(rdram, ctx, batl_fireStraightShot_offset, {p.address()}); break;
    case weapon::instant_box: break; // it acts when picked up and is never held
    case weapon::boost:
        neighbours.call(rdram, ctx, state::motion_module, motn_slot::start_boost,
                        {kit::guest_word(rdram, car + player_object::motion)});
        break;
    case weapon::charge: {
        set_car_look(rdram, ctx, car, charged_look);
        // The time is set, not added: firing again with 4 seconds left gives 10, not 14.
        p.set_f32(player::charge, effect_seconds);
        // The handle lives in the player's record because the sound has to be found again when
        // batl_updatePlayer stops it at the end of the charge.
        const uint32_t handle = p.field_address(player::charge_sound);
        slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle, {handle});
        slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle, {handle});
        const float volume = slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
        slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_handle_persistent,
                  {handle, charge_sound, charge_sound_parameter, bits(volume)});
        break;
    }
    case weapon::view_effect: {
        // The draw is scaled by 3 and truncated: 0.2 gives 0, a whiteout; 0.5 gives 1, a zoom; 0.9
        // gives 2, a flip. The tests below leave no gap, since anything at or under 0 is a
        // whiteout and anything above 1 a flip.
        const int32_t effect = trelic::truncate_to_word(3.0f * random_draw(rdram, ctx));
        const uint32_t start = effect <= 0 ? batl_startWhiteout_offset
                                           : (effect == 1 ? batl_startViewZoom_offset : batl_startViewFlip_offset);
        const uint32_t cue = effect <= 0 ? whiteout_cue : (effect == 1 ? zoom_cue : flip_cue);
        // Each other player in the battle gets the effect on its own camera. The cue is played
        // once, after the loop, on the handle of the player who fired.
        for (int32_t i = 0; i < battle_record(rdram).s32(battle_state::player_count); ++i) {
            const uint32_t other = player_record(static_cast<uint32_t>(i));
            if (other != p.address()) {
                module.call(rdram, ctx, start, {other, bits(effect_seconds)});
            }
        }
        play_cue(rdram, ctx, p.field_address(player::weapon_sound), cue, view_cue_parameter);
        break;
    }
    }
    p.set_s32(player::box_uses_left, p.s32(player::box_uses_left) - 1);
}

// Takes the player record and the duration as float bits. Unlike the flip and zoom it needs no
// active flag: the tint is written as fixed values, so a repeat during a running whiteout renews
// the time and writes the same tint again.
TRELIC_FUNC void batl_startWhiteout(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord p(rdram, args.word(0));
    if (p.f32(player::whiteout) < 0.0f) {
        return;
    }
    p.set_f32(player::whiteout, std::bit_cast<float>(args.word(1)));
    set_tint(rdram, kit::guest_word(rdram, p.u32(player::object) + player_object::camera),
             module.cells(rdram).f32(state::whiteout_tint_amount), 1.0f, 1.0f, 1.0f);
}

// Negates camera value 9 for the duration given in argument word 1.
TRELIC_FUNC void batl_startViewFlip(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    start_camera_effect(rdram, ctx, player::flip_time, player::flip_active, -1.0f);
}

// Multiplies camera value 9 by zoom_factor, so 40 becomes 100 until the timer ends.
TRELIC_FUNC void batl_startViewZoom(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    start_camera_effect(rdram, ctx, player::zoom_time, player::zoom_active, zoom_factor);
}

/// Whether the player holds a letter of `kind`.
bool holds_kind(uint8_t* rdram, const kit::GuestRecord& p, int32_t kind) {
    // score is the number of letters held, and the first score entries of the player's list are
    // guest addresses of letter records. With none held the loop does not run and the answer is
    // false.
    for (int32_t j = 0; j < p.s32(player::score); ++j) {
        if (kit::guest_s32(rdram, p.u32(player::letters + 4 * static_cast<uint32_t>(j)) + letter::kind) == kind) {
            return true;
        }
    }
    return false;
}

/// An instant box's energy change, its cue, and the protection it ends.
void apply_instant_box(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p, uint32_t box) {
    // Selects one float from the table of energy changes, so it has to stay within that table.
    const uint32_t variant = kit::guest_word(rdram, box + weapon_box::variant);
    const float change = module.cells(rdram).f32(state::instant_box_energy + 4 * variant);
    module.call(rdram, ctx, batl_changeEnergy_offset, {p.address(), 0, bits(change), 0});
    module.call(rdram, ctx, batl_playInstantBoxCue_offset, {box});
    // Cleared after the energy change, so whatever protection was left is still in the record
    // while batl_changeEnergy runs.
    p.set_f32(player::protection, 0.0f);
}

// Runs after the car has moved and tests one position and radius against the letters, the boxes
// and the goal in that order. A letter picked up here already counts for the goal test below, so
// the completing letter can win in the same call.
TRELIC_FUNC void batl_checkPickups(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord p(rdram, kit::Arguments(rdram, ctx).word(0));
    const uint32_t car = p.u32(player::object);
    neighbours.call(rdram, ctx, state::player_module, plyr_slot::update_after_motion, {car});

    const uint32_t object = kit::guest_word(rdram, car + player_object::display_object);
    kit::GuestStackFrame frame(ctx, 4 + matrix_bytes);
    const uint32_t radius_cell = frame.reserve(4);
    const uint32_t m = frame.reserve(matrix_bytes);
    // The get call takes pairs of a key and an address to write to, closed by get_key::end. The
    // radius is in its cell only once this call has returned.
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::get,
              {object, dobj::get_key::radius, radius_cell, dobj::get_key::end});
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix, {object, 0, m});
    // An address inside the matrix on the stack frame, not a copy. The find calls and the goal
    // test all read the three floats through it.
    const uint32_t position = m + translation;
    const float radius = kit::guest_f32(rdram, radius_cell);
    const kit::GuestRecord b = battle_record(rdram);

    const int32_t letter_index = static_cast<int32_t>(
        module.call(rdram, ctx, batl_findLetterAt_offset, {position, bits(radius)}).v0);
    // -1 means that no letter is within reach; any other value is an index into the battle's
    // letter array.
    if (letter_index != -1) {
        const uint32_t letter = b.field_address(battle_state::letters) + static_cast<uint32_t>(letter_index) * letter::bytes;
        // A kind the player already holds is taken off the track and queued to come back, without
        // being counted. This keeps the held kinds distinct, so score counts different letters and
        // not repeats.
        if (holds_kind(rdram, p, kit::guest_s32(rdram, letter + letter::kind))) {
            module.call(rdram, ctx, batl_takeLetter_offset, {letter});
            module.call(rdram, ctx, batl_queueLetterRespawn_offset, {letter});
        } else {
            module.call(rdram, ctx, batl_takeLetter_offset, {letter});
            // The old count is also the first free entry: with 2 letters held, the new one goes to
            // index 2 and score becomes 3.
            const int32_t count = p.s32(player::score);
            p.set_u32(player::letters + 4 * static_cast<uint32_t>(count), letter);
            p.set_s32(player::score, count + 1);
            if (count + 1 >= b.s32(battle_state::letters + letter_set::target)) {
                play_cue(rdram, ctx, letter + letter::sound, full_set_sound, full_set_parameter);
            }
        }
    }

    const int32_t box_index =
        static_cast<int32_t>(module.call(rdram, ctx, batl_findBoxAt_offset, {position, bits(radius)}).v0);
    if (box_index != -1) {
        const uint32_t box = b.field_address(battle_state::boxes) + static_cast<uint32_t>(box_index) * weapon_box::bytes;
        module.call(rdram, ctx, batl_pickUpBox_offset, {box, p.address()});
        const int32_t kind = kit::guest_s32(rdram, box + weapon_box::kind);
        // A held weapon is kept and the new box is freed at once, yet an instant box still has its
        // effect first. It must be applied before it is freed, because its variant is read from
        // the box record.
        if (p.u32(player::held_box) != 0) {
            if (kind == weapon::instant_box) {
                apply_instant_box(rdram, ctx, p, box);
            }
            module.call(rdram, ctx, batl_freeBox_offset, {box});
        } else {
            p.set_u32(player::held_box, box);
            // The number of uses comes from a table of words indexed by kind, so kind 4, the
            // boost, reads the word at offset 16.
            p.set_s32(player::box_uses_left, module.cells(rdram).s32(state::box_uses + 4 * static_cast<uint32_t>(kind)));
            if (kind == weapon::instant_box) {
                apply_instant_box(rdram, ctx, p, box);
                module.call(rdram, ctx, batl_freeBox_offset, {box});
                // The instant box was just freed, so the held fields are emptied here; otherwise
                // batl_updatePlayer would find a held box with no uses and free it a second time.
                p.set_s32(player::box_uses_left, 0);
                p.set_u32(player::held_box, 0);
            }
        }
    }

    // A winner of -1 means the battle is still open. Testing it keeps a second player who reaches
    // the goal later from replacing the winner and being counted in the tables.
    if (p.s32(player::score) < b.s32(battle_state::letters + letter_set::target) || b.s32(battle_state::winner) != -1) {
        return;
    }
    // Arenas are numbered from first_arena among the tracks, and each goal point is three floats,
    // 12 bytes. Arena 2 therefore reads its goal at offset 24.
    const int32_t arena = kit::guest_s32(rdram, globals::current_track) - first_arena;
    const kit::GuestRecord goal = module.record(rdram, state::goal_points + 12 * static_cast<uint32_t>(arena));
    float squared = 0.0f;
    for (uint32_t c = 0; c < 3; ++c) {
        const float d = kit::guest_f32(rdram, position + 4 * c) - goal.f32(4 * c);
        squared += d * d;
    }
    // With a radius of 1.5 the reach is 6.5: an offset of 3, 4, 0 is 5 away and wins, while 6, 4,
    // 0 is about 7.2 away and does not. A distance exactly equal to the reach is not a win.
    if (!(radius + goal_reach > math_sqrt(rdram, ctx, squared))) {
        return;
    }
    const int32_t winner = kit::guest_s32(rdram, car + player_object::number);
    b.set_s32(battle_state::phase, phase::result);
    b.set_s32(battle_state::winner, winner);
    // All max_players entries are charged a non-win, however many are playing, and the winner's is
    // then taken back. The winner ends with one more win and an unchanged count of non-wins.
    for (uint32_t i = 0; i < max_players; ++i) {
        kit::guest_word(rdram, globals::battle_non_wins + 4 * i) += 1;
    }
    kit::guest_word(rdram, globals::battle_non_wins + 4 * static_cast<uint32_t>(winner)) -= 1;
    kit::guest_word(rdram, globals::battle_wins + 4 * static_cast<uint32_t>(winner)) += 1;
}

// These asserts pin the imported slot and attribute numbers that the calls above depend on, so
// renumbering a module's header stops the build instead of sending a call to a different function.
static_assert(camm::slot::set_attributes == 8 && camm::attribute::fov_y == 9 && camm::attribute::fov_mode == 10);
static_assert(cara_slot::set == 5 && cara_tag::type == 9);
static_assert(sndm_slot::play_handle == 2 && sndm_slot::get_volume_scale_a == 18 &&
              sndm_slot::get_volume_scale_b == 19 && sndm_slot::play_handle_persistent == 24 &&
              sndm_slot::stop_handle == 28 && sndm_slot::init_handle == 51);
static_assert(math_slot::sqrt == 1 && math_slot::random == 13);
static_assert(dobj_slot::get == 8 && dobj_slot::set_joint_matrix == 9 && dobj_slot::get_joint_matrix == 10 &&
              dobj_slot::add_flags == 12);
static_assert(cont_slot::is_pressed == 6);
static_assert(motn_slot::start_boost == 18);
static_assert(plyr_slot::process_input == 2 && plyr_slot::update_after_motion == 3);
static_assert(vehicle::speed == 0x6C4);

} // namespace battle_player_cpp
