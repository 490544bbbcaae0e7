#pragma once
// TANM, the texture scrolling module: on request it gathers the scroll records of every
// texture loaded at that moment into one list, and once per frame (on the graphics
// manager's frame-opening callback list) moves each listed record's offsets by its
// speeds and the frame time, axis by axis: wrap, run once, bounce or hold.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines in its image, marked chosen: no address of them is known.
#define TEXTURE_SCROLLING_ROUTINES(routine)             \
    routine(qzTexAnimInit, 0x000u)         /* chosen */ \
        routine(qzTexAnimShutdown, 0x0E0u) /* chosen */ \
        routine(qzTexAnimCollect, 0x160u)  /* chosen */ \
        routine(qzTexAnimClear, 0x2A0u)    /* chosen */ \
        routine(qzTexAnimSet, 0x2E0u)      /* chosen */ \
        routine(qzTexAnimUpdate, 0x460u)   /* chosen */
KIT_DECLARE_ROUTINES(TEXTURE_SCROLLING_ROUTINES)

namespace game::engine::texture_scrolling {

KIT_MODULE_ROUTINES(routines, TEXTURE_SCROLLING_ROUTINES)
constexpr uint32_t code_bytes = 0x5A0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (4): each slot's name and what it holds, in slot order.
#define TEXTURE_SCROLLING_EXPORTS(slot) \
    slot(shutdown, qzTexAnimShutdown)   \
    slot(collect, qzTexAnimCollect)     \
    slot(clear, qzTexAnimClear)         \
    slot(set, qzTexAnimSet)
KIT_MODULE_EXPORTS(TEXTURE_SCROLLING_EXPORTS)

/// The module's cells, as offsets in its image: initialised data from 0x5A0,
/// zero-initialised data from 0x5B0.
namespace state {
constexpr uint32_t bounce_low = 0x5A0;  // f32: where a bounce leaves the 0.0 end
constexpr uint32_t bounce_high = 0x5A4; // f32: where a bounce leaves the 1.0 end
constexpr uint32_t data_end = 0x5B0;
constexpr uint32_t list = 0x5B0;     // u32: address of `length` scroll record addresses, 0 = none
constexpr uint32_t length = 0x5B4;   // s32
constexpr uint32_t paused = 0x5B8;   // byte: 1 holds every scroll still
constexpr uint32_t graphics = 0x5BC; // export tables, in the order they are acquired
constexpr uint32_t callbacks = 0x5C0;
constexpr uint32_t textures = 0x5C4;
constexpr uint32_t bss_end = 0x5C8;
} // namespace state

/// The keys of qzTexAnimSet's list; 0, a negative key or one past `last` ends it.
namespace key {
constexpr int32_t end = 0;
constexpr int32_t pause = 1;   // int: the global pause, its low byte
constexpr int32_t scale = 2;   // double S, double T
constexpr int32_t speed = 3;   // double S, double T
constexpr int32_t enabled = 4; // int, stored as a byte
constexpr int32_t offset = 5;  // double S, double T, each clamped to 0.0 .. 1.0
constexpr int32_t mode = 6;    // int S, int T, stored as bytes
constexpr int32_t last = mode;
} // namespace key

/// An axis's mode byte; any other value moves the offset without range handling.
namespace mode {
constexpr uint8_t wrap = 0;
constexpr uint8_t once = 1;
constexpr uint8_t bounce = 2;
constexpr uint8_t hold = 3;
} // namespace mode

/// The texture record's words that name its scroll records (0 = none).
namespace texture {
constexpr uint32_t scroll_a = 0x04;
constexpr uint32_t scroll_b = 0x08;
} // namespace texture

/// QzTexScroll (28 bytes): per axis S and T a scale, a speed per unit of frame time,
/// an offset as a fraction of the texture's size and a mode byte; and an enabled byte.
namespace scroll {
constexpr uint32_t scale_s = 0x00;
constexpr uint32_t scale_t = 0x04;
constexpr uint32_t speed_s = 0x08;
constexpr uint32_t speed_t = 0x0C;
constexpr uint32_t offset_s = 0x10;
constexpr uint32_t offset_t = 0x14;
constexpr uint32_t mode_s = 0x18;
constexpr uint32_t mode_t = 0x19;
constexpr uint32_t enabled = 0x1A;
constexpr uint32_t record_size = 28;
} // namespace scroll

/// The graphics manager's callback list the per-frame update hangs on.
constexpr int32_t update_callback_list = 1;

} // namespace game::engine::texture_scrolling
