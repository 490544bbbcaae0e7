// spla's start and stop: the entry registers the exports, loads the ripples into their
// word, holds the two droplet textures, frees the splashes and builds the droplet table
// from the image's constants; shutdown gives the ripples and the textures back.
#include "game/effects/splashes.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::effects::splashes {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::effects::splashes

namespace splashes_module_cpp {

using namespace game::effects::splashes;
namespace kit = game::kit;

constexpr uint32_t ripple_tag = kit::four_cc("ripl");

/// A droplet table value: an image constant by its offset, or a fixed number.
struct Value {
    uint32_t constant;
    float fixed;
};
constexpr Value k(uint32_t offset) {
    return {offset, 0.0f};
}
constexpr Value n(float value) {
    return {0, value};
}

TRELIC_FUNC void spla_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    kit::guest_word(rdram, module_words::ripples) = kit::acquire_module(rdram, ctx, ripple_tag);
    kit::engine_asset_acquire(rdram, ctx, texture_type, even_texture);
    kit::engine_asset_acquire(rdram, ctx, texture_type, odd_texture);
    for (uint32_t i = 0; i < state::splash_count; ++i) {
        module.record(rdram, state::splashes + i * splash::bytes).set_s32(splash::active, 0);
    }
    using namespace state;
    // x spread, y spread, height, life.
    const Value table[droplet_count][4] = {
        {k(k914), k(k914), k(k914), k(k924)}, {k(k910), k(k910), k(k910), k(k920)},
        {k(k910), k(k910), k(k928), k(k92c)}, {k(k930), k(k934), n(0.5f), k(k938)},
        {k(k918), k(k918), k(k918), n(1.0f)}, {n(0.5f), n(0.5f), n(1.0f), n(2.0f)},
        {k(k910), k(k910), k(k910), k(k93c)}, {n(0.5f), n(0.5f), k(k914), k(k940)},
        {n(0.5f), n(0.5f), n(0.5f), k(k920)}, {k(k91c), k(k91c), k(k91c), k(k944)},
    };
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t i = 0; i < droplet_count; ++i) {
        for (uint32_t f = 0; f < 4; ++f) {
            const Value& v = table[i][f];
            s.set_f32(droplets + i * droplet::bytes + 4 * f, v.constant != 0 ? s.f32(v.constant) : v.fixed);
        }
    }
}

TRELIC_FUNC void spla_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The ripples' word keeps its value.
    kit::release_module(rdram, ctx, ripple_tag);
    kit::engine_asset_release(rdram, ctx, texture_type, even_texture);
    kit::engine_asset_release(rdram, ctx, texture_type, odd_texture);
}

} // namespace splashes_module_cpp
