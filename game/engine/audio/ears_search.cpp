// The nearest-ear search of the emitters: a Chebyshev distance (no square root) from a
// point to each of the first n ears, starting from the distance in the module's data;
// the first ear at the smallest distance wins, and ear 0 answers when none comes closer.
#include <algorithm>
#include <cmath>

#include "game/engine/audio/ears_calls.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace ears_search_cpp {

using namespace game::engine::ears;
namespace kit = game::kit;

TRELIC_FUNC void qzEarDistance(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord point(rdram, args.word(0));
    const kit::GuestRecord ear(rdram, args.word(1));
    float largest = std::fabs(point.f32(0) - ear.f32(0));
    largest = std::max(largest, std::fabs(point.f32(4) - ear.f32(4)));
    largest = std::max(largest, std::fabs(point.f32(8) - ear.f32(8)));
    kit::return_single(ctx, largest);
}

TRELIC_FUNC void qzEarFindNearest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // MENDED: a larger n than the number of ears is held to it, so the search never reads past the array.
    const int32_t n = std::min<int32_t>(args.signed_word(0), module.cells(rdram).u16(state::ear_count));
    const uint32_t point = args.word(1);
    float best = module.cells(rdram).f32(state::search_start_distance);
    int32_t nearest = 0;
    for (int32_t e = 0; e < n; ++e) {
        const float d =
            module.call(rdram, ctx, qzEarDistance_offset, {point, ear_address(rdram, static_cast<uint32_t>(e))}).f0;
        if (d < best) {
            best = d;
            nearest = e;
        }
    }
    kit::return_signed(ctx, nearest);
}

} // namespace ears_search_cpp
