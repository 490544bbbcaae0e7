// glar_testOcclusion, on the graphics manager's end-of-frame list: the share of the
// 25-point pattern around the sun's screen point whose depth is sky in a finished frame.
// The renderer writes each frame's depth image back into RDRAM as the console's 16-bit
// depth words while it draws the frame at its full synchronisation (render to RAM),
// before the frame's completion reaches the graphics manager; the graphics manager's
// sync, which waits for that completion of the frame before when it is still
// outstanding, comes first, so the words read here are a finished frame's.
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/world/glare.h"
#include "qev/translated_function.h"

namespace glare_occlusion_cpp {

using namespace game::world::glare;
namespace kit = game::kit;
namespace gmgr_slot = game::engine::graphics_manager::slot;
using game::engine::truncate_to_word;

/// The least depth word of sky: the cleared farthest depth is 0xFFFC.
constexpr uint16_t sky_depth = 65501;
/// The part of the screen the samples may come from (rows counted from the top).
constexpr int32_t first_column = 23, last_column = 296;
constexpr int32_t first_row = 17, last_row = 222;

uint32_t gmgr(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, module_words::graphics_manager, slot, words).v0;
}

TRELIC_FUNC void glar_testOcclusion(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord sun = module.record(rdram, state::sun);
    if (kit::guest_s32(rdram, glare_enabled) == 0 || sun.s16(sun::visible) == 0) {
        return;
    }
    // QUIRK: the frame just handed on may already be drawing into the same depth image
    // (on the console as here, where its write-back runs on the renderer's thread), so a
    // sample may be that frame's.
    gmgr(rdram, ctx, gmgr_slot::sync);
    const uint32_t depth = gmgr(rdram, ctx, gmgr_slot::get_depth_buffer);
    const auto x0 = static_cast<int16_t>(truncate_to_word(sun.f32(sun::screen_x)));
    const auto y0 = static_cast<int16_t>(truncate_to_word(sun.f32(sun::screen_y)));
    const kit::GuestRecord s = module.cells(rdram);
    int32_t seen = 0;
    for (uint32_t k = 0; k < sample_count; ++k) {
        const int16_t dx = s.s16(state::sample_offsets + 4 * k);
        const int16_t dy = s.s16(state::sample_offsets + 4 * k + 2);
        const auto height = static_cast<int16_t>(gmgr(rdram, ctx, gmgr_slot::get_screen_height));
        const auto x = static_cast<int16_t>(x0 + dx);
        const auto y = static_cast<int16_t>(height - y0 + dy);
        if (x < first_column || x > last_column || y < first_row || y > last_row) {
            continue;
        }
        const auto width = static_cast<int16_t>(gmgr(rdram, ctx, gmgr_slot::get_screen_width));
        // MENDED: the fixed bounds took a screen of at least 297 x 223 and a depth image
        // for granted; a smaller frame's samples read past its depth image, a frame
        // without one read from address 0. A sample now also lies inside the frame.
        if (depth == 0 || x >= width || y >= height) {
            continue;
        }
        const uint32_t at = depth + 2 * static_cast<uint32_t>(y * width + x);
        if (kit::guest_u16(rdram, at) >= sky_depth) {
            ++seen;
        }
    }
    sun.set_f32(sun::visible_fraction, static_cast<float>(seen) / 25.0f);
}

} // namespace glare_occlusion_cpp
