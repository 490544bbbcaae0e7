// The scene rows: the choosers of the copies' model, the environment and the terrain
// (each holding one reference to what it loaded and giving the previous one back once the
// graphics task is done with it), the colour-target chooser, and the rows that pass
// environment, camera and light values on to their owners.
#include <bit>
#include <cstdint>
#include <iterator>

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/environment/environment.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/material_editor.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "game/main_segment/game_globals.h"
#include "game/world/scene.h"
#include "game/world/scene_lights.h"
#include "qev/translated_function.h"

namespace material_editor_scene_choosers_cpp {

using namespace game::front_end::material_editor;
namespace kit = game::kit;
namespace ms = game::main_segment;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace cont_slot = game::engine::controller::slot;
namespace camm_slot = game::car::camera::slot;
namespace lght_slot = game::world::scene_lights::slot;
namespace scen_slot = game::world::scene::slot;
namespace scene_record = game::world::scene::scene_record;
namespace car_record = game::car::car::car_record;

namespace words = slot_words;

// The type code goes with the id in the asset calls, so a reference has to be released under the
// same type it was acquired with.
constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr uint32_t environment_type = kit::four_cc("QZEN");
constexpr uint32_t terrain_type = kit::four_cc("QZTR");
// Marks nothing loaded in the model, environment and terrain cells and no target in the
// colour-target cell. It is negative, so those cells are compared through s32.
constexpr int32_t none = -1;
// The scene record keeps its ids in single bytes, so nothing is 0xFF there rather than -1, and a
// real id has to stay below 255 to be told apart from it.
constexpr uint8_t no_scene_asset = 0xFF;
// Size of the buffers that sprintf fills, terminator included: a format text with its number put
// in may take up 35 characters at most.
constexpr uint32_t label_bytes = 36;

/// Browsing the model row while this is held on controller 1 only relabels it.
constexpr uint32_t browse_port = 1;
constexpr uint32_t browse_button = 0x200;
/// The view slot the environment and terrain go into.
constexpr uint32_t view_slot = 0;
/// Keys of the environment values the rows pass on.
constexpr uint32_t env_fog_key = 2;
// Each key in a list is followed by a fixed number of values: two for keys 2 and 3, one for key 7,
// three for keys 6, 8 and 9.
constexpr uint32_t env_table_fog_key = 3;
constexpr uint32_t env_direction_key = 6;
constexpr uint32_t env_far_key = 7;
constexpr uint32_t env_colour_c_key = 8;
constexpr uint32_t env_colour_d_key = 9;
/// Keys of the camera values.
constexpr uint32_t camera_far_key = 7;
// Takes the environment's id as a plain integer word, while the camera's key 7 takes a
// floating-point value.
constexpr uint32_t camera_environment_key = 13;
/// Keys of the car light's values.
constexpr uint32_t light_direction_key = 1;
// In a light call the direction, colour and ambient keys take three values each, and the amount
// key takes one.
constexpr uint32_t light_colour_key = 2;
constexpr uint32_t light_amount_key = 3;
constexpr uint32_t light_ambient_key = 4;
// Closes a key list. The lists carry no count, so without it the callee would go on reading
// whatever follows as further keys.
constexpr uint32_t end_of_keys = 0;
/// The terrain box's centre is raised by this for the camera.
constexpr float camera_lift = 5.0f;

// Reads the value the slider shows and drops the fraction, so 12.9 gives 12.
int32_t chosen_number(uint8_t* rdram, uint32_t value) {
    return game::engine::truncate_to_word(kit::guest_f32(rdram, value + ugui::slider::shown_value));
}

// For calls whose arguments are all 32-bit words. A float has to be passed as its bit pattern, as
// the slider calls below do.
kit::CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t word, uint32_t slot,
                     std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, word, slot, words);
}

/// A fresh variadic call (the environment, camera and light setters take key lists).
kit::GuestCall key_list(uint8_t* rdram, trelic_context* ctx) {
    // A C variadic call promotes float to double, so float values are added with double_precision,
    // and ids, keys and addresses with word. Nothing is called until call or call_export ends the
    // chain.
    return kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic);
}

// The format is an offset into the module's data and becomes an address here. The label buffer
// lies on the guest stack, because sprintf and the toolkit work on guest addresses.
void title_value(uint8_t* rdram, trelic_context* ctx, uint32_t value, uint32_t format, int32_t number) {
    kit::GuestStackFrame frame(ctx, label_bytes);
    const uint32_t label = frame.reserve(label_bytes);
    key_list(rdram, ctx)
        .word(label)
        .word(module.address_of(format))
        .word(static_cast<uint32_t>(number))
        .call(ms::c_library::sprintf_address);
    call(rdram, ctx, words::gui_toolkit, ugui_slot::set_slider_name, {value, label});
}

/// The current scene's record.
kit::GuestRecord scene_info(uint8_t* rdram) {
    // Looked up through the scene module's export at each use instead of being cached, so it
    // follows the record exported at that moment.
    return {rdram, kit::export_slot(rdram, kit::guest_word(rdram, words::scene), scen_slot::scene_record)};
}

uint32_t rig_camera(const kit::GuestRecord& s) {
    return s.u32(state::camera_rig);
}

// The choosers call this before they change what is loaded and end a successful change with
// medt_rebuildTextureAnimations, which fills the list again.
void clear_animations(uint8_t* rdram, trelic_context* ctx) {
    call(rdram, ctx, words::texture_scrolling, tanm_slot::clear);
}

// Has to come before a release: the release may free data that the graphics task is still reading.
void wait_for_graphics(uint8_t* rdram, trelic_context* ctx) {
    call(rdram, ctx, words::graphics_manager, gmgr_slot::sync);
}

/// The light direction at 0x8028 as the key-1 values of a light call.
kit::GuestCall& with_direction(kit::GuestCall& light, const kit::GuestRecord& s) {
    // Expects the two leading words, light data and light, to be in the call already. It returns
    // the same call, so the caller can add more keys or close the list.
    return light.word(light_direction_key)
        .double_precision(s.f32(state::light_direction))
        .double_precision(s.f32(state::light_direction + 4))
        .double_precision(s.f32(state::light_direction + 8));
}

// Clears before collecting, so it gives the same list whether or not the caller has emptied it
// already.
TRELIC_FUNC void medt_rebuildTextureAnimations(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    clear_animations(rdram, ctx);
    call(rdram, ctx, words::texture_scrolling, tanm_slot::collect);
}

// The new model is acquired before the old one is released, so a failed search leaves the copies
// as they were. state::model keeps the old id until the release has used it.
TRELIC_FUNC void medt_chooseModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t chosen = chosen_number(rdram, value);
    // Returns before anything is loaded and leaves state::model alone, so numbers can be passed
    // over without touching the reference held.
    if (call(rdram, ctx, words::controller, cont_slot::is_held, {browse_port, browse_button}).v0 != 0) {
        title_value(rdram, ctx, value, row_data::model_browse_format, chosen);
        return;
    }
    // Choosing the current model again must not acquire it a second time, since the cell stands
    // for one reference.
    if (chosen == s.s32(state::model)) {
        return;
    }
    clear_animations(rdram, ctx);
    // Number of model ids, used to wrap the search below: with 10 ids, the one after 9 is 0.
    const auto count = static_cast<int32_t>(kit::engine_asset_count(rdram, ctx, model_type));
    int32_t n = chosen;
    // Acquiring is both the test and the taking of the reference, so the loop ends with exactly
    // one new reference, on the first id that loads.
    for (int32_t steps = 0; kit::engine_asset_acquire(rdram, ctx, model_type, static_cast<uint32_t>(n)) == 0; ++steps) {
        // With 10 ids and 8 and 9 not loading, a choice of 8 tries 8, 9 and then 0. A chosen 12
        // goes on to 0 and never meets 12 again, so there the step count ends the search, after 0
        // to 9 were tried.
        n = n + 1 >= count ? 0 : n + 1;
        // MENDED: with no model that loads the search went round for ever; it now gives up
        // after every id was tried, leaving the copies and the model as they were.
        if (n == chosen || steps >= count) {
            // Nothing was acquired, so there is nothing to release; only the list emptied above
            // has to be filled again.
            module.call(rdram, ctx, medt_rebuildTextureAnimations_offset);
            return;
        }
    }
    // Shows n, the id that loaded, which differs from the chosen number when the search moved on.
    title_value(rdram, ctx, value, row_data::model_format, n);

    // Only the shown copies get the model here. Hidden ones get it from follow_copy_count, which
    // reads state::model when the count is raised.
    for (int32_t i = 0; i < s.s32(state::copies_shown); ++i) {
        const uint32_t slot = state::copy_objects + 4 * static_cast<uint32_t>(i);
        // A slot within the shown count can still be empty, because an earlier alloc may have
        // found no free object. Each model choice tries again.
        if (s.u32(slot) == no_object) {
            s.set_u32(slot, call(rdram, ctx, words::display_objects, dobj_slot::alloc).v0);
        }
        const uint32_t object = s.u32(slot);
        if (object == no_object) {
            continue; // no free display object: nothing to give the model to
        }
        // Uses n, because state::model still names the old model at this point.
        call(rdram, ctx, words::display_objects, dobj_slot::set_model, {object, static_cast<uint32_t>(n)});
        // The colours go in the order b, a, c, the same as in follow_copy_count; the two calls
        // have to agree.
        call(rdram, ctx, words::display_objects, dobj_slot::set_light_colours,
             {object, s.u32(state::light_colour_b), s.u32(state::light_colour_a), s.u32(state::light_colour_c)});
    }
    // Comes after the copies have been switched, so the wait only has to cover drawing that was
    // handed over before.
    wait_for_graphics(rdram, ctx);
    // If the search came round to the model already in use, that model was acquired a second time
    // above, and this release brings it back to one reference.
    if (s.s32(state::model) != none) {
        kit::engine_asset_release(rdram, ctx, model_type, s.u32(state::model));
    }
    s.set_s32(state::model, n);
    module.call(rdram, ctx, medt_rebuildTextureAnimations_offset);
}

// Acquires the new environment, brings the sliders, the car's light and the edit colour in line
// with it, puts it in the view, and only then releases the old one. state::environment names the
// old id until that is done.
TRELIC_FUNC void medt_chooseEnvironment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t n = chosen_number(rdram, value);
    if (n == s.s32(state::environment)) {
        return;
    }
    const auto id = static_cast<uint32_t>(n);
    clear_animations(rdram, ctx);
    const kit::GuestRecord scene = scene_info(rdram);
    if (kit::engine_asset_acquire(rdram, ctx, environment_type, id) == 0) {
        // QUIRK: the animation list stays empty and the previous environment keeps its
        // reference and view 0 until a later choice.
        title_value(rdram, ctx, value, row_data::no_environment_format, n);
        scene.set_u8(scene_record::environment_id, no_scene_asset);
        s.set_s32(state::environment, none);
        return;
    }
    scene.set_u8(scene_record::environment_id, static_cast<uint8_t>(n));
    title_value(rdram, ctx, value, row_data::environment_format, n);
    // state::environment still holds the previous id during this call. For a target that is an
    // environment key, the colour is read from the new id further down.
    module.call(rdram, ctx, medt_loadEditColor_offset);

    // Nine words: three single values and two groups of three, 4 + 4 + 4 + 12 + 12 = 36 bytes. The
    // getter writes its results to guest addresses, so host variables would not do.
    kit::GuestStackFrame frame(ctx, 4 * 9);
    const uint32_t a = frame.reserve(4);
    const uint32_t b = frame.reserve(4);
    const uint32_t far = frame.reserve(4);
    const uint32_t p = frame.reserve(12);
    const uint32_t q = frame.reserve(12);
    // Key 3 has two values, so b has to be passed to receive the second, although only a goes to
    // the slider.
    call(rdram, ctx, words::environment, uenv_slot::get, {id, env_table_fog_key, a, b, end_of_keys});
    // The record is 0 when there is no slider to set. The value in a is read as a raw word, since
    // the call wants the float's bits.
    if (s.u32(state::env_value_3_record) != 0) {
        call(rdram, ctx, words::gui_toolkit, ugui_slot::set_slider_value,
             {s.u32(state::env_value_3_record), std::bit_cast<uint32_t>(0.0f), std::bit_cast<uint32_t>(1.0f),
              kit::guest_word(rdram, a), 0});
    }
    call(rdram, ctx, words::environment, uenv_slot::get, {id, env_far_key, far, end_of_keys});
    if (s.u32(state::env_value_7_record) != 0) {
        call(rdram, ctx, words::gui_toolkit, ugui_slot::set_slider_value,
             {s.u32(state::env_value_7_record), std::bit_cast<uint32_t>(0.1f), std::bit_cast<uint32_t>(10000.0f),
              kit::guest_word(rdram, far), 0});
    }
    // The light belongs to the car, so without one this whole step is skipped and the direction
    // cells keep their values.
    const uint32_t car = s.u32(state::car);
    if (car != 0) {
        const uint32_t direction = module.address_of(state::light_direction);
        // One call reads three keys. The direction goes straight into the module's cells, where
        // with_direction picks it up below, so this has to come first.
        call(rdram, ctx, words::environment, uenv_slot::get,
             {id, env_direction_key, direction, direction + 4, direction + 8, env_colour_c_key, p, p + 4, p + 8,
              env_colour_d_key, q, q + 4, q + 8, end_of_keys});
        kit::GuestCall light = key_list(rdram, ctx);
        light.word(scene.field_address(scene_record::light_data)).word(kit::guest_word(rdram, car + car_record::light));
        // Key 9, read into q, becomes the light's colour, and key 8, read into p, its ambient
        // part. The order of reading is not the order of sending.
        with_direction(light, s)
            .word(light_colour_key)
            .double_precision(kit::guest_f32(rdram, q))
            .double_precision(kit::guest_f32(rdram, q + 4))
            .double_precision(kit::guest_f32(rdram, q + 8))
            .word(light_amount_key)
            .double_precision(1.0)
            .word(light_ambient_key)
            .double_precision(kit::guest_f32(rdram, p))
            .double_precision(kit::guest_f32(rdram, p + 4))
            .double_precision(kit::guest_f32(rdram, p + 8))
            .word(end_of_keys)
            .call_export(kit::guest_word(rdram, words::scene_lights), lght_slot::set_light);
    }
    // Targets from 0 up are environment keys: target 8 reads key 8 into the edit colour. Negative
    // targets are not environment values and are left alone here.
    const int32_t target = s.s32(state::colour_target);
    if (target >= 0) {
        const uint32_t colour = module.address_of(state::edit_colour);
        call(rdram, ctx, words::environment, uenv_slot::get,
             {id, static_cast<uint32_t>(target), colour, colour + 4, colour + 8, end_of_keys});
    }
    // The view is moved to the new environment before the wait and the release, so it no longer
    // points at the old one when that is given back.
    call(rdram, ctx, words::environment, uenv_slot::set_channel_env, {view_slot, id});
    wait_for_graphics(rdram, ctx);
    // After a failed choice the cell holds -1, and there is no id here to release.
    if (s.s32(state::environment) != none) {
        kit::engine_asset_release(rdram, ctx, environment_type, s.u32(state::environment));
    }
    s.set_s32(state::environment, n);
    // The camera has an environment id of its own, which has to follow the view's.
    key_list(rdram, ctx)
        .word(rig_camera(s))
        .word(camera_environment_key)
        .word(id)
        .word(end_of_keys)
        .call_export(kit::guest_word(rdram, words::camera), camm_slot::set_attributes);
    module.call(rdram, ctx, medt_rebuildTextureAnimations_offset);
}

// Unlike the other two choosers, this one releases the old terrain before it acquires the new one.
// It never holds two at once, but a failed load leaves it with none.
TRELIC_FUNC void medt_chooseTerrain(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t n = chosen_number(rdram, value);
    if (n == s.s32(state::terrain)) {
        return;
    }
    const auto id = static_cast<uint32_t>(n);
    clear_animations(rdram, ctx);
    // The wait belongs to the release right below and cannot move behind the acquire.
    wait_for_graphics(rdram, ctx);
    if (s.s32(state::terrain) != none) {
        kit::engine_asset_release(rdram, ctx, terrain_type, s.u32(state::terrain));
    }
    const kit::GuestRecord scene = scene_info(rdram);
    if (kit::engine_asset_acquire(rdram, ctx, terrain_type, id) == 0) {
        // QUIRK: the animation list stays empty until a later choice rebuilds it.
        scene.set_u8(scene_record::terrain_id, no_scene_asset);
        // The old reference is already gone, so the cell must not keep its id, or the next choice
        // would release it again.
        s.set_s32(state::terrain, none);
        return;
    }
    scene.set_u8(scene_record::terrain_id, static_cast<uint8_t>(n));
    title_value(rdram, ctx, value, row_data::terrain_format, n);
    call(rdram, ctx, words::terrain, terr_slot::set_channel_terrain, {view_slot, id});

    // The result is read as a box of six floats: the low corner at offsets 0, 4 and 8, the high
    // corner at 12, 16 and 20. On 0 the position stays as it is.
    const uint32_t box = call(rdram, ctx, words::terrain, terr_slot::get_terrain, {id}).v0;
    if (box != 0) {
        const kit::GuestRecord bounds(rdram, box);
        bool outside = false;
        for (uint32_t axis = 0; axis < 3; ++axis) {
            const float p = s.f32(state::rig_position + 4 * axis);
            // A position exactly on a face counts as inside. One axis out of range is enough to
            // move the camera on all three.
            outside = outside || bounds.f32(4 * axis) > p || p > bounds.f32(12 + 4 * axis);
        }
        if (outside) {
            for (uint32_t axis = 0; axis < 3; ++axis) {
                const float low = bounds.f32(4 * axis);
                // A box from -100 to 300 gives -100 + 400 * 0.5 = 100. On axis 2, a box from 0 to
                // 20 gives 10, raised to 15.
                float centre = low + (bounds.f32(12 + 4 * axis) - low) * 0.5f;
                if (axis == 2) {
                    centre += camera_lift;
                }
                s.set_f32(state::rig_position + 4 * axis, centre);
            }
        }
    }
    s.set_s32(state::terrain, n);
    module.call(rdram, ctx, medt_rebuildTextureAnimations_offset);
}

/// What each position of the colour-target chooser targets, and its label.
struct ColourTargetChoice {
    // From 0 up this is the environment key to edit. Negative values name colours that are not
    // environment keys, and -1 means no target.
    int32_t target;
    // An offset into the module's data, turned into an address only when the label is formatted.
    uint32_t label;
};
// The index is the slider's position: position 0 targets -3, position 3 targets key 8 and position
// 9 targets -5. Reordering the entries changes what each position selects.
constexpr ColourTargetChoice colour_target_choices[] = {
    {-3, colour_target_label::light_b}, {-2, colour_target_label::vertices}, {1, colour_target_label::key_1},
    {8, colour_target_label::key_8},    {9, colour_target_label::key_9},     {5, colour_target_label::key_5},
    {4, colour_target_label::key_4},    {-4, colour_target_label::light_a},  {10, colour_target_label::key_10},
    {-5, colour_target_label::light_c}};
// Stands in for a position outside the table, such as -1 or 10.
constexpr ColourTargetChoice no_colour_target = {-1, colour_target_label::none};

TRELIC_FUNC void medt_chooseColorTarget(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t n = chosen_number(rdram, value);
    // Compares positions, not targets: colour_target_choice holds the slider's number,
    // colour_target the value looked up for it.
    if (n == s.s32(state::colour_target_choice)) {
        return;
    }
    const ColourTargetChoice choice = n >= 0 && n < static_cast<int32_t>(std::size(colour_target_choices))
                                          ? colour_target_choices[n]
                                          : no_colour_target;
    // This label is written to a buffer in the module's state, not to the stack, so it outlasts
    // the call.
    const uint32_t label = module.address_of(state::target_label);
    key_list(rdram, ctx).word(label).word(module.address_of(choice.label)).call(ms::c_library::sprintf_address);
    // Set before medt_loadEditColor is called, so that the call finds the new target in place.
    s.set_s32(state::colour_target, choice.target);
    call(rdram, ctx, words::gui_toolkit, ugui_slot::set_slider_name, {value, label});
    module.call(rdram, ctx, medt_loadEditColor_offset);
    s.set_s32(state::colour_target_choice, n);
}

// Only -1 stops the colour from being applied; the other negative targets are real ones and go
// through.
TRELIC_FUNC void medt_editColorChanged(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (module.cells(rdram).s32(state::colour_target) != none) {
        module.call(rdram, ctx, medt_applyEditColor_offset);
    }
}

// Sends the direction key alone, so the light's colour, amount and ambient values are not part of
// this call.
TRELIC_FUNC void medt_applyLightDirection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t car = s.u32(state::car);
    if (car == 0) {
        return;
    }
    kit::GuestCall light = key_list(rdram, ctx);
    light.word(scene_info(rdram).field_address(scene_record::light_data))
        .word(kit::guest_word(rdram, car + car_record::light));
    with_direction(light, s)
        .word(end_of_keys)
        .call_export(kit::guest_word(rdram, words::scene_lights), lght_slot::set_light);
}

// Reads the key's two values, flips the first between 0.0 and a stored start, and writes both
// back.
TRELIC_FUNC void medt_toggleEnvKey2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t item = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t environment = s.s32(state::environment);
    if (environment == none) {
        return;
    }
    // Two words for the values and 36 bytes for the title, 44 in all.
    kit::GuestStackFrame frame(ctx, 8 + label_bytes);
    const uint32_t a = frame.reserve(4);
    const uint32_t b = frame.reserve(4);
    const uint32_t title = frame.reserve(label_bytes);
    // The state to flip is read from the environment itself, with no flag kept here, so the button
    // also follows changes made elsewhere.
    call(rdram, ctx, words::environment, uenv_slot::get,
         {static_cast<uint32_t>(environment), env_fog_key, a, b, end_of_keys});
    float first = kit::guest_f32(rdram, a);
    uint32_t text = row_data::fog_on_title;
    // A first value of 0.4, for example, is written back as 0.0 with the off title.
    if (first != 0.0f) {
        first = 0.0f;
        text = row_data::fog_off_title;
    } else {
        // The value replaced by 0.0 is not remembered, so switching on again begins at this stored
        // start.
        first = s.f32(row_data::fog_on_start);
    }
    key_list(rdram, ctx).word(title).word(module.address_of(text)).call(ms::c_library::sprintf_address);
    call(rdram, ctx, words::gui_toolkit, ugui_slot::set_button_label, {item, title});
    // The second value is sent back as it was read, because the key takes two and a list with only
    // one would be misread.
    key_list(rdram, ctx)
        .word(static_cast<uint32_t>(environment))
        .word(env_fog_key)
        .double_precision(first)
        .double_precision(kit::guest_f32(rdram, b))
        .word(end_of_keys)
        .call_export(kit::guest_word(rdram, words::environment), uenv_slot::set);
}

TRELIC_FUNC void medt_applyEnvKey3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = kit::Arguments(rdram, ctx).word(0);
    const int32_t environment = module.cells(rdram).s32(state::environment);
    if (environment == none) {
        return;
    }
    // The slider gives the first value and the second is fixed at 1.0: a slider at 0.25 sends 0.25
    // and 1.0.
    key_list(rdram, ctx)
        .word(static_cast<uint32_t>(environment))
        .word(env_table_fog_key)
        .double_precision(kit::guest_f32(rdram, value + ugui::slider::shown_value))
        .double_precision(1.0)
        .word(end_of_keys)
        .call_export(kit::guest_word(rdram, words::environment), uenv_slot::set);
}

TRELIC_FUNC void medt_applyKey7(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // Read once and sent to both the environment and the camera, so their far values stay equal.
    const double shown = kit::guest_f32(rdram, value + ugui::slider::shown_value);
    // An environment that is not loaded ignores the call, so -1 goes as it is.
    key_list(rdram, ctx)
        .word(s.u32(state::environment))
        .word(env_far_key)
        .double_precision(shown)
        .word(end_of_keys)
        .call_export(kit::guest_word(rdram, words::environment), uenv_slot::set);
    // Both key constants are 7, but they belong to different setters. The camera gets the value
    // even when no environment is loaded.
    key_list(rdram, ctx)
        .word(rig_camera(s))
        .word(camera_far_key)
        .double_precision(shown)
        .word(end_of_keys)
        .call_export(kit::guest_word(rdram, words::camera), camm_slot::set_attributes);
}

// The environment query button: pressing it has no effect.
TRELIC_FUNC void medt_queryEnvironment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace material_editor_scene_choosers_cpp
