// The Controller Pak menu page: five items whose availability follows the pak in port 0, each
// run at full black after a fade; the timed message a pak operation leaves is counted down
// here and then either moves on to the title sequence or has the pak examined again. A pak
// change reported by the controller module (through slct_onPakChanged) makes the page look
// the game's note up again and refresh its menu at black. The pak repair lies with this code.
#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace selection_pak_menu_page_cpp {

using namespace game::front_end::selection;
using game::kit::guest_put_u16;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace cont_slot = game::engine::controller::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t pak_menu_page = state::page_1f5b4;
constexpr uint32_t menu_items = 5;
constexpr int32_t no_note = -1;
constexpr int32_t pak_full = 7;    // the pak file system's "not enough free pages"
constexpr int32_t no_free_note = 8; // its "no free directory entry"
constexpr float message_seconds = 3.0f;
constexpr uint16_t controller_pak_bit = 0x0001;

// The messages the pak operations leave.
namespace message {
constexpr int32_t none = 0;
constexpr int32_t loaded = 1;
constexpr int32_t not_loaded = 2;
constexpr int32_t saved = 3;
constexpr int32_t not_saved = 4;
constexpr int32_t repaired = 5;
constexpr int32_t not_repaired = 6;
} // namespace message

uint32_t port0_field(uint32_t field) { return module.address_of(state::controllers + field); }
uint16_t port0_pak_status(uint8_t* rdram) {
    return static_cast<uint16_t>(guest_s16(rdram, port0_field(controller_record::pak_status)));
}

void fade_to(uint8_t* rdram, uint32_t action) {
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::pending_action, action);
    s.set_u8(state::fade_state, 2);
    s.set_u16(state::fade_alpha, 0);
}

void set_menu_shown(uint8_t* rdram, uint32_t shown) { guest_word(rdram, current_page(rdram) + page::drawn) = shown; }

/// Looks the game's note up on port 0's pak under the game's codes; a failed search leaves -1.
void find_note(uint8_t* rdram, trelic_context* ctx) {
    slot_call(rdram, ctx, slot_words::controller, cont_slot::set_pak_ids,
              {game::kit::guest_u16(rdram, globals::pak_company_code), guest_word(rdram, globals::pak_game_code)});
    const auto found = static_cast<int32_t>(
        slot_call(rdram, ctx, slot_words::controller, cont_slot::pak_find_file,
                  {0, guest_word(rdram, globals::pak_note_name), guest_word(rdram, globals::pak_note_extension)})
            .v0);
    const int32_t number = found < 0 ? no_note : found;
    module.cells(rdram).set_s32(state::pak_file_number, number);
    set_word(rdram, globals::pak_file_number, number);
}

/// Counts the message down; true once it has run out (a timer of exactly 0.0 has).
bool message_ran_out(uint8_t* rdram) {
    const game::kit::GuestRecord s = module.cells(rdram);
    const float timer = s.f32(state::message_timer);
    if (timer > 0.0f) {
        s.set_f32(state::message_timer, timer - game::kit::guest_f32(rdram, globals::frame_time));
        return false;
    }
    s.set_f32(state::message_timer, 0.0f);
    return true;
}

TRELIC_FUNC void slct_updatePakMenuPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t mode = s.s32(state::message_mode);
    if (mode != message::none) {
        set_menu_shown(rdram, 0);
        if (mode == message::loaded || mode == message::saved) {
            if (message_ran_out(rdram)) {
                s.set_s32(state::message_mode, message::none);
                leave_page(rdram, ctx);
                enter_page(rdram, ctx, state::title_sequence_page);
            }
        } else if (mode == message::not_loaded || mode == message::not_saved || mode == message::repaired ||
                   mode == message::not_repaired) {
            if (message_ran_out(rdram)) {
                set_menu_shown(rdram, 1);
                module.call(rdram, ctx, slct_rescanPak_offset);
            }
        }
        return;
    }
    if (guest_s16(rdram, port0_field(controller_record::pak_changed)) != 0) {
        s.set_s32(state::pak_full_error, -1);
        // A pak without the controller-pak bit keeps the file number until the next examination.
        if ((port0_pak_status(rdram) & controller_pak_bit) != 0) {
            find_note(rdram, ctx);
        }
        guest_put_u16(rdram, port0_field(controller_record::pak_changed), 0);
        fade_to(rdram, module.address_of(slct_refreshPakMenu_offset));
        return;
    }
    const uint32_t entries = page_entry(rdram, current_page(rdram));
    if (current_item_of(rdram, entries) != entry::no_item) {
        menu_call(rdram, ctx, menu_slot::navigate_vertical, {latch_address(0, latch::select), 0, entries});
    }
    const uint32_t action = menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, entries}).v0;
    const uint32_t select_latch = latch_address(0, latch::select);
    if (action != action::select) {
        game::kit::guest_put_u8(rdram, select_latch, 0);
        return;
    }
    if (game::kit::guest_u8(rdram, select_latch) != 0) {
        return;
    }
    game::kit::guest_put_u8(rdram, select_latch, 1);
    const int16_t current = current_item_of(rdram, entries);
    if (current != entry::no_item) {
        const uint32_t at = entry_item(rdram, entries, current);
        fade_to(rdram, handler_address(rdram, guest_s16(rdram, at + item::handler)));
    }
}

/// The item states of one row of pak statuses.
struct ItemStates {
    int16_t state[menu_items];
};

TRELIC_FUNC void slct_refreshPakMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::apply_sound_options(rdram, ctx);
    scenes::flag_sound(rdram, ctx, 219);
    scenes::flag_sound(rdram, ctx, 14);
    const uint16_t status = port0_pak_status(rdram);
    guest_put_u16(rdram, globals::pak_status_copy, status);
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t full_error = s.s32(state::pak_full_error);
    const bool full = full_error == pak_full || full_error == no_free_note;
    constexpr int16_t on = item::selectable, off = item::skipped;
    ItemStates states{};
    switch (status) {
        // QUIRK: 3 is a Controller Pak that also passed the Rumble Pak's probe; the emulated
        // port's probe answer makes every pak do so while the Rumble Pak is allowed.
        case 1:
        case 3:
            states = {{s.s32(state::pak_file_number) >= 0 ? on : off, full ? off : on, on, full ? on : off, off}};
            break;
        case 9: states = {{off, off, on, off, on}}; break;
        // QUIRK: the controller module never reports 17 (a pak swapped for another): it needs
        // the serial bus to report a pak pulled, which the emulated bus never does.
        case 17: states = {{off, on, on, off, off}}; break;
        default:
            scenes::flag_sound(rdram, ctx, 12);
            states = {{off, off, on, off, off}};
            break;
    }
    const uint32_t own_entry = page_entry(rdram, image_page(pak_menu_page));
    for (uint32_t k = 0; k < menu_items; ++k) {
        set_item_state(rdram, own_entry, static_cast<int32_t>(k), states.state[k]);
    }
    const uint32_t entries = page_entry(rdram, current_page(rdram));
    set_current_item(rdram, entries,
                     static_cast<int32_t>(menu_call(rdram, ctx, menu_slot::first_normal_item, {entries}).v0));
}

TRELIC_FUNC void slct_onPakChanged(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t record = state::controllers + args.word(0) * controller_record_bytes;
    // QUIRK: the port is not checked; the controller module reports ports 0..3 only.
    guest_put_u16(rdram, module.address_of(record + controller_record::pak_status),
                  static_cast<uint16_t>(args.word(2)));
    guest_put_u16(rdram, module.address_of(record + controller_record::pak_changed), 1);
}

TRELIC_FUNC void slct_rescanPak(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_u16(state::clear_mode, 1);
    s.set_s32(state::pak_file_number, no_note);
    s.set_s32(state::message_mode, message::none);
    module.call(rdram, ctx, slct_pollControllers_offset);
    const uint16_t status = port0_pak_status(rdram);
    guest_put_u16(rdram, globals::pak_status_copy, status);
    if ((status & controller_pak_bit) != 0) {
        find_note(rdram, ctx);
    }
    module.call(rdram, ctx, slct_refreshPakMenu_offset);
    s.set_u32(state::pending_action, module.address_of(slct_refreshPakMenu_offset));
}

TRELIC_FUNC void slct_resetLatchesHandler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u16(state::clear_mode, 1);
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
}

TRELIC_FUNC void slct_pakSaveAction(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (module.cells(rdram).s32(state::pak_file_number) >= 0) {
        leave_page(rdram, ctx);
        enter_page(rdram, ctx, state::page_201bc);
        return;
    }
    module.call(rdram, ctx, slct_createSaveNote_offset);
}

TRELIC_FUNC void slct_toPage20218(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_20218);
}

TRELIC_FUNC void slct_repairPak(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t repaired = slot_call(rdram, ctx, slot_words::controller, cont_slot::pak_repair, {0}).v0;
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::message_mode, repaired != 0 ? message::repaired : message::not_repaired);
    s.set_f32(state::message_timer, message_seconds);
    const uint32_t status = slot_call(rdram, ctx, slot_words::controller, cont_slot::get_pak_flags, {0}).v0;
    guest_put_u16(rdram, port0_field(controller_record::pak_status), static_cast<uint16_t>(status));
}

static_assert(cont_slot::get_pak_flags == 11 && cont_slot::pak_repair == 14 && cont_slot::set_pak_ids == 15 &&
              cont_slot::pak_find_file == 17);
static_assert(menu_slot::navigate_vertical == 1 && menu_slot::confirm_or_back == 2 &&
              menu_slot::first_normal_item == 6);
static_assert(sndm_slot::suppress_cue == 56);

} // namespace selection_pak_menu_page_cpp
