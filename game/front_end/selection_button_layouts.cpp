// The button layouts: each of nine actions has a button. While the controls page edits a
// player's custom layout it holds button indices (layout_indices, one record per player with
// a custom layout); a commit turns them into masks through the module's table and writes
// them to both the custom map and the active map of main data. A capture gives the action
// on the selected row the button just pressed, swapping it with the action that had it.
#include <algorithm>

#include "game/engine/ui/controller.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace selection_button_layouts_cpp {

using namespace game::front_end::selection;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace cont_slot = game::engine::controller::slot;

/// The buttons a press is looked for, in this order: a press of the i-th gets index i.
constexpr uint32_t capture_masks[button_index_count] = {0x0020, 0x0800, 0x0200, 0x0400, 0x0100, 0x2000, 0x0002,
                                                        0x0010, 0x0008, 0x0001, 0x0004, 0x8000, 0x4000};
/// Any button of the pad word.
constexpr uint32_t any_button = 0xFF3F;
/// The action a commit leaves the controls page by.
constexpr int32_t commit_page_action = 8;

uint32_t layout_index_address(int32_t player, int32_t action) {
    return module.address_of(state::layout_indices + static_cast<uint32_t>(player) * layout_record_bytes +
                             4 * static_cast<uint32_t>(action));
}
uint32_t active_map_word(int32_t player, uint32_t action) {
    return globals::button_maps + static_cast<uint32_t>(player) * preset_bytes + 4 * action;
}
uint32_t custom_map_word(int32_t player, uint32_t action) {
    return globals::custom_button_maps + static_cast<uint32_t>(player) * preset_bytes + 4 * action;
}
/// The mask of button index `index` in the module's table.
uint32_t button_mask(uint8_t* rdram, int32_t index) {
    return guest_word(rdram, module.address_of(state::button_masks) + 4 * static_cast<uint32_t>(index));
}
/// Only the first two players have a custom map and a layout record.
bool has_custom_layout(int32_t player) {
    return player >= 0 && player < static_cast<int32_t>(layout_players);
}
/// Every player has an active map.
bool has_active_map(int32_t player) {
    return player >= 0 && player < static_cast<int32_t>(player_slots);
}
int32_t current_player(uint8_t* rdram) {
    return module.cells(rdram).s16(state::current_player);
}

TRELIC_FUNC void slct_buttonIndexOfMask(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t mask = game::kit::Arguments(rdram, ctx).word(0);
    for (int32_t index = 0; index < static_cast<int32_t>(button_index_count); ++index) {
        if (button_mask(rdram, index) == mask) {
            game::kit::return_signed(ctx, index);
            return;
        }
    }
    game::kit::return_signed(ctx, -1);
}

TRELIC_FUNC void slct_resetCustomLayout(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t player = game::kit::Arguments(rdram, ctx).signed_word(0);
    if (has_custom_layout(player)) {
        for (uint32_t action = 0; action < layout_action_count; ++action) {
            guest_word(rdram, layout_index_address(player, static_cast<int32_t>(action))) =
                guest_word(rdram, module.address_of(state::default_buttons) + 4 * action);
        }
        for (uint32_t action = 0; action < layout_action_count; ++action) {
            const uint32_t mask =
                button_mask(rdram, guest_s32(rdram, layout_index_address(player, static_cast<int32_t>(action))));
            guest_word(rdram, active_map_word(player, action)) = mask;
            guest_word(rdram, custom_map_word(player, action)) = mask;
        }
    } else if (has_active_map(player)) {
        // MENDED: a player past the second had its record written over the slide state and its
        // custom map over the layout-choice copies. Such a player has no custom layout: only its
        // own active map takes the default buttons.
        for (uint32_t action = 0; action < layout_action_count; ++action) {
            guest_word(rdram, active_map_word(player, action)) =
                button_mask(rdram, guest_s32(rdram, module.address_of(state::default_buttons) + 4 * action));
        }
    }
    guest_word(rdram, globals::layout_reset_word) = 0;
}

TRELIC_FUNC void slct_resetCurrentLayout(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, slct_resetCustomLayout_offset, {static_cast<uint32_t>(current_player(rdram))});
}

TRELIC_FUNC void slct_loadCustomLayout(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t player = game::kit::Arguments(rdram, ctx).signed_word(0);
    // MENDED: a player past the second read its map from the layout-choice copies and wrote
    // its record over the slide state.
    if (!has_custom_layout(player)) {
        return;
    }
    for (uint32_t action = 0; action < layout_action_count; ++action) {
        // A mask the table lacks (the map comes from a Controller Pak note) loads as -1.
        guest_word(rdram, layout_index_address(player, static_cast<int32_t>(action))) =
            module.call(rdram, ctx, slct_buttonIndexOfMask_offset, {guest_word(rdram, custom_map_word(player, action))})
                .v0;
    }
}

TRELIC_FUNC void slct_commitCustomLayout(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::pending_action, handler_address(rdram, commit_page_action));
    s.set_s32(state::action_request, 1);
    const int32_t player = current_player(rdram);
    // MENDED: a player past the second read its record from the slide state and wrote its
    // custom map over the layout-choice copies and the saved settings after them.
    if (!has_custom_layout(player)) {
        return;
    }
    for (uint32_t action = 0; action < layout_action_count; ++action) {
        // MENDED: an index a Controller Pak note's map loaded as -1 read the word before the
        // mask table; it takes the table's first button.
        const int32_t index = std::clamp(guest_s32(rdram, layout_index_address(player, static_cast<int32_t>(action))),
                                         0, static_cast<int32_t>(button_index_count) - 1);
        const uint32_t mask = button_mask(rdram, index);
        guest_word(rdram, custom_map_word(player, action)) = mask;
        guest_word(rdram, active_map_word(player, action)) = mask;
    }
}

TRELIC_FUNC void slct_captureButton(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t player = current_player(rdram);
    const auto pressed = [&](uint32_t mask) {
        return slot_call(rdram, ctx, slot_words::controller, cont_slot::is_pressed,
                         {static_cast<uint32_t>(player), mask})
                   .v0 != 0;
    };
    if (!pressed(any_button)) {
        return;
    }
    int32_t captured = -1;
    for (int32_t index = 0; index < static_cast<int32_t>(button_index_count); ++index) {
        if (pressed(capture_masks[index])) {
            captured = index;
            break;
        }
    }
    // START, which no action can have: the wait goes on.
    if (captured < 0) {
        return;
    }
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::awaiting_button, 0);
    s.set_f32(state::blink_time, 0.0f);
    // MENDED: a player past the second had its record read and written over the slide state.
    if (!has_custom_layout(player)) {
        return;
    }
    const int32_t row = s.s16(state::controls_row);
    const uint32_t row_word = layout_index_address(player, row);
    const uint32_t old = guest_word(rdram, row_word);
    if (old == static_cast<uint32_t>(captured)) {
        return;
    }
    // The action that had the button takes the row's old one, so no two actions share one.
    for (int32_t action = 0; action < static_cast<int32_t>(layout_action_count); ++action) {
        const uint32_t word = layout_index_address(player, action);
        if (guest_word(rdram, word) == static_cast<uint32_t>(captured)) {
            guest_word(rdram, word) = old;
            break;
        }
    }
    guest_word(rdram, row_word) = static_cast<uint32_t>(captured);
}

static_assert(cont_slot::is_pressed == 6);

} // namespace selection_button_layouts_cpp
