// The track-path editing entry points that the AI path editor and the handling
// recorder call: this build of the game has them do nothing (the menu action's
// answer is 0).
#include "game/kit/guest_arguments.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"

namespace track_data_path_editing_cpp {

namespace kit = game::kit;

TRELIC_FUNC void tdta_storeRecordedPath(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void tdta_pathMenuActionA(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void tdta_pathMenuActionB(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void tdta_adjustPathNode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace track_data_path_editing_cpp
