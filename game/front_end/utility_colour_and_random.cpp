// Colour from hue, saturation and value, and the module's random generator, whose one
// state word every module that draws from it shares.
#include "game/engine/render_core/console_float.h"
#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace utility_colour_and_random_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;

// The state steps as state * multiplier + increment in unsigned 32-bit arithmetic, so overflow
// simply wraps modulo 2^32.
constexpr uint32_t random_multiplier = 1103515245u;
constexpr uint32_t random_increment = 12345u;

TRELIC_FUNC void misc_hsvToRgb(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float hue = args.single();
    const float s = args.single();
    const float v = args.single();
    const uint32_t red = args.word();
    const uint32_t green = args.word();
    const uint32_t blue = args.word();
    const auto write = [&](float r, float g, float b) {
        kit::guest_put_f32(rdram, red, r);
        kit::guest_put_f32(rdram, green, g);
        kit::guest_put_f32(rdram, blue, b);
    };
    // Tested before the hue, so a grey is written even when the hue is out of range.
    if (s <= constant(rdram, state::grey_saturation)) {
        write(v, v, v);
        return;
    }
    const float h = hue < 0.0f ? hue + 1.0f : hue;
    // A full turn is the same hue as 0; without this it would give sector 6 and write nothing. A
    // tiny negative hue that rounds to 1 above lands here too.
    const float h6 = h == 1.0f ? 0.0f : h * 6.0f;
    const int32_t sector = game::engine::truncate_to_word(h6);
    const float f = h6 - static_cast<float>(sector);
    // Outside the six sectors (a hue below -1 or above 1) nothing is written.
    if (static_cast<uint32_t>(sector) > 5u) {
        return;
    }
    // Across a sector q falls from v to p while t rises from p to v, so neighbouring sectors join.
    // Hue -0.25 with s = v = 1 becomes 0.75, sector 4, f 0.5, and writes (0.5, 0, 1).
    const float p = (1.0f - s) * v;
    const float q = (1.0f - f * s) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    switch (sector) {
    case 0: write(v, t, p); break;
    case 1: write(q, v, p); break;
    case 2: write(p, v, t); break;
    case 3: write(p, q, v); break;
    case 4: write(t, p, v); break;
    default: write(v, p, q); break;
    }
}

TRELIC_FUNC void misc_seedRandom(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::random_state, kit::Arguments(rdram, ctx).word(0));
}

// Steps the state before using it: after seed 1 the state becomes 1103527590 and the draw is 16838
// over the divisor.
TRELIC_FUNC void misc_random(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t next = s.u32(state::random_state) * random_multiplier + random_increment;
    s.set_u32(state::random_state, next);
    // Bits 16 to 30 give 0..32767; the low bits of such a generator repeat with short periods.
    const auto r = static_cast<int32_t>((next >> 16) & 0x7FFFu);
    kit::return_single(ctx, static_cast<float>(r) / s.f32(state::random_divisor));
}

} // namespace utility_colour_and_random_cpp
