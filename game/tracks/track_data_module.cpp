// tdta's start and stop: the entry only registers the export table; the module
// acquires nothing itself (its neighbours' tables come from qzModuleSlots, the file
// module's from the utility module while the placement file is read), and the
// shutdown leaves the track asset, the distance table and the skip ranges in place
// for the engine's reset at the next state change to take back.
#include <iterator>

#include "game/kit/guest_arguments.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"

namespace game::tracks::track_data {

namespace {

static_assert(std::size(exports) == slot::count);

constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("filr"), state::file_module}};

} // namespace

const kit::GuestModule module(kit::four_cc("tdta"), routines(), code_bytes, exports);
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::tracks::track_data

namespace track_data_module_cpp {

using namespace game::tracks::track_data;
namespace kit = game::kit;

TRELIC_FUNC void tdta_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void tdta_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace track_data_module_cpp
