// Ordering the results by key: an exchange sort over the count the users left, then the
// void results (key 2.0) trimmed off the end. A full buffer is left as it is.
#include <bit>

#include "game/engine/collision/query_buffer.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace query_buffer_sort_cpp {

using namespace game::engine::query_buffer;
using game::kit::GuestRecord;

/// Entries i and j exchange their id, key and vector; flags and records stay.
void exchange(uint8_t* rdram, const GuestRecord& c, uint32_t i, uint32_t j) {
    const auto swap_words = [rdram](uint32_t a, uint32_t b) {
        const uint32_t held = game::kit::guest_word(rdram, a);
        game::kit::guest_word(rdram, a) = game::kit::guest_word(rdram, b);
        game::kit::guest_word(rdram, b) = held;
    };
    swap_words(c.u32(state::ids) + 4 * i, c.u32(state::ids) + 4 * j);
    swap_words(c.u32(state::keys) + 4 * i, c.u32(state::keys) + 4 * j);
    for (uint32_t w = 0; w < vector_bytes; w += 4) {
        swap_words(c.u32(state::vectors) + vector_bytes * i + w, c.u32(state::vectors) + vector_bytes * j + w);
    }
}

TRELIC_FUNC void qzQuerySortResults(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord c = module.cells(rdram);
    if (c.s32(state::count) >= c.s32(state::capacity)) {
        return;
    }
    const auto key = [&](int32_t index) {
        return game::kit::guest_f32(rdram, c.u32(state::keys) + 4 * static_cast<uint32_t>(index));
    };
    for (int32_t i = 0; i < c.s32(state::count); ++i) {
        for (int32_t j = i; j < c.s32(state::count); ++j) {
            if (key(j) < key(i)) {
                exchange(rdram, c, static_cast<uint32_t>(i), static_cast<uint32_t>(j));
            }
        }
    }
    const float void_key = std::bit_cast<float>(void_key_bits);
    while (c.s32(state::count) > 0 && key(c.s32(state::count) - 1) == void_key) {
        c.set_s32(state::count, c.s32(state::count) - 1);
    }
}

} // namespace query_buffer_sort_cpp
