#pragma once
// The map from guest address to host function behind get_function, shared by
// the section loader and the mod registries of this library, and public so that
// get_function's lookup inlines. Every indirect call of translated code and of the
// module kit looks here, so the words of the console's memory, where every loaded
// module's code lies, are indexed directly (one load per lookup); other addresses
// (patch code linked elsewhere) go to an open-addressing table with linear probing.
// Both are the map itself, changed together by every insert and erase, so no lookup
// can find a function that a load, an unload or a mod has replaced. Only the
// library changes it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "trelic/abi.h"
#include "trelic/rdram.h"

namespace trelic::overlays::detail {

class FunctionMap {
public:
    FunctionMap() : direct_(allocate_direct()) { rebuild(minimum_capacity); }

    [[gnu::always_inline]] trelic_func_t* find(uint32_t address) const {
        const uint32_t index = direct_index(address);
        if (index < direct_words) [[likely]] {
            return direct_[index];
        }
        for (size_t i = home(address);; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.function == nullptr || slot.address == address) {
                return slot.function;
            }
        }
    }

    /// A null function leaves the address without an entry.
    void insert_or_assign(uint32_t address, trelic_func_t* function) {
        if (function == nullptr) {
            erase(address);
            return;
        }
        if (const uint32_t index = direct_index(address); index < direct_words) {
            direct_[index] = function;
            return;
        }
        if ((size_ + 1) * 4 > slots_.size() * 3) { // keep probe runs short: at most 3/4 full
            rebuild(slots_.size() * 2);
        }
        size_t i = home(address);
        while (slots_[i].function != nullptr && slots_[i].address != address) {
            i = (i + 1) & mask_;
        }
        size_ += slots_[i].function == nullptr ? 1 : 0;
        slots_[i] = {address, function};
    }

    void erase(uint32_t address) {
        if (const uint32_t index = direct_index(address); index < direct_words) {
            direct_[index] = nullptr;
            return;
        }
        size_t hole = home(address);
        while (slots_[hole].address != address || slots_[hole].function == nullptr) {
            if (slots_[hole].function == nullptr) {
                return;
            }
            hole = (hole + 1) & mask_;
        }
        // Shift later members of the probe run back so no lookup stops early at the hole.
        for (size_t next = (hole + 1) & mask_; slots_[next].function != nullptr; next = (next + 1) & mask_) {
            const size_t distance_from_home = (next - home(slots_[next].address)) & mask_;
            const size_t distance_from_hole = (next - hole) & mask_;
            if (distance_from_home >= distance_from_hole) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = {};
        --size_;
    }

    void clear() {
        // A fresh index rather than a fill: its pages come back untouched.
        direct_ = allocate_direct();
        slots_.assign(slots_.size(), Slot{});
        size_ = 0;
    }

private:
    struct Slot {
        uint32_t address = 0;
        trelic_func_t* function = nullptr; // null marks a free slot
    };

    static constexpr size_t minimum_capacity = 1024;
    static constexpr uint32_t direct_words = console_memory_size / 4;

    // The word of the console's memory an address names; an address outside it, or not
    // word-aligned (its low bits rotate to the top), gives an index past the last.
    [[gnu::always_inline]] static uint32_t direct_index(uint32_t address) {
        return std::rotr(address - kseg0_base, 2);
    }

    struct FreeDirect {
        void operator()(trelic_func_t** direct) const { std::free(static_cast<void*>(direct)); }
    };
    using DirectIndex = std::unique_ptr<trelic_func_t*[], FreeDirect>;

    // Zeroed on allocation: a large calloc maps fresh pages, and only the pages that
    // hold loaded code are ever touched.
    static DirectIndex allocate_direct() {
        void* direct = std::calloc(direct_words, sizeof(trelic_func_t*));
        if (direct == nullptr) {
            throw std::bad_alloc();
        }
        return DirectIndex(static_cast<trelic_func_t**>(direct));
    }

    // Fibonacci hashing: guest addresses are word-aligned and clustered, the
    // multiply spreads them over the high bits.
    [[gnu::always_inline]] size_t home(uint32_t address) const { return (address * 0x9E3779B1u) >> shift_; }

    void rebuild(size_t capacity) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        shift_ = 32 - static_cast<unsigned>(__builtin_ctzll(capacity));
        size_ = 0;
        for (const Slot& slot : old) {
            if (slot.function != nullptr) {
                insert_or_assign(slot.address, slot.function);
            }
        }
    }

    DirectIndex direct_; // null: no function at that word
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    unsigned shift_ = 32;
    size_t size_ = 0;
};

extern FunctionMap function_map;

} // namespace trelic::overlays::detail
