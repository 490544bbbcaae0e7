// The triggers' frame: every animated object waiting for its trigger is asked whether
// it has fired (a player's car inside its circle, or the race past its distance), and
// every running one steps its animation, fires its particle effect once a pass, is
// posed and brings its sound and rigid bodies along.
#include "game/effects/particle_effects.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/joint_animation.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/module_directory.h"
#include "game/tracks/triggers.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace triggers_update_cpp {

using namespace game::tracks::triggers;
namespace kit = game::kit;
namespace globals = game::main_segment::game_globals;
namespace dobj_slot = game::engine::display_objects::slot;
namespace janm_slot = game::engine::joint_animation::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace player = game::vehicle::player;
namespace vehicle = game::vehicle::car_motion::vehicle;

constexpr uint32_t matrix_bytes = 64;
// Float 12 of the matrix, the x of its translation; y and z follow at +4 and +8.
constexpr uint32_t translation = 0x30;
// The starting value for the search of the leading distance. It is also the answer when no player
// has a record, and a threshold of 0 or more does not fire on it.
constexpr float no_lead = -32000.0f;
/// f32 in the game globals: the race's leading distance, kept by the race module.
constexpr uint32_t leading_distance = globals::record + 0xE8;

int32_t players(uint8_t* rdram) {
    return static_cast<int32_t>(kit::guest_word(rdram, globals::record + globals::players));
}

// Asks the player module for the record of one channel. The answer can be 0, and both loops below
// skip such a player.
uint32_t player_record(uint8_t* rdram, trelic_context* ctx, uint32_t player_module, int32_t index) {
    return kit::GuestCall::call_with_words(rdram, ctx, kit::export_slot(rdram, player_module, player::slot::player_of_channel),
                                           {static_cast<uint32_t>(index)})
        .v0;
}

// Measures the distance from each player's display object to the circle's centre and stops at the
// first one inside.
bool a_car_is_inside(uint8_t* rdram, trelic_context* ctx, uint32_t player_module, uint32_t circle) {
    const kit::GuestRecord c(rdram, circle);
    const float radius = c.f32(trigger_circle::radius);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    // One matrix serves the whole loop; each player's joint matrix overwrites the one before.
    const uint32_t m = frame.reserve(matrix_bytes);
    for (int32_t i = 0; i < players(rdram); ++i) {
        const uint32_t record = player_record(rdram, ctx, player_module, i);
        if (record == 0) {
            continue;
        }
        const uint32_t object = kit::guest_word(rdram, record + player::record::display_object);
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix, {object, 0, m});
        const float dx = kit::guest_f32(rdram, m + translation) - c.f32(trigger_circle::centre);
        const float dy = kit::guest_f32(rdram, m + translation + 4) - c.f32(trigger_circle::centre + 4);
        const float dz = kit::guest_f32(rdram, m + translation + 8) - c.f32(trigger_circle::centre + 8);
        // Comparing squares saves the root. All three axes count, so the circle is in effect a
        // sphere, and its edge is outside: with radius 5, offsets 3, 4, 0 give 25, which is not
        // below 25.
        if (dx * dx + dy * dy + dz * dz < radius * radius) {
            return true;
        }
    }
    return false;
}

// The largest track distance among the players. With no player module there are no records to ask
// for, so the distance stored in the game globals answers instead.
float race_lead(uint8_t* rdram, trelic_context* ctx, uint32_t player_module) {
    if (player_module == 0) {
        return kit::guest_f32(rdram, leading_distance);
    }
    float lead = no_lead;
    for (int32_t i = 0; i < players(rdram); ++i) {
        const uint32_t record = player_record(rdram, ctx, player_module, i);
        if (record == 0) {
            continue; // MENDED: a missing player's record was read at address 0.
        }
        // The first word of a player's record is the address of the vehicle record that holds the
        // distance, hence the two reads.
        const float distance = kit::guest_f32(rdram, kit::guest_word(rdram, record) + vehicle::track_distance);
        lead = distance > lead ? distance : lead;
    }
    return lead;
}

// Only answers the question and changes nothing in the object; what a positive answer leads to is
// decided by trig_checkTrigger and trig_update.
bool fired(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& obj) {
    // Looked up by tag at each call. A zero answer makes player_near false, while race_distance
    // falls back on the stored distance.
    const uint32_t player_module =
        kit::GuestCall(rdram, ctx).word(kit::four_cc("plyr")).call(game::main_segment::qzModuleGet_address).v0;
    switch (obj.u8(trig_object::trigger_mode)) {
    case trigger_mode::player_near:
        // In this mode the parameter is the address of a circle record; in the race mode the same
        // word is a plain number.
        return player_module != 0 && a_car_is_inside(rdram, ctx, player_module, obj.u32(trig_object::trigger_param));
    case trigger_mode::race_distance: {
        // QUIRK: the threshold reads as unsigned, so one stored as -1 never fires.
        const float threshold = static_cast<float>(obj.u32(trig_object::trigger_param));
        // The parameter counts in units of the distance_unit cell, and the race must be strictly
        // past it: with a parameter of 300 and a unit of 0.5, a lead of 150 does not fire and 151
        // does.
        return threshold * module.cells(rdram).f32(state::distance_unit) < race_lead(rdram, ctx, player_module);
    }
    default:
        return false;
    }
}

/// Whether the pass from `previous` to `now` crossed the effect's time, a wrap included.
bool effect_due(const kit::GuestRecord& obj, float previous, float now) {
    // A negative effect means there is none, and only a direction of 1 counts, so an animation
    // playing the other way fires no effect.
    if (obj.s32(trig_object::effect) < 0 || obj.s16(trig_object::direction) != 1) {
        return false;
    }
    const float at = obj.f32(trig_object::effect_time);
    // The start of the step counts and its end does not, so two steps that meet at the effect's
    // time do not both fire. For a time of 0.3, the step 0.2 to 0.3 is silent and 0.3 to 0.4
    // fires.
    if (previous <= at && at < now) {
        return true;
    }
    // A time that went down means the animation wrapped, and the step covers both ends of the
    // range. From 0.9 to 0.1, effects at 0.95 and 0.05 fire and one at 0.5 does not.
    return previous > now && (at < now || at > previous);
}

// Returns 1 only when the caller has to show the object and set it running. For a re-armed object
// it sets the state itself and returns 0, so a 0 does not mean that the trigger stayed quiet.
TRELIC_FUNC void trig_checkTrigger(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord obj(rdram, kit::Arguments(rdram, ctx).word(0));
    bool answer = fired(rdram, ctx, obj);
    if (answer && obj.s16(trig_object::state) == phase_state::rearmed) {
        // A re-armed object runs again with the display flags it has.
        obj.set_u16(trig_object::state, static_cast<uint16_t>(phase_state::running));
        answer = false;
    }
    kit::return_unsigned(ctx, answer ? 1 : 0);
}

// Takes each object through trigger check, phase step, effect, animation, pose, sound and bodies
// in that order. The later steps rely on the time and pose left by the earlier ones.
TRELIC_FUNC void trig_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t address = module.cells(rdram).u32(state::trigger_objects); address != 0;
         address = kit::guest_word(rdram, address + trig_object::next)) {
        const kit::GuestRecord obj(rdram, address);
        // Tested first, so a stopped object is not asked about its trigger.
        if (obj.s16(trig_object::state) == phase_state::stopped) {
            continue;
        }
        // A negative state means waiting. The check is called through the module's own offset and
        // only for waiting objects, as the left side is tested first.
        if (obj.s16(trig_object::state) < 0 && module.call(rdram, ctx, trig_checkTrigger_offset, {address}).v0 == 1) {
            kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::add_flags,
                                  {obj.u32(trig_object::object), display_flag_shown});
            obj.set_u16(trig_object::state, static_cast<uint16_t>(phase_state::running));
        }
        // The state is read again because the check may have changed it even when it returned 0.
        // An object triggered just now thus takes its first step in this same update.
        if (obj.s16(trig_object::state) <= 0) {
            continue;
        }
        // Must be saved before the phase step, which moves the time in the record; effect_due
        // needs both ends of the step.
        const float previous = obj.f32(trig_object::time);
        // A zero answer ends the work on this object for the frame: no effect, pose, sound or
        // bodies.
        if (module.call(rdram, ctx, trig_updatePhase_offset, {address}).v0 == 0) {
            continue;
        }
        const bool effect_fired = effect_due(obj, previous, obj.f32(trig_object::time));
        if (effect_fired) {
            kit::call_module_slot(rdram, ctx, module_words::particle_effects, upfx_slot::restart,
                                  {obj.u32(trig_object::effect)});
        }
        // The time goes as a single between word arguments, so the call is built piece by piece.
        kit::GuestCall(rdram, ctx)
            .word(obj.u32(trig_object::object))
            .word(obj.u32(trig_object::anim_id))
            .single(obj.f32(trig_object::time))
            .call_export(kit::guest_word(rdram, module_words::joint_animation), janm_slot::play);
        // The two calls take different things: the first the display object, the second the
        // address of the trigger record.
        if (obj.u8(trig_object::bake_pose) != 0) {
            module.call(rdram, ctx, trig_placeObject_offset, {obj.u32(trig_object::object)});
            module.call(rdram, ctx, trig_poseHook_offset, {address});
        }
        // Without an effect the sound is updated on each posed frame. With one it is updated only
        // in the frame where the effect fires, so the two start together.
        if (obj.s32(trig_object::effect) == -1 || effect_fired) {
            module.call(rdram, ctx, trig_updateSound_offset, {address});
        }
        module.call(rdram, ctx, trig_followBodies_offset, {address});
    }
}

} // namespace triggers_update_cpp
