// glar's start and stop: the entry registers the exports, holds the flare's four
// textures, marks the sun visible off screen and keeps the render-state bits of its
// drawing; shutdown gives the textures back.
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/glare.h"
#include "qev/translated_function.h"

namespace game::world::glare {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::world::glare

namespace glare_module_cpp {

using namespace game::world::glare;
namespace kit = game::kit;

constexpr float off_screen = -100.0f;
constexpr uint32_t draw_set_bits = 0x04800000u;   // translucent, kept translucent
constexpr uint32_t draw_clear_bits = 0x1B760000u; // depth, lighting, decal and the rest

TRELIC_FUNC void glar_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    for (uint32_t k = 0; k < texture_count; ++k) {
        kit::engine_asset_acquire(rdram, ctx, texture_type, first_texture + k);
    }
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord sun = module.record(rdram, state::sun);
    sun.set_u16(sun::visible, 1);
    sun.set_f32(sun::screen_x, off_screen);
    sun.set_f32(sun::screen_y, off_screen);
    s.set_u32(state::draw_set_bits, draw_set_bits);
    s.set_u32(state::draw_clear_bits, draw_clear_bits);
}

TRELIC_FUNC void glar_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // MENDED: the textures stayed held after the module went, one more hold at every
    // load of a scene with glare; they go back with the module now.
    for (uint32_t k = 0; k < texture_count; ++k) {
        kit::engine_asset_release(rdram, ctx, texture_type, first_texture + k);
    }
}

} // namespace glare_module_cpp
