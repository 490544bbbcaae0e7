// The model module's collision queries against a placed model and the box tests under
// them (slots 8 to 12). They are not translated yet: each answers as a query that finds
// nothing, so callers see no contact, no containment and no crossing.
#include "game/engine/objects/models.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace models_collision_cpp {

TRELIC_FUNC void qzModelCollideSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void qzModelCollideSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void qzModelPointInPart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void qzBoxContainsPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void qzBoxIntersectSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, 0);
}

} // namespace models_collision_cpp
