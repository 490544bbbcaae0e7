// The draw callbacks around a car body: before it the car's light, its once-a-frame
// lighting and shadow, the fade weight from its speed, the model variant for the eye and
// the lamp surfaces' texture; after it the light, the texture and the variant put back.
// Also a linked object lit in the car's colour.
#include <cmath>

#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/module_directory.h"
#include "qev/translated_function.h"

namespace car_body_drawing_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

/// The current camera record: the word that camm's slot 12 points at.
kit::GuestRecord current_camera(uint8_t* rdram) {
    // Takes three reads: the module's export table, the slot's cell, and the record address stored
    // in that cell. The result is looked up on every call, because the current camera can change
    // between draws.
    const uint32_t table = kit::guest_word(rdram, words::cameras);
    const uint32_t cell = kit::export_slot(rdram, table, camm_slot::current_camera);
    return {rdram, kit::guest_word(rdram, cell)};
}

// Callers pass 0xFFFFFFFF instead of a car's light when the view has no environment, and again
// once the body is drawn.
void select_light(uint8_t* rdram, trelic_context* ctx, uint32_t light) {
    kit::call_module_slot(rdram, ctx, words::lights, lght_slot::select_group, {light});
}

// Looks up the model the object shows at this moment, which may be a side variant and not the
// type's base model. The model id is the low 16 bits of the returned word.
uint32_t shown_model(uint8_t* rdram, trelic_context* ctx, uint32_t object) {
    const uint32_t id = kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::get_model, {object}).v0;
    return kit::engine_asset_get(rdram, ctx, asset::model_type, id & 0xFFFFu);
}

// Changes the render items of the shown model only, so the order relative to a model swap matters.
// A model that cannot be found is skipped.
void replace_lamp_textures(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t from, uint32_t to) {
    const uint32_t model = shown_model(rdram, ctx, object);
    if (model == 0) {
        return;
    }
    for_each_render_item(rdram, model, [&](uint32_t item) {
        kit::call_module_slot(rdram, ctx, words::render_state, stat_slot::rec_replace_texture_index, {item, from, to});
    });
}

float dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return kit::call_module_slot(rdram, ctx, words::vectors, fvec_slot::dot, {a, b}).f0;
}

} // namespace

// Sets up state that cara_bodyPostDraw takes back, so the two must run as a pair around each body
// draw.
TRELIC_FUNC void cara_bodyPreDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_of(rdram, car);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord view_camera = current_camera(rdram);
    const int32_t env_id = view_camera.s32(game::car::camera::record::env_id);
    const auto channel = static_cast<uint32_t>(static_cast<int32_t>(view_camera.s16(game::car::camera::record::channel)));
    if (env_id < 0) {
        select_light(rdram, ctx, 0xFFFFFFFFu);
    } else {
        // The light setup runs once, with the environment of the first camera that draws the car.
        // Later views in the same frame reuse it, but still select the light and draw the shadow
        // on their own channel.
        if (c.u8(car_record::lit_this_frame) == 0) {
            module.call(rdram, ctx, cara_setupLighting_offset, {car, static_cast<uint32_t>(env_id)});
            c.set_u8(car_record::lit_this_frame, 1);
        }
        select_light(rdram, ctx, c.u32(car_record::light));
        if (c.u8(car_record::has_shadow) != 0) {
            neighbours.call(rdram, ctx, state::shadow_module, shad_slot::draw, {c.u32(car_record::shadow), channel});
        }
    }

    // The weight drops in a straight line from 1.0 at rest to 0.0 at fade_speed, and a car with
    // its brake on keeps 1.0. With a fade speed of 20, a speed of 5 gives 0.75, which is sent as
    // 191.
    float weight = 1.0f;
    if (c.u8(car_record::brake_on) == 0) {
        float v = c.f32(car_record::speed);
        if (c.u8(car_record::direct_spin) != 0) {
            // With directly driven spin the slower of the front and rear values counts, whatever
            // their sign. If either stands still the weight stays 1.0, however fast the other
            // turns.
            const float slower = std::fmin(std::fabs(c.f32(car_record::direct_spin_front)),
                                           std::fabs(c.f32(car_record::direct_spin_rear)));
            v = slower * s.f32(state::fade_spin_factor) / 60.0f;
        }
        const float t = std::fabs(v / s.f32(state::fade_speed));
        weight = t > 1.0f ? 0.0f : 1.0f - t;
    }
    // While the "slct" module is present or the game is paused, the weight is forced to 1.0,
    // whatever the speed.
    const bool selecting =
        kit::GuestCall(rdram, ctx).word(kit::four_cc("slct")).call(game::main_segment::qzModuleGet_address).v0 != 0;
    if (selecting || kit::guest_s16(rdram, global_address(game::main_segment::game_globals::paused)) != 0) {
        weight = 1.0f;
    }
    kit::call_module_slot(rdram, ctx, words::graphics_manager, gmgr_slot::set_convert,
                          {0, 0, 0, 0, 255, static_cast<uint32_t>(truncate_to_word(weight * 255.0f))});

    const uint32_t object = c.u32(car_record::display_object);
    // The variant has to be chosen before the lamp textures are replaced, since the replacement
    // works on the model shown. cara_bodyPostDraw tests the same two flags, so a change to this
    // condition must be made there too.
    if (s.u8(state::stretch_mode) == 0 && s.u8(state::body_hidden_by_option) == 0) {
        module.call(rdram, ctx, cara_selectVariant_offset, {car, channel});
    }
    const int32_t loaded = c.s32(car_record::loaded_type);
    if (loaded != -1) {
        const kit::GuestRecord type = type_of(rdram, loaded);
        const bool on = c.u8(car_record::lights_on) != 0;
        // The replacement runs towards the wanted state: with lights on, the off texture gives way
        // to the on texture, otherwise the reverse. A -1 for either means that the type has no
        // pair to exchange.
        const int32_t from = type.s32(on ? car_type::lamp_texture_off : car_type::lamp_texture_on);
        const int32_t to = type.s32(on ? car_type::lamp_texture_on : car_type::lamp_texture_off);
        if (from != -1 && to != -1) {
            replace_lamp_textures(rdram, ctx, object, static_cast<uint32_t>(from), static_cast<uint32_t>(to));
        }
    }
}

// Leaves the model with its lamps off, whatever the car's lights are, so a later draw of the same
// model does not start with this car's lit lamps.
TRELIC_FUNC void cara_bodyPostDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord c = car_of(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    select_light(rdram, ctx, 0xFFFFFFFFu);
    const int32_t loaded = c.s32(car_record::loaded_type);
    if (loaded == -1) {
        return;
    }
    const kit::GuestRecord type = type_of(rdram, loaded);
    const int32_t on = type.s32(car_type::lamp_texture_on);
    const int32_t off = type.s32(car_type::lamp_texture_off);
    if (on == -1 || off == -1) {
        return;
    }
    const uint32_t object = c.u32(car_record::display_object);
    // The textures go back before the model does. After the swap the variant would no longer be
    // the shown model, and its lamps would keep the on texture.
    replace_lamp_textures(rdram, ctx, object, static_cast<uint32_t>(on), static_cast<uint32_t>(off));
    if (s.u8(state::stretch_mode) == 0 && s.u8(state::body_hidden_by_option) == 0) {
        kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::swap_model,
                              {object, type.u32(car_type::model_id) & 0xFFFFu});
    }
}

// Fills the car's light and prepares its shadow; selecting the light and drawing the shadow are
// left to cara_bodyPreDraw.
TRELIC_FUNC void cara_setupLighting(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t car = args.word(0);
    const uint32_t env_id = args.word(1);
    const kit::GuestRecord c = car_of(rdram, car);
    const uint32_t light = c.u32(car_record::light);
    // A self-lit car gets the zone's light by its table slot and then the point lights at its own
    // position, taken from the translation row of joint 0. Other cars only have their light reset
    // to the environment.
    if (c.u8(car_record::self_lit) != 0) {
        kit::GuestStackFrame frame(ctx, matrix_bytes);
        const uint32_t m = frame.reserve(matrix_bytes);
        kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::get_joint_matrix,
                              {c.u32(car_record::display_object), 0, m});
        kit::call_module_slot(rdram, ctx, words::scene_lights, lght_game_slot::apply_zone_light,
                              {c.u32(car_record::table_slot), env_id, light});
        kit::call_module_slot(rdram, ctx, words::scene_lights, lght_game_slot::apply_point_lights,
                              {m + translation_row, light});
    } else {
        kit::call_module_slot(rdram, ctx, words::scene_lights, lght_game_slot::reset_lights, {env_id, light});
    }
    if (c.u8(car_record::has_shadow) == 0) {
        return;
    }
    const uint32_t scene =
        game::kit::export_slot(rdram, game::kit::guest_word(rdram, words::scene), scen_slot::scene_record);
    // A car with an owner uses the owner's terrain word. Without one, the scene's signed byte is
    // widened, so a stored -1 arrives as 0xFFFFFFFF.
    const uint32_t owner = c.u32(car_record::owner);
    auto terrain = owner != 0 ? kit::guest_word(rdram, owner + owner_terrain)
                              : static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s8(rdram, scene + scene_record::terrain_id)));
    // States 0 and 1 override either source with 0xFFFFFFFF.
    if (c.u16(car_record::state) < 2) {
        terrain = 0xFFFFFFFFu;
    }
    const uint32_t shadow = c.u32(car_record::shadow);
    neighbours.call(rdram, ctx, state::shadow_module, shad_slot::setup, {shadow, scene + scene_record::light_data, terrain});
    // Only cars with an owner get the scene's three extra light records, added after the setup
    // call has prepared the shadow.
    if (owner != 0) {
        for (uint32_t j = 0; j < 3; ++j) {
            neighbours.call(rdram, ctx, state::shadow_module, shad_slot::add_light,
                            {shadow, scene + scene_record::light_records + scene_record::light_record_bytes * j});
        }
    }
}

// Picks one of three models from the direction of the eye as seen from the car. The ids are
// consecutive words: the base model at model_id, and the two side variants 4 and 8 bytes after it.
TRELIC_FUNC void cara_selectVariant(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t car = args.word(0);
    const uint32_t channel = args.word(1);
    const kit::GuestRecord c = car_of(rdram, car);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord type = type_of(rdram, c.s32(car_record::loaded_type));
    // Both side variants must exist. Otherwise the routine returns without touching the shown
    // model.
    if (type.s32(car_type::model_id + 4) <= 0 || type.s32(car_type::model_id + 8) <= 0) {
        return;
    }
    uint32_t variant = type.u32(car_type::model_id);
    kit::GuestStackFrame frame(ctx, matrix_bytes + 12);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t d = frame.reserve(12);
    const uint32_t object = c.u32(car_record::display_object);
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::get_joint_matrix, {object, 0, m});
    // The argument list is a key, the address to fill and an end key. The eye position is written
    // to d in guest memory.
    kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
        .word(channel)
        .word(chan_key::eye)
        .word(d)
        .word(chan_key::end)
        .call_export(kit::guest_word(rdram, words::channels), chan_slot::get);
    kit::call_module_slot(rdram, ctx, words::vectors, fvec_slot::sub, {d, d, m + translation_row});
    // Subtracting the joint's position left the offset to the eye in d. The three dot products
    // with the matrix rows turn it into coordinates along the car's own axes.
    const float x = dot(rdram, ctx, d, m);
    const float y = dot(rdram, ctx, d, m + 16);
    const float z = dot(rdram, ctx, d, m + 32);
    // Only a negative y can select a variant, which also rules out a division by zero. The ratios
    // depend on direction and not on distance: x = -2, y = -10, z = -3 gives r = 0.3 and side =
    // 0.2, so if both pass the limits the model at +4 is used.
    if (y < 0.0f) {
        const float r = z / y;
        if (s.f32(state::variant_near) <= r && r < s.f32(state::variant_far)) {
            const float side = x / y;
            if (std::fabs(side) <= s.f32(state::variant_side)) {
                variant = type.u32(car_type::model_id + (side > 0.0f ? 4u : 8u));
            }
        }
    }
    // Runs for the base model as well, so a car whose eye direction has left the range drops its
    // variant.
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::swap_model, {object, variant & 0xFFFFu});
}

// Colours the object once, from the car's wanted colour at the time of the call. A later colour
// change does not reach the object unless this is called again.
TRELIC_FUNC void cara_attachLinkedObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t object = args.word(0);
    const uint32_t car = args.word(1);
    const int32_t index = car_of(rdram, car).s32(car_record::wanted_colour);
    const uint32_t colour = module.cells(rdram).u32(state::colour_table + 4 * static_cast<uint32_t>(index));
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_light_colours, {object, colour, colour, 0});
    // Registers the draw callback by its guest address with the car as its argument, so
    // cara_linkedObjectPreDraw looks the car up again at each draw.
    kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
        .word(object)
        .signed_word(dobj_key::pre_draw)
        .word(module.address_of(cara_linkedObjectPreDraw_offset))
        .word(car)
        .word(dobj_key::end)
        .call_export(kit::guest_word(rdram, words::display_objects), dobj_slot::set);
}

// Only selects the car's light and does not fill it. The light's contents come from
// cara_setupLighting, which the body's own callback runs.
TRELIC_FUNC void cara_linkedObjectPreDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord c = car_of(rdram, kit::Arguments(rdram, ctx).word(0));
    select_light(rdram, ctx, current_camera(rdram).s32(game::car::camera::record::env_id) < 0 ? 0xFFFFFFFFu : c.u32(car_record::light));
}

} // namespace car_body_drawing_cpp
