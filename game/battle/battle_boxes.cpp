// The weapon boxes' life: twenty records made once per battle, of which the first ones in
// use lie on the box spawn points up to a limit, each free box waiting out its delay before
// it is placed on a point nobody picked last with a newly drawn kind; a picked-up box is
// held until its weapon is spent, and an instant box on the ground changes its variant.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/battle/battle.h"
#include "game/battle/battle_calls.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace battle_boxes_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dobj_flag = game::engine::display_objects::flag;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// The calls below go by slot number, so a renumbered slot table would make them reach a different
// routine. These checks turn such a change into a compile error.
static_assert(dobj_slot::alloc == 15 && dobj_slot::set_model == 5 && dobj_slot::add_flags == 12 &&
              dobj_slot::clear_flags == 14 && dobj_slot::set_joint_matrix == 9 && dobj_slot::get_joint_matrix == 10);
static_assert(fmtx_slot::identity == 7 && math_slot::random == 13);
static_assert(sndm_slot::init_handle == 51 && sndm_slot::stop_handle == 28 && sndm_slot::play_at_matrix == 1 &&
              sndm_slot::play_handle == 2 && sndm_slot::get_volume_scale_a == 18 &&
              sndm_slot::get_volume_scale_b == 19);

// The count of records that are managed, not of records made: batl_initBoxes sets up all of them,
// while batl_updateBoxes and any_on_ground walk only the first 16.
constexpr int32_t boxes_in_use = 16;
constexpr float respawn_delay = 10.0f;
constexpr int32_t ground_limit = 12;
constexpr float variant_period = 10.0f;
constexpr float first_wait = 0.5f; // the first placement comes half a second after the start
constexpr int32_t no_boxes_choice = 8;
constexpr int32_t instant_box_choice = 6;
constexpr int32_t variant_steps_mode = 0;
constexpr int32_t second_variant_mode = 2;
constexpr int32_t no_instant_boxes_mode = 3;
constexpr int32_t second_variant = 2;
constexpr uint32_t pickup_sound = 77;
constexpr uint32_t loud_pickup_sound = 106;
constexpr uint32_t pickup_parameter = 0x7FF5;
constexpr uint32_t cue_parameter = 0x7FEB;
constexpr float cue_pitch = 0.5f;
constexpr uint32_t first_variant_cues[2] = {134, 172};
// Indexed directly by the option, so entry 0 is only filler: choice 4 gives kind 4, choice 5 gives
// kind 6 and choice 6 gives kind 3.
constexpr uint32_t second_variant_cues[2] = {173, 174};
/// The kind `boxChoice` 1..7 puts in place of a drawn kind other than the instant box.
constexpr int32_t chosen_kind[8] = {-1, 0, 1, 2, 4, 6, 3, 5};

// Sound parameters travel as 32-bit words, so a float is handed over by its bit pattern; a plain
// conversion would turn 0.5 into 0.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

kit::GuestRecord box_set(uint8_t* rdram) {
    return module.record(rdram, state::battle + battle_state::boxes);
}
kit::GuestRecord battle_record(uint8_t* rdram) {
    return module.record(rdram, state::battle);
}
int32_t option(uint8_t* rdram, uint32_t field) {
    return kit::guest_s32(rdram, globals::options + field);
}
// The index is not checked here. Callers keep it at zero or above and below the in-use count,
// which must not exceed the number of records.
uint32_t box_address(uint8_t* rdram, int32_t index) {
    return box_set(rdram).field_address(box_set::boxes + static_cast<uint32_t>(index) * weapon_box::bytes);
}

kit::CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                     std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}
void set_model(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t model) {
    call(rdram, ctx, slot_words::display_objects, dobj_slot::set_model, {object, model});
}
void clear_handle(uint8_t* rdram, trelic_context* ctx, uint32_t handle) {
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle, {handle});
}
/// Not drawn, and out of the collision queries.
void hide(uint8_t* rdram, trelic_context* ctx, uint32_t object) {
    call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {object, dobj_flag::drawable});
    call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {object, dobj_flag::queried});
}

/// Whether a managed box lies on the ground and satisfies `test`.
template <typename Test>
bool any_on_ground(uint8_t* rdram, Test test) {
    // The state is tested before `test` runs, because free and held boxes still carry a kind and a
    // point of 0 that must not count as occupying anything.
    const int32_t in_use = box_set(rdram).s32(box_set::in_use);
    for (int32_t i = 0; i < in_use; ++i) {
        const kit::GuestRecord other(rdram, box_address(rdram, i));
        if (other.s32(weapon_box::state) == box_state::on_ground && test(other)) {
            return true;
        }
    }
    return false;
}

// Sets the shared values first and the records after them, since batl_freeBox, called for each
// record, reads the respawn delay. That routine finds the set through the battle state and not
// through this argument, so the argument has to be the battle's own set.
TRELIC_FUNC void batl_initBoxes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord set(rdram, kit::Arguments(rdram, ctx).word(0));
    set.set_s32(box_set::in_use, boxes_in_use);
    // Starts at zero because batl_freeBox adds one for each record in the loop below.
    set.set_s32(box_set::free_boxes, 0);
    set.set_f32(box_set::respawn_delay, respawn_delay);
    set.set_s32(box_set::on_ground, 0);
    const int32_t choice = option(rdram, options::box_choice);
    // A limit of zero is how boxes are switched off: the records are still made, but
    // batl_updateBoxes then never gets as far as placing one. Choosing instant boxes only while
    // instant boxes are disabled leaves nothing to place, so it counts as none too.
    const bool none = choice == no_boxes_choice ||
                      (choice == instant_box_choice && option(rdram, options::instant_box_mode) == no_instant_boxes_mode);
    set.set_s32(box_set::ground_limit, none ? 0 : ground_limit);
    set.set_f32(box_set::variant_period, variant_period);
    set.set_s32(box_set::last_picked_point, 0);
    const kit::GuestRecord data = module.cells(rdram);
    for (uint32_t i = 0; i < box_set::records; ++i) {
        const uint32_t address = set.field_address(box_set::boxes + i * weapon_box::bytes);
        const kit::GuestRecord box(rdram, address);
        // The kinds are dealt out in turn just to give each object a model to start with;
        // batl_spawnBox draws the real kind and sets the model again.
        const uint32_t kind = i % box_kind::count;
        box.set_u32(weapon_box::kind, kind);
        box.set_s32(weapon_box::variant, 0);
        box.set_s32(weapon_box::point, 0);
        const uint32_t object = call(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0;
        box.set_u32(weapon_box::object, object);
        set_model(rdram, ctx, object, data.u32(box_data::box_models + 4 * kind));
        // Needs the object stored above, because freeing a box also hides its object.
        module.call(rdram, ctx, batl_freeBox_offset, {address});
        clear_handle(rdram, ctx, address + weapon_box::pickup_sound);
        clear_handle(rdram, ctx, address + weapon_box::cue_sound);
        // Must follow batl_freeBox, which has just set the timer to the full respawn delay of 10
        // seconds.
        box.set_f32(weapon_box::timer, first_wait);
    }
}

// Runs once over the managed boxes per call. Held boxes match neither branch and are left alone
// until batl_freeBox makes them free again.
TRELIC_FUNC void batl_updateBoxes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord set = box_set(rdram);
    // Two points stay open at least, so that the placement always finds one besides the point
    // picked last.
    const int32_t room = battle_record(rdram).s32(battle_state::box_spawn_count) - 2;
    // The limit is only ever lowered. With 5 spawn points room is 3, so a placement happens with
    // at most 2 boxes lying; taking off the point picked last as well leaves at least 2 of the 5
    // to find. With 2 points or fewer the limit becomes 0 and nothing is placed.
    if (room < set.s32(box_set::ground_limit)) {
        set.set_s32(box_set::ground_limit, std::max(room, 0));
    }
    const float frame_time = kit::guest_f32(rdram, globals::frame_time);
    const kit::GuestRecord data = module.cells(rdram);
    for (int32_t i = 0; i < set.s32(box_set::in_use); ++i) {
        const uint32_t address = box_address(rdram, i);
        const kit::GuestRecord box(rdram, address);
        const int32_t box_state_now = box.s32(weapon_box::state);
        if (box_state_now == box_state::on_ground) {
            // The timer is tested before it is reduced, so the step that brings it to zero or
            // below does nothing else, and the change comes on the next update.
            if (box.f32(weapon_box::timer) > 0.0f) {
                box.set_f32(weapon_box::timer, box.f32(weapon_box::timer) - frame_time);
                continue;
            }
            // Restarted for every kind of box, though only an instant box in the stepping mode
            // goes on to change.
            box.set_f32(weapon_box::timer, set.f32(box_set::variant_period));
            if (box.s32(weapon_box::kind) == box_kind::instant &&
                option(rdram, options::instant_box_mode) == variant_steps_mode) {
                // Swaps between 0 and 2; the value also indexes the model table, so entry 1 is not
                // used here.
                const int32_t variant = box.s32(weapon_box::variant) == 0 ? second_variant : 0;
                box.set_s32(weapon_box::variant, variant);
                set_model(rdram, ctx, box.u32(weapon_box::object),
                          data.u32(box_data::instant_box_models + 4 * static_cast<uint32_t>(variant)));
                // The new model's nodes have no placement yet.
                module.call(rdram, ctx, batl_placeBox_offset, {address});
            }
        } else if (box_state_now == box_state::free) {
            // The count is read afresh for each box, as batl_spawnBox raises it during this loop.
            // While the ground is full, a free box's timer stands still. With a limit of 12, the
            // 16 boxes run out their first wait together, 12 are placed in one pass and 4 stay
            // expired, so the next pickup is followed by a placement on the next update without a
            // further delay.
            if (set.s32(box_set::on_ground) >= set.s32(box_set::ground_limit)) {
                continue;
            }
            if (box.f32(weapon_box::timer) > 0.0f) {
                box.set_f32(weapon_box::timer, box.f32(weapon_box::timer) - frame_time);
            } else {
                module.call(rdram, ctx, batl_spawnBox_offset, {address});
            }
        }
    }
}

// Expects a free box and a ground count below the limit, both checked by batl_updateBoxes. The box
// keeps its free state through both ground searches, so its own old point and kind cannot match;
// it is marked as on the ground only after they are done.
TRELIC_FUNC void batl_spawnBox(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord box(rdram, address);
    const kit::GuestRecord set = box_set(rdram);
    // QUIRK: the search has no way out of its own; the ground limit keeps two points open.
    int32_t point = 0;
    do {
        point = random_choice(rdram, ctx, battle_record(rdram).s32(battle_state::box_spawn_count));
    } while (point == set.s32(box_set::last_picked_point) ||
             any_on_ground(rdram, [&](const kit::GuestRecord& other) { return other.s32(weapon_box::point) == point; }));
    set.set_s32(box_set::free_boxes, set.s32(box_set::free_boxes) - 1);
    set.set_s32(box_set::on_ground, set.s32(box_set::on_ground) + 1);
    box.set_s32(weapon_box::point, point);

    // Only one box of kind 6 lies on the ground at a time.
    const bool single_lies = any_on_ground(
        rdram, [](const kit::GuestRecord& other) { return other.s32(weapon_box::kind) == box_kind::single; });
    // Passing the single kind's own number as the count leaves that kind out of the draw, which
    // relies on it being the last one.
    const int32_t kinds = single_lies ? box_kind::single : box_kind::count;
    const int32_t mode = option(rdram, options::instant_box_mode);
    int32_t kind = random_choice(rdram, ctx, kinds);
    // Drawn again before the box choice is applied, so a disabled instant box is replaced by a
    // fresh draw and not by a fixed kind.
    while (kind == box_kind::instant && mode == no_instant_boxes_mode) {
        kind = random_choice(rdram, ctx, kinds);
    }
    const int32_t choice = option(rdram, options::box_choice);
    // A drawn instant box is kept whatever the choice, so instant boxes still turn up among the
    // chosen kind unless their mode disables them.
    if (kind != box_kind::instant && choice >= 1 && choice <= 7) {
        kind = chosen_kind[choice];
    }
    box.set_s32(weapon_box::kind, kind);
    // Mode 2 holds instant boxes at variant 2; in other modes they start at 0, and only mode 0
    // changes them later. Other kinds store the value too, but their model does not depend on it.
    const int32_t variant = mode == second_variant_mode ? second_variant : 0;
    box.set_s32(weapon_box::variant, variant);
    const kit::GuestRecord data = module.cells(rdram);
    set_model(rdram, ctx, box.u32(weapon_box::object),
              kind == box_kind::instant ? data.u32(box_data::instant_box_models + 4 * static_cast<uint32_t>(variant))
                                        : data.u32(box_data::box_models + 4 * static_cast<uint32_t>(kind)));
    box.set_s32(weapon_box::state, box_state::on_ground);
    box.set_f32(weapon_box::timer, set.f32(box_set::variant_period));
    clear_handle(rdram, ctx, address + weapon_box::pickup_sound);
    clear_handle(rdram, ctx, address + weapon_box::cue_sound);
    // Comes last because it reads the point and the object set up above, and the new model has to
    // be in place before its joint matrix is written.
    module.call(rdram, ctx, batl_placeBox_offset, {address});
}

// Moves the object to the spawn point stored in the box and makes it visible and pickable by
// queries. It changes neither state nor counts, so batl_updateBoxes can also use it after swapping
// a model.
TRELIC_FUNC void batl_placeBox(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord box(rdram, kit::Arguments(rdram, ctx).word(0));
    kit::GuestStackFrame frame(ctx, 64);
    // Room for one 4 by 4 matrix of floats, 16 words of 4 bytes.
    const uint32_t m = frame.reserve(64);
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {m});
    // A spawn point is three 4-byte words, so point 3 begins 36 bytes into the table.
    const uint32_t spawn = battle_record(rdram).field_address(battle_state::box_spawns + 12 * box.u32(weapon_box::point));
    for (uint32_t k = 0; k < 3; ++k) {
        // Words 12 to 14 hold the matrix's translation; the rest stays identity, so the box is
        // neither turned nor scaled. The words are copied as they are, without a float conversion.
        kit::guest_word(rdram, m + 4 * (12 + k)) = kit::guest_word(rdram, spawn + 4 * k);
    }
    const uint32_t object = box.u32(weapon_box::object);
    call(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, m});
    call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags, {object, dobj_flag::drawable});
    call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags, {object, dobj_flag::queried});
}

// Leaves the on-ground count alone, since batl_pickUpBox has already lowered it for a box that was
// held.
TRELIC_FUNC void batl_freeBox(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord box(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord set = box_set(rdram);
    box.set_s32(weapon_box::point, 0);
    box.set_s32(weapon_box::state, box_state::free);
    // The wait begins here, when the box becomes free, so the time it spent held does not shorten
    // it.
    box.set_f32(weapon_box::timer, set.f32(box_set::respawn_delay));
    // QUIRK: counted again for a box that is free already; the count is never tested.
    set.set_s32(box_set::free_boxes, set.s32(box_set::free_boxes) + 1);
    hide(rdram, ctx, box.u32(weapon_box::object));
}

TRELIC_FUNC void batl_pickUpBox(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t picker = args.word(1);
    const kit::GuestRecord box(rdram, address);
    const kit::GuestRecord set = box_set(rdram);
    // Saved before the point is cleared, so that batl_spawnBox can avoid the spot just emptied.
    // Only the latest pickup is remembered; an earlier one's point is open again.
    set.set_s32(box_set::last_picked_point, box.s32(weapon_box::point));
    box.set_s32(weapon_box::point, 0);
    box.set_s32(weapon_box::state, box_state::held);
    box.set_f32(weapon_box::timer, set.f32(box_set::respawn_delay));
    // Pairs with the increase in batl_spawnBox and opens a place for a waiting free box.
    set.set_s32(box_set::on_ground, set.s32(box_set::on_ground) - 1);

    const uint32_t object = box.u32(weapon_box::object);
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    // The sound is played at the box's own position, taken from its joint 0.
    call(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix, {object, 0, m});
    const uint32_t sound = address + weapon_box::pickup_sound;
    // The handle may still belong to an earlier sound of this record, so it is stopped before
    // being cleared and used again.
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle, {sound});
    clear_handle(rdram, ctx, sound);
    const bool loud = box.s32(weapon_box::kind) == box_kind::loud;
    const float scale = module.cells(rdram).f32(loud ? box_data::loud_pickup_volume : box_data::pickup_volume);
    const float volume = scale * call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_at_matrix,
         {sound, loud ? loud_pickup_sound : pickup_sound, pickup_parameter, bits(volume), bits(1.0f), bits(0.0f), m});
    if (box.s32(weapon_box::kind) == box_kind::instant) {
        // QUIRK: the pickup check plays the cue again when it applies the box, which stops this one.
        module.call(rdram, ctx, batl_playInstantBoxCue_offset, {address});
    }
    module.call(rdram, ctx, batl_burstBoxDebris_offset, {address, picker});
    hide(rdram, ctx, object);
}

// Stops the previous cue before looking at the variant, so a variant other than 0 or 2 ends in
// silence and not in the old cue playing on.
TRELIC_FUNC void batl_playInstantBoxCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const uint32_t sound = address + weapon_box::cue_sound;
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle, {sound});
    clear_handle(rdram, ctx, sound);
    const int32_t variant = kit::GuestRecord(rdram, address).s32(weapon_box::variant);
    const uint32_t* cues = variant == 0 ? first_variant_cues : variant == second_variant ? second_variant_cues : nullptr;
    if (cues == nullptr) {
        return;
    }
    // Each variant has two cues and one is drawn at random; the draw indexes the table directly,
    // so its count must match the table's size.
    const uint32_t cue = cues[random_choice(rdram, ctx, 2)];
    const float volume = call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
    call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_handle,
         {sound, cue, cue_parameter, bits(volume), bits(cue_pitch)});
}

} // namespace battle_boxes_cpp
