// Car types: moving a car from the type it has loaded to the one it wants (its models and
// lamp textures acquired before the old ones go, the wheel and body parts' rest poses put
// back and read again), the debug page's pending type, and the queries of the car table
// and the paint colour names.
#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace car_types_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

constexpr uint32_t colour_count = 21;
constexpr uint32_t table_entries = 8;
constexpr uint32_t texture_marker_bit = 0x00400000u;

// The part goes as the fourth argument too, as at every joint write of this module: the
// display object converts a matrix from the caller's form (the model's bounds scale taken off
// the root, put onto a joint's translation) only for a part its model has, and a register
// left over from an earlier call would leave that to chance.
void set_part_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t part, uint32_t matrix) {
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix,
                          {object, part, matrix, part});
}

void get_part_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t part, uint32_t matrix) {
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::get_joint_matrix, {object, part, matrix});
}

/// The type's assets in their order of acquisition: the three models, the lamp textures.
void for_each_asset(const kit::GuestRecord& type, bool acquire, uint8_t* rdram, trelic_context* ctx) {
    for (uint32_t k = 0; k < 3; ++k) {
        const int32_t id = type.s32(car_type::model_id + 4 * k);
        if (id >= 0) {
            acquire ? (void)kit::engine_asset_acquire(rdram, ctx, asset::model_type, static_cast<uint32_t>(id))
                    : kit::engine_asset_release(rdram, ctx, asset::model_type, static_cast<uint32_t>(id));
        }
    }
    for (const uint32_t field : {car_type::lamp_texture_on, car_type::lamp_texture_off}) {
        const uint32_t id = type.u32(field) & 0xFFFFu;
        acquire ? (void)kit::engine_asset_acquire(rdram, ctx, asset::texture_type, id)
                : kit::engine_asset_release(rdram, ctx, asset::texture_type, id);
    }
}

/// The registered cars the queries walk: at most the table's eight.
uint32_t listed_cars(const kit::GuestRecord& s) {
    // MENDED: the queries ran to carCount, past the table's eight entries once a ninth car
    // was counted.
    const int32_t count = s.s32(state::car_count);
    return count <= 0 ? 0u : (static_cast<uint32_t>(count) < table_entries ? static_cast<uint32_t>(count) : table_entries);
}

} // namespace

TRELIC_FUNC void cara_loadType(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_of(rdram, car);
    const int32_t old_index = c.s32(car_record::loaded_type);
    const int32_t new_index = c.s32(car_record::wanted_type);
    const uint32_t object = c.u32(car_record::display_object);

    kit::call_module_slot(rdram, ctx, words::graphics_manager, gmgr_slot::sync);
    kit::call_module_slot(rdram, ctx, words::texture_scrolling, tanm_slot::clear);
    if (old_index != -1) {
        const kit::GuestRecord old_type = type_of(rdram, old_index);
        for (uint32_t i = 0; i < 3; ++i) {
            const int32_t part = old_type.s32(car_type::wheel_part + 4 * i);
            if (part != -1) {
                set_part_matrix(rdram, ctx, object, static_cast<uint32_t>(part), car + car_record::part_rest + matrix_bytes * i);
            }
        }
        set_part_matrix(rdram, ctx, object, old_type.u32(car_type::body_part), car + car_record::body_rest);
    }
    const kit::GuestRecord new_type = type_of(rdram, new_index);
    for_each_asset(new_type, true, rdram, ctx);
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_model, {object, no_model});
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_model,
                          {object, new_type.u32(car_type::model_id) & 0xFFFFu});
    set_part_matrix(rdram, ctx, object, 0, car + car_record::world_matrix);
    if (old_index != -1) {
        for_each_asset(type_of(rdram, old_index), false, rdram, ctx);
    }
    kit::call_module_slot(rdram, ctx, words::texture_scrolling, tanm_slot::collect);
    for (uint32_t k = 0; k < 3; ++k) {
        const int32_t id = new_type.s32(car_type::model_id + 4 * k);
        if (id < 0) {
            continue;
        }
        const uint32_t model = kit::engine_asset_get(rdram, ctx, asset::model_type, static_cast<uint32_t>(id));
        if (model == 0) {
            continue;
        }
        for_each_render_item(rdram, model, [rdram](uint32_t item) {
            kit::guest_word(rdram, item + 4) &= ~texture_marker_bit;
        });
    }
    const int32_t lamp_part = new_type.s32(car_type::lamp_part);
    if (lamp_part != -1) {
        kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
            .word(object)
            .signed_word(dobj_key::hide_part)
            .signed_word(lamp_part)
            .word(dobj_key::end)
            .call_export(kit::guest_word(rdram, words::display_objects), dobj_slot::set);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::clear_flags,
                              {c.u32(car_record::lamp_object + 4 * i), object_flag::both});
    }
    for (uint32_t i = 0; i < 3; ++i) {
        const int32_t part = new_type.s32(car_type::wheel_part + 4 * i);
        if (part != -1) {
            get_part_matrix(rdram, ctx, object, static_cast<uint32_t>(part), car + car_record::part_rest + matrix_bytes * i);
        }
    }
    get_part_matrix(rdram, ctx, object, new_type.u32(car_type::body_part), car + car_record::body_rest);
    c.set_s32(car_record::loaded_type, c.s32(car_record::wanted_type));
}

TRELIC_FUNC void cara_applyPendingType(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t slider = kit::Arguments(rdram, ctx).word(0);
    const uint32_t car = module.cells(rdram).u32(state::current_car);
    const kit::GuestRecord c = car_of(rdram, car);
    if (c.s32(car_record::wanted_type) == c.s32(car_record::loaded_type)) {
        return;
    }
    call_own(rdram, ctx, cara_loadType_offset, car);
    if (slider != 0) {
        kit::call_module_slot(rdram, ctx, words::gui_toolkit, ugui_slot::set_slider_name,
                              {slider, type_of(rdram, c.s32(car_record::loaded_type)).u32(car_type::name)});
    }
}

TRELIC_FUNC void cara_getColourName(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = kit::Arguments(rdram, ctx).signed_word(0);
    if (index < 0 || static_cast<uint32_t>(index) >= colour_count) {
        kit::return_unsigned(ctx, module.address_of(state::default_colour_name));
        return;
    }
    const int32_t row = kit::guest_s32(rdram, game::front_end::menu::language);
    const uint32_t entry = state::colour_names + 4 * (colour_count * static_cast<uint32_t>(row) + static_cast<uint32_t>(index));
    kit::return_unsigned(ctx, module.cells(rdram).u32(entry));
}

TRELIC_FUNC void cara_findCarByObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t object = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t count = listed_cars(s);
    for (uint32_t i = 0; i < count; ++i) {
        if (car_of(rdram, s.u32(state::car_table + 4 * i)).u32(car_record::display_object) == object) {
            kit::return_signed(ctx, static_cast<int32_t>(i));
            return;
        }
    }
    kit::return_signed(ctx, -1);
}

TRELIC_FUNC void cara_copyCarList(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t destination = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t count = listed_cars(s);
    for (uint32_t i = 0; i < count; ++i) {
        kit::guest_word(rdram, destination + 4 * i) = s.u32(state::car_table + 4 * i);
    }
    kit::return_unsigned(ctx, count);
}

TRELIC_FUNC void cara_getCarCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_signed(ctx, module.cells(rdram).s32(state::car_count));
}

} // namespace car_types_cpp
