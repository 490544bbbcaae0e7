// The scalar math module's start and stop: it registers its export table and uses no
// other module.
#include "game/engine/math/scalar_math.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::scalar_math {

const kit::GuestModule module(kit::four_cc("MATH"), routines(), code_bytes, exports);

} // namespace game::engine::scalar_math

namespace scalar_math_module_cpp {

using game::engine::scalar_math::module;

TRELIC_FUNC void qzMathEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzMathShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace scalar_math_module_cpp
