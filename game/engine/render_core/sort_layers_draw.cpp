// Each attached channel's drawing resets the sorter at order 1, then reaches the
// layer callbacks in ascending id, each ordering its layer and drawing its items.
#include <bitset>

#include "game/engine/render_core/sort_layers.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace sort_layers_draw_cpp {

using namespace game::engine;
using namespace game::engine::sort_layers;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

constexpr uint32_t sign_bit = 0x80000000u;

} // namespace

TRELIC_FUNC void qzSortReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord cells = module.cells(rdram);
    cells.set_s32(draw_position, 0);
    const int32_t count = cells.s32(layer_count);
    for (int32_t k = 0; k < count; ++k) {
        layer_record(rdram, static_cast<uint32_t>(k)).set_u16(layer::count, 0);
    }
}

TRELIC_FUNC void qzSortDrawLayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t channel = game::kit::Arguments(rdram, ctx).signed_word(0);
    const GuestRecord cells = module.cells(rdram);
    const int32_t position = cells.s32(draw_position);
    // -1 disables drawing.
    // MENDED: a list run without its reset (a channel opened again) is past the layer order: nothing is drawn.
    if (position < 0 || position >= cells.s32(layer_count)) {
        return;
    }
    const uint8_t index = layer_record(rdram, static_cast<uint32_t>(position)).u8(layer::order_entry);
    if (index == order_end || index >= cells.s32(layer_count)) {
        return;
    }
    module.call(rdram, ctx, qzSortOrderLayer_offset, {index});
    const GuestRecord record = layer_record(rdram, index);
    const uint32_t items = record.u32(layer::items);
    const int32_t capacity_now = cells.s32(capacity);
    for (uint32_t k = 0; k < record.u16(layer::count) && static_cast<int32_t>(k) < capacity_now; ++k) {
        const uint8_t picked = game::kit::guest_u8(rdram, items + k * item::record_bytes + item::order_entry);
        if (picked >= capacity_now) {
            continue;
        }
        const GuestRecord item(rdram, items + picked * item::record_bytes);
        GuestCall(rdram, ctx).signed_word(channel).word(item.u32(item::user)).call(item.u32(item::function));
    }
    cells.set_s32(draw_position, cells.s32(draw_position) + 1);
}

TRELIC_FUNC void qzSortOrderLayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t index = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord cells = module.cells(rdram);
    if (index >= static_cast<uint32_t>(cells.s32(layer_count))) {
        return;
    }
    const GuestRecord record = layer_record(rdram, index);
    const uint8_t flags = record.u8(layer::flags);
    if ((flags & flag::ordered) != 0) {
        return;
    }
    const uint32_t items = record.u32(layer::items);
    const uint32_t count = record.u16(layer::count);
    const auto item = [&](uint32_t k) { return GuestRecord(rdram, items + k * item::record_bytes); };
    if ((flags & flag::submission_order) != 0) {
        for (uint32_t k = 0; k < count; ++k) {
            item(k).set_u8(item::order_entry, static_cast<uint8_t>(k));
        }
    } else {
        // Selection by descending key: each step takes the largest key above the
        // floor not yet taken, the first added of equal keys first. Keys the floor
        // does not let through (or NaN) follow in the order they came, so every item
        // is drawn exactly once.
        const float floor_value = cells.f32(game::engine::sort_layers::floor);
        std::bitset<65536> taken; // a layer counts its items in 16 bits
        uint32_t k = 0;
        for (; k < count; ++k) {
            float best = floor_value;
            uint32_t best_index = count;
            for (uint32_t j = 0; j < count; ++j) {
                if (!taken[j] && item(j).f32(item::key) > best) {
                    best = item(j).f32(item::key);
                    best_index = j;
                }
            }
            if (best_index == count) {
                break;
            }
            taken[best_index] = true;
            item(k).set_u8(item::order_entry, static_cast<uint8_t>(best_index));
        }
        for (uint32_t j = 0; j < count; ++j) {
            if (!taken[j]) {
                item(k++).set_u8(item::order_entry, static_cast<uint8_t>(j));
            }
        }
        // The console marks a taken item by the sign of its key; every key ends as
        // its absolute value.
        for (uint32_t j = 0; j < count; ++j) {
            item(j).set_u32(item::key, item(j).u32(item::key) & ~sign_bit);
        }
    }
    record.set_u8(layer::flags, static_cast<uint8_t>(record.u8(layer::flags) | flag::ordered));
}

} // namespace sort_layers_draw_cpp
