#pragma once
// What ugui's routines share: the pools' records, the name copy every widget uses, the
// screen size and frame time from GMGR, the pad reads through CONT, DGEO's filled
// polygon, and the panel and text primitives as calls of the module's own routines.
#include <cstdint>
#include <initializer_list>

#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/guest_record.h"
#include "trelic/abi.h"

namespace game::engine::gui_toolkit {

/// Record `index` of `pool` (not checked against its count).
inline kit::GuestRecord pool_record(uint8_t* rdram, const Pool& pool, int32_t index) {
    return module.record(rdram, pool.base + static_cast<uint32_t>(static_cast<int16_t>(index)) * pool.bytes);
}

/// True for an index of one of the pool's records.
inline bool in_pool(const Pool& pool, int32_t index) { return index >= 0 && index < pool.count; }

/// The guest address of record `index` of `pool`.
inline uint32_t pool_address(const Pool& pool, int32_t index) {
    return module.address_of(pool.base) + static_cast<uint32_t>(static_cast<int16_t>(index) * static_cast<int32_t>(pool.bytes));
}

/// Stores an s16 field (the value's low half).
inline void set_s16(const kit::GuestRecord& record, uint32_t offset, int32_t value) {
    record.set_u16(offset, static_cast<uint16_t>(value));
}

/// An RGBA colour as the drawing calls pass it, a word per component.
struct Colour {
    uint8_t r, g, b, a;
};

/// Copies exactly `bytes` from `source` into `destination`, every byte above 96 lowered
/// by 32 (lower case to upper case), through a buffer and qzMemCopy.
void copy_upper_case_name(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t bytes);

int32_t screen_width(uint8_t* rdram, trelic_context* ctx);
int32_t screen_height(uint8_t* rdram, trelic_context* ctx);
float frame_time(uint8_t* rdram, trelic_context* ctx);
/// CONT: the mask went down on the port this frame.
bool button_pressed(uint8_t* rdram, trelic_context* ctx, uint8_t port, uint32_t mask);

/// qzGuiDrawPanel: a bevelled box.
void draw_panel(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t border,
                Colour colour);
/// qzGuiDrawTextCentred: text centred in a rectangle.
void draw_text_centred(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                       uint32_t text, Colour colour);

/// A point of a polygon, in the current projection's units.
struct Point {
    int32_t x, y;
};
/// One filled polygon through DGEO: opened, its vertices in order in the one colour, drawn.
void fill_polygon(uint8_t* rdram, trelic_context* ctx, std::initializer_list<Point> points, Colour colour);

/// The pointer as each update hands it down, from its second argument on: the port, the
/// pointer's position, this frame's press and the shaped stick.
struct PointerInput {
    uint32_t port;
    int16_t x;
    int16_t y;
    uint32_t pressed;
    uint32_t stick_x;
    uint32_t stick_y;
};
PointerInput pointer_input(uint8_t* rdram, trelic_context* ctx);

/// True when the pointer lies inside the record's inclusive rectangle, whose four s16
/// edges (x0, x1, y0, y1) start at `edges`.
bool pointer_inside(const kit::GuestRecord& record, uint32_t edges, const PointerInput& input);

/// Hands the pointer to `count` children, whose addresses start at `children` in the
/// parent, through the module's routine at `routine_offset`, in order; the index of the
/// last child that answered non-zero, or -1.
int32_t last_child_answering(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& parent, uint32_t children,
                             int32_t count, uint32_t routine_offset, const PointerInput& input);

/// Signed halving as the game's code makes it: towards zero.
constexpr int32_t half(int32_t value) { return value / 2; }

} // namespace game::engine::gui_toolkit
