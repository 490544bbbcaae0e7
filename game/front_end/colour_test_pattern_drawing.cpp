// The pattern, drawn anew each frame inside the safe area: a top band of seven colour
// stripes, a middle band alternating colours and black, and a ramp of 28 grey patches
// from black to white at the bottom. Stripe edges are float sums truncated to pixels.
#include <array>
#include <cstdint>

#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/colour_test_pattern.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace colour_test_pattern_drawing_cpp {

using namespace game::front_end::colour_test_pattern;
namespace kit = game::kit;
using game::engine::truncate_to_word;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

// The pattern is painted as plain filled rectangles, three rows of them, with every colour held as
// floats of 0 to 1. cbar_draw runs cbar_drawPattern, which sets the viewport and reads the layout
// from the module's cells; band lays out the stripes, and fill paints each stripe and grey patch.
// Nothing is kept from one frame to the next.
struct Rgb {
    float r, g, b;
};
constexpr Rgb white{1, 1, 1}, yellow{1, 1, 0}, cyan{0, 1, 1}, green{0, 1, 0}, magenta{1, 0, 1}, red{1, 0, 0},
    blue{0, 0, 1}, black{0, 0, 0};
constexpr std::array<Rgb, stripes_per_band> top_band = {white, yellow, cyan, green, magenta, red, blue};
constexpr std::array<Rgb, stripes_per_band> middle_band = {blue, black, magenta, black, cyan, black, white};
constexpr float first_stripe_x = 22.0f;
// One less than the 28 patches, so that patch 0 is exactly black and patch 27 exactly white. Being
// a double, it also keeps i / ramp_steps from being an integer division.
constexpr double ramp_steps = 27.0;

// The colour is set before the rectangle is drawn, as fill_rect takes only corners. Alpha is fixed
// at 1.
void fill(uint8_t* rdram, trelic_context* ctx, const Rgb& colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    kit::GuestCall call(rdram, ctx);
    call.single(colour.r).single(colour.g).single(colour.b).single(1.0f).call_export(
        kit::guest_word(rdram, neighbours::geometry), geom_slot::set_color);
    kit::call_module_slot(
        rdram, ctx, neighbours::geometry, geom_slot::fill_rect,
        {static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1), static_cast<uint32_t>(y1)});
}

/// Seven stripes from x 22 between two rows, each `width` wide and `step` after the last.
void band(uint8_t* rdram, trelic_context* ctx, const std::array<Rgb, stripes_per_band>& colours, int32_t y0, int32_t y1,
          float width, float step) {
    float x = first_stripe_x;
    for (const Rgb& colour : colours) {
        // Only the drawn edge is truncated, while x keeps its fraction, so rounding does not build
        // up. With a step of 39.4 the stripes start at 22, 61, 100 and 140.
        const int32_t x0 = truncate_to_word(x);
        fill(rdram, ctx, colour, x0, y0, x0 + truncate_to_word(width), y1);
        x += step;
    }
}

TRELIC_FUNC void cbar_drawPattern(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::call_module_slot(rdram, ctx, neighbours::graphics_manager, gmgr_slot::push_viewport,
                          {safe_area::left, safe_area::right, safe_area::bottom, safe_area::top});
    const kit::GuestRecord s = module.cells(rdram);
    band(rdram, ctx, top_band, truncate_to_word(s.f32(state::top_band_bottom)), safe_area::top,
         s.f32(state::top_stripe_width), s.f32(state::top_stripe_step));
    // The middle band starts at ramp_top, the row where the grey patches end, so the two meet
    // without a gap.
    band(rdram, ctx, middle_band, ramp_top, truncate_to_word(s.f32(state::middle_band_top)),
         s.f32(state::middle_stripe_width), s.f32(state::middle_stripe_step));
    const float patch = s.f32(state::ramp_patch_width);
    float x = first_stripe_x;
    for (int32_t i = 0; i < ramp_patches; ++i) {
        const float grey = static_cast<float>(i / ramp_steps);
        const int32_t x0 = truncate_to_word(x);
        fill(rdram, ctx, {grey, grey, grey}, x0, safe_area::bottom, x0 + truncate_to_word(patch), ramp_top);
        // The patch width is also the step: a width of 9.8 gives left edges of 22, 31 and 41, each
        // patch being 9 pixels wide.
        x += patch;
    }
}

TRELIC_FUNC void cbar_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, cbar_drawPattern_offset);
}

} // namespace colour_test_pattern_drawing_cpp
