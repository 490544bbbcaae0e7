// The vertex attribute module's start and stop: TEXT, whose texture attributes the
// search compares, is acquired at the entry and released at shutdown.
#include "game/engine/vertex_attributes/vertex_attributes_calls.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::vertex_attributes {

const kit::GuestModule module(kit::four_cc("VATR"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("TEXT"), state::textures}};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::vertex_attributes

namespace vertex_attributes_module_cpp {

using namespace game::engine::vertex_attributes;

TRELIC_FUNC void qzVatrEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzVatrShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

} // namespace vertex_attributes_module_cpp
