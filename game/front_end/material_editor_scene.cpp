// The editor's bookkeeping at the end of every frame (a replay's too): the scene is
// brought in line with what the GUI holds, the number of copies, the edit colour while
// one of its rows is selected, the car's values and its two scrolling textures, the
// delayed restore of the edited texture's image, the combiner constants, the GUI's copies
// of the texture's animation values and the texture-sequence player.
#include <bit>
#include <cstdint>

#include "game/car/car.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/display_list_editing.h"
#include "game/front_end/material_editor.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace material_editor_scene_cpp {

using namespace game::front_end::material_editor;
namespace kit = game::kit;
namespace cara = game::car::car;
namespace dobj_slot = game::engine::display_objects::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tseq_slot = game::engine::texture_sequences::slot;
namespace dled_slot = game::front_end::display_list_editing::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace gui = game::engine::gui_toolkit;
using game::engine::truncate_to_word;

namespace edit = game::front_end::material_editor::texture_edit;
namespace texture = game::front_end::material_editor::texture_record;
namespace animation = game::front_end::material_editor::animation_record;
/// An edited texture's animation records A and B, and values 1..4 of each in the order
/// the GUI's copies hold them.
constexpr uint32_t animation_records[] = {texture::animation_a, texture::animation_b};
constexpr uint32_t animation_values[] = {animation::value_1, animation::value_2, animation::value_3,
                                         animation::value_4};

constexpr uint32_t sequence_type = kit::four_cc("QZTS");
constexpr int32_t no_sequence = -1;
constexpr int32_t no_player = -1;
constexpr uint32_t player_none_free = 0xFF;
constexpr uint32_t scrolled_textures[] = {595, 596};
constexpr float steer_degrees = 45.0f;
constexpr float constant_scale = 255.0f;
constexpr uint32_t colour_item_count = 5;

uint32_t copy_slot(uint32_t i) {
    return state::copy_objects + 4 * i;
}

/// Hides the copies past a lowered count (their objects stay) or shows the ones up to a
/// raised count, each on the object it had or a new one, with the model and the lights.
void follow_copy_count(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& s) {
    const int32_t wanted = s.s32(state::copies_wanted);
    const int32_t shown = s.s32(state::copies_shown);
    if (wanted == shown) {
        return;
    }
    const auto in_table = [](int32_t i) { return i >= 0 && i < static_cast<int32_t>(state::copy_count); };
    if (wanted < shown) {
        for (int32_t i = wanted; i < shown; ++i) {
            if (!in_table(i) || s.u32(copy_slot(static_cast<uint32_t>(i))) == no_object) {
                continue;
            }
            kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_model,
                                  {s.u32(copy_slot(static_cast<uint32_t>(i))), no_object});
        }
    } else {
        for (int32_t i = shown; i < wanted; ++i) {
            if (!in_table(i)) {
                continue;
            }
            const uint32_t slot = copy_slot(static_cast<uint32_t>(i));
            if (s.u32(slot) == no_object) {
                s.set_u32(slot, kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0);
            }
            const uint32_t object = s.u32(slot);
            if (object == no_object) {
                continue; // no display object was free: the slot stays empty
            }
            kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_model,
                                  {object, s.u32(state::model)});
            kit::call_module_slot(
                rdram, ctx, slot_words::display_objects, dobj_slot::set_light_colours,
                {object, s.u32(state::light_colour_b), s.u32(state::light_colour_a), s.u32(state::light_colour_c)});
        }
    }
    s.set_s32(state::copies_shown, wanted);
}

/// In car mode: the car's steer and speed, its flag byte and the scroll of its textures.
void drive_car(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& s) {
    const uint32_t car = s.u32(state::car);
    if (car != 0) {
        // QUIRK: the steer angle goes with the car's speed key and the speed with its steer key.
        kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
        call.word(car).signed_word(cara::tag::speed).double_precision(s.f32(state::car_steer_angle));
        call.signed_word(cara::tag::local_velocity).word(module.address_of(state::car_value_11));
        call.signed_word(cara::tag::local_accel).word(module.address_of(state::car_value_10));
        call.signed_word(cara::tag::steer).double_precision(s.f32(state::car_speed)).word(0);
        neighbours.call(call, state::car_module, cara::slot::set);
        neighbours.call(rdram, ctx, state::car_module, cara::slot::set_lights, {car, s.u32(state::car_switch)});
    }
    const float scroll = s.f32(state::car_scroll_factor) * (s.f32(state::scroll_gain) * s.f32(state::car_speed));
    for (uint32_t k = 0; k < 2; ++k) {
        kit::call_module_slot(rdram, ctx, slot_words::utility, misc_slot::set_texture_offset,
                              {scrolled_textures[k], module.address_of(state::texture_offset_codes + 4 * k),
                               std::bit_cast<uint32_t>(scroll)});
    }
    if (car != 0) {
        neighbours.call(rdram, ctx, state::car_module, cara::slot::update, {car});
    }
}

/// The edited texture gets its own image back once the countdown has run out.
void count_down_image_restore(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& edited) {
    float left = edited.f32(edit::restore_countdown);
    bool restore = false;
    if (left > 0.0f) {
        left -= kit::guest_f32(rdram, globals::frame_time);
        edited.set_f32(edit::restore_countdown, left);
        restore = left < 0.0f;
    } else if (left < 0.0f) {
        restore = true;
    }
    if (!restore) {
        return; // QUIRK: a countdown that lands on 0.0 exactly waits for the next texture choice
    }
    edited.set_f32(edit::restore_countdown, 0.0f);
    const uint32_t image = edited.u32(edit::saved_image);
    if (image == 0) {
        return;
    }
    neighbours.call(rdram, ctx, state::display_list_editing, dled_slot::set_texture_image,
                    {edited.u32(edit::saved_list), image});
    const uint32_t record = edited.u32(edit::texture);
    if (record != 0) {
        kit::guest_word(rdram, record + texture::image) = image;
    }
    edited.set_u32(edit::saved_image, 0);
}

/// The GUI's copies of the edited texture's animation values, 0.0 for a missing record.
void copy_animation_values(uint8_t* rdram, const kit::GuestRecord& edited) {
    const uint32_t record = edited.u32(edit::texture);
    if (record == 0) {
        return;
    }
    for (uint32_t r = 0; r < 2; ++r) {
        const uint32_t animation = kit::guest_word(rdram, record + animation_records[r]);
        for (uint32_t v = 0; v < 4; ++v) {
            const float value = animation != 0 ? kit::guest_f32(rdram, animation + animation_values[v]) : 0.0f;
            edited.set_f32(edit::animation_values + 8 * v + 4 * r, value);
        }
    }
}

/// The sequence player follows the wanted sequence: made when needed, freed for none or
/// for a sequence that does not load.
void follow_sequence(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& s) {
    const int32_t wanted = s.s32(state::sequence_wanted);
    if (wanted == s.s32(state::sequence_applied)) {
        return;
    }
    const auto free_player = [&] {
        kit::call_module_slot(rdram, ctx, slot_words::texture_sequences, tseq_slot::free,
                              {s.u32(state::sequence_player)});
        s.set_s32(state::sequence_player, no_player);
    };
    if (s.s32(state::sequence_player) == no_player) {
        const uint32_t player = kit::call_module_slot(rdram, ctx, slot_words::texture_sequences, tseq_slot::alloc).v0;
        // No free player leaves none: 0xFF is no player's index.
        s.set_s32(state::sequence_player, player == player_none_free ? no_player : static_cast<int32_t>(player));
    }
    if (s.s32(state::sequence_player) != no_player) {
        if (wanted == no_sequence) {
            free_player();
        } else {
            kit::call_module_slot(rdram, ctx, slot_words::texture_sequences, tseq_slot::start,
                                  {s.u32(state::sequence_player), static_cast<uint32_t>(wanted)});
            if (kit::engine_asset_get(rdram, ctx, sequence_type, static_cast<uint32_t>(wanted)) == 0) {
                free_player();
            }
        }
    }
    s.set_s32(state::sequence_applied, wanted);
}

TRELIC_FUNC void medt_updateScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    follow_copy_count(rdram, ctx, s);

    for (uint32_t k = 0; k < colour_item_count; ++k) {
        // Before the menu is built there are no rows to look at.
        const uint32_t item = s.u32(state::colour_items + 4 * k);
        if (item != 0 && kit::guest_s16(rdram, item + gui::button::state) == gui::button_state::selected) {
            module.call(rdram, ctx, medt_loadEditColor_offset);
            break;
        }
    }

    s.set_f32(state::car_value_10, 0.0f);
    s.set_f32(state::car_value_10 + 4, 0.0f);
    const float speed = s.f32(state::car_speed_input);
    s.set_f32(state::car_speed, speed);
    s.set_f32(state::car_speed_copy, speed);
    s.set_f32(state::car_steer_angle, s.f32(state::car_steer_input) * steer_degrees);
    if (kit::guest_s32(rdram, globals::editor_car_mode) != 0) {
        drive_car(rdram, ctx, s);
    }

    const kit::GuestRecord edited = module.record(rdram, state::texture_edit);
    count_down_image_restore(rdram, ctx, edited);

    kit::call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::set_convert,
                          {0, 0, 0, 0,
                           static_cast<uint32_t>(truncate_to_word(s.f32(state::combiner_k4) * constant_scale)),
                           static_cast<uint32_t>(truncate_to_word(s.f32(state::combiner_k5) * constant_scale))});

    copy_animation_values(rdram, edited);
    follow_sequence(rdram, ctx, s);
}

} // namespace material_editor_scene_cpp
