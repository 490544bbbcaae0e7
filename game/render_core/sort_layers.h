#pragma once
// The draw sort module 'SORT': layers of deferred draw calls, each a callback of
// every attached view channel at the order of its id, drawn far to near by a key
// or in the order the items came.
#include <cstdint>

#include "guest_map/render_core/sort_layers.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at their offsets in its image: no address of any is known,
// so all are chosen.
#define SORT_LAYER_ROUTINES(routine)                    \
    routine(qzSortInit, 0x000u) /* chosen */            \
    routine(qzSortShutdown, 0x140u) /* chosen */        \
    routine(qzSortCreateLayer, 0x1E0u) /* chosen */     \
    routine(qzSortNop, 0x360u) /* chosen */             \
    routine(qzSortAttachChannel, 0x370u) /* chosen */   \
    routine(qzSortAddItem, 0x480u) /* chosen */         \
    routine(qzSortSetLayerOptions, 0x500u) /* chosen */ \
    routine(qzSortFrameNop, 0x580u) /* chosen */        \
    routine(qzSortReset, 0x590u) /* chosen */           \
    routine(qzSortDrawLayer, 0x600u) /* chosen */       \
    routine(qzSortOrderLayer, 0x700u) /* chosen */
KIT_DECLARE_ROUTINES(SORT_LAYER_ROUTINES)

namespace game::render_core::sort_layers {

KIT_MODULE_ROUTINES(routines, SORT_LAYER_ROUTINES)
constexpr uint32_t code_bytes = 0xBE0;

extern const kit::GuestModule module;

/// Export slots (6).
namespace slot {
constexpr uint32_t shutdown = 0;
constexpr uint32_t create_layer = 1;
constexpr uint32_t nop = 2;
constexpr uint32_t attach_channel = 3;
constexpr uint32_t add_item = 4;
constexpr uint32_t set_layer_options = 5;
constexpr uint32_t count = 6;
} // namespace slot

constexpr int32_t default_layer_count = 4;
constexpr int32_t default_capacity = 50;
constexpr uint8_t order_end = 255;
constexpr int32_t reset_order = 1;
constexpr int32_t attachable_channels = 32;

namespace flag {
constexpr uint8_t submission_order = 0x01;
constexpr uint8_t ordered = 0x02;
} // namespace flag

/// Keys of the layer options.
namespace option {
constexpr uint32_t end = 0;
constexpr uint32_t submission_order = 1;
} // namespace option

} // namespace game::render_core::sort_layers
