// The jump page: the last page of the main menu, thirteen rows that each request a game
// state (some setting the track or a mode word first). A request only records the state;
// the main loop enters it after the frame, so the last row chosen in a frame wins.
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu_calls.h"
#include "qev/translated_function.h"

namespace developer_menu_jump_page_cpp {

using namespace game::race::developer_menu;
using game::kit::guest_word;

// Both members are offsets within the menu's module, not guest addresses. ggui_addJumpPage turns
// them into addresses with module.address_of while it builds the page, so the table holds wherever
// the module is loaded.
struct JumpRow {
    uint32_t label;   // cell
    uint32_t handler; // routine offset
};

// The table's order is the order in which the rows are added, and the first two places carry
// meaning: both name ggui_requestState9, and ggui_addJumpPage keeps the items of indices 0 and 1
// to tell them apart. A row put in front of them would make it keep the wrong items.
constexpr JumpRow jump_rows[] = {
    {0x2A20, ggui_requestState9_offset},  {0x2A28, ggui_requestState9_offset},  {0x2A30, ggui_requestState8_offset},
    {0x2A34, ggui_requestState2_offset},  {0x2A3C, ggui_requestState3_offset},  {0x2A44, ggui_requestState4_offset},
    {0x2A4C, ggui_requestState7_offset},  {0x2A54, ggui_requestState10_offset}, {0x2A60, ggui_requestState11_offset},
    {0x2A68, ggui_requestState12_offset}, {0x2A78, ggui_requestState13_offset}, {0x2A84, ggui_requestState14_offset},
    {0x2A90, ggui_requestState15_offset}};

// Only stores the number and returns, so a handler can still set the track or mode words after
// calling it; they are in place before the main loop acts on the request.
void request(uint8_t* rdram, int32_t state) {
    guest_word(rdram, globals::next_game_state) = static_cast<uint32_t>(state);
}

// Takes the parent to attach to as its first argument. The toolkit must already be loaded, since
// the sub-menu is made through its slot.
TRELIC_FUNC void ggui_addJumpPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t root = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t menu = add_sub_menu(rdram, ctx, root, module.address_of(state::jump_page_title));
    const game::kit::GuestRecord s = module.cells(rdram);
    for (size_t i = 0; i < std::size(jump_rows); ++i) {
        const uint32_t item = add_action_row(rdram, ctx, menu, module.address_of(jump_rows[i].label),
                                             module.address_of(jump_rows[i].handler));
        // Rows 0 and 1 run the same routine, so their items are the one thing that separates them
        // later. The other eleven rows need no kept item.
        if (i == 0) {
            s.set_u32(state::jump_item_a, item);
        } else if (i == 1) {
            s.set_u32(state::jump_item_b, item);
        }
    }
}

// The first two rows share this handler: the item tells which one was chosen.
TRELIC_FUNC void ggui_requestState9(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const bool second = game::kit::Arguments(rdram, ctx).word(0) == module.cells(rdram).u32(state::jump_item_b);
    // The flag is 1 only when the item passed in equals the kept second item; the first row, like
    // any other caller, gives 0. It is written on both paths, so a 1 left by an earlier choice
    // does not linger.
    guest_word(rdram, globals::jump_flag) = second ? 1 : 0;
    request(rdram, 9);
}

TRELIC_FUNC void ggui_requestState8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 8);
}

TRELIC_FUNC void ggui_requestState11(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 11);
}

TRELIC_FUNC void ggui_requestState3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 3);
    // State 3 and state 4 store the same mode value, so only the requested number differs between
    // the two handlers.
    guest_word(rdram, globals::mode_word) = jump::mode_value_pair;
}

TRELIC_FUNC void ggui_requestState4(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 4);
    guest_word(rdram, globals::mode_word) = jump::mode_value_pair;
}

// The request with the most to prepare: besides the state it fixes the track, zeroes the demo
// index, and sets the mode word and a flag byte, so what earlier play left in them does not carry
// over.
TRELIC_FUNC void ggui_requestState2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 2);
    guest_word(rdram, globals::current_track) = jump::state_2_track;
    guest_word(rdram, globals::demo_index) = 0;
    guest_word(rdram, globals::mode_word) = jump::mode_value_sync;
    // A one-byte store, unlike the word stores above it: a word written here would also overwrite
    // the three bytes that follow.
    game::kit::guest_put_u8(rdram, globals::jump_flag_byte, 1);
}

TRELIC_FUNC void ggui_requestState7(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 7);
    // The track is replaced outright, so whatever was selected before is lost once this row is
    // chosen.
    guest_word(rdram, globals::current_track) = jump::state_7_track;
}

TRELIC_FUNC void ggui_requestState10(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 10);
}

TRELIC_FUNC void ggui_requestState12(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 12);
}

TRELIC_FUNC void ggui_requestState13(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 13);
}

TRELIC_FUNC void ggui_requestState14(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 14);
}

TRELIC_FUNC void ggui_requestState15(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request(rdram, 15);
}

} // namespace developer_menu_jump_page_cpp
