// lttr's markers: spawn places a letter marker in the first free record, the kind table
// answers a kind's model and colour, and the pre-draw callback tints the marker.
#include "game/battle/letter_markers.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace letter_markers_placement_cpp {

using namespace game::battle::letter_markers;
namespace markers = game::battle::marker_modules;

TRELIC_FUNC void lttr_spawn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    markers::spawn(rdram, ctx, layout);
}

TRELIC_FUNC void lttr_getKindInfo(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, markers::kind_info(layout, game::kit::Arguments(rdram, ctx).signed_word(0)));
}

TRELIC_FUNC void lttr_preDrawCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    markers::set_marker_colour(rdram, ctx, layout);
}

} // namespace letter_markers_placement_cpp
