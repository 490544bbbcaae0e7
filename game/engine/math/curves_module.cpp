// The curve module's start and stop, and the clamp of a curve's point count.
#include "game/engine/math/curves.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::curves {

const kit::GuestModule module(kit::four_cc("grph"), routines(), code_bytes, exports);

} // namespace game::engine::curves

namespace curves_module_cpp {

using namespace game::engine::curves;

TRELIC_FUNC void qzGraphEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzGraphShutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void qzGraphClampCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The first argument is not used; the curve comes second.
    const game::kit::GuestRecord g(rdram, game::kit::Arguments(rdram, ctx).word(1));
    int32_t count = g.s32(graph::count);
    if (count < 0) {
        count = 0;
    } else if (count > static_cast<int32_t>(graph::capacity)) {
        count = static_cast<int32_t>(graph::capacity);
    } else {
        game::kit::return_signed(ctx, count);
        return;
    }
    g.set_s32(graph::count, count);
    game::kit::return_signed(ctx, count);
}

} // namespace curves_module_cpp
