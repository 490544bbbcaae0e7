#pragma once
// The draw sort module 'SORT': layers of deferred draw calls, each a callback of
// every attached view channel at the order of its id, drawn far to near by a key
// or in the order the items came.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The draw sort module 'SORT': its cells at offsets from its image start, the layer
// record and the item record.

namespace game::engine::sort_layers {

// ---- Module data (offsets from the image start) ------------------------------------
constexpr uint32_t image_bytes = 0xC00;
constexpr uint32_t floor = 0xBE0;          // f32, initialised data
constexpr uint32_t draw_position = 0xBF0;  // s32, initialised data; -1 disables drawing
constexpr uint32_t callbacks_module = 0xC00; // handle of CBCK
constexpr uint32_t channels_module = 0xC04;  // handle of CHAN
constexpr uint32_t graphics_module = 0xC08;  // handle of GMGR
constexpr uint32_t capacity = 0xC0C;         // s32: items per layer
constexpr uint32_t layer_count = 0xC10;      // s32
constexpr uint32_t layer_table = 0xC14;      // u32: address of layer_count records
constexpr uint32_t channel_mask = 0xC18;     // u32: bit c once channel c is attached
constexpr uint32_t channel_count = 0xC1C;    // s32
constexpr uint32_t bss_bytes = 0x20;

/// QzSortLayer, 20 bytes.
namespace layer {
constexpr uint32_t record_bytes = 20;
constexpr uint32_t reserved_a = 0x00;
constexpr uint32_t reserved_b = 0x04;
constexpr uint32_t id = 0x08;          // byte
constexpr uint32_t in_use = 0x09;      // byte
constexpr uint32_t flags = 0x0A;       // byte: 0x01 keep submission order, 0x02 ordered
constexpr uint32_t order_entry = 0x0B; // byte k of the module's layer order; 255 ends it
constexpr uint32_t items = 0x0C;       // u32
constexpr uint32_t count = 0x10;       // u16
} // namespace layer

/// QzSortItem, 16 bytes.
namespace item {
constexpr uint32_t record_bytes = 16;
constexpr uint32_t function = 0x00;   // u32
constexpr uint32_t user = 0x04;       // u32
constexpr uint32_t key = 0x08;        // f32
constexpr uint32_t order_entry = 0x0C; // byte k of the layer's draw order
} // namespace item

} // namespace game::engine::sort_layers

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

namespace game::engine::sort_layers {

KIT_MODULE_ROUTINES(routines, SORT_LAYER_ROUTINES)
constexpr uint32_t code_bytes = 0xBE0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (6): each slot's name and what it holds, in slot order.
#define SORT_LAYER_EXPORTS(slot)                   \
    slot(shutdown, qzSortShutdown)                 \
    slot(create_layer, qzSortCreateLayer)          \
    slot(nop, qzSortNop)                           \
    slot(attach_channel, qzSortAttachChannel)      \
    slot(add_item, qzSortAddItem)                  \
    slot(set_layer_options, qzSortSetLayerOptions)
KIT_MODULE_EXPORTS(SORT_LAYER_EXPORTS)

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

/// The record of layer `index` in the layer table.
kit::GuestRecord layer_record(uint8_t* rdram, uint32_t index);
/// A channel's word for `key` through the channels' keyed getter.
uint32_t channel_word(uint8_t* rdram, trelic_context* ctx, int32_t channel, uint32_t key);

} // namespace game::engine::sort_layers
