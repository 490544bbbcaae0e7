// The rigid bodies of an animated object: up to five, each tied to one animated part,
// so that cars collide with a moving drawbridge or door. Every pose moves each body to
// its part's world matrix and lets the dynamics work out its velocity from the move;
// the first pose after an attach starts them at rest.
#include "game/engine/dynamics/dynamics.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/triggers.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace triggers_bodies_cpp {

using namespace game::tracks::triggers;
namespace kit = game::kit;
namespace globals = game::main_segment::game_globals;
namespace udyn_slot = game::engine::dynamics::slot;
namespace misc_slot = game::front_end::utility::slot;

// Creates up to five dynamics bodies for one trigger object and moves them along with its parts.
// trig_attachBodies fills the record's paired arrays, body and part number, from the front;
// trig_followBodies walks the same pairs and stops at the first empty one, so the arrays may have
// no gaps. The two share the bodies_placed byte: attaching clears it, and the next follow reads
// and sets it.
constexpr uint32_t matrix_bytes = 64;

// The part numbers come as a variadic list: (object, 2, 3, -1) ties slot 0 to part 2 and slot 1 to
// part 3. Five numbers fill the slots, and then no closing -1 is read.
TRELIC_FUNC void trig_attachBodies(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, kit::ArgumentList::Prototype::variadic);
    const kit::GuestRecord obj(rdram, args.word());
    obj.set_u8(trig_object::bodies_placed, 0);
    for (uint32_t i = 0; i < trig_object::body_slots; ++i) {
        // Filling starts at slot 0, so an object that already has bodies keeps them and takes none
        // of the new parts.
        if (obj.u32(trig_object::bodies + 4 * i) != 0) {
            break;
        }
        const auto part = static_cast<int16_t>(args.word());
        // Only the low half of the word counts: -1 becomes 0xFFFF and ends the list.
        if (static_cast<uint16_t>(part) == body_list_end) {
            break;
        }
        obj.set_s32(trig_object::body_parts + 4 * i, part);
        const uint32_t body = kit::call_module_slot(rdram, ctx, module_words::dynamics, udyn_slot::create_object).v0;
        obj.set_u32(trig_object::bodies + 4 * i, body);
        kit::call_module_slot(rdram, ctx, module_words::dynamics, udyn_slot::set_object_model,
                              {body, obj.u32(trig_object::object), static_cast<uint32_t>(static_cast<int32_t>(part))});
        kit::GuestCall(rdram, ctx)
            .word(body)
            .word(body_follow_property)
            .single(1.0f)
            .call_export(kit::guest_word(rdram, module_words::dynamics), udyn_slot::set_object_float);
        kit::call_module_slot(rdram, ctx, module_words::dynamics, udyn_slot::set_object_world,
                              {body, kit::guest_word(rdram, globals::record + globals::dynamics_world)});
    }
}

TRELIC_FUNC void trig_followBodies(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord obj(rdram, kit::Arguments(rdram, ctx).word(0));
    // Read before it is set, so one follow after an attach sees true, and it holds for all the
    // bodies of that call.
    const bool first = obj.u8(trig_object::bodies_placed) == 0;
    obj.set_u8(trig_object::bodies_placed, 1);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    for (uint32_t i = 0; i < trig_object::body_slots; ++i) {
        const int32_t part = obj.s32(trig_object::body_parts + 4 * i);
        const uint32_t body = obj.u32(trig_object::bodies + 4 * i);
        if (part == -1 || body == 0) {
            break;
        }
        kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::collect_part_matrices,
                              {m, obj.u32(trig_object::object), static_cast<uint32_t>(part), 1});
        kit::call_module_slot(rdram, ctx, module_words::dynamics, udyn_slot::set_object_matrix,
                              {body, body_transform_kind, m});
        // This sits between the new matrix and the velocity step, so that the jump from the body's
        // creation place to its part does not count as movement.
        if (first) {
            kit::call_module_slot(rdram, ctx, module_words::dynamics, udyn_slot::sync_object, {body});
        }
        kit::GuestCall(rdram, ctx)
            .word(body)
            .single(kit::guest_f32(rdram, globals::record + globals::frame_time))
            .call_export(kit::guest_word(rdram, module_words::dynamics), udyn_slot::object_update_velocity);
    }
}

} // namespace triggers_bodies_cpp
