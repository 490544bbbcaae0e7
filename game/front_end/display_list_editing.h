#pragma once
// dled, the display-list command editor of the material editing state: it finds commands
// in a texture's display list, points its texture-image command at another image, turns
// colour commands into four floats and back, turns set-combine commands into sixteen
// selector numbers and back, and names a combiner input for display. It keeps no state;
// the input names and their index tables come with its image.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define DISPLAY_LIST_EDITING_ROUTINES(routine)                          \
    routine(dled_moduleEntry, 0x000u)            /* func_dled_00400000 */ \
        routine(dled_shutdown, 0x090u)           /* func_dled_00400090 */ \
        routine(dled_findOpcode, 0x098u)         /* func_dled_00400098 */ \
        routine(dled_setTextureImage, 0x0C8u)    /* func_dled_004000C8 */ \
        routine(dled_combinerInputName, 0x100u)  /* func_dled_00400100 */ \
        routine(dled_encodeColor, 0x174u)        /* func_dled_00400174 */ \
        routine(dled_encodeCombine, 0x1F8u)      /* func_dled_004001F8 */ \
        routine(dled_decodeColor, 0x30Cu)        /* func_dled_0040030C */ \
        routine(dled_decodeCombine, 0x3D4u)      /* func_dled_004003D4 */ \
        routine(dled_findWord, 0x4FCu)           /* func_dled_004004FC */
KIT_DECLARE_ROUTINES(DISPLAY_LIST_EDITING_ROUTINES)

namespace game::front_end::display_list_editing {

KIT_MODULE_ROUTINES(routines, DISPLAY_LIST_EDITING_ROUTINES)
/// The code and the read-only data no routine here reads.
constexpr uint32_t code_bytes = 0x600;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define DISPLAY_LIST_EDITING_EXPORTS(slot)              \
    slot(shutdown, dled_shutdown)                       \
    slot(find_opcode, dled_findOpcode)                  \
    slot(set_texture_image, dled_setTextureImage)       \
    slot(combiner_input_name, dled_combinerInputName)   \
    slot(encode_color, dled_encodeColor)                \
    slot(encode_combine, dled_encodeCombine)            \
    slot(decode_color, dled_decodeColor)                \
    slot(decode_combine, dled_decodeCombine)            \
    slot(find_word, dled_findWord)
KIT_MODULE_EXPORTS(DISPLAY_LIST_EDITING_EXPORTS)

/// The module's tables, as offsets in its image (initialised data from 0x600, the input
/// names' texts behind them).
namespace state {
constexpr uint32_t input_names = 0x600;    // u32[22]: addresses of the combiner inputs' names
constexpr uint32_t input_name_count = 22;
constexpr uint32_t colour_inputs = 0x658;  // s32[4][9]: name index by input a..d and selector 0..8
constexpr uint32_t colour_row_bytes = 36;
constexpr uint32_t colour_high = 0x6E8;    // s32[8]: name index of colour selectors 9..16, any input
/// Where colour_high is found from the selector itself: colour_high_base + 4 x selector.
constexpr uint32_t colour_high_base = 0x6C4;
constexpr uint32_t alpha_inputs = 0x708;   // s32[4][8]: name index by input a..d and selector 0..7
constexpr uint32_t alpha_row_bytes = 32;
constexpr uint32_t tables_end = 0x788;
} // namespace state

/// A display-list command: two big-endian words, the opcode in the first one's top byte.
namespace command {
constexpr uint32_t size = 8;
constexpr uint32_t first = 0x0;
constexpr uint32_t second = 0x4;
constexpr uint32_t opcode_shift = 24;
} // namespace command

namespace opcode {
constexpr uint32_t end_list = 0xDF;
constexpr uint32_t set_combine = 0xFC;
constexpr uint32_t set_texture_image = 0xFD;
constexpr uint32_t primitive_colour = 0xFA;
constexpr uint32_t environment_colour = 0xFB;
} // namespace opcode

/// CombineSelectors: 16 s32, cycle 0 then cycle 1, each colour a, b, c, d then alpha a, b, c, d.
namespace selector {
constexpr uint32_t count = 16;
constexpr uint32_t per_cycle = 8;
constexpr uint32_t colour_a = 0, colour_b = 1, colour_c = 2, colour_d = 3;
constexpr uint32_t alpha_a = 4, alpha_b = 5, alpha_c = 6, alpha_d = 7;
/// The index of a selector of cycle 1.
constexpr uint32_t second_cycle(uint32_t index) { return per_cycle + index; }
} // namespace selector

} // namespace game::front_end::display_list_editing
