// txtv's module record, its entry and its shutdown. The entry shows texture 0 at full
// scale and untinted, with an empty history; the shutdown gives back the current
// texture only.
#include <iterator>

#include "game/dev_tools/texture_viewer.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::dev_tools::texture_viewer {

namespace {
static_assert(std::size(exports) == slot::count);
} // namespace

const kit::GuestModule module(kit::four_cc("txtv"), routines(), code_bytes, exports);

} // namespace game::dev_tools::texture_viewer

namespace texture_viewer_module_cpp {

using namespace game::dev_tools::texture_viewer;
namespace kit = game::kit;

constexpr int32_t no_texture = -1;

TRELIC_FUNC void txtv_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::current_id, 0);
    s.set_u32(state::open_count, 0);
    for (const uint32_t value :
         {state::s_scale, state::t_scale, state::tint_red, state::tint_green, state::tint_blue, state::tint_alpha}) {
        s.set_f32(value, 1.0f);
    }
    for (uint32_t i = 0; i < state::history_length; ++i) {
        s.set_u32(state::history + 4 * i, static_cast<uint32_t>(no_texture));
    }
    kit::engine_asset_acquire(rdram, ctx, texture_type, s.u32(state::current_id));
}

TRELIC_FUNC void txtv_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::engine_asset_release(rdram, ctx, texture_type, module.cells(rdram).u32(state::current_id));
    // QUIRK: the history's references stay taken, as the game leaves them.
}

} // namespace texture_viewer_module_cpp
