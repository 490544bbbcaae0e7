#pragma once
// The modules a module calls, listed once: each neighbour's tag and the cell that holds
// its handle (its export table). The entry acquires them all, shutdown releases them
// all, and every call reads the handle from its cell, since the neighbour is loaded
// afresh, at a new address, whenever the game state changes. The order of the list is
// the order of acquisition and of release, which the engine's module counts can show.
//
//     constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("GMGR"), state::graphics_module}};
//     const kit::ModuleNeighbours neighbours(module, neighbour_list, kit::ReleasedHandle::cleared);
//     neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::sync, {list});
#include <cstdint>
#include <initializer_list>
#include <span>

#include "game/kit/guest_call.h"
#include "game/kit/guest_module.h"
#include "trelic/abi.h"

namespace game::kit {

struct Neighbour {
    uint32_t tag;
    uint32_t handle_cell; // the image offset of the module's cell for the handle
};

/// What release_all leaves in a neighbour's cell: some modules clear it, most leave the
/// stale handle, which nothing reads before the next entry acquires afresh.
enum class ReleasedHandle { kept, cleared };

class ModuleNeighbours {
public:
    constexpr ModuleNeighbours(const GuestModule& module, std::span<const Neighbour> neighbours,
                               ReleasedHandle released = ReleasedHandle::kept)
        : module_(module), neighbours_(neighbours), released_(released) {}

    std::span<const Neighbour> list() const { return neighbours_; }

    /// Acquires each neighbour in list order and keeps its handle in its cell.
    void acquire_all(uint8_t* rdram, trelic_context* ctx) const;
    /// Releases each neighbour in list order (clearing its cell after it, if the table says so).
    void release_all(uint8_t* rdram, trelic_context* ctx) const;

    /// Export slot `slot`, with word arguments, of the neighbour whose handle is in `handle_cell`.
    CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell, uint32_t slot,
                    std::initializer_list<uint32_t> words = {}) const;
    /// The same with the arguments placed already, for floats and doubles:
    /// `neighbours.call(GuestCall(rdram, ctx).single(x), state::matrix_module, fmtx_slot::scale)`.
    CallResult call(GuestCall& arguments, uint32_t handle_cell, uint32_t slot) const;

    /// The handle the neighbour's cell holds now.
    uint32_t handle(uint8_t* rdram, uint32_t handle_cell) const { return module_.cells(rdram).u32(handle_cell); }

private:
    const GuestModule& module_;
    std::span<const Neighbour> neighbours_;
    ReleasedHandle released_;
};

} // namespace game::kit
