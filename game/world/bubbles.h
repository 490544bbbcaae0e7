#pragma once
// bubl, the bubbles: emitters are segments in the caller's data, each with a colour, a
// size range and an emission interval; at random moments an emitter starts a bubble at
// a random point near its segment, where some view can see it. A bubble is a display
// object (model 13) that grows over its lifetime, turns to model 14 and fades in its last
// part, and goes; a callback of the object sets the primitive colour before it is drawn.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines; only the colour callback's game address is known.
#define BUBBLE_ROUTINES(routine)                               \
    routine(bubl_entry, 0x000u) /* chosen */                   \
        routine(bubl_shutdown, 0x080u) /* chosen */            \
        routine(bubl_create, 0x090u) /* chosen */              \
        routine(bubl_update, 0x1A0u) /* chosen */              \
        routine(bubl_setColour, 0x21Cu) /* func_bubl_0040021C */ \
        routine(bubl_stepEmitter, 0x280u) /* chosen */         \
        routine(bubl_spawn, 0x300u) /* chosen */               \
        routine(bubl_visible, 0x600u) /* chosen */             \
        routine(bubl_stepBubble, 0x700u) /* chosen */
KIT_DECLARE_ROUTINES(BUBBLE_ROUTINES)

namespace game::world::bubbles {

KIT_MODULE_ROUTINES(routines, BUBBLE_ROUTINES)
constexpr uint32_t code_bytes = 0x8F0;

extern const kit::GuestModule module;

/// Export slots (3): each slot's name and what it holds, in slot order.
#define BUBBLE_EXPORTS(slot)                                                                 \
    slot(shutdown, bubl_shutdown)                                                            \
    slot(create, bubl_create) /* (emitter count, BubbleEmitter*, bubble count) */            \
    slot(update, bubl_update) /* () once a frame */
KIT_MODULE_EXPORTS(BUBBLE_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's constants from 0x8F0, the
/// zero-initialised data from 0x920.
namespace state {
constexpr uint32_t late_share = 0x8F0;     // f32: share of the lifetime after which a bubble fades
constexpr uint32_t start_scale = 0x8F4;    // f32: a new bubble's matrix scale
constexpr uint32_t reference_axis = 0x900; // f32[3]: crossed with the segments for their side vectors
constexpr uint32_t data_end = 0x920;
constexpr uint32_t bubble_count = 0x924;   // s32
constexpr uint32_t pool = 0x928;           // Bubble*, guest heap
constexpr uint32_t emitter_count = 0x92C;  // s32
constexpr uint32_t emitters = 0x930;       // BubbleEmitter*, the caller's memory
constexpr uint32_t bss_end = 0x938;
} // namespace state

constexpr uint32_t tag = kit::four_cc("bubl");
constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr uint32_t growing_model = 13;
constexpr uint32_t late_model = 14;
/// Display-object flag bits: shown, and the one a new bubble clears.
constexpr uint32_t shown_flag = 2;
constexpr uint32_t cleared_flag = 1;
/// The most views whose channels the visibility test asks.
constexpr uint32_t view_capacity = 16;

/// BubbleEmitter (72 bytes, the caller's; the module writes only the side and the next time).
namespace emitter {
constexpr uint32_t colour = 0x00;    // f32[3], 0..1
constexpr uint32_t start = 0x0C;     // f32[3]: segment end A
constexpr uint32_t end = 0x18;       // f32[3]: segment end B
constexpr uint32_t smallest = 0x24;  // f32: bubble scale range
constexpr uint32_t largest = 0x28;   // f32
constexpr uint32_t spread = 0x2C;    // f32: twice the largest sideways offset
constexpr uint32_t interval = 0x34;  // f32: the wait is this times a random number
constexpr uint32_t side = 0x38;      // f32[3]: normalised (B - A) x reference axis
constexpr uint32_t next_time = 0x44; // f32, gameClock
constexpr uint32_t bytes = 72;
} // namespace emitter

/// Bubble (40 bytes).
namespace bubble {
constexpr uint32_t object = 0x00;     // display-object index
constexpr uint32_t live = 0x04;       // word
constexpr uint32_t position = 0x08;   // f32[3]
constexpr uint32_t start_time = 0x14; // f32, gameClock
constexpr uint32_t lifetime = 0x18;   // f32
constexpr uint32_t full_scale = 0x1C; // f32
constexpr uint32_t alpha = 0x20;      // f32, 0..1
constexpr uint32_t emitter = 0x24;    // BubbleEmitter*
constexpr uint32_t bytes = 40;
} // namespace bubble

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);          // CHAN
constexpr uint32_t display_objects = slot_word(5);   // DOBJ
constexpr uint32_t float_matrices = slot_word(9);    // FMTX
constexpr uint32_t vectors = slot_word(11);          // FVEC
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t scalar_math = slot_word(21);      // MATH
constexpr uint32_t screen_layout = slot_word(44);    // scrn
} // namespace module_words

constexpr uint32_t game_clock = main_segment::game_globals::record + main_segment::game_globals::game_clock;

} // namespace game::world::bubbles
