#pragma once
// The modules a module calls, listed once: each neighbour's tag and the cell that holds
// its handle (its export table). The entry acquires them, shutdown releases them, and
// every call reads the handle from its cell, since the neighbour is loaded afresh, at a
// new address, whenever the game state changes. The list gives the order of acquisition;
// release follows it too unless the module releases in an order of its own. Both orders
// can show in the engine's module counts, so they stay the game's.
//
//     constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("GMGR"), state::graphics_module}};
//     const kit::ModuleNeighbours neighbours(module, neighbour_list);
//     neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::sync, {list});
#include <cstdint>
#include <initializer_list>
#include <span>

#include "game/kit/guest_call.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_exports.h"
#include "trelic/abi.h"

namespace game::kit {

struct Neighbour {
    uint32_t tag;
    uint32_t handle_cell; // the image offset of the module's cell for the handle
};

/// What a release leaves in a neighbour's cell: some modules clear it, most leave the
/// stale handle, which nothing reads before the next entry acquires afresh.
enum class ReleasedHandle { kept, cleared };

struct NeighbourOptions {
    ReleasedHandle released = ReleasedHandle::kept;
    /// The tags in the order shutdown releases them; empty: the list's order.
    std::span<const uint32_t> release_order = {};
};

class ModuleNeighbours {
public:
    constexpr ModuleNeighbours(const GuestModule& module, std::span<const Neighbour> neighbours,
                               NeighbourOptions options = {})
        : module_(module), neighbours_(neighbours), options_(options) {}

    std::span<const Neighbour> list() const { return neighbours_; }

    /// Acquires each neighbour in list order and keeps its handle in its cell.
    void acquire_all(uint8_t* rdram, trelic_context* ctx) const;
    /// Acquires the neighbour of `handle_cell` and every one after it in the list (an
    /// entry that does other work between its acquisitions).
    void acquire_from(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell) const;
    /// Acquires only the neighbour of `handle_cell` (one the module takes on a condition).
    void acquire(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell) const;
    /// Releases every neighbour, in the release order.
    void release_all(uint8_t* rdram, trelic_context* ctx) const;
    /// Releases only the neighbour of `handle_cell`.
    void release(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell) const;

    /// Export slot `slot`, with word arguments, of the neighbour whose handle is in `handle_cell`.
    [[gnu::always_inline]] CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell, uint32_t slot,
                                           std::initializer_list<uint32_t> words = {}) const {
        return GuestCall::call_with_words(rdram, ctx, export_slot(rdram, handle(rdram, handle_cell), slot), words);
    }
    /// The same with the arguments placed already, for floats and doubles:
    /// `neighbours.call(GuestCall(rdram, ctx).single(x), state::matrix_module, fmtx_slot::scale)`.
    [[gnu::always_inline]] CallResult call(GuestCall& arguments, uint32_t handle_cell, uint32_t slot) const {
        return arguments.call_export(handle(arguments.rdram(), handle_cell), slot);
    }

    /// The handle the neighbour's cell holds now.
    [[gnu::always_inline]] uint32_t handle(uint8_t* rdram, uint32_t handle_cell) const {
        return module_.cells(rdram).u32(handle_cell);
    }

private:
    const Neighbour& of_cell(uint32_t handle_cell) const;
    const Neighbour& of_tag(uint32_t tag) const;
    void acquire_one(uint8_t* rdram, trelic_context* ctx, const Neighbour& neighbour) const;
    void release_one(uint8_t* rdram, trelic_context* ctx, const Neighbour& neighbour) const;

    const GuestModule& module_;
    std::span<const Neighbour> neighbours_;
    NeighbourOptions options_;
};

} // namespace game::kit
