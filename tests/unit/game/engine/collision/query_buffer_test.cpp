// The query buffer from the synthetic image, whose capacity is 7: its tables sized by
// that capacity, the sort and the trim of void results, the record pool in force, the
// parameter lists and the context.
#include <gtest/gtest.h>

#include <array>

#include "engine_world.h"
#include "game/engine/collision/query_buffer.h"

namespace engine_test {
namespace query_buffer_test {
namespace {

namespace qery = game::engine::query_buffer;
using Prototype = game::kit::ArgumentLayout::Prototype;

// Tests the query module through its exported slots, working on guest memory directly. SetUp
// acquires the module afresh for each test and keeps the guest addresses of its tables and count.
// The sorting tests run fill, then sort, then entries, so an expected list is compared with what
// the guest tables hold afterwards. The other tests set a value through one slot and read it back
// through another, or compare it with the module's state words in the loaded image.
class QueryBuffer : public EngineWorld {
protected:
    void SetUp() override {
        EngineWorld::SetUp();
        // Taken before the module is acquired, so the difference later covers the module's block
        // and its tables together.
        free_before_ = free_total();
        block_ = acquire(four_cc("QERY"));
        ASSERT_NE(block_, 0u);
        capacity_ = image_word(four_cc("QERY"), qery::state::capacity);
        ids_ = call_slot(block_, qery::slot::get_ids).v0;
        keys_ = call_slot(block_, qery::slot::get_keys).v0;
        vectors_ = call_slot(block_, qery::slot::get_vectors).v0;
        count_ = call_slot(block_, qery::slot::get_count_ptr).v0;
    }

    /// Fills entries 0.. with (id, key, vector (id, -id, key)) and sets the count.
    void fill(const std::vector<std::pair<int32_t, float>>& entries, uint32_t count) {
        // The three tables run in parallel: entry i has its id at 4 * i, its key at 4 * i and its
        // vector at 12 * i. The count is a separate argument and isn't derived from the list.
        for (uint32_t i = 0; i < entries.size(); ++i) {
            const auto [id, key] = entries[i];
            ram.write_u32(ids_ + 4 * i, static_cast<uint32_t>(id));
            ram.write_u32(keys_ + 4 * i, bits(key));
            put_floats(vectors_ + 12 * i, {static_cast<float>(id), static_cast<float>(-id), key});
        }
        ram.write_u32(count_, count);
    }
    // Reads the first count entries back. The vector can be worked out from id and key, as {3,
    // 0.25f} must carry (3, -3, 0.25), so a sort that moved ids and keys but left vectors behind
    // fails here in whichever test calls this.
    std::vector<std::pair<int32_t, float>> entries(uint32_t count) {
        std::vector<std::pair<int32_t, float>> found;
        for (uint32_t i = 0; i < count; ++i) {
            const auto id = static_cast<int32_t>(ram.read_u32(ids_ + 4 * i));
            const float key = float_at(keys_ + 4 * i);
            EXPECT_EQ(floats_at(vectors_ + 12 * i, 3),
                      (std::vector<float>{static_cast<float>(id), static_cast<float>(-id), key}))
                << "the vector moves with its entry";
            found.emplace_back(id, key);
        }
        return found;
    }
    void sort() { call_slot(block_, qery::slot::sort_results); }

    uint32_t free_before_ = 0;
    uint32_t block_ = 0;
    uint32_t capacity_ = 0;
    // Guest addresses, not host pointers: they are read and written through ram. count_ too is the
    // address of the count, not its value.
    uint32_t ids_ = 0;
    uint32_t keys_ = 0;
    uint32_t vectors_ = 0;
    uint32_t count_ = 0;
};

TEST_F(QueryBuffer, TheTablesAreSizedByTheImagesCapacity) {
    // The literal 7s in the record pool test and the six entries of "one below capacity" rest on
    // this number.
    ASSERT_EQ(capacity_, 7u);
    // Besides the module's own block, five heap blocks of 4, 4, 12, 4 and 120 bytes an entry.
    const auto& header = file_of(four_cc("QERY")).module.header;
    // The module's own block is its exports, three sections and bss. Subtracting it from the drop
    // in free memory leaves what the tables took.
    const uint32_t module_bytes = header.export_size + header.section_sizes[0] + header.section_sizes[1] +
                                  header.section_sizes[2] + header.bss_size;
    const uint32_t tables = free_before_ - free_total() - module_bytes;
    // An entry takes 144 bytes over the five tables, so seven take 1008. The upper bound adds 6 *
    // 32 = 192 bytes, 32 for each of the five tables and the module's block, and so fails from
    // 1200 on.
    EXPECT_GE(tables, capacity_ * (4 + 4 + 12 + 4 + 120));
    EXPECT_LT(tables, capacity_ * (4 + 4 + 12 + 4 + 120) + 6 * 32);
    EXPECT_EQ(call_slot(block_, qery::slot::get_record_capacity).v0, capacity_);
    const uint32_t image = image_of(four_cc("QERY"), block_);
    // Flags and records are answered with the address stored in a state word, while the tag and
    // count slots answer the address of the state word itself.
    EXPECT_EQ(call_slot(block_, qery::slot::get_flags).v0, ram.read_u32(image + qery::state::flags));
    EXPECT_EQ(call_slot(block_, qery::slot::get_records).v0, ram.read_u32(image + qery::state::records));
    EXPECT_EQ(call_slot(block_, qery::slot::get_tag_ptr).v0, image + qery::state::tag_word);
    EXPECT_EQ(count_, image + qery::state::count);
    // Free memory must return to its starting level, which shows that the tables go with the
    // module. The addresses kept by SetUp are dead from here on.
    release(four_cc("QERY"));
    EXPECT_EQ(free_total(), free_before_);
}

// Sorting is by ascending key, and then entries with key 2.0 are dropped from the end by lowering
// the count. The trim stops at the first other key: with keys -1, 2 and 3 the last is 3.0, so the
// 2.0 before it stays and the count remains 3. Equal keys don't keep their order, as ids 1 and 2
// show.
TEST_F(QueryBuffer, SortingByKeyAndTrimmingTheVoidResults) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, float>> entries;
        uint32_t count;
        std::vector<std::pair<int32_t, float>> sorted;
        uint32_t sorted_count;
    };
    const Case cases[] = {
        {"void results trimmed", {{1, 0.5f}, {2, 2.0f}, {3, 0.25f}, {4, 2.0f}}, 4, {{3, 0.25f}, {1, 0.5f}}, 2},
        {"all void", {{1, 2.0f}, {2, 2.0f}, {3, 2.0f}}, 3, {}, 0},
        {"equal keys exchange", {{1, 0.5f}, {2, 0.5f}, {3, 0.25f}}, 3, {{3, 0.25f}, {2, 0.5f}, {1, 0.5f}}, 3},
        {"a void result before others stays",
         {{1, 3.0f}, {2, 2.0f}, {3, -1.0f}},
         3,
         {{3, -1.0f}, {2, 2.0f}, {1, 3.0f}},
         3},
        {"one below capacity",
         {{6, 6.0f}, {5, 5.0f}, {4, 4.0f}, {3, 3.0f}, {2, 2.0f}, {1, 1.0f}},
         6,
         {{1, 1.0f}, {2, 2.0f}, {3, 3.0f}, {4, 4.0f}, {5, 5.0f}, {6, 6.0f}},
         6},
    };
    for (const Case& c : cases) {
        // The cases share one buffer. Entries left by a longer case lie beyond the new count, and
        // the comparison below reads no further than sorted_count.
        fill(c.entries, c.count);
        sort();
        EXPECT_EQ(ram.read_u32(count_), c.sorted_count) << c.name;
        EXPECT_EQ(entries(c.sorted_count), c.sorted) << c.name;
    }
}

// With the count equal to the capacity the sort does nothing, while six entries of seven are still
// sorted in the test above.
TEST_F(QueryBuffer, AFullBufferIsLeftAsItIs) {
    std::vector<std::pair<int32_t, float>> full;
    for (uint32_t i = 0; i < capacity_; ++i) {
        // Keys fall from 7.0 for id 0 to 1.0 for id 6, so a sort that did run would reverse the
        // list.
        full.emplace_back(static_cast<int32_t>(i), static_cast<float>(capacity_ - i));
    }
    fill(full, capacity_);
    sort();
    EXPECT_EQ(ram.read_u32(count_), capacity_);
    EXPECT_EQ(entries(capacity_), full);
}

// A pool set from outside replaces the module's records, and the capacity in force is the smaller
// of the pool's count and the module's 7: 5 gives 5, 40 gives 7. The comparison is signed, so -2
// stays -2 and isn't taken as a huge unsigned count.
TEST_F(QueryBuffer, TheRecordPoolInForce) {
    EXPECT_EQ(call_slot(block_, qery::slot::get_record_capacity).v0, 7u);
    call_slot(block_, qery::slot::set_record_pool, {0x80200000u, 5});
    EXPECT_EQ(call_slot(block_, qery::slot::get_record_capacity).v0, 5u);
    EXPECT_EQ(call_slot(block_, qery::slot::get_records).v0, 0x80200000u);
    call_slot(block_, qery::slot::set_record_pool, {0x80200000u, 40});
    EXPECT_EQ(call_slot(block_, qery::slot::get_record_capacity).v0, 7u);
    call_slot(block_, qery::slot::set_record_pool, {0x80200000u, static_cast<uint32_t>(-2)});
    EXPECT_EQ(static_cast<int32_t>(call_slot(block_, qery::slot::get_record_capacity).v0), -2) << "a signed minimum";
    // A null pool puts the module's own records back. Its count of 0 is ignored, since the minimum
    // would otherwise be 0 and not 7.
    call_slot(block_, qery::slot::set_record_pool, {0, 0});
    EXPECT_EQ(call_slot(block_, qery::slot::get_record_capacity).v0, 7u);
    EXPECT_EQ(call_slot(block_, qery::slot::get_records).v0,
              ram.read_u32(image_of(four_cc("QERY"), block_) + qery::state::records));
}

TEST_F(QueryBuffer, ParameterListsAndTheContext) {
    // Passes a leading word, then pairs of key and value, then a 0 that ends the list. The leading
    // word isn't read as a key: 0 and 0xFFFFFFFF both work there.
    const auto set_params = [&](std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call(rdram(), &ctx_, Prototype::variadic);
        for (const uint32_t w : words) {
            call.word(w);
        }
        call.call_export(block_, qery::slot::set_params);
    };
    const uint32_t x = alloc(8);
    const auto get_param = [&] {
        // Two different patterns are laid down first, so a destination the call didn't write shows
        // up in the returned pair.
        ram.write_u32(x, 0xAAAAAAAAu);
        ram.write_u32(x + 4, 0xBBBBBBBBu);
        // Key 1 twice: the second pair's destination is read from the caller's stack words.
        game::kit::GuestCall(rdram(), &ctx_, Prototype::variadic)
            .word(0)
            .word(1)
            .word(x)
            .word(1)
            .word(x + 4)
            .word(0)
            .call_export(block_, qery::slot::get_params);
        return std::pair{ram.read_u32(x), ram.read_u32(x + 4)};
    };
    set_params({0, 1, 7, 0});
    EXPECT_EQ(get_param(), (std::pair{7u, 7u}));
    // Key 2 stops the reading before the pair (1, 9), so the 7 from the previous call is still
    // there. This check depends on that call having come first.
    set_params({0, 2, 7, 1, 9, 0});
    EXPECT_EQ(get_param(), (std::pair{7u, 7u})) << "an unknown key ends the list";
    set_params({0xFFFFFFFFu, 1, 3, 1, 11, 0});
    EXPECT_EQ(get_param(), (std::pair{11u, 11u})) << "the last pair wins";

    // The index is kept in 16 bits: 0x12345 loses its top digit and reads back as 0x2345.
    call_slot(block_, qery::slot::set_context, {0xCAFE0001u, 0x12345});
    EXPECT_EQ(call_slot(block_, qery::slot::get_context).v0, 0xCAFE0001u);
    EXPECT_EQ(call_slot(block_, qery::slot::get_context_index).v0, 0x2345u);
    // With the top bit set the index must come back as 0xFFFF; sign extension would give
    // 0xFFFFFFFF.
    call_slot(block_, qery::slot::set_context, {0, 0xFFFF});
    EXPECT_EQ(call_slot(block_, qery::slot::get_context_index).v0, 0xFFFFu) << "zero-extended";

    const uint32_t counter = call_slot(block_, qery::slot::get_counter_ptr).v0;
    EXPECT_EQ(counter, image_of(four_cc("QERY"), block_) + qery::state::counter_word);
    // Written through the pointer and read through the other slot, which shows that both use the
    // same cell.
    ram.write_u32(counter, 42);
    EXPECT_EQ(call_slot(block_, qery::slot::get_counter).v0, 42u);
}

} // namespace
} // namespace query_buffer_test
} // namespace engine_test
