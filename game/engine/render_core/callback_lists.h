#pragma once
// CBCK, the engine's callback lists: ordered lists of guest functions in heap blocks,
// each entry a function and an order, run on demand with one argument. The graphics
// manager runs two of them around every frame; view channels keep one per channel.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define CALLBACK_LIST_ROUTINES(routine)               \
    routine(qzCbInit, 0x000u) /* chosen */            \
    routine(qzCbShutdown, 0x060u) /* chosen */        \
    routine(qzCbCreate, 0x068u) /* chosen */          \
    routine(qzCbDestroy, 0x0D0u) /* chosen */         \
    routine(qzCbRun, 0x100u) /* chosen */             \
    routine(qzCbAdd, 0x16Cu) /* func_CBCK_0040016C */ \
    routine(qzCbRemove, 0x300u) /* chosen */          \
    routine(qzCbContains, 0x3A0u) /* chosen */
KIT_DECLARE_ROUTINES(CALLBACK_LIST_ROUTINES)

namespace game::engine::callback_lists {

KIT_MODULE_ROUTINES(routines, CALLBACK_LIST_ROUTINES)
constexpr uint32_t code_bytes = 0x420;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define CALLBACK_LIST_EXPORTS(slot) \
    slot(shutdown, qzCbShutdown)    \
    slot(create, qzCbCreate)        \
    slot(destroy, qzCbDestroy)      \
    slot(run, qzCbRun)              \
    slot(add, qzCbAdd)              \
    slot(remove, qzCbRemove)        \
    slot(contains, qzCbContains)
KIT_MODULE_EXPORTS(CALLBACK_LIST_EXPORTS)

/// QzCallbackList: a capacity word, then 8-byte entries of function and order.
namespace list {
constexpr uint32_t capacity = 0x00;
constexpr uint32_t entries = 0x04;
constexpr uint32_t entry_size = 8;
constexpr uint32_t function = 0x00; // within an entry; 0 = empty
constexpr uint32_t order = 0x04;
constexpr uint32_t entry(uint32_t index) { return entries + entry_size * index; }
} // namespace list

} // namespace game::engine::callback_lists
