/*
 * Answers calls made by emulated code for five engine modules: a handler takes its arguments from
 * the guest context, works on guest memory and puts its result back in the context. The stand_in
 * functions at the end register these handlers in the spies' tables under a module tag, so they
 * have to run before the calls they are to answer. A handler switches on the slot number, and a
 * slot without a case leaves registers and memory as they were. What lasts between calls lies in
 * guest memory, not in C++ variables: the cells in the graphics module's image and the callback
 * lists on the guest heap. The graphics module leans on CBCK, which makes its frame-opening list
 * while it loads.
 */
#include "neighbour_stand_ins.h"

#include <bit>
#include <cmath>

#include "float_matrix_spies.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"

namespace test::neighbours {

namespace {

using game::kit::Arguments;
using game::kit::four_cc;
using game::kit::GuestCall;
using game::kit::GuestRecord;
namespace gm = game::engine::graphics_manager;
namespace cb = game::engine::callback_lists;
namespace fm = game::engine::float_matrices;
namespace fv = game::engine::vectors;
namespace sm = game::engine::scalar_math;

// Room for 4096 of the eight-byte entries that call_list writes.
constexpr uint32_t display_list_bytes = 0x8000;

float f32_at(uint8_t* rdram, uint32_t address) {
    return game::kit::guest_f32(rdram, address);
}
void put_f32(uint8_t* rdram, uint32_t address, float value) {
    game::kit::guest_put_f32(rdram, address, value);
}

// Works on cells that the entry behaviour in stand_in_graphics_manager fills, so the module must
// have been acquired before a slot is called.
void graphics_slot(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    const Arguments args(rdram, ctx);
    const GuestRecord cells(rdram, graphics_base());
    switch (slot) {
    case gm::slot::get_list_cursor: game::kit::return_unsigned(ctx, cells.field_address(graphics_cells::list_cursor)); break;
    // Appends two words at the cursor, the second being the caller's list address, and moves the
    // cursor on by 8. The next get_list_cursor therefore returns the place just after them.
    case gm::slot::call_list: {
        const uint32_t at = cells.u32(graphics_cells::list_cursor);
        game::kit::guest_word(rdram, at) = 0xDE000000u;
        game::kit::guest_word(rdram, at + 4) = args.word(0);
        cells.set_u32(graphics_cells::list_cursor, at + 8);
        break;
    }
    // Only the begin_frame id has a list here. Other ids give 0, which callbacks_slot treats as no
    // list.
    case gm::slot::get_callback_list:
        game::kit::return_unsigned(ctx, args.signed_word(0) == gm::callback_list::begin_frame
                                            ? cells.u32(graphics_cells::begin_frame_list)
                                            : 0);
        break;
    case gm::slot::get_screen_height: game::kit::return_unsigned(ctx, cells.u16(graphics_cells::screen_height)); break;
    case gm::slot::get_screen_width: game::kit::return_unsigned(ctx, cells.u16(graphics_cells::screen_width)); break;
    default: break;
    }
}

// A list is one heap block: a capacity word, then pairs of function and order. Entry i has its
// function at list + 4 + 8 * i, so entry 1 lies at +12 with its order at +16. A zero function
// marks a free entry, and used entries stay packed at the front.
void callbacks_slot(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    const Arguments args(rdram, ctx);
    const uint32_t list = args.word(0);
    const auto function_at = [&](uint32_t i) -> uint32_t& { return game::kit::guest_word(rdram, list + 4 + 8 * i); };
    const auto order_at = [&](uint32_t i) -> uint32_t& { return game::kit::guest_word(rdram, list + 8 + 8 * i); };
    const auto capacity = [&] { return game::kit::guest_word(rdram, list); };
    switch (slot) {
    // Here the first argument is the capacity, not a list. A capacity of 4 takes 8 * 4 + 4 = 36
    // bytes, and zeroing them makes all the entries free.
    case cb::slot::create: {
        const uint32_t n = args.word(0);
        const uint32_t block = GuestCall(rdram, ctx).word(8 * n + 4).call(game::main_segment::qzMemAlloc_address).v0;
        game::kit::fill_guest_bytes(rdram, block, 8 * n + 4, 0);
        game::kit::guest_word(rdram, block) = n;
        game::kit::return_unsigned(ctx, block);
        break;
    }
    case cb::slot::destroy: GuestCall(rdram, ctx).word(list).call(game::main_segment::qzMemFree_address); break;
    case cb::slot::run: {
        // Read before the loop because the callbacks run on the same ctx and may change its
        // argument registers.
        const uint32_t argument = args.word(1);
        // Capacity and entries are read afresh on each pass, so a callback that changes the list
        // affects the rest of the run. A null list runs nothing.
        for (uint32_t i = 0; list != 0 && i < capacity(); ++i) {
            if (function_at(i) != 0) {
                GuestCall(rdram, ctx).word(argument).call(function_at(i));
            }
        }
        break;
    }
    case cb::slot::add: {
        const uint32_t function = args.word(1);
        const uint32_t before = args.word(2);
        const int32_t order = args.signed_word(3);
        const uint32_t n = list == 0 ? 0 : capacity();
        // Since entries are packed from the front, a used last entry means the list is full. A
        // null list and a full one both give -1.
        if (list == 0 || function_at(n - 1) != 0) {
            game::kit::return_signed(ctx, -1);
            break;
        }
        uint32_t at = 0;
        // A nonzero `before` takes precedence over the order: the new entry goes in directly ahead
        // of that function.
        if (before != 0) {
            while (at < n && function_at(at) != before) {
                ++at;
            }
        } else if (order != 0) {
            // Stops at the first larger order or free entry, so equal orders keep their order of
            // arrival: adding 20 to 10, 20, 30 gives position 2, after the existing 20.
            while (at < n && function_at(at) != 0 && static_cast<int32_t>(order_at(at)) <= order) {
                ++at;
            }
        } else {
            // Order 0 without a `before` appends at the first free entry, whatever orders stand
            // ahead of it.
            while (at < n && function_at(at) != 0) {
                ++at;
            }
        }
        if (at < n) {
            // Moves entries up from the end, so that each is copied before it is overwritten. The
            // last entry is known to be free, so nothing is lost.
            for (uint32_t i = n - 1; i > at; --i) {
                function_at(i) = function_at(i - 1);
                order_at(i) = order_at(i - 1);
            }
            function_at(at) = function;
            order_at(at) = before != 0 ? 0 : static_cast<uint32_t>(order);
        }
        game::kit::return_signed(ctx, 0);
        break;
    }
    case cb::slot::remove: {
        if (list == 0) {
            game::kit::return_signed(ctx, -1);
            break;
        }
        const uint32_t n = capacity();
        for (uint32_t i = 0; i < n; ++i) {
            if (function_at(i) == args.word(1)) {
                // Closes the gap to keep the entries packed, which the full test and the searches
                // in add rely on: A, B, C, 0 without B becomes A, C, 0, 0.
                for (uint32_t k = i; k + 1 < n; ++k) {
                    function_at(k) = function_at(k + 1);
                    order_at(k) = order_at(k + 1);
                }
                // The shift leaves the last entry in place. In a full list it would otherwise
                // stand there twice, and add would still see the list as full.
                function_at(n - 1) = 0;
            }
        }
        game::kit::return_signed(ctx, 0);
        break;
    }
    case cb::slot::contains: {
        if (list == 0) {
            game::kit::return_signed(ctx, -1);
            break;
        }
        int32_t found = 0;
        for (uint32_t i = 0; i < capacity(); ++i) {
            // Function and order must both match. The order asked for is cut to its low byte
            // first, so 0x105 looks for 5, while the stored order is compared whole.
            if (function_at(i) == args.word(1) && order_at(i) == (args.word(2) & 0xFF)) {
                found = 1;
                break;
            }
        }
        game::kit::return_signed(ctx, found);
        break;
    }
    default: break;
    }
}

// `list` hands out arguments in sequence, so each case must take its own in the callee's order,
// after the first word read here. Matrices are 16 consecutive floats, row by row: row 3, column 1
// lies at 4 * 13 = 52 bytes.
void matrices_slot(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    game::kit::ArgumentList list(rdram, ctx);
    const uint32_t a0 = list.word();
    const auto m = [&](uint32_t base, uint32_t row, uint32_t column) {
        return f32_at(rdram, base + 4 * (4 * row + column));
    };
    switch (slot) {
    case fm::slot::copy: {
        const uint32_t source = list.word();
        for (uint32_t i = 0; i < 16; ++i) {
            // Copied as words, so the bit patterns arrive unchanged.
            game::kit::guest_word(rdram, a0 + 4 * i) = game::kit::guest_word(rdram, source + 4 * i);
        }
        break;
    }
    case fm::slot::identity:
        for (uint32_t i = 0; i < 16; ++i) {
            // Indices 0, 5, 10 and 15 are the diagonal.
            put_f32(rdram, a0 + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
        }
        break;
    case fm::slot::invert_rigid: float_matrix_spies::invert_rigid(rdram, a0, list.word()); break;
    case fm::slot::transform_point: {
        const uint32_t destination = list.word();
        const uint32_t source = list.word();
        // The whole point is read, and the result finished in `out`, before anything is written,
        // so destination and source may be the same address. The point is a row vector with w
        // taken as 1, which is why row 3 is added as the translation.
        const float p[3] = {f32_at(rdram, source), f32_at(rdram, source + 4), f32_at(rdram, source + 8)};
        float out[3];
        for (uint32_t j = 0; j < 3; ++j) {
            out[j] = p[0] * m(a0, 0, j) + p[1] * m(a0, 1, j) + p[2] * m(a0, 2, j) + m(a0, 3, j);
        }
        for (uint32_t j = 0; j < 3; ++j) {
            put_f32(rdram, destination + 4 * j, out[j]);
        }
        break;
    }
    case fm::slot::frustum: {
        // Declarators are initialised from left to right, so the singles are taken in the order l,
        // r, b, t, n, f. The divisions below need r != l, t != b and f != n.
        const float l = list.single(), r = list.single(), b = list.single(), t = list.single();
        const float n = list.single(), f = list.single();
        for (uint32_t i = 0; i < 16; ++i) {
            put_f32(rdram, a0 + 4 * i, 0.0f);
        }
        put_f32(rdram, a0 + 4 * 0, 2 * n / (r - l));
        put_f32(rdram, a0 + 4 * 5, 2 * n / (t - b));
        put_f32(rdram, a0 + 4 * 8, (r + l) / (r - l));
        put_f32(rdram, a0 + 4 * 9, (t + b) / (t - b));
        // With n = 1 and f = 3, elements 10 and 14 become -2 and -3. A point at z = -1 then gives
        // -1 with w = 1, and one at z = -3 gives 3 with w = 3, so depth runs from -1 to 1 after
        // the divide.
        put_f32(rdram, a0 + 4 * 10, -(f + n) / (f - n));
        put_f32(rdram, a0 + 4 * 11, -1.0f);
        put_f32(rdram, a0 + 4 * 14, -2 * f * n / (f - n));
        break;
    }
    default: break;
    }
}

void vectors_slot(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    const Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const auto v = [&](uint32_t base, uint32_t i) { return f32_at(rdram, base + 4 * i); };
    // The three values are computed before the call, so `out` may be the same vector as an
    // operand.
    const auto put = [&](const float(&value)[3]) {
        for (uint32_t i = 0; i < 3; ++i) {
            put_f32(rdram, out + 4 * i, value[i]);
        }
    };
    const uint32_t a = args.word(1);
    const uint32_t b = args.word(2);
    switch (slot) {
    case fv::slot::set:
        // Under o32, floats that follow an integer argument travel in integer registers, hence the
        // bit casts. `a` and `b` hold float bits in this case and are not used as addresses.
        put({std::bit_cast<float>(args.word(1)), std::bit_cast<float>(args.word(2)),
             std::bit_cast<float>(args.word(3))});
        break;
    case fv::slot::normalize: {
        const float x = v(a, 0), y = v(a, 1), z = v(a, 2);
        const float length = std::sqrt((x * x + y * y) + z * z);
        // A zero vector writes nothing and returns 0. Otherwise (3, 0, 4) has length 5 and becomes
        // about (0.6, 0, 0.8), with result 1.
        if (length != 0.0f) {
            const float r = 1.0f / length;
            put({x * r, y * r, z * r});
        }
        game::kit::return_signed(ctx, length != 0.0f ? 1 : 0);
        break;
    }
    case fv::slot::copy: put({v(a, 0), v(a, 1), v(a, 2)}); break;
    case fv::slot::cross:
        put({v(a, 1) * v(b, 2) - v(b, 1) * v(a, 2), -(v(a, 0) * v(b, 2) - v(b, 0) * v(a, 2)),
             v(a, 0) * v(b, 1) - v(a, 1) * v(b, 0)});
        break;
    case fv::slot::add: put({v(a, 0) + v(b, 0), v(a, 1) + v(b, 1), v(a, 2) + v(b, 2)}); break;
    case fv::slot::sub: put({v(a, 0) - v(b, 0), v(a, 1) - v(b, 1), v(a, 2) - v(b, 2)}); break;
    case fv::slot::scale: {
        const float s = std::bit_cast<float>(args.word(2));
        put({v(a, 0) * s, v(a, 1) * s, v(a, 2) * s});
        break;
    }
    case fv::slot::negate: put({-v(a, 0), -v(a, 1), -v(a, 2)}); break;
    default: break;
    }
}

// The operands come in f12 and f14, where o32 passes leading float arguments.
void math_slot(uint8_t*, trelic_context* ctx, uint32_t slot) {
    const float x = ctx->f12.fl;
    switch (slot) {
    // A negative operand gives 0, where std::sqrt would give a NaN.
    case sm::slot::sqrt: game::kit::return_single(ctx, x < 0.0f ? 0.0f : std::sqrt(x)); break;
    case sm::slot::sin: game::kit::return_single(ctx, stand_in_sin(x)); break;
    case sm::slot::cos: game::kit::return_single(ctx, stand_in_cos(x)); break;
    case sm::slot::atan2:
        // f12 is the y operand and f14 the x: 1 and 0 give a quarter turn. Two zeros of either
        // sign give 0, whereas std::atan2 would return pi for a positive zero over a negative one.
        game::kit::return_single(ctx, x == 0.0f && ctx->f14.fl == 0.0f ? 0.0f : std::atan2(x, ctx->f14.fl));
        break;
    default: break;
    }
}

} // namespace

void stand_in_graphics_manager(uint32_t frame_list_capacity) {
    spies::neighbour_behaviours()[four_cc("GMGR")] = graphics_slot;
    // Runs when the module is loaded, after this function has returned, so the capacity is
    // captured by value. CBCK has to be available by then, because the entry acquires it and calls
    // its create.
    spies::entry_behaviours()[four_cc("GMGR")] = [frame_list_capacity](uint8_t* rdram, trelic_context* ctx,
                                                                       const game::kit::GuestModule& module) {
        const GuestRecord cells(rdram, module.base());
        const uint32_t list =
            GuestCall(rdram, ctx).word(display_list_bytes).call(game::main_segment::qzMemAlloc_address).v0;
        cells.set_u32(graphics_cells::list_start, list);
        cells.set_u32(graphics_cells::list_cursor, list);
        cells.set_u16(graphics_cells::screen_height, 240);
        cells.set_u16(graphics_cells::screen_width, 320);
        const uint32_t callbacks =
            GuestCall(rdram, ctx).word(four_cc("CBCK")).call(game::main_segment::qzModuleAcquire_address).v0;
        cells.set_u32(graphics_cells::begin_frame_list,
                      GuestCall(rdram, ctx).word(frame_list_capacity).call_export(callbacks, cb::slot::create).v0);
    };
}

void stand_in_callback_lists() {
    spies::neighbour_behaviours()[four_cc("CBCK")] = callbacks_slot;
}

void stand_in_float_matrices() {
    spies::neighbour_behaviours()[four_cc("FMTX")] = matrices_slot;
    // These slots have no case in matrices_slot, so a call changes no guest state, and the logged
    // matrix is what a test can look at.
    for (const uint32_t slot : {fm::slot::load, fm::slot::set_projection, fm::slot::set_view}) {
        spies::matrix_argument_slots().insert({four_cc("FMTX"), slot});
    }
}

void stand_in_vectors() {
    spies::neighbour_behaviours()[four_cc("FVEC")] = vectors_slot;
}

void stand_in_scalar_math() {
    spies::neighbour_behaviours()[four_cc("MATH")] = math_slot;
}

// Computed in double and then rounded once to float. math_slot uses this same function, so a test
// that calls it gets the value the slot returns for the same operand.
float stand_in_sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float stand_in_cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}

} // namespace test::neighbours
