// The animated trigger objects: their creation, trig_set's command list, their release
// when an animation ends with release asked for, and the pose fold that makes the
// animated part the object's root.
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/joint_animation.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/triggers.h"
#include "qev/translated_function.h"

namespace triggers_objects_cpp {

using namespace game::tracks::triggers;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace janm_slot = game::engine::joint_animation::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// Builds the record of an animated trigger object, changes its settings and lets its display
// object go. trig_createObject allocates the record, puts it at the head of the module's list and
// leaves it waiting, hidden and posed at time 0. trig_set then adjusts that record from a list of
// commands; its bake command poses the object again and folds the result through trig_placeObject.
// trig_releaseObject gives up the display object and stops the sound, but leaves the record in the
// list, so code that walks the list must expect an object of -1.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t translation = 0x30; // row 3 of a 4x4 matrix

// Two kinds of answer mean failure: 0xFFFF, which is positive as a signed word, and any negative
// handle. Both tests are needed.
bool no_object(uint32_t handle) {
    return handle == no_display_object || static_cast<int32_t>(handle) < 0;
}

// Poses the object at the time its record holds, so the object, anim_id and time fields must be
// set before the call.
void pose(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& obj) {
    kit::GuestCall call(rdram, ctx);
    call.word(obj.u32(trig_object::object)).word(obj.u32(trig_object::anim_id)).single(obj.f32(trig_object::time));
    call.call_export(kit::guest_word(rdram, module_words::joint_animation), janm_slot::play);
}

/// The threshold of a race-distance trigger: hundredths of the value, -1 when negative.
int32_t distance_threshold(float value) {
    // 12.5 gives 1250; -3.0 gives -300 and so -1. Every negative result becomes the same -1.
    const auto hundredths = static_cast<int32_t>(game::engine::truncate_to_word(value * 100.0f));
    return hundredths < 0 ? -1 : hundredths;
}

// Returns the record's address, or 0 when an id is negative, no display object is free or the heap
// is exhausted. The arguments are read in the caller's order, with the speed as a single between
// words, so the reads may not be reordered.
TRELIC_FUNC void trig_createObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const int32_t model = args.signed_word();
    const int32_t anim = args.signed_word();
    const uint32_t matrix = args.word();
    const float speed = args.single();
    const uint32_t mode = args.word();
    const uint32_t param = args.word();
    const uint32_t sound = args.word();
    if (model < 0 || anim < 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t object = kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
    if (no_object(object)) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZAN"), static_cast<uint32_t>(anim));
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZMD"), static_cast<uint32_t>(model));
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, trig_object::size);
    if (address == 0) {
        // MENDED: an exhausted heap had the record written over low memory; now no object is made.
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    const kit::GuestRecord obj(rdram, address);
    // The old head becomes this record's next before the head is replaced; the other way round the
    // rest of the list would be lost.
    obj.set_u32(trig_object::next, cells.u32(state::trigger_objects));
    cells.set_u32(state::trigger_objects, address);

    obj.set_u32(trig_object::object, object);
    obj.set_s32(trig_object::anim_id, anim);
    for (uint32_t k = 0; k < 3; ++k) {
        obj.set_f32(trig_object::unused + 4 * k, 0.0f);
        // Copies the matrix's translation, at bytes 0x30, 0x34 and 0x38, as raw words, so the
        // floats keep their exact bits.
        obj.set_u32(trig_object::position + 4 * k, kit::guest_word(rdram, matrix + translation + 4 * k));
    }
    obj.set_u16(trig_object::state, static_cast<uint16_t>(phase_state::waiting));
    obj.set_u8(trig_object::bake_pose, 0);
    obj.set_u8(trig_object::play_mode, play_mode::once);
    // 0xFFFF reads back as -1 through s16, and a negative limit means that passes are not counted.
    obj.set_u16(trig_object::loop_limit, 0xFFFF);
    obj.set_u16(trig_object::loop_count, 0);
    obj.set_u8(trig_object::release_when_done, 0);
    obj.set_u8(trig_object::rearm, 0);
    obj.set_u16(trig_object::direction, 1);
    obj.set_f32(trig_object::time, 0.0f);
    obj.set_f32(trig_object::speed, speed);
    obj.set_u8(trig_object::trigger_mode, static_cast<uint8_t>(mode));
    obj.set_s32(trig_object::effect, -1);
    obj.set_f32(trig_object::effect_time, 0.0f);
    for (uint32_t i = 0; i < trig_object::body_slots; ++i) {
        obj.set_u32(trig_object::bodies + 4 * i, 0);
        // Part 0 is a valid number, so an empty slot is marked with -1 here and with 0 in the body
        // array.
        obj.set_s32(trig_object::body_parts + 4 * i, -1);
    }
    obj.set_u8(trig_object::bodies_placed, 0);
    if (mode == trigger_mode::race_distance) {
        // For this mode param is the address of a float, which is read once now; later changes by
        // the caller have no effect.
        obj.set_s32(trig_object::trigger_param, distance_threshold(kit::guest_f32(rdram, param)));
    } else if (mode == trigger_mode::player_near) {
        // Here the address itself is kept, so the caller's circle must stay in place as long as
        // the trigger is checked.
        obj.set_u32(trig_object::trigger_param, param);
    }

    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_model,
                          {object, static_cast<uint32_t>(model)});
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, matrix});
    // The object starts without the shown flag; trig_set's show command is one way to add it.
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::clear_flags,
                          {object, display_flag_shown});
    pose(rdram, ctx, obj);
    obj.set_u32(trig_object::sound, sound);
    if (sound != 0) {
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::set_handle_matrix, {sound, matrix});
        // The handle is placed at the object's matrix but starts silent, at volume 0.
        kit::GuestCall(rdram, ctx).word(sound).single(0.0f).call_export(
            kit::guest_word(rdram, module_words::sound_manager), sndm_slot::set_handle_volume);
    }
    kit::return_unsigned(ctx, address);
}

// Reads (object, command, values..., 0). With (object, 1, 1, 3, 0) the command 1 takes mode 1,
// repeat, then the limit 3, and the 0 ends the list. Each case must take exactly its own values,
// or the next value would be read as a command.
TRELIC_FUNC void trig_set(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, kit::ArgumentList::Prototype::variadic);
    const kit::GuestRecord obj(rdram, args.word());
    // A command above the last known one also ends the list, since the number of its values is not
    // known.
    for (uint32_t command = args.word(); command != command::end && command <= command::last; command = args.word()) {
        switch (command) {
        case command::play_mode: {
            const uint32_t mode = args.word();
            obj.set_u8(trig_object::play_mode, static_cast<uint8_t>(mode));
            // Only these two modes are followed by a limit; for a single pass the next word is
            // already the next command.
            if (mode == play_mode::repeat || mode == play_mode::sweep) {
                obj.set_u16(trig_object::loop_limit, static_cast<uint16_t>(args.word()));
                obj.set_u16(trig_object::loop_count, 0);
            }
            break;
        }
        case command::bake_pose: {
            const uint32_t bake = args.word();
            obj.set_u8(trig_object::bake_pose, static_cast<uint8_t>(bake));
            if (bake != 0) {
                // The fold needs a fresh pose, taken at the time now in the record, so a time
                // command meant for it must come earlier in the list.
                pose(rdram, ctx, obj);
                module.call(rdram, ctx, trig_placeObject_offset, {obj.u32(trig_object::object)});
                module.call(rdram, ctx, trig_poseHook_offset, {obj.address()});
            }
            break;
        }
        case command::time:
            // A float in a variadic call is promoted to double, so it is read as one and narrowed
            // for the record.
            obj.set_f32(trig_object::time, static_cast<float>(args.double_precision()));
            break;
        case command::show:
            // A 0 changes nothing: this command can show an object but not hide it.
            if (args.word() != 0) {
                kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::add_flags,
                                      {obj.u32(trig_object::object), display_flag_shown});
            }
            break;
        case command::release_when_done:
            obj.set_u8(trig_object::release_when_done, static_cast<uint8_t>(args.word()));
            break;
        case command::rearm:
            obj.set_u8(trig_object::rearm, static_cast<uint8_t>(args.word()));
            break;
        case command::effect: {
            obj.set_u32(trig_object::effect, args.word());
            obj.set_f32(trig_object::effect_time, static_cast<float>(args.double_precision()));
            break;
        }
        default:
            break;
        }
    }
}

TRELIC_FUNC void trig_releaseObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord obj(rdram, kit::Arguments(rdram, ctx).word(0));
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::free, {obj.u32(trig_object::object)});
    // The -1 marks the record as released, and the sound field below goes to 0 so that the stopped
    // handle is not used through this record again.
    obj.set_s32(trig_object::object, -1);
    const uint32_t sound = obj.u32(trig_object::sound);
    if (sound != 0) {
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::stop_handle, {sound});
        obj.set_u32(trig_object::sound, 0);
    }
}

TRELIC_FUNC void trig_poseHook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

// Copies the matrix of part 1 to part 0, the root, and then resets part 1 to identity, so that its
// movement is not applied twice.
TRELIC_FUNC void trig_placeObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t handle = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t identity = frame.reserve(matrix_bytes);
    const uint32_t animated = frame.reserve(matrix_bytes);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {identity});
    // Part 1 must be read before the last call overwrites it.
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix, {handle, 1, animated});
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {handle, 0, animated});
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {handle, 1, identity});
}

} // namespace triggers_objects_cpp
