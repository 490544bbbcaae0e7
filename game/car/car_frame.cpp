// The per-frame work of a car: the look (type, body shell, paint colour, wheels and body
// pose, with the front end's look options), then the frame (stretch, lamp part, upright
// matrix, wheel effects, glow, sparks and the surface table's write-back).
#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace car_frame_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

// One byte holds the look option, so these choices exclude each other. The stretch options are the
// run 4, 5, 6, with 5 the middle axis; cara_applyStretch relies on them being consecutive.
constexpr uint8_t force_type_12 = 1, force_type_13 = 2, hide_shell = 3, stretch_x = 4, stretch_z = 6;
constexpr int32_t type_12 = 12, type_13 = 13;

// The key decides between showing and hiding. The argument list has no count, so the end key must
// close it.
void set_part_shown(uint8_t* rdram, trelic_context* ctx, uint32_t object, int32_t key, uint32_t part) {
    kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
        .word(object)
        .signed_word(key)
        .word(part)
        .word(dobj_key::end)
        .call_export(kit::guest_word(rdram, words::display_objects), dobj_slot::set);
}

void set_body_colour(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t colour) {
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_light_colours, {object, colour, colour, 0});
}

// Moves each channel on its own by a random amount in its stored direction, turning round at
// either end of 0 to 255. The state lives in the car record, so each car drifts separately.
void cycle_paint(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& c) {
    for (uint32_t i = 0; i < 3; ++i) {
        const float r = kit::call_module_slot(rdram, ctx, words::scalar_math, math_slot::random).f0;
        // The conversion cuts towards zero: a random 0.57 with direction -1 gives -5.7 and a step
        // of -5. A small random value gives 0, and the channel then rests for this call.
        const int32_t step = truncate_to_word(r * 10.0f * static_cast<float>(c.s32(car_record::cycle_step + 4 * i)));
        const int32_t v = c.s32(car_record::cycle_colour + 4 * i) + step;
        // An overshoot is clamped and the direction reversed: 3 with a step of -5 would be -2, so
        // it becomes 0 and climbs from then on.
        if (v >= 256) {
            c.set_s32(car_record::cycle_colour + 4 * i, 255);
            c.set_s32(car_record::cycle_step + 4 * i, -1);
        } else if (v < 0) {
            c.set_s32(car_record::cycle_colour + 4 * i, 0);
            c.set_s32(car_record::cycle_step + 4 * i, 1);
        } else {
            c.set_s32(car_record::cycle_colour + 4 * i, v);
        }
    }
    // The channels were clamped above, so each fits its byte; the masks keep a channel from
    // spilling into its neighbour.
    const uint32_t colour = (c.u32(car_record::cycle_colour) << 24) |
                            ((c.u32(car_record::cycle_colour + 4) & 0xFFu) << 16) |
                            ((c.u32(car_record::cycle_colour + 8) & 0xFFu) << 8);
    set_body_colour(rdram, ctx, c.u32(car_record::display_object), colour);
}

void apply_table_colour(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& c) {
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t wanted = c.s32(car_record::wanted_colour);
    // The index is compared, not the colour, which spares the light call in ordinary frames; a
    // changed table entry under the same index is not noticed here.
    if (c.s32(car_record::colour_index) == wanted) {
        return;
    }
    const uint32_t colour = s.u32(state::colour_table + 4 * static_cast<uint32_t>(wanted));
    set_body_colour(rdram, ctx, c.u32(car_record::display_object), colour);
    // Recorded once the colour has been sent, so the next call takes the early return.
    c.set_s32(car_record::colour_index, wanted);
    // Only the current car refreshes the debug page's colour words, or another car's paint would
    // overwrite what the sliders show. 0xFF804000 is split into 255, 128 and 64.
    if (s.u32(state::current_car) == c.address()) {
        s.set_s32(state::edit_colour, static_cast<int32_t>(colour >> 24));
        s.set_s32(state::edit_colour + 4, static_cast<int32_t>((colour >> 16) & 0xFFu));
        s.set_s32(state::edit_colour + 8, static_cast<int32_t>((colour >> 8) & 0xFFu));
    }
}

// Serves both directions, from table row to work copy and back; the destination comes first.
void copy_surface(uint8_t* rdram, uint32_t destination, uint32_t source) {
    for (uint32_t w = 0; w < surface::words; ++w) {
        kit::guest_word(rdram, destination + 4 * w) = kit::guest_word(rdram, source + 4 * w);
    }
}

} // namespace

TRELIC_FUNC void cara_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    // The look has to come first: it sets the body's joint matrix, which cara_animate then
    // stretches. In the other order, a car without a body pose would have its stretch overwritten.
    call_own(rdram, ctx, cara_applyLook_offset, car);
    call_own(rdram, ctx, cara_animate_offset, car);
}

TRELIC_FUNC void cara_applyLook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_of(rdram, car);
    const kit::GuestRecord s = module.cells(rdram);
    const uint8_t option = look_option_of(rdram);
    if (!look_options_off(rdram)) {
        // The forced type is written into the car's wish, so the ordinary load path below picks it
        // up. It also stays there once the option is off, until something else sets wanted_type.
        if (option == force_type_12) {
            // Option 1 forces type 12 on any car, while option 2 leaves a car that already wants
            // type 12 alone.
            c.set_s32(car_record::wanted_type, type_12);
        } else if (option == force_type_13 && c.s32(car_record::wanted_type) != type_12) {
            c.set_s32(car_record::wanted_type, type_13);
        }
    }
    if (c.s32(car_record::loaded_type) != c.s32(car_record::wanted_type)) {
        // Loading comes before the type's body part is read below, because that lookup goes by
        // loaded_type.
        call_own(rdram, ctx, cara_loadType_offset, car);
    }
    const uint32_t body_object = c.u32(car_record::display_object);
    const uint32_t part = type_of(rdram, c.s32(car_record::loaded_type)).u32(car_type::body_part);
    // The shell is shown explicitly on each call and not only after a change, so leaving the hide
    // option brings it back with no further bookkeeping.
    if (look_options_off(rdram) || option != hide_shell) {
        set_part_shown(rdram, ctx, body_object, dobj_key::show_part, part);
        s.set_u8(state::body_hidden_by_option, 0);
    } else {
        set_part_shown(rdram, ctx, body_object, dobj_key::hide_part, part);
        s.set_u8(state::body_hidden_by_option, 1);
    }
    // Cycling needs both its own option and a mode with look options; otherwise the table colour
    // is used.
    if (kit::guest_u8(rdram, colour_cycle_option) == 0 || look_options_off(rdram)) {
        apply_table_colour(rdram, ctx, c);
    } else {
        cycle_paint(rdram, ctx, c);
    }
    if (c.u8(car_record::wheels_on) != 0) {
        call_own(rdram, ctx, cara_animateWheels_offset, car);
    }
    // Without a body pose, the body simply sits at the car's world matrix. The copy below keeps
    // body_world_matrix current in this case too, so its readers need not know which path ran.
    if (c.u8(car_record::pose_on) == 0) {
        const uint32_t world = car + car_record::world_matrix;
        kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix,
                              {body_object, 0, world, 0});
        kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::copy,
                              {car + car_record::body_world_matrix, world});
    } else {
        call_own(rdram, ctx, cara_updateBodyPose_offset, car);
    }
}

// Runs the frame's steps in an order that later steps depend on: the stretch sets the mode the
// glow reads, and the upright matrix is built before the wheel effects and sparks.
TRELIC_FUNC void cara_animate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_of(rdram, car);
    const kit::GuestRecord s = module.cells(rdram);
    if (!look_options_off(rdram)) {
        call_own(rdram, ctx, cara_applyStretch_offset, car);
    }
    if (c.u8(car_record::lamp_billboards) != 0) {
        call_own(rdram, ctx, cara_applyLampPart_offset, car);
    }
    if (c.u8(car_record::effects_on) != 0 || c.u8(car_record::sparks_on) != 0) {
        // Built for either user: cara_updateSparks copies this matrix for each spark, so it is
        // needed even when the wheel effects are off.
        call_own(rdram, ctx, cara_buildUprightMatrix_offset, car);
        if (c.u8(car_record::effects_on) != 0) {
            call_own(rdram, ctx, cara_updateWheelEffects_offset, car);
        }
    }
    if (c.u32(car_record::chassis) != 0) {
        call_own(rdram, ctx, cara_updateGlow_offset, car);
    }
    if (c.u8(car_record::sparks_on) != 0) {
        call_own(rdram, ctx, cara_updateSparks_offset, car);
    }
    // A new pick loads its row into the work copy before the write-back below. In the other order,
    // the old surface's values would be written over the newly chosen row.
    const int32_t pick = s.s32(state::surface_pick);
    if (pick != s.s32(state::surface_index)) {
        s.set_s32(state::surface_index, pick);
        copy_surface(rdram, module.address_of(state::surface_work), surface_address(static_cast<uint32_t>(pick)));
    }
    // Done on every call, so slider edits reach the table within a frame. For the same reason, a
    // value written straight into the selected row by other code does not last.
    copy_surface(rdram, surface_address(static_cast<uint32_t>(s.s32(state::surface_index))),
                 module.address_of(state::surface_work));
    // Saved last, so that the steps above can still compare this frame's state with the previous
    // one.
    c.set_u16(car_record::prev_state, c.u16(car_record::state));
}

TRELIC_FUNC void cara_applyStretch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const uint8_t option = look_option_of(rdram);
    // Any other option also resets the mode to 0, which tells the glow code that no axis is
    // stretched.
    if (option < stretch_x || option > stretch_z) {
        s.set_u8(state::stretch_mode, 0);
        return;
    }
    // Options 4, 5 and 6 become axes 0, 1 and 2, while the stored mode is one higher, 1 to 3, so
    // that 0 can mean no stretch.
    const uint32_t axis = option - stretch_x;
    const float factor = s.f32(state::stretch_factors + 4 * axis);
    s.set_u8(state::stretch_mode, static_cast<uint8_t>(axis + 1));
    const uint32_t object = car_of(rdram, car).u32(car_record::display_object);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::get_joint_matrix, {object, 0, m});
    // Scales one 16-byte row, the image of that local axis, so the car stretches along its own
    // direction and the translation row is untouched. Option 5, for example, changes bytes 16 to
    // 31.
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t at = m + 16 * axis + 4 * k;
        kit::guest_put_f32(rdram, at, kit::guest_f32(rdram, at) * factor);
    }
    // The factor is applied to whatever matrix the joint holds, so the joint must have been set
    // afresh in this frame; a second run on the same matrix would apply the factor twice.
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix, {object, 0, m, 0});
}

} // namespace car_frame_cpp
