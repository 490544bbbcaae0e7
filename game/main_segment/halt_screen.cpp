// The screen shown instead of the game when no controller is found at start: four
// centred lines of text, redrawn every frame. The game never starts from here; the
// loop ends only when the program is quitting, so that the main thread can end.
#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/game_globals.h"
#include "qev/translated_function.h"
#include "trelic/exit_flag.h"

namespace halt_screen_cpp {

using game::kit::call_module_slot;
using game::kit::guest_word;

using namespace game::main_segment;

namespace {

constexpr uint32_t font_asset_type = four_cc("QZFT");
constexpr uint32_t font_asset_id = 1;

using halt_screen::text_lines;
constexpr uint32_t line_count = 4;
constexpr int32_t first_line_y = 150;
constexpr int32_t line_spacing = 20;
constexpr int32_t screen_centre_x = 160;

// Export slots of the font module (FONT) and the graphics manager (GMGR) used here.
constexpr uint32_t font_select = 1;     // (5)
constexpr uint32_t font_colour = 3;     // (0, 100, 200, 255)
constexpr uint32_t font_text_width = 6; // (text) -> width
constexpr uint32_t font_draw_text = 9;  // (x, y, text)
constexpr uint32_t font_finish = 10;    // ()
constexpr uint32_t graphics_begin = 1;  // ()
constexpr uint32_t graphics_end = 8;    // ()
constexpr uint32_t graphics_clear = 20; // (0, 0, 0)
constexpr uint32_t graphics_area = 22;  // (0, 319, 0, 239)

void draw_frame(uint8_t* rdram, trelic_context* ctx) {
    call_module_slot(rdram, ctx, module_slots::font, font_select, {5});
    call_module_slot(rdram, ctx, module_slots::font, font_colour, {0, 100, 200, 255});
    call_module_slot(rdram, ctx, module_slots::graphics_manager, graphics_begin);
    call_module_slot(rdram, ctx, module_slots::graphics_manager, graphics_area, {0, 319, 0, 239});
    call_module_slot(rdram, ctx, module_slots::graphics_manager, graphics_clear, {0, 0, 0});
    for (uint32_t k = 0; k < line_count; ++k) {
        const int32_t y = first_line_y - line_spacing * static_cast<int32_t>(k);
        const uint32_t text = guest_word(rdram, text_lines + 4 * k);
        const auto width =
            static_cast<int32_t>(call_module_slot(rdram, ctx, module_slots::font, font_text_width, {text}).v0);
        const int32_t x = screen_centre_x - width / 2; // the halving truncates toward zero
        call_module_slot(rdram, ctx, module_slots::font, font_draw_text,
                         {static_cast<uint32_t>(x), static_cast<uint32_t>(y), text});
    }
    call_module_slot(rdram, ctx, module_slots::font, font_finish);
    call_module_slot(rdram, ctx, module_slots::graphics_manager, graphics_end);
}

} // namespace

TRELIC_FUNC void qzHaltScreen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestCall(rdram, ctx)
        .word(font_asset_type)
        .word(font_asset_id)
        .call(engine_calls::qzAssetAcquire_address);
    do {
        draw_frame(rdram, ctx);
    } while (!trelic::is_exit_requested());
}

} // namespace halt_screen_cpp
