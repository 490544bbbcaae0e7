#include "game/kit/module_neighbours.h"

#include "game/kit/engine_services.h"

namespace game::kit {

void ModuleNeighbours::acquire_all(uint8_t* rdram, trelic_context* ctx) const {
    for (const Neighbour& neighbour : neighbours_) {
        module_.cells(rdram).set_u32(neighbour.handle_cell, acquire_module(rdram, ctx, neighbour.tag));
    }
}

void ModuleNeighbours::release_all(uint8_t* rdram, trelic_context* ctx) const {
    for (const Neighbour& neighbour : neighbours_) {
        release_module(rdram, ctx, neighbour.tag);
        if (released_ == ReleasedHandle::cleared) {
            module_.cells(rdram).set_u32(neighbour.handle_cell, 0);
        }
    }
}

CallResult ModuleNeighbours::call(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell, uint32_t slot,
                                  std::initializer_list<uint32_t> words) const {
    GuestCall arguments(rdram, ctx);
    for (const uint32_t word : words) {
        arguments.word(word);
    }
    return call(arguments, handle_cell, slot);
}

CallResult ModuleNeighbours::call(GuestCall& arguments, uint32_t handle_cell, uint32_t slot) const {
    return arguments.call_export(handle(arguments.rdram(), handle_cell), slot);
}

} // namespace game::kit
