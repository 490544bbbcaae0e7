/*
 * Acquires and releases a module's neighbours, keeping each handle in a cell of the module's own
 * image, where call() reads it. Cells and tags are looked up in the neighbour list, and one that
 * is not there ends the process.
 */
#include "game/kit/module_neighbours.h"

#include "game/kit/engine_services.h"
#include "pallix/errors.h"

namespace game::kit {

const Neighbour& ModuleNeighbours::of_cell(uint32_t handle_cell) const {
    for (const Neighbour& neighbour : neighbours_) {
        if (neighbour.handle_cell == handle_cell) {
            return neighbour;
        }
    }
    PALLIX_FATAL("A module named a neighbour's cell that its neighbour list does not hold.");
}

// The first match wins, so a tag listed twice always resolves to its earlier entry and that
// entry's cell.
const Neighbour& ModuleNeighbours::of_tag(uint32_t tag) const {
    for (const Neighbour& neighbour : neighbours_) {
        if (neighbour.tag == tag) {
            return neighbour;
        }
    }
    PALLIX_FATAL("A module's release order names a tag that its neighbour list does not hold.");
}

void ModuleNeighbours::acquire_one(uint8_t* rdram, trelic_context* ctx, const Neighbour& neighbour) const {
    module_.cells(rdram).set_u32(neighbour.handle_cell, acquire_module(rdram, ctx, neighbour.tag));
}

void ModuleNeighbours::release_one(uint8_t* rdram, trelic_context* ctx, const Neighbour& neighbour) const {
    release_module(rdram, ctx, neighbour.tag);
    // When kept, the cell still holds the old handle, so a non-zero cell does not prove that the
    // neighbour is acquired.
    if (options_.released == ReleasedHandle::cleared) {
        module_.cells(rdram).set_u32(neighbour.handle_cell, 0);
    }
}

void ModuleNeighbours::acquire_all(uint8_t* rdram, trelic_context* ctx) const {
    for (const Neighbour& neighbour : neighbours_) {
        acquire_one(rdram, ctx, neighbour);
    }
}

void ModuleNeighbours::acquire_from(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell) const {
    // The neighbours are contiguous, so the reference from of_cell also marks the place to walk on
    // from: naming the second of four cells acquires the second, third and fourth.
    for (const Neighbour* neighbour = &of_cell(handle_cell); neighbour != neighbours_.data() + neighbours_.size();
         ++neighbour) {
        acquire_one(rdram, ctx, *neighbour);
    }
}

void ModuleNeighbours::acquire(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell) const {
    acquire_one(rdram, ctx, of_cell(handle_cell));
}

void ModuleNeighbours::release_all(uint8_t* rdram, trelic_context* ctx) const {
    if (options_.release_order.empty()) {
        for (const Neighbour& neighbour : neighbours_) {
            release_one(rdram, ctx, neighbour);
        }
        return;
    }
    // A given order replaces the list entirely: a neighbour whose tag is left out is not released
    // here, and a tag given twice is released twice.
    for (const uint32_t tag : options_.release_order) {
        release_one(rdram, ctx, of_tag(tag));
    }
}

void ModuleNeighbours::release(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell) const {
    release_one(rdram, ctx, of_cell(handle_cell));
}

} // namespace game::kit
