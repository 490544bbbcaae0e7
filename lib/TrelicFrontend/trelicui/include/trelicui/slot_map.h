#pragma once
// The generational table behind every UI handle: values in fixed blocks of 4096 slots
// that never move, a handle of slot, block and 10-bit generation, and freed slots
// reused only after many others were freed, so a stale handle is recognised as stale.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace trelicui {

namespace handle_bits {
inline constexpr uint32_t null_handle = 0xFFFFFFFFu;
inline constexpr uint32_t slot_mask = 0xFFFu;
inline constexpr uint32_t index_mask = 0xFFFFFu;
inline constexpr uint32_t block_shift = 12;
inline constexpr uint32_t generation_shift = 20;
inline constexpr uint32_t generation_mask = 0x3FFu;
inline constexpr uint32_t kind_bit = 1u << 30;

constexpr uint32_t index_of(uint32_t handle) { return handle & index_mask; }
constexpr uint32_t generation_of(uint32_t handle) { return (handle >> generation_shift) & generation_mask; }
constexpr uint32_t make(uint32_t index, uint32_t generation) {
    return index | ((generation & generation_mask) << generation_shift);
}
} // namespace handle_bits

template <typename T>
class SlotMap {
public:
    static constexpr uint32_t slots_per_block = 4096;
    static constexpr uint32_t max_blocks = 256;
    /// A freed slot waits until this many later frees queue behind it.
    static constexpr size_t reuse_after = 64;

    SlotMap() = default;
    ~SlotMap() { clear(); }
    SlotMap(const SlotMap&) = delete;
    SlotMap& operator=(const SlotMap&) = delete;

    /// Stores a value and returns its handle; the null handle when all 256 blocks are
    /// full (the block number has 8 bits, so a 257th block would alias block 0).
    template <typename... Args>
    uint32_t insert(Args&&... args) {
        if (free_queue_.size() > reuse_after) {
            const uint32_t handle = free_queue_.front();
            free_queue_.pop_front();
            const uint32_t index = handle_bits::index_of(handle);
            Block& block = blocks_[index >> handle_bits::block_shift];
            const uint32_t slot = index & handle_bits::slot_mask;
            new (&block.values()[slot]) T(std::forward<Args>(args)...);
            block.meta()[slot].free = 0;
            ++live_count_;
            return handle;
        }
        if (blocks_.empty() || blocks_.back().used == slots_per_block) {
            if (blocks_.size() == max_blocks) return handle_bits::null_handle;
            blocks_.emplace_back();
        }
        Block& block = blocks_.back();
        const uint32_t slot = block.used;
        new (&block.values()[slot]) T(std::forward<Args>(args)...);
        block.meta()[slot] = {1, 0};
        ++block.used;
        const uint32_t index = static_cast<uint32_t>(blocks_.size() - 1) * slots_per_block + slot;
        if (!any_handed_out_ || index > highest_index_) highest_index_ = index;
        any_handed_out_ = true;
        ++live_count_;
        return handle_bits::make(index, 1);
    }

    /// Whether the handle names a live value of this table.
    bool valid(uint32_t handle) const { return find_meta(handle) != nullptr; }

    T* get(uint32_t handle) {
        if (!find_meta(handle)) return nullptr;
        const uint32_t index = handle_bits::index_of(handle);
        return &blocks_[index >> handle_bits::block_shift].values()[index & handle_bits::slot_mask];
    }

    /// Destroys the value; the slot's next generation goes to the back of the free queue.
    void erase(uint32_t handle) {
        SlotMeta* meta = find_meta(handle);
        if (!meta) return;
        const uint32_t index = handle_bits::index_of(handle);
        const uint32_t next_generation = handle_bits::generation_of(handle) + 1;
        meta->free = 1;
        // A slot whose next generation no longer fits the handle's 10 bits is retired
        // for the table's life: wrapping would hand out generations older handles carry.
        meta->generation = next_generation > handle_bits::generation_mask ? 0 : static_cast<uint16_t>(next_generation);
        blocks_[index >> handle_bits::block_shift].values()[index & handle_bits::slot_mask].~T();
        --live_count_;
        if (meta->generation != 0) free_queue_.push_back(handle_bits::make(index, next_generation));
    }

    /// Calls fn(handle, value) for every live value in ascending index order.
    template <typename Fn>
    void for_each(Fn&& fn) {
        if (!any_handed_out_) return;
        for (uint32_t index = 0; index <= highest_index_; ++index) {
            Block& block = blocks_[index >> handle_bits::block_shift];
            const uint32_t slot = index & handle_bits::slot_mask;
            if (slot >= block.used || block.meta()[slot].free) continue;
            fn(handle_bits::make(index, block.meta()[slot].generation), block.values()[slot]);
        }
    }

    /// Destroys every value in ascending index order and releases all blocks.
    void clear() {
        for_each([](uint32_t, T& value) { value.~T(); });
        blocks_.clear();
        free_queue_.clear();
        live_count_ = 0;
        highest_index_ = 0;
        any_handed_out_ = false;
    }

    int32_t size() const { return live_count_; }
    size_t queued_free_handles() const { return free_queue_.size(); }

private:
    struct SlotMeta {
        uint16_t generation;
        uint8_t free; // 1 = free
    };

    // Values then metadata in one 16-byte aligned allocation, never moved.
    struct Block {
        static constexpr size_t meta_offset =
            (sizeof(T) * slots_per_block + alignof(SlotMeta) - 1) / alignof(SlotMeta) * alignof(SlotMeta);
        static constexpr std::align_val_t alignment{alignof(T) > 16 ? alignof(T) : 16};

        Block() : storage(static_cast<std::byte*>(::operator new(meta_offset + sizeof(SlotMeta) * slots_per_block, alignment))) {}
        ~Block() {
            if (storage) ::operator delete(storage, alignment);
        }
        Block(Block&& other) noexcept : storage(std::exchange(other.storage, nullptr)), used(other.used) {}
        Block& operator=(Block&&) = delete;

        T* values() { return std::launder(reinterpret_cast<T*>(storage)); }
        SlotMeta* meta() { return reinterpret_cast<SlotMeta*>(storage + meta_offset); }
        const SlotMeta* meta() const { return reinterpret_cast<const SlotMeta*>(storage + meta_offset); }

        std::byte* storage;
        uint32_t used = 0;
    };

    const SlotMeta* find_meta(uint32_t handle) const {
        return const_cast<SlotMap*>(this)->find_meta(handle);
    }
    SlotMeta* find_meta(uint32_t handle) {
        // Bit 31 is clear in every handle handed out (the null handle has it set); the
        // kind bit says what a resource is and takes no part in finding it.
        if (handle & 0x80000000u) return nullptr;
        const uint32_t index = handle_bits::index_of(handle);
        if (!any_handed_out_ || index > highest_index_) return nullptr;
        const uint32_t block_number = index >> handle_bits::block_shift;
        if (block_number >= blocks_.size()) return nullptr;
        Block& block = blocks_[block_number];
        const uint32_t slot = index & handle_bits::slot_mask;
        if (slot >= block.used) return nullptr;
        SlotMeta& meta = block.meta()[slot];
        // MENDED: a freed slot already carries the generation its next handle will have;
        // matching generations alone would validate that handle onto a destroyed value.
        if (meta.free || meta.generation == 0) return nullptr;
        return meta.generation == handle_bits::generation_of(handle) ? &meta : nullptr;
    }

    // A deque keeps blocks' records in place as more are added (the storage never moves anyway).
    std::deque<Block> blocks_;
    std::deque<uint32_t> free_queue_;
    int32_t live_count_ = 0;
    uint32_t highest_index_ = 0;
    bool any_handed_out_ = false;
};

} // namespace trelicui
