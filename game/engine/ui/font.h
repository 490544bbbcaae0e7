#pragma once
// FONT, the engine's bitmap text: callers pick a font asset ('QZFT'), a scale and a
// colour, measure texts and queue them at screen positions during the frame; one flush
// a frame hands every queued text to the sprite module as one sprite whose bitmaps are
// the text's glyphs.
#include <cstdint>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/strings.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define FONT_ROUTINES(routine)                                  \
    routine(qzFontEntry, 0x000u)             /* func_FONT_00400000 */ \
    routine(qzFontShutdown, 0x0F0u)          /* chosen */             \
    routine(qzFontSet, 0x170u)               /* chosen */             \
    routine(qzFontSetScale, 0x21Cu)          /* chosen */             \
    routine(qzFontSetColour, 0x230u)         /* chosen */             \
    routine(qzFontReturnZero, 0x258u)        /* chosen */             \
    routine(qzFontGetTextWidth, 0x260u)      /* chosen */             \
    routine(qzFontMeasureText, 0x2A4u)       /* func_FONT_004002A4 */ \
    routine(qzFontGetLineHeight, 0x370u)     /* chosen */             \
    routine(qzFontPrint, 0x3B0u)             /* chosen */             \
    routine(qzFontFlush, 0x560u)             /* chosen */             \
    routine(qzFontBuildBitmaps, 0x65Cu)      /* func_FONT_0040065C */ \
    routine(qzFontDrawRecord, 0x74Cu)        /* func_FONT_0040074C */ \
    routine(qzFontFrameCallback, 0x840u)     /* func_FONT_00400840 */
KIT_DECLARE_ROUTINES(FONT_ROUTINES)

namespace game::engine::font {

KIT_MODULE_ROUTINES(routines, FONT_ROUTINES)
constexpr uint32_t code_bytes = 0x980;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (11): each slot's name and what it holds, in slot order.
#define FONT_EXPORTS(slot)                                                                   \
    slot(shutdown, qzFontShutdown)                                                           \
    slot(set, qzFontSet)                   /* ('QZFT' id) -> the font, 0 when there is none */ \
    slot(set_scale, qzFontSetScale)        /* (f12 scale x, f14 scale y) */                   \
    slot(set_colour, qzFontSetColour)      /* (r, g, b, a) */                                 \
    slot(unused_4, qzFontReturnZero)       /* (word) -> 0 */                                  \
    slot(unused_5, qzFontReturnZero)       /* (word) -> 0 */                                  \
    slot(get_text_width, qzFontGetTextWidth) /* (text) -> pixels */                           \
    slot(get_line_height, qzFontGetLineHeight) /* () -> pixels */                             \
    slot(unused_8, qzFontReturnZero)       /* (four words) -> 0 */                            \
    slot(print, qzFontPrint)               /* (x, y from the top, text) */                    \
    slot(flush, qzFontFlush)
KIT_MODULE_EXPORTS(FONT_EXPORTS)

/// The module's cells, as offsets in its image: initialised data from 0x980 (the sprite
/// template, the colour, the scales and the queue's words), zero-initialised data from 0xA00.
namespace state {
constexpr uint32_t sprite_template = 0x980;  // QzSpriteDraw: the record every text is drawn with
constexpr uint32_t colour_red = 0x9C4;       // byte, the first of its word; then green, blue, alpha
constexpr uint32_t colour_green = 0x9C8;
constexpr uint32_t colour_blue = 0x9CC;
constexpr uint32_t colour_alpha = 0x9D0;
constexpr uint32_t scale_x = 0x9DC;          // f32
constexpr uint32_t scale_y = 0x9E0;          // f32
constexpr uint32_t default_advance = 0x9E4;  // s32: glyph 0's width in the current font
constexpr uint32_t queued_count = 0x9E8;     // s32: 0 to max_counted_texts
constexpr uint32_t current_font = 0x9EC;     // u32: QzFont, 0 when the last selection failed
constexpr uint32_t frame_toggle = 0x9F0;     // s32: the frame callback's state
constexpr uint32_t data_end = 0xA00;
constexpr uint32_t bitmap_list = 0xA00;      // QzSpriteBitmap[max_glyphs]: the template's bitmaps
constexpr uint32_t text_queue = 0xD20;       // QzFontText[queue_entries]
constexpr uint32_t emitted_total = 0x2558;   // s32: texts drawn since the frame callback cleared it
constexpr uint32_t strings_module = 0x255C;  // u32: STRG's export table
constexpr uint32_t graphics_manager = 0x2560; // u32: GMGR's
constexpr uint32_t callback_lists = 0x2564;  // u32: CBCK's
constexpr uint32_t render_state = 0x2568;    // u32: STAT's
constexpr uint32_t sprites = 0x256C;         // u32: SPRT's
constexpr uint32_t bss_end = 0x2570;
} // namespace state

/// The most glyphs a text keeps, and the queue's entries and the texts it counts.
constexpr uint32_t max_glyphs = 50;
constexpr uint32_t queue_entries = 50;
constexpr int32_t max_counted_texts = 49;
/// A string this long or longer is cut in the caller's buffer.
constexpr uint32_t cut_length = 51;
constexpr uint32_t cut_at = 49;

/// QzFontText, one queued text (124 bytes).
namespace text {
constexpr uint32_t x = 0x00;        // s32: left edge, pixels
constexpr uint32_t y = 0x04;        // s32: screen height - (caller's y + line height)
constexpr uint32_t scale_x = 0x08;  // f32
constexpr uint32_t scale_y = 0x0C;  // f32
constexpr uint32_t red = 0x10;      // byte, then green, blue, alpha
constexpr uint32_t green = 0x11;
constexpr uint32_t blue = 0x12;
constexpr uint32_t alpha = 0x13;
constexpr uint32_t glyphs = 0x14;   // s16[max_glyphs]: glyph indices
constexpr uint32_t font = 0x78;     // u32: QzFont
constexpr uint32_t record_bytes = 124;
} // namespace text

/// Glyph indices besides a glyph's own.
namespace glyph {
constexpr int16_t end = -1;
constexpr int16_t missing = -2;
constexpr int16_t blank = -3; // drawn as a missing one
} // namespace glyph

/// The callback list of the graphics manager's that runs when a frame's list begins.
constexpr uint32_t frame_callback_list = 1;
constexpr uint8_t line_feed = 10;

namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace strg_slot = game::engine::strings::slot;
namespace sprite_draw = game::engine::sprites::sprite_draw;

} // namespace game::engine::font
