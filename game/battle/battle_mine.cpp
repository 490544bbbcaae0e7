// The mine: it stands where it was dropped until its life runs out or a car touches it, and
// explodes either way; a car that sets it off is jolted, rumbled and damaged, and a hit that
// knocks the player out plays one of the knock-out cues (the homing shot plays them too).
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/battle/battle.h"
#include "game/battle/battle_calls.h"
#include "game/car/camera.h"
#include "game/car/rumble.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/explosions.h"
#include "qev/translated_function.h"

namespace battle_mine_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace camm = game::car::camera;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dobj_key = game::engine::display_objects::get_key;
namespace expl_slot = game::world::explosions::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// The engine calls below pick an export by its slot number, so these asserts stop the build if a
// number in a shared header moves; otherwise a call could land on a different export.
static_assert(dobj_slot::get == 8 && dobj_key::radius == 7 && dobj_slot::get_joint_matrix == 10);
static_assert(camm::slot::set_attributes == 8 && camm::attribute::shake == 18 && rumb_slot::request == 1);
static_assert(expl_slot::spawn == 1 && math_slot::sqrt == 1 && math_slot::random == 13);
static_assert(sndm_slot::play_at_matrix == 1 && sndm_slot::play_handle == 2 && sndm_slot::get_volume_scale_a == 18 &&
              sndm_slot::get_volume_scale_b == 19);

constexpr uint32_t matrix_bytes = 64;
// A row holds four 4-byte floats, so the fourth starts at 3 * 16 = 48, with x at 48, y at 52 and z
// at 56.
constexpr uint32_t translation = 48;   // the matrix's fourth row
constexpr float immunity_life = 27.0f; // the owner is safe while the life is at least this
constexpr uint32_t expiry_sound = 44;
constexpr uint32_t contact_sound = 65;
constexpr uint32_t effect_parameter = 0x7FF5;
constexpr uint32_t cue_parameter = 0x7FEB;
constexpr float sound_pitch = 1.0f;
constexpr float sound_balance = 0.0f;
constexpr float cue_pitch = 0.5f;
constexpr uint32_t first_knock_out_cue = 175; // 175, 176 or 177
constexpr int32_t knock_out_cues = 3;
constexpr float explosion_size = 75.0f;
constexpr uint32_t shake_value = 3;
constexpr double shake_amount = 1.0;
constexpr float hit_energy = -0.35f;
constexpr uint32_t shot_hit = 1;
constexpr float rumble_strength = 0.5f;
constexpr float rumble_time = 0.3f;

// The word lists passed to module slots carry raw 32-bit words, so a float travels as its bit
// pattern. A numeric conversion would turn 0.5f into 0.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

kit::CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                     std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

// The index is not range-checked, so batl_updateMine must rule out the -1 of batl_findMineContact
// before it comes here.
uint32_t player_address(uint32_t index) {
    return module.address_of(state::battle + battle_state::players + index * player::bytes);
}
uint32_t player_object_of(uint8_t* rdram, uint32_t player_record) {
    return kit::guest_word(rdram, player_record + player::object);
}

/// Node 0's placement of `object` into the matrix at `m`.
void placement(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t m) {
    call(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix, {object, 0, m});
}
// `out` is a scratch word in guest memory that the caller reserves. It is zeroed first, so if the
// query leaves it untouched the radius reads as 0 and not as the previous object's.
float radius(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t out) {
    kit::guest_put_f32(rdram, out, 0.0f);
    call(rdram, ctx, slot_words::display_objects, dobj_slot::get, {object, dobj_key::radius, out, dobj_key::end});
    return kit::guest_f32(rdram, out);
}

/// The explosion sound `sound` at the mine's placement `m`, at `volume_scale` of the effect volume.
void play_explosion(uint8_t* rdram, trelic_context* ctx, uint32_t mine, uint32_t sound, uint32_t volume_scale,
                    uint32_t m) {
    const float scale = call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
    // `volume_scale` is the offset of a float in the module's data, not a volume; it is read here
    // and multiplied by the sound manager's scale.
    const float volume = module.cells(rdram).f32(volume_scale) * scale;
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_at_matrix,
         {mine + shot::sound, sound, effect_parameter, bits(volume), bits(sound_pitch), bits(sound_balance), m});
}
void explode(uint8_t* rdram, trelic_context* ctx, uint32_t m) {
    // The spawn gets the address of the position inside the matrix, so `m` must already hold the
    // mine's placement when this is called.
    call(rdram, ctx, slot_words::explosions, expl_slot::spawn, {m + translation, bits(explosion_size)});
}

// Runs one mine for one frame. The life is reduced first, then either the expiry path or the
// contact path runs, and both finish by deactivating the shot. With no contact the mine simply
// stays for the next frame.
TRELIC_FUNC void batl_updateMine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t mine = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s(rdram, mine);
    // Subtracting before the test lets a mine expire in the frame its life runs out: 0.02 left and
    // a frame time of 0.03 give -0.01, so no contact is looked for.
    s.set_f32(shot::life, s.f32(shot::life) - kit::guest_f32(rdram, globals::frame_time));
    const uint32_t object = s.u32(shot::object);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    // The matrix has to lie in guest memory because the display object module fills it through a
    // guest address.
    const uint32_t m = frame.reserve(matrix_bytes);

    if (s.f32(shot::life) <= 0.0f) {
        // Gone off by itself: nobody is harmed.
        placement(rdram, ctx, object, m);
        play_explosion(rdram, ctx, mine, expiry_sound, mine_data::expiry_volume, m);
        explode(rdram, ctx, m);
        // Deactivation comes last because the sound above still uses the handle inside the mine's
        // record.
        module.call(rdram, ctx, batl_deactivateShot_offset, {mine});
        return;
    }

    const int32_t hit =
        static_cast<int32_t>(module.call(rdram, ctx, batl_findMineContact_offset, {mine, bits(immunity_life)}).v0);
    // The signed comparison matters: -1 means no contact, while 0 is a real hit on the first
    // player.
    if (hit == -1) {
        return;
    }
    const uint32_t victim = player_address(static_cast<uint32_t>(hit));
    const uint32_t victim_object = player_object_of(rdram, victim);
    // The attribute call takes a key and value list closed by an end key. It is variadic, so the
    // amount is passed as a double, the way C promotes a float in such a call.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(kit::guest_word(rdram, victim_object + player_object::camera))
        .word(camm::attribute::shake)
        .word(shake_value)
        .double_precision(shake_amount)
        .word(camm::attribute::end)
        .call_export(kit::guest_word(rdram, slot_words::camera), camm::slot::set_attributes);
    // The result is kept because its sign decides further down whether the knock-out cue plays.
    // The mine's owner is passed along as the other party to the hit.
    const int32_t energy_result = static_cast<int32_t>(
        module.call(rdram, ctx, batl_changeEnergy_offset, {victim, s.u32(shot::owner), bits(hit_energy), shot_hit}).v0);
    call(rdram, ctx, slot_words::rumble, rumb_slot::request,
         {kit::guest_word(rdram, victim_object + player_object::number), bits(rumble_strength), bits(rumble_time),
          bits(0.0f)});
    // Whatever protection the energy rules gave, the mine leaves none.
    kit::guest_put_f32(rdram, victim + player::protection, 0.0f);
    // The contact search used a matrix of its own, so `m` is still unfilled on this path and must
    // be set before the sound and the explosion read it.
    placement(rdram, ctx, object, m);
    play_explosion(rdram, ctx, mine, contact_sound, mine_data::contact_volume, m);
    if (energy_result < 0) {
        module.call(rdram, ctx, batl_playKnockOutCue_offset, {mine});
    }
    explode(rdram, ctx, m);
    // The debris call needs both the mine and its victim, so it runs while the mine is still
    // active.
    module.call(rdram, ctx, batl_burstShotDebris_offset, {mine, victim});
    module.call(rdram, ctx, batl_deactivateShot_offset, {mine});
}

// Returns the index of the player whose car the mine touches, or -1. Argument 0 is the mine's
// record and argument 1 the bits of the life from which its owner is skipped.
TRELIC_FUNC void batl_findMineContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord s(rdram, args.word(0));
    const float immunity = std::bit_cast<float>(args.word(1));
    kit::GuestStackFrame frame(ctx, matrix_bytes + 4);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t radius_out = frame.reserve(4);

    const uint32_t object = s.u32(shot::object);
    const float mine_radius = radius(rdram, ctx, object, radius_out);
    placement(rdram, ctx, object, m);
    // The position is copied out because the loop reuses `m` for the placement of each car it
    // tests.
    const float px = kit::guest_f32(rdram, m + translation), py = kit::guest_f32(rdram, m + translation + 4);
    const float pz = kit::guest_f32(rdram, m + translation + 8);

    // This value also comes back when the player count is 0, as the loop then does not run.
    int32_t found = -1;
    const int32_t players = module.cells(rdram).s32(state::battle + battle_state::player_count);
    for (int32_t k = 0; k < players; ++k) {
        const uint32_t record = player_address(static_cast<uint32_t>(k));
        // Life counts down, so the exemption covers the time just after the drop. With a limit of
        // 27, the owner is skipped at a life of 28 and tested like the other players at 26.9.
        if (record == s.u32(shot::owner) && s.f32(shot::life) >= immunity) {
            continue;
        }
        const uint32_t car = kit::guest_word(rdram, player_object_of(rdram, record) + player_object::display_object);
        // Contact needs a distance below half the sum of the two radii: with 40 for the mine and
        // 60 for the car the limit is 50, and a distance of exactly 50 is a miss.
        const float car_radius = radius(rdram, ctx, car, radius_out);
        placement(rdram, ctx, car, m);
        const float dx = px - kit::guest_f32(rdram, m + translation),
                    dy = py - kit::guest_f32(rdram, m + translation + 4);
        const float dz = pz - kit::guest_f32(rdram, m + translation + 8);
        const float d = kit::GuestCall(rdram, ctx)
                            .single(dx * dx + dy * dy + dz * dz)
                            .call_export(kit::guest_word(rdram, slot_words::scalar_math), math_slot::sqrt)
                            .f0;
        // Every car in reach overwrites the one before: the highest index is the one hit.
        if ((mine_radius + car_radius) / 2.0f > d) {
            found = k;
        }
    }
    kit::return_signed(ctx, found);
}

// Takes the address of a shot record, whose cue handle the sound is started on. That handle is
// separate from the one play_explosion uses, so the two sounds of one hit do not share a handle.
TRELIC_FUNC void batl_playKnockOutCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const uint32_t cue = first_knock_out_cue + static_cast<uint32_t>(random_choice(rdram, ctx, knock_out_cues));
    // The second volume scale is used as it is, whereas the explosion multiplies the first one by
    // a tuning value.
    const float volume = call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_handle,
         {address + shot::cue_sound, cue, cue_parameter, bits(volume), bits(cue_pitch)});
}

} // namespace battle_mine_cpp
