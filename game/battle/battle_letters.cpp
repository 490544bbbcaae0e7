// The letters' life cycle: a letter waits, is placed on a free spawn point, changes its
// kind at a fixed period while it lies on the field, is taken by a player who drives
// through it and waits again once its holder loses it. A knock-out hands the attacker a
// fresh letter of a kind it lacks; a straight shot can move one letter between players.
#include "game/battle/battle.h"
#include "game/battle/battle_calls.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace battle_letters_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dobj_key = game::engine::display_objects::set_key;
namespace dobj_flag = game::engine::display_objects::flag;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

// The slot and key numbers used below are checked when compiling, since a call through a changed
// number would land in another export.
static_assert(dobj_slot::alloc == 15 && dobj_slot::set_model == 5 && dobj_slot::set == 7);
static_assert(dobj_slot::set_joint_matrix == 9 && dobj_slot::get_joint_matrix == 10);
static_assert(dobj_slot::add_flags == 12 && dobj_slot::clear_flags == 14 && dobj_key::pre_draw == 4);
static_assert(sndm_slot::play_at_matrix == 1 && sndm_slot::get_volume_scale_a == 18 && sndm_slot::init_handle == 51);
static_assert(fmtx_slot::identity == 7 && math_slot::random == 13 && gmgr_slot::set_prim_fill_color_f == 15);

constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t translation = 12 * 4; // elements 12, 13, 14 of a row-major 4 x 4
// Three floats for each kind; the fourth component is supplied by the code that sets the colour.
constexpr uint32_t colour_bytes = 12;
// Three floats, one for each axis.
constexpr uint32_t spawn_point_bytes = 12;
constexpr uint32_t pick_up_sound = 132;
constexpr uint32_t pick_up_sound_parameter = 0x7FFA;

// The letter set lies inside the battle's state, so its address is worked out from there at each
// use.
kit::GuestRecord letters(uint8_t* rdram) {
    return module.record(rdram, state::battle + battle_state::letters);
}
// The index is not checked. Callers stay below `in_use` or `record_count`.
uint32_t letter_address(uint8_t* rdram, uint32_t index) {
    return letters(rdram).field_address(letter_set::records + index * letter::bytes);
}
uint32_t object_of(const kit::GuestRecord& l) {
    return l.u32(letter::display_object);
}
// The model does not follow the kind by itself, so a change of kind on a visible letter needs this
// call after it. The letter must already have its display object.
void set_model_of_kind(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& l) {
    const uint32_t model = module.cells(rdram).u32(state::letter_models + 4 * l.u32(letter::kind));
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_model, {object_of(l), model});
}
// Clears both flags but keeps the display object, so the letter can be shown again without a new
// allocation. State and counters are left to the caller.
void hide(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& l) {
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags,
                          {object_of(l), dobj_flag::drawable});
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags,
                          {object_of(l), dobj_flag::queried});
}
/// Whether a new letter may take spawn point `h`: not the point of the letter taken last,
/// and no managed letter on the field lies there.
bool point_free(uint8_t* rdram, int32_t h) {
    const kit::GuestRecord set = letters(rdram);
    // The set starts with 0 here, so point 0 is ruled out until a letter has been taken from some
    // other point.
    if (h == set.s32(letter_set::last_taken_point)) {
        return false;
    }
    const int32_t in_use = set.s32(letter_set::in_use);
    for (int32_t i = 0; i < in_use; ++i) {
        const kit::GuestRecord other(rdram, letter_address(rdram, static_cast<uint32_t>(i)));
        // The state has to be tested as well as the point: waiting and held letters carry point 0,
        // which is also a real point, and would otherwise block it.
        if (other.s32(letter::state) == letter_state::on_field && other.s32(letter::spawn_point) == h) {
            return false;
        }
    }
    return true;
}
/// Whether a player record holds a letter of `kind`.
bool holds_kind(uint8_t* rdram, const kit::GuestRecord& holder, int32_t kind) {
    // The score is the number of valid entries in the player's pointer list, so a player without
    // letters gets false.
    const int32_t count = holder.s32(player::score);
    for (int32_t j = 0; j < count; ++j) {
        if (kit::guest_s32(rdram, holder.u32(player::letters + 4 * static_cast<uint32_t>(j)) + letter::kind) == kind) {
            return true;
        }
    }
    return false;
}
// Writes the pointer behind the last valid entry and then raises the count. Room in the list is
// not checked; both callers in this file first make sure that the holder lacks the kind.
void append_held(const kit::GuestRecord& holder, uint32_t letter_pointer) {
    const int32_t count = holder.s32(player::score);
    holder.set_u32(player::letters + 4 * static_cast<uint32_t>(count), letter_pointer);
    holder.set_s32(player::score, count + 1);
}

// Fills the letter set given as argument and leaves every record waiting and hidden with a display
// object of its own. The functions called from here find the set through the battle's state, so
// the argument has to be that same set.
TRELIC_FUNC void batl_createLetters(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord set(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    set.set_s32(letter_set::target, 6);
    set.set_s32(letter_set::in_use, 24);
    // Both counters must be zero before the loop, because queueing each record below raises the
    // waiting count by one.
    set.set_s32(letter_set::waiting, 0);
    set.set_s32(letter_set::on_field, 0);
    set.set_f32(letter_set::respawn_delay, 10.0f);
    const kit::GuestRecord choices(rdram, globals::options);
    const uint32_t limit_choice = choices.u32(options::letter_limit);
    // Choice 0 means one letter fewer than there are players, so four players get three on the
    // field. Other choices index the table of limits.
    set.set_s32(letter_set::field_limit, limit_choice != 0
                                             ? s.s32(state::letter_limits + 4 * limit_choice)
                                             : s.s32(state::battle + battle_state::player_count) - 1);
    set.set_f32(letter_set::kind_period, s.f32(state::letter_cycle_periods + 4 * choices.u32(options::letter_cycle)));
    set.set_s32(letter_set::last_taken_point, 0);
    for (uint32_t i = 0; i < letter_set::record_count; ++i) {
        const uint32_t address = set.field_address(letter_set::records + i * letter::bytes);
        const kit::GuestRecord l(rdram, address);
        l.set_s32(letter::spawn_point, 0);
        // Kinds are dealt in turn: with a target of 6, records 0 to 5 get kinds 0 to 5 and record
        // 7 gets kind 1. This first kind lasts until the record is spawned, which draws a new one.
        l.set_s32(letter::kind, static_cast<int32_t>(i) % set.s32(letter_set::target));
        l.set_u32(letter::display_object,
                  kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0);
        set_model_of_kind(rdram, ctx, l);
        // Registers the colour function to run before the letter is drawn, with the record's
        // address as its argument. The record therefore has to stay where it is as long as the
        // display object uses it.
        kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set,
                              {object_of(l), static_cast<uint32_t>(dobj_key::pre_draw),
                               module.address_of(batl_setLetterColor_offset), address,
                               static_cast<uint32_t>(dobj_key::end)});
        // Queueing hides the letter, so it needs the display object allocated above. It also
        // writes the full respawn delay into the timer, which is why the shorter first wait can
        // only be set afterwards.
        module.call(rdram, ctx, batl_queueLetterRespawn_offset, {address});
        // The first placement comes half a second after the start, not after the respawn delay.
        l.set_f32(letter::timer, 0.5f);
        // The sound handle inside the record is prepared here, before `batl_takeLetter` plays the
        // pick-up sound on it.
        kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle, {address + letter::sound});
    }
}

// Advances the letters by one frame: those on the field change kind when their timer runs out, and
// waiting ones are spawned as long as the field has room.
TRELIC_FUNC void batl_updateLetters(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord set = letters(rdram);
    // Two points stay free of letters on the field, so that a spawn always finds one that
    // is neither occupied nor the point taken last.
    const int32_t points = module.cells(rdram).s32(state::battle + battle_state::letter_spawn_count);
    // The lowered limit is written back and stays. Ten points allow at most eight letters; with
    // one point the result would be -1 and is held at 0, so nothing is spawned from here.
    if (set.s32(letter_set::field_limit) > points - 2) {
        set.set_s32(letter_set::field_limit, points - 2 < 0 ? 0 : points - 2);
    }
    const float frame_time = kit::guest_f32(rdram, globals::frame_time);
    for (int32_t i = 0; i < set.s32(letter_set::in_use); ++i) {
        const uint32_t address = letter_address(rdram, static_cast<uint32_t>(i));
        const kit::GuestRecord l(rdram, address);
        switch (l.s32(letter::state)) {
        case letter_state::on_field:
            if (l.f32(letter::timer) > 0.0f) {
                l.set_f32(letter::timer, l.f32(letter::timer) - frame_time);
            } else {
                // Kinds run in a circle: with a target of 6, kind 5 is followed by 0. The model is
                // changed here, while the colour follows by itself because it is looked up from
                // the kind at drawing time.
                const int32_t next = l.s32(letter::kind) + 1;
                l.set_s32(letter::kind, next >= set.s32(letter_set::target) ? 0 : next);
                l.set_f32(letter::timer, set.f32(letter_set::kind_period));
                set_model_of_kind(rdram, ctx, l);
            }
            break;
        case letter_state::waiting:
            // A spawn raises `on_field` at once, so the letters later in this loop already see the
            // new count. With a limit of 3 and all timers run out, three letters spawn and the
            // rest wait. While the field is full, the waiting timers stand still.
            if (set.s32(letter_set::on_field) < set.s32(letter_set::field_limit)) {
                if (l.f32(letter::timer) > 0.0f) {
                    l.set_f32(letter::timer, l.f32(letter::timer) - frame_time);
                } else {
                    // The answer can be ignored: a letter that found no point is still waiting
                    // with its timer run out, and is tried again in the next frame.
                    module.call(rdram, ctx, batl_spawnLetter_offset, {address});
                }
            }
            break;
        // A held letter is left alone; its timer does not run until it has been queued again.
        default: break;
        }
    }
}

// Answers 1 when the letter was placed, 0 when no spawn point could take it.
TRELIC_FUNC void batl_spawnLetter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord l(rdram, address);
    const kit::GuestRecord set = letters(rdram);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t points = s.s32(state::battle + battle_state::letter_spawn_count);
    // MENDED: with no point free of letters and other than the one taken last (an arena of
    // fewer than two points, where a knock-out's award still places a letter), the search
    // below never ended.
    bool any_free = false;
    for (int32_t h = 0; h < points && !any_free; ++h) {
        any_free = point_free(rdram, h);
    }
    // This return comes before anything is changed, so after an answer of 0 the letter is still
    // waiting and the counters still match.
    if (!any_free) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    int32_t h = 0;
    // Draws points at random until one is free. The check above has found at least one, so there
    // is something for the search to hit.
    do {
        h = random_choice(rdram, ctx, s.s32(state::battle + battle_state::letter_spawn_count));
    } while (!point_free(rdram, h));
    // Moves the letter from one counter to the other, so it must have been waiting. Both callers
    // pass only waiting letters.
    set.set_s32(letter_set::waiting, set.s32(letter_set::waiting) - 1);
    set.set_s32(letter_set::on_field, set.s32(letter_set::on_field) + 1);
    l.set_s32(letter::spawn_point, h);
    // The kind is drawn afresh, whatever the record had before, and the model is set to match
    // before the letter becomes drawable.
    l.set_s32(letter::kind, random_choice(rdram, ctx, set.s32(letter_set::target)));
    set_model_of_kind(rdram, ctx, l);
    l.set_s32(letter::state, letter_state::on_field);
    l.set_f32(letter::timer, set.f32(letter_set::kind_period));

    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t matrix = frame.reserve(matrix_bytes, 8);
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {matrix});
    // Points are packed 12 bytes apart, so point 3 starts 36 bytes into the table.
    const uint32_t point = s.field_address(state::battle + battle_state::letter_spawns) +
                           static_cast<uint32_t>(h) * spawn_point_bytes;
    // Copies the three coordinates as raw words, which keeps the float bits as they are.
    for (uint32_t axis = 0; axis < 3; ++axis) {
        kit::guest_word(rdram, matrix + translation + 4 * axis) = kit::guest_word(rdram, point + 4 * axis);
    }
    // The letter is moved first and made drawable after, so it does not show at its previous
    // place.
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix,
                          {object_of(l), 0, matrix});
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags,
                          {object_of(l), dobj_flag::drawable});
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags,
                          {object_of(l), dobj_flag::queried});
    kit::return_unsigned(ctx, 1);
}

// Makes a letter wait for its next spawn. Only the waiting count is raised: `on_field` was already
// lowered when the letter was taken, and the holder's list is not touched, so the caller has to
// drop the pointer from it.
TRELIC_FUNC void batl_queueLetterRespawn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord l(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord set = letters(rdram);
    l.set_s32(letter::spawn_point, 0);
    l.set_s32(letter::state, letter_state::waiting);
    l.set_f32(letter::timer, set.f32(letter_set::respawn_delay));
    set.set_s32(letter_set::waiting, set.s32(letter_set::waiting) + 1);
    hide(rdram, ctx, l);
}

// Turns a letter on the field into a held one, with its sound. It does not know the player: adding
// the letter to a holder's list is the caller's part, as `batl_awardLetter` does.
TRELIC_FUNC void batl_takeLetter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord l(rdram, address);
    const kit::GuestRecord set = letters(rdram);
    // The point must be saved before the next line clears it; `point_free` uses it to keep the
    // next letter from appearing at the same place.
    set.set_s32(letter_set::last_taken_point, l.s32(letter::spawn_point));
    l.set_s32(letter::spawn_point, 0);
    l.set_s32(letter::state, letter_state::held);
    l.set_f32(letter::timer, set.f32(letter_set::respawn_delay));
    set.set_s32(letter_set::on_field, set.s32(letter_set::on_field) - 1);

    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t matrix = frame.reserve(matrix_bytes, 8);
    // The letter's own matrix gives the place the pick-up sound is played from.
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix,
                          {object_of(l), 0, matrix});
    const float volume =
        kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
    kit::GuestCall(rdram, ctx)
        .word(address + letter::sound)
        .word(pick_up_sound)
        .word(pick_up_sound_parameter)
        .single(volume)
        .single(1.0f)
        .single(0.0f)
        .word(matrix)
        .call_export(kit::guest_word(rdram, slot_words::sound_manager), sndm_slot::play_at_matrix);
    hide(rdram, ctx, l);
}

// Runs before a letter is drawn, with the address of its record. Kind 2 reads its three floats 24
// bytes into the colour table, and the fourth component is always 1.
TRELIC_FUNC void batl_setLetterColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord l(rdram, kit::Arguments(rdram, ctx).word(0));
    const uint32_t colour = letter_colours + l.u32(letter::kind) * colour_bytes;
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestCall(rdram, ctx)
        .single(s.f32(colour))
        .single(s.f32(colour + 4))
        .single(s.f32(colour + 8))
        .single(1.0f)
        .call_export(kit::guest_word(rdram, slot_words::graphics_manager), gmgr_slot::set_prim_fill_color_f);
}

// Gives the attacker a letter by spawning a waiting record and taking it in the same call. The
// counters stay right this way: waiting falls by one, and `on_field` goes up and down again. The
// field limit is not consulted.
TRELIC_FUNC void batl_awardLetter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord attacker(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord set = letters(rdram);
    // Every record counts here, not only those in use.
    uint32_t address = 0;
    for (uint32_t i = 0; i < letter_set::record_count && address == 0; ++i) {
        if (kit::guest_s32(rdram, letter_address(rdram, i) + letter::state) == letter_state::waiting) {
            address = letter_address(rdram, i);
        }
    }
    // With every record on the field or held there is nothing to hand out, and the attacker gets
    // no letter.
    if (address == 0) {
        return;
    }
    // No point could take the letter: the knock-out awards nothing.
    if (module.call(rdram, ctx, batl_spawnLetter_offset, {address}).v0 == 0) {
        return;
    }
    // Taking it at once also plays the pick-up sound at the chosen spawn point and records that
    // point as the last one taken.
    module.call(rdram, ctx, batl_takeLetter_offset, {address});
    const int32_t target = set.s32(letter_set::target);
    int32_t kind = 0;
    // Finds the lowest kind the attacker lacks: one that holds 0, 1 and 3 is given 2.
    while (kind < target && holds_kind(rdram, attacker, kind)) {
        ++kind;
    }
    if (kind == target) {
        // QUIRK: an attacker holding every kind leaves the record held by nobody; it never
        // comes back to the field.
        return;
    }
    // The model stays that of the spawn's kind: the letter is hidden while held.
    kit::GuestRecord(rdram, address).set_s32(letter::kind, kind);
    append_held(attacker, address);
}

// Moves one letter from the victim (second argument) to the taker (first) and answers 1, or 0 when
// none was moved. The record stays held throughout, so the set's counters need no change.
TRELIC_FUNC void batl_stealLetter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord taker(rdram, args.word(0));
    const kit::GuestRecord victim(rdram, args.word(1));
    const int32_t count = victim.s32(player::score);
    // A victim without letters, or one whose charge is above zero, loses nothing.
    if (count == 0 || victim.f32(player::charge) > 0.0f) {
        kit::return_signed(ctx, 0);
        return;
    }
    for (int32_t j = 0; j < count; ++j) {
        const uint32_t entry = player::letters + 4 * static_cast<uint32_t>(j);
        const uint32_t stolen = victim.u32(entry);
        // The first letter in the victim's list whose kind the taker lacks is the one that moves,
        // so the taker does not gain a second of a kind.
        if (!holds_kind(rdram, taker, kit::guest_s32(rdram, stolen + letter::kind))) {
            append_held(taker, stolen);
            // The last entry fills the gap, which keeps the list dense but not in order: losing
            // the first of A, B, C leaves C, B. If the stolen letter was the last, the entry is
            // written onto itself and drops out with the lower count.
            victim.set_u32(entry, victim.u32(player::letters + 4 * static_cast<uint32_t>(count - 1)));
            victim.set_s32(player::score, count - 1);
            kit::return_signed(ctx, 1);
            return;
        }
    }
    // Reached when the taker already holds every kind the victim has.
    kit::return_signed(ctx, 0);
}

} // namespace battle_letters_cpp
