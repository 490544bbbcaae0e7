// The game's save note on the Controller Pak in port 0: the pak pages' actions that create
// the note or load it and leave a timed message for the pages to show, the writing and
// reading of the 1024-byte save image (a read applies the saved button maps, layout choices,
// sound levels and option bytes to the running game), the deletion of a note, the clearing
// of the full-pak error, and the routine that fills a pak with sixteen test notes.
#include "game/engine/ui/controller.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace selection_save_note_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
using game::kit::guest_s32;
using game::kit::guest_u16;
using game::kit::guest_u8;
using game::kit::guest_word;
namespace cont_slot = game::engine::controller::slot;

static_assert(cont_slot::set_pak_ids == 15 && cont_slot::pak_find_file == 17 && cont_slot::create_file == 18);
static_assert(cont_slot::read_file == 21 && cont_slot::write_file == 22 && cont_slot::delete_file == 23);

constexpr uint32_t pak_port = 0;
constexpr float message_seconds = 3.0f;
constexpr int32_t no_note = -1;
/// What the pak pages show after an action.
namespace message {
constexpr int32_t loaded = 1;
constexpr int32_t not_loaded = 2;
constexpr int32_t saved = 3;
constexpr int32_t not_saved = 4;
} // namespace message
/// The pak file system's answers the creation remembers.
constexpr uint32_t pak_full = 7;
constexpr uint32_t no_free_note = 8;
/// The read's answer that records itself as the port's pak status.
constexpr uint32_t pak_status_error = 17;

constexpr uint32_t test_note_count = 16;
constexpr uint32_t test_note_entry_bytes = 16;
constexpr uint32_t test_note_table_bytes = test_note_count * test_note_entry_bytes;
constexpr uint32_t test_note_bytes = 0xA00;
constexpr uint32_t test_note_company_base = 5;
constexpr uint32_t test_note_game_base = 10;

kit::CallResult cont_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return slot_call(rdram, ctx, slot_words::controller, slot, words);
}

/// The game's company and game codes for the note operations that follow.
void set_game_codes(uint8_t* rdram, trelic_context* ctx) {
    cont_call(rdram, ctx, cont_slot::set_pak_ids,
              {guest_u16(rdram, globals::pak_company_code), guest_word(rdram, globals::pak_game_code)});
}

/// The game's note by its name and extension: its number, negative when there is none.
int32_t find_game_note(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(
        cont_call(rdram, ctx, cont_slot::pak_find_file,
                  {pak_port, guest_word(rdram, globals::pak_note_name), guest_word(rdram, globals::pak_note_extension)})
            .v0);
}

void show_message(uint8_t* rdram, int32_t mode) {
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::message_mode, mode);
    s.set_f32(state::message_timer, message_seconds);
}

TRELIC_FUNC void slct_createSaveNote(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t existing = s.s32(state::pak_file_number);
    if (existing >= 0) {
        // QUIRK: the old note goes before the new one is made, and stays gone when that fails:
        // on a nearly full pak its pages are what the new note needs.
        s.set_s32(state::pak_note_to_delete, existing);
        module.call(rdram, ctx, slct_deletePakNote_offset);
    }
    set_game_codes(rdram, ctx);
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t number_word = frame.reserve(4);
    set_word(rdram, number_word, no_note);
    const uint32_t answer =
        cont_call(rdram, ctx, cont_slot::create_file,
                  {pak_port, guest_word(rdram, globals::pak_note_name), guest_word(rdram, globals::pak_note_extension),
                   globals::save_image_bytes, number_word})
            .v0;
    const int32_t number = guest_s32(rdram, number_word);
    int32_t mode = message::not_saved;
    if (answer == 0 && number >= 0) {
        kit::guest_put_u16(rdram, globals::pak_save_enabled, 1);
        set_word(rdram, globals::pak_file_number, number);
        if (module.call(rdram, ctx, slct_writeSaveNote_offset).v0 != 0 &&
            module.call(rdram, ctx, slct_readSaveNote_offset, {static_cast<uint32_t>(number)}).v0 != 0) {
            mode = message::saved;
        }
    } else if (answer == pak_full || answer == no_free_note) {
        s.set_s32(state::pak_full_error, static_cast<int32_t>(answer));
    }
    show_message(rdram, mode);
}

TRELIC_FUNC void slct_loadSaveNote(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_game_codes(rdram, ctx);
    const int32_t number = find_game_note(rdram, ctx);
    if (number >= 0 && module.call(rdram, ctx, slct_readSaveNote_offset, {static_cast<uint32_t>(number)}).v0 != 0) {
        set_word(rdram, globals::pak_file_number, number);
        kit::guest_put_u16(rdram, globals::pak_save_enabled, 1);
        show_message(rdram, message::loaded);
        return;
    }
    show_message(rdram, message::not_loaded);
    // The buttons that started the load must not act again on the next page.
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
}

TRELIC_FUNC void slct_writeSaveNote(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_game_codes(rdram, ctx);
    const int32_t number = find_game_note(rdram, ctx);
    if (number < 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t answer = cont_call(rdram, ctx, cont_slot::write_file,
                                      {pak_port, static_cast<uint32_t>(number), 0, globals::save_image_bytes,
                                       globals::save_image})
                                .v0;
    kit::return_unsigned(ctx, answer == 0 ? 1 : 0);
}

/// The saved button maps of players 0 and 1 made the active ones; a row saved without a mask
/// gets its default button back, in the saved map and in the layout being edited.
void apply_saved_layouts(uint8_t* rdram) {
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t player = 0; player < layout_players; ++player) {
        for (uint32_t row = 0; row < layout_action_count; ++row) {
            const uint32_t saved = globals::custom_button_maps + player * preset_bytes + 4 * row;
            uint32_t mask = guest_word(rdram, saved);
            if (mask == 0) {
                const int32_t button = s.s32(state::default_buttons + 4 * row);
                s.set_s32(state::layout_indices + player * layout_record_bytes + 4 * row, button);
                mask = s.u32(state::button_masks + 4 * static_cast<uint32_t>(button));
                guest_word(rdram, saved) = mask;
            }
            guest_word(rdram, globals::button_maps + player * preset_bytes + 4 * row) = mask;
        }
        guest_word(rdram, globals::layout_choices + 4 * player) = guest_u8(rdram, globals::saved_layout_choices + player);
    }
}

TRELIC_FUNC void slct_readSaveNote(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t number = kit::Arguments(rdram, ctx).word(0);
    // MENDED: the game read straight into the save image, so a read that failed part of the
    // way along a damaged note left the running game's records half overwritten; the note now
    // comes into a buffer and replaces the image only when it was read whole.
    kit::GuestStackFrame frame(ctx, globals::save_image_bytes);
    const uint32_t buffer = frame.reserve(globals::save_image_bytes);
    const uint32_t answer =
        cont_call(rdram, ctx, cont_slot::read_file, {pak_port, number, 0, globals::save_image_bytes, buffer}).v0;
    if (answer != 0) {
        // QUIRK: the controller module answers only the pak file system's codes, 1 to 11, so
        // this branch never runs; the game compares with 17 all the same.
        if (answer == pak_status_error) {
            kit::guest_put_u16(rdram, module.address_of(state::controllers + controller_record::pak_status),
                               static_cast<uint16_t>(pak_status_error));
        }
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::engine_copy_memory(rdram, ctx, globals::save_image, buffer, globals::save_image_bytes);
    apply_saved_layouts(rdram);
    // The levels are only stored: they reach the sound manager when a page next applies them.
    const uint32_t levels[] = {globals::music_level, globals::emitter_group0_level, globals::emitter_group1_level};
    for (uint32_t k = 0; k < 3; ++k) {
        guest_word(rdram, levels[k]) = guest_word(rdram, globals::saved_sound_levels + 4 * k);
    }
    const uint32_t options[] = {globals::option_178, globals::option_179, globals::option_17b, globals::option_17c};
    for (uint32_t k = 0; k < 4; ++k) {
        kit::guest_put_u8(rdram, options[k], guest_u8(rdram, globals::saved_options + k));
    }
    kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void slct_deletePakNote(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // The bookkeeping is reset whether or not the note went.
    cont_call(rdram, ctx, cont_slot::delete_file, {pak_port, s.u32(state::pak_note_to_delete)});
    s.set_s32(state::pak_delete_choice, 0);
    s.set_s32(state::pak_delete_asked, 0);
    s.set_s32(state::pak_note_to_delete, no_note);
}

TRELIC_FUNC void slct_clearPakError(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_s32(state::pak_full_error, -1);
}

TRELIC_FUNC void slct_writeTestNotes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestStackFrame frame(ctx, 2 * test_note_table_bytes + 4);
    const uint32_t names = frame.reserve(test_note_table_bytes);
    const uint32_t extensions = frame.reserve(test_note_table_bytes);
    const uint32_t number_word = frame.reserve(4);
    kit::engine_copy_memory(rdram, ctx, names, module.address_of(state::test_note_names), test_note_table_bytes);
    kit::engine_copy_memory(rdram, ctx, extensions, module.address_of(state::test_note_extensions),
                            test_note_table_bytes);
    set_word(rdram, number_word, 0);
    for (uint32_t i = 0; i < test_note_count; ++i) {
        cont_call(rdram, ctx, cont_slot::set_pak_ids, {i + test_note_company_base, i + test_note_game_base});
        const uint32_t error =
            cont_call(rdram, ctx, cont_slot::create_file,
                      {pak_port, names + i * test_note_entry_bytes, extensions + i * test_note_entry_bytes,
                       test_note_bytes, number_word})
                .v0;
        const int32_t number = guest_s32(rdram, number_word);
        // Any refusal (a full pak, no pak) is passed over for the next note.
        if (error == 0 && number >= 0) {
            cont_call(rdram, ctx, cont_slot::write_file,
                      {pak_port, static_cast<uint32_t>(number), 0, globals::save_image_bytes, globals::track_records});
        }
    }
    kit::return_signed(ctx, guest_s32(rdram, number_word));
}

} // namespace selection_save_note_cpp
