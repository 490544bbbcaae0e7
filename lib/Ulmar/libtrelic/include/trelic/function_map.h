#pragma once
// The map from guest address to host function behind get_function, shared by
// the section loader and the mod registries of this library, and public so that
// get_function's lookup inlines. Every indirect call of translated code looks
// here, so it is an open-addressing table with linear probing: one multiply and
// usually one cache line per lookup. Only the library changes it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "trelic/abi.h"

namespace trelic::overlays::detail {

class FunctionMap {
public:
    FunctionMap() { rebuild(minimum_capacity); }

    [[gnu::always_inline]] trelic_func_t* find(uint32_t address) const {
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
        slots_.assign(slots_.size(), Slot{});
        size_ = 0;
    }

private:
    struct Slot {
        uint32_t address = 0;
        trelic_func_t* function = nullptr; // null marks a free slot
    };

    static constexpr size_t minimum_capacity = 1024;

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

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    unsigned shift_ = 32;
    size_t size_ = 0;
};

extern FunctionMap function_map;

} // namespace trelic::overlays::detail
