// The texture rows: one loaded texture is taken over for editing (its image swapped for
// the scratch image for a moment, spare colour blocks spliced in front of its list where it
// has no colour command) and given back when another is chosen; the combiner, colour,
// byte and animation rows write their values into it; the link row picks the asset
// manager's texture link table.
#include <cstdint>

#include "game/engine/render_core/console_float.h"
#include "game/engine/textures/texture_binding.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/display_list_editing.h"
#include "game/front_end/material_editor.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/formatted_output.h"
#include "game/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace material_editor_texture_editing_cpp {

using namespace game::front_end::material_editor;
namespace kit = game::kit;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace text_slot = game::engine::texture_binding::slot;
namespace dled = game::front_end::display_list_editing;
namespace dled_slot = game::front_end::display_list_editing::slot;
namespace ms = game::main_segment;

namespace words = slot_words;

// Textures are only looked up and counted under this type, never acquired here, so editing one
// holds no reference to it. Link tables are acquired.
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t link_table_type = kit::four_cc("QZTP");
constexpr uint32_t label_bytes = 36;
constexpr int32_t none = -1;

/// The row's number: its shown value truncated.
int32_t chosen_number(uint8_t* rdram, uint32_t value) {
    return game::engine::truncate_to_word(kit::guest_f32(rdram, value + ugui::slider::shown_value));
}

// The display-list module is reached through a cell in the editor's own state, so its address
// comes from address_of and not from slot_words.
kit::CallResult dled_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, module.address_of(state::display_list_editing), slot, words);
}

/// Formats `format` (with `number` when it takes one) into a label buffer and titles the
/// value record with it.
void title_value(uint8_t* rdram, trelic_context* ctx, uint32_t value, uint32_t format, int32_t number) {
    // The number is passed even for formats that take none, such as no_texture_label; sprintf
    // ignores surplus arguments.
    kit::GuestStackFrame frame(ctx, label_bytes);
    const uint32_t label = frame.reserve(label_bytes);
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(label)
        .word(module.address_of(format))
        .word(static_cast<uint32_t>(number))
        .call(ms::c_library::sprintf_address);
    kit::call_module_slot(rdram, ctx, words::gui_toolkit, ugui_slot::set_slider_name, {value, label});
}

/// Gives the texture being edited back its own image and display list.
void give_back(uint8_t* rdram, trelic_context* ctx) {
    // Undoes what medt_chooseTexture did to the record. Each saved field is cleared once used, so
    // a second call changes nothing.
    const kit::GuestRecord edit = module.record(rdram, state::texture_edit);
    // After a search that found nothing this address is 0. Both saved fields are 0 then as well,
    // so nothing is written through it.
    const kit::GuestRecord texture(rdram, edit.u32(texture_edit::texture));
    // Already 0 when count_down_image_restore has put the image back, and then only the list is
    // left to restore.
    if (edit.u32(texture_edit::saved_image) != 0) {
        // Goes to the saved list, since the record's current list may begin with a spare block
        // that merely leads to it.
        dled_call(rdram, ctx, dled_slot::set_texture_image,
                  {edit.u32(texture_edit::saved_list), edit.u32(texture_edit::saved_image)});
        texture.set_u32(texture_record::image, edit.u32(texture_edit::saved_image));
        edit.set_u32(texture_edit::saved_image, 0);
    }
    // Putting the texture's own list back takes the spare blocks out of its chain, which frees
    // them for the next texture.
    if (edit.u32(texture_edit::saved_list) != 0) {
        texture.set_u32(texture_record::display_list, edit.u32(texture_edit::saved_list));
        edit.set_u32(texture_edit::saved_list, 0);
    }
}

/// The first loaded texture from `chosen` on, stepping up or down with wrap-around: its
/// id and record, or record 0 once the search is back at `chosen`.
std::pair<int32_t, uint32_t> find_loaded(uint8_t* rdram, trelic_context* ctx, int32_t chosen, bool up, int32_t count) {
    // The chosen id is tried first, and the search only steps on when that one is not loaded.
    int32_t n = chosen;
    uint32_t record = kit::engine_asset_get(rdram, ctx, texture_type, static_cast<uint32_t>(n));
    // MENDED: a chosen number outside 0..count-1 (or a type with no ids) never came back
    // round, so the search with nothing loaded had no end; it now ends once every id was tried.
    for (int32_t steps = 0; record == 0; ++steps) {
        // With 5 ids, stepping up from 4 gives 0 and stepping down from 0 gives 4.
        if (up) {
            n = n + 1 >= count ? 0 : n + 1;
        } else {
            n = n - 1 < 0 ? count - 1 : n - 1;
        }
        // The first test catches a full circle, the second a start outside the range. With no ids
        // at all the search ends on its first step, because 0 >= 0.
        if (n == chosen || steps >= count) {
            return {chosen, 0};
        }
        record = kit::engine_asset_get(rdram, ctx, texture_type, static_cast<uint32_t>(n));
    }
    return {n, record};
}

/// Points the texture's list at the spare block when the list has no command of
/// `opcode`: the block goes in front of the texture's current list. The command edited.
uint32_t colour_command(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& texture, uint32_t saved_list,
                        uint32_t opcode, uint32_t spare) {
    // Looks in the texture's own list and not in the current one, which may already begin with the
    // other colour's spare block.
    const uint32_t found = dled_call(rdram, ctx, dled_slot::find_opcode, {saved_list, opcode}).v0;
    if (found != 0) {
        return found;
    }
    const uint32_t block = module.address_of(spare);
    kit::guest_word(rdram, block + spare_block::branch + dled::command::first) = spare_block::branch_command;
    // The branch leads to the current list, so blocks chain up: with both colours missing, the env
    // block leads to the prim block and that one to the texture's own list.
    kit::guest_word(rdram, block + spare_block::branch + dled::command::second) =
        texture.u32(texture_record::display_list) ^ spare_block::physical_bit;
    // Has to follow the branch: the line above reads this field, and with the order reversed the
    // block would branch to itself.
    texture.set_u32(texture_record::display_list, block);
    // The colour command is the block's first, so the block's address is also the command's.
    return block;
}

// Only one texture is edited at a time. The old one is given back first, then the new one is
// found, its image and list are saved and swapped, and its commands are decoded for the rows.
TRELIC_FUNC void medt_chooseTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord edit = module.record(rdram, state::texture_edit);
    const int32_t chosen = chosen_number(rdram, value);
    const int32_t previous = edit.s32(texture_edit::id);
    if (chosen == previous) {
        return;
    }
    const auto count = static_cast<int32_t>(kit::engine_asset_count(rdram, ctx, texture_type));
    // Has to run before texture_edit::texture changes, as it writes through it. With only texture
    // 5 loaded, going from 5 to 6 comes round to 5 again, whose own image and list must be back
    // before they are saved anew.
    give_back(rdram, ctx);

    // The search goes on in the direction the row was moved: from 7 to an unloaded 6, it tries 5
    // next.
    const auto [n, record] = find_loaded(rdram, ctx, chosen, chosen > previous, count);
    edit.set_u32(texture_edit::texture, record);
    if (record == 0) {
        title_value(rdram, ctx, value, row_data::no_texture_label, n);
    } else {
        title_value(rdram, ctx, value, row_data::texture_format, n);
    }
    // Stored even when nothing was found, so the same number does not start another search.
    edit.set_s32(texture_edit::id, n);
    // The search may have ended on another id than the chosen one, so the slider is moved to it.
    // Both fields are written, as the next call reads shown_value.
    kit::guest_put_f32(rdram, value + ugui::slider::value, static_cast<float>(n));
    kit::guest_put_f32(rdram, value + ugui::slider::shown_value, static_cast<float>(n));
    if (record == 0) {
        return;
    }

    const kit::GuestRecord texture(rdram, record);
    edit.set_u32(texture_edit::saved_image, texture.u32(texture_record::image));
    // The saved copy above has to be taken first, since this overwrites the only other place that
    // holds the texture's image.
    texture.set_u32(texture_record::image,
                    kit::call_module_slot(rdram, ctx, words::textures, text_slot::get_shared_buffer).v0);
    // Starts the wait that count_down_image_restore runs down by the frame time. Choosing another
    // texture earlier makes give_back restore the image instead.
    edit.set_f32(texture_edit::restore_countdown, module.cells(rdram).f32(state::image_restore_delay));
    const uint32_t list = texture.u32(texture_record::display_list);
    // Saved before colour_command can put a spare block in front of the list.
    edit.set_u32(texture_edit::saved_list, list);
    // The byte is widened to a word for its row, and medt_applyTextureByte narrows it again.
    edit.set_s32(texture_edit::texture_byte, texture.u8(texture_record::edited_byte));
    // The image is named both in the record and in a command of its list, so both have to be
    // changed together.
    dled_call(rdram, ctx, dled_slot::set_texture_image, {list, texture.u32(texture_record::image)});

    const uint32_t selectors = module.address_of(state::combiner_fields);
    // Spare blocks are used for colour commands only; a combine command is edited where it stands
    // in the list.
    edit.set_u32(texture_edit::combine_command,
                 dled_call(rdram, ctx, dled_slot::find_opcode, {list, dled::opcode::set_combine}).v0);
    // Fills combiner_fields, which medt_refreshCombinerRows reads next, so the two calls cannot
    // change places.
    dled_call(rdram, ctx, dled_slot::decode_combine, {selectors, edit.u32(texture_edit::combine_command)});
    module.call(rdram, ctx, medt_refreshCombinerRows_offset);

    const uint32_t prim =
        colour_command(rdram, ctx, texture, list, dled::opcode::primitive_colour, state::prim_colour_block);
    edit.set_u32(texture_edit::prim_command, prim);
    dled_call(rdram, ctx, dled_slot::decode_color, {prim, module.address_of(state::texture_colours)});
    // Searches the same saved list as the prim colour. Its values take the second 16 bytes of
    // texture_colours, behind those of the prim colour.
    const uint32_t env =
        colour_command(rdram, ctx, texture, list, dled::opcode::environment_colour, state::env_colour_block);
    edit.set_u32(texture_edit::env_command, env);
    dled_call(rdram, ctx, dled_slot::decode_color, {env, module.address_of(state::texture_colours + 16)});
}

TRELIC_FUNC void medt_refreshCombinerRows(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Row i shows field i, so the items and the fields have to be kept in the same order.
    for (uint32_t i = 0; i < dled::selector::count; ++i) {
        const uint32_t item = s.u32(state::combiner_items + 4 * i);
        if (item == 0) {
            continue; // no row to show it
        }
        const uint32_t value = kit::guest_word(rdram, item + ugui::button::slider);
        const auto field = static_cast<float>(s.s32(state::combiner_fields + 4 * i));
        // Writes straight into the slider's two floats, so the shown number and the stored one
        // agree at once.
        kit::guest_put_f32(rdram, value + ugui::slider::value, field);
        kit::guest_put_f32(rdram, value + ugui::slider::shown_value, field);
    }
}

// Serves all the combiner rows. It is handed only the slider, so it finds the row's index by
// looking for the item that owns it.
TRELIC_FUNC void medt_applyCombinerField(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t i = 0; i < dled::selector::count; ++i) {
        const uint32_t item = s.u32(state::combiner_items + 4 * i);
        // The test for 0 has to come first, because the slider is read through the item.
        if (item == 0 || kit::guest_word(rdram, item + ugui::button::slider) != value) {
            continue;
        }
        // The row index is split into the three numbers that select a combiner input: index 6
        // gives 0, 1 and 2.
        const uint32_t name =
            dled_call(rdram, ctx, dled_slot::combiner_input_name,
                      {i >> 3, (i >> 2) & 1, i & 3, static_cast<uint32_t>(chosen_number(rdram, value))})
                .v0;
        kit::call_module_slot(rdram, ctx, words::gui_toolkit, ugui_slot::set_slider_name, {value, name});
        // The whole set in combiner_fields is encoded into the command, not just the changed
        // field. The row's number is used here only for the name.
        dled_call(rdram, ctx, dled_slot::encode_combine,
                  {module.address_of(state::combiner_fields),
                   module.record(rdram, state::texture_edit).u32(texture_edit::combine_command)});
        return;
    }
}

// prim_command points either into the texture's own list or to the spare block, and the colour is
// written the same way in both cases.
TRELIC_FUNC void medt_applyPrimColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    dled_call(rdram, ctx, dled_slot::encode_color,
              {module.record(rdram, state::texture_edit).u32(texture_edit::prim_command),
               module.address_of(state::texture_colours), dled::opcode::primitive_colour});
}

// The offset of 16 has to match the one medt_chooseTexture decodes to, or this would write the
// prim colour's values.
TRELIC_FUNC void medt_applyEnvColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    dled_call(rdram, ctx, dled_slot::encode_color,
              {module.record(rdram, state::texture_edit).u32(texture_edit::env_command),
               module.address_of(state::texture_colours + 16), dled::opcode::environment_colour});
}

TRELIC_FUNC void medt_applyTextureByte(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord edit = module.record(rdram, state::texture_edit);
    const uint32_t texture = edit.u32(texture_edit::texture);
    if (texture != 0) {
        // Only the low byte is kept, so a row value of 300 would be stored as 44.
        kit::guest_put_u8(rdram, texture + texture_record::edited_byte,
                          static_cast<uint8_t>(edit.u32(texture_edit::texture_byte)));
    }
}

// The reverse of copy_animation_values, which overwrites the copies from the records at the end of
// each frame. A changed copy has to be written here before that happens.
TRELIC_FUNC void medt_applyTextureAnimation(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord edit = module.record(rdram, state::texture_edit);
    const uint32_t texture = edit.u32(texture_edit::texture);
    if (texture == 0) {
        return;
    }
    // A comes before B, as in animation_records, because the index also selects the copy.
    const uint32_t records[] = {texture_record::animation_a, texture_record::animation_b};
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t at = kit::guest_word(rdram, texture + records[k]);
        // A texture may lack either record. Its copies are then filled with 0.0 and have nowhere
        // to go.
        if (at == 0) {
            continue;
        }
        // The copies are interleaved: value v of A, then of B.
        const uint32_t copies = texture_edit::animation_values + 4 * k;
        const kit::GuestRecord animation(rdram, at);
        animation.set_f32(animation_record::value_1, edit.f32(copies + 0x00));
        animation.set_f32(animation_record::value_2, edit.f32(copies + 0x08));
        // For B this reads offset 0x10 + 4 = 20, the place copy_animation_values writes with 8 * 2
        // + 4 * 1.
        animation.set_f32(animation_record::value_3, edit.f32(copies + 0x10));
        animation.set_f32(animation_record::value_4, edit.f32(copies + 0x18));
    }
}

TRELIC_FUNC void medt_chooseTextureLinks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = kit::Arguments(rdram, ctx).word(0);
    const int32_t n = chosen_number(rdram, value);
    title_value(rdram, ctx, value, n == none ? row_data::no_links_label : row_data::links_format, n);
    // Looked up first, so a table that is loaded already gains no further reference. No release
    // follows in this row, so one that it loads stays.
    if (n != none && kit::engine_asset_get(rdram, ctx, link_table_type, static_cast<uint32_t>(n)) == 0) {
        kit::engine_asset_acquire(rdram, ctx, link_table_type, static_cast<uint32_t>(n));
    }
    // The row's -1 is turned into the asset manager's own id for no links.
    kit::GuestCall::call_with_words(rdram, ctx, ms::qzAssetSetTextureLinks_address,
                                    {n == none ? ms::no_texture_links_id : static_cast<uint32_t>(n)});
}

} // namespace material_editor_texture_editing_cpp
