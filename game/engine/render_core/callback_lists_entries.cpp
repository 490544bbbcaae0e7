// The callback lists themselves: made and freed, run in order, entries added, removed and found.
#include "game/engine/render_core/callback_lists.h"

#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::callback_lists {

namespace {

// Keeps ordered callback lists in guest heap blocks and runs them. A list is a capacity word
// followed by a fixed number of entries, with the filled ones packed at the front: adding shifts
// later entries up, removing shifts them down, and a function word of 0 marks a free entry. Adding
// relies on that packing to recognise a full list from its last entry alone. Running walks the
// entries by index, so the place chosen when a callback is added decides when it is called.
struct Entry {
    uint32_t function;
    int32_t order;
};

Entry entry_at(const kit::GuestRecord& l, uint32_t index) {
    return {l.u32(list::entry(index) + list::function), l.s32(list::entry(index) + list::order)};
}

void put_entry(const kit::GuestRecord& l, uint32_t index, Entry e) {
    l.set_u32(list::entry(index) + list::function, e.function);
    l.set_s32(list::entry(index) + list::order, e.order);
}

/// Moves entries index .. capacity - 2 up by one; the last entry is overwritten.
void open_gap(const kit::GuestRecord& l, uint32_t index, uint32_t capacity) {
    // Copies from the top down so that no entry is overwritten before it has been moved. With
    // capacity 4 and index 1, entry 2 goes to 3, then 1 to 2; entry 1 keeps its old value until
    // the caller writes it.
    for (uint32_t i = capacity - 1; i > index; --i) {
        put_entry(l, i, entry_at(l, i - 1));
    }
}

} // namespace

} // namespace game::engine::callback_lists

namespace callback_lists_entries_cpp {

using namespace game::engine::callback_lists;

TRELIC_FUNC void qzCbCreate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t capacity = game::kit::Arguments(rdram, ctx).signed_word(0);
    // Capacity 8 needs 8 * 8 + 4 = 68 bytes.
    const uint32_t bytes = static_cast<uint32_t>(capacity) * list::entry_size + list::entries;
    const uint32_t block = game::kit::engine_heap_allocate(rdram, ctx, bytes);
    // MENDED: an exhausted heap gives no list (0, which every operation treats as none), not address 0.
    if (block != 0) {
        // Zeroing makes the function words 0, so the list starts empty. The capacity is stored
        // afterwards because the fill would wipe it.
        game::kit::engine_fill_memory(rdram, ctx, block, 0, bytes);
        game::kit::GuestRecord(rdram, block).set_s32(list::capacity, capacity);
    }
    game::kit::return_unsigned(ctx, block);
}

TRELIC_FUNC void qzCbDestroy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::engine_heap_free(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzCbRun(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t argument = args.word(1);
    if (address == 0) {
        return;
    }
    const game::kit::GuestRecord l(rdram, address);
    // The capacity and each entry are read as the loop reaches them: a callback may change the list.
    for (int32_t i = 0; i < l.s32(list::capacity); ++i) {
        const uint32_t function = l.u32(list::entry(static_cast<uint32_t>(i)) + list::function);
        // A free entry is passed over, not taken as the end of the list.
        if (function != 0) {
            game::kit::GuestCall(rdram, ctx).word(argument).call(function);
        }
    }
}

TRELIC_FUNC void qzCbAdd(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t function = args.word(1);
    const uint32_t before = args.word(2);
    const int32_t order = args.signed_word(3);
    if (address == 0) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    const game::kit::GuestRecord l(rdram, address);
    const int32_t signed_capacity = l.s32(list::capacity);
    if (signed_capacity <= 0) {
        game::kit::return_signed(ctx, -1); // no entries: always full
        return;
    }
    const uint32_t capacity = static_cast<uint32_t>(signed_capacity);
    // With the entries packed from the front, an occupied last entry means the list is full.
    // Passing this test also guarantees that the entry open_gap overwrites is a free one.
    if (entry_at(l, capacity - 1).function != 0) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    if (before != 0) {
        for (uint32_t i = 0; i < capacity; ++i) {
            // The new entry takes the place of the one found: with A, B and before = B the result
            // is A, new, B. Its order is stored as 0, whatever order was passed.
            if (entry_at(l, i).function == before) {
                open_gap(l, i, capacity);
                put_entry(l, i, {function, 0});
                break;
            }
        }
    } else if (order != 0) {
        for (uint32_t i = 0; i < capacity; ++i) {
            const Entry e = entry_at(l, i);
            // Stopping at the first greater order keeps equal orders in the sequence they were
            // added: 20 added to 10, 20, 30 lands third. The function test is needed as well,
            // because a free entry's order word may be 0 or left over from a removal.
            if (e.order > order || e.function == 0) {
                open_gap(l, i, capacity);
                put_entry(l, i, {function, order});
                break;
            }
        }
    } else {
        // Order 0 means no sorting: the function goes behind everything already in the list.
        for (uint32_t i = 0; i < capacity; ++i) {
            if (entry_at(l, i).function == 0) {
                put_entry(l, i, {function, 0});
                break;
            }
        }
    }
    game::kit::return_signed(ctx, 0);
}

// Returns 0 whether or not the function was in the list; -1 is only for a null list.
TRELIC_FUNC void qzCbRemove(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t function = args.word(1);
    if (address == 0) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    const game::kit::GuestRecord l(rdram, address);
    const int32_t capacity = l.s32(list::capacity);
    for (int32_t i = 0; i < capacity; ++i) {
        const uint32_t index = static_cast<uint32_t>(i);
        if (entry_at(l, index).function != function) {
            continue;
        }
        // Closes the hole, which keeps the packing that qzCbAdd depends on. Removing B from a full
        // A, B, C, D first gives A, C, D, D, and then the last entry's function is cleared.
        for (uint32_t j = index; j + 1 < static_cast<uint32_t>(capacity); ++j) {
            put_entry(l, j, entry_at(l, j + 1));
        }
        // The last entry is emptied; its order word keeps what it had.
        l.set_u32(list::entry(static_cast<uint32_t>(capacity) - 1) + list::function, 0);
    }
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void qzCbContains(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t function = args.word(1);
    const int32_t order = args.signed_word(2) & 0xFF;
    if (address == 0) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    const game::kit::GuestRecord l(rdram, address);
    const int32_t capacity = l.s32(list::capacity);
    for (int32_t i = 0; i < capacity; ++i) {
        const Entry e = entry_at(l, static_cast<uint32_t>(i));
        // Both words have to match; finding the function alone is not enough.
        if (e.function == function && e.order == order) {
            game::kit::return_signed(ctx, 1);
            return;
        }
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace callback_lists_entries_cpp
