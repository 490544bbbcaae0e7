// tk07's entry and its two empty exports. Unlike the other tracks, it gives the track data
// back once the placement file is read: nothing of the track stays registered with it.
#include <iterator>

#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/track_modules/track_07.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace game::tracks::track_07 {

namespace {
static_assert(std::size(exports) == slot::count);
} // namespace

const kit::GuestModule module(kit::four_cc("tk07"), routines(), code_bytes, exports);

} // namespace game::tracks::track_07

namespace track_07_module_cpp {

using namespace game::tracks::track_07;
namespace kit = game::kit;
namespace frame = game::tracks::track_module;
namespace globals = game::main_segment::game_globals;

TRELIC_FUNC void tk07_setup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    kit::guest_word(rdram, globals::record + frame::track_settings::track_title) = module.address_of(state::track_name);
    frame::acquire_track_data(rdram, ctx);
    frame::load_placement_file(rdram, ctx);
    kit::release_module(rdram, ctx, kit::four_cc("tdta"));
    kit::guest_word(rdram, frame::module_words::track_data) = 0;
}

TRELIC_FUNC void tk07_shutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void tk07_update(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

} // namespace track_07_module_cpp
