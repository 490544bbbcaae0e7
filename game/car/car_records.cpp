// The car records: a new car's record with the image's defaults, its display objects
// (glow and four lamp billboards), its light and its draw callbacks, and the once-a-frame
// reset of every registered car's lit flag.
#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace car_records_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

constexpr uint32_t table_entries = 8;

// The callee reads a variadic list of key, function and argument, so the end key must close it and
// the call must use the variadic argument layout.
void set_attributes(uint8_t* rdram, trelic_context* ctx, uint32_t object, int32_t key, uint32_t function,
                    uint32_t argument) {
    kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
        .word(object)
        .signed_word(key)
        .word(function)
        .word(argument)
        .word(dobj_key::end)
        .call_export(kit::guest_word(rdram, words::display_objects), dobj_slot::set);
}

uint32_t new_object_with_model(uint8_t* rdram, trelic_context* ctx, uint32_t model, uint32_t cleared) {
    const uint32_t object = kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::alloc).v0;
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_model, {object, model});
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::clear_flags, {object, cleared});
    return object;
}

} // namespace

// Runs as the frame callback that cara_entry registers. It stops at the first empty entry, so the
// table must stay packed: a car behind a gap would keep its lit flag.
TRELIC_FUNC void cara_clearLitFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t i = 0; i < table_entries; ++i) {
        const uint32_t car = s.u32(state::car_table + 4 * i);
        if (car == 0) {
            break;
        }
        car_of(rdram, car).set_u8(car_record::lit_this_frame, 0);
    }
}

// Returns the new record's address, or 0 if the allocation fails. That check comes before the
// table and car_count are touched, so a failure leaves both unchanged.
TRELIC_FUNC void cara_createCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t owner = args.word(0);
    const uint32_t body_object = args.word(1);
    const uint32_t view = args.word(2);
    const kit::GuestRecord s = module.cells(rdram);

    const uint32_t car = kit::engine_heap_allocate(rdram, ctx, car_record::size);
    // MENDED: a failed allocation went on to register and fill a record at address 0.
    if (car == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // The car takes the first free entry. With all 8 in use the index ends at 8, nothing is stored
    // in the table, and table_slot keeps 8, which is no valid entry; the car is still built and
    // counted.
    uint32_t slot_index = 0;
    while (slot_index < table_entries && s.u32(state::car_table + 4 * slot_index) != 0) {
        ++slot_index;
    }
    if (slot_index < table_entries) {
        s.set_u32(state::car_table + 4 * slot_index, car);
    }
    // Fields not set below rely on this clearing, so it must come before the defaults.
    kit::engine_fill_memory(rdram, ctx, car, 0, car_record::size);
    s.set_s32(state::car_count, s.s32(state::car_count) + 1);

    const kit::GuestRecord c = car_of(rdram, car);
    c.set_s32(car_record::table_slot, static_cast<int32_t>(slot_index));
    c.set_s32(car_record::shown, 1);
    c.set_s32(car_record::shown_in_own_view, 1);
    c.set_u32(car_record::owner, owner);
    c.set_u32(car_record::view, view);
    c.set_u32(car_record::display_object, body_object);
    c.set_f32(car_record::tilt_gain, 0.5f);
    c.set_f32(car_record::tilt_gain + 4, 0.5f);
    // Four consecutive floats are filled from tilt_rate on. cara_updateBodyPose uses the first as
    // the roll rate and the second as the pitch rate.
    for (uint32_t k = 0; k < 4; ++k) {
        c.set_f32(car_record::tilt_rate + 4 * k, s.f32(state::tilt_rate_defaults + 4 * k));
    }
    c.set_f32(car_record::float_450, s.f32(state::default_450));
    c.set_f32(car_record::float_454, 0.25f);
    c.set_f32(car_record::float_458, 0.5f);
    for (uint32_t k = 0; k < 3; ++k) {
        c.set_f32(car_record::rates_424 + 4 * k, 5.0f);
    }
    c.set_f32(car_record::float_41c, s.f32(state::default_41c));
    c.set_f32(car_record::float_420, 10.0f);
    c.set_f32(car_record::glow_time, 3.0f);
    c.set_u16(car_record::prev_state, 1);
    c.set_u16(car_record::state, 1);
    c.set_u8(car_record::self_lit, 1);
    c.set_u8(car_record::wheels_on, 1);
    // Zero would pass for a real index, so -1 has to be written after the clearing to mark that no
    // colour or type is set yet.
    c.set_s32(car_record::colour_index, -1);
    c.set_s32(car_record::loaded_type, -1);

    kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::identity, {car + car_record::world_matrix});
    kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::identity,
                          {car + car_record::body_world_matrix});
    c.set_u32(car_record::light, kit::call_module_slot(rdram, ctx, words::lights, lght_slot::alloc_group).v0);
    // Both emitter handles also need -1 explicitly, since the cleared record would hold 0.
    c.set_s32(car_record::glow_emitter, -1);
    c.set_s32(car_record::glow_emitter + 4, -1);
    const uint32_t glow = kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::alloc).v0;
    c.set_u32(car_record::glow_object, glow);
    kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::identity, {car + car_record::upright_matrix});
    // Each wheel index starts without spark, skid or spray trail, and with -1 as its surface
    // effect. The same loop creates the four lamp objects, one per index.
    for (uint32_t w = 0; w < 4; ++w) {
        c.set_u32(car_record::spark + 4 * w, 0);
        c.set_u32(car_record::skid_trail + 4 * w, 0);
        c.set_u32(car_record::spray_trail + 4 * w, 0);
        c.set_s32(car_record::last_surface + 4 * w, 0);
        c.set_s32(car_record::surface_effect + 4 * w, -1);
        c.set_u32(car_record::lamp_object + 4 * w,
                  new_object_with_model(rdram, ctx, asset::lamp_model, object_flag::queried));
    }
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_model, {glow, asset::glow_model});
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::clear_flags, {glow, object_flag::both});
    // The record's address is registered as the callback's argument, tying the glow object to this
    // car; the body callbacks below do the same.
    set_attributes(rdram, ctx, glow, dobj_key::pre_draw, module.address_of(cara_glowPreDraw_offset), car);
    for (uint32_t k = 0; k < 3; ++k) {
        c.set_s32(car_record::cycle_colour + 4 * k, 0);
        c.set_s32(car_record::cycle_step + 4 * k, 1);
    }
    // Only a car created while there is no current one becomes current and has the pending type
    // applied; later cars leave current_car alone.
    if (s.u32(state::current_car) == 0) {
        s.set_u32(state::current_car, car);
        module.call(rdram, ctx, cara_applyPendingType_offset, {0});
    }
    // The first update runs before the body's draw callbacks are attached, so they do not meet a
    // record that has never been updated. It also has to follow the defaults and objects set up
    // above.
    call_own(rdram, ctx, cara_update_offset, car);
    set_attributes(rdram, ctx, body_object, dobj_key::pre_draw, module.address_of(cara_bodyPreDraw_offset), car);
    set_attributes(rdram, ctx, body_object, dobj_key::post_draw, module.address_of(cara_bodyPostDraw_offset), car);
    kit::return_unsigned(ctx, car);
}

} // namespace car_records_cpp
