// The battle's shots: twenty records made once per battle, each with a display object kept
// the whole battle, taken by the mine drop and the two flying launches (the live shot with
// the least life left when none is free), and handed once a running frame to the update of
// their kind.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/battle/battle.h"
#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace battle_shots_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dobj_key = game::engine::display_objects::set_key;
namespace dobj_flag = game::engine::display_objects::flag;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace upfx_key = game::effects::particle_effects::key;

// The slot numbers below are what a call hands over to pick a routine of another module. If a
// header renumbers its table, the build stops here instead of a launch reaching the wrong routine.
static_assert(dobj_slot::alloc == 15 && dobj_slot::set_model == 5 && dobj_slot::set == 7 && dobj_key::pre_draw == 4);
static_assert(dobj_slot::set_joint_matrix == 9 && dobj_slot::get_joint_matrix == 10);
static_assert(dobj_slot::add_flags == 12 && dobj_slot::clear_flags == 14);
static_assert(fmtx_slot::identity == 7 && fmtx_slot::translate == 11 && gmgr_slot::set_prim_fill_color_f == 15);
static_assert(sndm_slot::play_at_matrix == 1 && sndm_slot::play_handle == 2 && sndm_slot::get_volume_scale_a == 18 &&
              sndm_slot::init_handle == 51);
static_assert(upfx_slot::start == 2 && upfx_slot::set_params == 5 && upfx_slot::restart == 10 &&
              upfx_slot::fade_out == 11);
// These keys go into the variadic list that fire builds, where the key decides how many values
// follow it.
static_assert(upfx_key::position == 0x1010 && upfx_key::scale == 0x1003 && upfx_key::primitive_depth == 0x1026);

// Four rows of four floats: 4 * 4 * 4 = 64 bytes.
constexpr uint32_t matrix_bytes = 64;
// A byte offset, three rows of 16 bytes, to be added straight to a matrix address.
constexpr uint32_t translation = 48; // the matrix's fourth row
constexpr uint32_t colour_bytes = 12;
constexpr float shot_alpha = 0.5f;
// The two lives matter to batl_allocShot as well: with no record free, a shot just fired at 10 is
// taken over before a mine just dropped at 30.
constexpr float mine_life = 30.0f;
constexpr float flying_life = 10.0f;
constexpr float mine_drop_offset = -2.0f; // along the car's second axis
constexpr float launch_lift = 1.0f;       // along the car's second and third axes
constexpr uint32_t mine_sound = 128;
constexpr uint32_t launch_sound = 129;
constexpr uint32_t effect_parameter = 0x7FF5;
constexpr float sound_pitch = 1.0f;
constexpr float sound_balance = 0.0f;
constexpr uint32_t trail_effect = 6;

// Passes a float through an integer argument word with its bit pattern intact: 1.0f becomes
// 0x3F800000, where a plain conversion would give 1.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// slot_word is the guest address of the word that holds the module, not the module itself.
// GuestCall::call_export takes the module, which is why the direct calls in this file read that
// word first.
kit::CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                     std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

// Does no range check: index must stay below shot_set::records.
uint32_t shot_address(uint32_t index) {
    return module.address_of(state::battle + battle_state::shots + index * shot::bytes);
}
// The table holds one four-byte model word per kind, so the kind must be a valid one before this
// is called.
uint32_t shot_model(uint8_t* rdram, uint32_t kind) {
    return module.cells(rdram).u32(box_data::shot_models + 4 * kind);
}
// A record carries two sound handles, and both are emptied together so that neither still refers
// to a sound of the record's previous shot.
void clear_handles(uint8_t* rdram, trelic_context* ctx, uint32_t address) {
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle, {address + shot::sound});
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle, {address + shot::cue_sound});
}
// Follows two pointers, from the player record to the player's object and from there to its
// display object. Neither is tested, so the player must already have its object.
uint32_t car_object(uint8_t* rdram, uint32_t player_address) {
    return kit::guest_word(rdram,
                           kit::guest_word(rdram, player_address + player::object) + player_object::display_object);
}
// Copies x, y and z as raw words, so the floats arrive bit for bit. The fourth word of a matrix
// row is left alone, which keeps the 1 of an identity matrix in batl_dropMine.
void copy_translation(uint8_t* rdram, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_word(rdram, to + 4 * k) = kit::guest_word(rdram, from + 4 * k);
    }
}
// The scale is a float result and so is read from f0; v0 holds integer results.
float effect_volume(uint8_t* rdram, trelic_context* ctx) {
    return call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
}

/// The shared launch of the two flying kinds: a record taken, placed ahead of the car in its
/// orientation, drawn only by its trail effect, with the launch sound at `volume_scale`.
void fire(uint8_t* rdram, trelic_context* ctx, uint32_t player_address, int32_t kind, uint32_t volume_scale) {
    // There is no failure to test for: batl_allocShot returns a free record or takes a live one
    // over.
    const uint32_t address = module.call(rdram, ctx, batl_allocShot_offset).v0;
    const kit::GuestRecord s(rdram, address);
    // The kind has to be in the record before batl_activateShot runs, because the activation picks
    // the model by it.
    s.set_s32(shot::kind, kind);
    s.set_u32(shot::target, 0);
    s.set_f32(shot::life, flying_life);
    s.set_u32(shot::owner, player_address);

    // The matrix is reserved on the guest stack because the called modules are given its guest
    // address.
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t c = frame.reserve(matrix_bytes);
    // c starts as the matrix of the car's joint 0, so the shift follows the car's own axes and the
    // shot keeps the car's heading. For a car at (10, 0, 20) with its axes along the world's, the
    // shot starts at (10, 1, 21).
    call(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix,
         {car_object(rdram, player_address), 0, c});
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::translate,
         {c, bits(0.0f), bits(launch_lift), bits(launch_lift)});
    const uint32_t object = s.u32(shot::object);
    // The display object and the record's position are set from the same matrix, so what is placed
    // and what the record says agree at launch.
    call(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, c});
    copy_translation(rdram, address + shot::position, c + translation);

    // The activation comes before the three steps that follow because it would undo them: it sets
    // the drawable flag, empties the sound handles and writes -1 over the effect word.
    module.call(rdram, ctx, batl_activateShot_offset, {address});
    // Only the drawable flag is taken off again; the queried flag set by the activation stays on,
    // unlike for a mine.
    call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {object, dobj_flag::drawable});

    // volume_scale is the offset of a cell in the module's data, not a volume. A cell of 0.8 and
    // an effect volume of 0.5 play the launch at 0.4.
    const float volume = module.cells(rdram).f32(volume_scale) * effect_volume(rdram, ctx);
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_at_matrix,
         {address + shot::sound, launch_sound, effect_parameter, bits(volume), bits(sound_pitch), bits(sound_balance),
          c});

    // The result is made signed so that a failed start can be told by its sign: 0xFFFFFFFF becomes
    // -1. It is stored before the test, and batl_allocShot and batl_deactivateShot read a negative
    // word as no trail.
    const int32_t effect =
        static_cast<int32_t>(call(rdram, ctx, slot_words::particle_effects, upfx_slot::start, {trail_effect}).v0);
    s.set_s32(shot::effect, effect);
    if (effect < 0) {
        return; // no idle trail: the shot flies without one
    }
    const uint32_t handle = static_cast<uint32_t>(effect);
    // In a variadic call floats travel as doubles, hence double_precision here and single in
    // batl_setShotColor. Position and scale take three values each and the depth takes one; the
    // end key closes the list and must stay last.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(handle)
        .signed_word(upfx_key::position)
        .double_precision(s.f32(shot::position))
        .double_precision(s.f32(shot::position + 4))
        .double_precision(s.f32(shot::position + 8))
        .signed_word(upfx_key::scale)
        .double_precision(1.0)
        .double_precision(1.0)
        .double_precision(1.0)
        .signed_word(upfx_key::primitive_depth)
        .word(1)
        .signed_word(upfx_key::end)
        .call_export(kit::guest_word(rdram, slot_words::particle_effects), upfx_slot::set_params);
    // The restart follows the parameters, so the trail begins with its position and scale already
    // set.
    call(rdram, ctx, slot_words::particle_effects, upfx_slot::restart, {handle});
}

// Takes the address of the first record as its argument. batl_allocShot and batl_updateShots find
// the records through shot_address, so the argument has to be that same place. A further call
// would allocate new display objects and overwrite the pointers to the old ones.
TRELIC_FUNC void batl_initShots(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t set = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t identity = frame.reserve(matrix_bytes);
    // One identity matrix serves all the records, so it is built once before the loop.
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {identity});
    for (uint32_t i = 0; i < shot_set::records; ++i) {
        const uint32_t address = set + i * shot::bytes;
        const kit::GuestRecord s(rdram, address);
        // The starting kind only has to be valid for the model lookup below; batl_activateShot
        // sets the model again for the kind that is launched.
        s.set_s32(shot::kind, shot_kind::mine);
        s.set_u32(shot::target, 0);
        s.set_u32(shot::owner, 0);
        // The object must be stored before batl_deactivateShot is called below, since that routine
        // clears flags on it.
        const uint32_t object = call(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0;
        s.set_u32(shot::object, object);
        call(rdram, ctx, slot_words::display_objects, dobj_slot::set_model,
             {object, shot_model(rdram, s.u32(shot::kind))});
        // The callback gets the record's address as its argument and reads the kind when the
        // object is drawn. A record reused for another kind therefore needs no new registration.
        call(rdram, ctx, slot_words::display_objects, dobj_slot::set,
             {object, static_cast<uint32_t>(dobj_key::pre_draw), module.address_of(batl_setShotColor_offset), address,
              static_cast<uint32_t>(dobj_key::end)});
        call(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, identity});
        // QUIRK: the fresh data's effect word is 0, so this stops particle effect 0 once per record.
        module.call(rdram, ctx, batl_deactivateShot_offset, {address});
        clear_handles(rdram, ctx, address);
    }
}

// Runs before a shot's object is drawn and sets the fill colour by the shot's kind, with the same
// half alpha for each kind.
TRELIC_FUNC void batl_setShotColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s(rdram, kit::Arguments(rdram, ctx).word(0));
    // Three floats per kind: a kind of value 2 starts 24 bytes into the table and reads the floats
    // at 24, 28 and 32.
    const uint32_t colour = shot_data::colours + s.u32(shot::kind) * colour_bytes;
    const kit::GuestRecord data = module.cells(rdram);
    kit::GuestCall(rdram, ctx)
        .single(data.f32(colour))
        .single(data.f32(colour + 4))
        .single(data.f32(colour + 8))
        .single(shot_alpha)
        .call_export(kit::guest_word(rdram, slot_words::graphics_manager), gmgr_slot::set_prim_fill_color_f);
}

// Returns the first free record in index order, else the live one with the least life: with lives
// 12, 4, 4 and 9 at the front and larger ones behind, index 1 is taken. The record is not marked
// as taken here, so a second call before batl_activateShot would give the same one.
TRELIC_FUNC void batl_allocShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t best = shot_address(0);
    float least_life = kit::GuestRecord(rdram, best).f32(shot::life);
    for (uint32_t i = 0; i < shot_set::records; ++i) {
        const uint32_t address = shot_address(i);
        const kit::GuestRecord s(rdram, address);
        // A free record ends the search at once, whatever its life word still holds from an
        // earlier shot.
        if (s.s32(shot::state) == shot_state::free) {
            kit::return_unsigned(ctx, address);
            return;
        }
        // Only a strictly smaller life replaces the best: the lowest index wins on equal lives.
        if (s.f32(shot::life) < least_life) {
            best = address;
            least_life = s.f32(shot::life);
        }
    }
    // The launch takes the live shot over without freeing it; its sounds play on.
    // MENDED: the trail effect of a flying shot taken over was never stopped, so it stayed taken
    // and hung where the shot had been; it fades out here, as a shot's end fades it.
    const kit::GuestRecord taken(rdram, best);
    // Handle 0 is a real effect, so the test is for zero or more. The fade has to happen here
    // because batl_activateShot overwrites the word without stopping anything.
    if (taken.s32(shot::effect) >= 0) {
        call(rdram, ctx, slot_words::particle_effects, upfx_slot::fade_out, {taken.u32(shot::effect)});
        taken.set_s32(shot::effect, -1);
    }
    kit::return_unsigned(ctx, best);
}

// Expects the caller to have filled in the kind. Life, target, owner and position are left as they
// are, so the launches may set them before or after.
TRELIC_FUNC void batl_activateShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s(rdram, address);
    s.set_s32(shot::state, shot_state::live);
    const uint32_t object = s.u32(shot::object);
    call(rdram, ctx, slot_words::display_objects, dobj_slot::set_model, {object, shot_model(rdram, s.u32(shot::kind))});
    // Any trail of the record's previous shot must have been faded out by now, or its handle is
    // lost with this write.
    s.set_s32(shot::effect, -1);
    call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags, {object, dobj_flag::drawable});
    call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags, {object, dobj_flag::queried});
    clear_handles(rdram, ctx, address);
}

// Hides the display object and frees the record but keeps the object for the next launch. Calling
// it on a record that is already free fades nothing, because the effect word is then -1.
TRELIC_FUNC void batl_deactivateShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s(rdram, address);
    s.set_s32(shot::state, shot_state::free);
    const uint32_t object = s.u32(shot::object);
    call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {object, dobj_flag::drawable});
    call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {object, dobj_flag::queried});
    if (s.s32(shot::effect) >= 0) {
        call(rdram, ctx, slot_words::particle_effects, upfx_slot::fade_out, {s.u32(shot::effect)});
        s.set_s32(shot::effect, -1);
    }
    // Emptying the handles stops nothing: an explosion started this frame plays to its end.
    clear_handles(rdram, ctx, address);
}

// The state is read as each record is reached. A shot freed earlier in the pass is skipped, and
// one made live at a higher index gets its first update in the same pass.
TRELIC_FUNC void batl_updateShots(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t i = 0; i < shot_set::records; ++i) {
        const uint32_t address = shot_address(i);
        const kit::GuestRecord s(rdram, address);
        if (s.s32(shot::state) != shot_state::live) {
            continue;
        }
        // A kind outside these three gets no update and its record stays live.
        switch (s.s32(shot::kind)) {
        case shot_kind::mine: module.call(rdram, ctx, batl_updateMine_offset, {address}); break;
        case shot_kind::homing: module.call(rdram, ctx, batl_updateHomingShot_offset, {address}); break;
        case shot_kind::straight: module.call(rdram, ctx, batl_updateStraightShot_offset, {address}); break;
        default: break;
        }
    }
}

// Differs from fire in that the record is activated before it is placed, and the mine takes only
// its position from the car.
TRELIC_FUNC void batl_dropMine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t player_address = kit::Arguments(rdram, ctx).word(0);
    const uint32_t address = module.call(rdram, ctx, batl_allocShot_offset).v0;
    const kit::GuestRecord s(rdram, address);
    s.set_s32(shot::kind, shot_kind::mine);
    s.set_u32(shot::target, 0);
    s.set_f32(shot::life, mine_life);
    s.set_u32(shot::owner, player_address);
    // The activation empties the sound handles, so it has to come before the drop sound is started
    // into one of them.
    module.call(rdram, ctx, batl_activateShot_offset, {address});
    // Drawn, but out of the collision queries: the mine tests its contacts itself.
    const uint32_t object = s.u32(shot::object);
    call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {object, dobj_flag::queried});

    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t c = frame.reserve(matrix_bytes);
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {m});
    // The offset is applied to a copy of the car's matrix so that it tilts with the car. With the
    // car at (10, 0, 20) and its axes along the world's, the mine lies at (10, -2, 20).
    call(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix,
         {car_object(rdram, player_address), 0, c});
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::translate,
         {c, bits(0.0f), bits(mine_drop_offset), bits(0.0f)});
    // Upright whatever the car's slope: only the point is the car's.
    copy_translation(rdram, m + translation, c + translation);
    call(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, m});
    copy_translation(rdram, address + shot::position, m + translation);

    // Unlike the launch sound, this one is given no matrix and no scale of its own: it plays at
    // the plain effect volume.
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_handle,
         {address + shot::sound, mine_sound, effect_parameter, bits(effect_volume(rdram, ctx)), bits(sound_pitch)});
}

// The shot starts with target 0, and its kind sends it to batl_updateHomingShot from the next
// update that reaches it.
TRELIC_FUNC void batl_fireHomingShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    fire(rdram, ctx, kit::Arguments(rdram, ctx).word(0), shot_kind::homing, shot_data::homing_launch_volume);
}

// Shares the whole launch with the homing shot; the kind alone decides its model, colour and
// update routine, and the second cell its launch volume.
TRELIC_FUNC void batl_fireStraightShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    fire(rdram, ctx, kit::Arguments(rdram, ctx).word(0), shot_kind::straight, shot_data::straight_launch_volume);
}

} // namespace battle_shots_cpp
